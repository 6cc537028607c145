#!/usr/bin/env bash
# Installs Vocarro into a temporary prefix and uses it as a learner would: the desktop files
# validate, and the first start, with an empty data home, makes the per-user data folder from
# the installed sample lessons and lists them.
# Usage: installed_program.sh BUILD_DIR SCENARIO_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
share=$tmp/usr/share
for file in bin/vocarro lib/vocarro/vocarro-script-input.so bin/vocarro-lesson share/applications/vocarro.desktop \
            share/metainfo/io.github.vocarro.Vocarro.metainfo.xml share/icons/hicolor/scalable/apps/vocarro.svg \
            share/icons/hicolor/48x48/apps/vocarro.png share/man/man1/vocarro.1.gz share/man/man1/vocarro-lesson.1.gz \
            share/doc/vocarro/copyright share/doc/vocarro/changelog.gz \
            share/vocarro/sample/001.DAT share/vocarro/sample/000.SND share/vocarro/sample/RICHTIG.BMP; do
  [ -e "$tmp/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
desktop-file-validate "$share/applications/vocarro.desktop"
appstreamcli validate --no-net "$share/metainfo/io.github.vocarro.Vocarro.metainfo.xml" >/dev/null

mkdir -p "$tmp/home" "$tmp/elsewhere"
printf 'click 101\ndump\nkey Escape\nkey Escape\n' >"$tmp/list.script"
trace=$(cd "$tmp/elsewhere" && HOME=$tmp/home XDG_DATA_HOME=$tmp/data SDL_AUDIODRIVER=dummy \
  timeout 60 "$tmp/usr/bin/vocarro" --platform offscreen --screen 640x480 --script "$tmp/list.script")
folder=$tmp/data/vocarro
cmp "$share/vocarro/sample/001.DAT" "$folder/001.DAT" || { echo "the data folder was not filled"; exit 1; }
grep -q '^row 501 1 "001 : [^"]' <<<"$trace" || { echo "no lesson list:"; echo "$trace"; exit 1; }
grep -q '^exit 0$' <<<"$trace" || { echo "no clean end:"; echo "$trace"; exit 1; }
[ -f "$folder/VOCA212.CFG" ] || { echo "settings not saved in the data folder"; exit 1; }
[ -z "$(ls -A "$tmp/elsewhere")" ] || { echo "files written outside the data folder"; exit 1; }
echo "installed program: desktop files valid, data folder made and listed"
