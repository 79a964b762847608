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
  # In parallel, a batch of files a call; --dry-run names every file that differs.
  report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" "$clang_format" --dry-run 2>&1) || {
    echo "$report" >&2
    exit 2
  }
  bad=$(echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -n "$bad" ]; then
    echo "$bad" | sed 's/^/not in the house format: /; s/$/ (scripts\/format.sh rewrites it)/'
    exit 1
  fi
  echo "${#files[@]} files in the house format"
  exit 0
fi
"$clang_format" -i "${files[@]}"
