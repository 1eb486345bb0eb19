#!/usr/bin/env bash
# Every manual page in docs/man formats without a warning of man (groff) and
# has a NAME line whatis can index:  man_pages_test.sh MAN-FOLDER
set -uo pipefail
failures=0
pages=("$1"/*.1)
((${#pages[@]})) && [[ -e ${pages[0]} ]] || { echo "FAIL: no manual pages in $1"; exit 1; }
for page in "${pages[@]}"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "FAIL: $page: $warnings"; failures=$((failures + 1)); }
  name=$(basename "$page" .1)
  lexgrog "$page" | grep -q "\"$name - " || { echo "FAIL: $page: no NAME line for $name"; failures=$((failures + 1)); }
done
((failures == 0)) && echo "${#pages[@]} manual pages checked"
exit $((failures != 0))
