#!/bin/sh
# The built DLL exports exactly the names its .def file lists, no more, no fewer;
# and the public header declares exactly those, each with a pointer type.
#   check-exports.sh DLL DEF [HEADER]
# OBJDUMP names the objdump of the DLL's machine (the 32-bit one when not given).
dll=$1
def=$2
header=${3-}
listed=$(sed -n '/^EXPORTS/,$p' "$def" | sed '1d; s/;.*//; s/[[:space:]]*@.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' | sort)
built=$(${OBJDUMP:-i686-w64-mingw32-objdump} -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
if [ -z "$listed" ]; then
  echo "$def lists no exports"
  exit 1
fi
if [ "$listed" != "$built" ]; then
  echo "$dll does not export what $def lists:"
  printf '%s\n' "$listed" >"${TMPDIR:-/tmp}/pw-listed.$$"
  printf '%s\n' "$built" >"${TMPDIR:-/tmp}/pw-built.$$"
  diff "${TMPDIR:-/tmp}/pw-listed.$$" "${TMPDIR:-/tmp}/pw-built.$$" | sed 's/^</  only in the .def:/; s/^>/  only in the DLL:/' | grep only
  rm -f "${TMPDIR:-/tmp}/pw-listed.$$" "${TMPDIR:-/tmp}/pw-built.$$"
  exit 1
fi
if [ -n "$header" ]; then
  declared=$(sed -n 's/^int __cdecl \(Pr[A-Za-z]*\)(.*/\1/p' "$header" | sort)
  typed=$(sed -n 's/^typedef int(__cdecl\* PFN_\(Pr[A-Za-z]*\))(.*/\1/p' "$header" | sort)
  if [ "$listed" != "$declared" ]; then
    echo "$header does not declare what $def lists:"
    printf 'declared: %s\n' $declared
    exit 1
  fi
  if [ "$listed" != "$typed" ]; then
    echo "$header has no pointer type for each export of $def:"
    printf 'typed: %s\n' $typed
    exit 1
  fi
fi
echo "$(echo "$listed" | wc -l) exports, as $def lists them${header:+ and $header declares them}"
