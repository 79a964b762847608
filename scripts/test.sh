#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the native
# pure-logic tests and fuzz runs under ASan/UBSan, then the Windows build's tests
# under Wine. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build-native -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-native -j "$jobs"
(cd build-native && ctest -j "$jobs" --output-on-failure)

# A Windows build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
cmake --build build -j "$jobs"
cd build && ctest -j "$jobs" --output-on-failure
