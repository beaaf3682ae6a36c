#!/usr/bin/env bash
# Time and memory of vantc on crafted hostile inputs, one of each kind that once cost a
# crash, a hang or quadratic work. Each input is generated here (python3), about the
# size named; vantc runs as a test run (-v) unless a real run is the point.
#   deep-json      method list nesting 100,000 arrays (200 KB) in a top-level key
#   journal        a real run with such a damaged undo journal in the undo folder
#   iptc           1 MB JPEG: 58,000 Photoshop resources of one IPTC keyword each
#   xmp-extended   1 MB JPEG: 11,000 extended-XMP chunks announcing 1,000,000 and 16
#                  bytes in turn
#   ini-keys       legacy method list of 200,000 lines (one short Replace each)
#   globalsettings 1.4 MB "globalsettings" beside the program (read at every start)
#   fifo-log       -l naming a FIFO nobody reads
# Every run is killed after $TIMEOUT seconds (default 10; exit 124).
# Reported per input: exit code, wall seconds and peak resident memory
# (/usr/bin/time). Run it over two builds to compare them.
#
# Usage: bench/hostile_inputs.bench.sh <build folder with vantc>
# Needs: python3, /usr/bin/time, timeout.
set -euo pipefail

build=${1:-build-bench}
vantc_built=$(cd "$build" && pwd)/vantc
[ -x "$vantc_built" ] || { echo "vantc not found in $build" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 needed to generate the inputs" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hostile-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# vantc runs from a folder of its own, so "globalsettings" can lie beside it.
mkdir -p "$work/prog" "$work/files" "$work/data"
cp "$vantc_built" "$work/prog/vantc"
vantc="$work/prog/vantc"
export XDG_DATA_HOME="$work/data"

python3 - "$work" <<'PY'
import struct, sys
w = sys.argv[1]
deep = "[" * 100000 + "]" * 100000
open(f"{w}/deep.vant", "w").write('{"x": ' + deep + ', "methods": []}')
open(f"{w}/journal.part", "w").write('{"type": "undo", "x": ' + deep + ', "files": [')
open(f"{w}/width.vant", "w").write('{"methods": [{"methodname": "newname", "mask": "<Width>", "applyto": "name"}]}')
open(f"{w}/plain.vant", "w").write('{"methods": [{"methodname": "newname", "mask": "b", "applyto": "name"}]}')

def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body

def jpeg(segments):
    return b"\xff\xd8" + b"".join(segments) + b"\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00" + b"\xff\xda\x00\x02\xff\xd9"

# IPTC: each resource "8BIM", id 0x0404, empty name, size, one keyword dataset.
dataset = b"\x1c\x02\x19" + struct.pack(">H", 1) + b"k"
resource = b"8BIM" + struct.pack(">H", 0x0404) + b"\x00\x00" + struct.pack(">I", len(dataset)) + dataset
per = (65533 - 14) // len(resource)
segs, total = [], 0
while total < 1 << 20:
    body = b"Photoshop 3.0\x00" + resource * per
    segs.append(segment(0xED, body)); total += len(body) + 4
open(f"{w}/files/iptc.jpg", "wb").write(jpeg(segs))

# Extended XMP: small chunks whose announced length alternates.
head = b"http://ns.adobe.com/xmp/extension/\x00" + b"0" * 32
segs, total, i = [], 0, 0
while total < 1 << 20:
    full = 1000000 if i % 2 == 0 else 16
    body = head + struct.pack(">II", full, (i * 16) % 999000 if full > 16 else 0) + b"x" * 16
    segs.append(segment(0xE1, body)); total += len(body) + 4; i += 1
open(f"{w}/files/xmpext.jpg", "wb").write(jpeg(segs))

lines = ['[methods]'] + [f'm{i}=methodname:"replace";replace:"q";' for i in range(200000)]
open(f"{w}/ini.vant", "w").write("\r\n".join(lines) + "\r\n")

gs = ["[globalsettings]"] + [f"key{i}=value number {i}" for i in range(60000)] + ["location=0"]
open(f"{w}/globalsettings", "w").write("\n".join(gs) + "\n")
PY
echo A > "$work/files/a.txt"
mkfifo "$work/files/log.fifo"

run() {  # label, then the vantc arguments
  local label=$1; shift
  set +e
  /usr/bin/time -o "$work/time" -f "%e %M" timeout "${TIMEOUT:-10}" "$vantc" "$@" >/dev/null 2>"$work/stderr"
  local code=$?
  set -e
  local times; times=$(tail -n 1 "$work/time")
  printf "%-15s exit %3s  %8s s  %8s KB peak RSS  (%s bytes input)\n" "$label" "$code" \
    "${times%% *}" "${times##* }" "${INPUT_SIZE:-?}"
}

cd "$work/files"
INPUT_SIZE=$(stat -c %s "$work/deep.vant") run deep-json -v -e "$work/deep.vant" -f a.txt
undo="$XDG_DATA_HOME/Brisquel/Vantrel 4/Data/UndoLists"
mkdir -p "$undo"
cp "$work/journal.part" "$undo/.100.json.part"
INPUT_SIZE=$(stat -c %s "$work/journal.part") run journal -e "$work/plain.vant" -f a.txt
INPUT_SIZE=$(stat -c %s iptc.jpg) run iptc -v -e "$work/width.vant" -f iptc.jpg
INPUT_SIZE=$(stat -c %s xmpext.jpg) run xmp-extended -v -e "$work/width.vant" -f xmpext.jpg
INPUT_SIZE=$(stat -c %s "$work/ini.vant") run ini-keys -v -e "$work/ini.vant" -f b.txt
cp "$work/globalsettings" "$work/prog/globalsettings"
INPUT_SIZE=$(stat -c %s "$work/globalsettings") run globalsettings -v -e "$work/plain.vant" -f b.txt
rm "$work/prog/globalsettings"
INPUT_SIZE=0 run fifo-log -v -e "$work/plain.vant" -f b.txt -l log.fifo
