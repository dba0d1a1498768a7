// What both client scripts share: a temporary home for node-opcua's own
// files (never the user's), node-opcua from tests/opcua/client (skipped, or
// a failure under CI, when it is not installed) and a client on security
// policy None.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "pellion-ua-client-"));
process.env.HOME = home;
process.env.XDG_CONFIG_HOME = home;
process.on("exit", () => fs.rmSync(home, { recursive: true, force: true }));

const ua = require("../../opcua/client/require-client").requireClient();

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

// The first of four consecutive ports that all bind on 127.0.0.1, for a unit
// laid out by run-unit --base-port; below the kernel's ephemeral ports, so
// that no client connection of another program holds one of them.
async function freePortBlock() {
  const net = require("net");
  const binds = (port) => new Promise((resolve) => {
    const s = net.createServer();
    s.once("error", () => resolve(false));
    s.listen(port, "127.0.0.1", () => s.close(() => resolve(true)));
  });
  for (let tries = 0; tries < 200; ++tries) {
    const base = 20000 + 4 * Math.floor(Math.random() * 2500);
    let all = true;
    for (let k = 0; k < 4 && all; ++k) all = await binds(base + k);
    if (all) return base;
  }
  throw new Error("no four free ports in a row");
}

module.exports = { ua, home, newClient, sleep, findEngine, freePort, freePortBlock };
