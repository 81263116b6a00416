#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 20 s): the parsers of
# outside input must survive garbage. Skipped, saying so, where clang is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-20}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTO_FUZZ=ON \
  -DZELTO_BUILD_TESTS=OFF -DZELTO_BUILD_BENCH=OFF -DZELTO_BUILD_DESKTOP=OFF >/dev/null
cmake --build build/fuzz --target fuzz_sio_packet
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus/sio_packet "$work/corpus"
echo "fuzz: fuzz_sio_packet for ${SECONDS_EACH}s"
build/fuzz/fuzz/fuzz_sio_packet "$work/corpus" -max_total_time="$SECONDS_EACH" -print_final_stats=1 2>&1 | tail -5
