#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the native
# pure-logic tests, fuzz runs under ASan/UBSan and the format check
# (scripts/format.sh --check), then the Windows build's tests under Wine. Exits
# non-zero when anything fails. Each phase's time is said on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
phase() { echo "test.sh: $1 took $((SECONDS - start)) s" >&2; start=$SECONDS; }
scripts/setup.sh
phase setup
jobs=$(nproc)
# Most Wine tests wait on windows, timers and other processes rather than
# compute: they run PW_WINE_JOBS at a time, twice the cores unless given.
wine_jobs=${PW_WINE_JOBS:-$((jobs * 2))}

# The configurations are the presets of CMakePresets.json.
cmake --preset native >/dev/null
cmake --build build-native -j "$jobs"
phase "native build"
(cd build-native && ctest -j "$jobs" --output-on-failure)
phase "native tests"

# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
cmake --build build -j "$jobs"
phase "Windows build"
(cd build && ctest -j "$wine_jobs" --output-on-failure)
phase "Wine tests"
