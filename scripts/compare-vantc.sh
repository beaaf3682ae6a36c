#!/usr/bin/env bash
# Runs one table of batches with two vantc programs and compares what each left behind:
# the printed output of the test run and of the real run, the tree afterwards (every
# entry with its size and file times, every file with its content) and the undo files.
# Meant for a change that must not change any result (a faster or smaller engine).
#
# The tree holds names that collide in many ways: the same name in several folders,
# names that differ in letter case only, a file and its companion, names a collision
# rule would make (photo_001.jpg). The batches give every item one name under each
# collision rule, number them, change case only, copy and move them into one folder,
# rename folders, and stack two methods.
# What only the clock changes is left out: the date in the header, the folders' times
# (the run renames inside them), the undo file's name and date.
#
# Usage: scripts/compare-vantc.sh <vantc before> <vantc after>
# Exit status 0 when both left the same, 1 with the differences printed otherwise.
set -euo pipefail

[ $# -eq 2 ] && [ -x "$1" ] && [ -x "$2" ] || { echo "usage: $0 <vantc before> <vantc after>" >&2; exit 2; }
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/vantc-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

make_tree() {
  local root=$1
  mkdir -p "$root/d1" "$root/d2" "$root/d3/deep" "$root/dest"
  for f in d1/a.jpg d1/b.jpg d1/A.JPG d1/IMG_1.JPG d1/IMG_1.xmp d1/c.txt d2/a.jpg d2/b.JPG d2/photo.jpg \
    d2/photo_001.jpg d3/deep/a.jpg d3/x.jpg d3/X.jpg; do
    printf 'content of %s\n' "$f" >"$root/$f"
  done
  find "$root" -exec touch -h -d '2021-07-04 18:30:00' {} +
}

method_list() {  # <rule> <mode> <methods as JSON>
  printf '{"type":"preset","program":"Vantrel 4.04","version":4040000,"batchmode":"%s","pairrename":true,' "$2"
  printf '"namecollision.rule":"%s","namecollision.separator":"_","namecollision.pattern":"<Inc Nr>","methods":[%s]}' "$1" "$3"
}
new_name() { printf '{"methodname":"newname","active":true,"mask":"%s","tagpage":0,"applyto":"name"}' "$1"; }
replace() {
  printf '{"methodname":"replace","active":true,"replace":"%s","replacewith":"%s","casesensitive":false,' "$1" "$2"
  printf '"regularexpressions":true,"applyto":"name","occurrence":0}'
}

# run_table <vantc> <folder for the results>
run_table() {
  local vantc=$1 out=$2 n=0
  mkdir -p "$out"
  batch() {  # <name> <rule> <mode> <methods> [more arguments]
    local name=$1 rule=$2 mode=$3 methods=$4
    shift 4
    n=$((n + 1))
    local b="$out.runs/$n" id="$n.$name"
    mkdir -p "$b/data"
    make_tree "$b/tree"
    method_list "$rule" "$mode" "$methods" >"$b/list.vant"
    local args=(-e "$b/list.vant" -p "$b/tree" -s "$@")
    [ "$mode" != rename ] && args+=(-m "$mode" -d "$b/tree/dest")
    local rc=0
    XDG_DATA_HOME="$b/data" "$vantc" -v "${args[@]}" >"$out/$id.test" 2>&1 || rc=$?
    echo "exit status $rc" >>"$out/$id.test"
    rc=0
    XDG_DATA_HOME="$b/data" "$vantc" "${args[@]}" >"$out/$id.real" 2>&1 || rc=$?
    echo "exit status $rc" >>"$out/$id.real"
    (cd "$b/tree" && find . -printf '%y %p %s %T@ %A@\n' | sort &&
      find . -type f | sort | while read -r f; do echo "== $f"; cat "$f"; done) >"$out/$id.tree"
    # A run's summary beside its undo file names the file's inode and times: a cache,
    # left out.
    find "$b/data" -type f ! -name '.*.json.summary' | sort |
      while read -r f; do echo "== ${f#"$b/data"}"; cat "$f"; done >"$out/$id.undo"
    # Paths name the run's own folder: the two tables differ there only.
    sed -E -i "s#$b#RUN#g; s/^Vantrel [0-9.]+ - .*/Vantrel - DATE/; s/^(d [^ ]+ [0-9]+) [0-9.]+ /\1 FOLDERTIME /;
      s#UndoLists/[0-9]+\.json#UndoLists/N.json#; s/\"datetime\": \"[^\"]*\"/\"datetime\": \"D\"/" "$out/$id".*
  }
  batch one-name-fail fail rename "$(new_name photo)"
  batch one-name-number append_number rename "$(new_name photo)"
  batch one-name-ignore ignore rename "$(new_name photo)"
  batch one-name-pattern append_pattern rename "$(new_name photo)"
  batch one-name-newname newname rename "$(new_name photo)"
  batch numbered fail rename "$(new_name '<Inc Nr:1>')"
  batch case-only fail rename "$(new_name P)"
  batch case-only-number append_number rename "$(replace '^.*$' X)"
  batch names-a-rule-makes append_number rename "$(new_name photo_001)"
  batch copy-into-one append_number copy "$(new_name photo)"
  batch move-into-one-fail fail move "$(new_name photo)"
  batch move-into-one-numbered append_number move "$(new_name '<Inc Nr:1>')"
  batch folders append_number rename "$(new_name f)" -t folders
  batch two-methods append_number rename "$(new_name photo),$(replace o O)"
  batch reverse-order append_number rename "$(new_name photo)" -o name -od
}

run_table "$1" "$work/before"
run_table "$2" "$work/after"
echo "$(find "$work/before" -type f | wc -l) results compared"
diff -r "$work/before" "$work/after" && echo "identical"
