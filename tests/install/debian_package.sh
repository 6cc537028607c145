#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with dpkg, and runs the installed
# vocarro on a short scenario: it starts, lists the installed sample lessons and ends.
# Needs root (CI runs as root). Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vocarro_*_amd64.deb | head -n 1)
# What Debian's policy checker calls an error is none here; warnings are looked at by hand.
if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) ||
    { echo "lintian reports errors in $(basename "$deb"):"; echo "$report"; exit 1; }
fi
# Qt's test library is for the tests; the program must not need it.
if dpkg-deb -f "$deb" Depends | grep -q 'libqt6test'; then
  echo "the package depends on Qt's test library: $(dpkg-deb -f "$deb" Depends)"; exit 1
fi
dpkg -i "$deb" >/dev/null
dpkg -L vocarro | grep -qx /usr/share/applications/vocarro.desktop
for f in /usr/share/man/man1/vocarro.1.gz /usr/share/man/man1/vocarro-lesson.1.gz /usr/share/doc/vocarro/copyright; do
  dpkg -L vocarro | grep -qx "$f" || { echo "the package lacks $f"; exit 1; }
done
gzip -t /usr/share/man/man1/vocarro.1.gz
ldd /usr/bin/vocarro | grep -q libQt6Test && { echo "the installed vocarro loads Qt's test library"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp /usr/share/vocarro/sample/* "$tmp/"
printf 'click 101\ndump\nkey Escape\nkey Escape\n' >"$tmp/list.script"
trace=$(SDL_AUDIODRIVER=dummy timeout 60 /usr/bin/vocarro --headless --data "$tmp" --script "$tmp/list.script")
grep -q '^row 501 6 "006 : [^"]' <<<"$trace" || { echo "the installed program did not list the lessons:"; echo "$trace"; exit 1; }
grep -q '^exit 0$' <<<"$trace"
echo "debian package: $(basename "$deb") installed, vocarro runs"
