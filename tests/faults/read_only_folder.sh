#!/usr/bin/env bash
# A data folder that cannot be written: the settings, the dictionary index and the progress
# cannot be saved. The program says so in a message box, neither crashes nor hangs, and every
# file of the folder is as it was; a damaged progress file there is not set aside.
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

field() { printf '%-64s' "$1"; }
# A word lesson of one entry: the header with its German title, then Katze.
{
  field ""; field "$(printf 'W\366rter')"; for _ in $(seq 15); do field ""; done
  field ""; field "kat"; field "Katze"; for _ in $(seq 14); do field ""; done
} >"$dir/001.DAT"
printf 'n\r\nF\r\ngeordnet\r\nThaischrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n' >"$dir/VOCA212.CFG"
printf '\r\nold01234\r\n' >"$dir/TH.DIC"
printf 'not progress\r\n' >"$dir/PROGRESS.TXT"
chmod -R a+rX,a-w "$dir"

fingerprint() { (cd "$dir" && ls -lA --time-style=full-iso . | sed 1d && sha256sum -- *); }
before=$(fingerprint)
failed=0
check() {  # NAME SCRIPT FILE-THAT-CANNOT-BE-WRITTEN
  # The trace stays for the checks after a case.
  trace=""
  printf '%s\n' "$2" >"$dir.script"
  chmod a+r "$dir.script"
  trace=$(cd / && timeout 60 "${as_user[@]}" "$vocarro" --headless --screen 640x480 --seed 7 --data "$dir" \
    --script "$dir.script" 2>&1) && status=0 || status=$?
  rm -f "$dir.script"
  # Told in a message box (a warning at start-up, or a stop message when the write fails),
  # and a proper end: no crash, no hang.
  local told='^alert [13] "Vocarro cannot write (into the folder|the file \\"'"$3"'\\")'
  if [ "$status" -gt 1 ] || ! grep -qE "$told" <<<"$trace" ||
    ! grep -qE '^(exit [01]|end)$' <<<"$trace"; then
    echo "FAIL $1: status $status, trace:"; echo "$trace"; failed=1
  fi
  if [ "$(fingerprint)" != "$before" ]; then
    echo "FAIL $1: the folder changed:"; diff <(echo "$before") <(fingerprint) || true; failed=1
  fi
}
# The language switched to Dutch and the program left: the settings cannot be saved.
check settings $'click 114\nclick 2' VOCA212.CFG
# The dictionary opened without "D.DIC": the index cannot be built; the old "TH.DIC" stays.
check index 'click 105' TH.DIC
# A quiz answered and left, and the program ended: the progress is kept for the session only,
# as the start-up message says.
check progress $'click 102\nselect 501 1\nclick 303\nclick 2\nclick 2' PROGRESS.TXT
grep -q 'your progress is kept only until you leave Vocarro' <<<"$trace" ||
  { echo "FAIL progress: the start-up message does not mention the progress"; failed=1; }
[ "$failed" = 0 ] && echo "read-only folder: clear messages, nothing changed"
exit "$failed"
