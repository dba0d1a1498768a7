#!/usr/bin/python3
"""An independent client of the engine protocol: starts the engine in a
temporary work folder, takes stored readings and the latest readings from its
two ports on 127.0.0.1, parses every record and checks every payload's CRC-32
with zlib, then ends the engine with SIGTERM and expects exit code 0.

Usage: packet_client.py <command that starts the engine...>
(the engine program, or the README's `bash scripts/run kolvane`)
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The tests' one way to pick a port (tests/support/free_port.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from free_port import free_port  # noqa: E402
import wait_bound  # noqa: E402

SEND, ACK, LOG, ACTUAL, VEXEL_COPIED = 1, 2, 4, 6, 14
WITH_PAYLOAD = {1, 4, 6, 13, 14, 15}


def header(command, a=0, b=0, c=0):
    h = bytearray(b"BROLT" + struct.pack("<Biii", command, a, b, c) + bytes(14))
    h[31] = 0
    for byte in h[:31]:
        h[31] ^= byte
    return bytes(h)


def read_exactly(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise EOFError("connection closed")
        data += part
    return data


def request(sock, command, a=0):
    sock.sendall(header(command, a))
    h = read_exactly(sock, 32)
    assert h[:5] == b"BROLT", "sign"
    check = 0
    for byte in h[:31]:
        check ^= byte
    assert check == h[31], "check byte"
    assert h[5] == command, "command echoed"
    code = h[18]
    length, crc, sequence = struct.unpack_from("<iIi", h, 19)
    payload = b""
    if command in WITH_PAYLOAD and code == 0 and length > 0:
        payload = read_exactly(sock, length)
        assert zlib.crc32(payload) & 0xFFFFFFFF == crc, "payload CRC of command %d" % command
    elif command in WITH_PAYLOAD and code == 0:
        assert crc == 0, "CRC of an empty payload"
    return code, length, payload


def parse_readings(payload):
    """The stored-reading records: int32 rest, name[128], int32 131, header[131], int32 n, data[n]."""
    readings = []
    pos = 0
    while pos < len(payload):
        (rest,) = struct.unpack_from("<i", payload, pos)
        assert rest >= 267 and pos + 4 + rest <= len(payload), "record length"
        name = payload[pos + 4:pos + 132].split(b"\0")[0].decode("utf-8")
        (header_size,) = struct.unpack_from("<i", payload, pos + 132)
        assert header_size == 131, "header size"
        (item_id,) = struct.unpack_from("<I", payload, pos + 136)
        (data_size,) = struct.unpack_from("<i", payload, pos + 267)
        assert data_size == rest - 267, "data size"
        readings.append((item_id, name, data_size))
        pos += 4 + rest
    return readings


def main():
    command = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "lock"))
        ports = (free_port(), free_port())
        prefix = "pyclient-%d-" % os.getpid()
        engine = subprocess.Popen(command + ["-workdir:" + os.path.join(work, "w"),
                                   "-lockdir:" + os.path.join(work, "lock"), "-shm:" + prefix,
                                   "-ports:%d,%d" % ports], stdin=subprocess.DEVNULL)
        try:
            # Every wait below returns when its answer comes and fails only at the suite's bound.
            bound = wait_bound.seconds()
            deadline = time.monotonic() + bound
            queue = cells = None
            while time.monotonic() < deadline and cells is None:
                try:
                    queue = socket.create_connection(("127.0.0.1", ports[0]), timeout=bound)
                    cells = socket.create_connection(("127.0.0.1", ports[1]), timeout=bound)
                except OSError:
                    time.sleep(0.01)
            assert cells is not None, "the engine serves its ports"
            readings = []
            while time.monotonic() < deadline and {1, 2} - {r[0] for r in readings}:
                code, length, payload = request(queue, SEND, 50000000)
                if code == 0 and length > 0:
                    readings += parse_readings(payload)
                    request(queue, ACK)
                else:
                    time.sleep(0.01)
            assert {1, 2} <= {r[0] for r in readings}, "stored readings of both measurements"
            for item in (1, 2):
                code, length, _ = request(cells, ACTUAL, item)
                assert code == 0 and length > 0, "latest reading of %d" % item
            code, _, _ = request(cells, VEXEL_COPIED)
            assert code == 0
            request(queue, LOG)
            queue.close()
            cells.close()
            engine.send_signal(signal.SIGTERM)
            assert engine.wait(bound) == 0, "exit code after SIGTERM"
        finally:
            if engine.poll() is None:
                engine.kill()
            for name in os.listdir("/dev/shm"):
                if name.startswith(prefix):
                    os.unlink(os.path.join("/dev/shm", name))
    print("%d readings, every CRC checked" % len(readings))


if __name__ == "__main__":
    main()
