#!/bin/sh
# The code that docs/api.md quotes is the code of the files it names: each
# "<!-- quote: FILE -->" line is followed by a fenced block with FILE's text.
#   check-api-quotes.sh SOURCE_DIR
src=$1
doc=$src/docs/api.md
work=${TMPDIR:-/tmp}/pw-quotes.$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
status=0
files=$(sed -n 's/^<!-- quote: \(.*\) -->$/\1/p' "$doc")
[ -n "$files" ] || { echo "$doc quotes no file"; exit 1; }
for file in $files; do
  awk -v want="<!-- quote: $file -->" '
    $0 == want { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$doc" >"$work/quoted"
  if ! diff -u "$src/$file" "$work/quoted" >"$work/diff"; then
    echo "docs/api.md quotes $file as it is not:"; cat "$work/diff"; status=1
  fi
done
[ $status -eq 0 ] && echo "docs/api.md quotes $(echo "$files" | wc -w) files as they are"
exit $status
