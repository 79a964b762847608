#!/usr/bin/env bash
# Builds and runs the benchmarks. The native ones need a release build without
# the sanitizers, so they get a build folder of their own (build-bench/).
# Extra arguments go to the native benchmark, e.g. --benchmark_filter=Parse.
set -euo pipefail
cd "$(dirname "$0")/.."

# Native: status reply parser throughput.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPW_SANITIZE=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-bench --target status_parser_bench
build-bench/bench/status_parser_bench "$@"

# --- Wine: PrGetStatus benchmark -------------------------------------------
# Placeholder: the PrGetStatus benchmark under Wine is added here (build in the
# Windows build, run through its wine-run), by its own owner.
# ---------------------------------------------------------------------------
