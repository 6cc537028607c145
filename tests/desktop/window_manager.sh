#!/usr/bin/env bash
# Vocarro under a window manager (openbox, or the one with_desktop names), driven with real X input: the backdrop is a
# window below everything, out of the taskbar and dark cyan on screen, on the workspace
# Vocarro starts on and no other; each numbered window is on that workspace too, transient
# for the backdrop, is the only taskbar entry and keeps its place above the backdrop when the
# backdrop is clicked; Alt+Tab from another program comes back to it; and each window's outer
# frame, title bar included, stands at the rectangle its layout gives, as on the headless
# backend. No window, message boxes included, is sticky.
# Runs inside with_desktop:  with_desktop WxH window_manager.sh VOCARRO SAMPLE_DIR
# With VOCARRO_TEST_PANEL naming the test panel program, a panel along the top reserves 32
# pixels first, and everything above holds inside the work area the window manager then
# announces: the layout is that of a screen of the work area's size, moved below the panel.
set -euo pipefail
vocarro=$(realpath "$1")
samples=$(realpath "$2")
here=$(dirname "$0")
. "$here/desktop_lib.sh"
work=$(mktemp -d)
pid= panel_pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$samples"/*.DAT "$samples"/*.INX "$samples"/*.SND "$samples"/*.BMP "$work"/
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
failures=0
fail() { echo "FAIL ($screen): $*"; failures=$((failures + 1)); }
top=0
if [ -n "${VOCARRO_TEST_PANEL:-}" ]; then
  mkfifo "$work/panel.in"
  "$VOCARRO_TEST_PANEL" 32 <"$work/panel.in" >"$work/panel.out" &
  panel_pid=$!
  exec 7>"$work/panel.in"  # the panel stays while this is open
  wait_for "$work/panel.out" '^ready$'
  area=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4 | tr -d ' ')
  [ "$area" = "0,32,${screen%x*},$((${screen#*x} - 32))" ] || { echo "FAIL: the work area is $area"; exit 1; }
  top=32
  screen="${screen%x*}x$((${screen#*x} - 32))"
fi

# Where the headless backend puts each window for the same actions: "open N TITLE X Y W H".
expected_open() {
  local script
  script=$(mktemp)
  printf '%s\n' "$1" >"$script"
  (cd "$work" && "$vocarro" --headless --screen "$screen" --data "$work" --script "$script") |
    grep "^open $2 " | tail -n 1 | awk -v top="$top" '{print $(NF-3), $(NF-2) + top, $(NF-1), $NF}'
  rm -f "$script"
}

atoms() { xprop -id "$1" "$2" | sed -n 's/.*= //p'; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
active() { printf '0x%x\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }  # xfwm4 adds a 0
hex() { printf '0x%x\n' "$1"; }

# What a taskbar lists of Vocarro's windows, as the freedesktop.org hints tell it: managed
# windows that do not skip the taskbar, are no desktop, dock, toolbar, menu or splash window,
# and are not transient for a window the taskbar lists already.
taskbar() {
  local w listed=()
  for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
    [ "$(atoms "$w" _NET_WM_PID)" = "$pid" ] || continue
    atoms "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && continue
    atoms "$w" _NET_WM_WINDOW_TYPE | grep -qE '_(DESKTOP|DOCK|TOOLBAR|MENU|SPLASH)' && continue
    listed+=("$w")
  done
  for w in "${listed[@]}"; do
    owner=$(xprop -id "$w" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
    if [ -n "$owner" ] && printf '%s\n' "${listed[@]}" | grep -qx "$(hex "$owner")"; then continue; fi
    hex "$w"
  done
}

# The checks every numbered window passes once shown.
check_window() {
  local name=$1 id=$2 rect=$3
  id=$(hex "$id")
  local frame top area_top=$top
  frame=$(frame_rect "$id")
  [ "$frame" = "$rect" ] || fail "$name: frame at $frame, its layout says $rect"
  top=${frame#* }
  top=${top%% *}
  [ "$top" -ge "$area_top" ] || fail "$name: title bar above the work area (top $top, the area's $area_top)"
  local owner
  owner=$(xprop -id "$id" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
  [ -n "$owner" ] && [ "$(hex "$owner")" = "$backdrop" ] || fail "$name: WM_TRANSIENT_FOR is \"$owner\", not the backdrop $backdrop"
  [ "$(taskbar)" = "$id" ] || fail "$name: taskbar lists \"$(taskbar | tr '\n' ' ')\", not just the window $id"
  [ "$(active)" = "$id" ] || fail "$name: active window $(active), not $id"
  [ "$(atoms "$id" _NET_WM_DESKTOP)" = "$home" ] || fail "$name: on workspace $(atoms "$id" _NET_WM_DESKTOP), not $home"
  atoms "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY && fail "$name: sticky, on every workspace"
  [ "$(stacking | tr ' ' '\n' | grep -n -x "$id" | cut -d: -f1)" -gt \
    "$(stacking | tr ' ' '\n' | grep -n -x "$backdrop" | cut -d: -f1)" ] || fail "$name: not above the backdrop: $(stacking)"
}

# Two workspaces, the second one current when Vocarro starts: its own is then workspace 1.
wmctrl -n 2
for _ in $(seq 100); do xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= 2$' && break; sleep 0.05; done
wmctrl -s 1
for _ in $(seq 100); do xprop -root _NET_CURRENT_DESKTOP | grep -q '= 1$' && break; sleep 0.05; done
home=1
panel_controls=$(vocarro_dump "$vocarro" "$screen" "$work" "")
SDL_AUDIODRIVER=dummy "$vocarro" --platform xcb --trace --data "$work" >"$work/trace" 2>"$work/stderr" &
pid=$!
panel=$(window_id "Version 2.1")
wait_for "$work/trace" '^open 1 '

# The backdrop: the client that is not the panel.
backdrop=
for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
  [ "$(atoms "$w" _NET_WM_PID)" = "$pid" ] && [ "$(hex "$w")" != "$(hex "$panel")" ] && { backdrop=$(hex "$w"); break; }
done
[ "$(atoms "$backdrop" _NET_WM_DESKTOP)" = "$home" ] || fail "backdrop on workspace $(atoms "$backdrop" _NET_WM_DESKTOP), not $home"
atoms "$backdrop" _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY && fail "backdrop sticky, on every workspace"
for state in SKIP_TASKBAR SKIP_PAGER BELOW; do
  atoms "$backdrop" _NET_WM_STATE | grep -q "_NET_WM_STATE_$state" || fail "backdrop state lacks $state: $(atoms "$backdrop" _NET_WM_STATE)"
done
[ "$(xwininfo -id "$backdrop" | awk '/  Width:/ {w = $2} /  Height:/ {h = $2} END {print w "x" h}')" = "$screen" ] &&
  [ "$(client_origin "$backdrop")" = "0 $top" ] || fail "backdrop does not cover the work area"
check_window "start panel" "$panel" "$(expected_open "" 1)"
# The X server fills the backdrop with its colour; Vocarro paints no image of it.
corner=$(import -window root -crop "1x1+2+$((top + ${screen#*x} - 3))" txt:- 2>/dev/null | tail -n 1)
[[ "$corner" == *"#008080"* || "$corner" == *"#000080808080"* ]] || fail "backdrop corner is \"$corner\", not dark cyan"

# A click on the backdrop, beside the panel, hides nothing.
xdotool mousemove 2 "$((top + ${screen#*x} - 3))" click 1
sleep 0.3
check_window "start panel after a click on the backdrop" "$panel" "$(expected_open "" 1)"

# Another program comes to the front; Alt+Tab brings the panel back, never the backdrop.
xmessage -geometry +0+0 "another program" 2>/dev/null &
other=$!
other_id=$(window_id "^xmessage$")
for _ in $(seq 100); do [ "$(active)" = "$(hex "$other_id")" ] && break; sleep 0.05; done
[ "$(active)" = "$(hex "$other_id")" ] || fail "the other program did not come to the front"
xdotool key alt+Tab
for _ in $(seq 100); do [ "$(active)" = "$(hex "$panel")" ] && break; sleep 0.05; done
check_window "start panel after Alt+Tab" "$panel" "$(expected_open "" 1)"
kill "$other"
wait "$other" 2>/dev/null || true

# On the other workspace neither the backdrop nor the panel is shown; back home both are.
mapped() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
wmctrl -s 0
for _ in $(seq 100); do mapped "$backdrop" || break; sleep 0.05; done
mapped "$backdrop" && fail "backdrop shown on workspace 0"
mapped "$panel" && fail "start panel shown on workspace 0"
corner=$(import -window root -crop "1x1+2+$((top + ${screen#*x} - 3))" txt:- 2>/dev/null | tail -n 1)
[[ "$corner" == *"#008080"* || "$corner" == *"#000080808080"* ]] && fail "dark cyan on workspace 0"
wmctrl -s "$home"
for _ in $(seq 100); do mapped "$backdrop" && mapped "$panel" && break; sleep 0.05; done
mapped "$backdrop" || fail "backdrop not shown again on workspace $home"
for _ in $(seq 100); do [ "$(active)" = "$(hex "$panel")" ] && break; sleep 0.05; done
check_window "start panel back on its workspace" "$panel" "$(expected_open "" 1)"

# The lesson choice and the learn window, whose title bar stood above the screen.
click_control "$panel" "$panel_controls" 101
choice=$(window_id "Lektion laden")
wait_for "$work/trace" '^open 5 '
check_window "lesson choice" "$choice" "$(expected_open "click 101" 5)"
list=$(vocarro_dump "$vocarro" "$screen" "$work" "click 101" | awk '$2 == 501')
read -r lx ly lw _ < <(awk '{print $4, $5, $6, $7}' <<<"$list")
read -r ox oy < <(client_origin "$choice")
xdotool mousemove "$((ox + lx + lw / 2))" "$((oy + ly + 8))" click 1
learn=$(window_id "Vokabel lernen")
wait_for "$work/trace" '^open 2 '
check_window "learn window" "$learn" "$(expected_open "$(printf 'click 101\nselect 501 1')" 2)"

xdotool key Escape
wait_for "$work/trace" '^open 1 '
panel=$(window_id "Version 2.1")

# Every other window of the start panel, opened with a click and left with Escape, passes
# the same checks: under some window managers some windows were on every workspace and
# others on one.
opened=1
for button in "102 3 Vokabel abfragen" "103 4 Zahlen lernen" "104 6 Uhrzeit lernen" "105 8 Wörterbuch" "107 9 Töne" "108 10 Statistik"; do
  read -r control number title <<<"$button"
  actions="click $control"
  [ "$control" = 102 ] && actions=$(printf 'click 102\nselect 501 1')
  for _ in $(seq 100); do [ "$(active)" = "$(hex "$panel")" ] && break; sleep 0.05; done
  click_control "$panel" "$panel_controls" "$control"
  if [ "$control" = 102 ]; then
    choice=$(window_id "Lektion laden")
    wait_for "$work/trace" '^open 5 '
    read -r ox oy < <(client_origin "$choice")
    xdotool mousemove "$((ox + lx + lw / 2))" "$((oy + ly + 8))" click 1
  fi
  shown=$(window_id "($title)")
  wait_for "$work/trace" "^open $number "
  check_window "$title" "$shown" "$(expected_open "$actions" "$number")"
  xdotool key Escape
  opened=$((opened + 1))
  for _ in $(seq 200); do [ "$(grep -c '^open 1 ' "$work/trace")" -gt "$opened" ] && break; sleep 0.05; done
  panel=$(window_id "Version 2.1")
done

# A message box (no word is due for review) is on Vocarro's workspace as well.
click_control "$panel" "$panel_controls" 106
wait_for "$work/trace" '^alert '
box=
for _ in $(seq 100); do
  for w in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
    [ "$(atoms "$w" _NET_WM_PID)" = "$pid" ] || continue
    [ "$(hex "$w")" = "$(hex "$panel")" ] || [ "$(hex "$w")" = "$backdrop" ] || box=$(hex "$w")
  done
  [ -n "$box" ] && break
  sleep 0.05
done
if [ -z "$box" ]; then
  fail "no message box shown"
else
  [ "$(atoms "$box" _NET_WM_DESKTOP)" = "$home" ] || fail "message box on workspace $(atoms "$box" _NET_WM_DESKTOP), not $home"
  atoms "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY && fail "message box sticky, on every workspace"
  xdotool key Return
fi
for _ in $(seq 100); do [ "$(active)" = "$(hex "$panel")" ] && break; sleep 0.05; done
xdotool key Escape
wait_for "$work/trace" '^exit 0$'
wait "$pid" || fail "vocarro ended with status $?"
pid=
[ "$failures" -eq 0 ] && echo "window manager at $screen: all passed"
exit $((failures > 0))
