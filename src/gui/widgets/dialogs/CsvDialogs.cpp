/*
 * Puts CSV options on screen and, for import, reads a file, splits it and writes its rows to a
 * batch list. On the import side an edit starts one of two settle timers: a new file name or
 * encoding reads the file again and then parses it, while a new separator or header setting parses
 * the text already held. Both steps do their slow work through RunBeside, which sets a busy flag
 * so that a timer firing meanwhile is put off. The base form keeps the file, the timers and the
 * flag; the derived form turns the text into a table and decides when Import is enabled. The
 * export dialog is simpler: it is filled from stored settings, and its controls are read back when
 * it closes.
 */
#include "gui/widgets/dialogs/CsvDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "core/items/list/BatchList.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Theme.h"
#include "gui/core/TurnPacing.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "platform/FileIO.h"

namespace vant {

namespace {

// Typing settles for this long before the file is read or parsed again.
constexpr int kSettleMs = 250;
constexpr int kDataColumnWidth = 170;

// Starting a running QTimer begins its interval again, so a burst of edits gives one timeout:
// keystrokes at 0, 100 and 200 ms fire once, at about 450 ms.
QTimer* SettleTimer(QObject* owner, const char* name) {
  auto* timer = Named(new QTimer(owner), name);
  timer->setSingleShot(true);
  timer->setInterval(kSettleMs);
  return timer;
}

// The stored index when it names an encoding, else the first.
int EncodingIndex(int32_t stored) { return stored >= ceUtf8 && stored <= ceAscii ? stored : ceUtf8; }

// How often the window gets a turn while a file is read or split.
constexpr std::chrono::milliseconds kTurnPeriod{10};

}  // namespace

// The dialogs read the encoding back with currentIndex(), not from the item data, so a new entry
// must sit at the position equal to its TCsvEncoding value.
void FillCsvEncodingCombo(QComboBox* combo) {
  combo->clear();
  // Order and data are the stored index (TCsvEncoding).
  combo->addItem(QStringLiteral("UTF-8"), int(ceUtf8));
  combo->addItem(QStringLiteral("UTF-16"), int(ceUtf16));
  combo->addItem(QStringLiteral("ANSI"), int(ceAnsi));
  combo->addItem(QStringLiteral("ASCII"), int(ceAscii));
}

// --- TfrmCSVSettings -------------------------------------------------------------------

TfrmCSVSettings::TfrmCSVSettings(const TCsvExportSettings& shown, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmCSVSettings"));
  setWindowTitle(tr("CSV Settings"));

  auto* lblEncoding = Named(new QLabel(tr("Encoding:"), this), "lblEncoding");
  cbEncoding_ = Named(new QComboBox(this), "cbEncoding");
  FillCsvEncodingCombo(cbEncoding_);
  lblEncoding->setBuddy(cbEncoding_);
  auto* lblDelimiter = Named(new QLabel(tr("Delimiter:"), this), "lblDelimiter");
  edtDelimiter_ = Named(new QLineEdit(this), "edtDelimiter");
  edtDelimiter_->setMaxLength(1);
  lblDelimiter->setBuddy(edtDelimiter_);
  chkHeaderRow_ = Named(new QCheckBox(tr("Header row"), this), "chkHeaderRow");
  auto* lblQuote = Named(new QLabel(tr("Quotation character:"), this), "lblQuote");
  edtQuote_ = Named(new QLineEdit(this), "edtQuote");
  edtQuote_->setMaxLength(1);
  lblQuote->setBuddy(edtQuote_);
  chkQuoteAll_ = Named(new QCheckBox(tr("Quote all cells"), this), "chkQuoteAll");
  for (QLineEdit* edit : {edtDelimiter_, edtQuote_}) edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * 6);

  auto* btnOK = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK->setDefault(true);
  auto* btnCancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->addWidget(lblEncoding, 0, 0);
  grid->addWidget(cbEncoding_, 0, 1);
  grid->addWidget(lblDelimiter, 1, 0);
  grid->addWidget(edtDelimiter_, 1, 1, Qt::AlignLeft);
  grid->addWidget(chkHeaderRow_, 2, 1);
  grid->addWidget(lblQuote, 3, 0);
  grid->addWidget(edtQuote_, 3, 1, Qt::AlignLeft);
  grid->addWidget(chkQuoteAll_, 4, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK, btnCancel));

  // Stored values may come from outside the known range, so the encoding passes through
  // EncodingIndex; a value it does not know shows as UTF-8.
  cbEncoding_->setCurrentIndex(EncodingIndex(shown.Encoding));
  edtDelimiter_->setText(ToQString(shown.Separator));
  chkHeaderRow_->setChecked(shown.Header);
  edtQuote_->setText(ToQString(shown.Quote));
  chkQuoteAll_->setChecked(shown.QuoteAll);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  TAppGuiHelper::RestoreWindowSize(this);
}

// The values an export works with: an absent selection (-1) becomes index 0, and the delimiter and
// quote texts are reduced by the CSV helpers. Settings() returns the same controls as they stand.
TCsvOptions TfrmCSVSettings::Options() const {
  TCsvOptions options;
  options.Encoding = std::max(cbEncoding_->currentIndex(), 0);
  options.Delimiter = CsvDelimiterOf(ToUtf8(edtDelimiter_->text()));
  options.Quote = FirstCsvCharacter(ToUtf8(edtQuote_->text()));
  options.Header = chkHeaderRow_->isChecked();
  options.QuoteAll = chkQuoteAll_->isChecked();
  return options;
}

// Keeps the raw texts, so a field the user left empty is stored empty and shows empty next time,
// rather than being replaced by a default.
TCsvExportSettings TfrmCSVSettings::Settings() const {
  TCsvExportSettings settings;
  settings.Encoding = cbEncoding_->currentIndex();
  settings.Separator = ToUtf8(edtDelimiter_->text());
  settings.Header = chkHeaderRow_->isChecked();
  settings.Quote = ToUtf8(edtQuote_->text());
  settings.QuoteAll = chkQuoteAll_->isChecked();
  return settings;
}

// Both accept() and reject() end in done(), so the size is kept whichever way the dialog closes.
void TfrmCSVSettings::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

std::optional<TCsvOptions> TfrmCSVSettings::Ask(QWidget* owner) {
  TfrmCSVSettings dialog(SettingsStore().CsvExport(), owner);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Stored before the result is looked at, so the choices are remembered after Cancel too; the
  // caller still gets nullopt then and must not export.
  SettingsStore().SetCsvExport(dialog.Settings());
  if (!accepted) return std::nullopt;
  return dialog.Options();
}

// --- TCsvImportForm --------------------------------------------------------------------

TCsvImportForm::TCsvImportForm(IUi& ui, const TCsvImportSettings& shown, QWidget* owner)
    : QDialog(owner), ui_(ui), shown_(shown) {
  lblFilename_ = Named(new QLabel(tr("Filename:"), this), "lblFilename");
  edtFilename_ = Named(new QLineEdit(this), "edtFilename");
  lblFilename_->setBuddy(edtFilename_);
  btnFilename_ = Named(new QPushButton(QStringLiteral("..."), this), "btnFilename");
  lblColumnSeparator_ = Named(new QLabel(this), "lblColumnSeparator");
  edtColumnSeparator_ = Named(new QLineEdit(this), "edtColumnSeparator");
  edtColumnSeparator_->setMaxLength(1);
  edtColumnSeparator_->setFixedWidth(edtColumnSeparator_->fontMetrics().averageCharWidth() * 6);
  lblColumnSeparator_->setBuddy(edtColumnSeparator_);
  chkFirstLineHeader_ = Named(new QCheckBox(tr("First line is header"), this), "chkFirstLineHeader");
  lblEncoding_ = Named(new QLabel(tr("File encoding:"), this), "lblEncoding");
  cbEncoding_ = Named(new QComboBox(this), "cbEncoding");
  FillCsvEncodingCombo(cbEncoding_);
  lblEncoding_->setBuddy(cbEncoding_);
  lblFileProblem_ = Named(new QLabel(this), "lblFileProblem");
  lblFileProblem_->setTextFormat(Qt::PlainText);
  lblFileProblem_->setWordWrap(true);
  lblFileProblem_->hide();
  // A table view: a tree view would keep a record of its own for each of a million
  // rows; this one keeps a few bytes per row in its row header, which is hidden.
  lstCSV_ = Named(new QTableView(this), "lstCSV");
  lstCSV_->setAccessibleName(tr("File contents"));
  lstCSV_->setShowGrid(false);
  lstCSV_->setWordWrap(false);
  lstCSV_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstCSV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstCSV_->setTabKeyNavigation(false);
  lstCSV_->verticalHeader()->hide();
  // Fixed sections keep the header from measuring row contents, which would be costly with very
  // many rows; the height comes from the font instead.
  lstCSV_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lstCSV_->verticalHeader()->setDefaultSectionSize(lstCSV_->fontMetrics().height() + 6);
  lstCSV_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lstCSV_->horizontalHeader()->setHighlightSections(false);
  lstCSV_->horizontalHeader()->setStretchLastSection(false);
  btnOK_ = Named(new QPushButton(tr("&Import"), this), "btnOK");
  btnOK_->setDefault(true);
  // Stays off until a parse has given a table with something to import; the derived form switches
  // it in ShowTable.
  btnOK_->setEnabled(false);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  LoadFileTimer_ = SettleTimer(this, "LoadFileTimer");
  ParseFileTimer_ = SettleTimer(this, "ParseFileTimer");

  // The stored options are set by the dialogs before these connections exist.
  connect(btnFilename_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnFilenameClick(); }));
  connect(edtFilename_, &QLineEdit::textChanged, LoadFileTimer_, qOverload<>(&QTimer::start));
  // The overload without arguments has to be named: start(int) would also accept this signal and
  // take the combo index as the interval in milliseconds. A change of encoding needs the file
  // itself again, hence the load timer and not the parse timer.
  connect(cbEncoding_, &QComboBox::currentIndexChanged, LoadFileTimer_, qOverload<>(&QTimer::start));
  WatchForParse(edtColumnSeparator_);
  connect(chkFirstLineHeader_, &QCheckBox::toggled, ParseFileTimer_, qOverload<>(&QTimer::start));
  // The handler may rethrow a failed read once the list has been emptied, so it has to run inside
  // Guarded and not be connected directly.
  connect(LoadFileTimer_, &QTimer::timeout, this, Guarded(ui_, [this] { LoadFileTimerTimer(); }));
  connect(ParseFileTimer_, &QTimer::timeout, this, Guarded(ui_, [this] { ParseFileTimerTimer(); }));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  TAppGuiHelper::InstallHelpKey(ui_, this);
}

// For fields that change how the text is split but not how it is read: the held text is parsed
// again and the file is left alone.
void TCsvImportForm::WatchForParse(QLineEdit* edit) {
  connect(edit, &QLineEdit::textChanged, ParseFileTimer_, qOverload<>(&QTimer::start));
}

void TCsvImportForm::PlaceFileRow(QGridLayout* grid, int row, QLabel* label, QLineEdit* edit,
                                  QPushButton* button) {
  // An auto-default button takes over Enter while it has the focus; without this, Enter there
  // would open the file dialog instead of going to Import.
  button->setAutoDefault(false);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
  grid->addWidget(label, row, 0);
  auto* line = new QHBoxLayout;
  line->addWidget(edit, 1);
  line->addWidget(button);
  grid->addLayout(line, row, 1);
}

// The problem label takes the row after fileRow, so optionsRow must be at least fileRow + 2; the
// data import passes 0 and 2.
void TCsvImportForm::PlaceFileRows(QGridLayout* grid, int fileRow, int optionsRow) {
  PlaceFileRow(grid, fileRow, lblFilename_, edtFilename_, btnFilename_);
  // Hidden, its row takes no room.
  grid->addWidget(lblFileProblem_, fileRow + 1, 1);
  grid->addWidget(lblColumnSeparator_, optionsRow, 0);
  auto* options = new QHBoxLayout;
  options->addWidget(edtColumnSeparator_);
  options->addSpacing(16);
  options->addWidget(chkFirstLineHeader_);
  options->addStretch(1);
  options->addWidget(lblEncoding_);
  options->addWidget(cbEncoding_);
  grid->addLayout(options, optionsRow, 1);
}

// Runs after the base constructor has connected the controls. The blockers keep filling them in
// from starting the load and parse timers.
void TCsvImportForm::ShowFormat() {
  const QSignalBlocker blockSeparator(edtColumnSeparator_);
  const QSignalBlocker blockHeader(chkFirstLineHeader_);
  const QSignalBlocker blockEncoding(cbEncoding_);
  // An empty separator splits at ";": both imports show so, whatever was kept.
  edtColumnSeparator_->setText(ToQString(CsvDelimiterOf(shown_.Separator)));
  chkFirstLineHeader_->setChecked(shown_.Header);
  cbEncoding_->setCurrentIndex(EncodingIndex(shown_.Encoding));
}

// Starts from the settings the form was opened with, so anything without a control here passes
// through unchanged.
TCsvImportSettings TCsvImportForm::FormatShown() const {
  TCsvImportSettings settings = shown_;
  settings.Separator = ToUtf8(edtColumnSeparator_->text());
  settings.Header = chkFirstLineHeader_->isChecked();
  settings.Encoding = cbEncoding_->currentIndex();
  return settings;
}

// Setting the text emits textChanged, which starts the load timer; nothing is read here. A
// cancelled choice leaves the name and the list as they are.
void TCsvImportForm::btnFilenameClick() {
  TFileDialogRequest request;
  request.Filter = "*.csv (*.csv);;* (*)";
  request.DefaultSuffix = "csv";
  request.InitialPath = ToUtf8(edtFilename_->text());
  if (const std::optional<std::string> chosen = ui_.AskOpenFileName(request)) {
    edtFilename_->setText(ToQString(*chosen));
  }
}

// Events are handled while work runs, so a timer can fire in the middle of a read or split.
// Starting it again retries every 250 ms until the work has ended, so the edit is not lost. On
// true the handler must return at once.
bool TCsvImportForm::Deferred(QTimer* timer) {
  if (!busy_) return false;
  timer->start();
  return true;
}

// An empty text clears the message and hides the label. The colour is fetched at each call, so it
// follows the theme in use at that moment.
void TCsvImportForm::ShowFileProblem(const QString& text) {
  QPalette palette = lblFileProblem_->palette();
  palette.setColor(QPalette::WindowText, ThemeColours().ErrorText);
  lblFileProblem_->setPalette(palette);
  lblFileProblem_->setText(text);
  lblFileProblem_->setVisible(!text.isEmpty());
}

// Runs the work while the window keeps getting turns, and returns false when it was given up, in
// which case the caller must not use the result. Callers hand over work that owns its data through
// shared pointers and copies, so it does not lean on their stack frame. The caller has to have
// checked Deferred first, as the busy flag is a plain bool and does not count nested runs.
bool TCsvImportForm::RunBeside(std::function<void()> work) {
  TWindowWait wait(ui_, tr("Reading the CSV file...").toStdString());
  wait.ShowAfterMs = ProgressAfterMs;
  busy_ = true;
  // Clears the flag on an exception as well. If it stayed set, both timers would put themselves
  // off for ever and no file could be loaded again.
  struct TIdle {
    bool& Busy;
    ~TIdle() { Busy = false; }
  } idle{busy_};
  const bool done = beside_.Run(
      std::move(work), [&wait] { return wait.Turn(0, 0); }, kTurnPeriod);
  wait.End();
  return done;
}

void TCsvImportForm::LoadFileTimerTimer() {
  if (Deferred(LoadFileTimer_)) return;
  LoadFileTimer_->stop();
  // A load ends with a parse of its own, so one still pending would only repeat the work.
  ParseFileTimer_->stop();
  // The old text goes before the new read, so a missing, refused or abandoned file leaves no text
  // behind that could be imported under the new name.
  text_.reset();
  ShowFileProblem({});
  const std::string fileName = ToUtf8(edtFilename_->text());
  std::exception_ptr refused;
  if (!fileName.empty()) {
    switch (EntryKindOf(fileName)) {
      case TEntryKind::None: ShowFileProblem(tr("There is no file %1.").arg(edtFilename_->text())); break;
      case TEntryKind::Folder: ShowFileProblem(tr("%1 is a folder, not a file.").arg(edtFilename_->text())); break;
      default:
        try {
          // A file given up while it is read is not loaded.
          auto text = std::make_shared<std::string>();
          const int encoding = std::max(cbEncoding_->currentIndex(), 0);
          // The text is taken over only when the read ran to its end. The encoding and name were
          // copied beforehand, so the work reads no widget.
          if (RunBeside([text, fileName, encoding] { *text = ReadCsvFile(fileName, encoding); })) text_ = text;
        } catch (...) {
          refused = std::current_exception();
        }
    }
  }
  // The list empties before the refusal is shown.
  ParseFileTimerTimer();
  // text_ is null whenever a refusal is held, so the parse above had nothing to split and the
  // exception reaches the guard with an empty list on screen.
  if (refused) std::rethrow_exception(refused);
}

void TCsvImportForm::ParseFileTimerTimer() {
  if (Deferred(ParseFileTimer_)) return;
  // Also called directly by the load, when the timer may have been started again by an edit made
  // during the read; stopping it avoids a second parse of the same text.
  ParseFileTimer_->stop();
  Parse();
}

std::string TCsvImportForm::Delimiter() const { return CsvDelimiterOf(ToUtf8(edtColumnSeparator_->text())); }

// Counts the capacity of the text, not its length, since that is what is allocated; the derived
// form adds its table.
size_t TCsvImportForm::HeldBytes() const { return (text_ ? text_->capacity() : 0) + TableBytes(); }

// --- TfrmCSVImportData -----------------------------------------------------------------

TfrmCSVImportData::TfrmCSVImportData(IUi& ui, TBatchList& items, const TCsvImportSettings& shown, QWidget* owner)
    : TCsvImportForm(ui, shown, owner), items_(items) {
  setObjectName(QStringLiteral("frmCSVImportData"));
  setWindowTitle(tr("CSV Import Data"));
  TAppGuiHelper::SetHelpKeyword(this, "csvdataimport");
  lblColumnSeparator_->setText(tr("Column separator:"));
  auto* lblDesc = Named(new QLabel(tr("After import the values will be available through the <Csv:X> tag"), this),
                        "lblDesc");
  lblDesc->setTextFormat(Qt::PlainText);

  lstCSV_->setModel(&model_);
  lstCSV_->horizontalHeader()->setDefaultSectionSize(kDataColumnWidth);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  PlaceFileRows(grid, 0, 2);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lblDesc);
  layout->addWidget(lstCSV_, 1);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  // Needs the controls and connections made by the base constructor. It starts no timer, so the
  // dialog opens with an empty list and Import off.
  ShowFormat();
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnOKClick(); }));

  resize(700, 420);
  TAppGuiHelper::RestoreWindowSize(this);
}

// Empties the list, splits the held text, then shows the result. With no text, or when the split
// is given up, it leaves the empty table, so Import stays off.
void TfrmCSVImportData::Parse() {
  // The table the list showed goes first: the split may need its room.
  ShowTable({});
  const std::shared_ptr<const std::string> text = Text();
  if (!text) return;
  // A record of too many columns stops the parse; the rows before it are shown.
  struct TResult {
    TCsvDataTable Table;
    std::exception_ptr Refused;
  };
  auto result = std::make_shared<TResult>();
  // Delimiter and header state are read from the widgets here and captured by value. An edit made
  // during the split does not change this run; its timer brings another one.
  const bool done = RunBeside([result, text, delimiter = Delimiter(), header = chkFirstLineHeader_->isChecked()] {
    try {
      BuildCsvDataTable(SplitCsv(*text, delimiter, "\"", kCsvMaxColumns), header, result->Table);
    } catch (...) {
      // Caught inside the work so that the run still counts as done and the rows built so far
      // reach the list; let through, the exception would skip ShowTable.
      result->Refused = std::current_exception();
    }
  });
  if (!done) return;
  ShowTable(std::move(result->Table));
  // Comes after ShowTable, so the user sees the rows up to the bad record together with the
  // refusal, and can still import them.
  if (result->Refused) std::rethrow_exception(result->Refused);
}

// The one place where the model and the Import button change, which keeps them in step. Both
// captions and rows are required: a table with three captions and no rows leaves the button off.
void TfrmCSVImportData::ShowTable(TCsvDataTable table) {
  model_.Show(std::move(table));
  btnOK_->setEnabled(!model_.Table().Captions.empty() && !model_.Table().Rows.Empty());
}

void TfrmCSVImportData::btnOKClick() {
  // A list of 100,000 items takes a second to receive its values: the window paints
  // meanwhile (no input is handled, and an item never holds half its values).
  const TSteadyClock clock = SteadyNow;
  TTurnPacing pacing(clock);
  pacing.Restart();
  ApplyCsvData(items_, model_.Table().Rows, [&pacing] {
    if (pacing.Take()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // Reached only when every value has been applied; if applying throws, the dialog stays open and
  // Execute does not report an import.
  accept();
}

void TfrmCSVImportData::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

// True means the items have already received their values, since the form accepts only after
// applying them. The settings are read from the form after exec() returns, while its controls
// still exist.
bool TfrmCSVImportData::Execute(IUi& ui, TBatchList& items, QWidget* owner) {
  TfrmCSVImportData form(ui, items, SettingsStore().CsvImport(), owner);
  const bool imported = form.exec() == QDialog::Accepted;
  // The format is kept however the dialog closed.
  SettingsStore().SetCsvImportFormat(form.Settings());
  SettingsStore().Save(ui);
  return imported;
}

}  // namespace vant
