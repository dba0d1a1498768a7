// Loads a node-opcua package from this folder's node_modules (scripts/setup
// installs them with npm ci). A check that cannot run says why in one line:
// it skips (exit 77) on a developer's machine, and fails the run (exit 1)
// under CI (CI=true, as .ci/run sets it), so CI cannot pass without it.
"use strict";

function cannotRun(reason) {
  if (process.env.CI === "true") {
    console.log(`${reason}: failed (CI runs every OPC UA client check; see scripts/setup)`);
    process.exit(1);
  }
  console.log(`${reason}: skipped (scripts/setup installs it)`);
  process.exit(77);
}

function requireClient(name = "node-opcua-client") {
  let resolved;
  try {
    resolved = require.resolve(name, { paths: [__dirname] });
  } catch (e) {
    cannotRun(`${name} is not installed`);
  }
  return require(resolved);
}

module.exports = { requireClient, cannotRun };
