#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the Windows
# build's tests under Wine, and beside them the native pure-logic tests, fuzz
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

wine_status=0
wine_log=build/wine-tests.log
(cd build && ctest -j "$wine_jobs" --output-on-failure) 2>&1 | tee "$wine_log" || wine_status=$?
phase "Wine tests"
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
[ "$wine_status" -eq 0 ] && [ "$native_status" -eq 0 ]
