// A speed written by a client reaches every engine of the unit: one pellion
// with its engine on a condition project with a speed input that its points
// take their speed from, node-opcua writing that input once (as a client that
// writes on change does), then kill -9 of the engine: the engine the watchdog
// starts next gets the speed as well (its own log's "received CMD_SPEED" and
// the service's "Set speed ... return 1/0" after the kill), while the input
// reads what the client wrote. The points read the speed written, not the
// one the engine finds itself, though the default project's spectrum
// measures what their velocity spectrum is.
// Usage: node unit_speed.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const path = require("path");
const { ua, findEngine, startUnit, stopUnit, connectUnit, lockHolder } = require("./client");
const { eventually } = require("../../support/wait_bound");

const [pellion, programs] = process.argv.slice(2);
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

// The default project's point and one at twice the shaft speed, their speed
// from the engine's speed input 1, which clients write as "speed_drive" (in
// Hz: factor 1, offset 0).
const kProject = JSON.stringify({ type: "root", id: 0, name: "Speeds",
  speed_input: { inputs: { 1: { name: "Drive speed", opcNode: "speed_drive", id: 1, k: 1.0, q: 0.0 } } },
  subitems: [{ type: "machine", id: 10, name: "Machine", subitems: [
    { type: "machine_part", id: 20, name: "Drive", subitems: [
      { type: "point", id: 100, name: "Drive end", channel: 0, speed_source: { type: "server", id: 1 } },
      { type: "point", id: 101, name: "Gear", channel: 0, speed_source: { type: "server", id: 1 }, speed_coef: 2 }] }] }] });
const kWritten = 27;
// A point's speed is the speed given, or the strongest line of its velocity
// spectrum within the speed detection tolerance of it (2 Hz; the line's
// interpolated place may lie up to a line, 1 Hz, beyond), times its
// coefficient. The demo machine sweeps from 25 to 50 Hz and back, so most
// readings find no line near 27 Hz: the speed given, exactly.
const kPoints = [{ id: 100, coef: 1 }, { id: 101, coef: 2 }];
const kNear = 2 + 1;
const kInput = "ns=1;s=speed_drive";
// What the service says once the engine took the speed, and what the engine
// says when it gets it (its log at level 1).
const kTaken = `Set speed id 1 value ${kWritten} Hz - return 1/0`;
const kReceived = `received CMD_SPEED (1, ${kWritten}Hz)`;

const logs = (unit) => path.join(unit.root, "Data", "QR7log");
const read = (file) => { try { return fs.readFileSync(file, "latin1"); } catch (e) { return ""; } };
const count = (text, what) => text.split(what).length - 1;
// How often the service's OPC log says the engine took the speed.
const taken = (unit) => count(read(path.join(logs(unit), "K5816_OPC.log")), kTaken);
// How often the engines' numbered logs say they got it.
const received = (unit) => fs.readdirSync(logs(unit)).filter((f) => /^\d{10}_.*\.log$/.test(f))
  .reduce((n, f) => n + count(read(path.join(logs(unit), f)), kReceived), 0);

async function main() {
  const unit = await startUnit("unit-speed", pellion, engine, { vexelProject: kProject, uaLines: "loguaspeed=1\r\n",
                                                                engineLines: "\r\n[LOG]\r\nloglevel=1\r\n" });
  const failures = [];
  const check = (ok, text) => { console.log((ok ? "ok   " : "FAIL ") + text); if (!ok) failures.push(text); };
  const until = (condition, what) => eventually(condition, what, 200).then(() => true, () => false);
  try {
    const client = await connectUnit(unit);
    const session = await client.createSession();
    // The engine's point measures; then the client writes its speed, once.
    await eventually(async () => (await session.read({ nodeId: "ns=1;s=VexelItem_100-vel_mms" })).statusCode.value === 0,
                     "the point's first reading", 200);
    const written = await session.write({ nodeId: kInput, attributeId: ua.AttributeIds.Value,
      value: { value: { dataType: ua.DataType.Float, value: kWritten } } });
    check(written.value === 0, `the client's write is taken (${written.name})`);
    check(await until(() => taken(unit) >= 1 && received(unit) >= 1, "the first engine gets the speed"),
          `the first engine gets the speed (${received(unit)} "${kReceived}", ${taken(unit)} "${kTaken}")`);
    // Each point reads the speed written (times its coefficient); no reading
    // until then strays from it, one without a speed reads 0 GoodNoData.
    const strays = [];
    const speedsRead = async () => {
      let all = true;
      for (const p of kPoints) {
        const v = await session.read({ nodeId: `ns=1;s=VexelItem_${p.id}-speed_hz` });
        const hz = v.value.value, name = v.statusCode.name;
        const none = name === "GoodNoData" && hz === 0;
        if (name === "Good" && Math.abs(hz - kWritten * p.coef) > kNear * p.coef || !none && name !== "Good")
          strays.push(`${p.id}: ${hz} ${name}`);
        all = all && name === "Good" && hz === kWritten * p.coef;
      }
      return all;
    };
    check(await until(speedsRead, "the points read the speed written"),
          `the points read the speed written: ${kPoints.map((p) => kWritten * p.coef).join(" and ")} Hz`);
    check(strays.length === 0, `no point's speed strays from it (${strays.slice(0, 5).join(", ")})`);

    const first = lockHolder(unit);
    if (!(first > 0)) throw new Error("no engine holds the unit's lock");
    const before = { taken: taken(unit), received: received(unit) };
    process.kill(first, "SIGKILL");
    let second = 0;
    check(await until(() => (second = lockHolder(unit)) > 0 && second !== first, "the watchdog's new engine"),
          `the watchdog starts a new engine (pid ${second}, the first was ${first})`);
    // The first engine is gone: what the logs say from now on the new one did.
    check(await until(() => received(unit) > before.received, "the new engine gets the speed"),
          `the new engine gets the speed the client wrote before the kill: "${kReceived}" in its log`);
    check(await until(() => taken(unit) > before.taken, "the service sees it taken"),
          `and the service says "${kTaken}" after the kill`);
    check(lockHolder(unit) === second, "the same new engine runs on");
    const input = await session.read({ nodeId: kInput });
    check(input.statusCode.value === 0 && input.value.value === kWritten, `the input reads what the client wrote (${input.value.value})`);
    await session.close();
    await client.disconnect();
  } finally {
    await stopUnit(unit);
  }
  if (failures.length) throw new Error(failures.join("\n"));
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
