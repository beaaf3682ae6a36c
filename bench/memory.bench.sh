#!/usr/bin/env bash
# Memory per item of vantc's test runs over photos: a run that names files by their names
# alone beside one that names them by the EXIF date, over the same lists.
#
# The list is one camera-like JPEG (made here: a small picture written over by exiftool
# with a camera's forty-odd values, maker, model, exposure, dates with seconds and
# sub-seconds, lens, GPS position, a thumbnail and a few XMP values) hard-linked under
# IMG_nnnnnnn.jpg names, 1,000 to a folder, so that a million items cost a million
# directory entries and no file data. Every run is a test run (-v) with subfolders:
#   name   photo_<Inc Nr:1>
#   date   <Img Year>-<Img Month>-<Img Day>_<Img Hour><Img Min><Img Sec>_<Inc Nr:1>
# Reported per size and run: peak resident memory (/usr/bin/time), and bytes per item
# above a run of the same kind over one item (the program itself, its tables and its
# heap reserve), the median of $REPEAT runs. Memory that grows with the list shows as
# bytes per item that stay the same from size to size.
#
# Usage: bench/memory.bench.sh <build folder with a Release vantc>
# Environment: SIZES (default "10000 100000 1000000"), REPEAT (default 3),
#   GPS (default 1; 0 leaves the position out, as most cameras do).
# Needs exiftool, gcc and /usr/bin/time. The links are made on /dev/shm when it has room
# (one entry, some 200 bytes of the kernel's memory, per link), else under $TMPDIR.
set -euo pipefail

build=${1:-build-bench}
vantc=$(cd "$build" && pwd)/vantc
[ -x "$vantc" ] || { echo "vantc not found in $build" >&2; exit 1; }
command -v exiftool >/dev/null || { echo "exiftool is needed to write the photo's values" >&2; exit 1; }
SIZES=${SIZES:-"10000 100000 1000000"}
REPEAT=${REPEAT:-3}
GPS=${GPS:-1}

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/vantc-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
mkdir "$work/data"

# A 16 x 16 grey baseline JPEG, the picture and the thumbnail of the photo.
base64 -d > "$work/tiny.jpg" <<'EOF'
/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAQABABAREA/8QAFQABAQAAAAAAAAAAAAAAAAAAAAH/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/9oACAEBAAA/AIA//9k=
EOF
cp "$work/tiny.jpg" "$work/photo.jpg"
gps=()
[ "$GPS" = 1 ] && gps=(-GPSVersionID=2.3.0.0 -GPSLatitude=48.8566 -GPSLatitudeRef=N -GPSLongitude=2.3522
  -GPSLongitudeRef=E -GPSAltitude=35 -GPSAltitudeRef=0 "-GPSDateStamp=2021:07:04" "-GPSTimeStamp=16:30:00")
exiftool -q -overwrite_original \
  -Make=Canon "-Model=Canon EOS 80D" -Orientation#=1 -XResolution=72 -YResolution=72 -ResolutionUnit=inches \
  "-Software=Firmware Version 1.0.2" "-ModifyDate=2021:07:04 18:31:02" "-Artist=Jane Doe" \
  "-Copyright=Jane Doe 2021" -YCbCrPositioning=co-sited -ExposureTime=1/250 -FNumber=5.6 \
  "-ExposureProgram=Aperture-priority AE" -ISO=200 -ExifVersion=0231 "-DateTimeOriginal=2021:07:04 18:30:00" \
  "-CreateDate=2021:07:04 18:30:00" -OffsetTime=+02:00 -OffsetTimeOriginal=+02:00 -ShutterSpeedValue=1/250 \
  -ApertureValue=5.6 -ExposureCompensation=0 -MaxApertureValue=4.0 -MeteringMode=Multi-segment \
  "-Flash=Off, Did not fire" -FocalLength=50 -SubSecTime=42 -SubSecTimeOriginal=42 -SubSecTimeDigitized=42 \
  -ColorSpace=sRGB -ExifImageWidth=6000 -ExifImageHeight=4000 -FocalPlaneXResolution=6960 \
  -FocalPlaneYResolution=6960 -CustomRendered=Normal -ExposureMode=Auto -WhiteBalance=Auto \
  -SceneCaptureType=Standard -BodySerialNumber=123456789 "-LensModel=EF50mm f/1.8 STM" \
  -LensSerialNumber=0000000000 "${gps[@]}" "-ThumbnailImage<=$work/tiny.jpg" -XMP:Rating=3 \
  "-XMP:CreatorTool=Canon EOS 80D" "$work/photo.jpg"

cat > "$work/link.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
// link <photo> <root> <count>: root/dNNNN/IMG_nnnnnnn.jpg, 1,000 a folder.
int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char path[4096];
  int count = atoi(argv[3]);
  if (mkdir(argv[2], 0755) != 0) return 1;
  for (int i = 0; i < count; ++i) {
    if (i % 1000 == 0) {
      snprintf(path, sizeof path, "%s/d%04d", argv[2], i / 1000);
      if (mkdir(path, 0755) != 0) return 1;
    }
    snprintf(path, sizeof path, "%s/d%04d/IMG_%07d.jpg", argv[2], i / 1000, i);
    if (link(argv[1], path) != 0) return 1;
  }
  return 0;
}
EOF
gcc -O2 -o "$work/link" "$work/link.c"

cat > "$work/name.vant" <<'EOF'
{"type": "preset", "batchmode": "rename", "methods": [
  {"methodname": "newname", "active": true, "mask": "photo_<Inc Nr:1>"}]}
EOF
cat > "$work/date.vant" <<'EOF'
{"type": "preset", "batchmode": "rename", "methods": [
  {"methodname": "newname", "active": true,
   "mask": "<Img Year>-<Img Month>-<Img Day>_<Img Hour><Img Min><Img Sec>_<Inc Nr:1>"}]}
EOF

# peak_kib <run> <tree>: the median peak of $REPEAT test runs.
peak_kib() {
  for _ in $(seq "$REPEAT"); do
    /usr/bin/time -f '%M' -o "$work/usage" "$vantc" -v -e "$work/$1.vant" -p "$2" -s > "$work/out" 2> "$work/err" || {
      echo "vantc failed ($1):" >&2; cat "$work/err" >&2; return 1; }
    tail -1 "$work/usage"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

"$work/link" "$work/photo.jpg" "$work/one" 1
declare -A one
for run in name date; do one[$run]=$(peak_kib "$run" "$work/one"); done
# The date run must have read the date: a name that lost it would measure nothing.
grep -q '2021-07-04_183000_1\.jpg' "$work/out" || { echo "the date run did not name by the photo's date" >&2; exit 1; }

echo "photo: $(stat -c %s "$work/photo.jpg") bytes, $(exiftool -s -G "$work/photo.jpg" | wc -l) values by exiftool; gps=$GPS; load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %-5s %10s %10s\n' items run "peak KiB" "B/item"
for run in name date; do printf '%-9s %-5s %10d %10s\n' 1 "$run" "${one[$run]}" -; done
for size in $SIZES; do
  need=$(( size / 1000 * 4 + 64 ))  # KiB: the folders' own blocks, with room
  avail=$(df -Pk "$base" | awk 'NR == 2 { print $4 }')
  if [ "$avail" -lt "$need" ]; then echo "$size: not enough room on $base" >&2; continue; fi
  rm -rf "$work/tree"
  "$work/link" "$work/photo.jpg" "$work/tree" "$size"
  for run in name date; do
    k=$(peak_kib "$run" "$work/tree")
    awk -v n="$size" -v r="$run" -v k="$k" -v b="${one[$run]}" \
      'BEGIN { printf "%-9d %-5s %10d %10d\n", n, r, k, (k - b) * 1024 / n }'
  done
  rm -rf "$work/tree"
done
