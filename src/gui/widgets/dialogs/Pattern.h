// Pattern: TfrmPattern, the saved-patterns dialog (objectName and "windowsizes" key
// "frmPattern", caption "Patterns").
//
// Lists the user's saved new-name patterns ("patterns") and lets the user add, edit
// and delete them and pick one into the caller's edit. The list logic (working copy,
// Add/Edit mode, deletion, saving) is TPatternListEditor in gui/core; this form only
// shows it. While the pattern edit has the focus, Enter adds or updates the pattern
// instead of closing the dialog. Created for one use by its caller.
#pragma once

#include <QDialog>
#include <QPointer>

#include "gui/core/PatternList.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace vant {

class IUi;

class TfrmPattern : public QDialog {
  Q_OBJECT

 public:
  // Reads the configuration's pattern list. `ui` must outlive the dialog.
  TfrmPattern(IUi& ui, QWidget* owner);

  // The pattern the edit starts with (nothing selected).
  void SetSelectedPattern(const QString& pattern);
  // The edit that receives the selected pattern on OK (may be null).
  void SetTargetEdit(QLineEdit* edit);

  const TPatternListEditor& Patterns() const { return patterns_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  // Shows the editor's list, selection, edit text and mode.
  void Refresh();
  void ListClicked();
  void NewClicked();
  void AddClicked();
  void DeleteClicked();
  void OkClicked();

  IUi& ui_;
  TPatternListEditor patterns_;
  QPointer<QLineEdit> targetEdit_;
  bool refreshing_ = false;

  QLabel* lblAvailablePatterns_ = nullptr;
  QListWidget* lstPatterns_ = nullptr;
  QMenu* PopupMenu1_ = nullptr;
  QAction* Delete1_ = nullptr;
  QLabel* lblSelectedPattern_ = nullptr;
  QLineEdit* edtSelectedPattern_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QPushButton* btnNew_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace vant
