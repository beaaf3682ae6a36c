#!/usr/bin/env bash
# Fails when one of the given programs needs a Qt library, directly or through the
# libraries it loads: the engine and vantc must run on machines without Qt.
set -euo pipefail
status=0
for program in "$@"; do
  if ! libs=$(ldd "$program"); then
    echo "cannot list the libraries of $program" >&2
    exit 1
  fi
  if grep -i "libQt" <<<"$libs"; then
    echo "$program loads Qt" >&2
    status=1
  fi
done
exit $status
