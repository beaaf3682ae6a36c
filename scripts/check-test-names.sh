#!/usr/bin/env bash
# Every test a person reads in ctest's listing can be named again in the next run.
# ctest takes its test names from each program's --gtest_list_tests. A parameterised case
# whose row type gtest cannot print is listed with its raw bytes ("56-byte object <40-7C
# ...>", addresses that change at every start), and one without a name generator only by
# its index ("/3"). Both fail here; tests/support/CaseNames.h gives a table's rows their
# labels as names.
#
#   scripts/check-test-names.sh PROGRAM...     the test programs of a build
#   scripts/check-test-names.sh --self-test    proves the check finds both faults
set -uo pipefail

# Reads a --gtest_list_tests listing on standard input; prints the offending lines.
bad_names() {
  grep -E -- '-byte object|^  [A-Za-z0-9_]+/[0-9]+( |$)'
}

if [ "${1:-}" = "--self-test" ]; then
  listing=$'Cases/ReplaceTest.\n  RewritesTheName/RegexOccurrence  # GetParam() = RegexOccurrence\n'
  [ -z "$(printf '%s' "$listing" | bad_names)" ] || { echo "a labelled case was taken for a bad name"; exit 1; }
  for bad in '  RewritesTheName/RegexOccurrence  # GetParam() = 56-byte object <40-7C 3A-01>' \
             '  CutsAndWritesBack/3  # GetParam() = photo.jpg'; do
    [ -n "$(printf 'Cases/X.\n%s\n' "$bad" | bad_names)" ] || { echo "not found: $bad"; exit 1; }
  done
  echo "check-test-names: the check finds addresses and unnamed cases"
  exit 0
fi

status=0
for program in "$@"; do
  listing=$("$program" --gtest_list_tests 2>&1) || { echo "$program: cannot list its tests"; status=1; continue; }
  hits=$(printf '%s\n' "$listing" | bad_names)
  if [ -n "$hits" ]; then
    echo "$(basename "$program"): test names that change between runs or say nothing:"
    printf '%s\n' "$hits" | head -n 20
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-test-names: $# programs, every test name is stable"
exit $status
