#!/usr/bin/env bash
# Writes the small photo and video samples whose user-facing tags (size, frame rate,
# dates, GPS position and altitude, author, title, subject) the media tag table test
# compares with exiftool, and beside each what the real exiftool reads from it. The
# pictures and movies are made by ffmpeg; exiftool then sets the metadata on files
# another tool wrote, so neither the layout nor the values come from our own builders.
# CI only needs the committed files, not these tools.
# Needs: python3, ffmpeg (with libwebp and libx264), ImageMagick, exiftool (Debian: libimage-exiftool-perl).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y -fflags +bitexact "$@"; }
exact=(-flags:v +bitexact)

# A photo taken below sea level, with an original and a (later) digitized date.
ff -f lavfi -i testsrc=size=24x16 -frames:v 1 "${exact[@]}" "$out/below-sea.jpg"
exiftool -q -q -overwrite_original -GPSLatitude=31.5 -GPSLatitudeRef=N -GPSLongitude=35.5 -GPSLongitudeRef=E \
  -GPSAltitude=5 -GPSAltitudeRef#=1 -DateTimeOriginal="2022:03:04 05:06:07" -CreateDate="2022:03:04 08:09:10" \
  "$out/below-sea.jpg"

# MP4 with its position (12 m below sea level) in a user-data "\xA9xyz" atom, as
# Android phones write it.
ff -t 1 -f lavfi -i testsrc=size=32x16:rate=1 -c:v mpeg4 "${exact[@]}" "$out/xyz.mp4"
exiftool -q -q -overwrite_original -UserData:GPSCoordinates="48.8584, 2.2945, -12" "$out/xyz.mp4"

# AVI at 29.97 frames a second.
ff -t 0.2 -f lavfi -i testsrc=size=32x16:rate=30000/1001 -c:v mpeg4 "${exact[@]}" "$out/ntsc.avi"

# MP4 frame rates: whole (25, and 24 from x264), NTSC's 30000/1001, and a variable
# rate (one second at 10 frames, one at 25) whose average is the rate to show.
ff -t 0.4 -f lavfi -i testsrc=size=32x16:rate=25 -c:v mpeg4 "${exact[@]}" "$out/rate25.mp4"
ff -t 0.4 -f lavfi -i testsrc=size=32x16:rate=24 -c:v libx264 -preset ultrafast "${exact[@]}" "$out/rate24.mp4"
ff -t 0.4 -f lavfi -i testsrc=size=32x16:rate=30000/1001 -c:v mpeg4 "${exact[@]}" "$out/ntsc.mp4"
ff -f lavfi -i "testsrc=size=32x16:rate=10:duration=1[a];testsrc=size=32x16:rate=25:duration=1[b];[a][b]concat=n=2:v=1" \
  -c:v mpeg4 "${exact[@]}" -fps_mode vfr "$out/vfr.mp4"

# WMV without a creation time (ASF writes 0 for "no date").
ff -t 1 -f lavfi -i testsrc=size=32x16:rate=2 -c:v wmv2 "${exact[@]}" "$out/nodate.wmv"

# A movie as phones write it: the header's creation time in UTC (13:45) and the local
# capture time (15:45 at +02:00) under com.apple.quicktime.creationdate.
ff -t 1 -f lavfi -i testsrc=size=32x16:rate=1 -c:v mpeg4 "${exact[@]}" -movflags use_metadata_tags \
  -metadata creation_time=2024-05-06T13:45:00Z -metadata com.apple.quicktime.creationdate=2024-05-06T15:45:00+0200 \
  "$out/phone.mov"

# Lossless WebP (one "VP8L" frame, no extended header).
ff -f lavfi -i testsrc=size=30x20 -frames:v 1 -c:v libwebp -lossless 1 "$out/lossless.webp"

# PNG as ImageMagick writes it: 300 dots per inch in a "pHYs" chunk (pixels per
# metre) and the standard texts in "tEXt" chunks after the image data, in UTF-8
# where the format asks for Latin-1.
convert -size 6x4 xc:teal -density 300 -units PixelsPerInch -set Title "Blåbær" -set Author "Åsa Öberg" \
  -set Copyright "© 2024 Åsa" -set Description "Fjord view" -set comment "A comment" \
  -define png:exclude-chunks=date,time "$out/texts.png"

# BMP at 96 dots per inch (3779 pixels per metre in its information header).
convert -size 4x3 xc:green -density 96 -units PixelsPerInch "$out/density.bmp"

# SVG whose size is given in fractional pixels, as drawing programs write it.
cat >"$out/fractional.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1434.979px" height="200.5px" viewBox="0 0 1434.979 200.5">
  <title>Fractional</title>
  <rect x="10" y="10" width="100" height="50" fill="teal"/>
</svg>
SVG

cd "$out"
samples=(below-sea.jpg xyz.mp4 ntsc.avi rate25.mp4 rate24.mp4 ntsc.mp4 vfr.mp4 nodate.wmv phone.mov lossless.webp
  texts.png density.bmp fractional.svg)
"$here/scripts/write-exiftool-json.sh" "${samples[@]}"
ls -l "${samples[@]}"
