#!/usr/bin/env bash
# quorvel-plan as a shell runs it:
#   plan_command_test.sh QUORVEL-PLAN CSV-READBACK
# --help and --version; bad usage and bad input (an unknown body, place or
# zone, a date outside the ephemeris, a limit out of range) give one line on
# standard error, exit 2 and write nothing; a plan writes its table, its CSV
# (read back by Python's csv module), its iCalendar file, its chart as PNG,
# SVG and PDF, its page on A4 or Letter and keeps its runs when asked; a file
# that cannot be written is exit 1.
set -uo pipefail
plan=$1 readback=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE STDOUT-PATTERN STDERR-PATTERN COMMAND...
expect() {
  local code=$1 out_pattern=$2 err_pattern=$3
  shift 3
  "$@" >out 2>err </dev/null
  local got=$?
  [[ $got == "$code" ]] || fail "$*: exit $got, expected $code; stderr: $(head -c 300 err)"
  [[ $(cat out) =~ ^${out_pattern}$ ]] || fail "$*: standard output: $(head -c 300 out)"
  [[ $(cat err) =~ ^${err_pattern}$ ]] || fail "$*: standard error: $(head -c 300 err)"
}

expect 0 'Usage: quorvel-plan .*' '' "$plan" --help
for code in 0 1 2; do grep -Eq "^ $code  " out || fail "--help does not list exit code $code"; done
expect 0 'quorvel-plan \(quorvel\) [0-9]+\.[0-9]+\.[0-9]+'$'\n''Copyright .*GPL.*' '' "$plan" --version
"$plan" --version >/dev/full 2>err && fail "--version >/dev/full: exit 0"
grep -q 'cannot write standard output' err || fail "--version >/dev/full: $(cat err)"

# Bad usage and bad input: one line (and the usage for usage), exit 2,
# nothing written.
where=(--longitude=11.58 --latitude=48.14 --zone=Europe/Berlin --date=2027-03-14)
outputs=(--ics=x.ics --chart=x.png --page=x.pdf)
expect 2 '' "quorvel-plan: unrecognized option '--nonesuch'"$'\n''Usage: quorvel-plan .*' "$plan" --nonesuch
expect 2 '' "quorvel-plan: no BODY \(and no --targets\)"$'\n''Usage: .*' "$plan" "${where[@]}"
expect 2 '' 'quorvel-plan: unknown body "vulcan" [^'$'\n'']*' "$plan" "${where[@]}" "${outputs[@]}" mars vulcan
expect 2 '' 'quorvel-plan: [^'$'\n'']*Xyzzyville[^'$'\n'']*' "$plan" --place=Xyzzyville "${outputs[@]}" mars
expect 2 '' 'quorvel-plan: no time zone named "Europe/Munich"' "$plan" --longitude=11 --latitude=48 \
  --zone=Europe/Munich "${outputs[@]}" mars
expect 2 '' 'quorvel-plan: invalid minimum altitude .95. [^'$'\n'']*' "$plan" "${where[@]}" --min-altitude=95 \
  "${outputs[@]}" mars
expect 2 '' 'quorvel-plan: invalid latitude [^'$'\n'']*' "$plan" --longitude=11 --latitude=-91 \
  --zone=Europe/Berlin "${outputs[@]}" mars
expect 2 '' 'quorvel-plan: invalid date .2027-02-29. [^'$'\n'']*' "$plan" --place=Munich --date=2027-02-29 mars
expect 2 '' 'quorvel-plan: [^'$'\n'']*ephemeris[^'$'\n'']*' "$plan" --place=Munich --date=9000-06-01 \
  "${outputs[@]}" mars
[[ -e x.ics || -e x.png || -e x.pdf ]] && fail "bad input wrote a file: $(ls)"
printf 'name,ra,dec\nbad,25:00:00,+00:00:00\n' >list.csv
expect 2 '' 'quorvel-plan: list\.csv:2: [^'$'\n'']*' "$plan" "${where[@]}" --targets=list.csv

# A plan: the table, the CSV read back, the calendar, the pictures, the page.
printf '# my stars\nM42,05:35:17.3,-05:23:28\n"Barnard, the star",17:57:48.5,+04:41:36.1,-798.58,10328.12\n' >list.csv
bodies=(moon jupiter mars Vega Sirius)
expect 0 'Night of 2027-03-14 at .*' '' "$plan" "${where[@]}" --altitude=520 "${bodies[@]}" \
  --targets=list.csv --sort=hours
expect 0 'body,rise,.*' '' "$plan" "${where[@]}" --csv --ics=plan.ics --chart=plan.png --page=a4.pdf \
  --keep-runs=runs "${bodies[@]}" --targets=list.csv
cp out plan.csv
/usr/bin/python3 "$readback" --plan plan.csv "${bodies[@]}" M42 "Barnard, the star" >/dev/null ||
  fail "the CSV does not read back"
grep -q '^BEGIN:VCALENDAR' plan.ics && grep -q 'TZID=/freeassociation.sourceforge.net/Europe/Berlin' plan.ics ||
  fail "plan.ics: $(head -c 300 plan.ics)"
[[ $(head -c 8 plan.png | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "plan.png is no PNG"
grep -aq '/MediaBox \[0 0 595' a4.pdf || fail "a4.pdf is not on A4"
ls runs/*-jupiter-2027-03-1[45].txt >/dev/null 2>&1 || fail "the runs were not kept: $(ls runs)"
expect 0 '.*' '' "$plan" "${where[@]}" --chart=plan.svg --chart=plan.pdf --page=letter.pdf --paper=letter mars
grep -q '<svg' plan.svg 2>/dev/null || [[ ! -e plan.svg ]] || fail "plan.svg is no SVG"
grep -aq '/MediaBox \[0 0 612[.0]* 792' letter.pdf || fail "letter.pdf is not on Letter"
expect 0 '.*' '' "$plan" "${where[@]}" --chart=plan.svg mars
grep -q '<svg' plan.svg || fail "plan.svg is no SVG"
# A file that cannot be written: exit 1, the table still shown.
expect 1 'Night of .*' 'no-such-folder/x\.ics: cannot write[^'$'\n'']*' "$plan" "${where[@]}" \
  --ics=no-such-folder/x.ics mars

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "quorvel-plan passes"
