// What both client scripts share: a temporary home for node-opcua's own
// files (never the user's), node-opcua from tests/opcua/client (exit 77,
// skipped, when it is not installed) and a client on security policy None.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "pellion-ua-client-"));
process.env.HOME = home;
process.env.XDG_CONFIG_HOME = home;
process.on("exit", () => fs.rmSync(home, { recursive: true, force: true }));

let ua;
try {
  module.paths.unshift(path.join(__dirname, "../../opcua/client/node_modules"));
  ua = require("node-opcua-client");
} catch (e) {
  console.log("node-opcua-client is not installed: skipped");
  process.exit(77);
}

function newClient() {
  return ua.OPCUAClient.create({
    endpointMustExist: false, connectionStrategy: { maxRetry: 0 },
    securityMode: ua.MessageSecurityMode.None, securityPolicy: ua.SecurityPolicy.None, keepSessionAlive: false,
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The built engine program below a folder of programs, or null.
function findEngine(dir, depth) {
  if (!fs.existsSync(dir)) return null;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isFile() && entry.name === "kolvane") return full;
    if (entry.isDirectory() && depth > 0) { const found = findEngine(full, depth - 1); if (found) return found; }
  }
  return null;
}

async function freePort() {
  const net = require("net");
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

module.exports = { ua, home, newClient, sleep, findEngine, freePort };
