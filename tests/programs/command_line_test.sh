#!/usr/bin/env bash
# The built programs at their edges, as a shell sees them:
#   command_line_test.sh QUORVEL QUORVEL-BATCH EXAMPLES-FOLDER
# --help and --version on standard output with exit 0, every exit code in
# --help, the usage line also on bad usage; the window program
# without a display ends with one line and exit 1; quorvel-batch reads "-",
# refuses what is no action file with exit 2 and reports a failed write.
set -uo pipefail
quorvel=$1 batch=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE STDOUT-PATTERN STDERR-PATTERN COMMAND...: the exit code, and
# extended regular expressions the whole of each stream must match.
expect() {
  local code=$1 out_pattern=$2 err_pattern=$3
  shift 3
  "$@" >out 2>err </dev/null
  local got=$?
  cat err >>all-stderr
  [[ $got == "$code" ]] || fail "$*: exit $got, expected $code; stderr: $(head -c 300 err)"
  [[ $(cat out) =~ ^${out_pattern}$ ]] || fail "$*: standard output: $(head -c 300 out)"
  [[ $(cat err) =~ ^${err_pattern}$ ]] || fail "$*: standard error: $(head -c 300 err)"
}

version='[0-9]+\.[0-9]+\.[0-9]+'
for program in "$quorvel" "$batch"; do
  name=$(basename "$program")
  expect 0 "Usage: $name .*" '' "$program" --help
  expect 0 "$name \(quorvel\) $version"$'\n'"Copyright .*GPL.*" '' "$program" --version
  "$program" --version >/dev/full 2>err
  code=$?
  [[ $code != 0 ]] && grep -q 'cannot write standard output' err || fail "$name --version >/dev/full: exit $code"
done

# Every --help lists every exit code the program has, one a line.
help_codes() {
  local program=$1
  shift
  "$program" --help >out 2>/dev/null
  for code in "$@"; do
    grep -Eq "^  $code  " out || fail "$(basename "$program") --help does not list exit code $code"
  done
}
help_codes "$quorvel" 0 1 2 '128 \+ n'
help_codes "$batch" 0 1 2 3 4 '128 \+ n'

# Bad usage of quorvel-batch: what is wrong, the usage line, where to look; exit 2.
expect 2 '' "quorvel-batch: unknown option --nonesuch"$'\n'"Usage: quorvel-batch \[--dump\] ACTION-FILE"$'\n'"Try 'quorvel-batch --help' for more information\." \
  "$batch" --nonesuch
expect 2 '' "quorvel-batch: no action file"$'\n'"Usage: quorvel-batch .*" "$batch"

# No display: one line, exit 1, no core dump; also for a display that is not
# there and for a platform plugin that does not exist.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
expect 1 '' 'quorvel: no display to open the window on [^'$'\n'']*' "${no_display[@]}" "$quorvel"
expect 1 '' 'quorvel: cannot open the window: could not connect to display :97[^'$'\n'']*' \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 "$quorvel"
expect 1 '' 'quorvel: cannot open the window: [^'$'\n'']*nonesuch[^'$'\n'']*' \
  env QT_QPA_PLATFORM=nonesuch "$quorvel"
expect 0 'Usage: quorvel .*' '' "${no_display[@]}" "$quorvel" --help
# An option quorvel does not know is refused before any window, with a hint;
# the toolkit's own options (and their values) go on to it.
for bogus in --bogus -x --platform-x; do
  expect 2 '' "quorvel: unrecognized option '$bogus'"$'\n'"Try 'quorvel --help' for more information\." \
    "$quorvel" -style fusion "$bogus"
done
expect 1 '' 'quorvel: cannot open the window: could not connect to display :97[^'$'\n'']*' \
  "${no_display[@]}" "$quorvel" -style fusion --geometry=300x200 -display :97 -reverse

# quorvel-batch: "-" is standard input, with a byte-order mark skipped.
printf '\xef\xbb\xbfEDIT32 = 2009\r\n' | "$batch" --dump - >out 2>err
[[ $? == 0 ]] && grep -q $'^EDIT32\t2009\tenabled\t-$' out || fail "quorvel-batch --dump - : $(cat err)"
"$batch" - <"$examples/fixed-star.actions" >out 2>err && cmp -s fixed-star.txt "$examples/fixed-star.txt" \
  || fail "quorvel-batch - < fixed-star.actions: $(cat err)"

# What is no action file: one line naming it, exit 2, none of its bytes.
mkdir folder
head -c 100000 "$batch" >binary
mkfifo fifo
expect 2 '' 'folder: is a folder' "$batch" folder
expect 2 '' 'binary:[0-9]+: not a text file \(a NUL byte at column [0-9]+\)' "$batch" --dump binary
# Nothing waits: a FIFO without a writer and a device are refused unread,
# endless zeros on standard input stop at the first block.
expect 2 '' 'fifo: is a FIFO, not a regular file' timeout 20 "$batch" fifo
expect 2 '' '/dev/zero: is a device, not a regular file' timeout 20 "$batch" /dev/zero
timeout 20 "$batch" - </dev/zero >out 2>err
code=$?
[[ $code == 2 && $(cat err) == '(standard input):1: not a text file (a NUL byte at column 1)' ]] \
  || fail "quorvel-batch - </dev/zero: exit $code, $(head -c 300 err)"
expect 2 '' '/proc/self/mem: cannot read: Input/output error' "$batch" /proc/self/mem
expect 2 '' 'nothing-here: cannot read: No such file or directory' "$batch" nothing-here

# A failed write of standard output is an error, not a quiet success.
printf 'EDIT32 = 2009\n' >year.actions
"$batch" --dump year.actions >/dev/full 2>err
code=$?
[[ $code == 2 && $(cat err) == 'quorvel-batch: cannot write standard output' ]] \
  || fail "quorvel-batch --dump >/dev/full: exit $code, $(cat err)"

if grep -q 'internal error' all-stderr; then fail "an internal error was printed"; fi
((failures == 0)) && echo "all command-line checks passed"
exit $((failures != 0))
