#!/usr/bin/env bash
# Fails when a C++ file of the tree is not in the style of .clang-format; prints the
# reformatting it wants.  The whole tree follows the style, so every line is checked:
# a line changed on a branch, in a merge or in uncommitted work alike.
#   bash tools/check_format.sh [SOURCE_DIR]
# The files are the C++ sources git tracks (with the uncommitted ones beside them), or
# every .cpp and .h below SOURCE_DIR outside a git checkout.  Hand-aligned tables keep
# their layout between "// clang-format off" and "// clang-format on".
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format check: clang-format is not installed (Debian's clang-format)" >&2
  exit 1
fi

files=()
if command -v git >/dev/null 2>&1 && git rev-parse --verify -q HEAD >/dev/null 2>&1 &&
  [[ "$(git rev-parse --show-toplevel)" == "$(pwd -P)" ]]; then
  while IFS= read -r -d '' file; do
    [[ -f "$file" ]] && files+=("$file")
  done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  while IFS= read -r -d '' file; do
    files+=("${file#./}")
  done < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

wanted=""
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    wanted+=$(diff -u --label "a/$file" --label "b/$file" "$file" <(clang-format "$file") || true)
    wanted+=$'\n'
  fi
done
if [[ -n "$wanted" ]]; then
  echo "files not in the .clang-format style (bash tools/check_format.sh; clang-format -i FILE mends them):" >&2
  printf '%s' "$wanted" >&2
  exit 1
fi
echo "${#files[@]} C++ files follow .clang-format"
