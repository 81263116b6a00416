#!/bin/sh
# Rewrites the golden traces (scenarios/golden/<name>.trace.jsonl) from the current code.
# Run it when a rule changed on purpose, then read the diff before committing it.
#   tools/golden/regen.sh [--build DIR] [NAME ...]     (default: build/release, every scenario)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
if [ "${1:-}" = "--build" ]; then build=$2; shift 2; fi
cmake --build "$build" --target zelto -j 8 >/dev/null
bin="$build/bin/zelto"
dir="$root/scenarios/golden"
if [ $# -eq 0 ]; then
  set --
  for f in "$dir"/*.json; do set -- "$@" "$(basename "$f" .json)"; done
fi
for name in "$@"; do
  [ -f "$dir/$name.json" ] || { echo "regen: no scenario $dir/$name.json" >&2; exit 2; }
  "$bin" --headless --scenario "$dir/$name.json" --trace "$dir/$name.trace.jsonl"
  echo "$name: $(($(wc -l < "$dir/$name.trace.jsonl") - 1)) frame line(s), $(wc -c < "$dir/$name.trace.jsonl") bytes"
done
