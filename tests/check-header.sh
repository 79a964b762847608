#!/bin/sh
# The public header compiles on its own as C89 (pedantic, every warning an
# error) and as C++, before and after <windows.h>, and its pointer types take
# the exports' addresses: a host in either language builds against it.
#   check-header.sh HEADER_DIR
# MSVC does not run here; the header keeps to what it takes as well (no C99,
# no GNU extensions, #pragma pack, __cdecl).
dir=$1
work=${TMPDIR:-/tmp}/pw-header.$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cat >"$work/alone.c" <<'SRC'
#include <printwatch.h>
#include <printwatch.h>
/* The pointer types fit the prototypes: no cast is needed. */
static PFN_PrMonitoringStart pw_start = PrMonitoringStart;
static PFN_PrMonitoringEnd pw_end = PrMonitoringEnd;
static PFN_PrGetChannel pw_channel = PrGetChannel;
static PFN_PrGetDeviceID pw_deviceId = PrGetDeviceID;
static PFN_PrGetStatus pw_status = PrGetStatus;
static PFN_PrSendPrinterData pw_send = PrSendPrinterData;
static PFN_PrGetPrinterData pw_get = PrGetPrinterData;
static PFN_PrReleasePrinterData pw_release = PrReleasePrinterData;
static PFN_PrSetRegDefaultValue pw_defaults = PrSetRegDefaultValue;
static PFN_PrReleaseRegistry pw_registry = PrReleaseRegistry;
static PFN_PrGetTimerValue pw_timer = PrGetTimerValue;
static PFN_PrStartView pw_view = PrStartView;
static PFN_PrStartPreference pw_preference = PrStartPreference;
/* The request block's structures are the sizes the library reads. */
typedef char header_is_24[sizeof(PW_REQUEST_HEADER) == 24 ? 1 : -1];
typedef char item_is_16[sizeof(PW_REQUEST_ITEM) == 16 ? 1 : -1];
int pw_use(void);
int pw_use(void) {
    return pw_start != 0 && pw_end != 0 && pw_channel != 0 && pw_deviceId != 0 && pw_status != 0 && pw_send != 0 && pw_get != 0 &&
           pw_release != 0 && pw_defaults != 0 && pw_registry != 0 && pw_timer != 0 && pw_view != 0 && pw_preference != 0;
}
SRC
printf '#include <windows.h>\n#include "alone.c"\n' >"$work/after.c"
cp "$work/alone.c" "$work/alone.cpp"
cp "$work/after.c" "$work/after.cpp"
status=0
flags="-Wall -Wextra -Werror -I$dir -c"
run() {
  if ! "$@" 2>"$work/errors"; then
    echo "failed: $*"; cat "$work/errors"; status=1
  fi
}
run i686-w64-mingw32-gcc -std=c89 -pedantic -Wstrict-prototypes -Wmissing-prototypes $flags "$work/alone.c" -o "$work/a.o"
run i686-w64-mingw32-gcc -std=c89 -pedantic $flags "$work/after.c" -I"$work" -o "$work/b.o"
run i686-w64-mingw32-g++ -std=c++98 -pedantic $flags "$work/alone.cpp" -o "$work/c.o"
run i686-w64-mingw32-g++ -std=c++17 -pedantic $flags "$work/after.cpp" -I"$work" -o "$work/d.o"
# C++ gives the exports C linkage: their symbols are the undecorated cdecl names.
if [ $status -eq 0 ] && ! i686-w64-mingw32-nm "$work/c.o" | grep -q ' U _PrMonitoringStart$'; then
  echo "the C++ object does not refer to _PrMonitoringStart (C linkage, cdecl):"
  i686-w64-mingw32-nm "$work/c.o" | grep Pr; status=1
fi
[ $status -eq 0 ] && echo "printwatch.h compiles as C89 and C++, alone and after <windows.h>"
exit $status
