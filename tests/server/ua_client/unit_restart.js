// The README's unit through crashes, laid out and started by scripts/run-unit
// in a temporary unit folder on four free ports of its own (--base-port),
// with node-opcua as the client:
//  0. the server status names the build's date; a second service started on
//     the running unit refuses with its reason and leaves the engine alone;
//  1. kill -9 of the engine with its program moved away: a subscribed client
//     keeps its connection and sees every value of the engine (measurements,
//     Vexel items, card count and cards, multiplexer, I/O board) without
//     communication, the cards dropped, the bands as they were; with the
//     program back, Good again with fresh values, and nothing good-class
//     before a value's first reading: every Vexel variable read at once,
//     again and again, finds what the engine computes for an item good only
//     with a new reading of one of the item's measured quantities;
//  2. kill -9 of the service, run-unit again: the engine left running is
//     attached, the values flow;
//  3. the same with the engine program rebuilt meanwhile: the old engine is
//     ended and one new engine started, the values flow;
//  4. (before 2.) kill -9 of the engine while a socket holds its data port:
//     the new engine serves once the port is released;
//  5. (before 1.) SIGSTOP of the engine: once its heartbeat has stood for
//     [Engine] StalledSec (2 s here, far below the watchdog's minute) every
//     value of the engine reads without communication, the engine not ended;
//     after SIGCONT, Good again (those without a new reading too), and none
//     with a source time older than the value without communication before
//     it (a reading taken before the stop is published as of the moment the
//     engine answered again);
//  through 1. and 5. every variable of the engine, polled as a historian
//     files it, never goes back in source time from one sample to the next.
// Usage: node unit_restart.js <source root> <build folder>
// Exits 77 (skipped) while the engine program or node-opcua is missing.
"use strict";
const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const { ua, home, newClient, sleep, findEngine, freePortBlock } = require("./client");
const { boundMs, eventually } = require("../../support/wait_bound");
const { AttributeIds, NodeClass, StatusCodes, TimestampsToReturn } = ua;

const [sourceRoot, buildDir] = process.argv.slice(2);
const programs = path.join(buildDir, "programs");
if (!findEngine(programs, 2) || !fs.existsSync(path.join(programs, "pellion", "pellion"))) {
  console.log("no engine or service program built yet: skipped");
  process.exit(77);
}

const failures = [];
const check = (ok, what) => { if (!ok) { failures.push(what); console.log("FAIL " + what); } else console.log("ok   " + what); };

// Waits for a condition, checking every 100 ms; false only at the suite's bound.
async function until(condition) {
  return eventually(condition, "a condition", 100).then(() => true, () => false);
}

const unit = path.join(home, "unit");
const logFile = path.join(unit, "Data", "QR7log", "Pellion.log");
const engineFile = path.join(unit, "Bin", "kolvane");
const alive = (pid) => { try { process.kill(pid, 0); return fs.existsSync(`/proc/${pid}/exe`); } catch (e) { return false; } };
// The engine that holds the single-instance lock, or 0.
function lockHolder() {
  try {
    const pid = parseInt(fs.readFileSync(path.join(unit, "kolvane.lock"), "utf8"), 10);
    return pid > 0 && alive(pid) ? pid : 0;
  } catch (e) { return 0; }
}
// Processes of this user running a program file of the unit's engine path.
function enginesRunning() {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const exe = fs.readlinkSync(`/proc/${entry}/exe`);
      if (exe === engineFile || exe === engineFile + " (deleted)") found.push(+entry);
    } catch (e) { /* another user's or ended */ }
  }
  return found;
}
const logSince = (offset) => { try { return fs.readFileSync(logFile, "latin1").slice(offset); } catch (e) { return ""; } };
const logSize = () => { try { return fs.statSync(logFile).size; } catch (e) { return 0; } };

function runUnit(base) {
  const env = { ...process.env, K2200_BUILD_DIR: buildDir, K2200_UNIT_DIR: unit };
  delete env.K2200_LOCK_DIR;
  // run-unit ends by exec'ing pellion: this child is the service.
  return spawn("bash", [path.join(sourceRoot, "scripts", "run-unit"), "--base-port", String(base)], { env, stdio: "ignore" });
}

async function connect(url) {
  const client = newClient();
  let connected = false;
  await until(async () => {
    try { await client.connect(url); connected = true; } catch (e) { connected = false; }
    return connected;
  });
  if (!connected) throw new Error("the OPC UA server did not come up");
  return client;
}

async function valueIds(session) {
  let ids = [];
  await until(async () => {
    const objects = await session.browse("ns=0;i=85");
    ids = objects.references.map((r) => r.nodeId.toString()).filter((id) => id.startsWith("ns=1;") && id.endsWith("-value"));
    return ids.length > 0;
  });
  return ids;
}

// True once some value changed between two reads and all read Good.
async function valuesFlow(session, ids) {
  let first = null;
  return until(async () => {
    const now = await session.read(ids.map((nodeId) => ({ nodeId })));
    if (!now.every((d) => d.statusCode === StatusCodes.Good)) return false;
    const values = now.map((d) => d.value.value);
    if (!first) { first = values; return false; }
    return values.some((v, k) => v !== first[k]);
  });
}

// Every variable of the service (namespace 1) below a node, by its id.
async function variablesBelow(session, nodeId, found) {
  const result = await session.browse(nodeId);
  for (const r of result.references || []) {
    const id = r.nodeId.toString();
    if (!id.startsWith("ns=1;") || found.has(id)) continue;
    if (r.nodeClass === NodeClass.Variable) found.set(id, r.browseName.name);
    else if (r.nodeClass === NodeClass.Object) { found.set(id, null); await variablesBelow(session, id, found); }
  }
  return found;
}

// The variables whose values come from the engine: all of the service's but
// the speed inputs, which clients write, and the points' velocity bands,
// which the tree file gives (with bands: those too).
async function engineVariables(session, withBands = false) {
  const found = new Map();
  await variablesBelow(session, "ns=0;i=85", found);
  await variablesBelow(session, "ns=0;i=84", found);
  const ids = [...found].filter(([, name]) => name !== null).map(([id]) => id);
  const access = await session.read(ids.map((nodeId) => ({ nodeId, attributeId: AttributeIds.AccessLevel })));
  return ids.filter((id, k) => (access[k].value.value & 2) === 0 && (withBands || !/vel_band_m(in|ax)_hz$/.test(id)));
}

const isBad = (d) => (d.statusCode.value & 0x80000000) !== 0;

// Every variable of a list read again and again, as a historian filing by
// source time samples them: stop() gives the reads made and, by variable,
// the first sample whose source time is older than the one before it.
function historian(session, ids, everyMs) {
  const last = new Map(), back = new Map();
  let reads = 0, on = true;
  const done = (async () => {
    while (on) {
      try {
        const now = await session.read(ids.map((nodeId) => ({ nodeId })));
        ++reads;
        now.forEach((d, k) => {
          // A dropped variable (a card while the engine is away) has none.
          if (!d.sourceTimestamp) return;
          const sample = { code: d.statusCode.name, source: d.sourceTimestamp };
          const before = last.get(ids[k]);
          if (before && sample.source < before.source && !back.has(ids[k]))
            back.set(ids[k], `${before.code} ${before.source.toISOString()} then ${sample.code} ${sample.source.toISOString()}`);
          last.set(ids[k], sample);
        });
      } catch (e) { /* counted by the connection checks */ }
      await sleep(everyMs);
    }
  })();
  return { stop: async () => { on = false; await done; return { reads, back }; } };
}
const noneBack = ({ reads, back }, ids, what) =>
  check(reads > 20 && back.size === 0, `${what}: of ${ids.length} variables read ${reads} times none goes back in source time ` +
        `(${back.size} do: ${[...back].slice(0, 5).map(([id, d]) => id + " " + d).join(", ")})`);
const isCard = (id) => /K5xxx_CARD_[A-Z]_/.test(id);

async function main() {
  fs.mkdirSync(path.join(unit, "Data", "QR7log"), { recursive: true });
  // Ports of its own (OPC UA on base + 2), beside any other unit on the machine.
  const base = await freePortBlock();
  fs.writeFileSync(path.join(unit, "Data", "Pellion.ini"), "[ua]\r\nUpdateRateMS=100\r\n[Engine]\r\nStalledSec=2\r\n");
  const url = `opc.tcp://127.0.0.1:${base + 2}`;
  let service = runUnit(base);
  const services = [service];
  const holders = [];
  try {
    // 1. The engine killed under a subscription.
    const client = await connect(url);
    let lost = 0;
    client.on("connection_lost", () => { ++lost; });
    client.on("close", () => { ++lost; });
    const session = await client.createSession();
    const ids = await valueIds(session);
    if (!ids.length) throw new Error("no measurement variables under Objects");
    check(await valuesFlow(session, ids), "the demo values flow");

    // 0. The build's date, and a second service on the running unit.
    const built = (await session.read({ nodeId: "ns=0;i=2266" })).value.value;
    const programTime = fs.statSync(path.join(programs, "pellion", "pellion")).mtimeMs;
    check(built instanceof Date && built.getUTCFullYear() >= 2020 && built.getTime() <= programTime + 1000,
          `the build date is the build's (${built && built.toISOString()})`);
    {
      const engineBefore = lockHolder();
      const offset = logSize();
      const second = spawn(path.join(unit, "pellion"), [], { env: { ...process.env, K2200_LOCK_DIR: unit }, stdio: ["ignore", "ignore", "pipe"] });
      let stderr = "";
      second.stderr.on("data", (d) => { stderr += d; });
      const exited = new Promise((r) => second.on("exit", (code) => r(code)));
      let code = await Promise.race([exited, sleep(boundMs).then(() => "running")]);
      check(code !== "running", "the second service ends by itself");
      if (code === "running") { second.kill("SIGTERM"); code = await exited; }
      check(code !== 0 && code !== null, `it exits with a failure (${code})`);
      const reason = "Another instance of the service is already running";
      check(stderr.includes(reason), "it says why on stderr");
      check(logSince(offset).includes(reason), "and in the service log");
      await sleep(3000);
      check(engineBefore > 0 && lockHolder() === engineBefore && alive(engineBefore), "the first one's engine runs on");
    }
    const subscription = await session.createSubscription2({
      requestedPublishingInterval: 100, requestedLifetimeCount: 6000, requestedMaxKeepAliveCount: 20, publishingEnabled: true,
    });
    const seen = [];
    const item = await subscription.monitor({ nodeId: ids[0], attributeId: AttributeIds.Value },
                                            { samplingInterval: 100, queueSize: 100, discardOldest: true },
                                            TimestampsToReturn.Both);
    item.on("changed", (d) => seen.push({ at: Date.now(), status: d.statusCode }));
    check(await until(() => seen.some((s) => s.status === StatusCodes.Good)), "the subscription gets Good values");
    const engine = lockHolder();
    check(engine > 0, "the engine holds its lock");
    // Without an engine there is nothing to kill: a pid of 0 would signal this
    // check's own process group (the test runner with it).
    if (!(engine > 0)) throw new Error("no engine runs");
    // The values read without communication only until the new engine's
    // first readings, which may fall within one sampling interval: reads
    // every 20 ms beside the subscription see that too.
    const watched = await engineVariables(session);
    const cards = watched.filter(isCard);
    check(watched.length > 100 && cards.length >= 16 && watched.some((id) => id.endsWith("K5xxx_card_cnt")),
          `the engine's variables: ${watched.length}, ${cards.length} of the cards`);
    // Those with a value now (a unit without multiplexer or I/O board has none for them).
    const before = await session.read(watched.map((nodeId) => ({ nodeId })));
    const valued = watched.filter((id, k) => !isBad(before[k]));
    check(valued.length > 100 && cards.every((id) => valued.includes(id)), `${valued.length} of them with a value`);
    // Every value of the engine: without communication, the cards dropped,
    // whatever its shared blocks still hold.
    const away = async () => {
      const now = await session.read(watched.map((nodeId) => ({ nodeId })));
      return watched.filter((id, k) => isCard(id) ? now[k].statusCode !== StatusCodes.BadNodeIdUnknown
        : now[k].statusCode !== StatusCodes.BadNoCommunication || (id.endsWith("card_cnt") && now[k].value.value !== 0));
    };
    // The points' bands come from the tree file: an engine's absence leaves them as they are.
    const bands = (await engineVariables(session, true)).filter((id) => /vel_band_m(in|ax)_hz$/.test(id));
    const bandsBefore = (await session.read(bands.map((nodeId) => ({ nodeId })))).map((d) => d.statusCode.name);
    check(bands.length > 0, `the velocity bands: ${bands.length}`);
    const bandsKept = async () => {
      const now = await session.read(bands.map((nodeId) => ({ nodeId })));
      return bands.filter((id, k) => now[k].statusCode.name !== bandsBefore[k]);
    };

    // 5. The engine stopped, not ended.
    {
      const offset = logSize();
      const frozen = await session.read(valued.map((nodeId) => ({ nodeId })));
      // Every value as a historian samples it through the stall, for the
      // order of its source times (the cards are dropped meanwhile).
      const sampled = valued.filter((id) => !isCard(id));
      const samples = sampled.map(() => []);
      const filed = historian(session, watched, 100);
      let sampling = true;
      const sampler = (async () => {
        while (sampling) {
          try {
            const now = await session.read(sampled.map((nodeId) => ({ nodeId })));
            now.forEach((d, k) => samples[k].push({ code: d.statusCode, source: d.sourceTimestamp }));
          } catch (e) { /* counted by the connection checks */ }
          await sleep(50);
        }
      })();
      process.kill(engine, "SIGSTOP");
      let notAway = [];
      let stopped = true;
      try {
        check(await until(async () => (notAway = await away()).length === 0),
              `a stopped engine's values read without communication (${notAway.length} do not: ${notAway.slice(0, 5).join(" ")})`);
        const log = logSince(offset);
        check(/WD : Kolvane\.exe heartbeat unchanged for \d+ ms - engine values without communication/.test(log),
              "the standing heartbeat is logged");
        check(!/not responding/.test(log) && alive(engine) && lockHolder() === engine, "before the engine is called hung");
        let changed = [];
        check((changed = await bandsKept()).length === 0, `the bands stand meanwhile (${changed.slice(0, 3).join(" ")})`);
        process.kill(engine, "SIGCONT");
        stopped = false;
        let stale = [];
        check(await until(async () => {
          const now = await session.read(valued.map((nodeId) => ({ nodeId })));
          stale = valued.filter((id, k) => isBad(now[k]) || (id.endsWith("-value") &&
            !(now[k].sourceTimestamp && frozen[k].sourceTimestamp && now[k].sourceTimestamp > frozen[k].sourceTimestamp)));
          return stale.length === 0;
        }), `after SIGCONT every value of the engine is Good again, newer than before the stop (${stale.length} not: ${stale.slice(0, 5).join(" ")})`);
        // Those never read wait for their first reading again (a unit
        // without multiplexer or I/O board says so of their values).
        const now = await session.read(watched.map((nodeId) => ({ nodeId })));
        const lost = watched.filter((id, k) => now[k].statusCode === StatusCodes.BadNoCommunication &&
          before[k].statusCode !== StatusCodes.BadNoCommunication);
        check(lost.length === 0, `and none reads without communication any more (${lost.length} do: ${lost.slice(0, 5).join(" ")})`);
        check(/WD : Kolvane\.exe heartbeat moves again/.test(logSince(offset)), "the moving heartbeat is logged");
        check(lockHolder() === engine, "the same engine runs on");
        // A reading the engine took before it stopped, published after the
        // stall, would go back in time behind the value without communication.
        sampling = false;
        await sampler;
        noneBack(await filed.stop(), watched, "through the stall");
        const backInTime = sampled.filter((id, k) => {
          let bad = null;
          for (const { code, source } of samples[k]) {
            if (code === StatusCodes.BadNoCommunication) bad = source;
            else if (bad && (code.value >>> 30) === 0 && !(source && source >= bad)) return true;
          }
          return false;
        });
        const heardBad = samples.filter((list) => list.some((d) => d.code === StatusCodes.BadNoCommunication)).length;
        check(heardBad === sampled.length && backInTime.length === 0,
              `after the stall no value of ${heardBad} goes back behind its time without communication (${backInTime.length} do: ` +
              backInTime.slice(0, 5).map((id) => id + " " + JSON.stringify(samples[sampled.indexOf(id)]
                .filter((d, j, all) => j === 0 || d.code !== all[j - 1].code || +d.source !== +all[j - 1].source)
                .slice(-4).map((d) => `${d.code.name} ${d.source && d.source.toISOString()}`))).join(" ") + ")");
      } finally {
        sampling = false;
        await filed.stop();
        if (stopped) process.kill(engine, "SIGCONT");
      }
    }
    // A subscription on every valued one hears each turn without communication
    // and back, as a client that alarms on a status would.
    const heard = valued.filter((id) => !isCard(id));
    const statusesOf = heard.map(() => []);
    const notesOf = heard.map(() => []);
    const nowRead = await session.read(heard.map((nodeId) => ({ nodeId })));
    const goodBefore = heard.filter((id, k) => nowRead[k].statusCode === StatusCodes.Good);
    const group = await subscription.monitorItems(heard.map((nodeId) => ({ nodeId, attributeId: AttributeIds.Value })),
                                                  { samplingInterval: 100, queueSize: 10, discardOldest: true },
                                                  TimestampsToReturn.Both);
    group.on("changed", (monitored, d, k) => {
      statusesOf[k].push(d.statusCode);
      notesOf[k].push({ at: Date.now(), code: d.statusCode, value: d.value.value, source: d.sourceTimestamp });
    });
    let polling = true;
    const polled = [];
    const poller = (async () => {
      while (polling) {
        try {
          const d = await session.read({ nodeId: ids[0] });
          polled.push({ at: Date.now(), status: d.statusCode });
        } catch (e) { /* counted by the connection checks */ }
        await sleep(20);
      }
    })();
    // Every Vexel variable read at once, again and again: what the engine
    // computes for an item (defects, states, semaphores, the advisor's text)
    // is good only while one of the item's measured quantities (velocity,
    // acceleration, processed acceleration) reads a reading of the new engine.
    const vexelIds = watched.filter((id) => /s=(.*_)?VexelItem_\d+-/.test(id));
    const itemOf = (id) => id.match(/s=(.*VexelItem_\d+)-/)[1];
    const quantity = /-(acc_g|acc_g_processed|vel_mms|speed_hz|acc_status|vel_status|speed_hz_status)$/;
    const snapshots = [];
    const vexelPoller = (async () => {
      while (polling) {
        try {
          snapshots.push({ at: Date.now(), data: await session.read(vexelIds.map((nodeId) => ({ nodeId }))) });
        } catch (e) { /* counted by the connection checks */ }
        await sleep(50);
      }
    })();
    const filed = historian(session, watched, 150);
    // Moved away, the program cannot be started again until it is put back.
    fs.renameSync(engineFile, engineFile + ".away");
    const killedAt = Date.now();
    process.kill(engine, "SIGKILL");
    const firstBad = () => [...seen, ...polled].filter((s) => s.at >= killedAt && s.status === StatusCodes.BadNoCommunication)
      .reduce((t, s) => Math.min(t, s.at), Infinity);
    check(await until(() => firstBad() < Infinity), "the client sees the engine's value without communication");
    let notAway = [];
    check(await until(async () => (notAway = await away()).length === 0),
          `every value of the engine reads without communication (${notAway.length} do not: ${notAway.slice(0, 5).join(" ")})`);
    await sleep(3000);
    notAway = await away();
    check(notAway.length === 0 && enginesRunning().length === 0, `and stays so while the engine is away (${notAway.slice(0, 5).join(" ")})`);
    let bandsChanged = [];
    check((bandsChanged = await bandsKept()).length === 0, `the bands stand meanwhile (${bandsChanged.slice(0, 3).join(" ")})`);
    const backAt = Date.now();
    fs.renameSync(engineFile + ".away", engineFile);
    const goodAfterBad = () => seen.find((s) => s.at > firstBad() && s.status === StatusCodes.Good);
    check(await until(() => goodAfterBad() !== undefined), "the subscription gets Good values again after the engine's restart");
    // Every value again, the measurements with readings of the new engine.
    let stale = [];
    check(await until(async () => {
      const now = await session.read(valued.map((nodeId) => ({ nodeId })));
      stale = valued.filter((id, k) => isBad(now[k]) ||
        (id.endsWith("-value") && !(now[k].sourceTimestamp && now[k].sourceTimestamp.getTime() > backAt - 1000)));
      return stale.length === 0;
    }), `every value of the engine is Good again, fresh (${stale.length} not: ${stale.slice(0, 5).join(" ")})`);
    noneBack(await filed.stop(), watched, "through the engine's kill and restart");
    {
      const goodClass = (d) => (d.statusCode.value >>> 30) === 0;
      const inputs = new Map();
      vexelIds.forEach((id, k) => {
        if (!/-(vel_mms|acc_g|acc_g_processed)$/.test(id)) return;
        if (!inputs.has(itemOf(id))) inputs.set(itemOf(id), []);
        inputs.get(itemOf(id)).push(k);
      });
      const early = new Map();
      let waiting = 0, after = 0, away = false;
      for (const { at, data } of snapshots) {
        // From the service's mark of the engine's end on (until then its
        // last values stand, as they were).
        away = away || (at >= killedAt && data.some((d) => d.statusCode === StatusCodes.BadNoCommunication));
        if (!away) continue;
        ++after;
        const read = new Set([...inputs].filter(([, ks]) => ks.some((k) => goodClass(data[k]) &&
          data[k].sourceTimestamp && data[k].sourceTimestamp.getTime() > killedAt)).map(([item]) => item));
        vexelIds.forEach((id, k) => {
          if (quantity.test(id)) return;
          if (data[k].statusCode === StatusCodes.BadWaitingForInitialData) ++waiting;
          if (goodClass(data[k]) && !read.has(itemOf(id)) && !early.has(id))
            early.set(id, `${data[k].statusCode.name} ${JSON.stringify(data[k].value.value)}`);
        });
      }
      check(vexelIds.length > 500 && after > 20 && early.size === 0,
            `of ${vexelIds.length} Vexel variables read ${after} times after the engine's end, none good before its item's first new reading ` +
            `(${early.size} are: ${[...early].slice(0, 5).map(([id, d]) => id + " " + d).join(", ")}; ${waiting} reads waited for initial data)`);
    }
    const badThenGood = (list) => {
      const bad = list.findIndex((c) => c === StatusCodes.BadNoCommunication);
      // Back: Good, GoodNoData where the engine has no such value, or
      // uncertain for an average whose interval has not filled yet.
      return bad >= 0 && list.slice(bad + 1).some((c) => (c.value >>> 30) <= 1);
    };
    let unheard = [];
    check(await until(() => (unheard = heard.filter((id, k) => !badThenGood(statusesOf[k]))).length === 0),
          `the subscription heard every one of the ${heard.length} without communication, then good (${unheard.length} not: ${unheard.slice(0, 5).map((id) => id + " " + JSON.stringify(statusesOf[heard.indexOf(id)].map((c) => c.name))).join(" ")})`);
    // Until the new engine's first reading of a value that was Good, the
    // client hears it bad (or uncertain), never a good-class status without
    // a reading; no good-class value of the restart lacks a number or a time
    // of its own (1601).
    const goodClass = (c) => (c.value >>> 30) === 0;
    const sinceAway = (k) => {
      const notes = notesOf[k];
      const away = notes.findIndex((n) => n.at >= killedAt && n.code === StatusCodes.BadNoCommunication);
      return away < 0 ? [] : notes.slice(away);
    };
    // Each is heard Good again once the demo machine runs up (the wait above
    // ends with the last to turn good-class, which may be GoodNoData).
    const heardGood = (id) => sinceAway(heard.indexOf(id)).some((n) => n.code === StatusCodes.Good);
    check(await until(() => goodBefore.every(heardGood)),
          `the ${goodBefore.length} Good ones are heard Good again (${goodBefore.filter((id) => !heardGood(id)).slice(0, 5).join(" ")})`);
    const early = goodBefore.filter((id) => {
      const notes = sinceAway(heard.indexOf(id));
      const first = notes.findIndex((n) => n.code === StatusCodes.Good);
      // GoodNoData of a reading of the new engine (a demo run from standstill
      // has no running speed at first) is a reading's.
      return first < 0 || notes.slice(0, first).some((n) => goodClass(n.code) && !(n.source && n.source.getTime() > killedAt));
    });
    check(early.length === 0 && goodBefore.length > 100,
          `of the ${goodBefore.length} Good ones none is heard good before its first reading (${early.slice(0, 5).map((id) => id + " " + JSON.stringify(sinceAway(heard.indexOf(id)).slice(0, 4).map((n) => n.code.name))).join(" ")})`);
    const unread = heard.filter((id, k) => sinceAway(k).some((n) => goodClass(n.code) &&
      (n.value === null || !n.source || n.source.getUTCFullYear() < 2000)));
    check(unread.length === 0, `no good-class value after the kill without a reading of its own (${unread.slice(0, 5).join(" ")})`);
    check(await until(async () => (bandsChanged = await bandsKept()).length === 0),
          `every band reads as before the engine's crash (${bandsChanged.slice(0, 3).join(" ")})`);
    polling = false;
    await poller;
    await vexelPoller;
    const good = goodAfterBad();
    if (good) console.log(`restart recovery: ${((good.at - killedAt) / 1000).toFixed(2)} s from the kill to Good values`);
    check(lost === 0, "no connection loss through the engine's restart");
    check(lockHolder() > 0 && lockHolder() !== engine, "a new engine runs");

    // 4. The engine's data port taken while the watchdog starts it again:
    // a listener of this check's own takes it as soon as the killed engine
    // lets it go; the new engine serves once the port is free, not only after
    // it was ended as hung.
    {
      const dataPort = base + 3;
      const old = lockHolder();
      if (!(old > 0)) throw new Error("no engine runs");
      const engineLogs = () => fs.readdirSync(path.join(unit, "Data", "QR7log")).filter((f) => /^\d{10}_.*\.log$/.test(f)).sort();
      const logsBefore = engineLogs().length;
      const holder = spawn("python3", ["-c", [
        "import os, signal, socket, sys, time",
        "os.kill(int(sys.argv[2]), signal.SIGKILL)",
        "s = socket.socket()",
        "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)",
        "end = time.monotonic() + float(sys.argv[3])",
        "while True:",
        "    try:",
        "        s.bind(('127.0.0.1', int(sys.argv[1]))); s.listen(); break",
        "    except OSError:",
        "        if time.monotonic() > end: sys.exit('the port stayed taken')",
        "        time.sleep(0.001)",
        "print('bound', flush=True)",
        "sys.stdin.read()"].join("\n"), String(dataPort), String(old), String(boundMs / 1000)],
        { stdio: ["pipe", "pipe", "inherit"] });
      holders.push(holder);
      let said = "";
      holder.stdout.on("data", (d) => { said += d; });
      check(await until(() => said.includes("bound")), `the data port ${dataPort} is taken after the engine's kill`);
      const refusedBind = () => {
        const logs = engineLogs();
        if (logs.length <= logsBefore) return false;
        const text = fs.readFileSync(path.join(unit, "Data", "QR7log", logs[logs.length - 1]), "latin1");
        return text.includes(`OnlineServer (${dataPort}): bind failed`);
      };
      check(await until(refusedBind), "the new engine finds the data port taken");
      check(lockHolder() > 0 && lockHolder() !== old, "a new engine runs meanwhile");
      const restarted = lockHolder();
      holder.stdin.end();
      await new Promise((r) => (holder.exitCode !== null ? r() : holder.on("exit", r)));
      const freedAt = Date.now();
      let notFresh = [];
      check(await until(async () => {
        const now = await session.read(ids.map((nodeId) => ({ nodeId })));
        notFresh = ids.filter((id, k) => now[k].statusCode !== StatusCodes.Good ||
          !(now[k].sourceTimestamp && now[k].sourceTimestamp.getTime() > freedAt));
        return notFresh.length === 0;
      }), `the engine serves once the port is released (${notFresh.length} not: ${notFresh.slice(0, 3).join(" ")})`);
      console.log(`data port release to fresh values: ${((Date.now() - freedAt) / 1000).toFixed(2)} s`);
      check(lockHolder() === restarted, "by the engine that found the port taken");
    }
    await subscription.terminate();
    await session.close();
    await client.disconnect();

    // 2. and 3. The service killed, run-unit again.
    for (const rebuilt of [false, true]) {
      const orphan = lockHolder();
      process.kill(service.pid, "SIGKILL");
      await new Promise((r) => (service.exitCode !== null || service.signalCode ? r() : service.on("exit", r)));
      check(orphan > 0 && alive(orphan), "the engine outlives the killed service");
      if (rebuilt) {
        // A rebuilt engine program: another file, installed beside and renamed over.
        fs.copyFileSync(engineFile, engineFile + ".rebuilt");
        fs.appendFileSync(engineFile + ".rebuilt", Buffer.from([0]));
        fs.chmodSync(engineFile + ".rebuilt", 0o755);
        fs.renameSync(engineFile + ".rebuilt", engineFile);
      }
      const offset = logSize();
      service = runUnit(base);
      services.push(service);
      const again = await connect(url);
      const s2 = await again.createSession();
      const ids2 = await valueIds(s2);
      const what = rebuilt ? "(engine rebuilt)" : "(same engine)";
      check(ids2.length > 0 && await valuesFlow(s2, ids2), "values flow after run-unit again " + what);
      const log = logSince(offset);
      const starts = (log.match(/WD : Kolvane\.exe started\.\.\./g) || []).length;
      if (rebuilt) {
        check(!alive(orphan), "the engine of the replaced program was ended");
        check(/runs a replaced program file - ending it/.test(log), "its end is logged");
        check(starts === 1, `one engine started (${starts})`);
      } else {
        check(lockHolder() === orphan, "the engine left running is the one watched");
        check(/WD : Kolvane\.exe attached\.\.\./.test(log) && starts === 0, `it was attached, none started (${starts})`);
      }
      const running = enginesRunning();
      check(running.length === 1 && running[0] === lockHolder(), `one engine runs (${running.join(" ")})`);
      await s2.close();
      await again.disconnect();
    }
  } finally {
    if (fs.existsSync(engineFile + ".away")) fs.renameSync(engineFile + ".away", engineFile);
    for (const h of holders) if (h.exitCode === null && !h.signalCode) h.kill("SIGKILL");
    for (const s of services) if (s.exitCode === null && !s.signalCode) s.kill("SIGTERM");
    await Promise.all(services.map((s) => (s.exitCode !== null || s.signalCode ? null : new Promise((r) => s.on("exit", r)))));
    // An engine of this folder that a failed check left running.
    for (const pid of enginesRunning()) { try { process.kill(pid, "SIGKILL"); } catch (e) { /* gone */ } }
  }
  if (failures.length) throw new Error(failures.length + " check(s) failed");
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
