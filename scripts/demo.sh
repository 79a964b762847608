#!/usr/bin/env bash
# Installs what is missing, builds the library and what the demo runs (not the
# tests and benchmarks), and plays the default simulated printer through the host
# program, in a Wine prefix of its own. The status window's pictures at each
# state change go to build/demo/shots/. Options go to the host (--help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
# pwhost depends on everything it loads and starts: the library, its resources
# and the simulated world.
cmake --build build -j "$(nproc)" --target pwhost
rm -rf build/demo/shots
exec tools/run-host.sh build --shots build/demo/shots "$@"
