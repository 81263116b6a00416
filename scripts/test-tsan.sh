#!/usr/bin/env bash
# The thread sanitizer on the threaded parts of the engine layer: only the net and core suites
# and what they link (the tsan preset leaves every other folder out).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$JOBS"
ctest --preset tsan -j "$JOBS"
