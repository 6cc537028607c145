#!/usr/bin/env bash
# An import over an existing lesson, killed (SIGKILL) at a random moment, again and again:
# afterwards the lesson is the old one or the new one, and what Vocarro plays for its first
# word is that lesson's own clip or nothing, never the other lesson's. The killed import leaves
# no temporary in the lesson folder (one caught in the instant between naming it and putting it
# in place is allowed, now and then), and the next import removes whatever one did leave; the
# clip it converts with sox leaves nothing in the temporary folder.
# Usage: import_killed.sh VOCARRO VOCARRO_LESSON ROUNDS
set -euo pipefail
vocarro=$(realpath "$1")
tool=$(realpath "$2")
rounds=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir tmp
export TMPDIR="$work/tmp"  # where the import's temporaries would go

# list NAME BYTES: a list of 30 entries whose clips are waves of BYTES + k bytes of samples;
# the last entry's is 16-bit stereo and larger than a clip, which the import converts with sox.
list() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
name, base = sys.argv[1], int(sys.argv[2])
rows = ["thai,de_word,sound"]
for k in range(1, 31):
    wide = k == 30
    data = (b"\x00\x10\x00\xf0" * 10000) if wide else bytes([128 + (k % 50)]) * (base + k)
    channels, rate, bits = (2, 22050, 16) if wide else (1, 11025, 8)
    fmt = struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    wave = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + fmt + b"data" + struct.pack("<I", len(data)) + data
    clip = "%s-%d.wav" % (name, k)
    open(clip, "wb").write(wave)
    rows.append("%s,%s %d,%s" % ("\u0e01" * (1 + k % 5), name, k, clip))
open(name + ".csv", "w", encoding="utf-8").write("\n".join(rows) + "\n")
PY
}
list A 1000
list B 3000
mkdir out
printf 'n\r\nD\r\ngeordnet\r\nThaiLautschrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n' >out/VOCA212.CFG
printf 'click 101\nselect 501 1\nclick 201\ndump\nclick 2\nclick 2\n' >first_word.script
# --replace: each import goes over the lesson of the one before (and keeps it as NNN.DAT.BAK.N).
import() { "$tool" import "$1.csv" --out out --number 1 --replace --title "Wörter: $1" >/dev/null; }
# What Vocarro plays for entry 1: "WORD SIZE" (its German word and the clip's bytes).
first_word() {
  local trace
  trace=$("$vocarro" --headless --data out --script first_word.script)
  echo "$(sed -n 's/^control 219 static .* "\(.*\)"$/\1/p' <<<"$trace" | tail -n 1) $(sed -n 's/^play 1 "TEMP[0-9]*.WAV" \([0-9]*\)$/\1/p' <<<"$trace")"
}
clip_bytes() { echo $(($(stat -c %s "$1-1.wav"))); }
temporaries() { find out -name '*.new-*' | wc -l; }
left_in_tmp() { find tmp -mindepth 1 | wc -l; }

import A; a=$(first_word)
import B; b=$(first_word)
[ "$a" = "A 1 $(clip_bytes A)" ] && [ "$b" = "B 1 $(clip_bytes B)" ] || { echo "FAIL: whole imports play \"$a\" and \"$b\""; exit 1; }
start=$(date +%s%N); import A; took=$((($(date +%s%N) - start) / 1000))  # microseconds

failed=0 cut=0 left=0
declare -A seen
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 0 ]; then old=A new=B; else old=B new=A; fi
  import "$old"
  if [ "$(temporaries)" != 0 ]; then
    echo "FAIL round $round: the import after a killed one left $(temporaries) temporaries: $(find out -name '*.new-*' -printf '%f ' | head -c 200)"
    failed=1
  fi
  delay=$((RANDOM * 2 * took / 32768))
  if timeout -s KILL "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))" "$tool" import "$new.csv" --out out --number 1 --replace \
    --title "Wörter: $new" >/dev/null 2>&1; then state=whole; else state=killed; cut=$((cut + 1)); fi
  [ "$(temporaries)" = 0 ] || left=$((left + 1))
  if [ "$(left_in_tmp)" != 0 ]; then
    echo "FAIL round $round ($state after ${delay} us): left in the temporary folder: $(ls tmp | head -c 200)"; failed=1
    rm -rf tmp/*
  fi
  heard=$(first_word)
  case "$heard" in
    "$old 1 $(clip_bytes "$old")") seen[old]=1 ;;
    "$new 1 $(clip_bytes "$new")") seen[new]=1 ;;
    "$old 1 0" | "$new 1 0") seen[silent]=1 ;;
    *) echo "FAIL round $round ($state after ${delay} us): entry 1 plays \"$heard\""; failed=1 ;;
  esac
done 2>"$work/killed.log"  # the shell's word on each killed import
echo "$rounds imports over a lesson, $cut killed: the old lesson ${seen[old]:+seen, }the new one ${seen[new]:+seen, }silent ${seen[silent]:+seen}; nothing mixed; temporaries after $left kills, none after the next import, none in \$TMPDIR"
# Killed while its bytes were written, an import used to leave its temporaries in most rounds.
if [ $((left * 10)) -gt "$cut" ]; then echo "FAIL: $left of $cut killed imports left temporaries"; failed=1; fi
exit "$failed"
