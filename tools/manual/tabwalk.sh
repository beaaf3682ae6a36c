#!/usr/bin/env bash
# Presses Tab (or the key given) N times in the running desktop program and prints the
# control that has the focus after each press: role, accessible name, position.
#   tools/manual/tabwalk.sh 40 [shift+Tab]      (after . DIR/env.sh)
set -euo pipefail
here=$(dirname "$0")
n=${1:-40}; key=${2:-Tab}
for i in $(seq 1 "$n"); do
  xdotool keydown "$key"; sleep 0.09; xdotool keyup "$key"; sleep 0.2
  printf "%2d " "$i"; /usr/bin/python3 "$here/a11y-focus.py"
done
