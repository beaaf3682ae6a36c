#!/usr/bin/env bash
# Writes the small video, audio and container samples in tests/fixtures/metadata/
# (QuickTime, MP4, M4A, HEIF, WebP, AVI, WAVE, WMV) and, beside each, what the real
# exiftool reads from it. The samples are made by the programs people make such files
# with (ffmpeg, cwebp, heif-enc) and exiftool adds metadata to the still images, so the
# containers are laid out by writers other than our own test builders. CI only needs
# the committed files, not these tools.
# Needs: python3, ffmpeg, webp (cwebp), libheif-examples (heif-enc), exiftool
# (Debian: libimage-exiftool-perl).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 32 x 16 colour gradient as the source picture of the still images.
python3 - "$work/base.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
w, h = 32, 16
raw = b''.join(b'\0' + b''.join(bytes([(x * 8) % 256, (y * 16) % 256, 128]) for x in range(w)) for y in range(h))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY

ff() { ffmpeg -hide_banner -loglevel error -y -fflags +bitexact "$@"; }
video=(-f lavfi -i testsrc=size=32x16:rate=1)
tone=(-f lavfi -i sine=frequency=440:sample_rate=8000)
exact=(-flags:v +bitexact -flags:a +bitexact)

# QuickTime movie: 2 s, a classic user-data title (UTF-8, as the packed language
# code says), a creation time in the movie header.
ff -t 2 "${video[@]}" -c:v mpeg4 "${exact[@]}" -metadata title="Clip été" \
  -metadata creation_time=2024-01-01T10:20:30Z "$out/clip.mov"

# MP4 with QuickTime metadata keys: location, make, model; a video and an audio track.
ff -t 3 "${video[@]}" -t 3 "${tone[@]}" -c:v mpeg4 -c:a aac -b:a 8k -ac 1 "${exact[@]}" \
  -movflags use_metadata_tags -metadata com.apple.quicktime.location.ISO6709=+37.7749-122.4194+010.000/ \
  -metadata com.apple.quicktime.make=Vantrel -metadata "com.apple.quicktime.model=Test Cam 1" \
  -metadata title="Mp4 title" "$out/gps.mp4"

# M4A with an iTunes-style item list, track and disc numbers included.
ff -t 1 "${tone[@]}" -c:a aac -b:a 8k -ac 1 "${exact[@]}" -metadata title="Song title" \
  -metadata artist="Ann Example" -metadata album="M4a album" -metadata track=3/12 -metadata disc=1/2 \
  -metadata genre=Test "$out/song.m4a"

# AVI (XVID tag, 2 frames a second, 3 s) with INFO texts.
ff -t 3 -f lavfi -i testsrc=size=32x16:rate=2 -c:v mpeg4 -vtag XVID "${exact[@]}" \
  -metadata title="Avi title" -metadata artist="Ann Example" "$out/clip.avi"

# WAVE with INFO texts.
ff -t 0.25 "${tone[@]}" -c:a pcm_u8 -metadata title="Wav title" -metadata artist="Ann Example" \
  -metadata genre=Test "$out/tone.wav"

# WMV: video and audio streams, attributes, a creation date; ffmpeg writes a preroll.
ff -t 2 -f lavfi -i testsrc=size=32x16:rate=2 -t 2 "${tone[@]}" -c:v wmv2 -c:a wmav2 -b:a 24k -ac 1 \
  "${exact[@]}" -metadata title="Wmv title" -metadata album="Wmv album" \
  -metadata creation_time=2024-01-01T10:20:30Z "$out/clip.wmv"

# WebP: a plain lossy one (one "VP8 " frame) and an extended one with EXIF and XMP.
cwebp -quiet -q 30 "$work/base.png" -o "$out/plain.webp"
cp "$out/plain.webp" "$out/exif-xmp.webp"
exiftool -q -q -overwrite_original -Make=Vantrel -DateTimeOriginal="2021:07:04 13:45:10" \
  -XMP-dc:Title="Webp title" "$out/exif-xmp.webp"

# HEIF: heif-enc pads the coded picture to a 64 x 64 tile of a 32 x 16 grid image;
# exiftool adds an Exif and an XMP item.
heif-enc -q 30 "$work/base.png" -o "$out/photo.heic" >/dev/null
exiftool -q -q -overwrite_original -Make=Vantrel -Model="Test Cam 1" -DateTimeOriginal="2021:07:04 13:45:10" \
  -XMP-dc:Title="Heic title" "$out/photo.heic"

cd "$out"
"$here/scripts/write-exiftool-json.sh" clip.mov gps.mp4 song.m4a clip.avi tone.wav clip.wmv plain.webp \
  exif-xmp.webp photo.heic
ls -l clip.mov gps.mp4 song.m4a clip.avi tone.wav clip.wmv plain.webp exif-xmp.webp photo.heic
