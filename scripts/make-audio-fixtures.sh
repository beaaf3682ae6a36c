#!/usr/bin/env bash
# Writes the small audio samples in tests/fixtures/metadata/ (MP3 with ID3 version
# 2.3 and 2.4 tags, FLAC with Vorbis comments, AIFF and AIFF-C with text chunks and an
# ID3 chunk) and, beside each, what the real exiftool reads from it. The samples are
# a fraction of a second of silence, so they stay a few kilobytes; their tags are
# laid out by ffmpeg, a writer other than our own test builders. CI only needs the
# committed files.
# Needs: ffmpeg (with libmp3lame), python3, exiftool.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
silence() { echo "anullsrc=r=$1:cl=$2"; }

# Version 2.3: non-ASCII text goes out as UTF-16 with a byte-order mark, ASCII text
# as ISO-8859-1; the genre is a reference by number; an ID3 version 1 block at the end.
ff -f lavfi -i "$(silence 8000 mono)" -t 0.2 -c:a libmp3lame -b:a 8k \
  -id3v2_version 3 -write_id3v1 1 \
  -metadata title="Brücke at dusk" -metadata artist="Ann Example" -metadata album="Fixtures" \
  -metadata genre="(13)" -metadata track="3/12" -metadata disc="1/2" -metadata composer="Bo Writer" \
  "$out/id3v23.mp3"

# Version 2.4: non-ASCII text goes out as UTF-8.
ff -f lavfi -i "$(silence 8000 mono)" -t 0.2 -c:a libmp3lame -b:a 8k \
  -id3v2_version 4 \
  -metadata title="Ünïcode title" -metadata artist="Zoë Example" -metadata album="Fixtures" \
  -metadata genre="Rock" -metadata track="7" -metadata publisher="Label" \
  "$out/id3v24.mp3"

# FLAC: 2.5 s at 44100 Hz (110250 samples), so the play time rounds half to even.
ff -f lavfi -i "$(silence 44100 stereo)" -t 2.5 -c:a flac -sample_fmt s16 \
  -metadata title="Bridge at dusk" -metadata artist="Ann Example" -metadata album="Fixtures" \
  -metadata album_artist="Various" -metadata track="3" -metadata date="2021" \
  "$out/comments.flac"

# AIFF and AIFF-C (little-endian samples make ffmpeg write AIFF-C), each with name,
# author and copyright chunks and an ID3 version 2.3 chunk.
for kind in aiff:pcm_s16be aifc:pcm_s16le; do
  ext=${kind%%:*}
  ff -f lavfi -i "$(silence 8000 stereo)" -t 0.05 -c:a "${kind#*:}" -f aiff \
    -write_id3v2 1 -id3v2_version 3 \
    -metadata title="Song" -metadata author="Ann Example" -metadata copyright="2021 Ann" \
    -metadata album="Fixtures" \
    "$out/tags.$ext"
done

"$here/scripts/write-exiftool-json.sh" "$out"/id3v23.mp3 "$out"/id3v24.mp3 "$out"/comments.flac \
  "$out"/tags.aiff "$out"/tags.aifc
ls -l "$out"/*.mp3 "$out"/*.flac "$out"/*.aif*
