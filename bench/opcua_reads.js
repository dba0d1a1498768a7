// The read client of bench_opcua and bench_command_port: one node-opcua
// session reads the same values (100 unless a count is given) again and
// again, one request after the other, and prints how many reads it made, over
// how long, and the median and 90th percentile of their latency in
// milliseconds, as one line into the result file. "engine-value" names the
// first measurement value of a unit (ns=1, "-value"), once it reads Good.
// Usage: node opcua_reads.js <url> <seconds> <first node id number | node id | engine-value> <result file> [count]
// Exits 77 when node-opcua is not installed (scripts/setup installs it).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "opcua-bench-"));
process.env.HOME = home;
process.env.XDG_CONFIG_HOME = home;
process.on("exit", () => fs.rmSync(home, { recursive: true, force: true }));

let ua;
try {
  module.paths.unshift(path.join(__dirname, "../tests/opcua/client/node_modules"));
  ua = require("node-opcua-client");
} catch (e) {
  console.log("node-opcua-client is not installed: skipped");
  process.exit(77);
}

const [url, seconds, first, resultFile] = [process.argv[2], +process.argv[3], +process.argv[4], process.argv[5]];
const count = process.argv[6] ? +process.argv[6] : 100;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The first measurement value under Objects, once it reads Good (a unit's
// engine gives its first readings a few seconds after the service is up).
async function engineValue(session) {
  for (let tries = 0; tries < 600; ++tries) {
    const objects = await session.browse("ns=0;i=85");
    const found = objects.references.map((r) => r.nodeId.toString())
      .find((id) => id.startsWith("ns=1;") && id.endsWith("-value"));
    if (found && (await session.read({ nodeId: found })).statusCode.value === 0) return found;
    await sleep(100);
  }
  throw new Error("no measurement value reads Good");
}

(async () => {
  const client = ua.OPCUAClient.create({
    endpointMustExist: false, connectionStrategy: { maxRetry: 0 },
    securityMode: ua.MessageSecurityMode.None, securityPolicy: ua.SecurityPolicy.None, keepSessionAlive: false,
  });
  // A unit's OPC UA server comes up with its data server, after the engine's start.
  for (let tries = 0; ; ++tries) {
    try { await client.connect(url); break; } catch (e) { if (process.argv[4] !== "engine-value" || tries >= 600) throw e; }
    await sleep(100);
  }
  const session = await client.createSession();
  const named = process.argv[4] === "engine-value" ? await engineValue(session) : process.argv[4];
  const nodes = [];
  // A number: the ids ns=1;i=first .. first+count-1; a node id: that node count times.
  for (let i = 0; i < count; ++i)
    nodes.push({ nodeId: isNaN(first) ? named : `ns=1;i=${first + i}`, attributeId: ua.AttributeIds.Value });
  // Warm up, and check that every value reads.
  for (let i = 0; i < 100; ++i) {
    const values = await session.read(nodes);
    if (values.some((v) => v.statusCode.value !== 0)) throw new Error("a value did not read: " + values[0].statusCode);
  }
  const latencies = [];
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  for (;;) {
    const t0 = process.hrtime.bigint();
    if (t0 >= end) break;
    await session.read(nodes);
    latencies.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  fs.writeFileSync(resultFile, `${latencies.length} ${elapsed} ${at(0.5)} ${at(0.9)}\n`);
  await session.close();
  await client.disconnect();
  process.exit(0);
})().catch((e) => { console.error(e.stack || e); process.exit(1); });
