#!/usr/bin/env bash
# Frame time of a busy map in the real window under Mesa's software renderer (informative: it
# measures the machine's CPU rasteriser as much as our renderer). Needs xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
MAP=${1:-Parkour:Highline}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "desktop_frames: xvfb-run is not installed; skipped"
  exit 0
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" build/release/bin/zelto --data-dir "$data" --map "$MAP" \
  --quit-after 8 --frame-stats 2>/dev/null | grep '^frames'
