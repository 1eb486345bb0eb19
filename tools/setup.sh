#!/usr/bin/env bash
# Set-up of quorvel on Debian 12, as root:
#   bash tools/setup.sh run    installs what is missing, builds, starts the window
#   bash tools/setup.sh test   installs what is missing, checks the house style
#                              (.clang-format) and the layers' includes, builds with
#                              warnings as errors, runs every test three times, builds
#                              the Debian package and checks it with lintian, then runs
#                              the core tests under AddressSanitizer and
#                              UndefinedBehaviorSanitizer and the threaded output run's
#                              tests under ThreadSanitizer
#   bash tools/setup.sh screenshots
#                              installs what is missing and the optional
#                              screenshot_packages, builds, and makes
#                              docs/screenshot.png from the real window under Xvfb
#                              (tools/screenshots.sh)
set -euo pipefail

mode=${1:-}
if [[ "$mode" != run && "$mode" != test && "$mode" != screenshots ]]; then
  echo "usage: bash tools/setup.sh run|test|screenshots" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          clang-format git fonts-liberation fonts-ipafont-gothic python3
          dpkg-dev file lintian appstream desktop-file-utils man-db librsvg2-bin
          libswe-dev swe-basic-data liberfa-dev pkgconf libgeonames-dev libhowardhinnant-date-dev tzdata
          libical-dev)
# Only for the pictures of the real window (tools/screenshots.sh), not for the tests.
screenshot_packages=(xvfb xauth openbox xdotool imagemagick x11-utils poppler-utils)
[[ "$mode" == screenshots ]] && packages+=("${screenshot_packages[@]}")
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}" </dev/null
fi

# Cheap checks first: a test command that will fail on the house style or on an include
# across the layers says so before the long build steps.
if [[ "$mode" == test ]]; then
  bash "$root/tools/check_format.sh" "$root"
  bash "$root/tools/check_includes.sh" "$root"
fi

# One configuration for both modes (warnings are errors in each), so that switching
# between them rebuilds nothing.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON
cmake --build "$root/build" -j "$jobs"

if [[ "$mode" == run ]]; then
  exec "$root/build/quorvel"
fi
if [[ "$mode" == screenshots ]]; then
  exec bash "$root/tools/screenshots.sh" "$root/build"
fi

# Every test three times over, side by side on every processor: a test that fails one
# time in three fails the command.
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --repeat until-fail:3

# The Debian package: built, its Depends checked, lintian --pedantic clean.
bash "$root/tools/check_package.sh" "$root/build"

# The core again, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S "$root" -B "$root/build-san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_SANITIZE=ON -DQUORVEL_GUI=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_WERROR=ON
cmake --build "$root/build-san" -j "$jobs"
ctest --test-dir "$root/build-san" --output-on-failure -j "$jobs"

# The threaded output run under ThreadSanitizer: its modes, its blocks and the stopped runs.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_SANITIZE=thread -DQUORVEL_GUI=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_WERROR=ON
cmake --build "$root/build-tsan" -j "$jobs" --target core_tests quorvel-batch
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -R '^(OutputRunModes|StoppedRun|MomentBlocks)\.'
