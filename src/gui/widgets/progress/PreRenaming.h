// PreRenaming: TPreRenaming, the window that asks before a real batch starts
// (objectName and "windowsizes" key "PreRenaming").
//
// It lists what the batch will do (methods, items, batch mode, output folder) and
// closes with OK only when its Start check passes: the run control refuses an empty
// list with a message and the window stays open for the user to cancel.
#pragma once

#include <QDialog>

#include <functional>

#include "gui/core/BatchProgress.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vant {

class TPreRenaming : public QDialog {
  Q_OBJECT

 public:
  // `tryStart` runs when Start is pressed; true closes the window with OK.
  TPreRenaming(const TKeyValueRows& rows, std::function<bool()> tryStart, QWidget* owner);

 protected:
  void done(int result) override;

 private:
  std::function<bool()> tryStart_;
};

}  // namespace vant
