/*
 * Writes new values of one metadata field to a set of files, one panel per file. The batch object
 * holds the rows; the panels keep only an index into it and are refreshed from it after each
 * change. Control runs in a fixed order: the window shows, the files are read, the user picks a
 * field, edits or copies values and starts the run. The run works on the window's own thread and
 * handles events between rows, so Cancel is a flag asked after each row. A finished run leaves the
 * inputs locked and only offers to close.
 */
#include "gui/widgets/dialogs/MetaDataBatch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {
namespace {

// The row's columns, shared by the rows and the header above them.
constexpr int kEditWidth = 169;
// A row adds up to 900 pixels: margins 2 x 8, three edits of 169, the button 93, the status 260
// and four gaps of 6. The header is laid out from the same numbers, so a change here moves both.
constexpr int kActionWidth = 93;
constexpr int kStatusWidth = 260;
constexpr int kKeyRowHeight = 36;
constexpr int kColumnGap = 6;
constexpr int kRowMargin = 8;

// Rows and header both get their margins and gaps here, which keeps their columns in line.
QHBoxLayout* RowLayout(QWidget* row) {
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
  layout->setSpacing(kColumnGap);
  return layout;
}

// A value shown, not edited: in the button face colour.
QLineEdit* ShownValue(QWidget* parent, const char* name) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setReadOnly(true);
  edit->setFixedWidth(kEditWidth);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit->setPalette(palette);
  return edit;
}

// A light green on the dark scheme and a dark one on the light scheme, so the text stands out from
// either background.
QColor OkColour() { return ThemeColours().Dark ? QColor(0x6c, 0xd4, 0x6c) : QColor(0x00, 0x80, 0x00); }

}  // namespace

// The panel keeps a reference to the batch and its row's index, not a copy of the row. The batch
// must outlive it and the rows must keep their order.
TMetaDataBatchPanel::TMetaDataBatchPanel(IUi& ui, TMetaDataBatch& batch, size_t index, QWidget* parent)
    : QWidget(parent), ui_(ui), batch_(batch), index_(index) {
  setObjectName(QStringLiteral("MetaDataBatchPanel"));
  setFixedHeight(kKeyRowHeight);
  auto* layout = RowLayout(this);
  fileName_ = ShownValue(this, "edtFilename");
  originalValue_ = ShownValue(this, "edtOriginalValue");
  newValue_ = Named(new QLineEdit(this), "edtNewValue");
  newValue_->setFixedWidth(kEditWidth);
  action_ = Named(new QPushButton(ToQString(TLang::Text("txtaction")), this), "btnAction");
  action_->setFixedWidth(kActionWidth);
  status_ = Named(new QLabel(this), "lblStatus");
  status_->setFixedWidth(kStatusWidth);
  // On the rows' Base background a label would draw in the Text role; its colour is
  // set as WindowText.
  status_->setForegroundRole(QPalette::WindowText);
  // The controls are added from left to right in this order. The casts give the braced list one
  // common element type, which the loop needs.
  for (QWidget* control : {static_cast<QWidget*>(fileName_), static_cast<QWidget*>(originalValue_),
                           static_cast<QWidget*>(newValue_), static_cast<QWidget*>(action_)}) {
    layout->addWidget(control);
  }
  layout->addWidget(status_);
  layout->addStretch(1);

  auto* menu = Named(new QMenu(this), "PopupAction");
  const std::pair<const char*, TCopyValueScope> copies[] = {{"txtcopyvaluetoall", TCopyValueScope::All},
                                                            {"txtcopyvaluetoallabove", TCopyValueScope::Above},
                                                            {"txtcopyvaluetoallbelow", TCopyValueScope::Below}};
  // These names run parallel to the entries of `copies`; a new entry needs its name at the same
  // position.
  const char* names[] = {"mniCopyValueToAll", "mniCopyValueToAllAbove", "mniCopyValueToAllBelow"};
  for (size_t i = 0; i < std::size(copies); ++i) {
    // Each action captures its own scope by value, since the loop variable is gone when the menu
    // is used.
    const TCopyValueScope scope = copies[i].second;
    QAction* copy = menu->addAction(ToQString(TLang::Text(copies[i].first)), this,
                                    Guarded(ui_, [this, scope] { Copy(scope); }));
    copy->setObjectName(QLatin1String(names[i]));
  }
  // The point (0, button height) is the button's lower left corner, so the menu drops down below
  // it.
  connect(action_, &QPushButton::clicked, this,
          [this, menu] { menu->popup(action_->mapToGlobal(QPoint(0, action_->height()))); });
  // Only typing is passed to the batch. ShowNewValue uses setText, which does not raise
  // textEdited, so showing a value never stores it again.
  connect(newValue_, &QLineEdit::textEdited, this,
          Guarded(ui_, [this](const QString& text) { batch_.SetNewValueText(index_, ToUtf8(text)); }));
}

// Refills the whole row from the batch; needed after loading and after each change of field, since
// both can change every value in it.
void TMetaDataBatchPanel::UpdateValues() {
  const TMetaDataBatchRow& row = batch_.Rows()[index_];
  // Every row has the same three fields: each is named with its row's file.
  const QString file = ToQString(row.FileName);
  fileName_->setAccessibleName(tr("Filename"));
  originalValue_->setAccessibleName(tr("Original value of %1").arg(file));
  newValue_->setAccessibleName(tr("New value of %1").arg(file));
  fileName_->setText(ToQString(row.FileName));
  // Setting a text leaves the cursor at its end, which would show only the tail of a long name.
  // Position 0 brings the start into view.
  fileName_->setCursorPosition(0);
  originalValue_->setText(ToQString(row.OriginalValue));
  originalValue_->setCursorPosition(0);
  ShowNewValue();
  // A new value can be typed only once a field is chosen.
  newValue_->setEnabled(!batch_.Field().empty());
  ShowStatus();
}

// Refreshes only the new value, which is all that copying between rows changes in the other
// panels.
void TMetaDataBatchPanel::ShowNewValue() {
  newValue_->setText(ToQString(batch_.Rows()[index_].NewValueText));
  newValue_->setCursorPosition(0);
}

// The colour starts from the panel's own palette each time, so a row that was red does not stay
// red in a later state. States other than OK and Error keep the normal text colour. The tooltip
// carries the full text, as the label's width is fixed.
void TMetaDataBatchPanel::ShowStatus() {
  const TMetaDataBatchRow& row = batch_.Rows()[index_];
  status_->setText(ToQString(row.Status));
  status_->setToolTip(status_->text());
  QPalette palette = this->palette();
  if (row.State == TMetaDataRowState::OK) palette.setColor(QPalette::WindowText, OkColour());
  if (row.State == TMetaDataRowState::Error) palette.setColor(QPalette::WindowText, ThemeColours().ErrorText);
  status_->setPalette(palette);
}

// The status label is left out, so it keeps its normal or state colour while the run reports into
// it.
void TMetaDataBatchPanel::DisableControls() {
  for (QWidget* control : {static_cast<QWidget*>(fileName_), static_cast<QWidget*>(originalValue_),
                           static_cast<QWidget*>(newValue_), static_cast<QWidget*>(action_)}) {
    control->setEnabled(false);
  }
}

// A panel can reach only its own fields, so it signals the form, which refreshes them all. Nothing
// is signalled when CopyValue returns false.
void TMetaDataBatchPanel::Copy(TCopyValueScope scope) {
  if (batch_.CopyValue(index_, scope)) emit ValuesCopied();
}

TMetaDataBatchForm::TMetaDataBatchForm(IUi& ui, std::vector<TRenInfo*> items, std::vector<std::string> writableTags,
                                       QWidget* owner)
    : QDialog(owner), ui_(ui), batch_(std::move(items)), writableTags_(std::move(writableTags)) {
  setObjectName(QStringLiteral("MetaDataBatchForm"));
  setWindowTitle(tr("Batch write metadata"));
  TAppGuiHelper::SetHelpKeyword(this, "write_metadata");
  TAppGuiHelper::InstallHelpKey(ui_, this);

  auto* layout = new QVBoxLayout(this);
  auto* Panel1 = Named(new QWidget(this), "Panel1");
  auto* top = new QVBoxLayout(Panel1);
  top->setContentsMargins(0, 0, 0, 0);
  auto* lblDesc = Named(
      new QLabel(tr("Changing metadata of files can potentially corrupt files. Please make sure to backup any files "
                    "before attempting to change any metadata. Also only use this functionality on files located on "
                    "local hard drive. Will work with most JPEGs and many other file types."),
                 Panel1),
      "lblDesc");
  lblDesc->setWordWrap(true);
  top->addWidget(lblDesc);
  layout->addWidget(Panel1);

  auto* pnlTop = Named(new QWidget(this), "pnlTop");
  auto* field = new QHBoxLayout(pnlTop);
  field->setContentsMargins(0, 0, 0, 0);
  lblMetadataField_ = Named(new QLabel(tr("Metadata field:"), pnlTop), "lblMetadataField");
  cbMetaDataField_ = Named(new QComboBox(pnlTop), "cbMetaDataField");
  cbMetaDataField_->setMaxVisibleItems(20);
  cbMetaDataField_->setMinimumWidth(250);
  lblMetadataField_->setBuddy(cbMetaDataField_);
  btnStart_ = Named(new QPushButton(tr("START BATCH"), pnlTop), "btnStart");
  // Start stays disabled until SelectField has a field to write.
  btnStart_->setEnabled(false);
  btnCancelBatch_ = Named(new QPushButton(tr("Cancel"), pnlTop), "btnCancelBatch");
  btnCancelBatch_->hide();
  btnClose_ = Named(new QPushButton(tr("Close"), pnlTop), "btnClose");
  btnClose_->hide();
  field->addWidget(lblMetadataField_);
  field->addWidget(cbMetaDataField_);
  field->addStretch(1);
  // From the right edge: Start, Cancel left of it, Close left of Cancel, 10 apart.
  field->setSpacing(10);
  field->addWidget(btnClose_);
  field->addWidget(btnCancelBatch_);
  field->addWidget(btnStart_);
  layout->addWidget(pnlTop);

  auto* pnlClient = Named(new QWidget(this), "pnlClient");
  auto* client = new QVBoxLayout(pnlClient);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(2);
  auto* pnlHeader = Named(new QWidget(pnlClient), "pnlHeader");
  auto* header = RowLayout(pnlHeader);
  const std::pair<QString, const char*> columns[] = {{tr("Filename"), "lblFilename"},
                                                     {tr("Original value"), "lblOriginalValue"},
                                                     {tr("New value"), "lblNewValue"}};
  for (const auto& [caption, name] : columns) {
    auto* label = Named(new QLabel(caption, pnlHeader), name);
    label->setFixedWidth(kEditWidth);
    header->addWidget(label);
  }
  // Stands in for the action button, which has no caption. From the end of "New value" to "Status"
  // the header has a gap of 6 and this 99, together 105; a row has 6, the button's 93 and 6, also
  // 105.
  header->addSpacing(kActionWidth + kColumnGap);
  auto* statusCaption = Named(new QLabel(tr("Status"), pnlHeader), "lblStatus");
  statusCaption->setMinimumWidth(kStatusWidth);
  header->addWidget(statusCaption, 1);
  // As wide as the rows with their vertical scroll bar, so both scroll equally far.
  header->addSpacing(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // The rows are wider than a small screen: they scroll sideways and the header,
  // which has no scroll bar of its own, follows them.
  auto* headerBox = Named(new QScrollArea(pnlClient), "sbHeader");
  // The scroll boxes are no stops of their own: Tab goes through the rows' fields, and
  // the rows scroll to the field that has the focus.
  headerBox->setFocusPolicy(Qt::NoFocus);
  headerBox->setFrameShape(QFrame::NoFrame);
  headerBox->setWidgetResizable(true);
  headerBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerBox->setWidget(pnlHeader);
  // Fixed to the height of the captions, so the area takes no space from the rows.
  headerBox->setFixedHeight(pnlHeader->sizeHint().height());
  client->addWidget(headerBox);

  ScrollBox1_ = Named(new QScrollArea(pnlClient), "ScrollBox1");
  ScrollBox1_->setFocusPolicy(Qt::NoFocus);
  ScrollBox1_->setFrameShape(QFrame::NoFrame);
  ScrollBox1_->setWidgetResizable(true);
  // Made without a parent, since setWidget below hands it to the scroll area, which then owns it.
  auto* rowsBox = Named(new QWidget, "pnlRows");
  // White behind the rows; in the dark scheme the window colour, since the dark Base
  // would hide the new-value edits.
  rowsBox->setBackgroundRole(ThemeColours().Dark ? QPalette::Window : QPalette::Base);
  rowsBox->setAutoFillBackground(true);
  auto* rowsLayout = new QVBoxLayout(rowsBox);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(0);
  // Panels are made in the order of the batch's rows, so rows_[i] shows batch row i. The run's
  // hooks index rows_ with the batch's row number and depend on this.
  for (size_t i = 0; i < batch_.Rows().size(); ++i) {
    auto* row = new TMetaDataBatchPanel(ui_, batch_, i, rowsBox);
    // The batch has already changed when this arrives. All panels are refreshed, whichever rows
    // the copy reached.
    connect(row, &TMetaDataBatchPanel::ValuesCopied, this, [this] {
      for (TMetaDataBatchPanel* panel : rows_) panel->ShowNewValue();
    });
    rowsLayout->addWidget(row);
    rows_.push_back(row);
    row->UpdateValues();
  }
  rowsLayout->addStretch(1);
  ScrollBox1_->setWidget(rowsBox);
  // The link goes one way: the rows drive the header.
  connect(ScrollBox1_->horizontalScrollBar(), &QScrollBar::valueChanged, headerBox->horizontalScrollBar(),
          &QScrollBar::setValue);
  client->addWidget(ScrollBox1_, 1);
  layout->addWidget(pnlClient, 1);

  // textActivated is raised by the user's choice only, so filling and resetting the list in
  // FormShow does not select a field.
  connect(cbMetaDataField_, &QComboBox::textActivated, this, Guarded(ui_, [this](const QString& text) {
            SelectField(text);
          }));
  // RunBatch has already brought the window to its finished state when it returns, so Close is
  // visible behind the message. Nothing is shown when no run took place.
  connect(btnStart_, &QPushButton::clicked, this, Guarded(ui_, [this] {
            if (RunBatch()) ui_.ShowMessage(TMessageKind::Information, batch_.CompletionText());
          }));
  // Only sets the flag. The row in progress is completed, and the run learns of the cancel when
  // that row is done.
  connect(btnCancelBatch_, &QPushButton::clicked, this, [this] { cancel_ = true; });
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);

  resize(1125, 500);
  TAppGuiHelper::RestoreWindowSize(this);
}

// The result tells whether files were written, not how the dialog closed: a cancelled run that had
// already written some still counts.
bool TMetaDataBatchForm::Execute(IUi& ui, std::vector<TRenInfo*> items, std::vector<std::string> writableTags,
                                 QWidget* owner) {
  TMetaDataBatchForm form(ui, std::move(items), std::move(writableTags), owner);
  form.exec();
  return form.Batch().WroteFiles();
}

void TMetaDataBatchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for example after being hidden; the files are read for
  // the first time only.
  if (shown_) return;
  shown_ = true;
  // The files are read once the window is on screen: it paints while exiftool runs.
  QTimer::singleShot(0, this, [this] { RunGuarded(ui_, [this] { FormShow(); }); });
}

void TMetaDataBatchForm::FormShow() {
  {
    // The inner block ends the wait cursor as soon as loading is over, also when Load throws.
    TWaitCursor wait;
    batch_.Load(writableTags_);
  }
  cbMetaDataField_->clear();
  for (const std::string& field : batch_.Fields()) cbMetaDataField_->addItem(ToQString(field));
  // Adding the first entry to an empty combo box makes it current. Resetting to -1 leaves the
  // choice to the user, in step with the disabled Start button.
  cbMetaDataField_->setCurrentIndex(-1);
  for (TMetaDataBatchPanel* row : rows_) row->UpdateValues();
}

// The batch takes the field first, because the panels read their values and their enabled state
// from it. Start follows what the batch accepted, not the text that was passed in.
void TMetaDataBatchForm::SelectField(const QString& field) {
  batch_.SelectField(ToUtf8(field));
  for (TMetaDataBatchPanel* row : rows_) row->UpdateValues();
  btnStart_->setEnabled(!batch_.Field().empty());
}

// Runs the batch to its end or to a cancel and returns true in both cases; false means it did not
// start. Events are handled during the run, so a second call can arrive while the first is active,
// and running_ turns it away.
bool TMetaDataBatchForm::RunBatch() {
  if (running_ || batch_.Field().empty()) return false;
  // Reset before the Cancel button appears, so an earlier request cannot stop this run.
  cancel_ = false;
  running_ = true;
  lblMetadataField_->setEnabled(false);
  cbMetaDataField_->setEnabled(false);
  btnStart_->setEnabled(false);
  btnCancelBatch_->show();
  for (TMetaDataBatchPanel* row : rows_) row->DisableControls();

  // The window goes to its finished state on every way out of the run.
  struct TFinish {
    // The destructor runs on return and when Run throws. It is declared after running_ is set, so
    // FinishBatch always has a run to end.
    TMetaDataBatchForm* Form;
    ~TFinish() { Form->FinishBatch(); }
  } finish{this};
  TMetaDataBatchHooks hooks;
  // Scrolls the row about to be written into view, so the user can follow a list longer than the
  // window.
  hooks.RowStarting = [this](size_t row) { ScrollBox1_->ensureWidgetVisible(rows_[row]); };
  hooks.RowDone = [this](size_t row) {
    rows_[row]->ShowStatus();
    // Lets the new status paint and a click on Cancel arrive; without it the flag could not change
    // during the run. It must come before the return, so that a cancel made during row 3 stops the
    // run after row 3, not after row 4.
    QCoreApplication::processEvents();
    return cancel_;
  };
  batch_.Run(hooks);
  return true;
}

// Puts Close in the place of Cancel. The field list, Start and the row controls stay disabled, so
// each window allows one run.
void TMetaDataBatchForm::FinishBatch() {
  if (!running_) return;
  running_ = false;
  btnCancelBatch_->hide();
  btnClose_->show();
}

// Escape and the title bar's close button also end here. During a run they only ask for a cancel
// and the window stays open, because RunBatch is still using the form and its panels. Once the run
// has ended, closing works as usual and keeps the size.
void TMetaDataBatchForm::done(int result) {
  if (running_) {
    cancel_ = true;
    return;
  }
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
