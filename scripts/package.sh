#!/usr/bin/env bash
# Makes the release package of the Windows builds: dist/printwatch-<version>-win32.zip
# with both libraries: in win32/ the 32-bit V_PMON02.DLL, its resource library
# PWRES.DLL and V_PMON32.EXE, the helper that the 64-bit library starts, with the
# 32-bit import libraries; in win64/ the 64-bit V_PMON02.DLL for 64-bit hosts
# with its import libraries. Besides them: the public header, the examples,
# docs/api.md, a README with the integration section, the LICENSE, the debug
# symbols of each stripped program and library in a file of their own (debug/)
# and SHA256SUMS.
#   scripts/package.sh [BUILD_DIR [BUILD64_DIR [DIST_DIR]]]
#   (default: build, the folder build-win64 beside BUILD_DIR, dist)
# The version is the product's, from cmake/PwVersion.cmake (each build writes it
# to generated/version.txt); both builds must carry the same one.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" 2>/dev/null && pwd) || { echo "package.sh: no build folder ${1:-$src/build}" >&2; exit 2; }
build64_arg=${2:-$(dirname "$build")/build-win64}
build64=$(cd "$build64_arg" 2>/dev/null && pwd) ||
  { echo "package.sh: no 64-bit build folder $build64_arg (cmake --preset windows64 && cmake --build build-win64)" >&2; exit 2; }
dist=${3:-$src/dist}

# The helper's file is V_PMON32.exe in the build; it ships as V_PMON32.EXE.
helper=$(find "$build/bin" -maxdepth 1 -iname V_PMON32.EXE -print -quit 2>/dev/null || true)
[ -n "$helper" ] || { echo "package.sh: $build/bin/V_PMON32.EXE is missing: build first (cmake --build $build)" >&2; exit 2; }
for f in generated/version.txt bin/V_PMON02.DLL bin/PWRES.DLL lib/libv_pmon02.a lib/V_PMON02.lib; do
  [ -f "$build/$f" ] || { echo "package.sh: $build/$f is missing: build first (cmake --build $build)" >&2; exit 2; }
done
for f in generated/version.txt bin/V_PMON02.DLL lib/libv_pmon02.a lib/V_PMON02.lib; do
  [ -f "$build64/$f" ] || { echo "package.sh: $build64/$f is missing: build the 64-bit side first (cmake --build $build64)" >&2; exit 2; }
done
version=$(tr -d '[:space:]' <"$build/generated/version.txt")
[ -n "$version" ] || { echo "package.sh: no version in $build/generated/version.txt" >&2; exit 2; }
version64=$(tr -d '[:space:]' <"$build64/generated/version.txt")
[ "$version64" = "$version" ] ||
  { echo "package.sh: the 64-bit build $build64 is of version \"$version64\", the 32-bit build of $version" >&2; exit 2; }
name=printwatch-$version
objcopy32=i686-w64-mingw32-objcopy
objcopy64=x86_64-w64-mingw32-objcopy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/$name
for bits in win32 win64; do mkdir -p "$root/$bits/bin" "$root/$bits/lib" "$root/$bits/debug"; done
mkdir -p "$root/include" "$root/docs" "$root/examples"

# strip_into OBJCOPY FILE BITS NAME: FILE, stripped, as BITS/bin/NAME; its
# symbols go to BITS/debug/NAME.debug, which the stripped file names in its
# .gnu_debuglink (a debugger looks for it beside the file or in debug/).
strip_into() {
  local objcopy=$1 file=$2 bits=$3 name=$4
  $objcopy --only-keep-debug "$file" "$root/$bits/debug/$name.debug"
  $objcopy --strip-all "$file" "$work/stripped"
  (cd "$root/$bits/debug" && $objcopy --add-gnu-debuglink="$name.debug" "$work/stripped" "$root/$bits/bin/$name")
  rm "$work/stripped"
}
strip_into $objcopy32 "$build/bin/V_PMON02.DLL" win32 V_PMON02.DLL
strip_into $objcopy32 "$helper" win32 V_PMON32.EXE
$objcopy32 --strip-all "$build/bin/PWRES.DLL" "$root/win32/bin/PWRES.DLL"
strip_into $objcopy64 "$build64/bin/V_PMON02.DLL" win64 V_PMON02.DLL
cp "$build/lib/libv_pmon02.a" "$build/lib/V_PMON02.lib" "$root/win32/lib/"
cp "$build64/lib/libv_pmon02.a" "$build64/lib/V_PMON02.lib" "$root/win64/lib/"
cp "$src/include/printwatch.h" "$root/include/"
cp "$src/docs/api.md" "$root/docs/"
cp "$src/examples/minimal_host.c" "$src/examples/linked_host.c" "$root/examples/"
cp "$src/LICENSE" "$root/"

# The README: what the package is, its version, and the repository README's
# integration section, from its heading to the next one of its level.
integration=$(awk '/^## Use it from your driver/ { on = 1 } on && /^## / && !/^## Use it from your driver/ { exit } on { print }' "$src/README.md")
[ -n "$integration" ] || { echo "package.sh: README.md has no section \"## Use it from your driver\"" >&2; exit 2; }
{
  echo "# Printwatch $version for Windows, 32-bit and 64-bit hosts"
  echo
  echo "V_PMON02.DLL $version, the core library of Printwatch, the status monitor for VESKA"
  echo "inkjet printers: a DLL whose thirteen cdecl exports a printer driver or a companion"
  echo "program calls to monitor a printer, read its status and open its status window. It"
  echo "comes twice: the 32-bit library in win32/, and in win64/ the 64-bit library of the"
  echo "same name and exports for 64-bit hosts, which runs the 32-bit one in a helper process"
  echo "(V_PMON32.EXE). docs/api.md is the reference (its links to source files point into"
  echo "the source repository); LICENSE is the licence (MIT)."
  echo
  echo "| file | what it is |"
  echo "|---|---|"
  echo "| \`win32/bin/V_PMON02.DLL\` | the library for 32-bit hosts, version $version (stripped) |"
  echo "| \`win32/bin/PWRES.DLL\` | its resource library: texts, dialogs, pictures |"
  echo "| \`win32/bin/V_PMON32.EXE\` | the 32-bit helper that the 64-bit library starts; it loads the \`V_PMON02.DLL\` beside it (stripped) |"
  echo "| \`win32/lib/libv_pmon02.a\` | import library for MinGW, 32-bit hosts |"
  echo "| \`win32/lib/V_PMON02.lib\` | import library for Microsoft's linker, 32-bit hosts |"
  echo "| \`win32/debug/V_PMON02.DLL.debug\` | the 32-bit DLL's debug symbols (its .gnu_debuglink names this file) |"
  echo "| \`win32/debug/V_PMON32.EXE.debug\` | the helper's debug symbols (its .gnu_debuglink names this file) |"
  echo "| \`win64/bin/V_PMON02.DLL\` | the library for 64-bit hosts, version $version (stripped): the same thirteen exports |"
  echo "| \`win64/lib/libv_pmon02.a\` | import library for MinGW, 64-bit hosts |"
  echo "| \`win64/lib/V_PMON02.lib\` | import library for Microsoft's linker, 64-bit hosts |"
  echo "| \`win64/debug/V_PMON02.DLL.debug\` | the 64-bit DLL's debug symbols (its .gnu_debuglink names this file) |"
  echo "| \`include/printwatch.h\` | the header, C89 and C++, for both |"
  echo "| \`examples/\` | a minimal host that loads the DLL, and one linked against the import library |"
  echo "| \`SHA256SUMS\` | checksums of every other file (\`sha256sum -c SHA256SUMS\`) |"
  echo
  echo "What goes where on an installation (docs/api.md, \"Installing for 64-bit hosts\"):"
  echo
  echo "- The three files of \`win32/bin/\` together in one folder of the 32-bit system:"
  echo "  \`%SystemRoot%\\SysWOW64\` on 64-bit Windows, or the product's own folder. A 32-bit"
  echo "  host loads this \`V_PMON02.DLL\`; \`V_PMON32.EXE\` serves only the 64-bit library, so an"
  echo "  installation for 32-bit hosts alone needs the two DLLs only."
  echo "- \`win64/bin/V_PMON02.DLL\` where 64-bit drivers load it: \`%SystemRoot%\\System32\` on"
  echo "  64-bit Windows, or the 64-bit driver's folder. It starts the helper named by the REG_SZ"
  echo "  \"Helper32\" (a full path) under HKLM \`software\\VESKA\\PRW3\` in the 32-bit registry"
  echo "  view, else \`V_PMON32.EXE\` in \`SysWOW64\`: write \"Helper32\" when the 32-bit files lie"
  echo "  elsewhere."
  echo "- The installation's registry keys (HKLM \`software\\VESKA\\...\`) go into the 32-bit view"
  echo "  whatever the host's bitness: the 32-bit library reads them (a 64-bit installer opens"
  echo "  them with \`KEY_WOW64_32KEY\`)."
  echo "- The import libraries, the header and \`debug/\` are for building and debugging hosts;"
  echo "  they are not installed."
  echo
  echo "$integration"
} >"$root/README.md"

# Every file dated the source's last commit, so that a package of the same
# sources is the same bytes.
stamp=$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)
(cd "$root" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
find "$root" -exec touch -h -d "@$stamp" {} +
mkdir -p "$dist"
zip_path=$(cd "$dist" && pwd)/$name-win32.zip
rm -f "$zip_path"
(cd "$work" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -q -@ "$zip_path")
echo "$zip_path"
