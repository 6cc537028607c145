#!/usr/bin/env bash
# A word list that grows is imported again and again: 150 words (two lessons of 75), then 160
# (two of 80, so words move from the first lesson to the second) and then 210 (three of 70,
# every lesson renamed "(1/3)" ...). The record of every word answered at first is still found
# after each import: the start panel's review button counts all 150 due, and PROGRESS.TXT
# still holds each one.
# Usage: regrown_list.sh VOCARRO VOCARRO-LESSON
set -euo pipefail
vocarro=$(realpath "$1") tool=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8

# Word k: a Thai script of two consonants and the German word "Wort k", the same in every list.
consonants=(ก ข ค ง จ ฉ ช ซ ญ ด ต ถ ท น บ ป ผ ฝ พ ฟ ม ย ร ล ว ส ห อ ฮ)
thai() { echo "${consonants[$(($1 / ${#consonants[@]}))]}${consonants[$(($1 % ${#consonants[@]}))]}"; }
list() {  # N: the list of the first N words, as a spreadsheet writes it
  echo "thai,de_word,gb_word"
  for k in $(seq 1 "$1"); do echo "$(thai "$k"),Wort $k,word $k"; done
}
import() {  # N: the list of N words into lessons 1, 2, ..., replacing those there
  list "$1" >"list$1.csv"
  "$tool" import "list$1.csv" --out data --number 1 --title "Tiere" --replace >import.out
}
due() {  # the count on the review button at start-up
  printf 'dump\nclick 2\n' >look.script
  SDL_AUDIODRIVER=dummy "$vocarro" --headless --data data --today 2026-12-24 --script look.script |
    sed -n 's/^control 106 button .* "Wiederholen (\([0-9]*\))"$/\1/p' | head -n 1
}

mkdir data
import 150
# Every word of the first list was answered wrongly yesterday: all 150 are due today.
{
  printf 'Vocarro progress 2\r\n'
  for k in $(seq 1 150); do
    printf '1\t2026-12-24\t0\t1\t%s\tWort %s\r\n' "$(thai "$k" | iconv -f UTF-8 -t TIS-620)" "$k"
  done
} >data/PROGRESS.TXT
cp data/PROGRESS.TXT recorded
failed=0
for n in 150 160 210; do
  if [ "$n" != 150 ]; then
    import "$n"
    grep -q '^kept the old 001.DAT, 001.INX and 001.SND as 001.DAT.BAK' import.out || { echo "FAIL: importing $n words kept no backup"; cat import.out; failed=1; }
  fi
  lessons=$(ls data | grep -c '^[0-9][0-9][0-9]\.DAT$')
  count=$(due)
  if [ "$count" != 150 ]; then
    echo "FAIL after importing $n words ($lessons lessons): $count of 150 words found due"
    failed=1
  fi
  if ! diff <(tr -d '\r' <recorded | LC_ALL=C sort) <(tr -d '\r' <data/PROGRESS.TXT | LC_ALL=C sort) >/dev/null; then
    echo "FAIL after importing $n words: PROGRESS.TXT changed"
    failed=1
  fi
done
[ "$(ls data | grep -c '^[0-9][0-9][0-9]\.DAT$')" = 3 ] || { echo "FAIL: 210 words did not make three lessons"; failed=1; }
[ "$failed" = 0 ] && echo "150 -> 160 -> 210 words: all 150 records found after every import"
exit "$failed"
