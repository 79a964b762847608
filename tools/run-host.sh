#!/usr/bin/env bash
# Runs the host program in a Wine prefix of its own, on a display of its own so
# that the status window can open: run-host.sh BUILD [options]. The prefix is
# made on the first run and kept (BUILD/demo); the host sets up the simulated
# printer world anew each time.
set -euo pipefail
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/wine-env.sh"
dir="$build/demo"
pw_wine_start "$dir" >/dev/null
trap 'pw_wine_cleanup "$dir"' EXIT
# Our own spooler library (bin/winspool.drv) in place of Wine's: the host and
# every program it starts see the scenario's print jobs.
PW_WINE_SPOOLER=1 pw_wine_env "$dir"
cd "$build/bin"
wine pwhost.exe "$@" | stdbuf -oL tr -d '\r'
