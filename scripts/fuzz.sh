#!/usr/bin/env bash
# Fuzzes the metadata readers, the method-list loader, the language-catalogue reader,
# and the desktop program's CSV reader and hand-over message parser with libFuzzer for
# a while (the last two link QtCore).
#
#   scripts/fuzz.sh [seconds per target, default 60] [build folder, default build-fuzz]
#
# Needs clang with libFuzzer (Debian: apt-get install clang); not part of `make test`.
# Builds the targets with AddressSanitizer, UndefinedBehaviorSanitizer and coverage,
# seeds the readers' corpus with every fixture under every reader (the first byte picks
# the reader) and the others with their folders under fuzz/seeds/, then runs each target.
# Findings (crash-*, timeout-*, oom-*) land in <build>/findings/<target>/; replay one with
#   <build>/<target> <file>
set -euo pipefail
seconds="${1:-60}"
build="${2:-build-fuzz}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: install clang (with libFuzzer) first" >&2
  exit 1
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANT_FUZZ=ON -DVANT_SANITIZE=ON -DVANT_TESTS=OFF -DVANT_GUI=ON "${launcher[@]}" >/dev/null
targets=(MetaReadersFuzz MethodListFuzz MoCatalogFuzz CsvReaderFuzz CopyDataFuzz)
cmake --build "$build" -j"${JOBS:-3}" --target "${targets[@]}"

corpus="$build/corpus"
for target in "${targets[@]}"; do mkdir -p "$corpus/$target"; done
for fixture in tests/fixtures/metadata/*; do
  case "$fixture" in *.json) continue ;; esac
  name="$(basename "$fixture")"
  for selector in $(seq 0 31); do
    { printf "\\$(printf '%03o' "$selector")"; head -c 65536 "$fixture"; } >"$corpus/MetaReadersFuzz/$selector-$name"
  done
done
cp fuzz/seeds/method-list/* "$corpus/MethodListFuzz/"
cp fuzz/seeds/mo/* "$corpus/MoCatalogFuzz/"
cp fuzz/seeds/csv/* "$corpus/CsvReaderFuzz/"
cp fuzz/seeds/copydata/* "$corpus/CopyDataFuzz/"

status=0
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  mkdir -p "$findings"
  echo "== $target: $seconds s"
  # Every input bounded in time and memory: a hang or a runaway allocation is a finding.
  ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" "$build/$target" "$corpus/$target" \
    -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 || status=1
done
exit $status
