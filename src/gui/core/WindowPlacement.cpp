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
  placement.Maximize = traits.Sizeable && traits.HasMaximizeButton && entry.Maximized;
  return placement;
}

void StoreWindowState(TWindowSize& entry, const TFormTraits& traits, const TWindowState& state,
                      int monitorCount) {
  entry.Maximized = traits.Sizeable && traits.HasMaximizeButton && state.Maximized;
  if (!entry.Maximized) {
    if (traits.Sizeable) {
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
