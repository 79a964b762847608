#!/bin/sh
# The import libraries import each export of the .def file from V_PMON02.DLL by
# its undecorated name (cdecl: the linker's symbol _Name on i386, Name on
# x86-64, the DLL's Name), and nothing else; and a program built for
# Microsoft's ABI links against V_PMON02.lib with a Microsoft-compatible linker
# (LLVM's lld-link; Microsoft's own does not run here) and imports the names
# from V_PMON02.DLL.
#   check-import-libs.sh LIBDIR DEF INCLUDEDIR [x86-64]
# the last form for the 64-bit build's import libraries.
lib=$1
def=$2
include=$3
# The linker's symbol of a C name: with an underscore on i386 ("noprefix": the
# DLL's name is the symbol's without it), the name itself on x86-64 ("name").
tools=i686-w64-mingw32
target=i686-pc-windows-msvc
c=_
nametype=noprefix
if [ "${4-}" = x86-64 ]; then
  tools=x86_64-w64-mingw32
  target=x86_64-pc-windows-msvc
  c=
  nametype=name
fi
work=${TMPDIR:-/tmp}/pw-importlibs.$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
tool() {
  for t in "$@"; do command -v "$t" >/dev/null 2>&1 && { echo "$t"; return; }; done
  echo "$1"
}
readobj=$(tool llvm-readobj llvm-readobj-14)
lldlink=$(tool lld-link lld-link-14)
clang=$(tool clang clang-14)
listed=$(sed -n '/^EXPORTS/,$p' "$def" | sed '1d; s/;.*//; s/[[:space:]]*@.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' | sort)
[ -n "$listed" ] || fail "$def lists no exports"

# V_PMON02.lib: one short import member per export, code, its name the symbol's
# (without the leading underscore on i386), from V_PMON02.DLL.
"$readobj" --coff-imports "$lib/V_PMON02.lib" >"$work/msvc.txt" 2>&1 || fail "$readobj cannot read V_PMON02.lib"
msvc=$(awk '/^File: /{file=$2} /^Format: COFF-import-file/{imp=1} /^Name type: /{type=$3}
  /^Symbol: / && $2 !~ /^__imp_/ { if (imp) print file, type, $2; imp=0 }' "$work/msvc.txt" | sort -k3)
expected=$(for n in $listed; do echo "V_PMON02.DLL $nametype $c$n"; done | sort -k3)
[ "$msvc" = "$expected" ] || fail "V_PMON02.lib does not import the .def's names undecorated:
$msvc"
for n in $listed; do
  grep -qx "Symbol: __imp_$c$n" "$work/msvc.txt" || fail "V_PMON02.lib has no __imp_$c$n"
done
if grep -q '@' "$work/msvc.txt"; then fail "V_PMON02.lib carries decorated names:"; grep '@' "$work/msvc.txt"; fi

# libv_pmon02.a: the symbol and __imp_ before it for each export, and Name in
# its hint/name entries.
$tools-nm "$lib/libv_pmon02.a" >"$work/mingw.txt" 2>&1 || fail "nm cannot read libv_pmon02.a"
mingw=$(sed -n "s/^[0-9a-f]* T $c\\(Pr[A-Za-z]*\\)\$/\\1/p" "$work/mingw.txt" | sort)
[ "$mingw" = "$listed" ] || fail "libv_pmon02.a does not define the .def's names: $mingw"
for n in $listed; do
  grep -q " I __imp_$c$n\$" "$work/mingw.txt" || fail "libv_pmon02.a has no __imp_$c$n"
done
$tools-objdump -s -j '.idata$7' "$lib/libv_pmon02.a" | grep -q 'V_PMON02.DLL' ||
  fail "libv_pmon02.a does not name V_PMON02.DLL"

# A program of Microsoft's ABI, compiled against the public header, links with
# V_PMON02.lib alone (no runtime library) and imports every name undecorated.
cat >"$work/uses.c" <<'SRC'
#include <printwatch.h>
int __cdecl start(void) {
    unsigned long mainId = 0, subId = 0;
    int size = 0, n = 0, net = 0;
    void* data = 0;
    if (PrMonitoringStart(0, "a", "b", "c", "d", 0, 0, 0) == PW_OK) n = 1;
    n += PrGetChannel(&mainId, &subId) + PrGetDeviceID(0, &size) + PrGetStatus(0, &n, &n, &n, &n, &n);
    n += PrSendPrinterData(0, &size, &data) + PrGetPrinterData(0, &size, &data) + PrReleasePrinterData(&data);
    n += PrSetRegDefaultValue("a", "b", "c", "d", 0) + PrReleaseRegistry("a", "b", "c", "d");
    n += PrGetTimerValue(mainId, &net) + PrStartView(PW_REQUEST_DETAIL, "a", "b", "c", "d", 0, 0, 0, PW_VIEW_ARGUMENTS);
    n += PrStartPreference("a", "b", "c", "d", 0, 0) + PrMonitoringEnd();
    return n;
}
SRC
if "$clang" --target=$target -std=c89 -pedantic -Wall -Wextra -Werror -ffreestanding -I"$include" \
     -c "$work/uses.c" -o "$work/uses.obj" 2>"$work/cc.txt"; then
  if "$lldlink" /nologo /entry:start /subsystem:console /nodefaultlib "$work/uses.obj" "$lib/V_PMON02.lib" \
       /out:"$work/uses.exe" >"$work/link.txt" 2>&1; then
    $tools-objdump -p "$work/uses.exe" >"$work/pe.txt"
    grep -q 'DLL Name: V_PMON02.DLL' "$work/pe.txt" || fail "the linked program does not import from V_PMON02.DLL"
    imported=$(sed -n '/DLL Name: V_PMON02.DLL/,/^$/p' "$work/pe.txt" | awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort)
    [ "$imported" = "$listed" ] || fail "the linked program imports: $imported"
  else
    fail "$lldlink cannot link against V_PMON02.lib:"; cat "$work/link.txt"
  fi
else
  fail "clang (Microsoft ABI) cannot compile against printwatch.h:"; cat "$work/cc.txt"
fi
[ $status -eq 0 ] && echo "both import libraries import the $(echo "$listed" | wc -l) exports undecorated from V_PMON02.DLL"
exit $status
