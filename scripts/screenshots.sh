#!/usr/bin/env bash
# Renders the status window for a table of printer states (tools/screenshots,
# pwshots.exe) under Xvfb in a Wine prefix of its own (build/screenshots) and
# keeps the pictures in docs/screenshots/, and the same gallery with the display
# at 144 DPI in docs/screenshots/144dpi/.
#   scripts/screenshots.sh           build, render, write docs/screenshots/*.png
#   scripts/screenshots.sh --check   render into a temporary folder and name the
#                                    pictures whose pixels differ from the committed
#                                    ones (exit 1 when any does)
# Pictures are compared by their decoded pixels (pwpngcompare.exe, through the
# Windows Imaging Component), never by their bytes; a picture whose pixels did
# not change keeps the committed file.
# The pictures depend on Wine's fonts and drawing: compare them on the Wine the
# committed ones were made with (docs/screenshots.md says which).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=write
case "${1-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/screenshots.sh [--check]" >&2; exit 2 ;;
esac

scripts/setup.sh
# A build folder made with the posix thread model keeps that compiler: start afresh.
if grep -qs 'g++-posix' build/CMakeFiles/*/CMakeCXXCompiler.cmake; then rm -rf build; fi
cmake --preset windows >/dev/null
cmake --build build -j "$(nproc)" --target pwshots pwpngcompare pw_resources >/dev/null

. tests/wine-env.sh
dir=$(pwd)/build/screenshots
out=$(mktemp -d)
pw_wine_start "$dir" >/dev/null
trap 'pw_wine_cleanup "$dir"; rm -rf "$out"' EXIT
pw_wine_env "$dir"
(cd build/bin && wine pwshots.exe "$(winepath -w "$out")" </dev/null | tr -d '\r')
mkdir -p "$out/144dpi"
(cd build/bin && wine pwshots.exe --dpi 144 "$(winepath -w "$out/144dpi")" </dev/null | tr -d '\r')

docs=docs/screenshots
mkdir -p "$docs/144dpi"
docs_dir=$(pwd)/$docs
changed=()
differing=()
gone=()
for sub in "" 144dpi/; do
  mkdir -p "$out/$sub"
  while IFS= read -r name; do
    [ -n "$name" ] && differing+=("$sub$name")
  done < <(cd build/bin && wine pwpngcompare.exe "$(winepath -w "$out/$sub")" "$(winepath -w "$docs_dir/$sub")" </dev/null |
           tr -d '\r')
  for png in "$docs/$sub"*.png; do
    [ -e "$png" ] || continue
    [ -e "$out/$sub$(basename "$png")" ] || { gone+=("$sub$(basename "$png")"); changed+=("$sub$(basename "$png") (no longer rendered)"); }
  done
done
changed+=("${differing[@]}")

if [ "$mode" = check ]; then
  if [ ${#changed[@]} -eq 0 ]; then
    echo "screenshots: all $(ls "$out"/*.png "$out"/144dpi/*.png | wc -l) pictures as committed"
    exit 0
  fi
  echo "screenshots that changed:"
  printf '  %s\n' "${changed[@]}"
  exit 1
fi
for name in "${gone[@]}"; do rm -f "$docs/$name"; done
for name in "${differing[@]}"; do cp "$out/$name" "$docs/$name"; done
echo "screenshots: $(ls "$docs"/*.png "$docs"/144dpi/*.png | wc -l) pictures in $docs (${#changed[@]} changed)"
