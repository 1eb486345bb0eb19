#!/usr/bin/env bash
# Fails when a source file includes across the layers.
#   bash tools/check_includes.sh [SOURCE_DIR]
# Each layer folder may include its own headers and those of the folders named in its
# line of the table below; a quoted include must name its folder ("astro/horizon.h").
# Only the files matched by qt_allowed may include Qt headers (<QWidget>, <QtGui/...>).
# A new folder is one line of the table. Prints every crossing include, exits 1 if any.
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# folder -> the folders it may include besides itself
declare -A may_include=(
  [runtime]=""
  [astro]="runtime"
  [almanac]="astro runtime"
  [form]="runtime"
  [places]="runtime"
  [procedures]="form astro almanac places runtime"
  [batch]="procedures form almanac places runtime"
  [track]="runtime"
  [plan]="procedures form track almanac places astro runtime"
  [plot]="plan track places runtime"
  [gui]="batch plot plan track procedures form astro almanac places runtime"
)
# Single headers a layer may include from a folder it may not include otherwise: the
# two pure vocabulary headers of astro/ (no routine, no state) that the file reader
# and the drawing share with the form, so that a run and a file read back name their
# kinds alike.
declare -A may_include_header=(
  [track]="astro/coordinate_option.h astro/target_kind.h"
  [plot]="astro/coordinate_option.h astro/target_kind.h"
)
# Files that may include Qt headers: the window, and the sky track drawing with
# quorvel-plot's main (track/, the reader they draw from, stays plain C++).
qt_allowed=("gui/*" "plot/*")

status=0
crossing() {
  echo "$1: $2" >&2
  status=1
}

for layer in "${!may_include[@]}"; do
  [[ -d "$root/$layer" ]] || continue
  allowed=" $layer ${may_include[$layer]} "
  while IFS= read -r -d '' file; do
    relative=${file#"$root/"}
    qt_ok=0
    for pattern in "${qt_allowed[@]}"; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      [[ "$relative" == $pattern ]] && qt_ok=1
    done
    line_number=0
    while IFS= read -r line; do
      line_number=$((line_number + 1))
      [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
      delimiter=${BASH_REMATCH[1]}
      header=${BASH_REMATCH[2]}
      where="$relative:$line_number"
      if [[ "$delimiter" == '"' ]]; then
        if [[ "$header" != */* ]]; then
          crossing "$where" "\"$header\" does not name its folder"
          continue
        fi
        folder=${header%%/*}
        if [[ -z "${may_include[$folder]+known}" ]]; then
          crossing "$where" "\"$header\" is in no layer folder"
        elif [[ "$allowed" != *" $folder "* && " ${may_include_header[$layer]:-} " != *" $header "* ]]; then
          crossing "$where" "$layer/ may not include $folder/ (\"$header\")"
        fi
      elif [[ "$header" =~ ^Q[A-Za-z0-9_]*(/|$) ]]; then
        if ((!qt_ok)); then
          crossing "$where" "only gui/ (and plot/) may include Qt (<$header>)"
        fi
      fi
    done <"$file"
  done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

# Controls are named in code only where the form is: the event procedures
# (procedures/), the control table (form/) and batch/'s action language (its
# parser, and the form writer that lays the form out in its lines); the
# tests and the benchmarks set forms up by name too.  Anywhere else a quoted
# control name ("EDIT29", "RADIO4") is a consumer reading the form to guess
# what a run did instead of taking its record.
control_name='"(EDIT|RADIO|BUTTON|CHECK|COMBO|TEXT)[0-9]+"'
for layer in "${!may_include[@]}"; do
  [[ -d "$root/$layer" && "$layer" != procedures && "$layer" != form ]] || continue
  while IFS= read -r -d '' file; do
    relative=${file#"$root/"}
    [[ "$relative" == batch/action_parser.* || "$relative" == batch/form_file.* ]] && continue
    while IFS= read -r hit; do
      crossing "$relative:${hit%%:*}" "names a control (${hit#*:}): only procedures/, form/ and the action language do"
    done < <(grep -noE "$control_name" "$file" || true)
  done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if ((status == 0)); then
  echo "includes follow the layers"
fi
exit "$status"
