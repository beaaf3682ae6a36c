#!/usr/bin/env bash
# Renders the desktop program's windows and dialogs to PNG files for people to look
# at: light and dark colour scheme, scale 1 and 2, on a virtual X display (Xvfb).
#
#   scripts/screenshots.sh [BUILD_DIR]        (default: build, as `make build` uses)
#
# SCREEN sets the virtual screen's size in device pixels (default 2560x1600); the
# yardstick for "every window fits" is SCREEN=1600x1000 at scale 2 (800 x 500 logical).
#
# The pictures are written to BUILD_DIR/screenshots/<window>-<scheme>@<scale>x.png.
# Nothing of the user's own configuration is read or written: the tool runs with
# private, temporary home folders.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANT_TESTS=OFF
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target vantrel-screenshots

out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
# The scheme is chosen explicitly for every run; the desktop is never asked.
unset DBUS_SESSION_BUS_ADDRESS
# A sanitizer build would report what the display and bus libraries keep until exit.
export LSAN_OPTIONS="suppressions=$PWD/tests/gui/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

for scheme in light dark; do
  for scale in 1 2; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
      xvfb-run -a -s "-screen 0 ${SCREEN:-2560x1600}x24" \
      "$build/vantrel-screenshots" "$out" "$scheme@${scale}x" "$scheme"
  done
done
echo "Screenshots: $out"
