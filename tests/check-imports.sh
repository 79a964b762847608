#!/bin/sh
# Every DLL of the build is a PE32 i386 image that imports Windows system DLLs only,
# and none carries the runtime's emulated TLS: it takes a TLS slot at each load and
# never gives it back (thread_local in a DLL, or a DLL not declared with pw_dll).
#   check-imports.sh BIN [x86-64]  the second form for the 64-bit build's DLLs (PE32+)
bin=$1
tools=i686-w64-mingw32
format=pei-i386
if [ "${2-}" = x86-64 ]; then
  tools=x86_64-w64-mingw32
  format=pei-x86-64
fi
allowed='^(ADVAPI32|KERNEL32|msvcrt|USER32|GDI32|WINSPOOL\.DRV|SHELL32|VERSION|WINMM|COMCTL32|RPCRT4|OLE32|OLEAUT32|COMDLG32)(\.dll)?$'
status=0
for dll in "$bin"/*.DLL; do
  [ -e "$dll" ] || continue
  head=$($tools-objdump -f "$dll")
  case "$head" in
    *"file format $format"*) ;;
    *) echo "$dll: not a $format image"; status=1 ;;
  esac
  if $tools-nm "$dll" 2>/dev/null | grep -q '_emutls_get_address$'; then
    echo "$dll carries emulated TLS"; status=1
  fi
  for name in $($tools-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p'); do
    if ! echo "$name" | grep -Eiq "$allowed"; then
      echo "$dll imports $name"; status=1
    fi
  done
done
exit $status
