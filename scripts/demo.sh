#!/usr/bin/env bash
# Installs what is missing, builds the library and plays the default simulated
# printer through the host program, in a Wine prefix of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build build -j "$(nproc)"
exec tools/run-host.sh build "$@"
