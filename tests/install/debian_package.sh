#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with dpkg, and runs the installed
# vocarro on a short scenario: it starts, lists the installed sample lessons and ends.
# Needs root (CI runs as root). Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vocarro_*_amd64.deb | head -n 1)
dpkg -i "$deb" >/dev/null
dpkg -L vocarro | grep -qx /usr/share/applications/vocarro.desktop
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp /usr/share/vocarro/sample/* "$tmp/"
printf 'click 101\ndump\nkey Escape\nkey Escape\n' >"$tmp/list.script"
trace=$(SDL_AUDIODRIVER=dummy timeout 60 /usr/bin/vocarro --headless --data "$tmp" --script "$tmp/list.script")
grep -q '^row 501 6 "006 : [^"]' <<<"$trace" || { echo "the installed program did not list the lessons:"; echo "$trace"; exit 1; }
grep -q '^exit 0$' <<<"$trace"
echo "debian package: $(basename "$deb") installed, vocarro runs"
