// Progress: TProgress, the progress and summary window of a real batch (objectName
// "Progress").
//
// It shows a TBatchProgress the run control owns: the bar and the error count while
// the batch runs, then the summary with the choice of items to add again, and on
// request the error page. While the batch runs it refuses to close, and its Stop button
// asks the runner to end the batch before the next operation; once the summary
// is up every close (OK, Escape, the title bar) is reported to OnClosing, which adds
// the chosen items the first time. The window outlives its closing until the next
// real batch, so the result frame can show its error page again.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace vant {

class TBatchProgress;

class TProgress : public QDialog {
  Q_OBJECT

 public:
  // `progress` must outlive the window.
  TProgress(TBatchProgress& progress, QWidget* owner);

  // Every close once the summary is shown: true when by the OK button.
  std::function<void(bool okButton)> OnClosing;

  // The bar, the error count and new error rows, from the progress.
  void Advance();
  // The end of the batch: bar full, counts, the add-files choice, OK.
  void ShowSummary();
  // "See Errors": the error page instead of the progress page, 600 x 400.
  void ShowErrorPage();
  bool ErrorPageShown() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // False while the batch runs (the close is refused); else tells OnClosing.
  bool Closing();
  void AddErrorRows();

  TBatchProgress& progress_;
  bool okPressed_ = false;
  size_t rowsShown_ = 0;

  QWidget* pnlProgress_;
  QLabel* lblPleaseWait_;
  QLabel* lblTotalFilesValue_;
  QLabel* lblErrorsFound_;
  QLabel* lblErrorsFoundValue_;
  QProgressBar* ProgressBar1_;
  QLabel* lblStopped_;
  QPushButton* btnStop_;
  QPushButton* btnSeeErrors_;
  QWidget* pnlErrors_;
  QTreeWidget* ListView1_;
  QLabel* statusPanels_[3];
  QWidget* Panel1_;
  QComboBox* cbAddFiles_;
  QCheckBox* chkNeverAskAgain_;
  QPushButton* btnOK_;
};

}  // namespace vant
