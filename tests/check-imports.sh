#!/bin/sh
# Every DLL of the build is a PE32 i386 image that imports Windows system DLLs only,
# and none carries the runtime's emulated TLS: it takes a TLS slot at each load and
# never gives it back (thread_local in a DLL, or a DLL not declared with pw_dll).
bin=$1
allowed='^(ADVAPI32|KERNEL32|msvcrt|USER32|GDI32|WINSPOOL\.DRV|SHELL32|VERSION|WINMM|COMCTL32|RPCRT4|OLE32|OLEAUT32|COMDLG32)(\.dll)?$'
status=0
for dll in "$bin"/*.DLL; do
  [ -e "$dll" ] || continue
  head=$(i686-w64-mingw32-objdump -f "$dll")
  case "$head" in
    *"file format pei-i386"*) ;;
    *) echo "$dll: not a PE32 i386 image"; status=1 ;;
  esac
  if i686-w64-mingw32-nm "$dll" 2>/dev/null | grep -q '___emutls_get_address$'; then
    echo "$dll carries emulated TLS"; status=1
  fi
  for name in $(i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p'); do
    if ! echo "$name" | grep -Eiq "$allowed"; then
      echo "$dll imports $name"; status=1
    fi
  done
done
exit $status
