// JSConsole: TfrmJSConsole, the JavaScript console (objectName and "windowsizes" key
// "frmJSConsole", caption "JS Console").
//
// Shows what scripts logged in the last run, filtered by the drop-down list: the
// whole run log, one item's log and status by its number, or the logs of the items
// whose file names contain the match text or match it as a regular expression (with
// the number of matching items). What is shown is a snapshot (JSConsoleLogic in
// gui/core computes it); it is rebuilt when the filter changes and 500 ms after the
// last keystroke in a match field. An expression that does not compile shows its
// error beside the field and leaves the view as it was. The console opens with the
// filter its caller hands in and hands back the one it closes with (Settings()); the
// console command keeps it in the settings.
#pragma once

#include <QDialog>

#include "gui/core/JSConsoleLogic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace vant {

class IUi;
class TBatchList;
class TCodeEditor;

class TfrmJSConsole : public QDialog {
  Q_OBJECT

 public:
  // `items` (borrowed) is the list whose logs are shown, through the filter `shown`;
  // `ui` and `items` must outlive the console.
  TfrmJSConsole(IUi& ui, const TBatchList& items, const TJSConsoleSettings& shown, QWidget* owner);

  // The filter as the controls hold it.
  TJSConsoleSettings Settings() const;
  // Rebuilds the view now (the filter's change handler, also run by the timer).
  void FilterChanged();

  TCodeEditor* Editor() const { return Editor_; }

 protected:
  void done(int result) override;

 private:
  void ActivateTimer();
  void StepNumber(int delta);

  IUi& ui_;
  const TBatchList& items_;
  QLabel* lblFilter_ = nullptr;
  QComboBox* cbFilter_ = nullptr;
  QLabel* lblMatch_ = nullptr;
  QLineEdit* edtMatch_ = nullptr;
  QLineEdit* edtMatchNumber_ = nullptr;
  QWidget* udMatchNumber_ = nullptr;
  QLabel* lblDesc_ = nullptr;
  TCodeEditor* Editor_ = nullptr;
  QTimer* timerChange_ = nullptr;
};

}  // namespace vant
