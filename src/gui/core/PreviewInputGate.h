// PreviewInputGate: TPreviewInputGate, what the user's input does while a preview of
// a long list gives the event loop a turn.
//
// A preview walks the item list and the methods; whatever a click or a key would
// change (the list, the methods, the rule, the mode) must not change under it. So
// during such a turn the gate holds the input back instead of delivering it: the
// first held event asks the preview to stop (it is run again once the input was
// handled), and the events are delivered, in the order they came, once the preview
// has returned (Release). Escape stops the preview without running it again. What
// cannot change anything passes: the mouse moving, and whatever `Passes` lets through
// (the grid scrolling under the wheel, the preview's own Cancel button). Drops are
// refused while the gate is up: their data does not outlive the drop.
//
// Install it on the application for the length of one turn (TInstall). Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;

namespace vant {

class TPreviewInputGate : public QObject {
  Q_OBJECT

 public:
  enum class TAsk { Nothing, Stop, StopAndRunAgain };

  // Whether an input event for `receiver` may be delivered at once. Unset: none may.
  std::function<bool(QObject* receiver, QEvent* event)> Passes;

  // What the input held so far asks of the preview.
  TAsk Ask() const { return ask_; }
  bool HoldsInput() const { return !held_.empty(); }
  // Delivers the held events (posted, in their order) and forgets what was asked.
  void Release();

  // Filters the application's events while it lives.
  class TInstall {
   public:
    explicit TInstall(TPreviewInputGate& gate);
    ~TInstall();
    TInstall(const TInstall&) = delete;
    TInstall& operator=(const TInstall&) = delete;

   private:
    TPreviewInputGate& gate_;
  };

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  void Hold(QObject* receiver, const QEvent& event);

  TAsk ask_ = TAsk::Nothing;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace vant
