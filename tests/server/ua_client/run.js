// Black-box checks of the service's OPC UA side with node-opcua as the client:
// the data server against the simulated engine (pellion_ua_peer), over loopback.
// Usage: node run.js <path of pellion_ua_peer> <fixture folder>
// Exits 77 (skipped) when node-opcua is not installed (scripts/setup installs it).
"use strict";
const { spawn } = require("child_process");
const { ua, newClient, sleep } = require("./client");
const { eventually } = require("../../support/wait_bound");
const { AttributeIds, StatusCodes, DataType, TimestampsToReturn, UserTokenType } = ua;

const [peerProgram, fixtures] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => { if (!ok) { failures.push(what); console.log("FAIL " + what); } else console.log("ok   " + what); };

async function startPeer(args) {
  const child = spawn(peerProgram, [fixtures, ...args], { stdio: ["pipe", "pipe", "pipe"] });
  const peer = { child, speeds: [], lines: "" };
  child.stderr.on("data", (d) => { if (process.env.OPCUA_VERBOSE) process.stderr.write(d); });
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      peer.lines += d.toString();
      for (const m of peer.lines.matchAll(/^speed (-?\d+) (\S+)$/gm)) peer.speeds.push([+m[1], +m[2]]);
      peer.lines = peer.lines.replace(/^speed .*\n/gm, "");
      const port = /port (\d+)/.exec(peer.lines), meas = /meas (.+)\n/.exec(peer.lines);
      if (port && meas && !peer.port) { peer.port = +port[1]; peer.meas = meas[1]; resolve(); }
    });
    child.on("exit", (code) => reject(new Error("peer ended with " + code)));
  });
  peer.url = `opc.tcp://127.0.0.1:${peer.port}`;
  return peer;
}

async function withSession(url, identity, fn) {
  const client = newClient();
  await client.connect(url);
  try {
    const session = await client.createSession(identity);
    try { return await fn(session); } finally { await session.close().catch(() => {}); }
  } finally { await client.disconnect(); }
}

// Which sessions may take over a subscription of `owner` (an identity, or undefined for anonymous).
async function transfers(peer, owner, others) {
  const client = newClient();
  await client.connect(peer.url);
  const first = await client.createSession(owner);
  const sub = await first.createSubscription2({ requestedPublishingInterval: 100, publishingEnabled: true });
  const results = {};
  for (const [name, identity] of others) {
    const other = await client.createSession(identity);
    const r = await other.transferSubscriptions({ subscriptionIds: [sub.subscriptionId], sendInitialValues: false });
    results[name] = r.results[0].statusCode;
    await other.close(false);
  }
  await first.close().catch(() => {});
  await client.disconnect();
  return results;
}

const anna = { type: UserTokenType.UserName, userName: "anna", password: "s3cret" };
const bert = { type: UserTokenType.UserName, userName: "bert", password: "pw" };

async function main() {
  const peer = await startPeer(["--user", "anna:s3cret"]);
  const value = `ns=1;s=${peer.meas}-value`;
  try {
    await withSession(peer.url, undefined, async (s) => {
      // Browse: measurement and status variables under Objects, the Vexel tree under Root.
      const objects = await s.browse("ns=0;i=85");
      const names = objects.references.map((r) => r.browseName.name);
      check(names.includes(`${peer.meas}-value`) && names.includes(`${peer.meas}-lim`) && names.includes("Pump south"),
            "Objects holds the measurement's variables");
      check(names.includes("K5800_CARD1_temperature"), "Objects holds the status variable");
      const root = await s.browse("ns=0;i=84");
      check(root.references.some((r) => r.nodeId.toString() === "ns=1;s=Vexel"), "Vexel hangs under Root");
      const vexel = await s.browse("ns=1;s=Vexel");
      const vexelNames = vexel.references.map((r) => r.browseName.name);
      check(vexelNames.includes("Pumpe Süd") && vexelNames.includes("speed_pump"), "Vexel holds the machine and the speed input: " + vexelNames);
      const point = await s.browse("ns=1;s=Vexel\\Pumpe Süd\\Lager A");
      check(point.references.some((r) => r.browseName.name === "Unbalance"), "the point holds its defects");

      // Attributes.
      const attrs = await s.read([AttributeIds.BrowseName, AttributeIds.DataType, AttributeIds.AccessLevel,
                                  AttributeIds.UserAccessLevel, AttributeIds.ValueRank]
                                   .map((a) => ({ nodeId: value, attributeId: a })));
      check(attrs[0].value.value.name === `${peer.meas}-value`, "browse name is the full name");
      check(attrs[1].value.value.toString() === "ns=0;i=11", "Double");
      check(attrs[2].value.value === 1 && attrs[3].value.value === 1, "read only for everyone");
      check(attrs[4].value.value === -2, "value rank -2");
      const speedAccess = await s.read({ nodeId: "ns=1;s=speed_pump", attributeId: AttributeIds.UserAccessLevel });
      check(speedAccess.value.value === 3, "anonymous clients may write the speed input");
      const warning = await s.read({ nodeId: "ns=1;s=VexelItem_9-Unbalance-Warning", attributeId: AttributeIds.BrowseName });
      check(warning.value.value.name === "Warning", "a defect variable's browse name is its suffix");

      // Values, statuses and timestamps.
      let dv;
      await eventually(async () => (dv = await s.read({ nodeId: value })).value.value > 0, "a measured value", 100)
        .catch(() => {});
      check(dv.statusCode === StatusCodes.Good && dv.value.dataType === DataType.Double && dv.value.value > 0,
            "the measurement's value with Good: " + dv.value.value);
      check(dv.serverTimestamp && Math.abs(dv.serverTimestamp - Date.now()) < 60000, "server timestamp is now (UTC)");
      const limit = await s.read({ nodeId: `ns=1;s=${peer.meas}-lim` });
      check(Math.abs(limit.value.value - 7.1) < 1e-9, "the limit from limits.json");
      let vel;
      await eventually(async () => (vel = await s.read({ nodeId: "ns=1;s=VexelItem_9-vel_mms" })).value.value > 0,
                       "a Vexel velocity", 100).catch(() => {});
      check(vel.value.value === 3.25 && vel.value.dataType === DataType.Float, "the Vexel velocity from the engine");
      const band = await s.read({ nodeId: "ns=1;s=VexelItem_9-vel_band_max_hz" });
      check(band.value.value === 500, "the point's velocity band");

      // Subscription at 100 ms: the peer's readings change every 200 ms.
      const sub = await s.createSubscription2({ requestedPublishingInterval: 100, requestedLifetimeCount: 100,
                                                requestedMaxKeepAliveCount: 10, publishingEnabled: true });
      const item = await sub.monitor({ nodeId: value, attributeId: AttributeIds.Value },
                                     { samplingInterval: 100, queueSize: 10 }, TimestampsToReturn.Both);
      const seen = new Set();
      item.on("changed", (v) => seen.add(v.value.value));
      const status = await sub.monitor({ nodeId: "ns=1;s=K5800_CARD1_temperature", attributeId: AttributeIds.Value },
                                       { samplingInterval: 100, queueSize: 10 }, TimestampsToReturn.Both);
      const statusValues = [];
      status.on("changed", (v) => statusValues.push(v));
      await eventually(() => seen.size >= 3 && statusValues.some((v) => v.value.value === 40.5), "updates", 20)
        .catch(() => {});
      check(seen.size >= 3, "updates arrive as the readings change: " + [...seen]);
      check(statusValues.some((v) => v.value.value === 40.5), "the status variable's value");

      // A removed status variable: its monitored item reports the node is gone.
      peer.child.stdin.write("remove\n");
      const lastOf = () => statusValues[statusValues.length - 1];
      await eventually(() => lastOf().statusCode.value === StatusCodes.BadNodeIdUnknown.value, "the removal's report", 20)
        .catch(() => {});
      const last = lastOf();
      check(last && last.statusCode.value === StatusCodes.BadNodeIdUnknown.value,
            "the removed status variable's item turns BadNodeIdUnknown: " + (last && last.statusCode.toString()));
      const gone = await s.read({ nodeId: "ns=1;s=K5800_CARD1_temperature" });
      check(gone.statusCode === StatusCodes.BadNodeIdUnknown, "a read of the removed variable");
      await sub.terminate();

      // A speed input written by an anonymous client reaches the engine.
      const w = await s.write({ nodeId: "ns=1;s=speed_pump", attributeId: AttributeIds.Value,
                                value: { value: { dataType: DataType.Float, value: 12.5 } } });
      check(w === StatusCodes.Good, "write of the speed input");
      await eventually(() => peer.speeds.length > 0, "the speed at the engine", 20).catch(() => {});
      check(peer.speeds.length === 1 && peer.speeds[0][0] === 2 && peer.speeds[0][1] === 26,
            "the engine received SPEED 2 at 26 Hz: " + JSON.stringify(peer.speeds));
      // What is no speed is refused and never reaches the engine.
      for (const bad of [NaN, Infinity, 1e30, -1]) {
        const no = await s.write({ nodeId: "ns=1;s=speed_pump", attributeId: AttributeIds.Value,
                                   value: { value: { dataType: DataType.Float, value: bad } } });
        check(no === StatusCodes.BadOutOfRange, "a speed input write of " + bad + " is refused: " + no.toString());
      }
      await sleep(300);
      check(peer.speeds.length === 1, "no refused speed reached the engine: " + JSON.stringify(peer.speeds));
      const kept = await s.read({ nodeId: "ns=1;s=speed_pump" });
      check(kept.value.value === 12.5, "the written value is kept");
      const refused = await s.write({ nodeId: value, attributeId: AttributeIds.Value,
                                      value: { value: { dataType: DataType.Double, value: 1 } } });
      check(refused === StatusCodes.BadNotWritable, "a measurement variable is read only");
    });

    // Logins: the configured user is accepted, a wrong password and an unknown user refused.
    await withSession(peer.url, { type: UserTokenType.UserName, userName: "anna", password: "s3cret" }, async (s) => {
      const dv = await s.read({ nodeId: value });
      check(dv.statusCode === StatusCodes.Good, "login accepted");
    });
    for (const [user, password] of [["anna", "wrong"], ["bert", "s3cret"]]) {
      let refused = false;
      try {
        await withSession(peer.url, { type: UserTokenType.UserName, userName: user, password }, async () => {});
      } catch (e) { refused = true; }
      check(refused, `login refused for ${user}/${password}`);
    }
    // Transfers are refused while the settings do not allow them, even to the same user.
    const closed = await transfers(peer, anna, [["anna", anna]]);
    check(closed.anna === StatusCodes.BadUserAccessDenied, "no transfer without the setting: " + closed.anna);
  } finally {
    peer.child.kill("SIGTERM");
  }
  const open = await startPeer(["--user", "anna:s3cret", "--user", "bert:pw", "--allow-transfer"]);
  try {
    const byUser = await transfers(open, anna, [["bert", bert], ["anonymous", undefined], ["anna", anna]]);
    check(byUser.bert === StatusCodes.BadUserAccessDenied, "another user refused: " + byUser.bert);
    check(byUser.anonymous === StatusCodes.BadUserAccessDenied, "an anonymous session refused: " + byUser.anonymous);
    check(byUser.anna === StatusCodes.Good, "the same user allowed: " + byUser.anna);
    const anonymous = await transfers(open, undefined, [["anna", anna], ["anonymous", undefined]]);
    check(anonymous.anna === StatusCodes.BadUserAccessDenied, "a user session refused an anonymous one's: " + anonymous.anna);
    check(anonymous.anonymous === StatusCodes.Good, "between anonymous sessions allowed: " + anonymous.anonymous);
  } finally {
    open.child.kill("SIGTERM");
  }
  // 64 clients that connect and never open a session do not keep a 65th out.
  const busy = await startPeer([]);
  try {
    const idle = [];
    for (let i = 0; i < 64; ++i) {
      const c = newClient();
      c.on("connection_lost", () => {}); // the service closes them to make room
      await c.connect(busy.url);
      idle.push(c);
    }
    await withSession(busy.url, undefined, async (s) => {
      // A loaded machine may serve the read before the peer's first reading
      // (BadWaitingForInitialData): the session is what counts, so wait for the value.
      let dv;
      await eventually(async () => (dv = await s.read({ nodeId: `ns=1;s=${busy.meas}-value`, attributeId: AttributeIds.Value }))
        .statusCode !== StatusCodes.BadWaitingForInitialData, "a value beside the idle clients", 100).catch(() => {});
      check(dv.statusCode === StatusCodes.Good, "a 65th client reads beside 64 idle ones: " + dv.statusCode.toString());
    });
    await Promise.all(idle.map((c) => c.disconnect().catch(() => {})));
  } finally {
    busy.child.kill("SIGTERM");
  }
}

main().then(() => {
  if (failures.length) { console.log(`${failures.length} checks failed`); process.exit(1); }
  console.log("all checks passed");
  process.exit(0);
}).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
