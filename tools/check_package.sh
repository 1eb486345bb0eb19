#!/usr/bin/env bash
# Makes the Debian package in BUILD-FOLDER (cpack -G DEB) and checks it: its
# Depends names the Qt libraries, the platform plugins and the fonts, and
# lintian --pedantic finds no error and no warning.
#   bash tools/check_package.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
packages=("$build"/quorvel_*.deb)
deb=${packages[0]}
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 qt6-qpa-plugins fonts-liberation \
               fonts-ipafont-gothic libswe2.0 liberfa1 swe-basic-data; do
  if [[ ! ", $depends," =~ ", $package"[\ ,] ]]; then
    echo "package check: Depends of $deb does not name $package: $depends" >&2
    exit 1
  fi
done
lintian --pedantic --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "package check: $(basename "$deb") passes (Depends: $depends)"
