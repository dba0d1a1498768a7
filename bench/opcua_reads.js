// The read client of bench_opcua: one node-opcua session reads the same 100
// values again and again, one request after the other, and prints how many
// reads it made, over how long, and the median and 90th percentile of their
// latency in milliseconds, as one line into the result file.
// Usage: node opcua_reads.js <url> <seconds> <first node id number | node id> <result file>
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
const nodes = [];
// A number: the ids ns=1;i=first .. first+99; a node id: that node 100 times.
for (let i = 0; i < 100; ++i)
  nodes.push({ nodeId: isNaN(first) ? process.argv[4] : `ns=1;i=${first + i}`, attributeId: ua.AttributeIds.Value });

(async () => {
  const client = ua.OPCUAClient.create({
    endpointMustExist: false, connectionStrategy: { maxRetry: 0 },
    securityMode: ua.MessageSecurityMode.None, securityPolicy: ua.SecurityPolicy.None, keepSessionAlive: false,
  });
  await client.connect(url);
  const session = await client.createSession();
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
