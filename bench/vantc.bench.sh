#!/usr/bin/env bash
# Whole-program benchmark of vantc on trees of 10,000 and 100,000 empty files on tmpfs.
#
# Each tree is root/dNNN/IMG_nnnnnn.jpg, 1,000 files a folder. Every real run renames
# IMG_<n>.jpg to photo_<n>_<counter>.jpg, the counter zero-padded to six digits:
#   vantc -v        test run of the method list (nothing touched), output to /dev/null
#   vantc           real run of the same list: a regex Replace whose replacement holds
#                   "<Inc Nr:1>"; writes its undo file
#   perl rename     Debian's "rename" (File::Rename) fed by find, the same expression
#   rename(2) loop  a small C program: readdir each folder, rename(2) each file (the floor)
# Every run gets a fresh tree. Reported: median wall time of $REPEAT runs, peak
# resident memory (from /usr/bin/time), and the ratios the goals are stated in.
#
# Usage: bench/vantc.bench.sh <build folder with a Release vantc>
# Needs: gcc, /usr/bin/time, and for the Perl column the package "rename"
# (apt-get install -y rename); without it that column is skipped.
set -euo pipefail

build=${1:-build-bench}
vantc=$(cd "$build" && pwd)/vantc
[ -x "$vantc" ] || { echo "vantc not found in $build" >&2; exit 1; }
REPEAT=${REPEAT:-3}
SIZES=${SIZES:-"10000 100000"}

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/vantc-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

perl_rename=""
for c in file-rename rename; do
  command -v "$c" >/dev/null || continue
  help=$("$c" --help 2>&1 || true)
  if [[ $help == *--nopath* ]]; then perl_rename=$(command -v "$c"); break; fi
done

# The tree maker and the rename(2) floor.
cat > "$work/tool.c" <<'EOF'
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int make_tree(const char* root, int count) {
  char path[4096];
  mkdir(root, 0755);
  for (int i = 0; i < count; ++i) {
    if (i % 1000 == 0) {
      snprintf(path, sizeof path, "%s/d%03d", root, i / 1000);
      if (mkdir(path, 0755) != 0) return 1;
    }
    snprintf(path, sizeof path, "%s/d%03d/IMG_%06d.jpg", root, i / 1000, i);
    int fd = open(path, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) return 1;
    close(fd);
  }
  return 0;
}

static int cmp(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

// The same renames as the method list, in the same order (folders and names sorted).
static int rename_tree(const char* root) {
  char from[4096], to[4096];
  struct dirent** folders;
  int nf = scandir(root, &folders, NULL, alphasort);
  if (nf < 0) return 1;
  long counter = 0;
  for (int f = 0; f < nf; ++f) {
    if (folders[f]->d_name[0] == '.') continue;
    char dir[4096];
    snprintf(dir, sizeof dir, "%s/%s", root, folders[f]->d_name);
    DIR* d = opendir(dir);
    if (!d) return 1;
    size_t n = 0, cap = 1024;
    char** names = malloc(cap * sizeof *names);
    for (struct dirent* e; (e = readdir(d));) {
      if (e->d_name[0] == '.') continue;
      if (n == cap) names = realloc(names, (cap *= 2) * sizeof *names);
      names[n++] = strdup(e->d_name);
    }
    closedir(d);
    qsort(names, n, sizeof *names, cmp);
    for (size_t i = 0; i < n; ++i) {
      int num;
      if (sscanf(names[i], "IMG_%d.jpg", &num) != 1) continue;
      snprintf(from, sizeof from, "%s/%s", dir, names[i]);
      snprintf(to, sizeof to, "%s/photo_%06d_%06ld.jpg", dir, num, ++counter);
      if (rename(from, to) != 0) return 1;
      free(names[i]);
    }
    free(names);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "make") == 0) return make_tree(argv[2], atoi(argv[3]));
  if (argc == 3 && strcmp(argv[1], "rename") == 0) return rename_tree(argv[2]);
  return 2;
}
EOF
gcc -O2 -o "$work/tool" "$work/tool.c"

cat > "$work/list.vant" <<'EOF'
{
  "type": "preset",
  "program": "Vantrel 4.04",
  "version": 4040000,
  "batchmode": "rename",
  "pairrename": true,
  "namecollision.rule": "fail",
  "methods": [
    {
      "methodname": "replace",
      "active": true,
      "replace": "^IMG_(\\d+)$",
      "replacewith": "photo_$1_<Inc Nr:1>",
      "casesensitive": true,
      "regularexpressions": true,
      "applyto": "name",
      "occurrence": 0
    }
  ]
}
EOF

export XDG_DATA_HOME="$work/data"

# run <name> <size> <command...>: times one run on a fresh tree; prints "seconds kib".
run_once() {
  local size=$1; shift
  rm -rf "$work/tree" "$work/data"
  "$work/tool" make "$work/tree" "$size"
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/err" || {
    echo "failed: $*" >&2; cat "$work/err" >&2; return 1; }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000000 )) $(tail -1 "$work/rss")"
}

# median of REPEAT runs: prints "ms kib"
measure() {
  local size=$1; shift
  local results=()
  for _ in $(seq "$REPEAT"); do results+=("$(run_once "$size" "$@")"); done
  printf '%s\n' "${results[@]}" | sort -n | sed -n "$(( (REPEAT + 1) / 2 ))p"
}

check_renamed() {
  local size=$1
  local n
  n=$(find "$work/tree" -name 'photo_*_*.jpg' | wc -l)
  [ "$n" -eq "$size" ] || { echo "expected $size renamed files, found $n" >&2; exit 1; }
}

printf '%-9s %-16s %10s %10s\n' files program "median ms" "peak KiB"
for size in $SIZES; do
  declare -A ms=() kib=()
  read -r ms[test] kib[test] < <(measure "$size" "$vantc" -v -e "$work/list.vant" -p "$work/tree" -s)
  read -r ms[vantc] kib[vantc] < <(measure "$size" "$vantc" -e "$work/list.vant" -p "$work/tree" -s)
  check_renamed "$size"
  if [ -n "$perl_rename" ]; then
    read -r ms[perl] kib[perl] < <(measure "$size" bash -c \
      'find "$1" -type f -name "IMG_*.jpg" -print0 | sort -z | "$2" -0 -d '"'"'s/^IMG_(\d+)(\.jpg)$/sprintf("photo_%s_%06d%s", $1, ++$::n, $2)/e'"'" \
      _ "$work/tree" "$perl_rename")
    check_renamed "$size"
  fi
  read -r ms[floor] kib[floor] < <(measure "$size" "$work/tool" rename "$work/tree")
  check_renamed "$size"

  printf '%-9s %-16s %10s %10s\n' "$size" "vantc -v" "${ms[test]}" "${kib[test]}"
  printf '%-9s %-16s %10s %10s\n' "$size" "vantc" "${ms[vantc]}" "${kib[vantc]}"
  [ -n "$perl_rename" ] && printf '%-9s %-16s %10s %10s\n' "$size" "perl rename" "${ms[perl]}" "${kib[perl]}"
  printf '%-9s %-16s %10s %10s\n' "$size" "rename(2) loop" "${ms[floor]}" "${kib[floor]}"
  awk -v v="${ms[vantc]}" -v f="${ms[floor]}" -v p="${ms[perl]:-0}" -v n="$size" 'BEGIN {
    f = (f > 0 ? f : 1);
    printf "%-9s vantc / rename(2) loop = %.2fx (goal <= 2x)", n, v / f;
    if (p > 0) printf ", perl rename / vantc = %.2fx (goal >= 3x)", p / (v > 0 ? v : 1);
    printf "\n";
  }'
  unset ms kib
done
