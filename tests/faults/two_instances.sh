#!/usr/bin/env bash
# Two programs at once on one data folder: both build the dictionary index (the first at
# the opening, as "D.DIC" is missing, then both again by the rebuild button) and both leave
# and save their settings at the same moment, round after round. Neither may end with an
# error, and every file must afterwards be whole, from the one program or the other.
# Usage: two_instances.sh VOCARRO SAMPLES [ROUNDS]
set -euo pipefail
vocarro=$(realpath "$1") samples=$(realpath "$2") rounds=${3:-40}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$samples"/*.DAT "$dir/"
cd "$dir"
# Each program picks its own language, so the settings file tells which one wrote it.
printf 'click 112\nclick 105\nclick 822\nclick 822\nclick 2\nclick 2\n' >a.script
printf 'click 113\nclick 105\nclick 822\nclick 822\nclick 2\nclick 2\n' >b.script
run() { "$vocarro" --headless --screen 640x480 --seed 7 --data "$dir" --script "$1.script" >"$1.trace" 2>&1; }

# The index files one program alone writes from these lessons.
run a
declare -A expected
for f in TH D D-PH F F-PH GB GB-PH NL NL-PH; do expected[$f]=$(sha256sum <"$f.DIC"); done
settingsA=$(sha256sum <VOCA212.CFG)
run b
settingsB=$(sha256sum <VOCA212.CFG)

failed=0
for ((round = 1; round <= rounds; round++)); do
  rm -f ./*.DIC
  run a & pa=$!
  run b & pb=$!
  sa=0 sb=0
  wait "$pa" || sa=$?
  wait "$pb" || sb=$?
  for who in a b; do
    status=$([ "$who" = a ] && echo "$sa" || echo "$sb")
    if [ "$status" != 0 ] || grep -q '^alert' "$who.trace" || ! grep -qx 'exit 0' "$who.trace"; then
      echo "round $round: program $who ended with status $status:"; grep -E '^(alert|exit)' "$who.trace" || true
      failed=1
    fi
  done
  for f in TH D D-PH F F-PH GB GB-PH NL NL-PH; do
    if [ "$(sha256sum <"$f.DIC")" != "${expected[$f]}" ]; then echo "round $round: $f.DIC is not whole"; failed=1; fi
  done
  now=$(sha256sum <VOCA212.CFG)
  if [ "$now" != "$settingsA" ] && [ "$now" != "$settingsB" ]; then echo "round $round: VOCA212.CFG is not whole"; failed=1; fi
  [ "$failed" = 0 ] || break
done
# Nothing of the saves stays behind.
left=$(ls -A | grep -vE '^([0-9]{3}\.DAT|[A-Z-]+\.DIC|VOCA212\.CFG|[ab]\.(script|trace))$' || true)
[ -z "$left" ] || { echo "left behind: $left"; failed=1; }
[ "$failed" = 0 ] && echo "two programs on one folder, $rounds rounds: no error, every file whole"
exit "$failed"
