#!/bin/sh
# Our winspool.drv exports every named entry point of Wine's own library: Wine
# ends a process that calls an entry point the loaded library lacks.
#   check-winspool-exports.sh OUR-LIBRARY [WINES-LIBRARY]
ours=$1
wine=${2:-/usr/lib/i386-linux-gnu/wine/i386-windows/winspool.drv}
if [ ! -f "$wine" ]; then
  echo "Wine's winspool.drv is not at $wine: give its path as the second argument"
  exit 1
fi
names() {
  i686-w64-mingw32-objdump -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[ *[0-9]*\] //p' | sort
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
names "$wine" >"$dir/wine"
names "$ours" >"$dir/ours"
count=$(wc -l <"$dir/wine")
if [ "$count" -lt 100 ]; then
  echo "only $count names read from $wine"
  exit 1
fi
missing=$(comm -23 "$dir/wine" "$dir/ours")
if [ -n "$missing" ]; then
  echo "$ours lacks:"
  echo "$missing"
  exit 1
fi
echo "all $count names of $wine are exported"
