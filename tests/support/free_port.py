"""Loopback ports for the tests' servers that no other test takes meanwhile.

The rule of tests/support/FreePort.h: a port from 10000-19999, below the
kernel's ephemeral range (a port bound and let go there would be the next
client connection's or port-0 listener's of any test running beside), reserved
for the life of the process by a write lock (fcntl) on its byte of one file per
user, the file and the bytes the C++ tests lock; then checked to bind.

As a program (for tests/system/net/FreePortTest.cpp, which checks both sides):
    free_port.py take LOCK_FILE COUNT PORT...
takes up to COUNT of the listed ports through LOCK_FILE, prints them on one
line and holds them until its standard input ends.
"""
import fcntl
import os
import random
import socket
import sys
import threading


def bind_and_release(port):
    """Binds 127.0.0.1:port (0: the kernel's choice) and lets it go: the port
    bound, 0 when the bind failed."""
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return 0
        return s.getsockname()[1]


class PortPool:
    """The candidates given out by this process, each once, each reserved
    against other processes by a lock on its byte of the lock file. Closing any
    descriptor of that file drops all of the process's locks on it: one pool
    per file, kept while the process runs."""

    def __init__(self, lock_path, candidates, seed=None):
        try:
            self._fd = os.open(lock_path, os.O_RDWR | os.O_CREAT, 0o600)
        except OSError:
            self._fd = None  # only the bind guards the port then
        self._candidates = list(candidates)
        start = random.Random(seed).randrange(len(self._candidates)) if self._candidates else 0
        self._order = self._candidates[start:] + self._candidates[:start]
        self._lock = threading.Lock()

    def _reserve(self, port):
        if self._fd is None:
            return True
        try:
            fcntl.lockf(self._fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, port, os.SEEK_SET)
            return True
        except OSError:
            return False

    def _release(self, port):
        if self._fd is not None:
            fcntl.lockf(self._fd, fcntl.LOCK_UN, 1, port, os.SEEK_SET)

    def take(self):
        """The next candidate no other process holds and that binds; 0 when
        none is left."""
        with self._lock:
            while self._order:
                port = self._order.pop(0)
                if not self._reserve(port):
                    continue
                if bind_and_release(port) == port:
                    return port
                self._release(port)
            return 0


def ports_below_ephemeral():
    """10000-19999 below the kernel's ephemeral range; none when that range
    begins at or below 10000."""
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            low = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        low = 32768  # the kernel's default
    return range(10000, min(19999, low - 1) + 1)


def lock_path():
    return "/tmp/k2200-test-ports-%d.lock" % os.getuid()


_pool = None
_pool_lock = threading.Lock()


def free_port():
    """A loopback port nobody listens on and no other test process was given;
    the kernel's choice only where there is no room below its ephemeral ports."""
    global _pool
    with _pool_lock:
        if _pool is None:
            _pool = PortPool(lock_path(), ports_below_ephemeral())
    return _pool.take() or bind_and_release(0)


def main(argv):
    if len(argv) < 4 or argv[1] != "take":
        sys.stderr.write(__doc__)
        return 2
    pool = PortPool(argv[2], [int(p) for p in argv[4:]])
    taken = []
    while len(taken) < int(argv[3]):
        port = pool.take()
        if not port:
            break
        taken.append(port)
    print(" ".join(str(p) for p in sorted(taken)), flush=True)
    sys.stdin.read()  # the locks are held until the caller closes our input
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
