#!/usr/bin/env bash
# The release package as a driver team gets it: scripts/package.sh makes the
# zip of the two builds; it is unpacked and checked (its layout, SHA256SUMS, the
# version in its name, its README and every binary's VERSIONINFO, each
# stripped binary's debug link, the machine and exports of each library, the
# import libraries of both); the packaged examples are compiled against the
# packaged header and import library alone (linked_host.c for 64-bit hosts
# too), and run with the packaged 32-bit DLLs in a clean Wine prefix of their
# own on a simulated printer, their output checked.
#   check-package.sh SOURCE_DIR BUILD_DIR DESKTOP_HOLDER [BUILD64_DIR]
# (BUILD64_DIR: the 64-bit build, by default build-win64 beside BUILD_DIR)
set -uo pipefail
src=$1
build=$2
holder=$3
build64=${4-}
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
zip=$("$src/scripts/package.sh" "$build" "$build64" "$work/dist") || { echo "FAIL: package.sh failed"; exit 1; }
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
win32/bin/V_PMON32.EXE
win32/debug/V_PMON02.DLL.debug
win32/debug/V_PMON32.EXE.debug
win32/lib/V_PMON02.lib
win32/lib/libv_pmon02.a
win64/bin/V_PMON02.DLL
win64/debug/V_PMON02.DLL.debug
win64/lib/V_PMON02.lib
win64/lib/libv_pmon02.a"
actual=$(cd "$pkg" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the package holds:
$actual"
(cd "$pkg" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(wc -l <"$pkg/SHA256SUMS")" -eq 17 ] || fail "SHA256SUMS does not list the 17 other files"
cmp -s "$pkg/include/printwatch.h" "$src/include/printwatch.h" || fail "the packaged header is not include/printwatch.h"
grep -q "MIT License" "$pkg/LICENSE" || fail "LICENSE is not the MIT licence"
head -1 "$pkg/README.md" | grep -qF "$version" || fail "the package's README does not name version $version"
grep -q '^## Use it from your driver' "$pkg/README.md" || fail "the package's README has no integration section"
# Its table names every other file of the package.
for f in $(echo "$expected" | grep -v -e '^README.md$' -e '^LICENSE$' -e '^docs/' -e '^examples/'); do
  grep -qF "| \`$f\` |" "$pkg/README.md" || fail "the package's README does not list $f"
done

# Every shipped binary is of its folder's machine, and its version resource
# names the version.
for bin in win32/bin/V_PMON02.DLL win32/bin/PWRES.DLL win32/bin/V_PMON32.EXE win64/bin/V_PMON02.DLL; do
  case $bin in
    win64/*) tools=x86_64-w64-mingw32 format=pei-x86-64 magic='020b	(PE32+)' ;;
    *) tools=i686-w64-mingw32 format=pei-i386 magic='010b	(PE32)' ;;
  esac
  $tools-objdump -f -p "$pkg/$bin" >"$work/headers" 2>&1
  grep -q "file format $format\$" "$work/headers" || fail "$bin is not a $format image"
  grep -qF "Magic			$magic" "$work/headers" || fail "$bin is not $magic"
  for key in FileVersion ProductVersion; do
    got=$(i686-w64-mingw32-strings -el "$pkg/$bin" | grep -A1 -x "$key" | sed -n 2p)
    [ "$got" = "$version" ] || fail "$bin has $key \"$got\", not $version"
  done
done

# Each library and the helper without their symbols, which lie in the debug
# file that their link names, by name and by its checksum (CRC-32, the last
# four bytes of the link: gzip ends with the same one of its input).
hex() { od -An -tx1 | tr -d ' \n'; }
for bin in win32/bin/V_PMON02.DLL win32/bin/V_PMON32.EXE win64/bin/V_PMON02.DLL; do
  case $bin in win64/*) tools=x86_64-w64-mingw32 ;; *) tools=i686-w64-mingw32 ;; esac
  name=$(basename "$bin")
  debug=$pkg/${bin%%/*}/debug/$name.debug
  $tools-objdump -h "$pkg/$bin" >"$work/sections"
  grep -q ' \.debug_' "$work/sections" && fail "the packaged $bin keeps debug sections"
  grep -q ' \.gnu_debuglink' "$work/sections" || fail "the packaged $bin has no .gnu_debuglink"
  : >"$work/debuglink"
  $tools-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$pkg/$bin" "$work/scratch" 2>/dev/null
  link=$(tr '\0' '\n' <"$work/debuglink" | head -1)
  [ "$link" = "$name.debug" ] || fail "the debug link of $bin names \"$link\""
  [ "$(tail -c4 "$work/debuglink" | hex)" = "$(gzip -c "$debug" | tail -c8 | head -c4 | hex)" ] ||
    fail "the debug link of $bin does not match ${debug#"$pkg/"}"
  $tools-objdump -h "$debug" | grep -q ' \.debug_info' || fail "${debug#"$pkg/"} has no .debug_info"
done

# Both libraries export the thirteen names of the export list, undecorated,
# and both folders' import libraries import them so.
for bits in win32 win64; do
  case $bits in win64) tools=x86_64-w64-mingw32 arch=x86-64 ;; *) tools=i686-w64-mingw32 arch= ;; esac
  out=$(OBJDUMP=$tools-objdump "$src/tests/check-exports.sh" "$pkg/$bits/bin/V_PMON02.DLL" "$src/exports/V_PMON02.def" 2>&1) ||
    fail "$bits/bin/V_PMON02.DLL: $out"
  out=$("$src/tests/check-import-libs.sh" "$pkg/$bits/lib" "$src/exports/V_PMON02.def" "$pkg/include" $arch 2>&1) ||
    fail "the import libraries of $bits/lib: $out"
done

# The examples, built from the package alone, beside the packaged DLLs.
run=$work/run
mkdir -p "$run"
cp "$pkg/win32/bin/V_PMON02.DLL" "$pkg/win32/bin/PWRES.DLL" "$run/"
cc="i686-w64-mingw32-gcc -std=c89 -pedantic -Wall -Wextra -Werror -I$pkg/include -static-libgcc"
$cc "$pkg/examples/minimal_host.c" -o "$run/minimal_host.exe" || fail "minimal_host.c does not build from the package"
$cc "$pkg/examples/linked_host.c" -L"$pkg/win32/lib" -lv_pmon02 -o "$run/linked_host.exe" ||
  fail "linked_host.c does not build against the packaged import library"
# And for 64-bit hosts against win64/lib: a PE32+ program that imports the
# names it calls from V_PMON02.DLL (it runs in a 64-bit prefix, not here).
cc64="x86_64-w64-mingw32-gcc -std=c89 -pedantic -Wall -Wextra -Werror -I$pkg/include -static-libgcc"
if $cc64 "$pkg/examples/linked_host.c" -L"$pkg/win64/lib" -lv_pmon02 -o "$work/linked_host64.exe"; then
  x86_64-w64-mingw32-objdump -p "$work/linked_host64.exe" >"$work/pe64"
  grep -qF "Magic			020b	(PE32+)" "$work/pe64" || fail "linked_host.c for 64-bit hosts is not a PE32+ program"
  imported=$(sed -n '/DLL Name: V_PMON02.DLL/,/^$/p' "$work/pe64" | awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort | tr '\n' ' ')
  [ "$imported" = "PrGetChannel PrGetDeviceID PrGetStatus PrGetTimerValue PrMonitoringEnd PrMonitoringStart " ] ||
    fail "linked_host.c for 64-bit hosts imports from V_PMON02.DLL: $imported"
else
  fail "linked_host.c does not build for 64-bit hosts against the packaged win64 import library"
fi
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
