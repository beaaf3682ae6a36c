// WindowPlacement: where a window reopens, computed from its stored "windowsizes"
// entry and the screens, without touching a window.
//
// The rules are kept as pure functions over plain geometry so they can be tested
// against any desktop (several monitors, a monitor left of the primary one giving
// negative coordinates, a monitor unplugged since the size was saved); the widgets
// layer only gathers the geometry and applies the answer. Sizes and positions are
// Qt logical pixels, which are the 96-DPI pixels the entries are stored in.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

#include "core/items/settings/Config.h"

namespace vant {

// What kind of window is being placed.
struct TFormTraits {
  bool IsMainWindow = false;
  bool Sizeable = true;          // the user can resize it
  bool HasMaximizeButton = false;
  // The client size it has before placing (its designed size) and its minimum; empty
  // when not known, which leaves them as they are.
  QSize Size{};
  QSize Minimum{};
};

// The desktop the window opens on.
struct TScreenLayout {
  QRect VirtualDesktop;   // all monitors together
  int MonitorCount = 1;
  // False where the window system decides positions itself (Wayland): only sizes and
  // the maximised state are restored there.
  bool CanPosition = true;
  // The available part (without panels) of the monitor the window opens on; empty when
  // unknown, which leaves sizes and places unclamped.
  QRect Available{};
  // What the window frame adds to the client size (title bar, borders); empty when
  // not known yet (a window never shown), and room for a typical frame is left then.
  QSize FrameExtra{};
};

// Room left for a window frame the window system has not told yet: a title bar and
// borders as the usual desktops draw them, at scale 1 (at a larger scale they take
// fewer logical pixels, so this is then more than enough).
inline constexpr QSize kTypicalFrameExtra(8, 40);

// `frameExtra` when known, else kTypicalFrameExtra.
QSize FrameAllowance(const QSize& frameExtra);

struct TPlacement {
  std::optional<QPoint> MoveTo;  // top-left corner of the window frame
  bool CentreOnOwner = false;
  std::optional<QSize> Resize;  // the client size
  // A smaller minimum size, when the window's own does not fit the screen.
  std::optional<QSize> Minimum;
  // Resize is smaller than the stored or designed size only because the screen is
  // (a smaller monitor, a larger scale factor): not a size the user chose.
  bool ShrunkToScreen = false;
  bool Maximize = false;
};

// Where a window with `entry` reopens. The stored place is used when it lies on the
// desktop (at least 100 pixels of it left and above the right and bottom edges) and
// the monitor count is unchanged; otherwise a dialog is centred on its owner and the
// main window stays where the window system put it. A stored size, or else the
// designed one, is made to fit the available screen with the window's frame (title
// bar included), and a stored place is moved just far enough for the whole frame to
// lie on it (a size stored at another scale factor would otherwise reach past the
// screen's edge).
TPlacement PlaceWindow(const TWindowSize& entry, const TFormTraits& traits,
                       const TScreenLayout& screens);

// A window's state when it closes.
struct TWindowState {
  bool Maximized = false;
  QPoint Pos;   // frame top-left
  QSize Size;   // client size
  // The size placing gave it when it was shrunk to the screen (TPlacement::ShrunkToScreen).
  std::optional<QSize> ShrunkTo{};
};

// Stores the state into `entry`. A maximised window keeps its stored normal place and
// size, so it comes back to them when the user leaves maximised; a window that is not
// sizeable stores -1 as width and height. A window still at the size it was shrunk to
// keeps the stored size: on a larger screen it opens at the user's size again.
void StoreWindowState(TWindowSize& entry, const TFormTraits& traits, const TWindowState& state,
                      int monitorCount);

// `frame` moved, and shrunk where it is larger, as little as needed to lie inside
// `available`; an empty `available` leaves it as it is.
QRect FitInto(const QRect& frame, const QRect& available);

// The frame's size of a window with client size `client`: `frameExtra` added, or a
// typical frame's where it is not known yet.
QSize FrameSizeOf(const QSize& client, const QSize& frameExtra);

// Frame top-left that centres a window of `frameSize` on `owner`.
QPoint CentreOn(const QRect& owner, const QSize& frameSize);

}  // namespace vant
