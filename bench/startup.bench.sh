#!/usr/bin/env bash
# What one start of vantc costs, beside its yardstick: a bare C++ program (an empty
# main, linked against the C++ runtime only) started the same way. Scripts that call
# vantc once per file (a file manager's action, a shell loop) pay this every time.
#
# Rows, each started $RUNS times in a row, in turns of $BATCH so that a change of load
# falls on all of them alike:
#   bare          the empty C++ program
#   vantc -h      the help text
#   vantc -v one  a test run over one file with a one-method list (Replace with a tag)
# Reported per row: wall and CPU (user + system) milliseconds per start, each also as a
# ratio to the bare program's, and the shared libraries the program maps at start.
#
# Usage: bench/startup.bench.sh <build folder with a Release vantc>
# Environment: RUNS (default 200), BATCH (default 20).
set -euo pipefail

build=${1:-build-bench}
vantc=$(cd "$build" && pwd)/vantc
[ -x "$vantc" ] || { echo "vantc not found in $build" >&2; exit 1; }
RUNS=${RUNS:-200}
BATCH=${BATCH:-20}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo 'int main() { return 0; }' > "$work/bare.cpp"
# --no-as-needed keeps the C++ runtime linked although the empty main uses none of it.
g++ -O2 -Wl,--no-as-needed -o "$work/bare" "$work/bare.cpp" -lstdc++

mkdir "$work/dir"
: > "$work/dir/IMG_0001.jpg"
cat > "$work/one.vant" <<'EOF'
{"type": "preset", "batchmode": "rename", "methods": [
  {"methodname": "replace", "active": true, "replace": "IMG", "replacewith": "photo_<Inc Nr:1>_",
   "casesensitive": false, "regularexpressions": false, "applyto": "name", "occurrence": 0}]}
EOF

rows=(bare help one)
declare -A cmd=(
  [bare]="$work/bare"
  [help]="$vantc -h"
  [one]="$vantc -v -e $work/one.vant -f $work/dir/IMG_0001.jpg"
)
declare -A wall cpu
for r in "${rows[@]}"; do wall[$r]=0; cpu[$r]=0; done

# CPU time of the shell's finished children, in ms (user + system). `times` runs in
# this shell itself (a command substitution would report its own subshell's children).
children_cpu_ms() {
  times > "$work/times"
  awk 'NR == 2 {
    s = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60000 + p[2] * 1000 }
    printf "%d", s }' "$work/times"
}

for ((done = 0; done < RUNS; done += BATCH)); do
  for r in "${rows[@]}"; do
    children_cpu_ms > "$work/c0"; t0=$(date +%s%N)
    for ((i = 0; i < BATCH; i++)); do ${cmd[$r]} > /dev/null 2>&1 || true; done
    t1=$(date +%s%N); children_cpu_ms > "$work/c1"
    c0=$(< "$work/c0"); c1=$(< "$work/c1")
    wall[$r]=$(( ${wall[$r]} + (t1 - t0) / 1000 ))
    cpu[$r]=$(( ${cpu[$r]} + c1 - c0 ))
  done
done

libs() { ldd "$1" 2>/dev/null | grep -c '=>' || true; }
echo "starts per row: $RUNS; load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %10s %8s %10s %8s %6s\n' row "wall ms" ratio "CPU ms" ratio libs
for r in "${rows[@]}"; do
  w=$(awk -v us="${wall[$r]}" -v n="$RUNS" 'BEGIN { printf "%.2f", us / n / 1000 }')
  c=$(awk -v ms="${cpu[$r]}" -v n="$RUNS" 'BEGIN { printf "%.2f", ms / n }')
  wr=$(awk -v a="${wall[$r]}" -v b="${wall[bare]}" 'BEGIN { printf "%.2fx", a / b }')
  cr=$(awk -v a="${cpu[$r]}" -v b="${cpu[bare]}" 'BEGIN { printf "%.2fx", (b > 0 ? a / b : 0) }')
  bin=${cmd[$r]%% *}
  printf '%-12s %10s %8s %10s %8s %6s\n' "$r" "$w" "$wr" "$c" "$cr" "$(libs "$bin")"
done
