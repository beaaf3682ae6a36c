#!/usr/bin/env bash
# Whole-program benchmark of vantc against the cost of the renames themselves, on tmpfs.
#
# Trees of empty files IMG_nnnnnn.jpg, in two layouts:
#   tree   root/dNNN/, 1,000 files a folder
#   flat   every file directly in root/
# Every run renames IMG_<n>.jpg to photo_<n>_<counter>.jpg, in folder and name order:
#   floor        the safe floor, a small C program: per folder one open descriptor; per
#                file statx of the source, fstatat of the target (it must be free) and
#                renameat2(RENAME_NOREPLACE), all by bare name relative to that descriptor
#   journalled   the safe floor with the two rules vantc keeps on top of it: before each
#                rename a journal entry (both full paths, JSON-escaped as vantc writes
#                them) is written to a journal file, and the rename itself names both
#                paths in full (a descriptor held for the pass would follow a folder that
#                is moved meanwhile, and the journal would name paths that were never
#                renamed); the journal is synced at the end. What these cost is the part
#                of vantc's time that no speed-up can take away.
#   perl rename  Debian's "rename" (File::Rename) fed by find, the same expression
#   vantc        real run of a regex Replace whose replacement holds "<Inc Nr:1>"; checks
#                every target, journals every operation and writes its undo file
#   vantc -v     test run (preview) of the same list: nothing touched
# The programs take turns within each repetition, every run on a fresh tree, so a
# change of load on a shared machine falls on all of them alike. Reported per program:
# median wall time and median CPU time (user + system) of $REPEAT runs, the ratio of
# each to the floor's median, then the ratio to the floor paired by repetition (each
# run divided by the floor run of its own turn; the median of those, and their range,
# min-max), and peak resident memory in KiB and per item. On a loaded machine the
# floor itself swings by a factor of several from turn to turn; the paired ratios are
# the figures to read then. The load average is printed before and after each size.
#
# Usage: bench/vantc.bench.sh <build folder with a Release vantc>
# Environment: SIZES (default "10000 100000"), LAYOUTS (default "tree flat"), REPEAT (5),
#   PROGRAMS (default: all of "floor journalled perl vantc test"; the floor always runs),
#   BASELINE (another vantc, e.g. one built from an older commit: its test run takes turns
#   with the others as "base -v", so a change is measured before and after in one run).
# Needs gcc and /usr/bin/time; for the Perl column Debian's package "rename"
# (apt-get install -y rename): without it that column is skipped.
set -euo pipefail

build=${1:-build-bench}
vantc=$(cd "$build" && pwd)/vantc
[ -x "$vantc" ] || { echo "vantc not found in $build" >&2; exit 1; }
REPEAT=${REPEAT:-5}
baseline=""
if [ -n "${BASELINE:-}" ]; then
  [ -x "$BASELINE" ] || { echo "BASELINE is not a program: $BASELINE" >&2; exit 1; }
  baseline=$(cd "$(dirname "$BASELINE")" && pwd)/$(basename "$BASELINE")
fi
SIZES=${SIZES:-"10000 100000"}
LAYOUTS=${LAYOUTS:-"tree flat"}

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
[ -n "$perl_rename" ] || echo "Perl rename not installed (apt-get install -y rename): its column is skipped" >&2

# The tree maker and the safe floor.
cat > "$work/tool.c" <<'EOF'
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int make_file(const char* path) {
  int fd = open(path, O_CREAT | O_EXCL | O_WRONLY, 0644);
  if (fd < 0) return 1;
  close(fd);
  return 0;
}

// flat: root/IMG_n.jpg; tree: root/dNNN/IMG_n.jpg, 1,000 a folder.
static int make_tree(const char* root, int count, int flat) {
  char path[4096];
  if (mkdir(root, 0755) != 0) return 1;
  for (int i = 0; i < count; ++i) {
    if (flat) {
      snprintf(path, sizeof path, "%s/IMG_%07d.jpg", root, i);
    } else {
      if (i % 1000 == 0) {
        snprintf(path, sizeof path, "%s/d%04d", root, i / 1000);
        if (mkdir(path, 0755) != 0) return 1;
      }
      snprintf(path, sizeof path, "%s/d%04d/IMG_%07d.jpg", root, i / 1000, i);
    }
    if (make_file(path) != 0) return 1;
  }
  return 0;
}

static int cmp(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

// The journal of the journalled floor (-1: none), and the text of one entry.
static int journal = -1;

static void append_json(char** out, const char* text) {
  *(*out)++ = '"';
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') *(*out)++ = '\\';
    *(*out)++ = *c;
  }
  *(*out)++ = '"';
}

static int journal_entry(const char* from, const char* to) {
  char entry[16600];  // two escaped paths of up to 4,096 bytes
  char* out = entry;
  out += sprintf(out, ",\n    {\n      \"oldfilename\": ");
  append_json(&out, from);
  out += sprintf(out, ",\n      \"newfilename\": ");
  append_json(&out, to);
  out += sprintf(out, "\n    }");
  return write(journal, entry, (size_t)(out - entry)) == out - entry ? 0 : 1;
}

// The files of one folder, renamed in name order through its descriptor (journalled:
// by full path, each after its journal entry).
static int rename_folder(int dir, const char* path, long* counter) {
  int fd = dup(dir);
  DIR* d = fdopendir(fd);
  if (!d) return 1;
  size_t n = 0, cap = 1024;
  char** names = malloc(cap * sizeof *names);
  for (struct dirent* e; (e = readdir(d));) {
    if (e->d_name[0] == '.' || e->d_type != DT_REG) continue;
    if (n == cap) names = realloc(names, (cap *= 2) * sizeof *names);
    names[n++] = strdup(e->d_name);
  }
  closedir(d);
  qsort(names, n, sizeof *names, cmp);
  char to[512];
  for (size_t i = 0; i < n; ++i) {
    int num;
    if (sscanf(names[i], "IMG_%d.jpg", &num) != 1) continue;
    snprintf(to, sizeof to, "photo_%07d_%ld.jpg", num, ++*counter);
    struct statx sx;
    struct stat st;
    if (statx(dir, names[i], AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return 1;
    if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return 1;
    if (journal >= 0) {
      char from_path[4096], to_path[4096];
      snprintf(from_path, sizeof from_path, "%s/%s", path, names[i]);
      snprintf(to_path, sizeof to_path, "%s/%s", path, to);
      if (journal_entry(from_path, to_path) != 0) return 1;
      if (renameat2(AT_FDCWD, from_path, AT_FDCWD, to_path, RENAME_NOREPLACE) != 0) return 1;
    } else if (renameat2(dir, names[i], dir, to, RENAME_NOREPLACE) != 0) {
      return 1;
    }
    free(names[i]);
  }
  free(names);
  return 0;
}

// Folders in name order, then the files directly in the root.
static int rename_tree(const char* root) {
  int rootfd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootfd < 0) return 1;
  struct dirent** folders;
  int nf = scandir(root, &folders, NULL, alphasort);
  if (nf < 0) return 1;
  long counter = 0;
  for (int f = 0; f < nf; ++f) {
    if (folders[f]->d_name[0] == '.' || folders[f]->d_type != DT_DIR) continue;
    int dir = openat(rootfd, folders[f]->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", root, folders[f]->d_name);
    if (dir < 0 || rename_folder(dir, path, &counter) != 0) return 1;
    close(dir);
  }
  if (rename_folder(rootfd, root, &counter) != 0) return 1;
  close(rootfd);
  if (journal >= 0 && (fsync(journal) != 0 || close(journal) != 0)) return 1;
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "make") == 0) return make_tree(argv[2], atoi(argv[3]), strcmp(argv[4], "flat") == 0);
  if (argc == 3 && strcmp(argv[1], "rename") == 0) return rename_tree(argv[2]);
  if (argc == 4 && strcmp(argv[1], "journalled") == 0) {
    journal = open(argv[3], O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    return journal < 0 ? 1 : rename_tree(argv[2]);
  }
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

perl_expr='s/^IMG_(\d+)(\.jpg)$/sprintf("photo_%s_%d%s", $1, ++$::n, $2)/e'
# The command line of one program over $work/tree.
command_of() {
  case $1 in
    floor) echo "$work/tool rename $work/tree" ;;
    journalled) echo "$work/tool journalled $work/tree $work/data/journal" ;;
    perl) printf '%s' "bash -c 'find \"\$1\" -type f -name \"IMG_*.jpg\" -print0 | sort -z | \"\$2\" -0 -d \"\$3\"' _ $work/tree $perl_rename '$perl_expr'" ;;
    vantc) echo "$vantc -e $work/list.vant -p $work/tree -s" ;;
    test) echo "$vantc -v -e $work/list.vant -p $work/tree -s" ;;
    base) echo "$baseline -v -e $work/list.vant -p $work/tree -s" ;;
  esac
}

# run_once <program> <size> <layout>: one run on a fresh tree; prints "wall_ms cpu_ms peak_kib".
run_once() {
  local program=$1 size=$2 layout=$3
  rm -rf "$work/tree" "$work/data"
  mkdir "$work/data"
  "$work/tool" make "$work/tree" "$size" "$layout"
  sync -f "$work" 2>/dev/null || true
  local t0 t1
  t0=$(date +%s%N)
  eval "/usr/bin/time -f '%U %S %M' -o '$work/usage' $(command_of "$program")" >/dev/null 2>"$work/err" || {
    echo "failed: $program" >&2; cat "$work/err" >&2; return 1; }
  t1=$(date +%s%N)
  if [ "$program" != test ] && [ "$program" != base ]; then
    local n
    n=$(find "$work/tree" -name 'photo_*_*.jpg' | wc -l)
    [ "$n" -eq "$size" ] || { echo "$program: expected $size renamed files, found $n" >&2; return 1; }
  fi
  read -r user sys kib < <(tail -1 "$work/usage")
  awk -v w=$(( (t1 - t0) / 1000000 )) -v u="$user" -v s="$sys" -v k="$kib" 'BEGIN { printf "%d %d %d\n", w, (u + s) * 1000, k }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

programs="floor journalled vantc test"
[ -n "$perl_rename" ] && programs="floor journalled perl vantc test"
[ -n "$baseline" ] && programs+=" base"
if [ -n "${PROGRAMS:-}" ]; then
  chosen="floor"
  for p in $PROGRAMS; do
    [ "$p" = floor ] && continue
    [[ " $programs " == *" $p "* ]] || { echo "unknown or unavailable program: $p" >&2; exit 1; }
    chosen+=" $p"
  done
  programs=$chosen
fi

# paired <ratio list> : "median min max" of the ratios.
paired() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

printf '%-8s %-6s %-12s %9s %7s %9s %7s %16s %16s %9s %9s\n' files layout program "wall ms" "/floor" "cpu ms" "/floor" \
  "paired wall" "paired cpu" "peak KiB" "B/item"
for size in $SIZES; do
  for layout in $LAYOUTS; do
    echo "# load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    declare -A wall=() cpu=() peak=() pwall=() pcpu=()
    for _ in $(seq "$REPEAT"); do
      for p in $programs; do
        read -r w c k < <(run_once "$p" "$size" "$layout")
        wall[$p]+="$w "; cpu[$p]+="$c "; peak[$p]+="$k "
        [ "$p" = floor ] && { tw=$w; tc=$c; }
        pwall[$p]+="$(awk -v a="$w" -v b="$tw" 'BEGIN { printf "%.4f", a / (b > 0 ? b : 1) }') "
        pcpu[$p]+="$(awk -v a="$c" -v b="$tc" 'BEGIN { printf "%.4f", a / (b > 0 ? b : 1) }') "
      done
    done
    fw=$(tr ' ' '\n' <<<"${wall[floor]}" | grep . | median)
    fc=$(tr ' ' '\n' <<<"${cpu[floor]}" | grep . | median)
    for p in $programs; do
      w=$(tr ' ' '\n' <<<"${wall[$p]}" | grep . | median)
      c=$(tr ' ' '\n' <<<"${cpu[$p]}" | grep . | median)
      k=$(tr ' ' '\n' <<<"${peak[$p]}" | grep . | median)
      name=$p; [ "$p" = test ] && name="vantc -v"; [ "$p" = base ] && name="base -v"; [ "$p" = perl ] && name="perl rename"
      read -r pw pwlo pwhi < <(paired "${pwall[$p]}")
      read -r pc pclo pchi < <(paired "${pcpu[$p]}")
      awk -v n="$size" -v l="$layout" -v p="$name" -v w="$w" -v c="$c" -v k="$k" -v fw="$fw" -v fc="$fc" \
        -v pw="$pw" -v pwr="$pwlo-$pwhi" -v pc="$pc" -v pcr="$pclo-$pchi" 'BEGIN {
        printf "%-8s %-6s %-12s %9d %6.2fx %9d %6.2fx %5.2fx %10s %5.2fx %10s %9d %9d\n", n, l, p, w, w / (fw > 0 ? fw : 1),
          c, c / (fc > 0 ? fc : 1), pw, pwr, pc, pcr, k, k * 1024 / n }'
    done
    echo "# load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
    unset wall cpu peak pwall pcpu
  done
done
