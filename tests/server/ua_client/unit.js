// The README's unit end to end: pellion with the engine in a temporary root on
// its embedded default, and node-opcua watching the demo values change.
// Usage: node unit.js <path of pellion> <folder of the built programs>
// Skips (exit 77) while the engine program or node-opcua is missing; fails under CI.
"use strict";
const fs = require("fs");
const net = require("net");
const path = require("path");
const { spawn, spawnSync } = require("child_process");

const [pellion, programs] = process.argv.slice(2);
function findEngine(dir, depth) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isFile() && entry.name === "kolvane") return full;
    if (entry.isDirectory() && depth > 0) { const found = findEngine(full, depth - 1); if (found) return found; }
  }
  return null;
}
const engine = fs.existsSync(programs) ? findEngine(programs, 2) : null;
if (!engine) require("../../opcua/client/require-client").cannotRun("no engine program built yet");

const { home, newClient, sleep } = require("./client");

async function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

async function main() {
  const root = path.join(home, "unit");
  fs.mkdirSync(path.join(root, "Bin"), { recursive: true });
  fs.mkdirSync(path.join(root, "Data", "QR7log"), { recursive: true });
  fs.copyFileSync(pellion, path.join(root, "pellion"));
  fs.chmodSync(path.join(root, "pellion"), 0o755);
  fs.copyFileSync(engine, path.join(root, "Bin", "kolvane"));
  fs.chmodSync(path.join(root, "Bin", "kolvane"), 0o755);
  // The engine reads its filter tables from beside its program.
  const tables = path.join(path.dirname(engine), "QR7coef");
  if (fs.existsSync(tables)) fs.cpSync(tables, path.join(root, "Bin", "QR7coef"), { recursive: true });
  const port = await freePort();
  fs.writeFileSync(path.join(root, "Data", "Pellion.ini"), `[ua]\r\nport=${port}\r\nUpdateRateMS=100\r\n`);
  const defaults = spawnSync(path.join(root, "pellion"), ["--root", root, "--write-defaults"]);
  if (defaults.status !== 0) throw new Error("--write-defaults failed");
  const env = { ...process.env, K2200_LOCK_DIR: root };
  const service = spawn(path.join(root, "pellion"), ["--root", root], { env, stdio: "ignore" });
  let ok = false;
  try {
    const client = newClient();
    // The engine starts, then the data server and its OPC UA server.
    for (let i = 0; i < 120; ++i) {
      try { await client.connect(`opc.tcp://127.0.0.1:${port}`); ok = true; break; } catch (e) { await sleep(500); }
    }
    if (!ok) throw new Error("the OPC UA server did not come up");
    const session = await client.createSession();
    let ids = [];
    for (let i = 0; i < 60 && ids.length === 0; ++i) {
      const objects = await session.browse("ns=0;i=85");
      ids = objects.references.map((r) => r.nodeId.toString()).filter((id) => id.startsWith("ns=1;") && id.endsWith("-value"));
      if (!ids.length) await sleep(500);
    }
    if (!ids.length) throw new Error("no measurement variables under Objects");
    const first = (await session.read(ids.map((nodeId) => ({ nodeId })))).map((d) => d.value.value);
    let changed = false;
    for (let i = 0; i < 30 && !changed; ++i) {
      await sleep(500);
      const now = (await session.read(ids.map((nodeId) => ({ nodeId })))).map((d) => d.value.value);
      changed = now.some((v, k) => v !== first[k]);
    }
    await session.close();
    await client.disconnect();
    if (!changed) throw new Error("the demo values did not change: " + first);
    console.log("demo values change: " + ids.join(", "));
  } finally {
    service.kill("SIGTERM");
    await new Promise((r) => service.on("exit", r));
  }
}

main().then(() => process.exit(0)).catch((e) => { console.log("error: " + (e && e.stack || e)); process.exit(1); });
