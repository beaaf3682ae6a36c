#!/usr/bin/env bash
# Checks the layer arrows (platform <- metadata <- items <- methods <- console / gui)
# by the include lines each file writes, so a wrong arrow fails the tests even where
# the linker would not notice it (an include of a header-only piece of a higher layer,
# or a higher layer's header used only for a type).
#
# usage: check-layers.sh [source-root]      exit 1 and one line per fault when an arrow is wrong
#        check-layers.sh --self-test        proves the check catches each kind of fault
#
# A quoted include is named by its prefix ("core/items/settings/Config.h" is in core/items). A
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
# Headers the desktop program includes in one file only: the writable settings are
# reached through its settings store, so every change of a setting passes the store.
RESERVED=(
  "core/items/settings/MutableConfig.h:src/gui/core/SettingsStore.cpp"
)
# Third-party headers (by prefix) that only one layer's wrapper may include.
WRAPPED=(
  "pcre2.h:platform"
  "utf8proc.h:platform"
  "curl/:platform"
  "openssl/:platform"
)

# One pass: every include line of every file goes through one awk program, which
# knows the layers above and which files exist (for neighbours and test helpers).
check_tree() {
  local root=$1
  local layers extra wrapped reserved
  layers=$(printf '%s\n' "${LAYERS[@]}")
  reserved=$(printf '%s\n' "${RESERVED[@]}")
  extra=$(printf '%s\n' "${EXTRA[@]}")
  wrapped=$(printf '%s\n' "${WRAPPED[@]}")
  (
    cd "$root" || exit 2
    find src tests bench -type f 2>/dev/null | sort > "$tmp/files"
    grep -E '\.(h|cpp|h\.in)$' "$tmp/files" > "$tmp/sources" || true
    # -H names the file on every line; files without an include print nothing.
    xargs -d '\n' -r grep -Hn '^[[:space:]]*#[[:space:]]*include' < "$tmp/sources" > "$tmp/includes" || true
    awk -v layers="$layers" -v extra="$extra" -v wrapped="$wrapped" -v reserved="$reserved" '
      function setup(   n, i, a, key) {
        n = split(layers, a, "\n")
        for (i = 1; i <= n; i++) { key = a[i]; sub(/:.*/, "", key); layerName[++nLayers] = key; allowed[key] = a[i]; sub(/^[^:]*:/, "", allowed[key]) }
        n = split(extra, a, "\n")
        for (i = 1; i <= n; i++) { key = a[i]; sub(/:.*/, "", key); allowed[key] = a[i]; sub(/^[^:]*:/, "", allowed[key]) }
        n = split(wrapped, a, "\n")
        for (i = 1; i <= n; i++) { key = a[i]; sub(/:.*/, "", key); owner[key] = a[i]; sub(/^[^:]*:/, "", owner[key]) }
        n = split(reserved, a, "\n")
        for (i = 1; i <= n; i++) { key = a[i]; sub(/:.*/, "", key); reservedFor[key] = a[i]; sub(/^[^:]*:/, "", reservedFor[key]) }
      }
      # The layer a file belongs to (the longest key its path begins with), or "".
      function layerOf(rel,   path, key, best) {
        path = rel
        if (rel ~ /^src\//) path = substr(rel, 5)
        else if (rel ~ /^tests\/gui\/[^\/]+\//) path = substr(rel, 7)
        else if (rel ~ /^tests\//) { path = substr(rel, 7); if (path ~ /^(support|gui)\//) path = rel }
        best = ""
        for (key in allowed) if (index(path, key "/") == 1 && length(key) > length(best)) best = key
        return best
      }
      function mayInclude(layer, other,   n, i, a) {
        n = split(allowed[layer], a, " ")
        for (i = 1; i <= n; i++) if (a[i] == other) return 1
        return 0
      }
      # "a/b/../c" -> "a/c"
      function normal(path,   n, i, a, out, k, parts) {
        n = split(path, a, "/"); k = 0
        for (i = 1; i <= n; i++) {
          if (a[i] == "" || a[i] == ".") continue
          if (a[i] == ".." && k > 0 && parts[k] != "..") { k--; continue }
          parts[++k] = a[i]
        }
        out = ""
        for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") parts[i]
        return out
      }
      function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
      function fault(text) { print text; faults++ }
      BEGIN { setup() }
      FNR == NR { exists[$0] = 1; next }
      {
        rel = $0; sub(/:.*/, "", rel)
        rest = substr($0, length(rel) + 2); lineno = rest; sub(/:.*/, "", lineno)
        text = substr(rest, length(lineno) + 2)
        if (!(rel in layerCache)) layerCache[rel] = layerOf(rel)
        layer = layerCache[rel]
        if (layer == "") next
        if (match(text, /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"/)) {
          inc = substr(text, RSTART, RLENGTH); sub(/^[^"]*"/, "", inc); sub(/"$/, "", inc)
          if ((inc in reservedFor) && rel ~ /^src\/gui\// && rel != reservedFor[inc])
            fault(rel ":" lineno ": only " reservedFor[inc] " of the desktop program includes \"" inc "\"")
          if (index(inc, "/") == 0) next
          if (normal(dir(rel) "/" inc) in exists) next
          if (rel ~ /^bench\// && ("bench/" inc) in exists) next
          # A test helper counts as the layer whose tests it serves: tests of a
          # layer may use the helpers of the layers below, tests/support serves all.
          if (rel ~ /^tests\// && ("tests/" inc) in exists) {
            helper = layerOf("tests/" inc)
            if (helper == "tests/support" || helper == layer || mayInclude(layer, helper)) next
            if (helper == "tests/gui" && (layer ~ /^gui\// || layer == "tests/gui")) next
            fault(rel ":" lineno ": " layer " may not use the test helpers of " helper " (\"" inc "\")")
            next
          }
          prefix = ""
          for (i = 1; i <= nLayers; i++) {
            p = layerName[i]
            if (index(inc, p "/") == 1 && length(p) > length(prefix)) prefix = p
          }
          if (prefix == "") { fault(rel ":" lineno ": \"" inc "\" names no layer"); next }
          if (!mayInclude(layer, prefix)) fault(rel ":" lineno ": " layer " may not include " prefix " (\"" inc "\")")
        } else if (match(text, /^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]+>/)) {
          inc = substr(text, RSTART, RLENGTH); sub(/^[^<]*</, "", inc); sub(/>$/, "", inc)
          if (inc ~ /^Q[A-Za-z0-9_]*(\/|$)/ && layer !~ /^gui\// && layer != "tests/gui" && layer != "bench/gui")
            fault(rel ":" lineno ": " layer " may not include Qt (<" inc ">)")
          for (w in owner)
            if (index(inc, w) == 1 && layer != owner[w])
              fault(rel ":" lineno ": only " owner[w] " includes <" inc ">; use its wrapper")
        }
      }
      END { exit faults > 0 }
    ' "$tmp/files" "$tmp/includes"
  )
}

self_test() {
  local t status=0 out
  t=$(mktemp -d)
  trap 'rm -rf "$t"' RETURN
  mkdir -p "$t/src/platform" "$t/src/metadata" "$t/src/core/items" "$t/src/gui/core" \
           "$t/tests/core/items" "$t/tests/support" "$t/bench"
  printf '#include "platform/Utf8.h"\n#include "Neighbour.h"\n#include <string>\n' > "$t/src/metadata/Good.cpp"
  printf '#include "core/items/settings/Config.h"\n#include <QString>\n' > "$t/src/gui/core/Good.cpp"
  printf '#include "support/TempDir.h"\n#include "core/items/settings/Config.h"\n' > "$t/tests/core/items/Good_test.cpp"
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
  printf '#include "core/items/settings/MutableConfig.h"\n' > "$t/src/gui/core/Writes.cpp"
  printf '#include "gui/core/Theme.h"\n' > "$t/bench/gui_bench.cpp"
  mkdir -p "$t/tests/console"
  : > "$t/tests/console/RunHelper.h"
  printf '#include "console/RunHelper.h"\n' > "$t/tests/core/items/Helper_test.cpp"
  out=$(check_tree "$t" || true)
  local expect
  for expect in "src/platform/Up.cpp:1: platform may not include metadata" \
                "src/core/items/Qt.cpp:1: core/items may not include Qt" \
                "tests/core/items/Up_test.cpp:1: core/items may not include gui/core" \
                "src/gui/core/Sideways.cpp:1: gui/core may not include console" \
                "src/core/items/NoLayer.cpp:1: \"items/Config.h\" names no layer" \
                "src/metadata/Pcre.cpp:1: only platform includes <pcre2.h>" \
                "src/gui/core/Writes.cpp:1: only src/gui/core/SettingsStore.cpp of the desktop program includes \"core/items/settings/MutableConfig.h\"" \
                "bench/gui_bench.cpp:1: bench may not include gui/core" \
                "tests/core/items/Helper_test.cpp:1: core/items may not use the test helpers of console"; do
    if ! grep -qF "$expect" <<<"$out"; then
      echo "self-test: missed \"$expect\"; the check said:"; echo "$out"; status=1
    fi
  done
  if [[ $(grep -c . <<<"$out") -ne 9 ]]; then
    echo "self-test: expected 9 faults, the check said:"; echo "$out"; status=1
  fi
  # Sub-folders of a layer are the layer: core/items/tags is core/items, gui/widgets/main
  # is gui/widgets, in src/ and tests/ alike.
  local sub
  sub=$(mktemp -d)
  mkdir -p "$sub/src/core/items/tags" "$sub/src/core/items/settings" "$sub/src/gui/widgets/main" \
           "$sub/src/gui/widgets/common" "$sub/tests/gui/widgets/main" "$sub/tests/core/items/tags"
  : > "$sub/src/core/items/settings/Config.h"
  : > "$sub/src/gui/widgets/common/GuiHelper.h"
  : > "$sub/tests/gui/widgets/main/ShownWindow.h"
  printf '#include "core/items/settings/Config.h"\n#include "gui/widgets/common/GuiHelper.h"\n' > "$sub/src/gui/widgets/main/Good.cpp"
  printf '#include "core/items/settings/Config.h"\n' > "$sub/src/core/items/tags/Good.cpp"
  printf '#include "gui/widgets/main/ShownWindow.h"\n#include "gui/widgets/common/GuiHelper.h"\n' > "$sub/tests/gui/widgets/main/Good_test.cpp"
  printf '#include "gui/widgets/main/Good.h"\n' > "$sub/src/core/items/tags/Up.cpp"
  printf '#include "gui/widgets/main/ShownWindow.h"\n' > "$sub/tests/core/items/tags/Up_test.cpp"
  out=$(check_tree "$sub" || true)
  rm -rf "$sub"
  if [[ $out != "src/core/items/tags/Up.cpp:1: core/items may not include gui/widgets (\"gui/widgets/main/Good.h\")"$'\n'"tests/core/items/tags/Up_test.cpp:1: core/items may not use the test helpers of gui/widgets (\"gui/widgets/main/ShownWindow.h\")" ]]; then
    echo "self-test: sub-folders of a layer were judged wrongly; the check said:"; echo "$out"; status=1
  fi
  return $status
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check_tree "$(cd "${1:-$(dirname "$0")/..}" && pwd)"
fi
