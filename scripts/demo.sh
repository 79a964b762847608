#!/usr/bin/env bash
# Installs what is missing, builds the library and plays the default simulated
# printer through the host program, in a Wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
cmake --build build -j "$(nproc)"
exec tools/run-host.sh build "$@"
