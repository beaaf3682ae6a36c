#!/usr/bin/env bash
# Writes, beside each sample given, what the real exiftool reads from it
# (<sample>.exiftool.json: "print" holds exiftool's display texts, "num" its plain
# numbers), leaving out what describes where or when the sample lies rather than its
# content. The reader tests compare their values with these files.
# Needs: python3, exiftool (Debian: libimage-exiftool-perl).
set -euo pipefail
for f in "$@"; do
  print=$(exiftool -j -G1 -a "$f")
  num=$(exiftool -j -G1 -a -n "$f")
  python3 - "$f.exiftool.json" "$print" "$num" <<'PY'
import json, sys
path, printed, numeric = sys.argv[1], json.loads(sys.argv[2])[0], json.loads(sys.argv[3])[0]
for d in (printed, numeric):
    for k in list(d):
        if k == 'SourceFile' or k.startswith('System:') or k.startswith('ExifTool:'):
            del d[k]
with open(path, 'w') as f:
    json.dump({'print': printed, 'num': numeric}, f, indent=1, sort_keys=True, ensure_ascii=False)
    f.write('\n')
PY
done
