// The README's unit end to end: two pellions with their engines in temporary
// roots on the embedded default, each on ports of its own, and node-opcua
// watching the demo values change and reading the demo's condition values.
// Usage: node unit.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const { findEngine, startUnit, stopUnit, connectUnit } = require("./client");
const { eventually } = require("../../support/wait_bound");

const [pellion, programs] = process.argv.slice(2);
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

// The demo's machine: its acceleration amplitude grows with its frequency
// (10 g RMS at 25 Hz: a demo amplitude of 1 is 1000 mV RMS on a 100 mV/g
// sensor), so its velocity stays that of 10 g at 25 Hz.
const kDemoVelocityMms = (10 * 9.80665 * 1000) / (2 * Math.PI * 25);

// The unit's measurement values change, and the condition values of the
// demo's first point are those of its machine.
async function checkUnit(unit) {
  const client = await connectUnit(unit);
  const session = await client.createSession();
  const ids = await eventually(async () => {
    const objects = await session.browse("ns=0;i=85");
    const found = objects.references.map((r) => r.nodeId.toString()).filter((id) => id.startsWith("ns=1;") && id.endsWith("-value"));
    return found.length ? found : null;
  }, unit.name + ": measurement variables under Objects", 500);
  const first = (await session.read(ids.map((nodeId) => ({ nodeId })))).map((d) => d.value.value);
  await eventually(async () => {
    const now = (await session.read(ids.map((nodeId) => ({ nodeId })))).map((d) => d.value.value);
    return now.some((v, k) => v !== first[k]);
  }, unit.name + ": the demo values changing from " + first, 500);

  const names = ["vel_mms", "acc_g", "speed_hz", "Machine Condition-Live", "Unbalance-Live"];
  const read = async () => (await session.read(names.map((n) => ({ nodeId: `ns=1;s=VexelItem_100-${n}` }))))
    .map((d) => ({ value: d.value.value, good: d.statusCode.value === 0 }));
  let v = await read();
  // The demo starts from standstill: its machine runs up to 25 Hz first.
  await eventually(async () => (v = await read()).every((x) => x.good) && v[2].value > 24,
                   unit.name + ": the demo's machine at speed", 500).catch(() => {});
  await session.close();
  await client.disconnect();
  const [vel, acc, speed, machine, unbalance] = v.map((x) => x.value);
  const text = `vel_mms ${vel}, acc_g ${acc}, speed_hz ${speed}, machine ${machine}, unbalance ${unbalance}`;
  if (!v.every((x) => x.good)) throw new Error(unit.name + ": point values not good: " + text);
  if (Math.abs(vel - kDemoVelocityMms) > 0.03 * kDemoVelocityMms) throw new Error(unit.name + ": velocity " + text);
  // 10 g at 25 Hz up to 20 g at 50 Hz, never the velocity's number.
  if (!(acc > 9.5 && acc < 20.5)) throw new Error(unit.name + ": acceleration " + text);
  if (!(speed > 24 && speed < 55)) throw new Error(unit.name + ": speed " + text);
  if (!(machine > 0 && unbalance > 0)) throw new Error(unit.name + ": condition values " + text);
  console.log(`${unit.name} on ports ${JSON.stringify(unit.ports)}: ${ids.join(", ")} change; ${text}`);
}

async function main() {
  // Two units side by side, each on its own ports.
  const units = [await startUnit("unit-a", pellion, engine), await startUnit("unit-b", pellion, engine)];
  try {
    await Promise.all(units.map(checkUnit));
  } finally {
    await Promise.all(units.map(stopUnit));
  }
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
