# Helpers for the desktop tests, which run inside with_desktop: Vocarro on the real X server
# under openbox, driven by real X input (xdotool).

# vocarro_dump VOCARRO SCREEN DATA SCRIPT_LINES: the control lines of the window the script
# leads to, from a headless run of the same program at the same screen size, so that a test
# clicks where the window's layout puts a control.
vocarro_dump() {
  local vocarro=$1 screen=$2 data=$3 actions=$4 script
  script=$(mktemp)
  printf '%s\ndump\n' "$actions" >"$script"
  (cd "$data" && "$vocarro" --headless --screen "$screen" --data "$data" --script "$script") | grep '^control '
  rm -f "$script"
}

# window_id TITLE_PATTERN: the X window whose title matches, waiting up to 10 s for it.
window_id() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no window \"$1\"" >&2
  return 1
}

# client_origin ID: the top left corner of a window's client area on the screen, "X Y".
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

# frame_rect ID: the outer rectangle of a managed window, frame and title bar included,
# "X Y W H", from its client area and the frame the window manager says it drew.
frame_rect() {
  local x y w h l r t b
  read -r x y < <(client_origin "$1")
  w=$(xwininfo -id "$1" | awk '/  Width:/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/  Height:/ {print $2}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# click_control ID DUMP CONTROL: a real mouse click at the middle of control CONTROL of the
# window ID, its rectangle taken from the dump lines.
click_control() {
  local id=$1 dump=$2 control=$3 x y cx cy cw ch
  read -r cx cy cw ch < <(awk -v c="$control" '$2 == c {print $4, $5, $6, $7}' <<<"$dump")
  [ -n "$cx" ] || { echo "no control $control in the dump" >&2; return 1; }
  read -r x y < <(client_origin "$id")
  xdotool mousemove "$((x + cx + cw / 2))" "$((y + cy + ch / 2))" click 1
}

# wait_for FILE PATTERN [SECONDS]: until a line of FILE matches PATTERN (grep -E).
wait_for() {
  local limit=$((${3:-10} * 20))
  for _ in $(seq "$limit"); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "waited in vain for \"$2\" in $1:" >&2
  cat "$1" >&2
  return 1
}
