#!/usr/bin/env bash
# Writes resources/writeable.txt: the tag names the metadata batch editor may offer,
# one per line. They are the tags the installed exiftool can write ("exiftool -listw"),
# less those that rename, move or link the file itself (FileName, Directory, HardLink,
# SymLink, TestName): such a change would bypass the batch runner and its undo file.
# Needs: exiftool (Debian: libimage-exiftool-perl). Run again after an exiftool update.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exiftool -listw | tail -n +2 | tr -s ' ' '\n' | grep -v '^$' |
  grep -ivxE 'filename|directory|hardlink|symlink|testname' > "$here/resources/writeable.txt"
