#!/bin/sh
# The Wine environment of a build: one 32-bit prefix, one persistent wineserver and
# one Xvfb display, under DIR (normally <build>/wine).
#   wine-env.sh setup DIR    make a fresh prefix and start the server and display
#   wine-env.sh cleanup DIR  stop this prefix's server and its display
# Sourced, it gives pw_wine_env DIR, which exports what a Wine process needs.

pw_wine_env() {
  export WINEPREFIX="$1/prefix"
  export WINEARCH=win32
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ -f "$1/display" ]; then
    DISPLAY=$(cat "$1/display"); export DISPLAY
  fi
}

pw_wine_setup() {
  dir=$1
  pw_wine_cleanup "$dir" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir"
  # A display of our own: window tests need one, and Wine's desktop keeps the
  # first display it sees, so every process of the prefix gets the same one.
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  i=0
  while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  echo ":$n" >"$dir/display"
  pw_wine_env "$dir"
  # A persistent server spares every Wine process its wait for services at exit.
  # The first process of a server hands its output to the services: keep it off pipes.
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
  return 0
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
    setup) pw_wine_setup "$2" ;;
    cleanup) pw_wine_cleanup "$2" ;;
  esac
fi
