#!/usr/bin/env bash
# Writes the audio corpus in tests/fixtures/metadata/ (files named music-*): one small
# file per audio format and tag layout a music collection holds, each with the same
# song tags (title, artist, album, year, track and count, disc and count, genre,
# comment), and beside each what the real exiftool reads from it. The table test of
# the user-facing audio tags compares our values with those readings.
#
# The tags are written by tools other than our own test builders: ffmpeg lays out
# most of them; id3v2 writes a comment, the TLEN frame and the ID3 version 1 block;
# mutagen writes a version 2.4 list of artists and a UTF-16 comment;
# metaflac repeats a Vorbis comment. The sound
# is a couple of seconds of silence at 8 kHz, so each file stays a few kilobytes and
# the play time is long enough to be worth comparing. CI only needs the committed
# files.
# Needs: ffmpeg (with libmp3lame) and ffprobe, id3v2, eyeD3, python3-mutagen (run by the system
# /usr/bin/python3), flac (metaflac), python3,
# exiftool.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/metadata"
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
silence=(-f lavfi -i "anullsrc=r=8000:cl=mono")
tags=(-metadata title="Night Drive" -metadata artist="Ann Example" -metadata album="Fixtures"
  -metadata date="2019" -metadata track="3/12" -metadata disc="1/2" -metadata genre="Rock"
  -metadata comment="Recorded live")
mp3=(-c:a libmp3lame -b:a 8k)

# ID3 version 2.3 (TYER) with an Info frame that counts the frames. ffmpeg keeps a
# comment in a user-defined text frame; id3v2 adds the comment frame players show.
ff "${silence[@]}" -t 2.6 "${mp3[@]}" -id3v2_version 3 "${tags[@]}" "$out/music-v23.mp3"
id3v2 -2 -c "Recorded live" "$out/music-v23.mp3"
# ID3 version 2.4 (TDRC), no frame-count header: the play time is estimated from the
# bit rate. mutagen rewrites the artist as a list of two.
ff "${silence[@]}" -t 2.6 "${mp3[@]}" -id3v2_version 4 -write_xing 0 "${tags[@]}" "$out/music-v24.mp3"
/usr/bin/python3 - "$out/music-v24.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, TPE1, COMM
tag = ID3(sys.argv[1])
tag.add(TPE1(encoding=3, text=["Ann Example", "Bo Writer"]))
tag.add(COMM(encoding=1, lang="eng", desc="Notes", text="Recorded live"))
tag.save(v2_version=4)
PY
# No frame-count header, but a TLEN frame (milliseconds) that says how long it plays.
ff "${silence[@]}" -t 2.6 "${mp3[@]}" -id3v2_version 3 -write_xing 0 -metadata title="Night Drive" \
  -metadata artist="Ann Example" "$out/music-tlen.mp3"
id3v2 --TLEN 2600 "$out/music-tlen.mp3"
# ID3 version 1 only: the 128-byte block at the end of the file.
ff "${silence[@]}" -t 2.6 "${mp3[@]}" -write_id3v2 0 -write_xing 0 "$out/music-v1.mp3"
id3v2 -1 -t "Night Drive" -a "Ann Example" -A "Fixtures" -y 2019 -c "Recorded live" -T 3 -g 17 \
  "$out/music-v1.mp3"

# FLAC: Vorbis comments with the counts in TRACKTOTAL and DISCTOTAL, and two ARTIST
# comments.
ff "${silence[@]}" -t 2.6 -c:a flac -sample_fmt s16 "$out/music.flac"
metaflac --remove-all-tags --set-tag="TITLE=Night Drive" --set-tag="ARTIST=Ann Example" \
  --set-tag="ARTIST=Bo Writer" --set-tag="ALBUM=Fixtures" --set-tag="DATE=2019-05-04" \
  --set-tag="TRACKNUMBER=3" --set-tag="TRACKTOTAL=12" --set-tag="DISCNUMBER=1" \
  --set-tag="DISCTOTAL=2" --set-tag="GENRE=Rock" --set-tag="COMMENT=Recorded live" \
  "$out/music.flac"

# MP4 audio (iTunes-style item list: ©day, trkn, disk).
ff "${silence[@]}" -t 2.6 -c:a aac -b:a 8k "${tags[@]}" "$out/music.m4a"

# WAV with an INFO list (INAM, IART, ICRD, IGNR, ICMT): 8-bit samples, so 8000
# bytes a second.
ff "${silence[@]}" -t 2.6 -c:a pcm_u8 "${tags[@]}" "$out/music.wav"

# AIFF with an ID3 version 2.3 chunk (and ffmpeg's NAME and AUTH chunks).
ff "${silence[@]}" -t 2.6 -c:a pcm_s8 -f aiff -write_id3v2 1 -id3v2_version 3 "${tags[@]}" \
  "$out/music.aiff"

# WMA: title and author in the content description, the rest as WM/ attributes.
ff "${silence[@]}" -t 2.6 -c:a wmav2 -b:a 24k -metadata title="Night Drive" \
  -metadata artist="Ann Example" -metadata album="Fixtures" -metadata WM/Year=2019 \
  -metadata track="3/12" -metadata disc="1/2" -metadata genre="Rock" -metadata comment="Recorded live" \
  "$out/music.wma"

# Only a release time (ID3 version 2.4 TDRL) or only an original release year (version
# 2.3 TORY), as eyeD3 writes them: no recording time, no TYER.
ff "${silence[@]}" -t 1 "${mp3[@]}" -write_id3v2 0 -write_xing 0 "$out/music-tdrl.mp3"
eyeD3 -Q --to-v2.4 -t "Night Drive" -a "Ann Example" --release-date 2012 "$out/music-tdrl.mp3" >/dev/null
ff "${silence[@]}" -t 1 "${mp3[@]}" -write_id3v2 0 -write_xing 0 "$out/music-tory.mp3"
eyeD3 -Q --to-v2.3 -t "Night Drive" -a "Ann Example" --orig-release-date 1987 "$out/music-tory.mp3" >/dev/null

files=("$out"/music-v23.mp3 "$out"/music-v24.mp3 "$out"/music-tlen.mp3 "$out"/music-v1.mp3 "$out"/music.flac
  "$out"/music.m4a "$out"/music.wav "$out"/music.aiff "$out"/music.wma "$out"/music-tdrl.mp3 "$out"/music-tory.mp3)
"$here/scripts/write-exiftool-json.sh" "${files[@]}"
# exiftool takes the play time of an MP3 from its bit rate even when an Info header
# counts the frames; the table test compares ours with ffprobe's, kept beside
# exiftool's reading as "FFprobe:Duration".
for f in "${files[@]}"; do
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$f")
  python3 - "$f.exiftool.json" "$seconds" <<'PY'
import json, sys
path, seconds = sys.argv[1], float(sys.argv[2])
with open(path) as f:
    d = json.load(f)
d['num']['FFprobe:Duration'] = seconds
d['print']['FFprobe:Duration'] = '%.2f s' % seconds
with open(path, 'w') as f:
    json.dump(d, f, indent=1, sort_keys=True, ensure_ascii=False)
    f.write('\n')
PY
done
ls -l "${files[@]}"
