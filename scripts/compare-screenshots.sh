#!/usr/bin/env bash
# Compares two folders of screenshots (scripts/screenshots.sh writes them to
# BUILD_DIR/screenshots): lists every picture that differs, with the number of pixels
# that differ, or why no pixels could be compared (a picture only in one folder, a
# different size). Pictures equal byte for byte are not looked at.
#
#   scripts/compare-screenshots.sh [--diff DIR] DIR_A DIR_B
#   scripts/compare-screenshots.sh --self-test
#
# --diff DIR writes, for each picture whose pixels differ, a picture of the differing
# pixels (ImageMagick's compare: red over a faded copy of A) to DIR under its name.
# Exit status 0 when every picture is the same, 1 when some differ, 2 on bad use.
set -euo pipefail

usage() { echo "usage: $0 [--diff DIR] DIR_A DIR_B | --self-test" >&2; exit 2; }
if ! command -v compare >/dev/null || ! command -v identify >/dev/null; then
  echo "$0: ImageMagick's compare and identify are needed (scripts/install-deps.sh)" >&2
  exit 2
fi

# The number of differing pixels of two pictures of one size, else a reason.
pixels() {
  local size_a size_b
  size_a=$(identify -format '%wx%h' "$1")
  size_b=$(identify -format '%wx%h' "$2")
  if [ "$size_a" != "$size_b" ]; then
    echo "size $size_a / $size_b"
    return
  fi
  # compare prints the count on standard error and exits 1 when pixels differ.
  local count
  count=$(compare -metric AE "$1" "$2" "${3:-null:}" 2>&1 >/dev/null) || true
  echo "$count pixels"
}

# Prints one line per differing picture and a summary; returns 1 when any differ.
compare_folders() {
  local a=$1 b=$2 diff=$3 name differ=0 total=0
  [ -z "$diff" ] || mkdir -p "$diff"
  while IFS= read -r name; do
    total=$((total + 1))
    if [ ! -f "$a/$name" ]; then
      echo "$name  only in $b"
    elif [ ! -f "$b/$name" ]; then
      echo "$name  only in $a"
    elif cmp -s "$a/$name" "$b/$name"; then
      continue
    else
      echo "$name  $(pixels "$a/$name" "$b/$name" "${diff:+$diff/$name}")"
    fi
    differ=$((differ + 1))
  done < <(find "$a" "$b" -maxdepth 1 -name '*.png' -printf '%f\n' | LC_ALL=C sort -u)
  echo "$differ of $total pictures differ"
  [ "$differ" -eq 0 ]
}

self_test() {
  local work out
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  mkdir "$work/a" "$work/b"
  convert -size 8x6 xc:white "$work/a/same.png"
  cp "$work/a/same.png" "$work/b/same.png"
  convert -size 8x6 xc:white "$work/a/dots.png"
  convert -size 8x6 xc:white -fill black -draw 'point 1,1' -draw 'point 5,4' -draw 'point 7,0' "$work/b/dots.png"
  convert -size 8x6 xc:white "$work/a/wider.png"
  convert -size 9x6 xc:white "$work/b/wider.png"
  convert -size 8x6 xc:white "$work/a/gone.png"
  local expected="dots.png  3 pixels
gone.png  only in $work/a
wider.png  size 8x6 / 9x6
3 of 4 pictures differ"
  if out=$(compare_folders "$work/a" "$work/b" "$work/diff"); then
    echo "self-test: differing folders were reported as the same" >&2
    return 1
  fi
  if [ "$out" != "$expected" ]; then
    printf 'self-test: expected\n%s\ngot\n%s\n' "$expected" "$out" >&2
    return 1
  fi
  if [ ! -f "$work/diff/dots.png" ] || [ -e "$work/diff/wider.png" ]; then
    echo "self-test: the picture of differing pixels is missing or made for pictures of two sizes" >&2
    return 1
  fi
  if ! out=$(compare_folders "$work/a" "$work/a" ""); then
    printf 'self-test: one folder against itself differs:\n%s\n' "$out" >&2
    return 1
  fi
  echo "self-test passed"
}

diff_dir=""
case "${1:-}" in
  --self-test) [ $# -eq 1 ] || usage; self_test; exit ;;
  --diff) [ $# -ge 2 ] || usage; diff_dir=$2; shift 2 ;;
esac
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then usage; fi
compare_folders "$1" "$2" "$diff_dir"
