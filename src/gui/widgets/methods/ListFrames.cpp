/*
 * Builds the editors for three ways of naming items: a list of new names, a table of search and
 * replacement pairs, and a single name pattern. Data moves both ways: ShowOtherOptions fills the
 * widgets from method_ and StoreOtherOptions writes them back, while widgets that hold one value
 * go through the binding tables. An edit ends in ControlChanged, directly for the list and by way
 * of ValuesTimer_ for the table. The table can therefore be ahead of its method: Flush closes that
 * gap, and Detach drops whatever is still waiting.
 */
#include "gui/widgets/methods/ListFrames.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodNewName.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/TagPalette.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/Pattern.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/InsertTag.h"
#include "gui/widgets/main/VantMain.h"
#include "platform/AtomicFile.h"
#include "platform/FileIO.h"

namespace vant {

namespace {

constexpr TOptionBinding kListBindings[] = {
    {"cbApplyTo", "applyto"},
};

// The left-hand names must stay equal to the object names the constructor passes to Named: the two
// check boxes are kept in no member, so the name is the only link to them.
constexpr TOptionBinding kListReplaceBindings[] = {
    {"chkRegularExpressions", "regularexpressions"},
    {"chkCaseSensitive", "casesensitive"},
    {"cbApplyTo", "applyto"},
};

constexpr TOptionBinding kNewNameBindings[] = {
    {"edtNewName", "mask"},
    {"cbApplyTo", "applyto"},
};

// A list of new names larger than this is not a text list.
constexpr size_t kMaxTextListBytes = 64u << 20;

// The grid hands its pairs on this long after the last change.
constexpr int kValuesDelayMs = 300;

// A cell that was never filled has no item at all and counts as empty, the same as one with an
// empty text. Blanks are text: a row holding a single space is not empty and survives the
// trimming.
bool RowIsEmpty(const QTableWidget& grid, int row) {
  for (int column = 0; column < grid.columnCount(); ++column) {
    const QTableWidgetItem* cell = grid.item(row, column);
    if (cell != nullptr && !cell->text().isEmpty()) return false;
  }
  return true;
}

}  // namespace

// ---- TMethodFrameList --------------------------------------------------------------------

std::string GetTextListFilter() {
  return TLang::Text("txttextlist") + " (*.txt);;" + TLang::Text("txtall") + " (*)";
}

// Blank lines are kept, because a line's position matters in a list of names: "a\n\nb\n" gives
// "a", "" and "b". An empty input gives no lines.
std::vector<std::string> ReadTextListLines(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    // Without a further line break, end is npos and substr takes the whole rest, so a last line
    // that lacks its break is still read. The next statement then empties bytes and ends the loop.
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    std::string text;
    for (const char c : line) {
      if (c != '\r') text += c;
    }
    // The cut comes after the carriage returns are gone: "C:\docs\a.txt\r" becomes "a.txt". A line
    // that ends in a separator, such as "docs/", becomes an empty line rather than vanishing, so
    // later lines keep their places.
    const size_t folder = text.find_last_of("/\\");
    if (folder != std::string::npos) text.erase(0, folder + 1);
    lines.push_back(std::move(text));
  }
  return lines;
}

TMethodFrameList::TMethodFrameList(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameList", kListBindings) {
  QWidget* buttons = Named(new QWidget(this), "pnlButtons");
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  auto* load = Named(new QPushButton(tr("Load list"), buttons), "btnLoad");
  auto* save = Named(new QPushButton(tr("Save list"), buttons), "btnSave");
  auto* populate = Named(new QPushButton(tr("Populate list"), buttons), "btnPopulate");
  row->addWidget(load);
  row->addWidget(save);
  row->addWidget(populate);
  row->addStretch(1);
  Root()->addWidget(buttons);
  NewNames_ = Named(new TCodeEditor(this), "NewNames");
  NewNames_->setAccessibleName(tr("New names"));
  NewNames_->SetShowLineNumbers(true);
  NewNames_->SetShowSpaces(true);
  NewNames_->setMinimumHeight(220);
  // The stretch of 1 gives the editor the spare height; the button row keeps its own.
  Root()->addWidget(NewNames_, 1);
  AddApplyToRow(true, false);

  connect(NewNames_, &QPlainTextEdit::textChanged, this, Guarded(ui_, [this] { ControlChanged(); }));
  connect(load, &QPushButton::clicked, this, Guarded(ui_, [this] { LoadClicked(); }));
  connect(save, &QPushButton::clicked, this, Guarded(ui_, [this] { SaveClicked(); }));
  connect(populate, &QPushButton::clicked, this, Guarded(ui_, [this] { PopulateClicked(); }));
}

// Needs method_ to be set and to be a TBatchMethodList, since the cast is not checked. The same
// holds for the other Show and Store methods here, each with its own method class.
void TMethodFrameList::ShowOtherOptions() {
  TAppGuiHelper::SetupEditor(NewNames_);
  QStringList lines;
  for (const std::string& line : static_cast<const TBatchMethodList&>(*method_).NewNames) lines << ToQString(line);
  NewNames_->SetLines(lines);
}

void TMethodFrameList::StoreOtherOptions() {
  std::vector<std::string> lines;
  for (const QString& line : NewNames_->Lines()) lines.push_back(ToUtf8(line));
  static_cast<TBatchMethodList&>(*method_).NewNames = std::move(lines);
}

void TMethodFrameList::LoadClicked() {
  TFileDialogRequest request;
  request.Title = TLang::Text("txtloadlist");
  request.Filter = GetTextListFilter();
  const std::optional<std::string> file = ui_.AskOpenFileName(request);
  if (!file) return;
  QStringList lines;
  // The size limit is handed to the read itself, so it applies before any line is split off.
  for (const std::string& line : ReadTextListLines(ReadFileBytes(*file, kMaxTextListBytes))) {
    lines << ToQString(line);
  }
  // The method is not written here; the change travels through the editor's textChanged
  // connection, like typed text.
  NewNames_->SetLines(lines);
}

void TMethodFrameList::SaveClicked() {
  TFileDialogRequest request;
  request.Filter = GetTextListFilter();
  request.DefaultSuffix = "txt";
  // The file dialog's own overwrite question is turned off because this method asks one below;
  // with both on, the user would have to confirm twice.
  request.ConfirmOverwrite = false;
  const std::optional<std::string> file = ui_.AskSaveFileName(request);
  if (!file) return;
  if (EntryExists(*file) &&
      ui_.Ask(FormatLangText(TLang::Text("msg_confirm_overwritefile"), {*file}), TQuestionButtons::YesNo) !=
          TAnswer::Yes) {
    return;
  }
  std::string text;
  // The last line gets a line break too. ReadTextListLines makes no extra line of it, so "a" and
  // "b" are saved as "a\nb\n" and load as two lines again.
  for (const QString& line : NewNames_->Lines()) text += ToUtf8(line) + "\n";
  WriteFileAtomic(*file, text);
}

void TMethodFrameList::PopulateClicked() {
  if (ui_.Ask(TLang::Text("msg_confirm_populatelist"), TQuestionButtons::YesNo) != TAnswer::Yes) return;
  auto* main = qobject_cast<TVantMain*>(window());
  if (main == nullptr || method_ == nullptr) return;
  // The choice comes from the method, not from the combo box, so it is the value last stored
  // there.
  const TApplyTo applyTo = static_cast<const TBatchMethodList&>(*method_).ApplyTo;
  QStringList lines;
  const TBatchList& items = main->Controller().Items();
  for (size_t i = 0; i < items.Count(); ++i) {
    const TRenInfo* item = items[i];
    // A folder's name is whole: cutting "v1.2" at its dot would rename it to "v1".
    std::string line = item->Name;
    // With Name "photo" and Ext ".jpg" the line is "photo", ".jpg" or "photo.jpg", depending on
    // applyTo. A file without an extension gives an empty line for Extension, which keeps the
    // lines in step with the items.
    if (item->isFile) {
      if (applyTo == TApplyTo::Extension) line = item->Ext;
      if (applyTo == TApplyTo::NameAndExtension) line += item->Ext;
    }
    lines << ToQString(line);
  }
  NewNames_->SetLines(lines);
}

// ---- TReplaceValuesGrid -----------------------------------------------------------------

TReplaceValuesGrid::TReplaceValuesGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels(
      {ToQString(TLang::Text("txtreplace")), ToQString(TLang::Text("txtreplacewith"))});
  // The second column takes what width is left, so its 195 pixels below are only a starting value.
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(0, 140);
  setColumnWidth(1, 195);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setTabKeyNavigation(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

// Relies on the edited cell being the current one, as the editor is looked up by currentIndex().
// Does nothing when no cell is being edited.
void TReplaceValuesGrid::CommitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (editor == nullptr) return;
  // The text must be committed before the editor is closed, as closing alone would discard it. A
  // changed text raises itemChanged, which in the replace frame starts ValuesTimer_. NoHint keeps
  // the view from opening an editor in a neighbouring cell.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Works only on the end of the grid; empty rows between filled ones stay where they are.
void TReplaceValuesGrid::EnsureEmptyLastRow() {
  // The last row goes only while the row above it is empty too, so one empty row survives: "a",
  // "", "" shrinks from three rows to two. A grid of one row is left alone.
  int last = rowCount();
  while (last > 1 && RowIsEmpty(*this, last - 1) && RowIsEmpty(*this, last - 2)) --last;
  setRowCount(last);
  // Covers the two cases the trimming can't: a grid with no rows, and a last row that has just
  // received text.
  if (rowCount() == 0 || !RowIsEmpty(*this, rowCount() - 1)) setRowCount(rowCount() + 1);
}

// Trailing rows are dropped only when both columns are empty, so calls for column 0 and column 1
// return equally long lists whose entries pair up by index. Rows ("a","b"), ("c",""), ("","") give
// {"a","c"} and {"b",""}.
std::vector<std::string> TReplaceValuesGrid::ColumnTexts(int column) const {
  int rows = rowCount();
  while (rows > 0 && RowIsEmpty(*this, rows - 1)) --rows;
  std::vector<std::string> texts;
  for (int row = 0; row < rows; ++row) {
    const QTableWidgetItem* cell = item(row, column);
    texts.push_back(cell != nullptr ? ToUtf8(cell->text()) : std::string());
  }
  return texts;
}

void TReplaceValuesGrid::SetPairs(const std::vector<std::string>& replace, const std::vector<std::string>& with) {
  clearContents();
  // The lists may differ in length; the longer one sets the row count. With three search texts and
  // two replacements there are four rows, the last one empty, and the third replacement cell gets
  // no item, which ColumnTexts reads as an empty text.
  const size_t rows = std::max(replace.size(), with.size());
  setRowCount(static_cast<int>(rows) + 1);
  for (size_t row = 0; row < rows; ++row) {
    if (row < replace.size()) setItem(static_cast<int>(row), 0, new QTableWidgetItem(ToQString(replace[row])));
    if (row < with.size()) setItem(static_cast<int>(row), 1, new QTableWidgetItem(ToQString(with[row])));
  }
}

// ---- TMethodFrameListReplace --------------------------------------------------------------

TMethodFrameListReplace::TMethodFrameListReplace(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameListReplace", kListReplaceBindings) {
  edtReplaceValues_ = Named(new TReplaceValuesGrid(this), "edtReplaceValues");
  edtReplaceValues_->setAccessibleName(tr("Replacements"));
  edtReplaceValues_->setMinimumHeight(180);
  Root()->addWidget(edtReplaceValues_, 1);
  pmReplaceValues_ = Named(new QMenu(this), "pmReplaceValues");
  QAction* removeRow = pmReplaceValues_->addAction(tr("Remove row"));
  removeRow->setObjectName(QStringLiteral("mniRemoveRow"));

  auto* options = new QGridLayout;
  options->setColumnStretch(0, 1);
  options->addWidget(Named(new QCheckBox(tr("Use regular expressions"), this), "chkRegularExpressions"), 0, 0);
  options->addWidget(Named(new QCheckBox(tr("Case sensitive"), this), "chkCaseSensitive"), 1, 0);
  auto* add = Named(new QPushButton(tr("Add"), this), "btnAdd");
  options->addWidget(add, 0, 1);
  Root()->addLayout(options);
  AddApplyToRow();

  ValuesTimer_ = Named(new QTimer(this), "ValuesTimer");
  ValuesTimer_->setSingleShot(true);
  ValuesTimer_->setInterval(kValuesDelayMs);
  connect(ValuesTimer_, &QTimer::timeout, this, Guarded(ui_, [this] { ControlChanged(); }));
  connect(edtReplaceValues_, &QTableWidget::itemChanged, this, Guarded(ui_, [this] { CellsChanged(); }));
  connect(edtReplaceValues_, &QWidget::customContextMenuRequested, this, Guarded(ui_, [this](const QPoint& pos) {
            // A scroll area reports the position in viewport coordinates, so it is the viewport,
            // not the grid, that must map it.
            pmReplaceValues_->popup(edtReplaceValues_->viewport()->mapToGlobal(pos));
          }));
  connect(removeRow, &QAction::triggered, this, Guarded(ui_, [this] { RemoveCurrentRow(); }));
  connect(add, &QPushButton::clicked, this, Guarded(ui_, [this] { AddRow(); }));
}

void TMethodFrameListReplace::ShowOtherOptions() {
  const auto& method = static_cast<const TBatchMethodListReplace&>(*method_);
  edtReplaceValues_->SetPairs(method.ReplaceList, method.ReplaceWithList);
}

void TMethodFrameListReplace::StoreOtherOptions() {
  auto& method = static_cast<TBatchMethodListReplace&>(*method_);
  method.ReplaceList = edtReplaceValues_->ColumnTexts(0);
  method.ReplaceWithList = edtReplaceValues_->ColumnTexts(1);
}

void TMethodFrameListReplace::CellsChanged() {
  // Changes made while Updating() holds come from the frame filling its own widgets, so they must
  // not count as edits.
  if (Updating()) return;
  {
    // Holds back the grid's signals while rows are added or trimmed, so this handler can't be
    // entered again from its own work. The inner block ends the hold before the timer starts.
    const QSignalBlocker blocker(edtReplaceValues_);
    edtReplaceValues_->EnsureEmptyLastRow();
  }
  // Starting a running timer sets it back to the full delay: with changes at 0 and 200 ms,
  // ControlChanged runs once, at about 500 ms.
  ValuesTimer_->start();
}

// The timer is left alone, as an empty row at the end changes nothing in ColumnTexts. The next
// cell change trims surplus empty rows again, so an added row lasts only if text is put in it or
// below it.
void TMethodFrameListReplace::AddRow() {
  edtReplaceValues_->setRowCount(edtReplaceValues_->rowCount() + 1);
  edtReplaceValues_->scrollToBottom();
}

void TMethodFrameListReplace::RemoveCurrentRow() {
  const int row = edtReplaceValues_->currentRow();
  // Without a current cell the row is -1, which the first test refuses along with row 0.
  if (row < 1 || row >= edtReplaceValues_->rowCount()) return;
  // The open editor is closed before its row disappears under it.
  edtReplaceValues_->CommitEdit();
  edtReplaceValues_->removeRow(row);
  edtReplaceValues_->EnsureEmptyLastRow();
  // Removing a row raises no itemChanged, so CellsChanged does not run and the timer has to be
  // started here.
  ValuesTimer_->start();
}

void TMethodFrameListReplace::Flush() {
  // Must come before the timer is tested: committing a changed cell runs CellsChanged, which
  // starts the timer, and only then does isActive() tell that there is something to hand on.
  edtReplaceValues_->CommitEdit();
  if (!ValuesTimer_->isActive()) return;
  ValuesTimer_->stop();
  ControlChanged();
}

// Stopping the timer first keeps a late timeout from calling ControlChanged on a frame that has
// given up its method. Pairs still waiting are not stored; a caller that wants them calls Flush
// before this.
void TMethodFrameListReplace::Detach() {
  ValuesTimer_->stop();
  TMethodOptionFrame::Detach();
}

// ---- TMethodFrameNewName -----------------------------------------------------------------

TMethodFrameNewName::TMethodFrameNewName(IUi& ui, QWidget* parent)
    : TMethodOptionFrame(ui, parent, "MethodFrameNewName", kNewNameBindings) {
  QGridLayout* grid = NewGrid();
  edtNewName_ = Named(new QLineEdit(this), "edtNewName");
  AddRow(grid, tr("New name:"), edtNewName_);
  auto* patterns = Named(new QPushButton(QStringLiteral("..."), this), "btnPatterns");
  patterns->setToolTip(tr("Patterns"));
  patterns->setFixedWidth(patterns->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
  // The last grid row is the one AddRow has just filled, so this has to follow it directly.
  grid->addWidget(patterns, grid->rowCount() - 1, 2);
  AddApplyToRow();
  QWidget* tags = Named(new QWidget(this), "pnlTags");
  auto* layout = new QVBoxLayout(tags);
  layout->setContentsMargins(0, 0, 0, 0);
  TagPalette_ = new TInsertTag(ui_, tags);
  TagPalette_->SetTargetEdit(edtNewName_);
  layout->addWidget(TagPalette_);
  tags->setMinimumHeight(340);
  Root()->addWidget(tags, 1);
  connect(patterns, &QPushButton::clicked, this, Guarded(ui_, [this] { PatternsClicked(); }));
}

void TMethodFrameNewName::ShowOtherOptions() {
  const int page = static_cast<const TBatchMethodNewName&>(*method_).TagPage;
  // A stored page outside 0 to kTagPageCount - 1 is ignored and the palette stays on its present
  // page. The page already shown is not set again.
  if (page >= 0 && page < kTagPageCount && page != TagPalette_->ActivePage()) TagPalette_->SetActivePage(page);
}

void TMethodFrameNewName::StoreOtherOptions() {
  static_cast<TBatchMethodNewName&>(*method_).TagPage = TagPalette_->ActivePage();
}

void TMethodFrameNewName::UpdateTheme() { TagPalette_->UpdateColors(); }

void TMethodFrameNewName::PatternsClicked() {
  TfrmPattern dialog(ui_, window());
  dialog.SetSelectedPattern(edtNewName_->text());
  // The dialog gets the line edit itself as its target, so nothing is copied back here and the
  // result of exec() is not needed.
  dialog.SetTargetEdit(edtNewName_);
  dialog.exec();
}

}  // namespace vant
