#!/usr/bin/env bash
# Runs every test: the C++ suites (ctest) and the service's own tests, after its lint (eslint,
# prettier: a few seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build/release --output-on-failure -j "$JOBS"
if [ -f service/package.json ]; then
  (cd service && npm run --silent lint && npm test)
fi
