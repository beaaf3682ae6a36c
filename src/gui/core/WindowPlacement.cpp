#include "gui/core/WindowPlacement.h"

#include <algorithm>

namespace vant {

namespace {

// Stored sizes at or below this are left-overs of windows never really sized.
constexpr int kMinRestoredSize = 100;
// How much of a window must stay on the desktop for its stored place to be used.
constexpr int kVisibleMargin = 100;

bool FitsDesktop(const TWindowSize& entry, const TScreenLayout& screens) {
  const QRect& desk = screens.VirtualDesktop;
  // Right and bottom edges, not width and height: a desktop may start at a negative x.
  const int rightLimit = desk.x() + desk.width() - kVisibleMargin;
  const int bottomLimit = desk.y() + desk.height() - kVisibleMargin;
  return entry.Left >= desk.x() && entry.Top >= desk.y() && entry.Left <= rightLimit &&
         entry.Top <= bottomLimit && std::max(entry.Monitors, 1) == screens.MonitorCount;
}

}  // namespace

TPlacement PlaceWindow(const TWindowSize& entry, const TFormTraits& traits,
                       const TScreenLayout& screens) {
  TPlacement placement;
  if (screens.CanPosition) {
    if (FitsDesktop(entry, screens)) {
      placement.MoveTo = QPoint(entry.Left, entry.Top);
    } else if (!traits.IsMainWindow) {
      placement.CentreOnOwner = true;
    }
  }
  if (traits.Sizeable && entry.Width >= kMinRestoredSize && entry.Height >= kMinRestoredSize) {
    placement.Resize = QSize(entry.Width, entry.Height);
  }
  if (!screens.Available.isEmpty()) {
    const QSize frame = FrameAllowance(screens.FrameExtra);
    const QSize room = (screens.Available.size() - frame).expandedTo(QSize(1, 1));
    // The stored size, else the designed one; either may be for a larger screen.
    const QSize wanted = placement.Resize.value_or(traits.Size);
    if (!wanted.isEmpty() && (wanted.width() > room.width() || wanted.height() > room.height())) {
      placement.Resize = wanted.boundedTo(room);
      placement.ShrunkToScreen = true;
    }
    if (traits.Minimum.width() > room.width() || traits.Minimum.height() > room.height()) {
      placement.Minimum = traits.Minimum.boundedTo(room);
    }
    if (placement.MoveTo) {
      const QSize client = placement.Resize.value_or(
          wanted.isEmpty() ? QSize(std::max(entry.Width, 0), std::max(entry.Height, 0)) : wanted);
      placement.MoveTo = FitInto(QRect(*placement.MoveTo, client + frame), screens.Available).topLeft();
    }
  }
  placement.Maximize = traits.Sizeable && traits.HasMaximizeButton && entry.Maximized;
  return placement;
}

QSize FrameAllowance(const QSize& frameExtra) {
  return frameExtra.width() > 0 || frameExtra.height() > 0 ? frameExtra : kTypicalFrameExtra;
}

QSize FrameSizeOf(const QSize& client, const QSize& frameExtra) { return client + FrameAllowance(frameExtra); }

QRect FitInto(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  const QSize size = frame.size().boundedTo(available.size());
  // Right and bottom edges first, so a frame as large as the screen ends at its top-left.
  const int x = std::max(std::min(frame.x(), available.x() + available.width() - size.width()), available.x());
  const int y = std::max(std::min(frame.y(), available.y() + available.height() - size.height()), available.y());
  return QRect(QPoint(x, y), size);
}

void StoreWindowState(TWindowSize& entry, const TFormTraits& traits, const TWindowState& state,
                      int monitorCount) {
  entry.Maximized = traits.Sizeable && traits.HasMaximizeButton && state.Maximized;
  if (!entry.Maximized) {
    if (traits.Sizeable && state.ShrunkTo == state.Size) {
      // Still the size the screen forced: the user's own stays stored.
    } else if (traits.Sizeable) {
      entry.Width = state.Size.width();
      entry.Height = state.Size.height();
    } else {
      entry.Width = -1;
      entry.Height = -1;
    }
    entry.Left = state.Pos.x();
    entry.Top = state.Pos.y();
  }
  entry.Monitors = monitorCount;
}

QPoint CentreOn(const QRect& owner, const QSize& frameSize) {
  return QPoint(owner.x() + (owner.width() - frameSize.width()) / 2,
                owner.y() + (owner.height() - frameSize.height()) / 2);
}

}  // namespace vant
