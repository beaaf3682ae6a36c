// VantApplication: the program's QApplication, with the last net for exceptions.
//
// Slots and timers run their handlers under the exception guard themselves; an
// exception that still reaches Qt's event dispatch (a virtual event handler, a
// lambda connected without the guard) is caught in notify(), shown the same way
// ("Error", a blank line, the message) and the event counts as not handled, so the
// program goes on instead of ending. It also makes a screen reader call every drop-down
// list by its label (AccessibleNames.h).
#pragma once

#include <QApplication>

namespace vant {

class IUi;

class TVantApplication : public QApplication {
 public:
  TVantApplication(int& argc, char** argv);

  // Where caught exceptions are shown; without one they go to standard error.
  // `ui` must outlive its use here.
  void SetUi(IUi* ui) { ui_ = ui; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  IUi* ui_ = nullptr;
};

}  // namespace vant
