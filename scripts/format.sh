#!/usr/bin/env bash
# The house format: clang-format 14 with the root's .clang-format over every C
# and C++ file of ours.
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   name every file that differs; exit 1 when one does
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "format.sh: $clang_format is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

# What is not ours, or not written by hand, stays out:
#  - googletest and any other third-party code (the build takes googletest from
#    /usr/src; a copy in the tree would live under third_party/);
#  - the build folders, which hold the generated sources (configured resource
#    scripts, RPC stubs) and the fuzzers' corpora.
exclude='^(third_party/|googletest/|build[^/]*/|fuzz/corpus/)'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h' | grep -Ev "$exclude")
else
  mapfile -t files < <(find . -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' |
                         grep -Ev "$exclude" | sort)
fi

if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
      echo "not in the house format: $f (scripts/format.sh rewrites it)"
      bad=1
    fi
  done
  [ $bad -eq 0 ] && echo "${#files[@]} files in the house format"
  exit $bad
fi
"$clang_format" -i "${files[@]}"
