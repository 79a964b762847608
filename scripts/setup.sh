#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing when all of it is there.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The x86-64 compilers and 64-bit Wine build and test the 64-bit library (bridge/).
# googletest gives the sources the Windows build compiles itself; the native build
# finds the installed libraries (libgtest-dev). locales has the Japanese locale
# source that the double-byte dialog font test builds. zip makes the release
# package (scripts/package.sh), unzip unpacks it for its test; llvm-14's
# dlltool makes the import library for Microsoft's linker, and lld-14's lld-link
# (a linker of Microsoft's kind) checks it.
packages=(
  cmake ninja-build googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686-win32 mingw-w64-tools binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 fonts-wine xvfb xauth
  clang libclang-rt-14-dev clang-format-14
  imagemagick x11-apps locales nlohmann-json3-dev
  zip unzip llvm-14 lld-14
)
for p in "${packages[@]}"; do have_pkg "$p" || need+=("$p"); done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
