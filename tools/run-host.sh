#!/usr/bin/env bash
# Runs the host program in a Wine prefix of its own (a fresh one each time, with
# its own display, so the status window can open): run-host.sh BUILD [options].
set -euo pipefail
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/wine-env.sh"
dir="$build/demo"
pw_wine_setup "$dir" >/dev/null
trap 'pw_wine_cleanup "$dir"' EXIT
pw_wine_env "$dir"
cd "$build/bin"
wine pwhost.exe "$@" | tr -d '\r'
