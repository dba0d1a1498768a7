#!/usr/bin/env python3
"""The unit's command port under clients that hold places, and large transfers.

Runs the real pellion with its engine in a temporary unit folder on free ports
and its own shared blocks, with a request time of 300 ms given as a setting,
and speaks the command port's block protocol from its own code (sign, length,
CRC-32 of the payload):
- four connections idle after a Ping do not keep a fifth client out;
- four clients that never read a Recv File answer are ended once nothing
  passed for the request time, and the port serves others;
- another local account is served while the service's own user works on all
  of its places (programs that run until the test lets them end; as root,
  skipped otherwise);
- the largest Get Act Data request keeps the service's memory within its
  budget (the block limit for the request, a few bytes an entry; under
  AddressSanitizer measured with its quarantine off, under ThreadSanitizer,
  whose shadow memory grows with every byte touched, not checked), and one
  whose answer would pass 2 GiB is answered 2;
- while the engine runs, a packet of its queue is neither replaced nor
  removed (Send File and Delete File answer 2 with the line DELETEFOLDER
  gives), and after Stop Meas both are served;
- a client whose answer (a Recv File of 1 MiB, a Get Queue Data of a 327 kB
  packet) the service has written whole, waiting in the system's buffers,
  and who reads it only after three more clients pinged and a fifth came,
  gets it whole: one of the idle ones made room (on a second unit at the
  default places, with a request time only a hung service meets);
- a Send File and a Recv File above 64 MiB pass byte for byte, and a file of
  2 GiB is refused with result 2 and a log line both ways (on the second
  unit, so a busy machine cannot fail them);
- CFGVEXEL of another Vexel project removes the old one's averaging files,
  of the same project keeps them;
- every answer (50 Pings, 20 Recv File of 1 KiB on one connection) is in the
  client's receive queue whole once its first byte is: header and data left
  in one write, so none waits for the client's delayed acknowledgement;
- with two places (MaxClients=2) and a 45 MB packet left in the unit's
  queue, eight clients in turn ask Get Queue Data and read only the start
  of their answers: the two served keep their places to the end of their
  answers, the others are closed at accept, and the service holds no more
  than the two answers and one on its way from the engine (under
  ThreadSanitizer not checked); and a Recv File of 1 MiB read only after a
  third client came arrives whole there too;
- a Clear Queue Data after the engine was killed between a Get Queue Data
  and it answers 2 (the new engine released nothing), the next Get Queue
  Data brings the same packet again, and its Clear answers 0;
- with the engine stopped by SIGSTOP and the standing heartbeat logged (on a
  third unit with [Engine] StalledSec=2), every request that asks the engine
  answers its error as after a crash, because the heartbeat stands (its log
  line says so, none a time-out), while Ping, Get Status and another client
  are served; after SIGCONT the engine answers again.
Usage: unit_command_port.py <pellion program> <engine program>
Exits 77 when the engine program is missing.
"""
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import zlib

from other_user import run_as_other_user

# The tests' one way to pick a port and their one wait bound (tests/support).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from free_port import free_port  # noqa: E402
from wait_bound import eventually, seconds  # noqa: E402

# Read once: the child that runs as another account cannot read the checkout.
BOUND_S = seconds()

# The sanitizer the programs are built with (tests/programs/CMakeLists.txt):
# "address", "thread" or none.
SANITIZER = os.environ.get("K2200_SANITIZER", "")
SIGN = b"BROLT_SOCKET"
REQUEST_MS = 300
BLOCK_LIMIT = 64 << 20       # Socket/MaxBlockBytes by default
FILE_LIMIT = (1 << 31) - 1   # the largest file one transfer carries
NAME_FIELD = 128


def header(length, crc):
    return SIGN + struct.pack("<II", length, crc & 0xFFFFFFFF)


def request(code, data=b""):
    payload = struct.pack("<i", code) + data
    return header(len(payload), zlib.crc32(payload)) + payload


def field(text, size):
    raw = text.encode()
    return raw + b"\0" * (size - len(raw))


def read_exact(sock, n):
    out = bytearray()
    while len(out) < n:
        chunk = sock.recv(min(n - len(out), 1 << 20))
        if not chunk:
            return None
        out += chunk
    return bytes(out)


def answer(sock):
    """(result, data) of one answer block, None when the server closed."""
    try:
        head = read_exact(sock, 20)
        if not head or head[:12] != SIGN:
            return None
        length, crc = struct.unpack("<II", head[12:20])
        payload = read_exact(sock, length) if length else b""
    except OSError:
        return None
    if payload is None or (zlib.crc32(payload) & 0xFFFFFFFF) != crc:
        return None
    return struct.unpack("<i", payload[:4])[0], payload[4:]


def connect(port, receive_buffer=0):
    s = socket.socket()
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(BOUND_S)  # an answer or a close comes; the bound ends only a hung service
    s.connect(("127.0.0.1", port))
    return s


def ask(sock, code, data=b""):
    try:
        sock.sendall(request(code, data))
    except OSError:
        return None
    return answer(sock)


def result(port, code, data=b""):
    with connect(port) as s:
        got = ask(s, code, data)
        return None if got is None else got[0]


def status(pid):
    """VmRSS and VmHWM of a process in bytes."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) * 1024
    return values


failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def ended_by_server(sock):
    """True once the server has reset or closed the connection (nothing is read)."""
    import select
    poller = select.poll()
    poller.register(sock, select.POLLERR | select.POLLHUP)
    return any(ev & (select.POLLERR | select.POLLHUP) for _, ev in poller.poll(0))


class Unit:
    # request_ms 0 leaves the service's own request time (seconds); ini
    # lines go at the end of its settings file.
    # socket: more [Socket] lines; packets: {name: bytes} left in the
    # unit's queue folder before it starts; data: {name: bytes} of Data/,
    # in place of the defaults of those names.
    def __init__(self, pellion, engine, request_ms=REQUEST_MS, ini="", socket="", packets=None, data=None):
        self.root = tempfile.mkdtemp(prefix="unit-command-port-")
        os.makedirs(os.path.join(self.root, "Bin"))
        os.makedirs(os.path.join(self.root, "Data", "QR7log"))
        shutil.copy(pellion, os.path.join(self.root, "pellion"))
        shutil.copy(engine, os.path.join(self.root, "Bin", "kolvane"))
        tables = os.path.join(os.path.dirname(engine), "QR7coef")
        if os.path.isdir(tables):
            shutil.copytree(tables, os.path.join(self.root, "Bin", "QR7coef"))
        if packets:
            os.makedirs(os.path.join(self.root, "Data", "queue"))
            for name, content in packets.items():
                with open(os.path.join(self.root, "Data", "queue", name), "wb") as f:
                    f.write(content)
        for name, content in (data or {}).items():
            with open(os.path.join(self.root, "Data", name), "wb") as f:
                f.write(content)
        self.port = free_port()
        self.prefix = "ucp%d-" % os.getpid()
        with open(os.path.join(self.root, "Data", "Pellion.ini"), "w") as f:
            f.write("[Socket]\r\nCommandPort=%d\r\nRequestTimeoutMs=%d\r\nAllowedUsers=nobody\r\n%s"
                    "[ua]\r\nport=%d\r\n[Engine]\r\nCommandPort=%d\r\nDataPort=%d\r\nSharedMemoryPrefix=%s\r\n"
                    "[Exec]\r\nhold=/bin/sh\r\n%s"
                    % (self.port, request_ms, socket, free_port(), free_port(), free_port(), self.prefix, ini))
        program = os.path.join(self.root, "pellion")
        subprocess.run([program, "--root", self.root, "--write-defaults"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, K2200_LOCK_DIR=self.root)
        if SANITIZER == "address":
            # AddressSanitizer's quarantine holds every freed block (256 MB of
            # them): off, freed memory is used again as the budget expects.
            env["ASAN_OPTIONS"] = ":".join(o for o in (os.environ.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0",
                                                       "thread_local_quarantine_size_kb=0") if o)
        self.service = subprocess.Popen([program, "--root", self.root], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log(self):
        with open(os.path.join(self.root, "Data", "QR7log", "Pellion.log"), errors="replace") as f:
            return f.read()

    def logs(self):
        folder = os.path.join(self.root, "Data", "QR7log")
        text = ""
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), errors="replace") as f:
                text += f.read()
        return text

    def file(self, name):
        return os.path.join(self.root, "Data", name)

    def stop(self):
        self.service.send_signal(signal.SIGTERM)
        try:
            self.service.wait(BOUND_S)
        except subprocess.TimeoutExpired:
            self.service.kill()
        for entry in os.listdir("/dev/shm"):
            if entry.startswith(self.prefix):
                os.remove(os.path.join("/dev/shm", entry))
        shutil.rmtree(self.root, ignore_errors=True)


def earlier_connections_gone(unit):
    """Waits until the service has let every earlier connection go: one still
    closing there counts against the user's four places."""
    check(eventually(lambda: unit.log().count("WD close socket") >= unit.log().count(": connected... ")),
          "the service let the earlier connections go")


def idle_clients_give_way(unit):
    earlier_connections_gone(unit)
    # Each sends its Ping as it connects: one that has sent nothing is inside
    # its request time (300 ms here) however long the others take, one that
    # was answered is idle.
    idle = []
    try:
        for _ in range(4):
            idle.append(connect(unit.port))
            idle[-1].sendall(request(0))
        check(all(answer(s) == (0, b"") for s in idle), "four clients each answered one Ping")
        check(result(unit.port, 0) == 0, "four connections idle after a Ping do not keep a fifth out")
    finally:
        for s in idle:
            s.close()


def never_reading_clients_end(unit):
    content = os.urandom(20 << 20)
    with open(unit.file("big20.bin"), "wb") as f:
        f.write(content)
    earlier_connections_gone(unit)
    stuck = [connect(unit.port, receive_buffer=16 * 1024) for _ in range(4)]
    try:
        for s in stuck:
            s.sendall(request(4, field("Data/big20.bin", 1024)))
        check(eventually(lambda: all(ended_by_server(s) for s in stuck)),
              "four clients that never read their Recv File answer are ended")
        check(unit.log().count("Answer not taken in time, closing connection") >= 4, "and the log says why")
        check(result(unit.port, 0) == 0, "the port serves others afterwards")
    finally:
        for s in stuck:
            s.close()


def other_account_is_served(unit):
    if os.geteuid() != 0:
        print("skip another account (needs root to run a client as another user)")
        return
    # Every place of the service's own user works on a program that runs
    # until the test writes its release file (the service waits for it up to
    # the bound, so only a hung program meets it).
    release = os.path.join(unit.root, "release")
    hold = '-c "while [ ! -e %s ]; do sleep 0.05; done"' % release
    if len(hold) >= 100:
        check(False, "the hold program's parameters fit their field (%d bytes)" % len(hold))
        return
    earlier_connections_gone(unit)
    busy = [connect(unit.port) for _ in range(4)]
    exec_data = field("hold", 1024) + field(hold, 100) + struct.pack("<I", BOUND_S * 1000)
    try:
        for s in busy:
            s.sendall(request(5, exec_data))
        check(eventually(lambda: unit.log().count(": Exec wait") >= 4), "four clients of the service's user work")
        check(result(unit.port, 0) is None, "the service's user has no fifth place while its four work")
        served = run_as_other_user(lambda: 0 if result(unit.port, 0) == 0 else 2)
        check(served == 0, "another local account is served meanwhile")
        open(release, "w").close()
        check(all(answer(s) == (0, b"") for s in busy), "the four working clients get their answers")
    finally:
        open(release, "w").close()
        for s in busy:
            s.close()


def has_reading(sock, name):
    got = ask(sock, 19, field(name, NAME_FIELD))
    return got is not None and got[0] == 0 and struct.unpack("<i", got[1][:4])[0] == 1


def act_data_memory(unit):
    # The engine's log names its measurements as the data server knows them.
    names = []
    eventually(lambda: names.extend(re.findall(r"OnlineData: id = \d+, opcname = ([^\r\n]+)", unit.logs())) or names)
    if not names:
        check(False, "the engine's log names its measurements")
        return
    name = names[0]
    one = field(name, NAME_FIELD)
    with connect(unit.port) as s:
        check(eventually(lambda: has_reading(s, name)), "Get Act Data answers a reading of " + name)
        count = (BLOCK_LIMIT - 4) // NAME_FIELD
        before = status(unit.service.pid)
        got = ask(s, 19, one * count)
        after = status(unit.service.pid)
    entries = struct.unpack("<i", got[1][:4])[0] if got and got[0] == 0 else -1
    check(entries == count, "the largest Get Act Data request answers its %d entries" % count)
    if got and entries == count:
        size = (len(got[1]) - 4) // count
        check(len(got[1]) == 4 + size * count and got[1][4:4 + NAME_FIELD] == one and
              got[1][-size:-size + NAME_FIELD] == one, "every entry has the same length and its name")
    # The request is held whole (the block limit); the answer is not.
    budget = before["VmRSS"] + BLOCK_LIMIT + (32 << 20)
    peak = max(after["VmHWM"], after["VmRSS"])
    print("     Get Act Data of %d names: RSS before %.1f MB, peak %.1f MB, answer %.1f MB, budget %.1f MB"
          % (count, before["VmRSS"] / 1e6, peak / 1e6, len(got[1]) / 1e6 if got else 0, budget / 1e6))
    if SANITIZER == "thread":
        print("skip the memory budget: ThreadSanitizer's shadow memory grows with every byte the request touches")
    else:
        check(peak <= max(before["VmHWM"], budget), "the service's memory stays within the budget")

    # The demo's spectrum asked for as often: an answer above 2 GiB is refused whole.
    spectra = [n for n in names if "spec" in n]
    if not spectra:
        check(False, "the engine has a spectrum measurement")
        return
    many = field(spectra[0], NAME_FIELD) * count
    with connect(unit.port) as s:
        check(eventually(lambda: has_reading(s, spectra[0])), "Get Act Data answers a reading of " + spectra[0])
        check(ask(s, 19, many) == (2, b""), "Get Act Data whose answer would pass 2 GiB answers 2")
        check(ask(s, 0) == (0, b""), "and the connection goes on")
    check("Get Act Data - answer of " in unit.log(), "the refusal is logged with its size")


def large_transfers(unit):
    content = os.urandom(96 << 20)
    with connect(unit.port) as s:
        check(ask(s, 3, field("Data/big96.bin", 1024) + content) == (0, b""), "Send File of 96 MiB answers 0")
    written = unit.file("big96.bin")
    check(os.path.exists(written) and open(written, "rb").read() == content,
          "the file written is the content byte for byte")
    with open(unit.file("read96.bin"), "wb") as f:
        f.write(content)
    with connect(unit.port) as s:
        got = ask(s, 4, field("Data/read96.bin", 1024))
        check(got is not None and got[0] == 0 and got[1] == content, "Recv File of 96 MiB answers it byte for byte")

    with connect(unit.port) as s:
        # A sparse file one byte above the limit.
        with open(unit.file("huge.bin"), "wb") as f:
            f.truncate(FILE_LIMIT + 1)
        check(ask(s, 4, field("Data/huge.bin", 1024)) == (2, b""), "Recv File of a 2 GiB file answers 2")

        # Send File of a 2 GiB content: refused, read to its end and answered.
        size = FILE_LIMIT + 1
        head = struct.pack("<i", 3) + field("Data/huge-sent.bin", 1024)
        piece = bytes(1 << 20)
        crc = zlib.crc32(head)
        for _ in range(size // len(piece)):
            crc = zlib.crc32(piece, crc)
        try:
            s.sendall(header(len(head) + size, crc) + head)
            for _ in range(size // len(piece)):
                s.sendall(piece)
        except OSError:
            pass
        check(answer(s) == (2, b""), "Send File of a 2 GiB content answers 2")
        check(not os.path.exists(unit.file("huge-sent.bin")), "and writes nothing")
        check(ask(s, 0) == (0, b""), "the connection goes on")
    log = unit.log()
    check("!! File too large: 2147483648 bytes, at most 2147483647 !!" in log and
          log.count("File too large") == 2, "both refusals are logged with the sizes")


def utf16(text):
    return text.encode("utf-16-le")


def queue_packets_kept(unit):
    queue = unit.file("queue")
    os.makedirs(queue, exist_ok=True)
    packets = sorted(n for n in os.listdir(queue) if os.path.isfile(os.path.join(queue, n)))
    name = packets[0] if packets else "packet_kept.bin"
    packet = os.path.join(queue, name)
    if not packets:
        with open(packet, "wb") as f:
            f.write(b"readings")
    with open(packet, "rb") as f:
        content = f.read()
    check(result(unit.port, 3, field("Data/queue/" + name, 1024) + b"replaced") == 2,
          "Send File of a queue packet while the engine runs answers 2")
    check(result(unit.port, 25, utf16("Data\\queue\\" + name)) == 2,
          "Delete File of a queue packet while the engine runs answers 2")
    with open(packet, "rb") as f:
        check(f.read() == content, "and the packet is as the engine left it")
    log = unit.log()
    check("Send File refused - the engine runs on its queue there; Stop Meas first" in log and
          "CMD Delete file refused - the engine runs on its queue there; Stop Meas first" in log,
          "both refusals are logged")
    check(result(unit.port, 10) == 0, "Stop Meas")
    check(result(unit.port, 3, field("Data/queue/sent.bin", 1024) + b"sent") == 0 and
          result(unit.port, 25, utf16("Data/queue/sent.bin")) == 0,
          "with the engine stopped a file of the queue is written and deleted")


def replaced_vexel_project_clears_averages(unit):
    """The engine's long-term averages belong to its Vexel project: CFGVEXEL
    with the same project keeps them, with another one removes them before the
    engine starts on it."""
    folder = unit.file("Averaging")
    os.makedirs(folder, exist_ok=True)
    state = os.path.join(folder, "Pump_id9_ch1_Bearing.bck")
    with open(state, "wb") as f:
        f.write(b"averages of the project before")
    with open(unit.file("script.vexel"), "rb") as f:
        project = f.read()
    check(result(unit.port, 35, project) == 0, "CFGVEXEL of the same project is done")
    check(os.path.exists(state), "and keeps its averages")
    replaced = project.replace(b"Pump", b"Fan") if b"Pump" in project else project + b"\r\n"
    got = result(unit.port, 35, replaced)
    check(replaced != project and got == 0, "CFGVEXEL of another project is done (answered %s)" % got)
    check(not os.path.exists(state), "and the old project's averages are gone")
    check("Vexel project replaced - its averages cleared" in unit.log(), "which the log says")
    check(result(unit.port, 35, project) == 0, "the first project back")


def answers_arrive_whole(unit):
    """A block sent in two writes on a socket that waits for acknowledgements
    (Nagle) arrives in two pieces, the second only after the client's delayed
    acknowledgement: a peek at the first bytes of each answer finds it whole
    when header and data left together."""
    for k in range(20):
        with open(unit.file("whole_%d.bin" % k), "wb") as f:
            f.write(bytes([k]) * 1024)
    requests = [(request(0), 24, "Ping")] * 50
    requests += [(request(4, field("Data/whole_%d.bin" % k, 1024)), 20 + 4 + 1024, "Recv File") for k in range(20)]
    split = []
    with connect(unit.port) as s:
        for k, (block, size, what) in enumerate(requests):
            s.sendall(block)
            first = s.recv(1 << 16, socket.MSG_PEEK)  # returns once bytes are there, leaves them
            if len(first) < size:
                split.append("%s %d: %d of %d bytes" % (what, k, len(first), size))
            got = answer(s)
            if got is None or got[0] != 0 or len(got[1]) != size - 24:
                check(False, "%s %d is answered" % (what, k))
                return
    check(not split, "every answer of 50 Pings and 20 Recv File on one connection arrives whole (%d split: %s)"
          % (len(split), "; ".join(split[:3])))


def engine_pid(unit):
    try:
        with open(os.path.join(unit.root, "kolvane.lock")) as f:
            pid = int(f.read().strip() or 0)
        return pid if pid > 0 and os.path.exists("/proc/%d" % pid) else 0
    except (OSError, ValueError):
        return 0


def process_state(pid):
    """The state letter of a process ("T" stopped), "" once it has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return ""


def stalled_engine_answers_at_once(pellion, engine):
    unit = Unit(pellion, engine, request_ms=0, ini="[Engine]\r\nStalledSec=2\r\n")
    try:
        if not eventually(lambda: _pings(unit.port)):
            check(False, "the third service answers on its command port")
            return
        check(eventually(lambda: result(unit.port, 34) == 0), "Queue Data Size answers 0 while the engine runs")
        names = []
        eventually(lambda: names.extend(re.findall(r"OnlineData: id = \d+, opcname = ([^\r\n]+)", unit.logs())) or names)
        pid = engine_pid(unit)
        check(pid > 0 and bool(names), "the engine runs and names its measurements")
        if not (pid > 0 and names):
            return
        offset = len(unit.log())
        os.kill(pid, signal.SIGSTOP)
        try:
            check(eventually(lambda: "heartbeat unchanged" in unit.log()[offset:]), "the standing heartbeat is logged")
            start_all = b"\x01" + struct.pack("<II", 10, 0)
            # As after a crash: the fetching commands answer 2, the saving and state ones 6.
            cases = [(34, b"", 2, "Queue Data Size", "GetQueueDataSize -> err 13"),
                     (29, b"", 2, "Get Queue Data", "Get Queue -> err 13"),
                     (32, b"", 2, "Get Log", "RGet Log -> err 13"),
                     (30, struct.pack("<i", 1), 2, "Clear Queue Data", "Clear Queue -> err 13"),
                     (19, field(names[0], NAME_FIELD), 2, "Get Act Data", "Get Act Data -> err 13"),
                     (38, b"", 6, "Get Button State", None),
                     (40, b"", 6, "Get All Readings State", None),
                     (39, start_all, 6, "Saving All Data", "Saving Data Start Err:13"),
                     (31, b"\x00", 6, "Saving Manual Data (stop)", "Saving Data Stop Err:13"),
                     (41, struct.pack("<I", 0), 6, "Saving All Data One reading", None),
                     (42, struct.pack("<I", 0), 6, "Saving All Data Stop", None),
                     (43, struct.pack("<I", 0), 6, "Saving Manual", None)]
            with connect(unit.port) as s, connect(unit.port) as other:
                # Answered once, it has the idle time between requests, not the first request's time.
                check(ask(other, 0) == (0, b""), "another client's Ping is answered with the engine stopped")
                for code, data, expected, what, line in cases:
                    got = ask(s, code, data)
                    check(got is not None and got[0] == expected,
                          "%s answers %d with the engine stopped (%s)" % (what, expected, got and got[0]))
                    if line:
                        check(line in unit.log()[offset:], "%s: the log says the heartbeat stands (%s)" % (what, line))
                    check(ask(other, 0) == (0, b""), "another client's Ping is answered after %s" % what)
                check(ask(s, 0) == (0, b"") and (ask(s, 7) or (None,))[0] == 0 and ask(s, 27) is not None,
                      "Ping, Get Status and Get meas state are answered meanwhile")
            log = unit.log()[offset:]
            waited = re.findall(r"[^\n]*(?:err |Err:)(?:5|11)\b[^\n]*", log)
            check(not waited, "no request waited on the stopped engine to a time-out (%s)" % "; ".join(waited[:2]))
            check(process_state(pid) == "T" and "not responding" not in log,
                  "all of it while the engine is stopped, before it is called hung")
        finally:
            if process_state(pid):
                os.kill(pid, signal.SIGCONT)
        check(eventually(lambda: result(unit.port, 34) == 0), "after SIGCONT the engine answers Queue Data Size again")
        check(engine_pid(unit) == pid, "the same engine runs on")
    finally:
        unit.stop()


def answer_read_after_a_new_client(unit, what, block, expected, places):
    """A client asks `block` and reads nothing while the others of its places
    Ping and a new client comes: its answer, written whole into the system's
    buffers before the others came, arrives whole when it reads at last, and
    one of the idle ones made room."""
    earlier_connections_gone(unit)
    written = unit.log().count(": Send status :0")
    reader = connect(unit.port)
    idle = []
    try:
        reader.sendall(block)
        check(eventually(lambda: unit.log().count(": Send status :0") > written),
              "%s: the service has written its answer" % what)
        for _ in range(places - 1):
            idle.append(connect(unit.port))
            check(ask(idle[-1], 0) == (0, b""), "%s: another client's Ping is answered" % what)
        closes = unit.log().count("WD close socket")
        check(result(unit.port, 0) == 0, "%s: a new client past the places is served" % what)
        # The new client's close and that of the one that made room: only then read.
        check(eventually(lambda: unit.log().count("WD close socket") >= closes + 2),
              "%s: the service has closed the connection that made room" % what)
        got = answer(reader)
        check(got is not None and got[0] == 0 and got[1] == expected,
              "%s read only after the new client came arrives whole (%s of %d bytes)"
              % (what, len(got[1]) if got else None, len(expected)))
        check(ask(reader, 0) == (0, b""), "%s: its client keeps its connection" % what)
        try:
            ended = idle[0].recv(1) == b""
        except OSError:
            ended = False
        check(ended, "%s: the longest idle client made room, its connection ended without a reset" % what)
    finally:
        for s in [reader] + idle:
            s.close()


def ask_once(port, code, data=b""):
    with connect(port) as s:
        return ask(s, code, data)


def queue_packet(readings=45, reading=1000 * 1000):
    """Readings (45 of 1 MB) in the queue's file layout (a length, its bytes)."""
    one = struct.pack("<I", reading - 4) + os.urandom(reading - 4)
    return one * readings


def held_file(unit):
    """A file of 1 MiB in the unit's Data folder: the Recv File request and its content."""
    content = os.urandom(1 << 20)
    with open(unit.file("held1m.bin"), "wb") as f:
        f.write(content)
    return request(4, field("Data/held1m.bin", 1024)), content


def answers_within_the_cap(unit, packet):
    earlier_connections_gone(unit)
    before = status(unit.service.pid)
    clients, served = [], []
    try:
        for _ in range(8):
            s = connect(unit.port, receive_buffer=64 * 1024)
            clients.append(s)
            try:
                s.sendall(request(29))
                start = read_exact(s, 24 + 1000)  # the answer's start, or the close at accept
            except OSError:
                start = None
            if start:
                served.append((s, start))
        after = status(unit.service.pid)
        check(len(served) == 2, "of eight clients reading their large answers slowly the cap's two are served (%d)"
              % len(served))
        whole = 0
        for s, start in served:
            try:
                rest = read_exact(s, 24 + len(packet) - len(start))
            except OSError:
                rest = None
            whole += rest is not None and (start + rest)[24:] == packet
        check(whole == len(served), "and they get their answers whole (%d of %d)" % (whole, len(served)))
    finally:
        for s in clients:
            s.close()
    # The cap's two answers held, and one on its way from the engine (the
    # link's buffer grows by doubling to the packet: up to twice its size).
    budget = before["VmRSS"] + 4 * len(packet) + (32 << 20)
    peak = max(after["VmHWM"], after["VmRSS"])
    print("     eight Get Queue Data of %.1f MB: RSS before %.1f MB, peak %.1f MB, budget %.1f MB"
          % (len(packet) / 1e6, before["VmRSS"] / 1e6, peak / 1e6, budget / 1e6))
    if SANITIZER == "thread":
        print("skip the memory budget: ThreadSanitizer's shadow memory grows with every byte the answers touch")
    else:
        check(peak <= max(before["VmHWM"], budget), "the service holds no more than the cap's answers")


def clear_after_engine_restart(unit, packet):
    check(ask_once(unit.port, 29) == (0, packet), "Get Queue Data hands out the packet left in the queue")
    pid = engine_pid(unit)
    if not pid:
        check(False, "the engine runs")
        return
    os.kill(pid, signal.SIGKILL)
    check(eventually(lambda: engine_pid(unit) not in (0, pid)), "the watchdog starts another engine")
    check(eventually(lambda: result(unit.port, 34) == 0), "which answers Queue Data Size")
    offset = len(unit.log())
    got = ask_once(unit.port, 30, struct.pack("<i", 1))
    check(got == (2, b""), "a Clear Queue Data the new engine has nothing out for answers 2 (%s)"
          % (got and got[0],))
    check("Clear Queue -> err 8" in unit.log()[offset:], "the log says the engine refused it")
    check(ask_once(unit.port, 29) == (0, packet), "the next Get Queue Data brings the same packet again")
    got = ask_once(unit.port, 30, struct.pack("<i", 1))
    check(got is not None and got[0] == 0 and len(got[1]) == 1, "and its Clear Queue Data is done (%s)"
          % (got and got[0],))
    got = ask_once(unit.port, 29)
    check(got is not None and got[0] == 0 and got[1] != packet, "the packet is released")


def large_answers_and_queue(pellion, engine):
    packet = queue_packet()
    # The request time only a hung service meets: the slow readers keep their places.
    unit = Unit(pellion, engine, request_ms=BOUND_S * 1000, socket="MaxClients=2\r\n",
                packets={"file.packet.0": packet})
    try:
        if not eventually(lambda: _pings(unit.port)):
            check(False, "the fourth service answers on its command port")
            return
        check(eventually(lambda: result(unit.port, 34) == 0), "Queue Data Size answers 0 while the engine runs")
        answers_within_the_cap(unit, packet)
        block, content = held_file(unit)
        answer_read_after_a_new_client(unit, "MaxClients=2: Recv File of 1 MiB", block, content, 2)
        clear_after_engine_restart(unit, packet)
    finally:
        unit.stop()


def main():
    pellion, engine = sys.argv[1], sys.argv[2]
    if not os.access(engine, os.X_OK):
        print("skip: no engine program built yet")
        return 77
    unit = Unit(pellion, engine)
    try:
        if not eventually(lambda: _pings(unit.port)):
            print("FAIL the service does not answer on its command port")
            return 1
        answers_arrive_whole(unit)
        idle_clients_give_way(unit)
        never_reading_clients_end(unit)
        other_account_is_served(unit)
        act_data_memory(unit)
        queue_packets_kept(unit)
    finally:
        unit.stop()
    # A 96 MiB request, and an answer left unread while other clients come,
    # take longer than the short request time on a busy machine: they run on
    # a unit with a request time only a hung service meets, at the default
    # places, with a packet of 327 kB in its queue.
    packet = queue_packet(327, 1000)
    unit = Unit(pellion, engine, request_ms=BOUND_S * 1000, packets={"file.packet.0": packet})
    try:
        if not eventually(lambda: _pings(unit.port)):
            print("FAIL the second service does not answer on its command port")
            return 1
        block, content = held_file(unit)
        answer_read_after_a_new_client(unit, "Recv File of 1 MiB", block, content, 4)
        check(eventually(lambda: result(unit.port, 34) == 0), "Queue Data Size answers 0 while the engine runs")
        answer_read_after_a_new_client(unit, "Get Queue Data of a 327 kB packet", request(29), packet, 4)
        large_transfers(unit)
        replaced_vexel_project_clears_averages(unit)
    finally:
        unit.stop()
    stalled_engine_answers_at_once(pellion, engine)
    large_answers_and_queue(pellion, engine)
    print("%d failed" % len(failures))
    return 1 if failures else 0


def _pings(port):
    try:
        return result(port, 0) == 0
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
