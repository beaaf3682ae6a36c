// OptionsGroup: the "Options" group of the main window's menu bar (`pnlMenuOptions`):
// "Auto test" (`AutoRefresh`, checkable, on at the start) and "Refresh"
// (`mniTestNames`), shown only while "Auto test" is off.
//
// What the two do is TOptionsGroupLogic's (gui/core). The actions belong to the window,
// so they are found there by objectName as before.
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace vant {

class IUi;
class TMainMenuBar;
class TOptionsGroupLogic;

class TOptionsGroup : public QObject {
  Q_OBJECT

 public:
  // `window` owns the actions; `logic` must outlive the group.
  TOptionsGroup(IUi& ui, TOptionsGroupLogic& logic, QWidget& window);

  // The group, added to the bar.
  QWidget* Build(TMainMenuBar& bar);

 private:
  void UpdateActions();

  IUi& ui_;
  TOptionsGroupLogic& logic_;
  QWidget& window_;
  QAction* autoTest_ = nullptr;
  QAction* refresh_ = nullptr;
};

}  // namespace vant
