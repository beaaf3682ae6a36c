// MethodAccordion: TMethodAccordion, the widgets of the method accordion and its
// commands, over the model TMethodList (gui/core).
//
// It fills the main window's scroll area `pnlMethods` with one TMethodUI row per
// method, in the model's order, and lays them out when the model asks (LayoutMethods):
// numbers, the expanded row's option frame, `lblNoMethodsFound` when there is no
// method, the enabled state of every command, and the title bar to scroll into view.
//
// Every command is one QAction, shared by the method bar `MethodBar`, the title bars'
// pop-up menu `PopupMethod` and the quick-add bar `mnuAddBatchMethod`; the add and
// change actions carry their method's identifier. Handlers run guarded, so an error
// shows as a message and the list stays as it was.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "gui/core/MethodListLogic.h"
#include "gui/widgets/methods/MethodUI.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

namespace vant {

class IUi;

class TMethodAccordion : public QObject {
  Q_OBJECT

 public:
  // `ui` and `list` must outlive the accordion. The rows go into `area`'s widget
  // (whose vertical layout holds `noMethods`); the quick-add buttons into the layout
  // of `quickAddBar`. The method bar is made here for the window to place.
  // `owner` (the window) owns the menus and the method bar.
  TMethodAccordion(IUi& ui, TMethodList& list, QScrollArea* area, QLabel* noMethods, QWidget* quickAddBar,
                   QWidget* owner);
  ~TMethodAccordion() override;

  TMethodList& List() const { return list_; }
  QToolBar* MethodBar() const { return methodBar_; }
  QMenu* PopupMethod() const { return popupMethod_; }
  QMenu* AddMethodPopup() const { return addMethodPopup_; }
  QAction* CommandAction(TMethodCommand command) const;

  size_t Count() const { return rows_.size(); }
  TMethodUI& Row(size_t index) const { return *rows_.at(index); }

  // Places the rows in the model's order and refreshes what depends on it.
  void LayoutMethods(int scrollTo = -1);
  // Every title bar rebuilt (after the condition dialog, descriptions, check all).
  void UpdateHeaders();
  // Every option frame follows the colour scheme.
  void UpdateFrameThemes();
  // Every option frame hands on what the user is still typing.
  void FlushFrames();

 private:
  void BuildActions();
  void BuildMethodMenus(QWidget* quickAddBar);
  void InsertRow(int index);
  void RemoveRow(int index);
  void ResetRows();
  // Puts the method bar, the quick-add buttons and the rows after the panel's title
  // row in the Tab order, in reading order.
  void OrderTabStops();
  void DetachAll();
  void ShowExpanded();
  // Adds a method of the action's class and puts the focus in its first field, where a
  // keyboard user goes on.
  void AddAndFocus(const QAction* action);
  static void FocusFirstField(const TMethodUI& row);
  void UpdateCommandStates();
  int IndexOf(const TMethodUI* row) const;
  // The method class an add or change action carries.
  static const TBatchMethodClass& ClassOf(const QAction* action);

  IUi& ui_;
  TMethodList& list_;
  // The window's widgets may go before the accordion does.
  QPointer<QScrollArea> area_;
  QPointer<QLabel> noMethods_;
  QPointer<QWidget> inner_;
  QPointer<QVBoxLayout> innerLayout_;
  std::vector<std::unique_ptr<TMethodUI>> rows_;
  int lastInserted_ = -1;  // the row InsertRow made last

  QToolBar* methodBar_ = nullptr;
  QWidget* quickAdd_ = nullptr;
  QMenu* popupMethod_ = nullptr;
  QMenu* addMethodPopup_ = nullptr;
  QMenu* addMethodMenu_ = nullptr;  // AddMethod1, under PopupMethod
  QMenu* changeToMenu_ = nullptr;   // Changeto1, under PopupMethod
  std::vector<std::pair<TMethodCommand, QAction*>> commands_;
  QAction* duplicate_ = nullptr;
  QAction* description_ = nullptr;
  QAction* help_ = nullptr;
  QAction* checkAll_ = nullptr;
  QAction* uncheckAll_ = nullptr;
};

}  // namespace vant
