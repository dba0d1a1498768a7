// What both client scripts share: a temporary home for node-opcua's own
// files (never the user's), node-opcua from tests/opcua/client (skipped, or
// a failure under CI, when it is not installed) and a client on security
// policy None.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn, spawnSync } = require("child_process");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "pellion-ua-client-"));
process.env.HOME = home;
process.env.XDG_CONFIG_HOME = home;
process.on("exit", () => fs.rmSync(home, { recursive: true, force: true }));

const ua = require("../../opcua/client/require-client").requireClient();
const { eventually } = require("../../support/wait_bound");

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

// The node checks take their ports from 20000-29999: below the kernel's
// ephemeral ports, so that no client connection of another program holds one
// of them, and apart from the 10000-19999 that the C++ and Python tests
// reserve (tests/support/FreePort.h). The checks that use them run one at a
// time (ctest's RESOURCE_LOCK unit_ports); within one, a port is given once.
const givenPorts = new Set();

function binds(port) {
  const net = require("net");
  return new Promise((resolve) => {
    const s = net.createServer();
    s.once("error", () => resolve(false));
    s.listen(port, "127.0.0.1", () => s.close(() => resolve(true)));
  });
}

// A port of 20000-29999 that binds on 127.0.0.1 and was not given before.
async function freePort() {
  for (let tries = 0; tries < 200; ++tries) {
    const port = 20000 + Math.floor(Math.random() * 10000);
    if (givenPorts.has(port) || !(await binds(port))) continue;
    givenPorts.add(port);
    return port;
  }
  throw new Error("no free port in 20000-29999");
}

// The first of four consecutive ports that all bind on 127.0.0.1, for a unit
// laid out by run-unit --base-port.
async function freePortBlock() {
  for (let tries = 0; tries < 200; ++tries) {
    const base = 20000 + 4 * Math.floor(Math.random() * 2500);
    let all = true;
    for (let k = 0; k < 4 && all; ++k) all = !givenPorts.has(base + k) && await binds(base + k);
    if (!all) continue;
    for (let k = 0; k < 4; ++k) givenPorts.add(base + k);
    return base;
  }
  throw new Error("no four free ports in a row");
}

// One unit of the given programs in its own root (below home) on its own four
// ports and shared blocks, on the embedded default or on the given condition
// project text; `uaLines` go into its [ua] section, `engineLines` at the end
// of the engine's settings (Data/QR7.cfg).
async function startUnit(name, pellion, engine, { vexelProject, uaLines = "", engineLines = "" } = {}) {
  const root = path.join(home, name);
  fs.mkdirSync(path.join(root, "Bin"), { recursive: true });
  fs.mkdirSync(path.join(root, "Data", "QR7log"), { recursive: true });
  fs.copyFileSync(pellion, path.join(root, "pellion"));
  fs.chmodSync(path.join(root, "pellion"), 0o755);
  fs.copyFileSync(engine, path.join(root, "Bin", "kolvane"));
  fs.chmodSync(path.join(root, "Bin", "kolvane"), 0o755);
  // The engine reads its filter tables from beside its program.
  const tables = path.join(path.dirname(engine), "QR7coef");
  if (fs.existsSync(tables)) fs.cpSync(tables, path.join(root, "Bin", "QR7coef"), { recursive: true });
  const ports = { ua: await freePort(), command: await freePort(), engine: await freePort(), data: await freePort() };
  fs.writeFileSync(path.join(root, "Data", "Pellion.ini"),
    `[ua]\r\nport=${ports.ua}\r\nUpdateRateMS=100\r\n${uaLines}[Socket]\r\nCommandPort=${ports.command}\r\n` +
    `[Engine]\r\nCommandPort=${ports.engine}\r\nDataPort=${ports.data}\r\nSharedMemoryPrefix=${name}-${process.pid}-\r\n`);
  if (vexelProject) fs.writeFileSync(path.join(root, "Data", "script.vexel"), vexelProject);
  const defaults = spawnSync(path.join(root, "pellion"), ["--root", root, "--write-defaults"]);
  if (defaults.status !== 0) throw new Error("--write-defaults failed");
  if (engineLines) fs.appendFileSync(path.join(root, "Data", "QR7.cfg"), engineLines);
  const env = { ...process.env, K2200_LOCK_DIR: root };
  const service = spawn(path.join(root, "pellion"), ["--root", root], { env, stdio: "ignore" });
  return { name, root, ports, service };
}

async function stopUnit(unit) {
  unit.service.kill("SIGTERM");
  await new Promise((r) => unit.service.on("exit", r));
  for (const entry of fs.readdirSync("/dev/shm"))
    if (entry.startsWith(`${unit.name}-${process.pid}-`)) fs.rmSync(path.join("/dev/shm", entry), { force: true });
}

const alive = (pid) => { try { process.kill(pid, 0); return fs.existsSync(`/proc/${pid}/exe`); } catch (e) { return false; } };
// The engine that holds the unit's single-instance lock (startUnit puts the locks in its root), or 0.
function lockHolder(unit) {
  try {
    const pid = parseInt(fs.readFileSync(path.join(unit.root, "kolvane.lock"), "utf8"), 10);
    return pid > 0 && alive(pid) ? pid : 0;
  } catch (e) { return 0; }
}

// Connects a new client to a unit's OPC UA server, waiting for it to come up.
async function connectUnit(unit) {
  const client = newClient();
  await eventually(async () => {
    try { await client.connect(`opc.tcp://127.0.0.1:${unit.ports.ua}`); return true; } catch (e) { return false; }
  }, unit.name + ": the OPC UA server coming up", 500);
  return client;
}

// Every variable below an object, recursively.
async function variablesBelow(session, nodeId, out) {
  const result = await session.browse({ nodeId, browseDirection: ua.BrowseDirection.Forward,
    referenceTypeId: "HierarchicalReferences", includeSubtypes: true, resultMask: 63 });
  for (const r of result.references || []) {
    if (r.nodeClass === ua.NodeClass.Variable) out.push(r.nodeId.toString());
    else if (r.nodeClass === ua.NodeClass.Object) await variablesBelow(session, r.nodeId, out);
  }
  return out;
}

// Variables under Objects whose node ids end with the given names, found
// once they are there, and a subscription to their values (100 ms): every
// sample noted as { at: the test's time, code, source: its source time }.
async function watchVariables(session, names) {
  let ids = [];
  await eventually(async () => {
    const objects = await session.browse("ns=0;i=85");
    const found = objects.references.map((r) => r.nodeId.toString());
    ids = names.map((name) => found.find((id) => id.endsWith(name)));
    return ids.every((id) => id);
  }, "the variables " + names.join(", "), 200);
  const subscription = await session.createSubscription2({
    requestedPublishingInterval: 100, requestedLifetimeCount: 6000, requestedMaxKeepAliveCount: 20, publishingEnabled: true,
  });
  const notes = ids.map(() => []);
  const group = await subscription.monitorItems(ids.map((nodeId) => ({ nodeId, attributeId: ua.AttributeIds.Value })),
                                                { samplingInterval: 100, queueSize: 1000, discardOldest: false },
                                                ua.TimestampsToReturn.Both);
  group.on("changed", (item, d, k) =>
    notes[k].push({ at: Date.now(), code: d.statusCode, source: d.sourceTimestamp && d.sourceTimestamp.getTime() }));
  return { ids, notes, subscription };
}

module.exports = { ua, home, newClient, sleep, findEngine, freePort, freePortBlock, startUnit, stopUnit, connectUnit,
  variablesBelow, lockHolder, watchVariables };

