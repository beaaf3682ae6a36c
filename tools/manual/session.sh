#!/usr/bin/env bash
# Starts a virtual desktop for trying the desktop program by hand, from the keyboard:
# Xvfb on display :77 (1600x1000), a D-Bus session with the accessibility bus and a
# window manager (openbox). Private, temporary homes; nothing of the user's is read.
#
#   tools/manual/session.sh DIR        then:  . DIR/env.sh; "$VANT" &   (VANT=build-rel/Vantrel)
#
# Needs (for these checks only, not for the build): xvfb, openbox, dbus-x11,
# at-spi2-core, python3-pyatspi, xdotool, imagemagick.
set -euo pipefail
dir=$(realpath "${1:?folder for the session}")
mkdir -p "$dir/home/config" "$dir/home/data" "$dir/home/runtime" "$dir/shots"
chmod 700 "$dir/home/runtime"
Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
sleep 1
bus=$(dbus-daemon --session --fork --print-address=1)
cat >"$dir/env.sh" <<ENV
export DISPLAY=:77 DBUS_SESSION_BUS_ADDRESS='$bus'
export XDG_CONFIG_HOME='$dir/home/config' XDG_DATA_HOME='$dir/home/data' XDG_RUNTIME_DIR='$dir/home/runtime'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# A key as a person presses it: held ~90 ms (a press and release in one go can be lost).
k() { for key in "\$@"; do xdotool keydown "\$key"; sleep 0.09; xdotool keyup "\$key"; sleep 0.12; done; }
shot() { import -window root '$dir/shots/'"\$1"'.png'; }
ENV
. "$dir/env.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/atspi.log" 2>&1 &
openbox >"$dir/openbox.log" 2>&1 &
sleep 1
echo "Session ready: . $dir/env.sh"
