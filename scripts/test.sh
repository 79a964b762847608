#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the native
# pure-logic tests, fuzz runs under ASan/UBSan and the format check
# (scripts/format.sh --check), then the Windows build's tests under Wine. Exits
# non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# The configurations are the presets of CMakePresets.json.
cmake --preset native >/dev/null
cmake --build build-native -j "$jobs"
(cd build-native && ctest -j "$jobs" --output-on-failure)

# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
cmake --build build -j "$jobs"
cd build && ctest -j "$jobs" --output-on-failure
