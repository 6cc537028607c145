#!/usr/bin/env bash
# A data folder that cannot be written: the settings cannot be saved, and the program says
# exactly that at start-up; words are still heard (their temporary wave files go to a folder
# of the user's own), the dictionary still finds words (from an index kept in memory), the
# progress of a quiz is kept for the session, a damaged progress file is not set aside, and
# every file of the folder is as it was.
# Root ignores permission bits, so as root the program runs as the unprivileged user nobody.
# Usage: read_only_folder.sh VOCARRO
set -euo pipefail
vocarro=$(realpath "$1")
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
dir=$(mktemp -d)
bin=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir" "$bin"' EXIT
# The build folder may lie where nobody may enter; a copy of the program runs from anywhere.
chmod 755 "$bin"
cp "$vocarro" "$bin/vocarro"
vocarro=$bin/vocarro
if [ ${#as_user[@]} -gt 0 ]; then
  "${as_user[@]}" test -x "$vocarro" || { echo "user nobody cannot run $vocarro"; exit 77; }
fi

source "$(dirname "$0")/../scenarios/fixtures.sh"
field() { printf '%-64s' "$1"; }
# A word lesson of one entry: the header with its German title, then Katze.
{
  field ""; field "$(printf 'W\366rter')"; for _ in $(seq 15); do field ""; done
  field ""; field "kat"; field "Katze"; for _ in $(seq 14); do field ""; done
} >"$dir/001.DAT"
wave 500 >"$dir/clip.wav"
{ wave 10; cat "$dir/clip.wav"; } >"$dir/001.SND"
printf '54\r\n544\r\n' >"$dir/001.INX"
rm "$dir/clip.wav"
printf 'n\r\nF\r\ngeordnet\r\nThaischrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n' >"$dir/VOCA212.CFG"
printf '\r\nold01234\r\n' >"$dir/TH.DIC"
printf 'not progress\r\n' >"$dir/PROGRESS.TXT"
chmod -R a+rX,a-w "$dir"

fingerprint() { (cd "$dir" && ls -lA --time-style=full-iso . | sed 1d && sha256sum -- *); }
before=$(fingerprint)
failed=0
# In French, the language of the settings file.
notice="alert 1 \"Vocarro ne peut pas écrire dans le dossier \\\"$dir\\\". Vos réglages ne seront pas enregistrés, et un index du lexique créé maintenant ainsi que vos progrès ne sont conservés que jusqu'à la fin de Vocarro.\""
damaged="alert 1 \"Le fichier de progression PROGRESS.TXT est endommagé ou ne vient pas de Vocarro (ligne 1). Les entrées lisibles sont utilisées pendant cette session.\""
check() {  # NAME SCRIPT TRACE-LINE-EXPECTED...
  local name=$1 script=$2 trace line
  shift 2
  printf '%s\n' "$script" >"$dir.script"
  chmod a+r "$dir.script"
  trace=$(cd / && timeout 60 "${as_user[@]}" "$vocarro" --headless --screen 640x480 --seed 7 --data "$dir" \
    --script "$dir.script" 2>&1) && status=0 || status=$?
  rm -f "$dir.script"
  # The notice, the damaged progress file told, a normal end, no other warning (the quiz's
  # information at its end may come), and what the case is about.
  for line in "$notice" "$damaged" "exit 0" "$@"; do
    if ! grep -qxF -- "$line" <<<"$trace"; then
      echo "FAIL $name: no line: $line"; failed=1
    fi
  done
  if [ "$status" != 0 ] || [ "$(grep -c '^alert [123]' <<<"$trace")" != 2 ]; then
    echo "FAIL $name: status $status, trace:"; echo "$trace"; failed=1
  fi
  if [ "$(fingerprint)" != "$before" ]; then
    echo "FAIL $name: the folder changed:"; diff <(echo "$before") <(fingerprint) || true; failed=1
  fi
}
# The language switched to Dutch and the program left: nothing is written, nothing fails.
check settings $'click 114\nclick 2'
# A word of the lesson is heard: its clip of 544 bytes went to the sound service.
check words $'click 101\nselect 501 1\nclick 201\nclick 2\nclick 2' 'play 1 "TEMP1.WAV" 544'
# In German, the dictionary opened without "D.DIC" builds its index in memory and finds
# Katze; the old "TH.DIC" stays as it was.
check index $'click 111\nclick 105\ntype 804 Katze\ndump\nclick 2\nclick 2' \
  "control 806 static 15 184 417 17 system - \"Katze$(printf '%59s')\""
# A quiz answered and left, and the program ended: the progress is kept for the session only,
# as the notice says, and the damaged progress file stays where it is.
check progress $'click 102\nselect 501 1\nclick 303\nclick 2\nclick 2'
[ "$failed" = 0 ] && echo "read-only folder: words heard, words found, progress for the session, the notice says what is lost, nothing changed"
exit "$failed"
