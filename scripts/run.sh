#!/usr/bin/env bash
# Plays the game on the embedded defaults: the local reference service on 127.0.0.1 and a local
# save store. Until the desktop client is built, it plays the bunny-hop demo headless and says
# what happens each second.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/bin/zelto

service_pid=""
stop_service() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true; }
trap stop_service EXIT

if [ -f service/package.json ] && [ -d service/node_modules ]; then
  log="${TMPDIR:-/tmp}/zelto-service.$$.log"
  # The service plays records again with this build's headless runner before it keeps them.
  (cd service && exec node src/main.js --zelto-bin "../$BIN") >"$log" 2>&1 &
  service_pid=$!
  sleep 0.5
  if kill -0 "$service_pid" 2>/dev/null; then
    echo "run: reference service started on 127.0.0.1 (pid $service_pid, log $log)"
  else
    echo "run: the reference service did not start (see $log); playing offline"
    service_pid=""
  fi
fi

if "$BIN" --probe-desktop >/dev/null 2>&1; then
  exec_args=()
  [ -n "${ZELTO_MAP:-}" ] && exec_args+=(--map "$ZELTO_MAP")
  "$BIN" "${exec_args[@]}" "$@"
else
  scenario=scenarios/bhop-demo.json
  [ -f "$scenario" ] || scenario=scenarios/smoke.json
  echo "run: playing $scenario headless (no desktop client in this build or no display)"
  "$BIN" --headless --scenario "$scenario" --narrate "$@"
fi
