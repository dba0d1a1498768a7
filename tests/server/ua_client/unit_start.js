// The unit status around an engine's start, with one pellion, its engine and
// node-opcua subscribed to card_cnt and queue_bytes:
//  1. an engine killed 1.5 s after its start, within the watchdog's start
//     pause and launch wait: both read without communication as of the
//     watchdog's next look, not once those waits (7 s from the start) are
//     over; told by the service's own clock, so that a loaded machine cannot
//     fail it: the mark's source time lies within the waits after the mark
//     that came before the start. The time from the kill to the mark by the
//     test's clock is printed;
//  2. the service killed with its engine and started again, its new engine
//     slow to start (the program file is a script that waits before it runs
//     the engine): no sample reads Good with a source time before the new
//     engine ran, so none is what the killed engine left, and both read Good
//     once the new one has written them;
//  3. a configuration upload (CFG on the command port) of a script the new
//     engine cannot prepare, so that it never writes its count: neither reads
//     Good while the new engine runs, where the count the engine before left
//     and the new one's "no queue yet" would read Good.
// Usage: node unit_start.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const net = require("net");
const path = require("path");
const zlib = require("zlib");
const { spawn } = require("child_process");
const { ua, sleep, findEngine, startUnit, stopUnit, connectUnit, lockHolder, watchVariables } = require("./client");
const { eventually } = require("../../support/wait_bound");
const { StatusCodes } = ua;

const [pellion, programs] = process.argv.slice(2);
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

// The watchdog's start pause and launch wait after a start (its defaults).
const kWaitsMs = 2000 + 5000;
const kKillAfterMs = 1500;
// How long the slow engine's program waits before the engine runs: beyond
// the start pause, after which the data server is made and reads the blocks.
const kSlowStartS = 5;
const kNames = ["K5xxx_card_cnt", "queue_bytes"];

const failures = [];
const check = (ok, text) => { console.log((ok ? "ok   " : "FAIL ") + text); if (!ok) failures.push(text); };
const until = (condition, what) => eventually(condition, what, 100).then(() => true, () => false);

// A session subscribed to both variables; every sample noted with its time.
async function watch(unit) {
  const client = await connectUnit(unit);
  const session = await client.createSession();
  const { ids, notes, subscription } = await watchVariables(session, kNames);
  const close = async () => {
    try { await subscription.terminate(); await session.close(); } catch (e) { /* the server went */ }
    await client.disconnect();
  };
  return { ids, notes, session, close };
}

const isGood = (n) => n.code === StatusCodes.Good;
const isBad = (n) => n.code === StatusCodes.BadNoCommunication;
// The first note of each variable from index `from` on that passes `test`, or null for each.
const firstOf = (w, from, test) => w.notes.map((list, k) => list.slice(from[k]).find(test) || null);
const counts = (w) => w.notes.map((list) => list.length);

// 1. Killed within the waits after its start.
async function killedWithinTheWaits(unit) {
  const w = await watch(unit);
  try {
    check(await until(() => w.notes.every((list) => list.some(isGood)), "Good"), "1: both read Good");
    // A loaded machine may start the engine or let it write so late that
    // the kill comes after the waits: then it tells nothing, and it is tried again.
    for (let attempt = 1; attempt <= 3; ++attempt) {
      // The engine is killed once the watchdog's waits after its start are
      // over (its count read Good that long after its first Good sample),
      // so that the mark of this kill comes just before the next start.
      const list = w.notes[0];
      let last = list.length - 1;
      while (last > 0 && !isBad(list[last])) --last;
      const firstGood = list.slice(last).find(isGood);
      if (!await until(async () => {
        const d = await w.session.read({ nodeId: w.ids[0] });
        return d.statusCode === StatusCodes.Good && d.sourceTimestamp.getTime() - firstGood.source >= kWaitsMs;
      }, "past the waits")) {
        check(false, "1: the engine is watched past its waits");
        return;
      }
      const pid = lockHolder(unit);
      if (!(pid > 0)) throw new Error("no engine holds the unit's lock");
      const from = counts(w);
      process.kill(pid, "SIGKILL");
      // The mark of that kill comes just before the next start.
      if (!await until(() => firstOf(w, from, isBad).every((n) => n), "the mark")) {
        check(false, "1: the kill is marked");
        return;
      }
      const before = Math.min(...firstOf(w, from, isBad).map((n) => n.source));
      let next = 0;
      await until(() => (next = lockHolder(unit)) > 0 && next !== pid, "the next engine");
      const startedAt = Date.now();
      const written = counts(w);
      // It has written both: what is marked next is what it wrote.
      await until(() => firstOf(w, written, isGood).every((n) => n), "the next engine's status");
      console.log(`     attempt ${attempt}: the next engine seen ${startedAt - before} ms after the mark, ` +
                  `its status Good ${Date.now() - startedAt} ms after that`);
      const wait = startedAt + kKillAfterMs - Date.now();
      if (wait > 0) await sleep(wait);
      const killed = counts(w);
      const killedAt = Date.now();
      process.kill(next, "SIGKILL");
      if (killedAt - before > kWaitsMs - 1000) {
        console.log(`     attempt ${attempt}: killed ${killedAt - before} ms after the start, past the waits: again`);
        const marked = counts(w);
        await until(() => firstOf(w, marked, isBad).every((n) => n) &&
                          w.notes[0].slice(marked[0]).some((n, j, l) => isGood(n) && l.slice(0, j).some(isBad)),
                    "Good again");
        continue;
      }
      check(await until(() => firstOf(w, killed, isBad).every((n) => n), "the second mark"),
            `1: both read without communication after a kill ${killedAt - startedAt} ms after the start`);
      firstOf(w, killed, isBad).forEach((n, k) => {
        if (!n) return;
        check(n.source - before < kWaitsMs,
              `1: ${kNames[k]} marked ${((n.source - before) / 1000).toFixed(2)} s after the start by the service's ` +
              `clock, within its waits (${kWaitsMs / 1000} s); ${((n.at - killedAt) / 1000).toFixed(2)} s after ` +
              `the kill by the test's`);
      });
      const marked = counts(w);
      check(await until(() => firstOf(w, marked, isGood).every((n) => n), "Good again"),
            "1: Good again from the engine after");
      return;
    }
    check(false, "1: no kill came within the waits after a start");
  } finally {
    await w.close();
  }
}

// The program file becomes a script that waits, notes when the engine runs, then runs it.
function slowEngine(unit) {
  const bin = path.join(unit.root, "Bin");
  fs.renameSync(path.join(bin, "kolvane"), path.join(bin, "kolvane.real"));
  const ranFile = path.join(bin, "ran-at");
  fs.writeFileSync(path.join(bin, "kolvane"),
    `#!/bin/sh\nsleep ${kSlowStartS}\ndate +%s%3N > "${ranFile}"\nexec "${bin}/kolvane.real" "$@"\n`);
  fs.chmodSync(path.join(bin, "kolvane"), 0o755);
  return {
    reset: () => fs.rmSync(ranFile, { force: true }),
    ranAt: () => { try { return parseInt(fs.readFileSync(ranFile, "utf8"), 10) || 0; } catch (e) { return 0; } },
  };
}

function startService(unit) {
  const env = { ...process.env, K2200_LOCK_DIR: unit.root };
  unit.service = spawn(path.join(unit.root, "pellion"), ["--root", unit.root], { env, stdio: "ignore" });
}

// 2. The service killed with its engine, the next engine slow to start.
async function serviceKilledWithItsEngine(unit, slow) {
  {
    const w = await watch(unit);
    check(await until(() => w.notes.every((list) => list.some(isGood)), "Good"), "2: both read Good");
    await w.close();
  }
  const pid = lockHolder(unit);
  const exited = new Promise((r) => unit.service.on("exit", r));
  unit.service.kill("SIGKILL");
  process.kill(pid, "SIGKILL");
  await exited;
  await until(() => lockHolder(unit) === 0, "the engine gone");
  slow.reset();
  startService(unit);
  const w = await watch(unit);
  try {
    check(await until(() => slow.ranAt() > 0 && w.notes.every((list, k) => list.some((n) => isGood(n) && n.source >= slow.ranAt())),
                      "the new engine's status"), "2: both read Good from the new engine");
    const ranAt = slow.ranAt();
    w.notes.forEach((list, k) => {
      const early = list.filter((n) => isGood(n) && n.source < ranAt);
      check(list.length > 0 && early.length === 0,
            `2: ${kNames[k]}: ${list.length} samples, none Good before the new engine ran` +
            (early.length ? ` (${early.length} were, the first ${ranAt - early[0].source} ms before)` : ""));
    });
  } finally {
    await w.close();
  }
}

// One command on the command port, its result code.
function command(port, code, data) {
  return new Promise((resolve, reject) => {
    const payload = Buffer.concat([Buffer.alloc(4), data]);
    payload.writeUInt32LE(code, 0);
    const head = Buffer.alloc(20);
    head.write("BROLT_SOCKET", 0, "latin1");
    head.writeUInt32LE(payload.length, 12);
    head.writeUInt32LE(zlib.crc32(payload), 16);
    const socket = net.connect(port, "127.0.0.1", () => socket.write(Buffer.concat([head, payload])));
    let got = Buffer.alloc(0);
    socket.on("data", (chunk) => {
      got = Buffer.concat([got, chunk]);
      if (got.length < 20) return;
      const length = got.readUInt32LE(12);
      if (got.length < 20 + length) return;
      socket.destroy();
      resolve(length >= 4 ? got.readInt32LE(20) : -1);
    });
    socket.on("error", reject);
  });
}

// 3. A configuration upload whose script the new engine cannot prepare.
async function configurationUpload(unit, slow) {
  slow.reset();
  const result = await command(unit.ports.command, 6, Buffer.alloc(0));
  check(result === 0, `3: CFG answered ${result}`);
  // The watchdog starts again with a new data server: a new session.
  const w = await watch(unit);
  try {
    check(await until(() => slow.ranAt() > 0, "the new engine"), "3: the new engine runs");
    // Long enough for the new engine to join its blocks, fail its script and
    // run on, past the watchdog's waits.
    await sleep(kWaitsMs);
    const holder = lockHolder(unit);
    check(holder > 0, "3: the new engine holds its lock");
    w.notes.forEach((list, k) => {
      const good = list.filter(isGood);
      check(list.length > 0 && good.length === 0,
            `3: ${kNames[k]}: ${list.length} samples, none Good` + (good.length ? ` (${good.length} were)` : ""));
    });
  } finally {
    await w.close();
  }
}

async function main() {
  const unit = await startUnit("unit-start", pellion, engine);
  try {
    await killedWithinTheWaits(unit);
    const slow = slowEngine(unit);
    await serviceKilledWithItsEngine(unit, slow);
    await configurationUpload(unit, slow);
  } finally {
    await stopUnit(unit);
  }
  if (failures.length) throw new Error(failures.join("\n"));
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
