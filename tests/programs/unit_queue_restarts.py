#!/usr/bin/env python3
"""The unit's queue across engine restarts that no client drains between.

Runs the real pellion with its engine (the command port's unit of
unit_command_port.py) with a small queue: 4 packets of 40 kB, about three
readings of the default work each, every reading stored (Saving All Data
after each engine start):
- the engine is killed (SIGKILL) once it has stored a reading of its own,
  and the watchdog starts the next, more times than the queue has packets:
  no reading is dropped meanwhile (no "memory lost" in the engine's log);
- then the queue fills: readings are dropped only once its room is used (its
  files hold at least three packets' worth), and the service log says so, in
  a line that a client reads with Get Log too;
- then Get and Clear Queue Data drain it: every reading found in the folder
  before each kill and once the queue was full comes, none twice, in the
  folder's order and in order of their times; the service log says when
  readings are stored again.
The waits are for events (the engine's new process, a new reading, a log
line), each bounded by the suite's wait bound.
Usage: unit_queue_restarts.py <pellion program> <engine program>
Exits 77 when the engine program is missing.
"""
import os
import signal
import struct
import sys

from unit_command_port import Unit, ask_once, check, engine_pid, eventually, failures, result

PACKETS = 4
PACKET_BYTES = 40000
RESTARTS = PACKETS + 2
GET_QUEUE, CLEAR_QUEUE, GET_LOG, SAVING_ALL, QUEUE_SIZE = 29, 30, 32, 39, 34
LOST = "OnlineQueue: memory lost"

ONLINE_CFG = ("[Queue]\r\nuse queue=2\r\nuse opc=2\r\noptimal packet=%d\r\nmemory packets=10\r\n"
              "file packets=%d\r\n" % (PACKET_BYTES, PACKETS)).encode()


def readings(data):
    """The whole readings of a packet's bytes, in order: (name, start time, bytes)."""
    out, at = [], 0
    while len(data) - at >= 4:
        rest = struct.unpack_from("<I", data, at)[0]
        if rest > len(data) - at - 4 or rest < 267:
            break
        block = data[at:at + 4 + rest]
        name = block[4:132].split(b"\0", 1)[0].decode(errors="replace")
        out.append((name, struct.unpack_from("<Q", block, 148)[0], block))
        at += 4 + rest
    return out


class Folder:
    def __init__(self, unit):
        self.path = unit.file("queue")

    def snapshot(self):
        """The readings the queue's files hold, oldest packet first."""
        def number(name):
            tail = name.rsplit(".", 1)[-1]
            return int(tail) if tail.isdigit() else 1 << 64
        found = []
        try:
            names = sorted(os.listdir(self.path), key=number)
        except OSError:
            return found
        for name in names:
            try:
                with open(os.path.join(self.path, name), "rb") as f:
                    found += readings(f.read())
            except OSError:
                pass
        return found


def lost_lines(unit):
    return unit.logs().count(LOST)


def all_readings_on(unit):
    """Every reading of every measurement stored, for an hour."""
    return result(unit.port, SAVING_ALL, b"\x01" + struct.pack("<II", 3600, 0)) == 0


def restarts_without_a_drain(unit, folder, stored):
    """Kills the engine each time it has stored a reading of its own; the
    readings seen in the folder before each kill go into stored."""
    for k in range(RESTARTS):
        pid = engine_pid(unit)
        check(pid > 0 and eventually(lambda: all_readings_on(unit)), "engine %d: every reading is stored" % (k + 1))
        before = {r[2] for r in folder.snapshot()}
        lost = lost_lines(unit)
        new = []
        eventually(lambda: lost_lines(unit) > lost or
                   bool(new.extend(r for r in folder.snapshot() if r[2] not in before) or new), poll=0.1)
        check(lost_lines(unit) == lost, "engine %d drops no reading while the queue has room (%d bytes held)"
              % (k + 1, sum(len(r[2]) for r in folder.snapshot())))
        check(bool(new), "engine %d stores readings of its own" % (k + 1))
        if failures:
            return False
        stored.update(r[2] for r in folder.snapshot())
        os.kill(pid, signal.SIGKILL)
        check(eventually(lambda: engine_pid(unit) not in (0, pid)), "the watchdog starts engine %d" % (k + 2))
        check(eventually(lambda: result(unit.port, QUEUE_SIZE) == 0), "which answers")
    return True


def fills_then_drops(unit, folder, stored):
    lost = lost_lines(unit)
    check(eventually(lambda: all_readings_on(unit)), "the last engine stores every reading")
    check(eventually(lambda: lost_lines(unit) > lost, poll=0.1), "the engine drops readings once the queue is full")
    held = folder.snapshot()
    stored.update(r[2] for r in held)
    held_bytes = sum(len(r[2]) for r in held)
    check(held_bytes >= (PACKETS - 1) * PACKET_BYTES, "only once its room is used: %d bytes held in %d packets of %d"
          % (held_bytes, PACKETS, PACKET_BYTES))
    check(eventually(lambda: "Queue: readings dropped" in unit.log()), "the service log says readings are dropped")
    got = ask_once(unit.port, GET_LOG)
    check(got is not None and got[0] == 0 and b"Queue: readings dropped" in got[1],
          "and a client reads it with Get Log")
    return held


def drain(unit):
    """Get and Clear Queue Data until the queue has nothing more."""
    delivered = []
    for _ in range(10 * PACKETS + 100):
        got = ask_once(unit.port, GET_QUEUE)
        if got is None or got[0] != 0:
            check(False, "Get Queue Data answers (%s)" % (got and got[0],))
            return delivered
        if not got[1]:
            return delivered
        delivered += readings(got[1])
        cleared = ask_once(unit.port, CLEAR_QUEUE, struct.pack("<i", 1))
        if cleared is None or cleared[0] != 0:
            check(False, "Clear Queue Data answers 0 (%s)" % (cleared and cleared[0],))
            return delivered
    check(False, "the queue runs empty")
    return delivered


def delivered_whole(delivered, stored, held):
    blocks = [r[2] for r in delivered]
    check(len(blocks) == len(set(blocks)), "none of %d readings comes twice" % len(blocks))
    missing = [b for b in stored if b not in set(blocks)]
    check(not missing, "every one of %d readings stored while the queue had room comes (%d missing)"
          % (len(stored), len(missing)))
    order = {b: k for k, b in enumerate(blocks)}
    positions = [order[r[2]] for r in held if r[2] in order]
    check(positions == sorted(positions), "in the order of the queue's files")
    last, back = {}, []
    for name, time, _ in delivered:
        if name in last and time <= last[name]:
            back.append(name)
        last[name] = time
    check(not back, "and of their times, measurement by measurement (%s)" % ", ".join(back[:3]))


def main():
    pellion, engine = sys.argv[1], sys.argv[2]
    if not os.access(engine, os.X_OK):
        print("skip: no engine program built yet")
        return 77
    unit = Unit(pellion, engine, request_ms=0, data={"online.cfg": ONLINE_CFG})
    try:
        if not eventually(lambda: engine_pid(unit) > 0 and result(unit.port, QUEUE_SIZE) == 0):
            print("FAIL the engine does not answer on the command port")
            return 1
        folder = Folder(unit)
        stored = set()
        if restarts_without_a_drain(unit, folder, stored):
            held = fills_then_drops(unit, folder, stored)
            delivered_whole(drain(unit), stored, held)
            check(eventually(lambda: "Queue: readings stored again" in unit.log()),
                  "once drained the service log says readings are stored again")
    finally:
        unit.stop()
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
