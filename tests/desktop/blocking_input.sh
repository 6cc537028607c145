#!/usr/bin/env bash
# What the user does while Vocarro speaks is handled right after, in order, with real X
# clicks under a window manager: three quick clicks on the numbers trainer's speak button
# speak the number three times, and traditional, modern, traditional clicked quickly in the
# time trainer speak those three, one after the other, with no further input. The clips are
# those the headless backend plays for the same clicks.
# Runs inside with_desktop:  with_desktop WxH blocking_input.sh VOCARRO SAMPLE_DIR
set -euo pipefail
vocarro=$(realpath "$1")
samples=$(realpath "$2")
here=$(dirname "$0")
. "$here/desktop_lib.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$samples"/*.DAT "$samples"/*.INX "$samples"/*.SND "$samples"/*.BMP "$work"/
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The clips the headless backend plays for a script, one clip number a line.
headless_clips() {
  local script
  script=$(mktemp)
  printf '%s\n' "$1" >"$script"
  (cd "$work" && "$vocarro" --headless --screen "$screen" --data "$work" --script "$script") | awk '$1 == "play" {print $2}'
  rm -f "$script"
}
clips() { awk '$1 == "play" {print $2}' "$work/trace"; }

# Until the trace has at least n clips more and then half a second without more, or 20
# seconds have passed; the clips since from.
settled_clips() {
  local from=$1 n=$2 last=-1
  for _ in $(seq 40); do
    local now
    now=$(clips | wc -l)
    if [ "$now" -ge $((from + n)) ] && [ "$now" = "$last" ]; then break; fi
    last=$now
    sleep 0.5
  done
  clips | tail -n +"$((from + 1))"
}

# Replaces a field's text by typing, as a person does.
retype() {
  click_control "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type "$4"
}

panel_controls=$(vocarro_dump "$vocarro" "$screen" "$work" "")
numbers_controls=$(vocarro_dump "$vocarro" "$screen" "$work" "click 103")
time_controls=$(vocarro_dump "$vocarro" "$screen" "$work" "click 104")
# The sound device plays in real time, so each clip blocks as long as it sounds.
SDL_AUDIODRIVER=dummy "$vocarro" --platform xcb --trace --data "$work" >"$work/trace" 2>"$work/stderr" &
pid=$!

panel=$(window_id "Version 2.1")
wait_for "$work/trace" '^open 1 '
click_control "$panel" "$panel_controls" 103
numbers=$(window_id "Zahlen lernen")
wait_for "$work/trace" '^open 4 '
retype "$numbers" "$numbers_controls" 401 25
sleep 0.5
once=$(headless_clips "$(printf 'click 103\npaste 401 25\nclick 414')" | wc -l)
expected=$(headless_clips "$(printf 'click 103\npaste 401 25\nclick 414\nclick 414\nclick 414')")
from=$(clips | wc -l)
for _ in 1 2 3; do
  click_control "$numbers" "$numbers_controls" 414
  sleep 0.1
done
[ "$once" -ge 3 ] || fail "speaking 25 plays only $once clips"
actual=$(settled_clips "$from" "$((3 * once))")
[ "$actual" = "$expected" ] || fail "numbers: clicks while 25 was spoken gave the clips
$(echo $actual)
where the headless backend gives
$(echo $expected)"

click_control "$numbers" "$numbers_controls" 2
panel=$(window_id "Version 2.1")
wait_for "$work/trace" '^close 4$'
click_control "$panel" "$panel_controls" 104
clock=$(window_id "Uhrzeit lernen")
wait_for "$work/trace" '^open 6 '
retype "$clock" "$time_controls" 601 7
retype "$clock" "$time_controls" 603 30
sleep 0.5
expected=$(headless_clips "$(printf 'click 104\npaste 601 7\npaste 603 30\nclick 612\nclick 613\nclick 612')")
from=$(clips | wc -l)
for button in 612 613 612; do
  click_control "$clock" "$time_controls" "$button"
  sleep 0.1
done
actual=$(settled_clips "$from" "$(echo "$expected" | wc -l)")
[ "$actual" = "$expected" ] || fail "time: traditional, modern, traditional clicked while speaking gave the clips
$(echo $actual)
where the headless backend gives
$(echo $expected)"

xdotool key Escape
window_id "Version 2.1" >/dev/null
wait_for "$work/trace" '^close 6$'
xdotool key Escape
wait_for "$work/trace" '^exit 0$'
wait "$pid" || fail "vocarro ended with status $?"
pid=
[ "$failures" -eq 0 ] && echo "input while speaking at $screen: all passed"
exit $((failures > 0))
