// StartupMessages: Qt's messages while a program of the desktop side opens its display.
//
// Qt ends the process with abort() when its display cannot be opened (a DISPLAY left
// over from an ssh session, a server that has gone), after several lines about
// platform plug-ins and with exit code 134. While the application object is made,
// Qt's messages are held back instead; a fatal one becomes one line on standard
// error and exit code 1, as when no display is named at all. Vantrel and vantrel-add
// both open their display this way.
//
// Main thread only, before and while the application object is made.
#pragma once

namespace vant {

// From now until ReleaseStartupMessages, Qt's messages are held. A fatal one prints
// `program`: the display "<DISPLAY or WAYLAND_DISPLAY>" cannot be opened, followed by
// "; " and `hint` when that is not empty, and ends the process with exit code 1.
// REQUIRES: `program` and `hint` live until ReleaseStartupMessages (literals).
void HoldStartupMessages(const char* program, const char* hint);

// Gives Qt's messages their normal way again, the held ones first.
void ReleaseStartupMessages();

}  // namespace vant
