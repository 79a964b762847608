#!/usr/bin/env bash
# Runs one README command the way a new user would: on a bare Debian 12 root
# (minbase, plus the few tools a user who cloned the repository has), in a fresh
# clone of this repository's HEAD, with a clean environment. Prints the command's
# exit status and how long it took, and exits with that status.
#
#   scripts/fresh-check.sh "scripts/test.sh"
#   scripts/fresh-check.sh "scripts/demo.sh"
#   scripts/fresh-check.sh --again "scripts/demo.sh"
#
# With --again the command runs a second time in the same root and clone once
# the first run has passed, as when a user runs it again: the packages, the
# builds and the demo's Wine prefix of the first run are there.
#
# The bare root is made once with debootstrap and kept (PW_FRESH_DIR, default
# /var/tmp/printwatch-fresh); every run works on a new copy of it, so nothing a
# run installed is there for the next. The package mirror is the one this
# machine's own apt configuration names. Needs root (debootstrap, chroot, mount).
set -euo pipefail

again=0
if [ "${1-}" = "--again" ]; then again=1; shift; fi
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: scripts/fresh-check.sh [--again] \"COMMAND\"   (for example \"scripts/test.sh\")" >&2
  exit 2
fi
command=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check.sh: needs root (it runs debootstrap, mount and chroot); run it as root or with sudo" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && git rev-parse --show-toplevel)
dir=${PW_FRESH_DIR:-/var/tmp/printwatch-fresh}
base="$dir/base"
run="$dir/run"
suite=bookworm
extras=git,ca-certificates,sudo,procps,file

# The first Debian mirror of this machine's apt sources, one-line or deb822 form.
apt_mirror() {
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v suite="$suite" '
    /^[ \t]*#/ { next }
    /^deb[ \t]/ {
      i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; exit }
    }
    /^URIs:/ { uris = $2 }
    /^Suites:/ { for (k = 2; k <= NF; k++) if ($k == suite && uris != "") { print uris; exit } }
    /^[ \t]*$/ { uris = "" }
  ' "${files[@]}"
}

in_root_pids() {
  local p link
  for p in /proc/[0-9]*; do
    link=$(readlink "$p/root" 2>/dev/null) || continue
    case "$link" in "$run"|"$run"/*) echo "${p#/proc/}" ;; esac
  done
}

# Services the command left behind (wineserver, Xvfb) end with the run.
stop_leftovers() {
  local pids
  pids=$(in_root_pids)
  [ -n "$pids" ] && kill $pids 2>/dev/null && sleep 1
  pids=$(in_root_pids)
  [ -n "$pids" ] && kill -9 $pids 2>/dev/null
  return 0
}

mkdir -p "$dir"
if [ ! -f "$base/.fresh-check-complete" ]; then
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  fi
  mirror=$(apt_mirror)
  if [ -z "$mirror" ]; then
    echo "fresh-check.sh: no Debian mirror for $suite in this machine's apt sources" >&2
    exit 2
  fi
  echo "fresh-check: making a bare Debian 12 root in $base (once)"
  rm -rf "$base"
  start=$(date +%s)
  debootstrap --variant=minbase --include="$extras" "$suite" "$base" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
    { echo "fresh-check.sh: debootstrap failed, see $dir/debootstrap.log" >&2; exit 2; }
  apt-get -o RootDir="$base" clean 2>/dev/null || rm -rf "$base/var/cache/apt/archives/"*.deb
  touch "$base/.fresh-check-complete"
  echo "fresh-check: bare root made in $(($(date +%s) - start)) s"
fi

stop_leftovers
rm -rf "$run"
cp -a "$base" "$run"
trap stop_leftovers EXIT
cp /etc/resolv.conf "$run/etc/resolv.conf"
git clone -q --no-hardlinks "$repo" "$run/root/printwatch"
head=$(git -C "$run/root/printwatch" rev-parse --short HEAD)

# Runs the command in the root, in a mount namespace of its own: the mounts go
# with it. Prints the exit status and the time; returns the status.
run_in_root() {
  local label=$1 start status seconds
  echo "fresh-check: running '$command' ($label) in a clone of $head"
  start=$(date +%s.%N)
  set +e
  unshare --mount --propagation private /bin/bash -c '
    set -e
    run=$1; command=$2
    mount -t proc proc "$run/proc"
    mount -t sysfs sysfs "$run/sys"
    mount -t tmpfs -o mode=755 tmpfs "$run/dev"
    for node in null zero full random urandom tty; do
      touch "$run/dev/$node"
      mount --bind "/dev/$node" "$run/dev/$node"
    done
    mkdir "$run/dev/pts" "$run/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$run/dev/pts"
    ln -s pts/ptmx "$run/dev/ptmx"
    mount -t tmpfs tmpfs "$run/dev/shm"
    ln -s /proc/self/fd "$run/dev/fd"
    ln -s /proc/self/fd/0 "$run/dev/stdin"
    ln -s /proc/self/fd/1 "$run/dev/stdout"
    ln -s /proc/self/fd/2 "$run/dev/stderr"
    exec chroot "$run" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      /bin/bash -c "cd /root/printwatch && $command"
  ' fresh-check "$run" "$command" </dev/null
  status=$?
  set -e
  stop_leftovers
  seconds=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.0f", a - b }')
  echo "fresh-check: '$command' ($label) exited $status after $seconds s"
  return $status
}

status=0
run_in_root "bare machine" || status=$?
if [ $status -eq 0 ] && [ $again -eq 1 ]; then
  run_in_root "again, same clone" || status=$?
fi
exit $status
