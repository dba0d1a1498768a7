// The unit status through kill -9 of the engine: one pellion with its engine,
// node-opcua subscribed to card_cnt and queue_bytes. The watchdog marks both
// without communication once it finds the engine gone, then starts the next
// engine; they read Good again from that engine's blocks as soon as it has
// written them, not only once the watchdog's start pause and launch wait
// (7 s from the start) have passed. Told by the service's own clock, so that
// a loaded machine cannot fail it: each Good sample's source time lies less
// than those two waits after its sample without communication, which the
// service writes before it starts the new engine. The time from the kill to
// Good by the test's clock is printed.
// Usage: node unit_status.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const { ua, findEngine, startUnit, stopUnit, connectUnit, lockHolder, watchVariables } = require("./client");
const { eventually } = require("../../support/wait_bound");
const { StatusCodes } = ua;

const [pellion, programs] = process.argv.slice(2);
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

// The watchdog's start pause and launch wait after a start (its defaults).
const kWaitsMs = 2000 + 5000;
const kKills = 3;
const kNames = ["K5xxx_card_cnt", "queue_bytes"];


async function main() {
  const unit = await startUnit("unit-status", pellion, engine);
  const failures = [];
  const check = (ok, text) => { console.log((ok ? "ok   " : "FAIL ") + text); if (!ok) failures.push(text); };
  const until = (condition, what) => eventually(condition, what, 100).then(() => true, () => false);
  try {
    const client = await connectUnit(unit);
    const session = await client.createSession();
    const { ids, notes, subscription } = await watchVariables(session, kNames);
    const readGood = async () => (await session.read(ids.map((nodeId) => ({ nodeId }))))
      .every((d) => d.statusCode === StatusCodes.Good);
    check(await until(readGood, "the status Good"), `${kNames.join(" and ")} read Good`);
    // The source time of a Good sample of the running engine, no later than its first.
    let goodSince = (await session.read({ nodeId: ids[0] })).sourceTimestamp.getTime();
    for (let kill = 1; kill <= kKills; ++kill) {
      // The engine is killed once the watchdog watches it: the status, read
      // every second, reads Good as of the waits' end (an engine killed
      // within them is found gone only after them).
      check(await until(async () => {
        const d = await session.read({ nodeId: ids[0] });
        return d.statusCode === StatusCodes.Good && d.sourceTimestamp.getTime() - goodSince >= kWaitsMs;
      }, "the engine watched"), `kill ${kill}: the status reads Good past the watchdog's waits after the start`);
      const pid = lockHolder(unit);
      if (!(pid > 0)) throw new Error("no engine holds the unit's lock");
      const from = notes.map((list) => list.length);
      // The first sample without communication after the kill, and the first Good one after it.
      const turn = (k) => {
        const list = notes[k].slice(from[k]);
        const bad = list.findIndex((n) => n.code === StatusCodes.BadNoCommunication);
        const good = bad < 0 ? -1 : list.findIndex((n, j) => j > bad && n.code === StatusCodes.Good);
        return good < 0 ? null : { bad: list[bad], good: list[good] };
      };
      const killedAt = Date.now();
      process.kill(pid, "SIGKILL");
      check(await until(() => ids.every((id, k) => turn(k)), "without communication, then Good"),
            `kill ${kill}: both read without communication, then Good`);
      ids.forEach((id, k) => {
        const t = turn(k);
        if (!t) return;
        const ms = t.good.source - t.bad.source;
        if (k === 0) goodSince = t.good.source;
        check(ms < kWaitsMs, `kill ${kill}: ${kNames[k]} Good ${(ms / 1000).toFixed(2)} s after its mark without ` +
              `communication by the service's clock, before the watchdog's waits after the start (${kWaitsMs / 1000} s) ` +
              `have passed; ${((t.good.at - killedAt) / 1000).toFixed(2)} s after the kill`);
      });
      check(lockHolder(unit) > 0 && lockHolder(unit) !== pid, `kill ${kill}: a new engine runs`);
    }
    await subscription.terminate();
    await session.close();
    await client.disconnect();
  } finally {
    await stopUnit(unit);
  }
  if (failures.length) throw new Error(failures.join("\n"));
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
