#!/usr/bin/env python3
"""One service a unit folder, and only behind its own command port.

Runs the real pellion with its real engine in a temporary unit folder, then
starts a second pellion onto the same folder with other lock folders, other
working folders and another name for the folder: each refuses at once with
the reason on stderr and in the log and a non-zero exit, and the first one,
its engine and its files run on untouched. A clean stop leaves none of the
unit's shared objects (also the mutex a time-set confirmation made), and a
service started after one was killed attaches
the external watchdog still running. A service killed in its start, before
or after its engine took its lock, leaves no engine once the next service
has started and stopped, nor any shared block, whichever engine takes the
lock first: every engine of the unit waits at its start (a preloaded
library) until the test lets it go, so each order is the test's. A service
whose command port another program holds starts no engine either.
Usage: unit_lock.py <pellion program> <kolvane program> <hold-at-start library>
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

# The tests' one way to pick a port and their one wait bound (tests/support).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from free_port import free_port  # noqa: E402
from wait_bound import eventually, seconds  # noqa: E402
# The command port's block protocol and the checks, as the port test speaks them.
from unit_command_port import check, failures, result  # noqa: E402

BOUND_S = seconds()
REFUSED = "Another instance of the service is already running (pid %d): this one is not started"


def call(port, code, data=b""):
    """The answer's result code, or None when the port does not answer."""
    try:
        return result(port, code, data)
    except OSError:
        return None


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def holder(lock_file):
    try:
        with open(lock_file) as f:
            text = f.read().strip()
        return int(text) if text.isdigit() else None
    except OSError:
        return None


def shared(prefix):
    return [entry for entry in os.listdir("/dev/shm") if entry.startswith(prefix)]


def make_unit(base, name, pellion, engine, port, prefix):
    root = os.path.join(base, name)
    os.makedirs(os.path.join(root, "Bin"))
    os.makedirs(os.path.join(root, "Data", "QR7log"))
    shutil.copy(pellion, os.path.join(root, "pellion"))
    shutil.copy(engine, os.path.join(root, "Bin", "kolvane"))
    tables = os.path.join(os.path.dirname(engine), "QR7coef")
    if os.path.isdir(tables):
        shutil.copytree(tables, os.path.join(root, "Bin", "QR7coef"))
    # An external watchdog that notes each start and ends on SIGTERM.
    with open(os.path.join(root, "Bin", "dorvik"), "w") as f:
        f.write("#!/bin/sh\necho $$ >> \"$0.starts\"\ntrap 'kill $! 2>/dev/null; exit 0' TERM\nsleep 1000 & wait\n")
    os.chmod(os.path.join(root, "Bin", "dorvik"), 0o755)
    with open(os.path.join(root, "Data", "Pellion.ini"), "w") as f:
        f.write("[Socket]\r\nCommandPort=%d\r\n[ua]\r\nport=%d\r\n[Engine]\r\nCommandPort=%d\r\nDataPort=%d\r\n"
                "SharedMemoryPrefix=%s\r\n" % (port, free_port(), free_port(), free_port(), prefix))
    subprocess.run([os.path.join(root, "pellion"), "--root", root, "--write-defaults"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return root


def watchdog_starts(root):
    try:
        with open(os.path.join(root, "Bin", "dorvik.starts")) as f:
            return [int(line) for line in f.read().split()]
    except OSError:
        return []


def ended(pid):
    """True once the process is gone (or only a zombie waiting for its reaper)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def start_service(root, lock_dir, hold=None):
    """A pellion on the unit; with hold (the library's path and the folder of
    its pipes) every engine it starts waits before its main until let_go."""
    env = dict(os.environ, K2200_LOCK_DIR=lock_dir)
    if hold:
        env.update(LD_PRELOAD=hold[0], K2200_HOLD_DIR=hold[1], K2200_HOLD_PROGRAM=engine_program(root),
                   # A library loaded before an address-sanitized program's runtime.
                   ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"])))
    return subprocess.Popen([os.path.join(root, "pellion"), "--root", root], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def engine_program(root):
    return os.path.realpath(os.path.join(root, "Bin", "kolvane"))


def engines(root):
    """The processes of the unit's engine program that have not ended."""
    program = engine_program(root)
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/exe" % entry) != program:
                continue
        except OSError:
            continue
        if not ended(int(entry)):
            found.append(int(entry))
    return found


def held(hold, pid):
    """True while the process waits at its start (its pipe is there)."""
    return os.path.exists(os.path.join(hold[1], str(pid)))


def let_go(hold, pid):
    """Lets a process held at its start go on: its pipe opened for writing
    (once it reads it) and closed."""
    path = os.path.join(hold[1], str(pid))
    opened = []

    def open_pipe():
        try:
            opened.append(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
            return True
        except OSError:
            return False
    check(eventually(open_pipe), "process %d is let go at its start" % pid)
    for fd in opened:
        os.close(fd)


def wait_for(value):
    """value()'s first true result, or None at the bound."""
    found = []
    eventually(lambda: found.append(value()) or found[-1])
    return found[-1] if found and found[-1] else None


def engine_logs(root):
    logs = os.path.join(root, "Data", "QR7log")
    text = ""
    for name in os.listdir(logs):
        if name[:10].isdigit() and name.endswith(".log"):
            with open(os.path.join(logs, name), errors="replace") as f:
                text += f.read()
    return text


def services_killed_in_their_start(root, port, lock_a, prefix, hold):
    """A service killed while its engine starts; the next service started and
    stopped. The engine of the killed one is let go after that service's
    death, or before it (it has taken its lock then); the next one's own
    engine, when it starts one, is let go after the other has met the lock."""
    lock = os.path.join(lock_a, "kolvane.lock")
    cases = [
        ("killed after its engine took its lock", "before the kill"),
        ("killed before its engine took its lock, the engine let go while the next service runs", "while the next runs"),
        ("killed before its engine took its lock, the engine let go after the next service stopped", "after the next"),
    ]
    for what, when in cases:
        before = len(watchdog_starts(root))
        killed = start_service(root, lock_a, hold)
        try:
            check(eventually(lambda: killed.poll() is None and call(port, 0) == 0
                             and len(watchdog_starts(root)) == before + 1), what + ": the service starts")
            first = wait_for(lambda: [pid for pid in engines(root) if held(hold, pid)])
            check(first is not None and len(first) == 1, what + ": its engine is held at its start: %s" % first)
            first = first[0] if first else -1
            if when == "before the kill":
                let_go(hold, first)
                check(eventually(lambda: holder(lock) == first), what + ": its engine takes the lock")
        finally:
            killed.kill()
            killed.wait()
        offset = len(log_of(root))
        service = start_service(root, lock_a, hold)
        try:
            decided = eventually(lambda: service.poll() is None and (
                "WD : Kolvane.exe attached..." in log_of(root)[offset:]
                or "WD : Kolvane.exe started..." in log_of(root)[offset:]))
            check(decided, what + ": the next service attaches or starts an engine")
            own = []
            if "WD : Kolvane.exe started..." in log_of(root)[offset:]:
                own = wait_for(lambda: [pid for pid in engines(root) if pid != first and held(hold, pid)]) or []
            check(len(own) <= 1, what + ": the next service starts one engine at most: %s" % own)
            if when == "before the kill":
                check(not own and holder(lock) == first, what + ": the next service attaches the engine left running")
            if when == "while the next runs":
                # The killed one's engine meets the lock first.
                let_go(hold, first)
                check(eventually(lambda: ended(first) or holder(lock) == first),
                      what + ": the engine left goes on to the lock")
            for pid in own:
                let_go(hold, pid)
                check(eventually(lambda: ended(pid) or holder(lock) == pid), what + ": the next one's engine goes on")
        finally:
            check(stop(service) == 0, what + ": the next service stops cleanly")
        if when == "after the next":
            let_go(hold, first)
        left = []
        check(eventually(lambda: not (left.append(engines(root)) or left[-1])),
              what + ": no engine of the unit is left: %s" % (left[-1] if left else None))
        check(not shared(prefix), what + ": nor any shared block: %s" % shared(prefix))
        if when != "before the kill":
            check(("(pid %d) is gone: the engine ends" % killed.pid) in engine_logs(root),
                  what + ": the engine left ends itself at its lock, its service gone")
        # What a failed case left would decide the next one.
        for pid in engines(root):
            os.kill(pid, signal.SIGKILL)
        eventually(lambda: not engines(root))
        for entry in shared(prefix):
            os.remove(os.path.join("/dev/shm", entry))


def a_restarted_service_keeps_the_running_watchdog(root, port, lock_a, prefix):
    """A service killed leaves its external watchdog running; the next one
    attaches it instead of starting a second, and stops it at its own end."""
    before = len(watchdog_starts(root))
    killed = start_service(root, lock_a)
    try:
        check(eventually(lambda: killed.poll() is None and call(port, 0) == 0
                         and len(watchdog_starts(root)) == before + 1), "a service starts its external watchdog")
    finally:
        killed.kill()
        killed.wait()
    starts = watchdog_starts(root)
    watchdog = starts[-1] if starts else -1
    service = start_service(root, lock_a)
    try:
        check(eventually(lambda: service.poll() is None and call(port, 0) == 0
                         and "WD was already found. Server Crashed?" in log_of(root)),
              "the next service finds the watchdog running")
        check(len(watchdog_starts(root)) == before + 1 and not ended(watchdog), "and starts no second one")
    finally:
        check(stop(service) == 0, "the next service stops cleanly")
    check(eventually(lambda: ended(watchdog)), "its stop ends the watchdog it found")
    check(not shared(prefix), "and leaves no shared block behind")


def log_of(root):
    with open(os.path.join(root, "Data", "QR7log", "Pellion.log"), errors="replace") as f:
        return f.read()


def run_to_end(argv, lock_dir, cwd):
    """Starts a pellion and waits for its end: (exit code, stderr), or (None, ...)
    when it is still running at the bound (then it is ended)."""
    process = subprocess.Popen(argv, env=dict(os.environ, K2200_LOCK_DIR=lock_dir), cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        _, err = process.communicate(timeout=BOUND_S)
        return process.returncode, err.decode(errors="replace")
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGTERM)
        _, err = process.communicate()
        return None, err.decode(errors="replace")


def stop(service):
    service.send_signal(signal.SIGTERM)
    try:
        return service.wait(BOUND_S)
    except subprocess.TimeoutExpired:
        service.kill()
        service.wait()
        return None


def second_services_refuse(base, root, port, service, lock_a):
    engine = holder(os.path.join(lock_a, "kolvane.lock"))
    opc_log = os.path.join(root, "Data", "QR7log", "K5816_OPC.log")
    opc_before = os.stat(opc_log)
    link = os.path.join(base, "unit-link")
    os.symlink(root, link)
    program = os.path.join(root, "pellion")
    # Another lock folder each time, and each names the unit folder its own way.
    cases = [
        ("another lock folder, the folder relative to another working folder",
         [program, "--root", os.path.basename(root)], "lock-b", base),
        ("another lock folder, the folder through a link", [os.path.join(link, "pellion"), "--root", link + "/"],
         "lock-c", "/"),
        ("another lock folder, no --root: the program's own folder", [program], "lock-d", os.path.join(base, "lock-d")),
    ]
    for what, argv, lock_name, cwd in cases:
        lock_dir = os.path.join(base, lock_name)
        os.makedirs(lock_dir, exist_ok=True)
        code, err = run_to_end(argv, lock_dir, cwd)
        check(code == 1, what + ": the second service ends with 1 (got %s)" % code)
        check((REFUSED % service.pid) in err, what + ": stderr names the running one: " + err.strip())
        check(not os.listdir(lock_dir), what + ": it took no lock and started no engine")
        check(len(watchdog_starts(root)) == 1, what + ": nor an external watchdog")
    check(log_of(root).count(REFUSED % service.pid) == len(cases), "each refusal is one line of the unit's log")
    check(call(port, 0) == 0, "the first service still answers")
    check(engine is not None and alive(engine) and holder(os.path.join(lock_a, "kolvane.lock")) == engine,
          "the first one's engine runs on, the same process")
    opc_after = os.stat(opc_log)
    check(opc_after.st_ino == opc_before.st_ino and opc_after.st_size >= opc_before.st_size,
          "the first one's OPC log is neither replaced nor emptied")
    # The command port never removes the lock: Delete file of it is refused
    # (the port ends such a request without an answer).
    name = "Data/Pellion.lock".encode("utf-16-le") + b"\0\0"
    deleted = call(port, 25, name)
    check(deleted != 0 and os.path.exists(os.path.join(root, "Data", "Pellion.lock")),
          "Delete file of the unit's lock is refused (%s)" % deleted)
    code, err = run_to_end([program, "--root", root], os.path.join(base, "lock-b"), base)
    check(code == 1 and (REFUSED % service.pid) in err, "and a second service is still refused after it")


def a_held_port_starts_nothing(base, pellion, engine, prefix):
    with socket.socket() as holder_socket:
        holder_socket.bind(("127.0.0.1", 0))
        holder_socket.listen(1)
        port = holder_socket.getsockname()[1]
        root = make_unit(base, "unit-held-port", pellion, engine, port, prefix)
        lock_dir = os.path.join(base, "lock-held-port")
        os.makedirs(lock_dir)
        code, err = run_to_end([os.path.join(root, "pellion"), "--root", root], lock_dir, base)
        said = "The command port 127.0.0.1:%d is held by another program (98" % port
        check(code == 1, "a service whose command port another program holds ends with 1 (got %s)" % code)
        check(said in err, "stderr says the port is held: " + err.strip())
        log = log_of(root)
        check(said in log and "TCP : Can't create server : 98" in log, "its log says so")
        check(not shared(prefix), "nor any shared block")
        check("WD : Thread start" not in log and not os.path.exists(os.path.join(lock_dir, "kolvane.lock")),
              "no watchdog and no engine started")


def end_left_programs(base):
    """Ends what a failed check left running of the unit folders' programs,
    before the folders go (an engine left would make them again)."""
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink("/proc/%s/exe" % entry).startswith(base + "/"):
                os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass


def main():
    pellion, engine, hold = sys.argv[1], sys.argv[2], sys.argv[3]
    base = tempfile.mkdtemp(prefix="unit-lock-")
    prefix = "ulock%d-" % os.getpid()
    try:
        port = free_port()
        root = make_unit(base, "unit", pellion, engine, port, prefix)
        lock_a = os.path.join(base, "lock-a")
        os.makedirs(lock_a)
        service = start_service(root, lock_a)
        try:
            started = eventually(lambda: service.poll() is not None or (
                call(port, 0) == 0 and holder(os.path.join(lock_a, "kolvane.lock")) is not None))
            if not started or service.poll() is not None:
                print("FAIL the first service and its engine do not start")
                return 1
            second_services_refuse(base, root, port, service, lock_a)
            check(eventually(lambda: len(shared(prefix)) >= 4), "the unit's shared blocks are there while it runs")
            # The service's own: the confirmation looks for its block through the block's mutex.
            check(call(port, 13) == 0, "a time-set confirmation is answered")
            check(any("TS_CONFIRM" in entry for entry in shared(prefix)), "and makes the mutex of its block")
        finally:
            check(stop(service) == 0, "the first service stops cleanly")
        check(not shared(prefix), "a clean stop leaves no shared block behind: %s" % shared(prefix))
        a_restarted_service_keeps_the_running_watchdog(root, port, lock_a, prefix)
        os.makedirs(os.path.join(base, "hold"))
        services_killed_in_their_start(root, port, lock_a, prefix, (hold, os.path.join(base, "hold")))
        a_held_port_starts_nothing(base, pellion, engine, prefix)
    finally:
        end_left_programs(base)
        shutil.rmtree(base, ignore_errors=True)
        for entry in shared(prefix):
            os.remove(os.path.join("/dev/shm", entry))
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
