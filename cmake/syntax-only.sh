#!/bin/sh
# Compiler launcher of the syntax-check twins (vant_syntax_check in VantTargets.cmake):
# runs the compile command it is given with -fsyntax-only, which checks the file and
# writes its dependency file but no object, then leaves an empty object behind so the
# build tool sees the step done and repeats it only when the source or a header changes.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : >"$out"
