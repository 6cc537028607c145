#!/usr/bin/env bash
# What vocarro says on the command line where no window can be shown, and in its help.
# Usage: command_line_test.sh VOCARRO
set -euo pipefail
vocarro=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Without a display: one line that says so and names the way for scripts, status 2, and no
# core dump from an abort.
check_no_display() {
  local what=$1 expected=$2
  shift 2
  local status=0
  (cd "$work" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$vocarro" --data "$work" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || { fail "$what: not one line:"; cat "$work/err"; }
  grep -q "^vocarro: no display found ($expected" "$work/err" || fail "$what: $(cat "$work/err")"
  grep -q -- "--headless" "$work/err" || fail "$what: --headless not named"
  [ ! -s "$work/out" ] || fail "$what: printed on standard output"
}
check_no_display "DISPLAY unset" "DISPLAY is not set" env -u DISPLAY
# A display number no server listens on.
n=7734
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
check_no_display "no server at :$n" "cannot connect to DISPLAY=:$n" env DISPLAY=":$n"

# The help says where the lessons are by default: the per-user data folder.
"$vocarro" --help >"$work/help"
sed -n 3p "$work/help" | grep -q "per-user data folder ~/.local/share/vocarro" || fail "help: $(sed -n 3p "$work/help")"
grep -q "lesson files in the current folder" "$work/help" && fail "help still names the current folder as the place"

# A script is read whole before anything runs: a word it cannot play stops vocarro with the
# line and status 2, on both backends, before a window is made or a file written.
check_bad_script() {
  local line=$1 expected=$2
  printf 'click 1\n%s\n' "$line" >"$work/bad.txt"
  for backend in --headless "--platform offscreen"; do
    local status=0
    # shellcheck disable=SC2086
    (cd "$work" && "$vocarro" $backend --data "$work/folder" --script "$work/bad.txt" >"$work/out" 2>"$work/err") || status=$?
    [ "$status" -eq 2 ] || fail "$line ($backend): exit status $status, not 2"
    grep -qxF "vocarro: $work/bad.txt: line 2: $expected" "$work/err" || fail "$line ($backend): $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$line ($backend): ran: $(head -3 "$work/out")"
  done
}
mkdir -p "$work/folder"
check_bad_script "wiggle 3" "unknown action"
check_bad_script "key Entr" "unknown key Entr"
check_bad_script "focus 5000000000" "number out of range: 5000000000"
[ -z "$(ls -A "$work/folder")" ] || fail "a refused script left files: $(ls -A "$work/folder")"

[ "$failures" -eq 0 ] && echo "command line: all passed"
exit $((failures > 0))
