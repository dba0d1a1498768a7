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

module.exports = { ua, home, newClient, sleep };
