#!/usr/bin/env python3
"""The unit's command port as a local attacker and the PC software meet it.

Runs the real pellion in a temporary unit folder on free ports and speaks the
command port's block protocol from its own code (sign, length, CRC-32 of the
payload): the service's own user is served, its own files cannot be replaced,
a shell cannot be listed and run, another local user is closed without an
answer, and idle connections do not keep the real client out.
Usage: unit_ports.py <pellion program>
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

from other_user import run_as_other_user

# The tests' one way to pick a port and their one wait bound (tests/support).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from free_port import free_port  # noqa: E402
import wait_bound  # noqa: E402
# The command port's block protocol and the checks, as the port test speaks them.
from unit_command_port import check, connect, failures, field, request, result  # noqa: E402

# Read once: the child that runs as another account cannot read the checkout.
BOUND_S = wait_bound.seconds()


def main():
    program = sys.argv[1]
    root = tempfile.mkdtemp(prefix="unit-ports-")
    # The service's shared blocks are this run's own, and removed at its end.
    shared_prefix = "unit-ports-%d-" % os.getpid()
    try:
        os.makedirs(os.path.join(root, "Bin"))
        os.makedirs(os.path.join(root, "Data", "QR7log"))
        shutil.copy(program, os.path.join(root, "pellion"))
        with open(os.path.join(root, "Bin", "kolvane"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(root, "Bin", "kolvane"), 0o755)
        port = free_port()
        settings = os.path.join(root, "Data", "Pellion.ini")
        with open(settings, "w") as f:
            f.write("[Socket]\r\nCommandPort=%d\r\n[ua]\r\nport=%d\r\n[Engine]\r\nCommandPort=%d\r\nDataPort=%d\r\n"
                    "SharedMemoryPrefix=%s\r\n[Exec]\r\ntrue=/bin/true\r\n"
                    % (port, free_port(), free_port(), free_port(), shared_prefix))
        before = open(settings, "rb").read()
        env = dict(os.environ, K2200_LOCK_DIR=root)
        service = subprocess.Popen([os.path.join(root, "pellion"), "--root", root], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def answers():
                try:
                    return result(port, 0) == 0
                except OSError:
                    return False
            if not wait_bound.eventually(lambda: service.poll() is not None or answers()) or service.poll() is not None:
                print("FAIL the service does not answer on its command port")
                return 1
            check(True, "the service's own user is served")

            shell = b"[Exec]\r\nsh=/bin/sh\r\n"
            for target in ("Data/Pellion.ini", "SERVERPATHData\\Pellion.ini", "Bin/kolvane", "pellion",
                           "Data/Pellion.users", "Data/QR7log/Pellion.log"):
                check(result(port, 3, field(target, 1024) + shell) == 3, "Send File refuses " + target)
            check(open(settings, "rb").read() == before, "the settings file is unchanged")
            exec_data = field("sh", 1024) + field('-c "id > %s/id.txt"' % root, 100) + struct.pack("<I", 5000)
            check(result(port, 5, exec_data) == 2, "Exec of a program not listed at start is refused")
            check(not os.path.exists(os.path.join(root, "id.txt")), "no shell ran")
            check(result(port, 3, field("Data/from-pc.txt", 1024) + b"hello") == 0, "Send File into Data/ works")

            if os.geteuid() == 0:
                def closed_without_answer():
                    try:
                        with connect(port) as s:
                            s.sendall(request(0))
                            return 0 if s.recv(1) == b"" else 2
                    except OSError:
                        return 0
                check(run_as_other_user(closed_without_answer) == 0, "another local user is closed without an answer")
            else:
                print("skip another user (needs root)")

            idle = [connect(port) for _ in range(20)]
            try:
                check(result(port, 0) == 0, "20 idle connections do not keep the real client out")
            finally:
                for s in idle:
                    s.close()
        finally:
            service.send_signal(signal.SIGTERM)
            try:
                service.wait(BOUND_S)
            except subprocess.TimeoutExpired:
                service.kill()
                service.wait()
    finally:
        shutil.rmtree(root, ignore_errors=True)
        for name in os.listdir("/dev/shm"):
            if name.startswith(shared_prefix):
                os.unlink(os.path.join("/dev/shm", name))
    print("%d passed, %d failed" % (11 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
