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
#
# Two runs on one build give the same pictures byte for byte (compare them with
# scripts/compare-screenshots.sh): each of the four renders runs in a world of its own
# (user, mount and network namespaces) whose /tmp is a new, empty ramfs, so the folder
# trees show the same entries, the sample files the same paths, and their dates
# (fixed by the tool) are not overruled by a birth time, which ramfs does not keep.
# The clock's time zone is UTC. Where namespaces are not allowed, or the build or
# the sources lie below /tmp, the tool runs as it is and the pictures show this run's
# temporary paths and the real /tmp.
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
program=$(realpath "$build/vantrel-screenshots")
out=$(realpath "$out")

# The scheme is chosen explicitly for every run; the desktop is never asked.
unset DBUS_SESSION_BUS_ADDRESS
# A sanitizer build would report what the display and bus libraries keep until exit.
export LSAN_OPTIONS="suppressions=$PWD/tests/gui/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export TZ=UTC

# One render: program, output folder, tag, scheme, scale. Run in the private world,
# where /tmp is already the new ramfs; the X server's files go to a hidden folder, so
# /tmp lists the samples' folder alone.
# shellcheck disable=SC2016  # expanded by the shell inside the private world
render='
  set -eu
  mkdir -p /tmp/.home/config /tmp/.home/data /tmp/.home/runtime /tmp/.xvfb
  chmod 700 /tmp/.home/runtime
  export XDG_CONFIG_HOME=/tmp/.home/config XDG_DATA_HOME=/tmp/.home/data XDG_RUNTIME_DIR=/tmp/.home/runtime
  TMPDIR=/tmp/.xvfb QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$5 \
    xvfb-run -a -s "-screen 0 $SCREEN_SIZE" env TMPDIR=/tmp "$1" "$2" "$3" "$4" /tmp/Vantrel'
export SCREEN_SIZE="${SCREEN:-2560x1600}x24"

# The namespace's root mounts the ramfs; the render itself runs as the calling user
# again (a nested namespace maps the user back), so files keep their usual permissions.
private() {
  # shellcheck disable=SC2016  # expanded by the namespace's own shell
  unshare --user --map-root-user --mount --net bash -c \
    'mount -t ramfs ramfs /tmp && chmod 1777 /tmp && exec unshare --user --map-user="$0" --map-group="$1" "${@:2}"' \
    "$(id -u)" "$(id -g)" "$@"
}

inside_tmp() { case "$(realpath "$1")/" in /tmp/*) return 0 ;; esac; return 1; }
if inside_tmp "$build" || inside_tmp . || ! private true 2>/dev/null; then
  echo "screenshots.sh: no private /tmp here; the pictures show this run's temporary paths" >&2
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/config" "$home/data" "$home/runtime"
  chmod 700 "$home/runtime"
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
  render_one() {
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$5 xvfb-run -a -s "-screen 0 $SCREEN_SIZE" "$1" "$2" "$3" "$4"
  }
else
  render_one() { private bash -c "$render" render "$@"; }
fi

for scheme in light dark; do
  for scale in 1 2; do
    render_one "$program" "$out" "$scheme@${scale}x" "$scheme" "$scale"
  done
done
echo "Screenshots: $out"
