#!/usr/bin/env bash
# Makes the release package of a Windows build: dist/printwatch-<version>-win32.zip
# with the stripped V_PMON02.DLL and PWRES.DLL, the public header, both import
# libraries, the examples, docs/api.md, a README with the integration section,
# the LICENSE, the DLL's debug symbols in a file of their own and SHA256SUMS.
#   scripts/package.sh [BUILD_DIR [DIST_DIR]]   (default: build, dist)
# The version is the product's, from cmake/PwVersion.cmake (the build writes it
# to BUILD_DIR/generated/version.txt). The binaries and import libraries lie
# in win32/, so that a 64-bit library can lie beside them in win64/ one day.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" 2>/dev/null && pwd) || { echo "package.sh: no build folder ${1:-$src/build}" >&2; exit 2; }
dist=${2:-$src/dist}

for f in generated/version.txt bin/V_PMON02.DLL bin/PWRES.DLL lib/libv_pmon02.a lib/V_PMON02.lib; do
  [ -f "$build/$f" ] || { echo "package.sh: $build/$f is missing: build first (cmake --build $build)" >&2; exit 2; }
done
version=$(tr -d '[:space:]' <"$build/generated/version.txt")
[ -n "$version" ] || { echo "package.sh: no version in $build/generated/version.txt" >&2; exit 2; }
name=printwatch-$version
objcopy=i686-w64-mingw32-objcopy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/$name
mkdir -p "$root/win32/bin" "$root/win32/lib" "$root/win32/debug" "$root/include" "$root/docs" "$root/examples"

# The DLL's symbols go to a file of their own, which the stripped DLL names in
# its .gnu_debuglink (a debugger looks for it beside the DLL or in debug/).
$objcopy --only-keep-debug "$build/bin/V_PMON02.DLL" "$root/win32/debug/V_PMON02.DLL.debug"
$objcopy --strip-all "$build/bin/V_PMON02.DLL" "$work/V_PMON02.DLL"
(cd "$root/win32/debug" && $objcopy --add-gnu-debuglink=V_PMON02.DLL.debug "$work/V_PMON02.DLL" "$root/win32/bin/V_PMON02.DLL")
$objcopy --strip-all "$build/bin/PWRES.DLL" "$root/win32/bin/PWRES.DLL"
cp "$build/lib/libv_pmon02.a" "$build/lib/V_PMON02.lib" "$root/win32/lib/"
cp "$src/include/printwatch.h" "$root/include/"
cp "$src/docs/api.md" "$root/docs/"
cp "$src/examples/minimal_host.c" "$src/examples/linked_host.c" "$root/examples/"
cp "$src/LICENSE" "$root/"

# The README: what the package is, its version, and the repository README's
# integration section, from its heading to the next one of its level.
integration=$(awk '/^## Use it from your driver/ { on = 1 } on && /^## / && !/^## Use it from your driver/ { exit } on { print }' "$src/README.md")
[ -n "$integration" ] || { echo "package.sh: README.md has no section \"## Use it from your driver\"" >&2; exit 2; }
{
  echo "# Printwatch $version for 32-bit Windows"
  echo
  echo "V_PMON02.DLL $version, the core library of Printwatch, the status monitor for VESKA"
  echo "inkjet printers: a 32-bit DLL whose thirteen cdecl exports a printer driver or a"
  echo "companion program calls to monitor a printer, read its status and open its status"
  echo "window. docs/api.md is the reference (its links to source files point into the"
  echo "source repository); LICENSE is the licence (MIT)."
  echo
  echo "| file | what it is |"
  echo "|---|---|"
  echo "| \`win32/bin/V_PMON02.DLL\` | the library, version $version (stripped) |"
  echo "| \`win32/bin/PWRES.DLL\` | its resource library: texts, dialogs, pictures |"
  echo "| \`win32/lib/libv_pmon02.a\` | import library for MinGW |"
  echo "| \`win32/lib/V_PMON02.lib\` | import library for Microsoft's linker |"
  echo "| \`win32/debug/V_PMON02.DLL.debug\` | the DLL's debug symbols (its .gnu_debuglink names this file) |"
  echo "| \`include/printwatch.h\` | the header, C89 and C++ |"
  echo "| \`examples/\` | a minimal host that loads the DLL, and one linked against the import library |"
  echo "| \`SHA256SUMS\` | checksums of every other file (\`sha256sum -c SHA256SUMS\`) |"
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
