#!/usr/bin/env bash
# Runs the host program in a Wine prefix of its own, on a display of its own so
# that the status window can open. The prefix is made on the first run and kept
# (BUILD/demo); the host sets up the simulated printer world anew each time.
set -euo pipefail
usage() {
  cat <<'TEXT'
usage: tools/run-host.sh [--help] BUILD [--shots DIR] [pwhost options]
  BUILD        the Windows build folder (cmake --preset windows: build), with bin/pwhost.exe
  --shots DIR  save a picture of the status window at each state change into DIR
               (a Linux path; made when missing)
  the other options go to pwhost: tools/run-host.sh BUILD --help lists them
  (--polls N, --view N, --scenario FILE, --json, ...)
TEXT
}
if [ $# -eq 0 ]; then
  usage >&2
  echo "run-host.sh: no build folder given" >&2
  exit 2
fi
case "$1" in
  -h | --help) usage; exit 0 ;;
  -*) usage >&2; echo "run-host.sh: unknown option $1 (the build folder comes first)" >&2; exit 2 ;;
esac
if [ ! -d "$1" ]; then
  echo "run-host.sh: build folder $1 does not exist (make it with: cmake --preset windows && cmake --build build --target pwhost)" >&2
  exit 2
fi
if [ ! -f "$1/bin/pwhost.exe" ]; then
  echo "run-host.sh: $1/bin/pwhost.exe does not exist (build it with: cmake --build $1 --target pwhost)" >&2
  exit 2
fi
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")/.." && pwd)

# pwhost's options pass through as they are; --shots takes a Linux folder,
# which the host sees through Wine's drive Z:.
args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--shots" ]; then
    if [ $# -lt 2 ]; then echo "run-host.sh: --shots needs a folder" >&2; exit 2; fi
    # Made once the prefix is there: a first run makes the prefix anew, and
    # with it the folder it lies in.
    shots=$(realpath -m "$2")
    args+=(--shots "Z:${shots//\//\\}")
    shift 2
  else
    args+=("$1")
    shift
  fi
done

. "$here/tests/wine-env.sh"
dir="$build/demo"
pw_wine_start "$dir" >/dev/null
trap 'pw_wine_cleanup "$dir"' EXIT
[ -z "${shots-}" ] || mkdir -p "$shots"
# Our own spooler library (bin/winspool.drv) in place of Wine's: the host and
# every program it starts see the scenario's print jobs.
PW_WINE_SPOOLER=1 pw_wine_env "$dir"
cd "$build/bin"
wine pwhost.exe "${args[@]+"${args[@]}"}" | stdbuf -oL tr -d '\r'
