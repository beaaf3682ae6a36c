// ProgressError: TProgressError, the question a real batch asks when items failed
// before any file is touched (objectName "ProgressError").
//
// It lists every failed item of the run's list with its code and status text;
// "Stop batch" (the default) ends the batch there, "Skip erroneous files" renames the
// others. Created for one question and freed after it.
#pragma once

#include <QDialog>

#include "gui/core/BatchProgress.h"

namespace vant {

class TProgressError : public QDialog {
  Q_OBJECT

 public:
  TProgressError(const TProgressErrorList& errors, QWidget* owner);

  // Shows the question modally; true for "Skip erroneous files".
  static bool Ask(const TProgressErrorList& errors, QWidget* owner);

  bool ContinueBatch = false;
};

}  // namespace vant
