#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints their medians.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 "$@"
done
echo "== desktop frame time (window under Xvfb, Mesa software renderer)"
bench/desktop_frames.sh || true
