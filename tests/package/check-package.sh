#!/usr/bin/env bash
# The release package as a driver team gets it: scripts/package.sh makes the
# zip of a build; it is unpacked and checked (its layout, SHA256SUMS, the
# version in its name, its README and every binary's VERSIONINFO, the stripped
# DLL's debug link); the packaged examples are compiled against the packaged
# header and import library alone, and run with the packaged DLLs in a clean
# Wine prefix of their own on a simulated printer, their output checked.
#   check-package.sh SOURCE_DIR BUILD_DIR DESKTOP_HOLDER
set -uo pipefail
src=$1
build=$2
holder=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/pw-package.XXXXXX")
. "$src/tests/wine-env.sh"
cleanup() {
  pw_wine_cleanup "$work/wine" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

version=$(tr -d '[:space:]' <"$build/generated/version.txt")
zip=$("$src/scripts/package.sh" "$build" "$work/dist") || { echo "FAIL: package.sh failed"; exit 1; }
[ "$(basename "$zip")" = "printwatch-$version-win32.zip" ] || fail "the package is named $(basename "$zip")"
mkdir -p "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || { echo "FAIL: the package does not unzip"; exit 1; }
pkg=$work/unpacked/printwatch-$version
[ -d "$pkg" ] || { echo "FAIL: no folder printwatch-$version in the package"; exit 1; }

# Its files, exactly.
expected="LICENSE
README.md
SHA256SUMS
docs/api.md
examples/linked_host.c
examples/minimal_host.c
include/printwatch.h
win32/bin/PWRES.DLL
win32/bin/V_PMON02.DLL
win32/debug/V_PMON02.DLL.debug
win32/lib/V_PMON02.lib
win32/lib/libv_pmon02.a"
actual=$(cd "$pkg" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the package holds:
$actual"
(cd "$pkg" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(wc -l <"$pkg/SHA256SUMS")" -eq 11 ] || fail "SHA256SUMS does not list the 11 other files"
cmp -s "$pkg/include/printwatch.h" "$src/include/printwatch.h" || fail "the packaged header is not include/printwatch.h"
grep -q "MIT License" "$pkg/LICENSE" || fail "LICENSE is not the MIT licence"
head -1 "$pkg/README.md" | grep -qF "$version" || fail "the package's README does not name version $version"
grep -q '^## Use it from your driver' "$pkg/README.md" || fail "the package's README has no integration section"

# Every shipped binary's version resource names the version.
for dll in V_PMON02.DLL PWRES.DLL; do
  for key in FileVersion ProductVersion; do
    got=$(i686-w64-mingw32-strings -el "$pkg/win32/bin/$dll" | grep -A1 -x "$key" | sed -n 2p)
    [ "$got" = "$version" ] || fail "$dll has $key \"$got\", not $version"
  done
done
# The DLL without its symbols, which lie in the debug file that its link names.
i686-w64-mingw32-objdump -h "$pkg/win32/bin/V_PMON02.DLL" >"$work/sections"
grep -q ' \.debug_' "$work/sections" && fail "the packaged V_PMON02.DLL keeps debug sections"
grep -q ' \.gnu_debuglink' "$work/sections" || fail "the packaged V_PMON02.DLL has no .gnu_debuglink"
i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$pkg/win32/bin/V_PMON02.DLL" "$work/scratch.dll"
link=$(tr '\0' '\n' <"$work/debuglink" | head -1)
[ "$link" = "V_PMON02.DLL.debug" ] || fail "the debug link names \"$link\""
i686-w64-mingw32-objdump -h "$pkg/win32/debug/V_PMON02.DLL.debug" | grep -q ' \.debug_info' ||
  fail "the debug file has no .debug_info"

# The examples, built from the package alone, beside the packaged DLLs.
run=$work/run
mkdir -p "$run"
cp "$pkg/win32/bin/V_PMON02.DLL" "$pkg/win32/bin/PWRES.DLL" "$run/"
cc="i686-w64-mingw32-gcc -std=c89 -pedantic -Wall -Wextra -Werror -I$pkg/include -static-libgcc"
$cc "$pkg/examples/minimal_host.c" -o "$run/minimal_host.exe" || fail "minimal_host.c does not build from the package"
$cc "$pkg/examples/linked_host.c" -L"$pkg/win32/lib" -lv_pmon02 -o "$run/linked_host.exe" ||
  fail "linked_host.c does not build against the packaged import library"
[ $status -eq 0 ] || exit $status

# A clean prefix with a simulated printer, whose bidirectional library is the
# simulated one of the build (named by the driver key).
pw_wine_setup "$work/wine" "$holder" >/dev/null 2>&1
pw_wine_env "$work/wine"
zbapi="Z:$(printf '%s' "$build/bin/ZBAPI.DLL" | sed 's|/|\\|g')"
cat >"$work/package.scn" <<SCN
[World]
SetupDir = C:\\Printwatch\\Package\\

[Printer]
Name = PW Package Printer
Driver = VESKA PX-P
Profile = PX-P
Library = $zbapi
DeviceID = MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-P;CLS:PRINTER;
Channel = 0x00000004, 0x0007
Channel = 0x10010003, 0x0003
LocalMonitoringTimer = 5
Status = @BDC ST\\r\\nST:04;IQ:4B3C50645A4664;\\f
SCN
scenario="Z:$(printf '%s' "$work/package.scn" | sed 's|/|\\|g')"
wine "$build/bin/simworld.exe" apply "$scenario" </dev/null || fail "the simulated printer cannot be set up"
args=("PW Package Printer" "VESKA PX-P" "PW Package Printer" "PX-P")
out=$(cd "$run" && timeout 60 wine minimal_host.exe "${args[@]}" </dev/null 2>&1 | tr -d '\r')
want="PrMonitoringStart: 0
PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003
PrGetStatus 1: 1, notify 0, sound 0, print state 1, status 1, notify class 1
PrGetStatus 2: 1, notify 0, sound 0, print state 1, status 1, notify class 1
PrGetStatus 3: 1, notify 0, sound 0, print state 1, status 1, notify class 1
PrStartView: 0
PrMonitoringEnd: 0"
[ "$out" = "$want" ] || fail "minimal_host.exe with the packaged DLL printed:
$out"
out=$(cd "$run" && timeout 60 wine linked_host.exe "${args[@]}" </dev/null 2>&1 | tr -d '\r')
want="PrMonitoringStart: 0
PrGetChannel: 0, main channel 0x00000004, sub channel 0x10010003
PrGetDeviceID(size): 1, size 46
PrGetDeviceID: 0, \"MFG:VESKA;CMD:ESCPL2,BDC;MDL:PX-P;CLS:PRINTER;\"
PrGetTimerValue: 5 s, network 0
PrGetStatus: 1, notify 0, sound 0, print state 1, status 1, notify class 1
PrMonitoringEnd: 0"
[ "$out" = "$want" ] || fail "linked_host.exe with the packaged DLL printed:
$out"
# No other V_PMON02.DLL is within their reach: without the packaged one they
# cannot start, so the runs above used it.
rm "$run/V_PMON02.DLL"
out=$(cd "$run" && timeout 60 wine minimal_host.exe "${args[@]}" </dev/null 2>&1 | tr -d '\r')
case $out in "cannot load V_PMON02.DLL"*) ;; *) fail "minimal_host.exe found another V_PMON02.DLL: $out" ;; esac
wine "$build/bin/simworld.exe" clear </dev/null >/dev/null 2>&1
[ $status -eq 0 ] && echo "printwatch-$version-win32.zip: complete, and its examples run from it in a clean prefix"
exit $status
