#!/usr/bin/env bash
# quorvel-plan as a shell runs it:
#   plan_command_test.sh QUORVEL-PLAN CSV-READBACK
# --help and --version; bad usage and bad input (an unknown body, place or
# zone, a date outside the ephemeris, a limit out of range) give one line on
# standard error, exit 2 and write nothing; a plan writes its table, its CSV
# (read back by Python's csv module), its iCalendar file, its chart as PNG,
# SVG and PDF, its page on A4 or Letter and keeps its runs when asked; a file
# that cannot be written is exit 1.  A season (--season, --from and --nights)
# writes its table, its CSV and its best nights (both read back), the best
# nights' calendar, its chart and its page (one page); its bad usage is exit 2.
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

# A season: bad usage, then the outputs.
expect 2 '' 'quorvel-plan: --date is for one night[^'$'\n'']*'$'\n''Usage: .*' "$plan" --place=Munich --season=2027 \
  --date=2027-03-14 mars
expect 2 '' 'quorvel-plan: --from needs --nights'$'\n''Usage: .*' "$plan" --place=Munich --from=2027-03-01 mars
expect 2 '' 'quorvel-plan: --season goes alone[^'$'\n'']*'$'\n''Usage: .*' "$plan" --place=Munich --season=2027 \
  --nights=3
expect 2 '' 'quorvel-plan: --best is for a season[^'$'\n'']*'$'\n''Usage: .*' "$plan" "${where[@]}" --best=3 mars
expect 2 '' 'quorvel-plan: --sort is for one night[^'$'\n'']*'$'\n''Usage: .*' "$plan" --place=Munich --season=2027 \
  --sort=hours mars
expect 2 '' "quorvel-plan: invalid number of nights '0' [^"$'\n'"]*" "$plan" --place=Munich --from=2027-03-01 \
  --nights=0 "${outputs[@]}" mars
expect 2 '' "quorvel-plan: invalid number of nights '367' [^"$'\n'"]*" "$plan" --place=Munich --from=2027-03-01 \
  --nights=367 mars
expect 2 '' "quorvel-plan: invalid date '2027-02-30' [^"$'\n'"]*" "$plan" --place=Munich --from=2027-02-30 \
  --nights=3 mars
expect 2 '' 'quorvel-plan: [^'$'\n'']*ephemeris[^'$'\n'']*' "$plan" --place=Munich --from=3003-04-01 --nights=90 \
  "${outputs[@]}" mars
[[ -e x.ics || -e x.png || -e x.pdf ]] && fail "a bad season wrote a file: $(ls)"
expect 0 'Season of 365 nights, 2027-01-01 to 2027-12-31, at Munich.*jupiter: rise.*' '' "$plan" --place=Munich \
  --altitude=520 --season=2027 --chart=season.png --page=season.pdf --ics=best.ics jupiter Vega
grep -q 'The clock changes at 2027-03-28T03:00:00+02:00' out || fail "the season's table: no clock change"
[[ $(head -c 8 season.png | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "season.png is no PNG"
grep -aq '/MediaBox \[0 0 595' season.pdf || fail "season.pdf is not on A4"
[[ $(grep -ac '/Type */Page\b' season.pdf) == 1 ]] || fail "season.pdf is not one page"
[[ $(grep -c '^BEGIN:VEVENT' best.ics) -ge 10 ]] || fail "best.ics: $(grep -c '^BEGIN:VEVENT' best.ics) events"
expect 0 'night,body,sun_set,.*' '' "$plan" --place=Munich --from=2027-10-20 --nights=31 --csv jupiter M42=05:35:17.3,-05:23:28
cp out season.csv
/usr/bin/python3 "$readback" --season season.csv Europe/Berlin 2027-10-20 31 jupiter M42 >/dev/null ||
  fail "the season's CSV does not read back: $(/usr/bin/python3 "$readback" --season season.csv Europe/Berlin 2027-10-20 31 jupiter M42 2>&1)"
expect 0 'body,rank,night,.*' '' "$plan" --place=Munich --from=2027-10-20 --nights=31 --csv --best=4 \
  --dark=astronomical --page=letter-season.pdf --paper=letter jupiter Vega moon
cp out best.csv
/usr/bin/python3 "$readback" --best best.csv jupiter Vega >/dev/null || fail "the best nights' CSV does not read back"
grep -aq '/MediaBox \[0 0 612[.0]* 792' letter-season.pdf || fail "letter-season.pdf is not on Letter"
expect 0 'Season of 3 nights.*The best nights for jupiter.*' '' "$plan" --place=Munich --from=2027-10-20 \
  --nights=3 --best=2 jupiter

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "quorvel-plan passes"
