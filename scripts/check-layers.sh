#!/usr/bin/env bash
# Checks the layer arrows (platform <- metadata <- items <- methods <- console / gui)
# by the include lines each file writes, so a wrong arrow fails the tests even where
# the linker would not notice it (an include of a header-only piece of a higher layer,
# or a higher layer's header used only for a type).
#
# usage: check-layers.sh [source-root]      exit 1 and one line per fault when an arrow is wrong
#        check-layers.sh --self-test        proves the check catches each kind of fault
#
# A quoted include is named by its prefix ("core/items/Config.h" is in core/items). A
# file may include its own layer and the layers below it; a name without a folder is a
# neighbour in the same folder. Tests and benchmarks follow the layer they test, and
# may also include their own helpers (a path that exists under tests/ or bench/, or
# beside the file). Qt headers are for the desktop program only, and the libraries that one
# platform module wraps are included by that module's layer only.
set -euo pipefail

# Each layer and the layers its files may include, lowest first.
LAYERS=(
  "platform:platform"
  "metadata:platform metadata"
  "core/items:platform metadata core/items"
  "core/methods:platform metadata core/items core/methods"
  "console:platform metadata core/items core/methods console"
  "gui/core:platform metadata core/items core/methods gui/core"
  "gui/widgets:platform metadata core/items core/methods gui/core gui/widgets"
  "gui/app:platform metadata core/items core/methods gui/core gui/widgets gui/app"
)
# Folders that are not a layer of src/, and what they may include.
EXTRA=(
  "tests/support:"
  "tests/gui:platform metadata core/items core/methods gui/core gui/widgets"
  "bench:platform metadata core/items core/methods console"
  "bench/gui:platform metadata core/items core/methods gui/core gui/widgets"
)
# Third-party headers (by prefix) that only one layer's wrapper may include.
WRAPPED=(
  "pcre2.h:platform"
  "utf8proc.h:platform"
  "curl/:platform"
  "openssl/:platform"
)

layer_names() { local e; for e in "${LAYERS[@]}"; do echo "${e%%:*}"; done; }

# The allowed list of a file given by its path relative to the root, or "-" when the
# file is in no checked folder.
allowed_for() {
  local rel=$1 path e key best="" list="-"
  case $rel in
    src/*) path=${rel#src/} ;;
    tests/gui/*/*) path=${rel#tests/} ;;
    tests/*) path=${rel#tests/}; [[ $path == support/* || $path == gui/* ]] && path=$rel ;;
    *) path=$rel ;;
  esac
  for e in "${LAYERS[@]}" "${EXTRA[@]}"; do
    key=${e%%:*}
    if [[ $path == "$key"/* ]] && (( ${#key} > ${#best} )); then best=$key; list=${e#*:}; fi
  done
  echo "$best|$list"
}

check_tree() {
  local root=$1 faults=0 file rel found layer list lineno text inc prefix p ok owner
  local -a names
  mapfile -t names < <(layer_names)
  while IFS= read -r file; do
    rel=${file#"$root"/}
    found=$(allowed_for "$rel")
    layer=${found%%|*}
    list=${found#*|}
    [[ $list == "-" ]] && continue
    while IFS=: read -r lineno text; do
      if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        inc=${BASH_REMATCH[1]}
        [[ $inc != */* ]] && continue
        [[ -e $(dirname "$file")/$inc ]] && continue
        [[ $rel == tests/* && -e $root/tests/$inc ]] && continue
        [[ $rel == bench/* && -e $root/bench/$inc ]] && continue
        prefix=""
        for p in "${names[@]}"; do
          if [[ $inc == "$p"/* ]] && (( ${#p} > ${#prefix} )); then prefix=$p; fi
        done
        if [[ -z $prefix ]]; then
          echo "$rel:$lineno: \"$inc\" names no layer"
          faults=$((faults + 1))
          continue
        fi
        ok=0
        for p in $list; do [[ $p == "$prefix" ]] && ok=1; done
        if (( ! ok )); then
          echo "$rel:$lineno: $layer may not include $prefix (\"$inc\")"
          faults=$((faults + 1))
        fi
      elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        inc=${BASH_REMATCH[1]}
        if [[ $inc =~ ^Q[A-Za-z0-9_]*(/|$) && $layer != gui/* && $layer != tests/gui && $layer != bench/gui ]]; then
          echo "$rel:$lineno: $layer may not include Qt (<$inc>)"
          faults=$((faults + 1))
        fi
        for p in "${WRAPPED[@]}"; do
          owner=${p#*:}
          if [[ $inc == "${p%%:*}"* && $layer != "$owner" ]]; then
            echo "$rel:$lineno: only $owner includes <$inc>; use its wrapper"
            faults=$((faults + 1))
          fi
        done
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$root/src" "$root/tests" "$root/bench" -type f \
             \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) 2>/dev/null | sort)
  return $(( faults > 0 ))
}

self_test() {
  local t status=0 out
  t=$(mktemp -d)
  trap 'rm -rf "$t"' RETURN
  mkdir -p "$t/src/platform" "$t/src/metadata" "$t/src/core/items" "$t/src/gui/core" \
           "$t/tests/core/items" "$t/tests/support" "$t/bench"
  printf '#include "platform/Utf8.h"\n#include "Neighbour.h"\n#include <string>\n' > "$t/src/metadata/Good.cpp"
  printf '#include "core/items/Config.h"\n#include <QString>\n' > "$t/src/gui/core/Good.cpp"
  printf '#include "support/TempDir.h"\n#include "core/items/Config.h"\n' > "$t/tests/core/items/Good_test.cpp"
  : > "$t/tests/support/TempDir.h"
  if ! out=$(check_tree "$t"); then
    echo "self-test: a tree with right arrows was refused:"; echo "$out"; status=1
  fi
  printf '#include "metadata/MetaData.h"\n' > "$t/src/platform/Up.cpp"
  printf '#include <QString>\n' > "$t/src/core/items/Qt.cpp"
  printf '#include "gui/core/Theme.h"\n' > "$t/tests/core/items/Up_test.cpp"
  printf '#include "console/CommandLine.h"\n' > "$t/src/gui/core/Sideways.cpp"
  printf '#include "items/Config.h"\n' > "$t/src/core/items/NoLayer.cpp"
  printf '#include <pcre2.h>\n' > "$t/src/metadata/Pcre.cpp"
  printf '#include "gui/core/Theme.h"\n' > "$t/bench/gui_bench.cpp"
  out=$(check_tree "$t" || true)
  local expect
  for expect in "src/platform/Up.cpp:1: platform may not include metadata" \
                "src/core/items/Qt.cpp:1: core/items may not include Qt" \
                "tests/core/items/Up_test.cpp:1: core/items may not include gui/core" \
                "src/gui/core/Sideways.cpp:1: gui/core may not include console" \
                "src/core/items/NoLayer.cpp:1: \"items/Config.h\" names no layer" \
                "src/metadata/Pcre.cpp:1: only platform includes <pcre2.h>" \
                "bench/gui_bench.cpp:1: bench may not include gui/core"; do
    if ! grep -qF "$expect" <<<"$out"; then
      echo "self-test: missed \"$expect\"; the check said:"; echo "$out"; status=1
    fi
  done
  if [[ $(grep -c . <<<"$out") -ne 7 ]]; then
    echo "self-test: expected 7 faults, the check said:"; echo "$out"; status=1
  fi
  return $status
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "$(cd "${1:-$(dirname "$0")/..}" && pwd)"
fi
