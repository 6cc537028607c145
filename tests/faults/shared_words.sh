#!/usr/bin/env bash
# Two and then three Vocarro sessions on one data folder at the same time, all answering the
# quiz of the same lesson and saving after every round: every first answer given is in the
# progress file afterwards, counted once, however the saves interleave.
# Usage: shared_words.sh VOCARRO
set -euo pipefail
vocarro=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { printf '%-64s' "$1"; }
# Ten entries whose Thai script is a1 ... a10.
lesson() {
  field ""; field "Lektion 1"; for _ in $(seq 15); do field ""; done
  for k in $(seq 10); do field "a$k"; field "ph$k"; field "Wort a$k"; for _ in $(seq 14); do field ""; done; done
}
rounds=12
answers_per_round=6
# A session: each round opens the quiz, gives six first answers (button 310 never carries the
# right one, so each is a wrong answer), skips on after each, and leaves, which saves.
for _ in $(seq $rounds); do
  printf 'click 102\nselect 501 1\n'
  for _ in $(seq $answers_per_round); do printf 'click 310\nclick 311\n'; done
  printf 'click 2\n'
done >"$work/session.script"
printf 'click 2\n' >>"$work/session.script"
per_session=$((rounds * answers_per_round))

run() {  # FOLDER SEED
  timeout 120 "$vocarro" --headless --data "$1" --seed "$2" --today 2026-12-24 --script "$work/session.script" \
    >"$1.$2.trace"
}
# The answers the progress file of FOLDER counts: RIGHT plus WRONG of every word's line, and
# of the lines that count each day's answers.
recorded() { sed 1d "$1/PROGRESS.TXT" | awk -F'\t' '$1 != "answers" { n += $3 + $4 } END { print n + 0 }'; }
counted() { awk -F'\t' '$1 == "answers" { n += $3 + $4 } END { print n + 0 }' "$1/PROGRESS.TXT"; }

mkdir "$work/alone"; lesson >"$work/alone/001.DAT"
run "$work/alone" 5
[ "$(recorded "$work/alone")" = "$per_session" ] ||
  { echo "FAIL: one session alone recorded $(recorded "$work/alone") of $per_session answers"; exit 1; }
[ "$(counted "$work/alone")" = "$per_session" ] ||
  { echo "FAIL: one session alone counted $(counted "$work/alone") of $per_session answers by day"; exit 1; }

failed=0
for sessions in 2 3; do
  for round in 1 2 3; do
    dir="$work/s$sessions-$round"
    mkdir "$dir"; lesson >"$dir/001.DAT"
    pids=()
    for k in $(seq "$sessions"); do run "$dir" $((round * 10 + k)) & pids+=($!); done
    for pid in "${pids[@]}"; do wait "$pid" || { echo "FAIL: a session of $sessions failed"; failed=1; }; done
    given=$((sessions * per_session))
    got=$(recorded "$dir")
    echo "$sessions sessions, round $round: $given answers given, $got recorded, $(counted "$dir") counted by day"
    [ "$got" = "$given" ] && [ "$(counted "$dir")" = "$given" ] || failed=1
    ls "$dir" | grep -q 'PROGRESS.BAD' && { echo "FAIL: a file was set aside"; failed=1; }
  done
done
[ "$failed" = 0 ] && echo "sessions answering the same words: every answer recorded"
exit "$failed"
