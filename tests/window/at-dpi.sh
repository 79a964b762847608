#!/bin/sh
# Runs a test program with the display of its prefix at DPI dots per inch: the
# prefix's LogPixels is set for the run and taken away again after it, so that
# the prefix's other tests see 96 DPI. A program reads the resolution when it
# starts. The tests that share the prefix hold its lock, so none runs meanwhile.
#   at-dpi.sh RUNNER DPI PROGRAM [ARGS...]
runner=$1
dpi=$2
shift 2
key='HKCU\Control Panel\Desktop'
"$runner" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
  { echo "at-dpi.sh: cannot set LogPixels to $dpi"; exit 1; }
PW_EXPECTED_DPI=$dpi "$runner" "$@"
status=$?
"$runner" reg delete "$key" /v LogPixels /f >/dev/null 2>&1
exit $status
