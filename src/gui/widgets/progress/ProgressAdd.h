// ProgressAdd: TProgressAdd, the adding window (objectName "ProgressAdd", caption
// "Please Wait").
//
// Shown while many paths are added or many items analysed. It is application-modal,
// so while it is up only its Cancel can be pressed; the loop that shows it moves the
// bar and handles waiting events every few steps, and that is when a press of Cancel
// is seen. Closing it by the window's close button or Escape counts as Cancel, since
// the loop alone decides when the window goes. At most one exists at a time.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "gui/core/Ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vant {

class TProgressAdd : public QDialog {
  Q_OBJECT

 public:
  TProgressAdd(const QString& text, int maximum, QWidget* owner);
  ~TProgressAdd() override;

  // The window that is up, or null.
  static TProgressAdd* Instance();

  void SetPosition(int position);
  bool CancelPressed() const { return cancelPressed_; }
  QPushButton* CancelButton() const { return btnCancel_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLabel* lblAddingFiles_ = nullptr;
  QProgressBar* ProgressBar1_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  bool cancelPressed_ = false;
};

// Shows a TProgressAdd centred on `owner` (the active window when null) and hands it
// out as the IUi's adding window.
std::unique_ptr<IProgressAdd> ShowProgressAddWindow(const std::string& text, size_t maximum, QWidget* owner);

}  // namespace vant
