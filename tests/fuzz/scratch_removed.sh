#!/usr/bin/env bash
# A fuzz target's scratch folder lies under $TMPDIR and is gone once the target has run.
# Usage: scratch_removed.sh FUZZ_TARGET CORPUS
set -euo pipefail
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
TMPDIR="$temp" "$1" "$2" >/dev/null
left=$(ls -A "$temp")
if [ -n "$left" ]; then
  echo "FAIL: left in \$TMPDIR: $left"
  exit 1
fi
# It was made there, not elsewhere: a run with a TMPDIR it cannot write to aborts.
mkdir "$temp/locked"
chmod 500 "$temp/locked"
if [ "$(id -u)" -ne 0 ] && TMPDIR="$temp/locked" "$1" "$2" >/dev/null 2>&1; then
  echo "FAIL: ran without its scratch folder under \$TMPDIR"
  exit 1
fi
echo "scratch folder: made under \$TMPDIR and removed"
