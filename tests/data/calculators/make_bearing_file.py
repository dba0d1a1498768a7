#!/usr/bin/env python3
"""Writes bdx01.qr7, a bearing database packed field by field from the file
layout ("BEAR", u32 version 2, count block, record blocks; little-endian), for
the test that loads it and writes it back byte for byte. Run only to
regenerate; the file is committed beside this script."""
import struct
from pathlib import Path

# In the order a load sorts them: names compared ignoring case.
RECORDS = [
    # type, flags, name, nb, bd, pd, fi, ftf, bsf, bpfo, bpfi
    (12, 0, "6204", 8.0, 7.938, 33.5, 0.0, 0.0, 0.0, 0.0, 0.0),
    (12, 0, "6204-z", 8.0, 7.938, 33.5, 0.0, 0.0, 0.0, 0.0, 0.0),
    (7, 0, "7210B", 15.0, 12.7, 70.0, 40.0, 0.0, 0.0, 0.0, 0.0),
    (3, 1, "NJ210", 14.0, 11.0, 70.0, 0.0, 0.42, 3.1, 5.9, 8.1),
    (0, 0, "\u0141o\u017cysko", 9.0, 7.938, 38.5, 0.0, 0.0, 0.0, 0.0, 0.0),
]


def record_block(rec):
    rtype, flags, name, *numbers = rec
    units = name.encode("utf-16-le")
    body = struct.pack("<II", rtype, len(units)) + units + struct.pack("<8d", *numbers) + struct.pack("<I", flags)
    return struct.pack("<I", 4 + len(body)) + body


def main():
    data = b"BEAR" + struct.pack("<I", 2) + struct.pack("<II", 8, len(RECORDS))
    data += b"".join(record_block(r) for r in RECORDS)
    Path(__file__).with_name("bdx01.qr7").write_bytes(data)


if __name__ == "__main__":
    main()
