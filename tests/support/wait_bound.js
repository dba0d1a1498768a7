// The suite's one bound for a wait on something that will come, in
// milliseconds: tests/support/WaitBound.h's kWaitBoundSeconds (read from
// there, so it is set in one place); K2200_WAIT_BOUND_S raises it, as the
// sanitizer runs do. A wait resolves when its event comes and fails only at
// this bound.
'use strict';
const fs = require('fs');
const path = require('path');

function seconds() {
  const value = process.env.K2200_WAIT_BOUND_S || '';
  if (/^\d+$/.test(value) && Number(value) > 0) return Number(value);
  const header = fs.readFileSync(path.join(__dirname, 'WaitBound.h'), 'utf8');
  return Number(/kWaitBoundSeconds\s*=\s*(\d+)/.exec(header)[1]);
}

const boundMs = seconds() * 1000;

// Resolves with the value of check() the moment it is truthy; rejects with
// `what` only at the bound.
async function eventually(check, what, pollMs = 20) {
  const end = Date.now() + boundMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`not within the suite's bound: ${what}`);
    await new Promise((r) => setTimeout(r, pollMs));
  }
}

module.exports = { boundMs, eventually };
