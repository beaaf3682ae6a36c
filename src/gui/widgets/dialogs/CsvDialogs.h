// CsvDialogs: the three CSV dialogs of the desktop program.
//
//   - TfrmCSVSettings ("CSV Settings"): the options of the item grid's CSV export.
//   - TfrmCSVImportData ("CSV Import Data"): a file's rows become the CSV values of
//     the list's items, row 1 for the first item, which the csv tag reads.
//   - TfrmCSVImport ("CSV Import"): rows naming existing files or folders and the new
//     name each should get; the main window adds the ticked ones and names them.
//
// Both imports share TCsvImportForm: the file row, the delimiter, the header switch,
// the encoding and the two 250 ms timers, so a burst of typing loads or parses once.
// Reading and splitting are CsvReader's, the tables CsvImportLogic's; the dialogs only
// show them, through a model over the table (a file may hold millions of records), and
// read and split a file on a worker while the window paints (the adding window shows
// after half a second, its Cancel giving the file up). A name that is not a file says
// so under the file row. Each opens with the options it is given and hands back what it closed
// with; the export settings' Ask and the data import's Execute keep them in the
// settings whether the dialog closed with OK or Cancel; the name import's command
// (the main window's adding commands) does the same with what it hands back.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/CsvDataModel.h"
#include "gui/core/CsvImportLogic.h"
#include "gui/core/CsvNamesModel.h"
#include "gui/core/CsvWriter.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/WindowWait.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace vant {

class IUi;
class TBatchList;

// Fills `combo` with the four file encodings in the order of their stored index.
void FillCsvEncodingCombo(QComboBox* combo);

class TfrmCSVSettings : public QDialog {
  Q_OBJECT

 public:
  // The controls show `shown`.
  TfrmCSVSettings(const TCsvExportSettings& shown, QWidget* owner);

  // The options as the export takes them: no encoding selected counts as UTF-8, an
  // empty delimiter as ";", the quotation character cut to one (it may be empty).
  TCsvOptions Options() const;
  // The controls as they are kept, to be shown next time.
  TCsvExportSettings Settings() const;

  // Opens the dialog modally with the stored "csvsettings" options and stores back
  // what it closed with (also after Cancel; the configuration file is written with its
  // next save); the options after OK, nothing after Cancel.
  static std::optional<TCsvOptions> Ask(QWidget* owner);

 protected:
  // Stores the window's place.
  void done(int result) override;

 private:
  QComboBox* cbEncoding_ = nullptr;
  QLineEdit* edtDelimiter_ = nullptr;
  QCheckBox* chkHeaderRow_ = nullptr;
  QLineEdit* edtQuote_ = nullptr;
  QCheckBox* chkQuoteAll_ = nullptr;
};

// The part both import dialogs share.
class TCsvImportForm : public QDialog {
  Q_OBJECT

 public:
  // The loading step: the file named in edtFilename is read in the chosen encoding
  // when it is an existing file (otherwise the line under the file row says what the
  // name is), then parsed. A refused file (too large, not text, unreadable) leaves the
  // list empty and raises.
  void LoadFileTimerTimer();
  // The parsing step: the list is built again from the loaded text.
  void ParseFileTimerTimer();

  QTimer* LoadFileTimer() const { return LoadFileTimer_; }
  QTimer* ParseFileTimer() const { return ParseFileTimer_; }

  // The memory the dialog holds for the file: its text and the table shown.
  size_t HeldBytes() const;
  // How long reading or splitting may take before the adding window shows, with
  // Cancel (tests make it 0).
  int ProgressAfterMs = TWindowWait::kShowAfterMs;

 protected:
  // `shown` holds the options the form opens with.
  TCsvImportForm(IUi& ui, const TCsvImportSettings& shown, QWidget* owner);

  // Builds the list's table from the loaded text (Text(), Delimiter()).
  virtual void Parse() = 0;
  // The memory the list's table holds.
  virtual size_t TableBytes() const = 0;
  // Runs `work` on a worker while the window paints (the adding window after
  // ProgressAfterMs, its Cancel giving the work up); false when given up. The work
  // owns what it touches. Rethrows what the work threw.
  bool RunBeside(std::function<void()> work);
  // The loaded file as UTF-8 (empty when none is loaded), shared with the works.
  std::shared_ptr<const std::string> Text() const { return text_; }
  // The delimiter: the first character of its edit, ";" when it is empty.
  std::string Delimiter() const;
  // A change that restarts the parse timer.
  void WatchForParse(QLineEdit* edit);
  // The file row (label, edit, "..." button), the note under it (the row after) and
  // the row of the delimiter, the header switch and the encoding, at those rows of
  // `grid`.
  void PlaceFileRows(QGridLayout* grid, int fileRow, int optionsRow);
  static void PlaceFileRow(QGridLayout* grid, int row, QLabel* label, QLineEdit* edit, QPushButton* button);
  // The delimiter (";" for an empty one), header switch and encoding both imports keep
  // ("csvimport.*"), shown without starting a timer.
  void ShowFormat();
  // The settings the form opened with, with the format it shows now.
  TCsvImportSettings FormatShown() const;
  const TCsvImportSettings& Shown() const { return shown_; }

  IUi& ui_;
  QLabel* lblFilename_ = nullptr;
  QLineEdit* edtFilename_ = nullptr;
  QPushButton* btnFilename_ = nullptr;
  QLabel* lblColumnSeparator_ = nullptr;
  QLineEdit* edtColumnSeparator_ = nullptr;
  QCheckBox* chkFirstLineHeader_ = nullptr;
  QLabel* lblEncoding_ = nullptr;
  QComboBox* cbEncoding_ = nullptr;
  // Under the file row: what the name is when it names no file.
  QLabel* lblFileProblem_ = nullptr;
  QTableView* lstCSV_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;

 private:
  void btnFilenameClick();
  // "" hides the line under the file row.
  void ShowFileProblem(const QString& text);
  // A step ran while the other waits for its work: it runs once that one is done.
  bool Deferred(QTimer* timer);

  QTimer* LoadFileTimer_ = nullptr;
  QTimer* ParseFileTimer_ = nullptr;
  const TCsvImportSettings shown_;
  std::shared_ptr<const std::string> text_;
  TBesideWork beside_;
  bool busy_ = false;  // a step waits for its work
};

class TfrmCSVImportData : public TCsvImportForm {
  Q_OBJECT

 public:
  // `items` are changed only by Import; `ui` and `items` must outlive the dialog. The
  // format `shown` is shown.
  TfrmCSVImportData(IUi& ui, TBatchList& items, const TCsvImportSettings& shown, QWidget* owner);

  // The format as the controls hold it, over the settings the dialog opened with.
  TCsvImportSettings Settings() const { return FormatShown(); }

  // Opens the dialog modally with the stored format, keeps the format it closed with
  // and saves the configuration; true after Import (the caller reads the items again
  // and previews).
  static bool Execute(IUi& ui, TBatchList& items, QWidget* owner);

  const TCsvDataModel& Model() const { return model_; }

 protected:
  void Parse() override;
  size_t TableBytes() const override { return model_.Table().HeldBytes(); }
  // Stores the window's place.
  void done(int result) override;

 private:
  void ShowTable(TCsvDataTable table);
  void btnOKClick();

  TBatchList& items_;
  TCsvDataModel model_;
};

class TfrmCSVImport : public TCsvImportForm {
  Q_OBJECT

 public:
  // `folderMode`: the sources must be folders, not files. The options `shown` (format,
  // base folder, column numbers) are shown.
  TfrmCSVImport(IUi& ui, const TCsvImportSettings& shown, bool folderMode, QWidget* owner);

  // The six options as the controls hold them: what the dialog closed with.
  TCsvImportSettings Settings() const;

  // The full source paths and the new names of the ticked rows, in list order, one
  // entry each per ticked row.
  std::vector<std::string> GetOriginalNames() const;
  std::vector<std::string> GetNewNames() const;

  // The status texts of a source that exists and of one that does not.
  const std::string& FoundText() const { return FoundText_; }
  const std::string& NotFoundText() const { return NotFoundText_; }

  const TCsvNamesModel& Model() const { return *model_; }

 protected:
  void Parse() override;
  size_t TableBytes() const override { return model_->Rows().HeldBytes(); }
  // Stores the window's place.
  void done(int result) override;

 private:
  void btnBaseFolderClick();
  // The ticked rows, in list order.
  std::vector<size_t> TickedRows() const;

  bool folderMode_;
  std::string FoundText_;
  std::string NotFoundText_;
  std::unique_ptr<TCsvNamesModel> model_;
  QLineEdit* edtBaseFolder_ = nullptr;
  QPushButton* btnBaseFolder_ = nullptr;
  QSpinBox* edtOriginalFilenameColumn_ = nullptr;
  QSpinBox* edtNewFilenameColumn_ = nullptr;
};

}  // namespace vant
