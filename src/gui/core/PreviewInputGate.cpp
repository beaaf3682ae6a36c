/*
 * Sorts application events into those delivered now, those swallowed and those cloned into held_,
 * while ask_ records what the preview should do. Release posts the clones back; call it once
 * TInstall is gone, since a posted event delivered while the filter is still installed would be
 * held again.
 */
#include "gui/core/PreviewInputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace vant {

TPreviewInputGate::TInstall::TInstall(TPreviewInputGate& gate) : gate_(gate) {
  QCoreApplication::instance()->installEventFilter(&gate_);
}

TPreviewInputGate::TInstall::~TInstall() { QCoreApplication::instance()->removeEventFilter(&gate_); }

void TPreviewInputGate::Release() {
  auto held = std::move(held_);
  held_.clear();
  ask_ = TAsk::Nothing;
  // The event queue takes ownership of a posted clone. A receiver destroyed meanwhile reads as
  // null, and its clone is freed with the local vector.
  for (auto& [receiver, event] : held)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

void TPreviewInputGate::Hold(QObject* receiver, const QEvent& event) {
  // The original event belongs to its sender and may not outlive the filter call, so a clone is
  // kept.
  held_.emplace_back(receiver, event.clone());
  if (ask_ == TAsk::Nothing) ask_ = TAsk::StopAndRunAgain;
}

bool TPreviewInputGate::eventFilter(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // Escape stops the preview only while nothing is held; behind other input it is treated like
      // any key and keeps its place in the order.
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && held_.empty()) {
        ask_ = TAsk::Stop;
        return true;
      }
      [[fallthrough]];
    }
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
      // The release of the Escape that stopped the preview is swallowed too, so no widget sees a
      // release without its press.
      if (event->type() == QEvent::KeyRelease && ask_ == TAsk::Stop && held_.empty() &&
          static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
      if (Passes && Passes(receiver, event)) return false;
      Hold(receiver, *event);
      return true;
    // A pointer event is held where it reaches a widget: the window that received it
    // first has picked the widget under the pointer by then.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      if (!receiver->isWidgetType()) return false;
      if (Passes && Passes(receiver, event)) return false;
      Hold(receiver, *event);
      return true;
    case QEvent::MouseMove:
      // Moves after a held press keep their place behind it.
      if (held_.empty() || !receiver->isWidgetType()) return false;
      Hold(receiver, *event);
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      event->ignore();
      return true;
    default:
      return false;
  }
}

}  // namespace vant
