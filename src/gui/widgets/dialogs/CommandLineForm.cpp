/*
 * Turns a form into a command line that the user can copy or save as a shell script. The widgets
 * themselves hold the state: a change in an input runs BuildCommand, which updates the enabled
 * controls, gathers the form with Options() and shows the text from BuildCommandLine in a
 * read-only box. Copying and saving take their text from that box, so they match what is on
 * screen. SetOptions goes the other way and fills the form, holding back the rebuilds with
 * filling_ until the last field is set.
 */
#include "gui/widgets/dialogs/CommandLineForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Sub-fields of an item source sit this far right of its radio button.
constexpr int kIndent = 20;

}  // namespace

// An empty `vantc` stands for the path VantcProgramPath() gives; the result is the program that
// BuildCommand puts into the command. The inputs are filled with their starting values before the
// signals are connected, and the closing BuildCommand() makes up for the changes missed until
// then.
TfrmCommandLine::TfrmCommandLine(IUi& ui, QWidget* owner, std::string vantc)
    : QDialog(owner), ui_(ui), vantc_(vantc.empty() ? VantcProgramPath() : std::move(vantc)) {
  setObjectName(QStringLiteral("frmCommandLine"));
  setWindowTitle(tr("Command line configuration"));
  resize(640, 620);

  // The grid has four columns: 0 is the indent, 1 the label of an indented row, 2 the field, which
  // takes the spare width, and 3 the browse button. A label at the left edge spans columns 0 and
  // 1, so the fields of both kinds of row line up in column 2.
  auto* grid = new QGridLayout;
  grid->setColumnMinimumWidth(0, kIndent);
  grid->setColumnStretch(2, 1);
  int row = 0;
  // A labelled row: at the left edge, or indented below a radio button.
  auto addRow = [&](QLabel* label, QWidget* field, QWidget* button, bool indented) {
    // A null label is allowed, for a check box that carries its own text.
    if (label) {
      label->setBuddy(field);
      grid->addWidget(label, row, indented ? 1 : 0, 1, indented ? 1 : 2);
    }
    // Without a button the field also takes column 3, so its right edge lines up with the buttons
    // of the other rows.
    grid->addWidget(field, row, 2, 1, button ? 1 : 2);
    if (button) grid->addWidget(button, row, 3);
    ++row;
  };
  // A choice that keeps its own width, at the left edge.
  auto addComboRow = [&](QLabel* label, QComboBox* combo) {
    auto* line = new QHBoxLayout;
    line->addWidget(combo);
    line->addStretch(1);
    label->setBuddy(combo);
    grid->addWidget(label, row, 0, 1, 2);
    // The row is advanced here and not in the call before, because the label and the combo box
    // share it.
    grid->addLayout(line, row++, 2, 1, 2);
  };
  auto browse = [this](const char* name) {
    auto* button = Named(new QPushButton(QStringLiteral("..."), this), name);
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    // The visible caption is just "...", which would tell a screen reader nothing.
    button->setAccessibleName(tr("Browse"));
    return button;
  };

  edtMethodListFile_ = Named(new QLineEdit(this), "edtMethodListFile");
  auto* btnMethodListFile = browse("btnMethodListFile");
  addRow(Named(new QLabel(tr("Method list file:"), this), "lblMethodListFile"), edtMethodListFile_, btnMethodListFile,
         false);

  cbItemTypes_ = Named(new QComboBox(this), "cbItemTypes");
  // The order counts: Options() and SetOptions() take index 0 as files and index 1 as folders.
  cbItemTypes_->addItem(ToQString(TLang::Text("txtfiles")));
  cbItemTypes_->addItem(ToQString(TLang::Text("txtfolders")));
  addComboRow(Named(new QLabel(tr("Item types:"), this), "lblItemTypes"), cbItemTypes_);

  rbItemsFromPath_ = Named(new QRadioButton(tr("Items from path"), this), "rbItemsFromPath");
  grid->addWidget(rbItemsFromPath_, row++, 0, 1, 4);
  lblPath_ = Named(new QLabel(tr("Path:"), this), "lblPath");
  edtPath_ = Named(new QLineEdit(this), "edtPath");
  btnPath_ = browse("btnPath");
  addRow(lblPath_, edtPath_, btnPath_, true);
  chkAlsoAddSubs_ = Named(new QCheckBox(tr("Also add items from subfolders"), this), "chkAlsoAddSubs");
  addRow(nullptr, chkAlsoAddSubs_, nullptr, true);
  lblItemMask_ = Named(new QLabel(tr("Item mask:"), this), "lblItemMask");
  edtItemKask_ = Named(new QLineEdit(this), "edtItemKask");
  addRow(lblItemMask_, edtItemKask_, nullptr, true);
  lblRegexItemMask_ = Named(new QLabel(tr("Regex item mask:"), this), "lblRegexItemMask");
  edtRegexItemMask_ = Named(new QLineEdit(this), "edtRegexItemMask");
  addRow(lblRegexItemMask_, edtRegexItemMask_, nullptr, true);

  rbListOfItems_ = Named(new QRadioButton(tr("List of items"), this), "rbListOfItems");
  grid->addWidget(rbListOfItems_, row++, 0, 1, 4);
  lblItems_ = Named(new QLabel(tr("Item paths (one per line):"), this), "lblItems");
  grid->addWidget(lblItems_, row++, 1, 1, 3);
  edtItems_ = Named(new QPlainTextEdit(this), "edtItems");
  lblItems_->setBuddy(edtItems_);
  edtItems_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edtItems_->setMinimumHeight(edtItems_->fontMetrics().lineSpacing() * 4);
  grid->addWidget(edtItems_, row, 1, 1, 3);
  // This row and the one with the command have the same stretch, so they share the spare height
  // equally.
  grid->setRowStretch(row++, 1);

  rbFileContainingItems_ = Named(new QRadioButton(tr("File containing items"), this), "rbFileContainingItems");
  grid->addWidget(rbFileContainingItems_, row++, 0, 1, 4);
  lblFileContainingItems_ = Named(new QLabel(tr("File containing items:"), this), "lblFileContainingItems");
  edtFileContainingItems_ = Named(new QLineEdit(this), "edtFileContainingItems");
  btnFileContainingItems_ = browse("btnFileContainingItems");
  addRow(lblFileContainingItems_, edtFileContainingItems_, btnFileContainingItems_, true);

  // An exclusive group: once one source is checked, exactly one stays checked. Options() and
  // SetOptions() build on that.
  auto* sources = new QButtonGroup(this);
  for (QRadioButton* radio : {rbItemsFromPath_, rbListOfItems_, rbFileContainingItems_}) sources->addButton(radio);
  rbItemsFromPath_->setChecked(true);

  // An empty first entry: "no order" stays choosable after a key was picked.
  cbItemOrder_ = Named(new QComboBox(this), "cbItemOrder");
  cbItemOrder_->addItem(QString());
  for (const std::string& key : ItemOrderKeys()) cbItemOrder_->addItem(ToQString(key));
  cbItemOrder_->setMaxVisibleItems(20);
  chkItemOrderReverse_ = Named(new QCheckBox(tr("Reverse"), this), "chkItemOrderReverse");
  auto* order = new QHBoxLayout;
  order->addWidget(cbItemOrder_, 1);
  order->addWidget(chkItemOrderReverse_);
  auto* lblItemOrder = Named(new QLabel(tr("Item order:"), this), "lblItemOrder");
  lblItemOrder->setBuddy(cbItemOrder_);
  grid->addWidget(lblItemOrder, row, 0, 1, 2);
  grid->addLayout(order, row++, 2, 1, 2);

  cbBatchMode_ = Named(new QComboBox(this), "cbBatchMode");
  for (TBatchMode mode : {TBatchMode::Rename, TBatchMode::Move, TBatchMode::Copy}) {
    // The mode travels as the entry's data, so Options() and SetOptions() do not depend on the
    // order of the entries.
    cbBatchMode_->addItem(ToQString(BatchModeCaption(mode)), static_cast<int>(mode));
  }
  addComboRow(Named(new QLabel(tr("Batch mode:"), this), "lblBatchMode"), cbBatchMode_);

  lblDestinationFolder_ = Named(new QLabel(tr("Destination folder:"), this), "lblDestinationFolder");
  edtDestinationFolder_ = Named(new QLineEdit(this), "edtDestinationFolder");
  btnDestinationFolder_ = browse("btnDestinationFolder");
  addRow(lblDestinationFolder_, edtDestinationFolder_, btnDestinationFolder_, false);

  edtOutputToLog_ = Named(new QLineEdit(this), "edtOutputToLog");
  auto* btnOutputToLog = browse("btnOutputToLog");
  addRow(Named(new QLabel(tr("Output to log file:"), this), "lblOutputToLog"), edtOutputToLog_, btnOutputToLog, false);

  auto* lblCommand = Named(new QLabel(tr("Command:"), this), "lblCommand");
  grid->addWidget(lblCommand, row++, 0, 1, 4);
  edtCommand_ = Named(new QPlainTextEdit(this), "edtCommand");
  edtCommand_->setReadOnly(true);
  edtCommand_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edtCommand_->setMinimumHeight(edtCommand_->fontMetrics().lineSpacing() * 4);
  lblCommand->setBuddy(edtCommand_);
  grid->addWidget(edtCommand_, row, 0, 1, 4);
  grid->setRowStretch(row++, 1);

  auto* btnCopyCommand = Named(new QPushButton(tr("Copy command"), this), "btnCopyCommand");
  auto* btnSaveToBatFile = Named(new QPushButton(tr("Save as shell script..."), this), "btnSaveToBatFile");
  auto* btnClose = Named(new QPushButton(tr("Close"), this), "btnClose");
  // Return in a field must not press a button.
  for (QPushButton* button : {btnCopyCommand, btnSaveToBatFile, btnClose}) button->setAutoDefault(false);
  auto* buttons = TAppGuiHelper::PlaceButtonRight(btnClose);
  // Positions 0 and 1 put these two ahead of what PlaceButtonRight laid out, which leaves Close at
  // the right end.
  buttons->insertWidget(0, btnCopyCommand);
  buttons->insertWidget(1, btnSaveToBatFile);

  // The form scrolls where the screen is lower than it (1600 x 1000 at scale 2 leaves
  // 500 logical pixels); the buttons stay in view below it.
  auto* form = new QWidget;
  grid->setContentsMargins(0, 0, 0, 0);
  // The fields were created as children of the dialog. Setting the layout makes them children of
  // `form`, and setWidget() below hands `form` to the scroll area, so they scroll together and are
  // still deleted with the dialog.
  form->setLayout(grid);
  auto* scroll = Named(new QScrollArea(this), "sbCommandLineForm");
  // No stop of its own: Tab goes through the form's fields, and the form scrolls to
  // the one that has the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(form);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addSpacing(4);
  layout->addLayout(buttons);

  // Every input rebuilds the command.
  const auto changed = Guarded(ui_, [this] { BuildCommand(); });
  for (QLineEdit* edit : {edtMethodListFile_, edtPath_, edtItemKask_, edtRegexItemMask_, edtFileContainingItems_,
                          edtDestinationFolder_, edtOutputToLog_}) {
    // textChanged, unlike textEdited, is also sent for setText(), so a path put in by ChooseFile
    // or ChooseFolder rebuilds the command just as typing does.
    connect(edit, &QLineEdit::textChanged, this, changed);
  }
  connect(edtItems_, &QPlainTextEdit::textChanged, this, changed);
  for (QComboBox* combo : {cbItemTypes_, cbItemOrder_, cbBatchMode_}) {
    connect(combo, &QComboBox::currentIndexChanged, this, changed);
  }
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           rbItemsFromPath_, rbListOfItems_, rbFileContainingItems_, chkAlsoAddSubs_, chkItemOrderReverse_}) {
    // Choosing another source toggles two radio buttons, so the command is built twice; the second
    // build replaces the first.
    connect(button, &QAbstractButton::toggled, this, changed);
  }

  connect(btnMethodListFile, &QPushButton::clicked, this, Guarded(ui_, [this] {
            ChooseFile(edtMethodListFile_, "Open batch method", "Vantrel files (*.vant);;All files (*)", "vant",
                       false);
          }));
  connect(btnFileContainingItems_, &QPushButton::clicked, this, Guarded(ui_, [this] {
            ChooseFile(edtFileContainingItems_, "Open file", "All files (*)", "", false);
          }));
  connect(btnOutputToLog, &QPushButton::clicked, this, Guarded(ui_, [this] {
            ChooseFile(edtOutputToLog_, "Save file", "Log files (*.log);;All files (*)", "log", true);
          }));
  connect(btnPath_, &QPushButton::clicked, this, Guarded(ui_, [this] { ChooseFolder(edtPath_); }));
  connect(btnDestinationFolder_, &QPushButton::clicked, this,
          Guarded(ui_, [this] { ChooseFolder(edtDestinationFolder_); }));
  connect(btnCopyCommand, &QPushButton::clicked, this, Guarded(ui_, [this] { CopyCommand(); }));
  connect(btnSaveToBatFile, &QPushButton::clicked, this, Guarded(ui_, [this] { SaveScript(); }));
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  TAppGuiHelper::RestoreWindowSize(this);
  edtMethodListFile_->setFocus();
  // Shows the command of the untouched form and sets the enabled states for the first time, as the
  // values above were set before the signals were connected.
  BuildCommand();
}

// Reads disabled fields as well, so the result can carry a Path while Source is List; Source and
// Mode tell which values apply. An empty OrderKey means that no order is chosen.
TCommandLineOptions TfrmCommandLine::Options() const {
  TCommandLineOptions o;
  o.MethodListFile = ToUtf8(edtMethodListFile_->text());
  o.Folders = cbItemTypes_->currentIndex() == 1;
  o.Source = rbListOfItems_->isChecked()           ? TItemSource::List
             : rbFileContainingItems_->isChecked() ? TItemSource::File
                                                   : TItemSource::Path;
  o.Path = ToUtf8(edtPath_->text());
  o.IncludeSubfolders = chkAlsoAddSubs_->isChecked();
  o.Mask = ToUtf8(edtItemKask_->text());
  o.RegexMask = ToUtf8(edtRegexItemMask_->text());
  o.Items = ToUtf8(edtItems_->toPlainText());
  o.ItemsFile = ToUtf8(edtFileContainingItems_->text());
  o.OrderKey = ToUtf8(cbItemOrder_->currentText());
  o.OrderReverse = chkItemOrderReverse_->isChecked();
  o.Mode = static_cast<TBatchMode>(cbBatchMode_->currentData().toInt());
  o.Destination = ToUtf8(edtDestinationFolder_->text());
  o.LogFile = ToUtf8(edtOutputToLog_->text());
  return o;
}

void TfrmCommandLine::SetOptions(const TCommandLineOptions& o) {
  // One rebuild at the end instead of one per field.
  filling_ = true;
  edtMethodListFile_->setText(ToQString(o.MethodListFile));
  cbItemTypes_->setCurrentIndex(o.Folders ? 1 : 0);
  // An exclusive group ignores the unchecking of its current button, so the one call that passes
  // true does the switch. With Path on and File wanted, the first call is ignored, the second
  // changes nothing, and the third turns File on and Path off.
  rbItemsFromPath_->setChecked(o.Source == TItemSource::Path);
  rbListOfItems_->setChecked(o.Source == TItemSource::List);
  rbFileContainingItems_->setChecked(o.Source == TItemSource::File);
  edtPath_->setText(ToQString(o.Path));
  chkAlsoAddSubs_->setChecked(o.IncludeSubfolders);
  edtItemKask_->setText(ToQString(o.Mask));
  edtRegexItemMask_->setText(ToQString(o.RegexMask));
  edtItems_->setPlainText(ToQString(o.Items));
  edtFileContainingItems_->setText(ToQString(o.ItemsFile));
  int order = cbItemOrder_->findText(ToQString(o.OrderKey));
  // A key that the list does not offer is added to it instead of being dropped, so Options() gives
  // back the same key that was passed in.
  if (order < 0) {
    cbItemOrder_->addItem(ToQString(o.OrderKey));
    order = cbItemOrder_->count() - 1;
  }
  cbItemOrder_->setCurrentIndex(order);
  chkItemOrderReverse_->setChecked(o.OrderReverse);
  // findData() gives -1 for a mode that is not in the list; std::max turns that into 0, the first
  // entry, which is Rename.
  cbBatchMode_->setCurrentIndex(std::max(cbBatchMode_->findData(static_cast<int>(o.Mode)), 0));
  edtDestinationFolder_->setText(ToQString(o.Destination));
  edtOutputToLog_->setText(ToQString(o.LogFile));
  // Must be cleared before the call below, because BuildCommand returns at once while it is set.
  filling_ = false;
  BuildCommand();
}

std::string TfrmCommandLine::Command() const { return ToUtf8(edtCommand_->toPlainText()); }

// The box written here is not among the inputs connected to this method, so setting its text does
// not start another rebuild.
void TfrmCommandLine::BuildCommand() {
  if (filling_) return;
  UpdateEnabledControls();
  edtCommand_->setPlainText(ToQString(BuildCommandLine(vantc_, Options())));
}

// Works from the current state of the controls alone, so it can be called at any time and
// repeated. Disabling a field leaves its text in place, and it is there again when the user
// switches back.
void TfrmCommandLine::UpdateEnabledControls() {
  const bool path = rbItemsFromPath_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblPath_, edtPath_, btnPath_, chkAlsoAddSubs_, lblItemMask_,
                                                    edtItemKask_, lblRegexItemMask_, edtRegexItemMask_}) {
    w->setEnabled(path);
  }
  const bool list = rbListOfItems_->isChecked();
  lblItems_->setEnabled(list);
  edtItems_->setEnabled(list);
  const bool file = rbFileContainingItems_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblFileContainingItems_, edtFileContainingItems_,
                                                    btnFileContainingItems_}) {
    w->setEnabled(file);
  }
  // The destination depends on the batch mode, not on the item source: UsesDestination decides it
  // for the mode stored with the current entry.
  const bool destination = UsesDestination(static_cast<TBatchMode>(cbBatchMode_->currentData().toInt()));
  for (QWidget* w : std::initializer_list<QWidget*>{lblDestinationFolder_, edtDestinationFolder_,
                                                    btnDestinationFolder_}) {
    w->setEnabled(destination);
  }
  // Reversing needs an order to reverse. The check mark itself stays as it was, so Options() can
  // report OrderReverse together with an empty OrderKey.
  chkItemOrderReverse_->setEnabled(!cbItemOrder_->currentText().isEmpty());
}

// Starts the file dialog from what the field holds now and leaves the field alone on cancel. The
// callers pass `title` and `filter` as plain literals, which are translated here; `suffix` is used
// as it is. `save` picks the saving dialog, as the log file needs, since it may not exist yet.
void TfrmCommandLine::ChooseFile(QLineEdit* edit, const char* title, const char* filter, const char* suffix,
                                 bool save) {
  TFileDialogRequest request;
  request.Title = ToUtf8(tr(title));
  request.Filter = ToUtf8(tr(filter));
  request.DefaultSuffix = suffix;
  request.InitialPath = ToUtf8(edit->text());
  const std::optional<std::string> chosen = save ? ui_.AskSaveFileName(request) : ui_.AskOpenFileName(request);
  if (chosen) edit->setText(ToQString(*chosen));
}

// A chosen folder goes in through setText(), which triggers the rebuild; on cancel the field and
// the command stay as they are.
void TfrmCommandLine::ChooseFolder(QLineEdit* edit) {
  TFileDialogRequest request;
  request.Title = ToUtf8(tr("Select folder"));
  request.InitialPath = ToUtf8(edit->text());
  if (const std::optional<std::string> chosen = ui_.AskFolder(request)) edit->setText(ToQString(*chosen));
}

// Selecting the text just shows the user what was taken; the clipboard gets the whole text of the
// box, whatever was selected before.
void TfrmCommandLine::CopyCommand() {
  edtCommand_->selectAll();
  QApplication::clipboard()->setText(edtCommand_->toPlainText());
}

// Writes the command as the box shows it at this moment, and does nothing when the user cancels
// the file dialog.
void TfrmCommandLine::SaveScript() {
  TFileDialogRequest request;
  request.Title = ToUtf8(tr("Save shell script"));
  request.Filter = ToUtf8(tr("Shell script (*.sh);;All files (*)"));
  request.DefaultSuffix = "sh";
  if (const std::optional<std::string> path = ui_.AskSaveFileName(request)) SaveShellScript(*path, Command());
}

// The Close button and Escape come here through reject(), so the window size is stored whichever
// way the dialog is closed.
void TfrmCommandLine::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
