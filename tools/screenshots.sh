#!/usr/bin/env bash
# The pictures of the real window, made under Xvfb with openbox as the window
# manager, so that they show what the program shows today:
#
#   bash tools/screenshots.sh [BUILD-FOLDER]
#       docs/screenshot.png: the main window after an output run (menu bar,
#       form, status line), the README's picture and the AppStream one
#       (packaging/org.quorvel.quorvel.metainfo.xml)
#   bash tools/screenshots.sh --review OUT-FOLDER [BUILD-FOLDER]
#       for a person to look at: main, place dialog, restore offer and the
#       Tonight window (Plan > Tonight... for Tokyo) at 1x and 2x
#       (QT_SCALE_FACTOR=2) as OUT-FOLDER/{main,place,restore,tonight}-{1x,2x}.png,
#       and the Tonight window's printed page as OUT-FOLDER/tonight-{1x,2x}-page.png,
#       the Season window and its printed page as OUT-FOLDER/season-{1x,2x}{,-page}.png
#
# Needs the packages of tools/setup.sh's optional list `screenshot_packages`
# (xvfb, xauth, openbox, xdotool, imagemagick, x11-utils, poppler-utils); the window's
# per-user folders are temporary ones, never the user's own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
review=
if [[ ${1:-} == --review ]]; then
  review=$(mkdir -p "$2" && cd "$2" && pwd)
  shift 2
fi
build=$(cd "${1:-$root/build}" && pwd)
[[ -x $build/quorvel ]] || { echo "screenshots.sh: no $build/quorvel (build first)" >&2; exit 1; }
for tool in xvfb-run openbox xdotool import convert xprop xwininfo pdftoppm; do
  command -v "$tool" >/dev/null ||
    { echo "screenshots.sh: $tool is missing (bash tools/setup.sh screenshots installs it)" >&2; exit 1; }
done

if [[ ${QUORVEL_SCREENSHOT_INNER:-} != 1 ]]; then
  export QUORVEL_SCREENSHOT_INNER=1
  args=()
  [[ -n $review ]] && args=(--review "$review")
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" bash "${BASH_SOURCE[0]}" "${args[@]}" "$build"
fi

# Inside the X server from here on.
work=$(mktemp -d /tmp/quorvel.XXXXXX)
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Waits (TENTHS of a second, 30 s unless given) until a window named NAME
# is mapped; prints its id.
window_named() {
  local id
  for _ in $(seq "${2:-300}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [[ -n $id ]] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "screenshots.sh: no window \"$1\"" >&2
  return 1
}

# The window `id` with its frame, as on the screen, into FILE.
shoot() {
  local id=$1 file=$2
  sleep 0.7  # the last repaint
  local x y width height left right top bottom
  x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
  height=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
  # openbox's frame around the client: left, right, top, bottom.
  IFS=', ' read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= *//')
  import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage "$file"
}

# The form of the README's picture: the Moon example without its Output
# click, writing into the work folder.
form=$work/moon-form.actions
grep -v '^click BUTTON3' "$root/examples/moon.actions" | sed "s|^EDIT29 = .*|EDIT29 = $HOME/moon.txt|" >"$form"

# One session: the window at SCALE, the form opened, Output pressed; then,
# for a review, the place dialog and the Tonight window with its printed
# page (into TONIGHT.png and TONIGHT-page.png); the main window into MAIN.
session() {
  local scale=$1 main=$2 place=${3:-} tonight=${4:-}
  QT_SCALE_FACTOR=$scale "$build/quorvel" >"$work/quorvel.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  local id
  id=$(window_named '^quorvel$')
  xdotool windowactivate --sync "$id"
  sleep 1  # the menus take keys once the window has settled
  local dialog=
  for _ in 1 2 3; do
    xdotool key --window "$id" --clearmodifiers alt+f
    sleep 0.3
    xdotool key o
    dialog=$(window_named '^Open Form$' 50) && break
    xdotool key Escape Escape
  done
  [[ -n $dialog ]]
  sleep 0.5
  xdotool type --delay 5 "$form"
  xdotool key Return
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^Open Form$' >/dev/null 2>&1 || break; sleep 0.1; done
  # Output: BUTTON3 at (500, 379) + (63, 12) hundredths of an inch in the
  # form, under the menu bar.
  local menu=$((23 * scale))
  xdotool mousemove --window "$id" $(((563 * 96 / 100) * scale)) $(((391 * 96 / 100) * scale + menu)) click 1
  for _ in $(seq 100); do [[ -s $HOME/moon.txt ]] && break; sleep 0.1; done
  rm -f "$HOME/moon.txt"
  shoot "$id" "$main"
  if [[ -n $place ]]; then
    xdotool key --clearmodifiers alt+p c
    local chooser
    chooser=$(window_named '^Choose a Place$')
    sleep 0.5
    xdotool type --delay 40 "San Francisco, Arg"
    shoot "$chooser" "$place"
    xdotool key Escape
  fi
  if [[ -n $tonight ]]; then
    # The form's zone is a typed +9: Tonight asks for the place first.
    sleep 0.5
    xdotool key --window "$id" --clearmodifiers alt+l t
    chooser=$(window_named '^Choose a Place$')
    sleep 0.5
    xdotool type --delay 40 "Tokyo"
    sleep 0.3
    xdotool key Return
    local plan
    plan=$(window_named '^Tonight')
    sleep 1.5
    shoot "$plan" "$tonight.png"
    # Print: with no printer here the dialog prints to the PDF file it names.
    xdotool key --window "$plan" --clearmodifiers alt+i
    window_named '^Print the Night$' >/dev/null
    sleep 0.5
    xdotool key Return
    for _ in $(seq 100); do [[ -s $HOME/night-2008-12-31.pdf ]] && break; sleep 0.1; done
    sleep 0.5
    pdftoppm -r 100 -png -singlefile "$HOME/night-2008-12-31.pdf" "$tonight-page"
    rm -f "$HOME/night-2008-12-31.pdf"
    # Season at Tonight's place for the Date's year: a year of runs in the
    # window's process; Print is enabled once they are made, so its dialog
    # comes up only then.
    xdotool windowactivate --sync "$id"
    sleep 1
    xdotool key --window "$id" --clearmodifiers alt+l s
    local season
    season=$(window_named '^Season')
    local printing=
    for _ in $(seq 120); do
      xdotool key --window "$season" --clearmodifiers alt+i
      printing=$(window_named '^Print the Season$' 10 2>/dev/null) && break
    done
    [[ -n $printing ]]
    xdotool key Escape
    sleep 1
    shoot "$season" "${tonight%tonight*}season${tonight##*tonight}.png"
    xdotool key --window "$season" --clearmodifiers alt+i
    window_named '^Print the Season$' >/dev/null
    sleep 0.5
    xdotool key Return
    for _ in $(seq 100); do [[ -s $HOME/season-2008-01-01.pdf ]] && break; sleep 0.1; done
    sleep 0.5
    pdftoppm -r 100 -png -singlefile "$HOME/season-2008-01-01.pdf" "${tonight%tonight*}season${tonight##*tonight}-page"
    rm -f "$HOME/season-2008-01-01.pdf"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The offer of the last session's form at the next start.
offer() {
  local scale=$1 file=$2
  { echo "# ended by run-time error 11 in output_run.cpp at line 745"; cat "$form"; } \
    >"$XDG_STATE_HOME/quorvel/last-form.actions"
  QT_SCALE_FACTOR=$scale "$build/quorvel" >"$work/quorvel.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  local id
  id=$(window_named '^quorvel$')
  sleep 1
  id=$(xdotool getactivewindow)
  shoot "$id" "$file"
  xdotool key Escape  # Later: the form stays offered
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$XDG_STATE_HOME/quorvel/last-form.actions"
}

mkdir -p "$XDG_STATE_HOME/quorvel"
if [[ -n $review ]]; then
  for scale in 1 2; do
    session "$scale" "$review/main-${scale}x.png" "$review/place-${scale}x.png" "$review/tonight-${scale}x"
    offer "$scale" "$review/restore-${scale}x.png"
  done
  echo "screenshots.sh: pictures in $review"
else
  session 1 "$root/docs/screenshot.png"
  echo "screenshots.sh: wrote docs/screenshot.png"
fi
