#!/usr/bin/env bash
# What a screen reader finds in the window: starts quorvel on a virtual X display
# with its own session bus and accessibility bus, and reads it back through AT-SPI
# (tools/atspi_check.py).  A manual check, not part of the test command.
#   bash tools/atspi_check.sh [PATH-TO-quorvel]
# Needs xvfb, at-spi2-core, dbus-daemon and python3-pyatspi; installs the missing ones
# (as root) before it starts.
set -euo pipefail

missing=()
for package in xvfb at-spi2-core dbus-daemon python3-pyatspi; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" </dev/null
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$root/build/quorvel}
if [[ ! -x "$program" ]]; then
  echo "no program at $program: build first (cmake --build build)" >&2
  exit 2
fi

if [[ -z "${QUORVEL_ATSPI_SESSION:-}" ]]; then
  # A session bus of our own, gone with this run.
  exec env QUORVEL_ATSPI_SESSION=1 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$program"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
pids+=($!)
sleep 1

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$work" XDG_STATE_HOME="$work" "$program" \
  >"$work/program.log" 2>&1 &
pids+=($!)

# Debian's own Python, which has pyatspi.
/usr/bin/python3 "${QUORVEL_ATSPI_SCRIPT:-$root/tools/atspi_check.py}" "$(basename "$program")"
