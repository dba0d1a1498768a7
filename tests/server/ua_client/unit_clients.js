// The unit's OPC UA server against clients that try to hold it: one local
// account holding all its sessions keeps another account's client out of
// nothing, a client asking for more monitored items than its share gets
// BadTooManyMonitoredItems past it while others are served, a silent session
// ends after its session time-out and gives its places back, pellion's
// memory comes back once the sessions are gone (not measured under a
// sanitizer: its allocator keeps what was freed), and after two accounts took
// every item they may a third client still subscribes to every value; before
// all that, refused logins wait growing pauses and log their names bounded.
// Usage: node unit_clients.js <path of pellion> <folder of the built programs>
// (or, as the second account's client: node unit_clients.js --client <url>;
// as a greedy one: --hold <url> <sessions> <items a session>).
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn, spawnSync } = require("child_process");

const kOtherUid = 65534; // nobody

// The second account's client: one session, one read, its outcome on stdout.
async function clientOnly(url) {
  const { newClient } = require("./client");
  const client = newClient();
  try {
    await client.connect(url);
    const session = await client.createSession();
    const d = await session.read({ nodeId: "ns=0;i=2258" });
    await session.close();
    console.log(JSON.stringify({ ok: d.statusCode.value === 0 }));
  } catch (e) {
    console.log(JSON.stringify({ ok: false, error: String(e && e.message || e) }));
  }
  await client.disconnect().catch(() => {});
}

// A greedy account's client: as many monitored items as its sessions get
// (all its connections, items of up to a session's cap each), their count on
// stdout; it holds them until its stdin ends.
async function holdAll(url, sessions, perSession) {
  const { ua, newClient } = require("./client");
  const held = [];
  let good = 0;
  try {
    for (let k = 0; k < sessions; ++k) {
      const client = newClient();
      await client.connect(url);
      const session = await client.createSession();
      held.push({ client, session });
      const { subscriptionId } = await session.createSubscription({
        requestedPublishingInterval: 1000, requestedLifetimeCount: 10000, requestedMaxKeepAliveCount: 10,
        maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0,
      });
      const itemsToCreate = [];
      for (let i = 0; i < perSession; ++i) {
        itemsToCreate.push({
          itemToMonitor: { nodeId: "ns=0;i=2258", attributeId: ua.AttributeIds.Value },
          monitoringMode: ua.MonitoringMode.Reporting,
          requestedParameters: { clientHandle: i + 1, samplingInterval: 1000, queueSize: 1, discardOldest: true },
        });
      }
      const answer = await session.createMonitoredItems({ subscriptionId, timestampsToReturn: ua.TimestampsToReturn.Both, itemsToCreate });
      good += answer.results.filter((r) => r.statusCode.value === 0).length;
    }
    console.log(JSON.stringify({ ok: true, good }));
  } catch (e) {
    console.log(JSON.stringify({ ok: false, good, error: String(e && e.message || e) }));
  }
  await new Promise((resolve) => { process.stdin.on("end", resolve); process.stdin.on("close", resolve); process.stdin.resume(); });
  for (const h of held) {
    await h.session.close(true).catch(() => {});
    await h.client.disconnect().catch(() => {});
  }
}

if (process.argv[2] === "--client") {
  clientOnly(process.argv[3]).then(() => process.exit(0));
} else if (process.argv[2] === "--hold") {
  holdAll(process.argv[3], Number(process.argv[4]), Number(process.argv[5])).then(() => process.exit(0));
} else {
  const { ua, sleep, findEngine, startUnit, stopUnit, variablesBelow } = require("./client");
  const { eventually } = require("../../support/wait_bound");
  // The sanitizer pellion is built with (tests/server/CMakeLists.txt): "address", "thread" or none.
  const sanitizer = process.env.K2200_SANITIZER || "";
  const [pellion, programs] = process.argv.slice(2);
  const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
  if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

  // The unit's defaults: 4 connections and sessions a peer, 10000 items in
  // all and half of them a peer; 3000 items a session set here.
  const kPerPeer = 4, kItemsPerSession = 3000, kItemsPerPeer = 5000;
  // The longest pause before a login after refused ones, short here: an
  // eighth of it after the first refusal, doubling up to all of it.
  const kLoginDelayMaxMs = 800;

  const failures = [];
  const check = (ok, what) => { console.log(`${ok ? "ok" : "FAILED"}: ${what}`); if (!ok) failures.push(what); };
  const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);

  async function connect(url, options = {}) {
    const client = ua.OPCUAClient.create({
      endpointMustExist: false, connectionStrategy: { maxRetry: 0 }, keepSessionAlive: false,
      securityMode: ua.MessageSecurityMode.None, securityPolicy: ua.SecurityPolicy.None, ...options,
    });
    await client.connect(url);
    const session = await client.createSession();
    return { client, session };
  }
  async function end(c) {
    try { await c.session.close(true); } catch (e) { /* already gone */ }
    await c.client.disconnect().catch(() => {});
  }

  // Every file below a folder readable (and a program runnable) by every
  // account, writable by none but the owner.
  function openToAll(dir) {
    fs.chmodSync(dir, 0o755);
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) openToAll(full);
      else if (entry.isFile()) fs.chmodSync(full, (fs.statSync(full).mode & 0o100) ? 0o755 : 0o644);
    }
  }

  // What the second account's client runs, copied where that account may
  // read it (the checkout may be its owner's alone): this script, its client
  // helpers, the wait bound and node-opcua, in their places relative to each
  // other; the folder goes when the check ends. With a reason instead when
  // that account still cannot run it.
  function otherUserCopy() {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), "unit-clients-other-"));
    const tests = path.join(__dirname, "..", "..");
    const here = path.join(top, "server", "ua_client"), opcua = path.join(top, "opcua", "client");
    const support = path.join(top, "support");
    try {
      for (const dir of [here, opcua, support]) fs.mkdirSync(dir, { recursive: true });
      for (const name of ["unit_clients.js", "client.js"]) fs.copyFileSync(path.join(__dirname, name), path.join(here, name));
      for (const name of ["wait_bound.js", "WaitBound.h"])
        fs.copyFileSync(path.join(tests, "support", name), path.join(support, name));
      const source = path.join(tests, "opcua", "client");
      fs.copyFileSync(path.join(source, "require-client.js"), path.join(opcua, "require-client.js"));
      if (fs.existsSync(path.join(source, "node_modules")))
        fs.cpSync(path.join(source, "node_modules"), path.join(opcua, "node_modules"), { recursive: true });
      openToAll(top);
      const probe = spawnSync(process.execPath, ["-e", `require(${JSON.stringify(path.join(opcua, "require-client.js"))}).requireClient()`],
                              { uid: kOtherUid, gid: kOtherUid, cwd: "/", encoding: "utf8" });
      if (probe.status !== 0) {
        fs.rmSync(top, { recursive: true, force: true });
        return { reason: `nobody cannot load the client from ${top}: ${(probe.stderr || probe.stdout || "").trim().split("\n")[0]}` };
      }
      return { top, script: path.join(here, "unit_clients.js") };
    } catch (e) {
      fs.rmSync(top, { recursive: true, force: true });
      return { reason: "the client could not be copied for nobody: " + e.message };
    }
  }

  // A greedy client of the account uid, from the copy: resolves with its
  // count once it holds its items, and the child, which holds them until its
  // stdin is closed.
  function greedyAs(uid, script, url, sessions, perSession) {
    return new Promise((resolve) => {
      const child = spawn(process.execPath, [script, "--hold", url, String(sessions), String(perSession)],
                          { uid, gid: uid, cwd: "/", stdio: ["pipe", "pipe", "inherit"] });
      // node-opcua writes lines of its own there too: the answer is the JSON one.
      let out = "";
      child.stdout.on("data", (b) => {
        out += b;
        for (const line of out.split("\n").slice(0, -1)) {
          try { const answer = JSON.parse(line); if ("good" in answer) resolve({ ...answer, child }); } catch (e) { /* not it */ }
        }
      });
      child.on("exit", () => resolve({ ok: false, error: "ended: " + out, child }));
    });
  }
  async function release(greedy) {
    if (!greedy || !greedy.child || greedy.child.exitCode !== null) return;
    const ended = new Promise((r) => greedy.child.on("exit", r));
    greedy.child.stdin.end();
    await ended;
  }

  // The second account's client in a child node of its own uid, from the copy.
  function asOtherUser(script, url) {
    return new Promise((resolve) => {
      const child = spawn(process.execPath, [script, "--client", url],
                          { uid: kOtherUid, gid: kOtherUid, cwd: "/", stdio: ["ignore", "pipe", "inherit"] });
      let out = "";
      child.stdout.on("data", (b) => { out += b; });
      child.on("exit", () => { try { resolve(JSON.parse(out.trim().split("\n").pop())); } catch (e) { resolve({ ok: false, error: out }); } });
    });
  }

  // A subscription that publishes nothing unless asked (the client never
  // asks) and lives long after its session, and n items on the given nodes
  // (in that subscription, or a new one).
  async function holdItems(session, ids, n, subscriptionId = 0) {
    if (!subscriptionId) {
      subscriptionId = (await session.createSubscription({
        requestedPublishingInterval: 1000, requestedLifetimeCount: 10000, requestedMaxKeepAliveCount: 10,
        maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0,
      })).subscriptionId;
    }
    const itemsToCreate = [];
    for (let i = 0; i < n; ++i) {
      itemsToCreate.push({
        itemToMonitor: { nodeId: ids[i % ids.length], attributeId: ua.AttributeIds.Value },
        monitoringMode: ua.MonitoringMode.Reporting,
        requestedParameters: { clientHandle: i + 1, samplingInterval: 100, queueSize: 10, discardOldest: true },
      });
    }
    const answer = await session.createMonitoredItems({
      subscriptionId, timestampsToReturn: ua.TimestampsToReturn.Both, itemsToCreate,
    });
    const good = answer.results.filter((r) => r.statusCode.value === 0).length;
    const tooMany = answer.results.filter((r) => r.statusCode.value === ua.StatusCodes.BadTooManyMonitoredItems.value).length;
    return { good, tooMany, subscriptionId };
  }

  async function main() {
    const unit = await startUnit("unit-clients", pellion, engine, {
      uaLines: `MaxMonitoredItemsPerSession=${kItemsPerSession}\r\nLoginDelayMaxMs=${kLoginDelayMaxMs}\r\n`,
    });
    const url = `opc.tcp://127.0.0.1:${unit.ports.ua}`;
    const held = [], greedy = [];
    let copy = null;
    try {
      const first = await eventually(() => connect(url).catch(() => null), "the OPC UA server coming up", 500);
      const ids = await eventually(async () => {
        const objects = await first.session.browse("ns=0;i=85");
        const found = objects.references.map((r) => r.nodeId.toString()).filter((id) => id.startsWith("ns=1;") && id.endsWith("-value"));
        return found.length ? found : null;
      }, "measurement variables under Objects", 500);
      await end(first);

      // 0. Refused logins: each further one of the account is answered only
      // after a pause that grows, and the log carries no name as sent, only
      // a short escaped form with its length, and only as many lines as the
      // limit of refused-input lines lets through.
      const name = "evil\n2020/01/01 00:00:00.0; forged line" + "x".repeat(5000);
      // The server decides no login before it was sent, and the k-th after
      // the pauses of those before it: so the k-th answer comes at least
      // their sum after the first was sent, however late the client sees each.
      let firstSent = 0;
      const sinceFirst = [];
      for (let k = 0; k < 7; ++k) {
        const client = ua.OPCUAClient.create({ endpointMustExist: false, connectionStrategy: { maxRetry: 0 },
          keepSessionAlive: false, securityMode: ua.MessageSecurityMode.None, securityPolicy: ua.SecurityPolicy.None });
        await client.connect(url);
        if (k === 0) firstSent = Date.now();
        let refused = false;
        try { const s = await client.createSession({ type: ua.UserTokenType.UserName, userName: name, password: "guess" + k }); await s.close(); }
        catch (e) { refused = true; }
        sinceFirst.push(Date.now() - firstSent);
        await client.disconnect().catch(() => {});
        check(refused, `login ${k + 1} with a forged name is refused`);
      }
      const pauses = [0, 100, 200, 400, 800, 800, 800];
      const least = pauses.map((_, k) => pauses.slice(0, k + 1).reduce((a, b) => a + b, 0));
      check(sinceFirst.every((t, k) => t >= least[k]),
            `each further refusal waits its growing pause (${sinceFirst.join(", ")} ms after the first was sent, at least ${least.join(", ")})`);
      const opcText = fs.readFileSync(path.join(unit.root, "Data", "QR7log", "K5816_OPC.log"), "latin1");
      const refusals = opcText.split("\r\n").filter((l) => l.includes("login refused"));
      const shown = "'evil\\x0a2020/01/01 00:00:00.0; forged line" + "x".repeat(22) + "...' (5039 bytes)";
      check(refusals.length === 5 && refusals.every((l) => l.includes(shown) && l.length < 200),
            `the log holds the first 5 refusals, each with the name escaped, cut and its length (${refusals.length}: ${refusals[0]})`);
      check(!/^2020\/01\/01/m.test(opcText) && !opcText.includes("x".repeat(100)), "no line of the log is forged or carries the name whole");

      await sleep(1000);
      const before = rssKb(unit.service.pid);

      // 1. One account holds every place it may have.
      for (let i = 0; i < kPerPeer; ++i) held.push(await connect(url));
      let refused = false;
      try { const extra = await connect(url); await end(extra); } catch (e) { refused = true; }
      check(refused, `a ${kPerPeer + 1}th connection of the same account is refused`);
      if (process.getuid && process.getuid() === 0) {
        copy = otherUserCopy();
        if (copy.reason) {
          console.log(`skipped: a client of another account (${copy.reason})`);
        } else {
          const other = await asOtherUser(copy.script, url);
          check(other.ok, "a client of another account is served meanwhile" + (other.error ? ": " + other.error : ""));
        }
      } else {
        console.log("skipped: a client of another account (needs root to run one as nobody)");
      }
      for (const c of held.splice(0)) await end(c);

      // 2. Items past the share, a silent session and the memory they held.
      // The silent one asks for a short session time-out and gets the least
      // the server allows.
      const silent = await connect(url, { requestedSessionTimeout: 1000 });
      const timeoutMs = silent.session.timeout || 10000;
      const worker = await connect(url);
      held.push(worker);
      const a = await holdItems(silent.session, ids, kItemsPerSession + 100);
      check(a.good === kItemsPerSession && a.tooMany === 100,
            `a session gets ${kItemsPerSession} items and BadTooManyMonitoredItems past them (${a.good} good, ${a.tooMany} too many)`);
      const b = await holdItems(worker.session, ids, kItemsPerSession);
      const rest = kItemsPerPeer - kItemsPerSession;
      check(b.good === rest && b.tooMany === kItemsPerSession - rest,
            `a second session of the account gets the rest of its ${kItemsPerPeer} (${b.good})`);
      const third = await connect(url);
      held.push(third);
      const c = await holdItems(third.session, ids, 1);
      check(c.tooMany === 1, "past the account's half of all items even one more is refused");
      const read = await worker.session.read({ nodeId: ids[0] });
      check(read.statusCode.value === 0, "the account's working session is still served");
      await sleep(3000); // the items' queues fill
      const withItems = rssKb(unit.service.pid);

      // The silent session ends after its time-out; its items' places come back.
      let freed = { good: 0 };
      await eventually(async () => {
        await worker.session.read({ nodeId: ids[0] });
        freed = await holdItems(third.session, ids, 1, c.subscriptionId);
        return freed.good > 0;
      }, "the silent session's items given back", 1000).catch(() => {});
      check(freed.good === 1, `the silent session's items are given back after its session time-out (${timeoutMs} ms)`);
      const opcLog = fs.readFileSync(path.join(unit.root, "Data", "QR7log", "K5816_OPC.log"), "utf8");
      check(/session \d+ timed out/.test(opcLog), "the silent session was closed for its time-out");
      await silent.client.disconnect().catch(() => {});
      for (const x of held.splice(0)) await end(x);
      await sleep(2000);
      const after = rssKb(unit.service.pid);
      const grown = withItems - before;
      console.log(`pellion RSS: ${before} kB before, ${withItems} kB with ${kItemsPerPeer} items, ${after} kB after`);
      if (sanitizer) {
        // Measured under AddressSanitizer with its quarantine off, the memory
        // still stays: its allocator keeps freed blocks for reuse and returns
        // next to none; ThreadSanitizer's shadow and caches move it as well.
        console.log(`skipped: pellion's memory coming back (its allocator under ${sanitizer} sanitizer keeps freed blocks)`);
      } else {
        check(grown > 4 * 1024, "the items took memory");
        // A generous margin: the allocator keeps a little, the unit's own work moves too.
        check(after - before < Math.max(4 * 1024, grown / 4), "the memory came back once the sessions were gone");
      }

      // 3. Two accounts take every item they may; a client that comes next
      // still subscribes to every value of the unit.
      if (!copy || copy.reason) {
        console.log("skipped: two greedy accounts (needs root to run clients of other accounts)");
      } else {
        try {
          const a = await greedyAs(65534, copy.script, url, kPerPeer, kItemsPerSession);
          greedy.push(a);
          check(a.ok && a.good === kItemsPerPeer,
                `a greedy account gets half of all items (${a.good}${a.error ? ": " + a.error : ""})`);
          const b = await greedyAs(65533, copy.script, url, kPerPeer, kItemsPerSession);
          greedy.push(b);
          check(b.ok && b.good === kItemsPerPeer / 2,
                `a second greedy account gets half of what the first left (${b.good}${b.error ? ": " + b.error : ""})`);
          const scada = await connect(url);
          held.push(scada);
          // The unit's values: every variable of its namespace below Root
          // (the measurements and statuses under Objects, the condition tree).
          const values = [...new Set((await variablesBelow(scada.session, "ns=0;i=84", [])).filter((id) => id.startsWith("ns=1;")))];
          const all = await holdItems(scada.session, values, values.length);
          check(values.length > 0 && all.good === values.length,
                `a third client subscribes to every one of the unit's ${values.length} values (${all.good} good, ${all.tooMany} too many)`);
        } finally {
          for (const g of greedy.splice(0)) await release(g);
        }
      }
    } finally {
      for (const g of greedy) await release(g);
      for (const c of held) await end(c);
      await stopUnit(unit);
      if (copy && copy.top) fs.rmSync(copy.top, { recursive: true, force: true });
    }
    if (failures.length) throw new Error(failures.length + " checks failed");
  }

  main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
}
