// ListMenu: the item grid's pop-up menu `PopupList`: removing, marking, selecting,
// moving, sorting, "Override new filename..." (F2 in the grid), "Open containing
// folder" and "Save list"; and the pattern window its commands ask through
// (TInsertTagWnd without a target). "To CSV file..." asks for the CSV settings after
// the file.
//
// What each entry runs and when it is enabled is TListMenuLogic's (gui/core). The menu
// and its actions belong to the window, so they are found there by objectName; the
// adding commands put their entries at its top before Build fills the rest.
#pragma once

#include <QObject>

#include <optional>
#include <utility>
#include <vector>

#include "gui/core/ListMenuLogic.h"

class QAction;
class QMenu;
class QWidget;

namespace vant {

class IUi;

class TListMenu : public QObject {
  Q_OBJECT

 public:
  // `window` owns the menu; `logic` must outlive the menu.
  TListMenu(IUi& ui, TListMenuLogic& logic, QWidget& window);

  QMenu* Menu() const { return menu_; }
  // Adds the entries; F2 ("Override new filename...") acts in `grid` only.
  void Build(QWidget& grid);
  // The pattern window: nothing when cancelled.
  std::optional<TPatternAnswer> AskPattern(const TPatternRequest& request);

 private:
  // As the menu opens: what needs a focused item, and the columns to sort by.
  void UpdateEntries();
  QAction* Add(QMenu* menu, const QString& text, const char* name, TListMenuEntry entry);
  void SaveToCsvFile();

  IUi& ui_;
  TListMenuLogic& logic_;
  QWidget& window_;
  QMenu* menu_ = nullptr;
  QMenu* sortByColumn_ = nullptr;
  std::vector<std::pair<QAction*, TListMenuEntry>> entries_;
};

}  // namespace vant
