#!/usr/bin/env bash
# The unit at rest: lays out the default unit as scripts/run-unit does, in a
# temporary folder, lets pellion start kolvane, waits for the start to settle,
# then reports the processor share of pellion and kolvane over an idle minute
# from /proc/<pid>/stat (utime + stime). Goal: both together under 1 % of one
# core.
# Usage: bash bench/unit_idle_cpu.sh [seconds measured, default 60] [settle seconds, default 15]
# Uses the programs of $K2200_BUILD_DIR (default build/) and four free ports
# of its own (run-unit --base-port), so other units on the machine may run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${K2200_BUILD_DIR:-$root/build}"
seconds="${1:-60}"
settle="${2:-15}"
unit="$(mktemp -d "${TMPDIR:-/tmp}/k2200-idle-unit.XXXXXX")"
service=""
finish() {
  if [ -n "$service" ] && kill -0 "$service" 2>/dev/null; then
    kill -TERM "$service"
    wait "$service" 2>/dev/null || true
  fi
  rm -rf "$unit"
}
trap finish EXIT

# Four ports in a row that bind, below the kernel's ephemeral ports.
base="$(python3 - <<'PY'
import random, socket
for _ in range(200):
    base = 20000 + 4 * random.randrange(2500)
    try:
        held = []
        for k in range(4):
            s = socket.socket()
            s.bind(("127.0.0.1", base + k))
            held.append(s)
        print(base)
        break
    except OSError:
        pass
    finally:
        for s in held:
            s.close()
PY
)"
[ -n "$base" ] || { echo "unit_idle_cpu: no four free ports in a row" >&2; exit 1; }

K2200_BUILD_DIR="$build" K2200_UNIT_DIR="$unit" bash "$root/scripts/run-unit" --base-port "$base" >"$unit.out" 2>&1 &
service=$!

# The engine's pid from its single-instance lock, once it holds it.
engine=""
for _ in $(seq 1 600); do
  if [ -s "$unit/kolvane.lock" ]; then
    pid="$(tr -dc '0-9' <"$unit/kolvane.lock")"
    if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$unit/Bin/kolvane")" ]; then
      engine="$pid"
      break
    fi
  fi
  kill -0 "$service" 2>/dev/null || { echo "unit_idle_cpu: pellion ended" >&2; cat "$unit.out" >&2; exit 1; }
  sleep 0.1
done
rm -f "$unit.out"
[ -n "$engine" ] || { echo "unit_idle_cpu: the engine did not start" >&2; exit 1; }
sleep "$settle"

ticks() { # utime + stime of a process, in clock ticks
  # Fields after the command name (which may hold blanks): 14 and 15 overall.
  local rest
  rest="$(sed 's/^.*) //' "/proc/$1/stat")"
  awk '{ print $12 + $13 }' <<<"$rest"
}
hz="$(getconf CLK_TCK)"
start_ns="$(date +%s%N)"
s0="$(ticks "$service")"
e0="$(ticks "$engine")"
sleep "$seconds"
s1="$(ticks "$service")"
e1="$(ticks "$engine")"
end_ns="$(date +%s%N)"
kill -0 "$engine" 2>/dev/null || { echo "unit_idle_cpu: the engine ended during the measurement" >&2; exit 1; }

awk -v s="$((s1 - s0))" -v e="$((e1 - e0))" -v hz="$hz" -v ns="$((end_ns - start_ns))" 'BEGIN {
  wall = ns / 1e9
  ps = 100 * s / hz / wall; pe = 100 * e / hz / wall
  printf "idle %.1f s: pellion %.2f %% of a core, kolvane %.2f %%, together %.2f %% (goal: under 1 %%) %s\n",
         wall, ps, pe, ps + pe, (ps + pe < 1 ? "met" : "NOT met")
}'
