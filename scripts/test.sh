#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test: the
# Windows build's tests under Wine, the 64-bit side's under 64-bit Wine beside
# them, and beside those the native pure-logic tests, fuzz
# runs under ASan/UBSan and the format check (scripts/format.sh --check). Exits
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
# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
cmake --build build -j "$jobs"
phase "Windows build"
# The 64-bit side (bridge/): the 64-bit library and its tests, which use the
# 32-bit build's helper, library and simulated world.
if grep -qs 'g++-posix' build-win64/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build-win64; fi
cmake --preset windows64 >/dev/null
cmake --build build-win64 -j "$jobs"
phase "64-bit build"

# The native build and its tests run beside the Wine tests, on the cores those
# leave idle while they wait; the native tests one at a time, so that each fuzz
# run (5 s) has about a core to itself. Their output follows the Wine tests'.
# On two cores the fuzz runs got through about 15 % fewer inputs in their 5 s
# there than alone: PW_NATIVE_FIRST=1 runs the native phase on its own, before
# the Wine tests.
native_phase() {
  local native_start=$SECONDS
  cmake --preset native >/dev/null || return 1
  cmake --build build-native -j "$jobs" || return 1
  echo "test.sh: native build took $((SECONDS - native_start)) s"
  native_start=$SECONDS
  (cd build-native && ctest -j "$1" --output-on-failure) || return 1
  echo "test.sh: native tests took $((SECONDS - native_start)) s"
}
native_log=build/native.log
if [ "${PW_NATIVE_FIRST-}" = 1 ]; then
  native_phase "$jobs" >"$native_log" 2>&1 && native=none || native=failed
  phase "native build and tests"
else
  native_phase 1 >"$native_log" 2>&1 &
  native=$!
fi

# The 64-bit tests (their own 64-bit prefixes) run beside the 32-bit ones, which
# mostly wait; their output follows the 32-bit tests'.
win64_log=build-win64/wine-tests.log
(cd build-win64 && ctest -j 4 --output-on-failure) >"$win64_log" 2>&1 &
win64=$!

wine_status=0
wine_log=build/wine-tests.log
(cd build && ctest -j "$wine_jobs" --output-on-failure) 2>&1 | tee "$wine_log" || wine_status=$?
phase "Wine tests"
win64_status=0
wait "$win64" || win64_status=$?
echo "--- 64-bit Wine tests ($win64_log) ---"
cat "$win64_log"
phase "wait for the 64-bit tests"
native_status=0
case $native in
  none) ;;
  failed) native_status=1 ;;
  *) wait "$native" || native_status=$? ;;
esac
echo "--- native build and tests ($native_log) ---"
cat "$native_log"
phase "wait for the native tests"
# Both runs' closing lines last, where a reader of the log's end looks.
echo "--- summary ---"
echo "native: $(grep -E 'tests passed|tests failed' "$native_log" | tail -1 || echo 'did not run to its end')"
echo "Wine:   $(grep -E 'tests passed|tests failed' "$wine_log" | tail -1 || echo 'did not run to its end')"
echo "64-bit: $(grep -E 'tests passed|tests failed' "$win64_log" | tail -1 || echo 'did not run to its end')"
[ "$wine_status" -eq 0 ] && [ "$native_status" -eq 0 ] && [ "$win64_status" -eq 0 ]
