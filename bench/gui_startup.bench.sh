#!/usr/bin/env bash
# How long the desktop program takes from its start to its window shown and painted,
# under Qt's offscreen platform (or $QT_QPA_PLATFORM), with a throw-away HOME and XDG
# folders: the first start of a user (no settings yet) and a second one (the settings
# the first left). Vantrel runs with VANTREL_STARTUP_TRACE set, which prints each step
# of its start and ends the program once the window is painted.
#
# Reported per kind of start: the median and best milliseconds from the launch to the
# window painted (the trace's last step; the variable holds the launch time, so the
# loading of the libraries before main counts), the same to the end of the process
# (closing saves the settings and waits for the exiftool query), and the steps of the
# median run. For scale, the same launch of /bin/true (through the same shell and env)
# is timed too: on a busy machine creating a process alone takes a good part of the
# time before main.
#
# Usage: bench/gui_startup.bench.sh <build folder with a Release Vantrel>
# Environment: RUNS (default 15).
set -euo pipefail

build=${1:-build-bench}
vantrel=$(cd "$build" && pwd)/Vantrel
[ -x "$vantrel" ] || { echo "Vantrel not found in $build" >&2; exit 1; }
RUNS=${RUNS:-15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start in the throw-away home; prints "<ms to painted> <ms to the end>", keeps
# the trace in $work/trace-<n>.
start() {
  local n=$1
  local t0 t1 painted
  t0=$(date +%s%N)
  env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    DISPLAY="${DISPLAY:-:none}" VANTREL_STARTUP_TRACE="$t0" \
    "$vantrel" > /dev/null 2> "$work/trace-$n" || true
  t1=$(date +%s%N)
  painted=$(awk '/painted/ { printf "%d", $2 }' "$work/trace-$n")
  echo "${painted:-0} $(( (t1 - t0) / 1000000 ))"
}

report() {
  local kind=$1; shift
  local -a runs=("$@")
  local shown ended median best idx
  shown=$(printf '%s\n' "${runs[@]}" | cut -d' ' -f1 | sort -n)
  ended=$(printf '%s\n' "${runs[@]}" | cut -d' ' -f2 | sort -n)
  median=$(echo "$shown" | sed -n "$(( (${#runs[@]} + 1) / 2 ))p")
  best=$(echo "$shown" | head -1)
  printf '%-8s to painted: median %5s ms, best %5s ms; to the end: median %5s ms\n' "$kind" "$median" "$best" \
    "$(echo "$ended" | sed -n "$(( (${#runs[@]} + 1) / 2 ))p")"
  for idx in "${!runs[@]}"; do
    if [ "${runs[$idx]%% *}" = "$median" ]; then
      sed 's/^/    /' "$work/trace-$kind-$idx"
      break
    fi
  done
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
mkdir -p "$work/run" && chmod 700 "$work/run"
declare -a first=() second=()
for ((i = 0; i < RUNS; i++)); do
  rm -rf "$work/home"
  mkdir -p "$work/home"
  first+=("$(start first-$i)")
  second+=("$(start second-$i)")
done
declare -a bare=()
for ((i = 0; i < RUNS; i++)); do
  t0=$(date +%s%N)
  env -i PATH="$PATH" /bin/true
  t1=$(date +%s%N)
  bare+=($(( (t1 - t0) / 1000000 )))
done
printf '/bin/true launched the same way: median %s ms\n' \
  "$(printf '%s\n' "${bare[@]}" | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p")"
report first "${first[@]}"
report second "${second[@]}"
