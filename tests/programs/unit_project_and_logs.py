#!/usr/bin/env python3
"""The unit's logs within their size, and condition projects at CFGVEXEL.

Runs the real pellion with its engine (the command port's unit of
unit_command_port.py) and speaks its command port:
- with [General] LogFileMaxKB at 64, a flood of requests that each log a line
  leaves the service log and the OPC log within 64 KiB and a line, the rest
  in one ".bkp" backup each, itself within that size;
- a condition project whose tree is so deep, or one of whose names is so long,
  that an object or variable name would pass the longest node name is refused
  at CFGVEXEL with result 2 and a log line saying why, and the running
  project's file stays as it was;
- a large project loaded and then replaced by the small one gives its memory
  back to the system (not checked under a sanitizer, whose allocator keeps
  freed blocks).
Usage: unit_project_and_logs.py <pellion program> <engine program>
Exits 77 when the engine program is missing.
"""
import json
import os
import sys

from unit_command_port import SANITIZER, Unit, answer, check, connect, eventually, failures, request, result, status

LOG_KB = 64
LONGEST_LINE = 8191 + 64  # a message at most 8191 bytes, with its stamp and line end
CFGVEXEL = 35


def sizes(unit):
    folder = os.path.join(unit.root, "Data", "QR7log")
    return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)}


def service_logs(unit):
    text = ""
    for name in ("Pellion.log.bkp", "Pellion.log"):
        path = os.path.join(unit.root, "Data", "QR7log", name)
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                text += f.read()
    return text


def logs_stay_within_their_size(unit):
    limit = LOG_KB * 1024
    check("Cfg Log files roll over at:%d KB" % LOG_KB in unit.log(), "the service logs the size it rolls over at")
    # Each Ping logs one line of some 40 bytes: the log passes its size several
    # times over. Sent a batch at a time, so that no answer waits for the
    # acknowledgement of the one before.
    batches, batch = 4 * limit // 40 // 200, 200
    answered = 0
    with connect(unit.port) as s:
        for _ in range(batches):
            s.sendall(request(0) * batch)
            answered += sum(1 for _ in range(batch) if (answer(s) or (None,))[0] == 0)
    check(answered == batches * batch, "every ping answered (%d)" % answered)
    got = sizes(unit)
    check("Pellion.log.bkp" in got, "the service log rolled over into its backup: %s" % sorted(got))
    for name in ("Pellion.log", "Pellion.log.bkp", "K5816_OPC.log"):
        check(got.get(name, 0) < limit + LONGEST_LINE, "%s within %d KiB and a line (%d bytes)" % (name, LOG_KB, got.get(name, 0)))


def chain(depth, name):
    """A machine with one part below the other, depth levels in all."""
    item = {"type": "point", "id": 1000 + depth, "name": name, "channel": 0}
    for level in range(depth - 1, 0, -1):
        item = {"type": "machine" if level == 1 else "part", "id": 1000 + level, "name": name, "subitems": [item]}
    return {"type": "root", "id": 0, "name": "Deep", "subitems": [item]}


def projects_the_address_space_cannot_carry(unit, default):
    vexel = unit.file("script.vexel")
    cases = [
        # "Vexel", then five bytes a level ("\\part"), and the defect's
        # object below: at level 201 an object name passes 1023 bytes.
        ("a tree 230 levels deep", json.dumps(chain(230, "part")),
         "item 1201 at level 201 would name an object of 1028 bytes, at most 1023"),
        ("an item named with 1100 bytes", json.dumps(chain(2, "n" * 1100)),
         "item 1001 at level 1 would name an object of 1124 bytes, at most 1023"),
        ("a speed input named with 1100 bytes",
         json.dumps({"type": "root", "id": 0, "name": "Inputs", "subitems": [],
                     "speed_input": {"inputs": {"1": {"name": "s", "opcNode": "s" * 1100, "id": 1}}}}),
         "speed input 1 would name a variable of 1100 bytes, at most 1023"),
    ]
    for what, text, said in cases:
        code = result(unit.port, CFGVEXEL, text.encode())
        check(code == 2, "%s is refused with 2 (%s)" % (what, code))
        # The log may have rolled over meanwhile: its backup counts too.
        check(eventually(lambda: "Vexel project refused: " + said in service_logs(unit)), "%s: the log says why" % what)
        with open(vexel, "rb") as f:
            check(f.read() == default, "%s: the running project's file stays" % what)
    # 100 levels of short names fit: taken.
    check(result(unit.port, CFGVEXEL, json.dumps(chain(100, "p")).encode()) == 0, "a tree 100 levels deep is taken")


def wide(machines):
    return {"type": "root", "id": 0, "name": "Wide", "subitems": [
        {"type": "machine", "id": 10 + k, "name": "Machine %d" % k, "subitems": []} for k in range(machines)]}


def memory_comes_back(unit, default):
    if SANITIZER:
        print("skip: the memory given back (the allocator under the %s sanitizer keeps freed blocks)" % SANITIZER)
        return
    check(result(unit.port, CFGVEXEL, default) == 0, "the default project is taken")
    base = {"rss": 0}

    def settled():
        # The default project's model built, the engine restarted: RSS steady.
        now = status(unit.service.pid)["VmRSS"]
        steady = base["rss"] and abs(now - base["rss"]) < (1 << 20)
        base["rss"] = now
        return steady and "WD : Kolvane.exe started..." in unit.log().rsplit("CMD CFGVEXEL", 1)[-1]
    check(eventually(settled, poll=1.0), "the unit settles on the default project")
    before = base["rss"]
    check(result(unit.port, CFGVEXEL, json.dumps(wide(1000)).encode()) == 0, "a project of 1000 machines is taken")
    peak = {"rss": 0}

    def grown():
        peak["rss"] = max(peak["rss"], status(unit.service.pid)["VmRSS"])
        return peak["rss"] - before > (16 << 20)
    check(eventually(grown), "its model takes memory (%d MB more)" % ((peak["rss"] - before) >> 20))
    check(result(unit.port, CFGVEXEL, default) == 0, "the default project is taken again")
    after = {"rss": 0}

    def back():
        after["rss"] = status(unit.service.pid)["VmRSS"]
        return after["rss"] - before < max(8 << 20, (peak["rss"] - before) // 4)
    check(eventually(back), "the memory goes back once the small project replaced it (%d MB before, %d MB at the peak, "
          "%d MB after)" % (before >> 20, peak["rss"] >> 20, after["rss"] >> 20))


def main():
    pellion, engine = sys.argv[1], sys.argv[2]
    if not os.access(engine, os.X_OK):
        print("skip: no engine program built yet")
        return 77
    unit = Unit(pellion, engine, request_ms=0, ini="[General]\r\nLogFileMaxKB=%d\r\n" % LOG_KB)
    try:
        if not eventually(lambda: _pings(unit)):
            print("FAIL the service does not answer on its command port")
            return 1
        with open(unit.file("script.vexel"), "rb") as f:
            default = f.read()
        logs_stay_within_their_size(unit)
        projects_the_address_space_cannot_carry(unit, default)
        memory_comes_back(unit, default)
    finally:
        unit.stop()
    print("%d failed" % len(failures))
    return 1 if failures else 0


def _pings(unit):
    try:
        return result(unit.port, 0) == 0
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
