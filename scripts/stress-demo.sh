#!/usr/bin/env bash
# Runs the demo's host (pwhost.exe --polls 4, the built-in printer with its
# status window) RUNS times in a row (default 50) while stress-ng keeps every
# core busy, each run bounded to BOUND seconds (default 60; a run takes about
# 10). Reports each run and, at the end, the runs that hung; exits 1 when any
# did. The output of every run is kept in build/stress-demo/run-N.log.
#   scripts/stress-demo.sh [RUNS [BOUND]]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
bound=${2:-60}

# What this script needs beyond scripts/setup.sh: stress-ng.
if ! command -v stress-ng >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends stress-ng >/dev/null
fi
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build build -j "$(nproc)" --target pwhost >/dev/null

build=$(pwd)/build
out="$build/stress-demo"
mkdir -p "$out"
. tests/wine-env.sh
dir="$build/demo"
pw_wine_start "$dir" >/dev/null
stress_pid=
cleanup() {
  [ -n "$stress_pid" ] && kill "$stress_pid" 2>/dev/null || true
  pw_wine_cleanup "$dir"
}
trap cleanup EXIT
PW_WINE_SPOOLER=1 pw_wine_env "$dir"

# The load: a CPU worker per core, some memory and disk traffic, for longer
# than the runs can take; ended with this script.
stress-ng --cpu "$(nproc)" --vm 2 --vm-bytes 256M --hdd 1 --hdd-bytes 64M \
  --timeout $((runs * bound + 60))s --quiet </dev/null >"$out/stress-ng.log" 2>&1 &
stress_pid=$!
sleep 2
echo "stress-ng (pid $stress_pid): $(nproc) CPU workers, 2 memory workers, 1 disk worker; load $(cut -d' ' -f1-3 /proc/loadavg)"

hung=()
failed=()
for i in $(seq 1 "$runs"); do
  log="$out/run-$i.log"
  start=$(date +%s.%N)
  set +e
  (cd "$build/bin" && timeout -k 5 "$bound" wine pwhost.exe --polls 4 </dev/null >"$log" 2>&1)
  code=$?
  set -e
  took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    hung+=("$i")
    printf 'run %2d: HUNG, stopped after %s s (log %s)\n' "$i" "$bound" "$log"
    # What the hung host left in the prefix goes with its server.
    pw_wine_start "$dir" >/dev/null
    PW_WINE_SPOOLER=1 pw_wine_env "$dir"
  elif [ "$code" -ne 0 ] || ! grep -q 'PrMonitoringEnd: 0' "$log"; then
    failed+=("$i")
    printf 'run %2d: ended in %s s with exit code %d, without the session end (log %s)\n' "$i" "$took" "$code" "$log"
  else
    # A quit lost to a wait notice that came up during the close (the host asks again).
    again=$(tr -d '\r' <"$log" | sed -n 's/.*(after \([0-9]*\) WM_QUIT posts).*/ (the window needed \1 quits)/p')
    printf 'run %2d: ended in %s s%s\n' "$i" "$took" "$again"
  fi
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$runs runs: $((runs - ${#hung[@]} - ${#failed[@]})) ended, ${#hung[@]} hung: ${hung[*]:-none}; ${#failed[@]} ended badly: ${failed[*]:-none}"
[ ${#hung[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]
