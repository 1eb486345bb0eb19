#!/usr/bin/env bash
# Fails when a C++ line changed since the previous commit (committed or not) is not in the
# style of .clang-format; prints the reformatting it wants.  Old lines are left as they are.
#   bash tools/check_format.sh [SOURCE_DIR]
# With a single commit of history only the uncommitted changes are checked.  Without git,
# outside a git checkout or without git-clang-format there is nothing to compare: it skips.
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
if ! command -v git >/dev/null 2>&1 || ! git rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  [[ "$(git rev-parse --show-toplevel)" != "$(pwd -P)" ]]; then
  exit 0
fi
if ! git clang-format -h >/dev/null 2>&1; then
  echo "format check skipped: git clang-format is not installed"
  exit 0
fi

base=HEAD
if git rev-parse --verify -q HEAD~1 >/dev/null; then
  base=HEAD~1
fi
wanted=$(git clang-format --diff --extensions cpp,h "$base" -- . 2>&1)
if [[ "$wanted" == *"diff --git"* ]]; then
  echo "lines changed since $(git rev-parse --short "$base") are not in the .clang-format style:" >&2
  echo "$wanted" >&2
  exit 1
fi
echo "changed lines follow .clang-format"
