#!/usr/bin/env bash
# The unit's recovery from an engine crash as an OPC UA client sees it: runs
# the unit check tests/server/ua_client/unit_restart.js (run-unit in a
# temporary folder, a subscription through kill -9 of kolvane, then kill -9 of
# pellion and run-unit again) and reports the time from the kill to Good
# values again, with the check's result. Needs node and node-opcua
# (tests/opcua/client); uses the programs of $K2200_BUILD_DIR (default build/)
# and four free ports of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${K2200_BUILD_DIR:-$root/build}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
node "$root/tests/server/ua_client/unit_restart.js" "$root" "$build" >"$out" 2>&1 || status=$?
grep -E "^(restart recovery|FAIL|error)" "$out" || true
case "$status" in
  0) echo "unit_restart_recovery: every check passed (goal: Good values again within a few seconds, no connection loss)" ;;
  77) echo "unit_restart_recovery: skipped (programs or node-opcua missing)" >&2 ;;
  *) echo "unit_restart_recovery: checks failed" >&2 ;;
esac
exit "$status"
