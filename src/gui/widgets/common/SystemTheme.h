// SystemTheme: whether the desktop asks applications for a dark look.
//
// The freedesktop settings portal answers this for every desktop that has one
// (GNOME, KDE, and others through xdg-desktop-portal): "org.freedesktop.appearance
// color-scheme" is 1 for "prefer dark". It is asked over the session bus with a short
// time-out, on a private connection, so a missing bus or a portal that does not
// answer leaves the program light and never stalls the start. A bus is only ever
// reached at an address the environment names (DBUS_SESSION_BUS_ADDRESS, else
// $XDG_RUNTIME_DIR/bus); no bus is ever launched for the question.
#pragma once

#include <QString>
#include <QVariant>

namespace vant {

// The portal's answer: true when the session bus is reachable, the portal answers
// within the time-out and its colour scheme is "prefer dark"; false otherwise.
bool IsSystemDarkTheme();

// The session bus address the environment names, or an empty text when it names none.
QString SessionBusAddress();

// Reads the portal's reply value (a uint32, possibly wrapped in one or two D-Bus
// variants, as the old and new portal methods return it): true for 1 ("prefer dark").
bool IsDarkColorScheme(const QVariant& reply);

}  // namespace vant
