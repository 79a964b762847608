#!/usr/bin/env bash
# Builds and runs the benchmarks. The native ones need a release build without
# the sanitizers, so they get a build folder of their own (build-bench/).
# Extra arguments go to the native benchmark, e.g. --benchmark_filter=Parse.
# The endurance run comes last and takes 100,000 polls of 10 ms (over 17 min);
# PW_ENDURANCE_TICKS=N shortens it for a quick look (0 leaves it out).
# PW_THREAD_MIX_SECONDS=N sets the length of each threading mix (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

# Native: status reply parser throughput.
cmake --preset bench >/dev/null
cmake --build build-bench --target status_parser_bench
build-bench/bench/status_parser_bench "$@"

# Wine: one PrGetStatus beside the I/O it must do, and the stale-target purge
# beside its registry I/O, in a prefix of its own.
cmake --preset windows >/dev/null
cmake --build build --target status_query_bench purge_bench meter_idle_bench status_latency_bench idle_window_bench \
  thread_mix_bench endurance_bench bridge_direct_bench
cmake --preset windows64 >/dev/null
cmake --build build-win64 --target bridge_bench
. tests/wine-env.sh
dir="$PWD/build/bench-wine"
pw_wine_setup "$dir" >/dev/null
trap 'pw_wine_cleanup "$dir"' EXIT
pw_wine_env "$dir"
(cd build/bin && wine status_query_bench.exe | stdbuf -oL tr -d '\r' && wine purge_bench.exe | stdbuf -oL tr -d '\r' &&
  wine meter_idle_bench.exe | stdbuf -oL tr -d '\r' && wine status_latency_bench.exe | stdbuf -oL tr -d '\r' &&
  wine idle_window_bench.exe | stdbuf -oL tr -d '\r' &&
  wine thread_mix_bench.exe --seconds "${PW_THREAD_MIX_SECONDS:-30}" | stdbuf -oL tr -d '\r')
# The 64-bit library beside the 32-bit one, in a 64-bit prefix of its own.
dir64="$PWD/build-win64/bench-wine"
(export PW_WINE_ARCH=win64 && pw_wine_setup "$dir64" >/dev/null)
trap 'pw_wine_cleanup "$dir"; pw_wine_cleanup "$dir64"' EXIT
(export PW_WINE_ARCH=win64 && pw_wine_env "$dir64" && cd build-win64/bin && wine bridge_bench.exe | stdbuf -oL tr -d '\r')
# The endurance run: the status window follows the simulated world's jobs, so it
# runs with our own spooler library (bin/winspool.drv).
(PW_WINE_SPOOLER=1 pw_wine_env "$dir" && cd build/bin && wine endurance_bench.exe | stdbuf -oL tr -d '\r')
