#!/bin/sh
# Stands in for the node-opcua checks when the build found no Node.js: a skip
# that says why, or a failure under CI (CI=true, as .ci/run sets it).
if [ "${CI:-}" = true ]; then
  echo "node is not installed: failed (CI runs every OPC UA client check; see scripts/setup)"
  exit 1
fi
echo "node is not installed: skipped (scripts/setup installs it)"
exit 77
