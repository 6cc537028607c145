#!/usr/bin/env bash
# Two Vocarro sessions on one data folder at the same time, each answering the quiz of its own
# lesson and saving its progress ten times: the progress file is afterwards whole and holds
# the answers of both, exactly as each session alone would have written them.
# Usage: two_sessions.sh VOCARRO
set -euo pipefail
vocarro=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { printf '%-64s' "$1"; }
# lesson N LETTER: ten entries whose Thai script is LETTER1 ... LETTER10.
lesson() {
  field ""; field "Lektion $1"; for _ in $(seq 15); do field ""; done
  for k in $(seq 10); do field "$2$k"; field "ph$k"; field "Wort $2$k"; for _ in $(seq 14); do field ""; done; done
}
folder() {
  mkdir -p "$1"
  lesson 1 a >"$1/001.DAT"
  lesson 2 b >"$1/002.DAT"
}
# A session on lesson N: ten rounds of the quiz, each with six wrong answers (button 310
# never carries the right one) and a skip after each, then leaving, which saves.
script() {
  for _ in $(seq 10); do
    printf 'click 102\nselect 501 %s\n' "$1"
    for _ in $(seq 6); do printf 'click 310\nclick 311\n'; done
    printf 'click 2\n'
  done
  printf 'click 2\n'
}
script 1 >"$work/one.script"
script 2 >"$work/two.script"
run() {  # FOLDER SCRIPT SEED
  timeout 120 "$vocarro" --headless --data "$1" --seed "$3" --today 2026-12-24 --script "$2" >"$1.$3.trace"
}

# Each session alone.
folder "$work/alone1"; run "$work/alone1" "$work/one.script" 11
folder "$work/alone2"; run "$work/alone2" "$work/two.script" 12
# The entries of both, and each day's answers added up.
entries() { for f; do sed 1d "$f"; done | grep -v '^answers' | LC_ALL=C sort; }
answers() { cat "$@" | tr -d '\r' | awk -F'\t' '$1 == "answers" { r[$2] += $3; w[$2] += $4 } END { for (d in r) print d, r[d], w[d] }' | sort; }
expected=$(entries "$work/alone1/PROGRESS.TXT" "$work/alone2/PROGRESS.TXT")
expectedAnswers=$(answers "$work/alone1/PROGRESS.TXT" "$work/alone2/PROGRESS.TXT")
[ -n "$expectedAnswers" ] || { echo "FAIL: the sessions alone counted no answers"; exit 1; }
[ "$(grep -c 'Wort a' <<<"$expected")" -gt 0 ] && [ "$(grep -c 'Wort b' <<<"$expected")" -gt 0 ] ||
  { echo "FAIL: the sessions alone recorded nothing"; exit 1; }

failed=0
for round in 1 2 3 4 5; do
  folder "$work/both$round"
  run "$work/both$round" "$work/one.script" 11 &
  first=$!
  run "$work/both$round" "$work/two.script" 12 &
  second=$!
  wait "$first" && wait "$second" || { echo "FAIL round $round: a session failed"; failed=1; continue; }
  file="$work/both$round/PROGRESS.TXT"
  if [ "$(head -n 1 "$file")" != $'Vocarro progress 2\r' ] || [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    echo "FAIL round $round: the file is not whole"; failed=1; continue
  fi
  actual=$(entries "$file")
  if [ "$actual" != "$expected" ] || [ "$(answers "$file")" != "$expectedAnswers" ]; then
    echo "FAIL round $round: the answers of both sessions are not all there"
    diff <(echo "$expected") <(echo "$actual") || true
    failed=1
  fi
  ls "$work/both$round" | grep -q 'PROGRESS.BAD' && { echo "FAIL round $round: a file was set aside"; failed=1; }
done
[ "$failed" = 0 ] && echo "two sessions at once: both sessions' answers kept, the file whole"
exit "$failed"
