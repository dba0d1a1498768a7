// The rule for a check whose client is missing, seen from outside: one line
// and exit 77 on a developer's machine, one line and exit 1 under CI.
"use strict";
const path = require("path");
const { spawnSync } = require("child_process");

const loader = JSON.stringify(path.join(__dirname, "require-client.js"));
const probe = `require(${loader}).requireClient("no-such-opcua-package"); console.log("loaded");`;
const run = (env) => spawnSync(process.execPath, ["-e", probe], { env, encoding: "utf8" });
const base = { ...process.env };
delete base.CI;

const failures = [];
const check = (ok, what) => { if (!ok) { failures.push(what); console.log("FAIL " + what); } };
const lines = (text) => text.split("\n").filter((l) => l.length > 0);
for (const [env, status, word] of [[base, 77, "skipped"], [{ ...base, CI: "true" }, 1, "failed"]]) {
  const r = run(env);
  const out = lines(r.stdout);
  const name = env.CI ? "under CI" : "outside CI";
  check(r.status === status, `${name}: exit ${status}, got ${r.status}`);
  check(out.length === 1 && out[0].includes("no-such-opcua-package") && out[0].includes(word),
        `${name}: one line saying why (${JSON.stringify(out)})`);
}
process.exit(failures.length ? 1 : 0);
