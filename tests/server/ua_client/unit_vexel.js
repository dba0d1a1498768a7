// The demo unit's condition states as a SCADA client reads them: one pellion
// with its engine on the embedded default, node-opcua subscribed to the
// point's Semaphore until it alarms, then the point's defects checked against
// percentages worked out here from the published values and the default
// limits, the state rule up the tree, the machine's advisor text, and the
// source timestamps of every Vexel variable; beside it a unit whose machine
// part has a second point on a silent channel, so that its points disagree on
// the speed, for the timestamps of what the tree merges; and two units whose
// condition projects are not one tree.
// Usage: node unit_vexel.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const { ua, sleep, findEngine, startUnit, stopUnit, connectUnit, variablesBelow } = require("./client");
const { boundMs, eventually } = require("../../support/wait_bound");

const [pellion, programs] = process.argv.slice(2);
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

// The default project: machine 10, its part 20 and point 100 "Drive end",
// with the default severity (warning 1, danger 2, 100 % at 3).
const kPoint = "VexelItem_100", kPart = "VexelItem_20", kMachine = "VexelItem_10";
const kWarning = 1, kDanger = 2, kRef100 = 3;
// The demo's velocity: 10 g RMS at 25 Hz, the same at 50 Hz (see unit.js).
const kDemoVelocityMms = (10 * 9.80665 * 1000) / (2 * Math.PI * 25);
const kDefects = ["Machine Condition", "Bearing", "Unbalance", "Looseness", "Misalignment", "Other"];
const kAverages = ["H", "D", "W", "M"];

// 0 no value, 1 below warning, 2 warning, 3 danger.
const state = (x, w, d) => (!(x > 0) ? 0 : x < w ? 1 : x < d ? 2 : 3);
const near = (a, b, rel) => Math.abs(a - b) <= rel * Math.max(Math.abs(a), Math.abs(b), 1e-9);
const id = (name) => `ns=1;s=${name}`;

async function readValues(session, names) {
  const data = await session.read(names.map((n) => ({ nodeId: id(n) })));
  const out = {};
  names.forEach((n, k) => { out[n] = { value: data[k].value.value, status: data[k].statusCode.value }; });
  return out;
}

// The default project with a second point, on a channel the demo leaves silent.
const kTwoPoints = JSON.stringify({ type: "root", id: 0, name: "Default", subitems: [
  { type: "machine", id: 10, name: "Machine", subitems: [
    { type: "machine_part", id: 20, name: "Drive", subitems: [
      { type: "point", id: 100, name: "Drive end", channel: 0 },
      { type: "point", id: 101, name: "Free end", channel: 1 }] }] }] });

// The bearings' part of the advisor's text as the published values call for
// it: a line for each point at or above 0.8 x its warning limit; else the
// all-clear when a point has a bearing value (Good, not 0) and, when none
// has one, that their condition cannot be determined.
const kAllBearingsGood = "All bearings are in good condition.";
const kBearingsUnknown = "Some information is missing. The bearings' condition cannot be determined.";
function checkBearings(advisor, v, points, what, check) {
  const live = points.map((p) => v[`${p}-Bearing-Live`]);
  const valued = live.filter((x) => x.status === 0 && x.value > 0);
  const near = points.filter((p, k) => valued.includes(live[k]) && live[k].value >= 0.8 * v[`${p}-Bearing-Warning`].value);
  const last = advisor.trimEnd().split("\n").pop().trim();
  if (near.length) check(/The bearing's condition/.test(last), `${what}: no bearing line for ${near.join(", ")}: ${last}`);
  else check(last === (valued.length ? kAllBearingsGood : kBearingsUnknown),
    `${what}: bearings ${JSON.stringify(live)} end the advisor's text with ${JSON.stringify(last)}`);
  return `${valued.length} of ${points.length} bearings with a value: "${last}"`;
}

// The Vexel variables whose source timestamp lies outside [from, to] (ms), and how many were read.
async function stampedOutside(session, from, to) {
  const all = await variablesBelow(session, id("Vexel"), []);
  const stamped = await session.read(all.map((nodeId) => ({ nodeId })));
  const outside = [];
  stamped.forEach((dv, k) => {
    const t = dv.sourceTimestamp ? dv.sourceTimestamp.getTime() : 0;
    if (!(t >= from && t <= to)) outside.push(`${all[k]} ${dv.sourceTimestamp && dv.sourceTimestamp.toISOString()}`);
  });
  return { count: all.length, outside };
}

// The unit of two points: once both have readings, the merged speed of the
// machine part and the machine still carries their time.
async function checkTwoPoints(unit, started, check) {
  const client = await connectUnit(unit);
  const session = await client.createSession();
  const names = ["VexelItem_100-speed_hz", "VexelItem_101-speed_hz", "VexelItem_20-speed_hz"];
  const points = ["VexelItem_100", "VexelItem_101"];
  const read = [...names, "VexelItem_10-advisor_text"];
  for (const p of points) read.push(`${p}-Bearing-Live`, `${p}-Bearing-Warning`);
  let v = {};
  await eventually(async () => {
    v = await readValues(session, read).catch(() => ({}));
    return v[names[0]] && v[names[0]].status === 0 && v[names[0]].value > 24 &&
      (v["VexelItem_10-advisor_text"].value || "").length > 0;
  }, "two points: point 100 at speed", 500).catch(() => {});
  check(v[names[0]] && v[names[0]].status === 0, `two points: point 100 has no speed: ${JSON.stringify(v)}`);
  const bearings = v[names[0]] ? checkBearings(v["VexelItem_10-advisor_text"].value || "", v, points, "two points", check) : "";
  const { count, outside } = await stampedOutside(session, started - 2000, Date.now() + 2000);
  check(count > 700, `two points: only ${count} Vexel variables`);
  check(outside.length === 0, `two points: ${outside.length} variables stamped outside the unit's run: ` +
    outside.slice(0, 8).join("; "));
  await session.close();
  await client.disconnect();
  return `two points: speeds ${names.map((n) => v[n] && v[n].value).join(", ")}, ${count} variables stamped; ${bearings}`;
}

// Condition projects that are not one tree (a "root" below the machine),
// which the engine refuses: the service publishes no Vexel tree from them,
// says why once as the engine does, and serves the measurements. The second
// one's machine and point have the names and ids that would publish them.
const kNotOneTree = [
  '{"type":"root","subitems":[{"type":"machine","subitems":[{"type":"root"},{"type":"point"}]}]}',
  JSON.stringify({ type: "root", id: 0, name: "Split", subitems: [{ type: "machine", id: 10, name: "Machine",
    subitems: [{ type: "root" }, { type: "point", id: 100, name: "Drive end", channel: 0 }] }] }),
];
async function checkNotOneTree(unit, check) {
  const client = await connectUnit(unit);
  const session = await client.createSession();
  let measured = [];
  await eventually(async () => {
    const objects = await session.browse("ns=0;i=85");
    const ids = objects.references.map((r) => r.nodeId.toString()).filter((n) => n.startsWith("ns=1;") && n.endsWith("-value"));
    const data = ids.length ? await session.read(ids.map((nodeId) => ({ nodeId }))) : [];
    if (data.length && data.every((d) => d.statusCode.value === 0)) measured = ids;
    return measured.length > 0;
  }, `not one tree (${unit.name}): measurements served`, 500).catch(() => {});
  const what = `not one tree (${unit.name})`;
  check(measured.length > 0, `${what}: the unit serves no measurement`);
  const below = await variablesBelow(session, id("Vexel"), []);
  check(below.length === 0, `${what}: ${below.length} Vexel variables`);
  await session.close();
  await client.disconnect();
  const line = "script.vexel: a node of type \"root\" below the top, the file is not one tree; refused.";
  const said = (file) => fs.readFileSync(file, "latin1").split(line).length - 1;
  const logs = `${unit.root}/Data/QR7log`;
  const service = said(`${logs}/Pellion.log`);
  const engines = fs.readdirSync(logs).filter((f) => /^\d{10}_.*\.log$/.test(f)).reduce((n, f) => n + said(`${logs}/${f}`), 0);
  check(service === 1, `${what}: the service's log says why ${service} times`);
  check(engines === 1, `${what}: the engine's log says why ${engines} times`);
  return `${what}: ${measured.length} measurements served, no Vexel variable, the reason logged once by each`;
}

async function main() {
  const started = Date.now();
  const unit = await startUnit("unit-vexel", pellion, engine);
  const twoPoints = await startUnit("unit-vexel-2", pellion, engine, { vexelProject: kTwoPoints });
  const notOneTree = [];
  for (const [k, vexelProject] of kNotOneTree.entries())
    notOneTree.push(await startUnit(`unit-vexel-split${k}`, pellion, engine, { vexelProject }));
  const failures = [];
  const check = (ok, text) => { if (!ok) failures.push(text); };
  try {
    const second = checkTwoPoints(twoPoints, started, check);
    const split = Promise.all(notOneTree.map((u) => checkNotOneTree(u, check)));
    const client = await connectUnit(unit);
    const session = await client.createSession();

    // A client that alarms on the point's Semaphore: subscribed, it hears the danger state.
    const subscription = ua.ClientSubscription.create(session, { requestedPublishingInterval: 200,
      requestedLifetimeCount: 600, requestedMaxKeepAliveCount: 20, publishingEnabled: true });
    const item = ua.ClientMonitoredItem.create(subscription, { nodeId: id(`${kPoint}-Semaphore`),
      attributeId: ua.AttributeIds.Value }, { samplingInterval: 100, queueSize: 10 }, ua.TimestampsToReturn.Both);
    const heard = [];
    const alarmed = new Promise((resolve) => item.on("changed", (dv) => {
      heard.push(dv.value.value);
      if (dv.value.value === 3 && dv.statusCode.value === 0) resolve(true);
    }));
    const alarm = await Promise.race([alarmed, sleep(boundMs).then(() => false)]);
    await subscription.terminate();
    if (!alarm) throw new Error(`the point's Semaphore never alarmed; heard ${JSON.stringify(heard)}`);

    // One consistent read: the values of one cycle of the point's record.
    const names = ["vel_mms", "Semaphore"].map((s) => `${kPoint}-${s}`);
    for (const d of kDefects) {
      for (const s of ["PointId", "Status", "Warning", "Danger", "Reference", "Semaphore", "Live", "FastChange",
        "FastChange-warning", "FastChange-danger", "FastChange-semaphore"]) names.push(`${kPoint}-${d}-${s}`);
      for (const a of kAverages) names.push(`${kPoint}-${d}-${a}`, `${kPoint}-${d}-${a}-semaphoreStatus`);
    }
    names.push(`${kPart}-Semaphore`, `${kMachine}-Semaphore`, `${kMachine}-advisor_text`);
    let v = await readValues(session, names);
    // The advisor's text follows the values: wait for it to judge the alarm.
    await eventually(async () => ((v = await readValues(session, names))[`${kMachine}-advisor_text`].value || "").length,
                     "the advisor's text", 500).catch(() => {});
    const get = (n) => v[n].value;
    const vel = get(`${kPoint}-vel_mms`);
    let highest = 0;
    for (const d of kDefects) {
      const p = (s) => get(`${kPoint}-${d}-${s}`);
      check(p("PointId") === 100, `${d}: PointId ${p("PointId")}`);
      check(p("Reference") === kRef100, `${d}: Reference ${p("Reference")}`);
      const w = (kWarning * 100) / kRef100, dg = (kDanger * 100) / kRef100;
      check(near(p("Warning"), w, 1e-6) && near(p("Danger"), dg, 1e-6),
        `${d}: limits ${p("Warning")}, ${p("Danger")} for ${w}, ${dg}`);
      const live = p("Live");
      const expected = p("Status") === 0 ? state(live, p("Warning"), p("Danger")) : p("Semaphore");
      check(p("Semaphore") === expected, `${d}: Semaphore ${p("Semaphore")} for live ${live} (want ${expected})`);
      highest = Math.max(highest, p("Semaphore"));
      const fc = p("FastChange");
      const fcState = fc < p("FastChange-warning") ? 0 : fc < p("FastChange-danger") ? 2 : 3;
      check(p("FastChange-semaphore") === fcState, `${d}: FastChange-semaphore ${p("FastChange-semaphore")} for ${fc}`);
      for (const a of kAverages) {
        const avg = p(a), s = p(`${a}-semaphoreStatus`);
        check(s === state(avg, p("Warning"), p("Danger")), `${d}: ${a} ${avg} with semaphoreStatus ${s}`);
      }
    }
    // The machine's condition is its velocity, in percent of ref100.
    const machineLive = get(`${kPoint}-Machine Condition-Live`);
    check(near(machineLive, (vel * 100) / kRef100, 1e-5), `Machine Condition-Live ${machineLive} for vel_mms ${vel}`);
    // The demo's unbalance is its one line at the running speed: near the velocity.
    const unbalance = get(`${kPoint}-Unbalance-Live`);
    check(near(unbalance, (kDemoVelocityMms * 100) / kRef100, 0.1), `Unbalance-Live ${unbalance} %`);
    check(get(`${kPoint}-Unbalance-Semaphore`) === 3 && get(`${kPoint}-Machine Condition-Semaphore`) === 3,
      "the demo's unbalance and machine condition are not in danger");
    for (const n of [kPoint, kPart, kMachine])
      check(get(`${n}-Semaphore`) === highest && highest === 3, `${n}-Semaphore ${get(`${n}-Semaphore`)} for ${highest}`);
    const advisor = get(`${kMachine}-advisor_text`) || "";
    check(advisor.includes("Drive end") && !/at point \./.test(advisor), `advisor text: ${JSON.stringify(advisor)}`);
    const bearings = checkBearings(advisor, v, [kPoint], "the demo unit", check);

    // Every Vexel variable carries the time of its reading: none before the
    // unit started, none after the read.
    const { count, outside } = await stampedOutside(session, started - 2000, Date.now() + 2000);
    check(count > 500, `only ${count} Vexel variables`);
    check(outside.length === 0, `${outside.length} variables stamped outside the unit's run: ${outside.slice(0, 8).join("; ")}`);
    await session.close();
    await client.disconnect();
    console.log(`vel_mms ${vel}; Machine Condition-Live ${machineLive} %, Unbalance-Live ${unbalance} % ` +
      `(warning ${get(`${kPoint}-Unbalance-Warning`)} %, danger ${get(`${kPoint}-Unbalance-Danger`)} %, ` +
      `Reference ${get(`${kPoint}-Unbalance-Reference`)}), Semaphore ${highest}, ${count} variables stamped; ` +
      `advisor: ${JSON.stringify(advisor)}; ${bearings}`);
    console.log(await second);
    console.log((await split).join("\n"));
  } finally {
    await Promise.all([stopUnit(unit), stopUnit(twoPoints), ...notOneTree.map(stopUnit)]);
  }
  if (failures.length) throw new Error(failures.join("\n"));
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
