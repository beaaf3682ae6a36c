// PaintedIcon: icons drawn in code at whatever size and scale is asked, so they stay
// sharp at every scale and follow the colour scheme without image files.
#pragma once

#include <QIcon>

#include <functional>

class QColor;
class QPainter;

namespace vant {

// Draws the picture into a 16 x 16 box in `colour` (the palette's button text colour,
// greyed when the icon is drawn disabled).
using TIconPainter = std::function<void(QPainter& painter, const QColor& colour)>;

QIcon PaintedIcon(TIconPainter paint);

// The arrows of Up and Down (`toEnd` false) and of Top and Bottom (`toEnd` true, with
// a bar at the end they point to).
QIcon ArrowIcon(bool up, bool toEnd);
// The image of every insert-tag button: a label tag with its hole.
QIcon TagIcon();
// The image of the saved-patterns buttons: lines of a list.
QIcon PatternListIcon();
// A switch's image: a tick when on, an empty box when off.
QIcon SwitchIcon(bool on);
// The program's own icon (windows, task bar), in full colour at the usual sizes.
QIcon ProgramIcon();

}  // namespace vant
