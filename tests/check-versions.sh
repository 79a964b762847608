#!/bin/sh
# Every program and DLL in the build's bin folder carries a version resource: an
# entry of type 16 (RT_VERSION) in the root of its resource directory, as
# objdump lists it (root entries are indented by three blanks, the name and
# language tables below them by more). cmake/PwVersion.cmake gives one to each.
#
# No binary is left out: the test DLLs with version data of a shape of their own
# (tests/prefs PWVER_*.DLL) have a version resource all the same, and the
# version tests make their copies without one at run time.
bin=$1
status=0
count=0
for file in "$bin"/*; do
  case "$file" in
    *.[Ee][Xx][Ee]|*.[Dd][Ll][Ll]|*.[Dd][Rr][Vv]) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  count=$((count + 1))
  if ! i686-w64-mingw32-objdump -p "$file" | grep -Eq '^[0-9a-f]+   Entry: ID: 0x0*10, '; then
    echo "$file has no version resource"; status=1
  fi
done
if [ $count -eq 0 ]; then
  echo "no program or DLL in $bin"; status=1
fi
exit $status
