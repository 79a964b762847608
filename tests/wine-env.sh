#!/bin/sh
# The Wine environment of a build: one prefix, one persistent wineserver and one
# Xvfb display, under DIR (normally <build>/wine). The prefix is 32-bit unless
# PW_WINE_ARCH=win64 (the 64-bit build's prefixes, which run 32-bit programs
# too, through WoW64); with 64-bit Wine installed a prefix made without a
# WINEARCH would be 64-bit, so every prefix says which it is.
#   wine-env.sh setup DIR [HOLDER]  make a fresh prefix and start the server and display
#   wine-env.sh start DIR [HOLDER]  the same, but keep a prefix that an earlier setup made
#   wine-env.sh cleanup DIR  stop this prefix's server and its display
#   wine-env.sh template DIR  make a prefix to copy, its server stopped so that
#                             its registry is on disk
# With PW_WINE_TEMPLATE=DIR (made by template, same architecture) setup copies
# that prefix instead of making one: a copy is as new as the one it copies.
# Sourced, it gives pw_wine_env DIR, which exports what a Wine process needs.
# With PW_WINE_SPOOLER=1 it loads our own winspool.drv (sim/) in place of Wine's
# for the programs that lie beside it: docs/simulation.md, "The spooler".

pw_wine_env() {
  export WINEPREFIX="$1/prefix"
  export WINEARCH="${PW_WINE_ARCH:-win32}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ "${PW_WINE_SPOOLER-}" = 1 ]; then
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winspool.drv=n,b"
  fi
  if [ -f "$1/display" ]; then
    DISPLAY=$(cat "$1/display"); export DISPLAY
  fi
}

# A display of our own: window tests need one, and Wine's desktop keeps the first
# display it sees, so every process of the prefix gets the same one. Xvfb picks a
# free display number itself: a lock file in /tmp does not show every display in
# use (another root's, or one that only holds its abstract socket). Two set-ups
# at once (the prefixes of one test run) could pick the same number: each start
# holds a lock until its display is there (flock, bounded; Xvfb does not keep it).
pw_wine_display() {
  dir=$1
  rm -f "$dir/display.fd"
  (
    flock -w 15 9 || true
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display.fd" 9>&- </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    i=0
    while [ ! -s "$dir/display.fd" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
  ) 9>"${TMPDIR:-/tmp}/printwatch-display.lock"
  echo ":$(head -n 1 "$dir/display.fd")" >"$dir/display"
}

# Starts HOLDER (tests/support/DesktopHolder.cpp), when given, off every pipe:
# Wine's desktop process starts from the first process that makes a window and
# keeps that process's output open, so a desktop started by a test under ctest
# held the test's output pipe, and ctest waited for it long after the test had
# passed. The holder makes the first window and keeps the desktop in use.
pw_wine_hold_desktop() {
  dir=$1
  holder=${2-}
  [ -n "$holder" ] && [ -f "$holder" ] || return 0
  rm -f "$dir/holder.ready"
  ready="Z:$(printf '%s' "$dir/holder.ready" | sed 's|/|\\|g')"
  setsid wine "$holder" "$ready" </dev/null >/dev/null 2>&1 &
  i=0
  while [ ! -f "$dir/holder.ready" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
  return 0
}

# Starts the server and display of a prefix made before, or makes a new one.
pw_wine_start() {
  dir=$1
  if [ ! -f "$dir/prefix/.printwatch-ready" ]; then
    pw_wine_setup "$dir" "${2-}"
    return 0
  fi
  pw_wine_cleanup "$dir" 2>/dev/null || true
  pw_wine_display "$dir"
  pw_wine_env "$dir"
  setsid wineserver -p </dev/null >/dev/null 2>&1 || true
  # The services start with the first process of the server and keep its output:
  # start them here, off any pipe.
  wineboot </dev/null >/dev/null 2>&1 || true
  pw_wine_hold_desktop "$dir" "${2-}"
  return 0
}

pw_wine_setup() {
  dir=$1
  pw_wine_cleanup "$dir" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir"
  pw_wine_display "$dir"
  pw_wine_env "$dir"
  # A persistent server spares every Wine process its wait for services at exit.
  # The first process of a server hands its output to the services: keep it off pipes.
  template=${PW_WINE_TEMPLATE-}
  if [ -n "$template" ] && [ -f "$template/prefix/.printwatch-ready" ] && cp -a "$template/prefix" "$dir/prefix"; then
    setsid wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot </dev/null >/dev/null 2>&1 || true
  else
    rm -rf "$dir/prefix"
    setsid wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >/dev/null 2>&1 || true
    cat >"$dir/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"=""
REG
    wine reg import "$dir/settings.reg" </dev/null >/dev/null 2>&1 || true
    # Wine loads its own Tahoma and Marlett only from the prefix's font folder.
    if [ -d /usr/share/wine/fonts ]; then
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    fi
  fi
  # The RPC service holds the endpoint mapper. Wine starts it on first use, which
  # in a fresh prefix took long enough to fail the first registration; start it
  # now (the service database stays locked for some seconds after wineboot).
  i=0
  until wine sc start RpcSs </dev/null >/dev/null 2>&1 || [ $i -ge 6 ]; do sleep 2; i=$((i + 1)); done
  touch "$WINEPREFIX/.printwatch-ready"
  pw_wine_hold_desktop "$dir" "${2-}"
  return 0
}

pw_wine_template() {
  PW_WINE_TEMPLATE='' pw_wine_setup "$1"
  pw_wine_cleanup "$1"
}

pw_wine_cleanup() {
  dir=$1
  if [ -d "$dir/prefix" ]; then
    WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$dir/prefix" wineserver -w 2>/dev/null || true
  fi
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$dir/xvfb.pid" "$dir/display"
  fi
  return 0
}

# Run as a command (not sourced): do what the first argument says.
if [ "${0##*/}" = "wine-env.sh" ]; then
  case "${1-}" in
    setup) pw_wine_setup "$2" "${3-}" ;;
    start) pw_wine_start "$2" "${3-}" ;;
    cleanup) pw_wine_cleanup "$2" ;;
    template) pw_wine_template "$2" ;;
  esac
fi
