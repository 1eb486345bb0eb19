#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, and the
# icon renders at every size the hicolor theme gets:
#   desktop_metadata_test.sh PACKAGING-FOLDER ICON-BUILD-FOLDER
set -uo pipefail
packaging=$1 icons=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for entry in "$packaging"/*.desktop; do
  output=$(desktop-file-validate "$entry" 2>&1) && [[ -z $output ]] || fail "$entry: $output"
  main=$(grep -E '^Categories=' "$entry" | tr ';=' '\n\n' | grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
  [[ $main == 1 ]] || fail "$entry: $main main categories, expected one"
  grep -qE '^Keywords=.+;$' "$entry" || fail "$entry: no Keywords"
done
for metainfo in "$packaging"/*.metainfo.xml; do
  output=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1)
  [[ $? == 0 && $(grep -c '^[EWIP]:' <<<"$output") == 0 ]] || fail "$metainfo: $output"
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
  [[ -e $packaging/$id.desktop ]] || fail "$metainfo: no desktop entry $id.desktop for the launchable"
done
for size in 48 64 128 256; do
  png=$icons/${size}x${size}/quorvel.png
  [[ $(file -b "$png") == "PNG image data, $size x $size, "* ]] || fail "$png: $(file -b "$png")"
done
((failures == 0)) && echo "desktop entry, metainfo and icons checked"
exit $((failures != 0))
