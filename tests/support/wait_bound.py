"""The suite's one bound for a wait on something that will come, in seconds.

The number is tests/support/WaitBound.h's kWaitBoundSeconds (read from there,
so it is set in one place); K2200_WAIT_BOUND_S raises it, as the sanitizer
runs do. A wait returns when its event comes and fails only at this bound.
"""
import os
import re
import time

_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "WaitBound.h")


def seconds():
    value = os.environ.get("K2200_WAIT_BOUND_S", "")
    if value.isdigit() and int(value) > 0:
        return int(value)
    with open(_HEADER, encoding="utf-8") as f:
        return int(re.search(r"kWaitBoundSeconds\s*=\s*(\d+)", f.read()).group(1))


def eventually(condition, poll=0.01):
    """True the moment condition() holds; False only at the bound."""
    end = time.monotonic() + seconds()
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(poll)
    return True
