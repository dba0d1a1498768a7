#!/usr/bin/python3
"""Condition measurement scripts made from the file layout alone (struct), and
a decoder of the header of any such file. Run only to regenerate the fixtures
beside this script:

    /usr/bin/python3 tests/data/online/make_script_reference.py
    /usr/bin/python3 tests/data/online/make_script_reference.py --decode FILE

Layout: uint32 version 1; header block; card blocks; measurement blocks.
A block is a uint32 length counting its own 4 bytes, then its fields, all
little-endian. Header block: card count, measurement count, interval (uint32
each), 4 option bytes, 32 option bytes, the parameter block (223 bytes: length,
int32 number, uint32, byte, uint32, byte, byte, uint32 text length, 200 text
bytes), the relay list, the loop list, the condition list (uint32 count, then
the blocks), spare flag byte, project name (uint32 byte count + UTF-16LE),
data-logger byte.
Relay block: length, relay, alarm delay, dealarm delay (uint32), hold byte,
any-source, polarity (uint32), name as uint32 count of UTF-16 units + units.
Loop block: length, flag byte, loop number, measurement id (uint32), six
doubles (value low/high, current below/above, fault currents 1 and 2), name as
uint32 byte count + UTF-16LE.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def block(body):
    return struct.pack('<I', len(body) + 4) + body


def wide_bytes(text):
    raw = text.encode('utf-16-le')
    return struct.pack('<I', len(raw)) + raw


def wide_units(text):
    raw = text.encode('utf-16-le')
    return struct.pack('<I', len(raw) // 2) + raw


def param_block(number, w1, b1, w2, b2, b3, text_length, text):
    text = text.ljust(200, b'\0')
    return block(struct.pack('<iIBIBBI', number, w1, b1, w2, b2, b3, text_length) + text)


def relay(no, alarm, dealarm, hold, any_source, polarity, name):
    return block(struct.pack('<IIIBII', no, alarm, dealarm, hold, any_source, polarity) + wide_units(name))


def loop(flag, no, meas, values, name):
    return block(struct.pack('<BII6d', flag, no, meas, *values) + wide_bytes(name))


def script(header_body, cards=b'', meases=b''):
    return struct.pack('<I', 1) + block(header_body) + cards + meases


def full_header():
    body = struct.pack('<III', 0, 0, 60)
    body += bytes([1, 0, 1, 1])
    body += bytes(range(32))
    body += param_block(7, 0x01020304, 5, 0xA0B0C0D0, 6, 9, 200, b'params')
    body += struct.pack('<I', 2) + relay(1, 10, 20, 1, 1, 1, 'Pump') + relay(2, 0, 5, 0, 0, 2, 'Fan \u00fc')
    body += struct.pack('<I', 1) + loop(1, 3, 1001, (0.0, 12.5, 3.8, 20.5, 3.5, 24.0), 'Loop A')
    body += struct.pack('<I', 0)
    body += bytes([1]) + wide_bytes('Line 4 \u00e9') + bytes([1])
    return body


def short_header():
    # Cut after the interval, a card block of 4 bytes and a measurement block of 4.
    return script(struct.pack('<III', 1, 1, 15), block(b''), block(b''))


def loops_beyond_the_block():
    body = struct.pack('<III', 0, 0, 1) + bytes([7, 0, 0, 0]) + bytes([7] * 32)
    body += param_block(-1, 0, 0, 0, 0, 0, 5, b'abcdefgh')
    body += struct.pack('<I', 0)
    body += struct.pack('<I', 3) + loop(0, 9, 2, (1.0, 2.0, 3.0, 4.0, 5.0, 6.0), '')
    return script(body)


def decode(data):
    out = []
    version, = struct.unpack_from('<I', data, 0)
    out.append('version %d' % version)
    length, cards, meases, interval = struct.unpack_from('<IIII', data, 4)
    end = 4 + length
    out.append('header %d cards %d meases %d interval %d' % (length, cards, meases, interval))
    pos = 20
    if pos + 36 <= end:
        out.append('options %s' % list(data[pos:pos + 4]))
        pos += 36
    if pos + 223 <= end:
        number, w1, b1, w2, b2, b3, tl = struct.unpack_from('<iIBIBBI', data, pos + 4)
        out.append('params %d %d %d %d %d %d %d' % (number, w1, b1, w2, b2, b3, tl))
        pos += 223
    for kind in ('relays', 'loops', 'conditions'):
        if pos >= end:
            break
        count, = struct.unpack_from('<I', data, pos)
        pos += 4
        out.append('%s %d' % (kind, count))
        for _ in range(count):
            if pos >= end:
                break
            blen, = struct.unpack_from('<I', data, pos)
            if kind == 'loops':
                flag, no, meas = struct.unpack_from('<BII', data, pos + 4)
                values = struct.unpack_from('<6d', data, pos + 13)
                n, = struct.unpack_from('<I', data, pos + 61)
                name = data[pos + 65:pos + 65 + n].decode('utf-16-le')
                out.append('  loop %d %d %d %s %r' % (flag, no, meas, values, name))
            pos += blen
    if pos < end:
        n, = struct.unpack_from('<I', data, pos + 1)
        out.append('spare %d name %r logger %d' % (data[pos], data[pos + 5:pos + 5 + n].decode('utf-16-le'),
                                                     data[pos + 5 + n]))
    return '\n'.join(out)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--decode':
        with open(sys.argv[2], 'rb') as f:
            print(decode(f.read()))
        return
    fixtures = {
        'script_full.k58': script(full_header()),
        'script_short.k58': short_header(),
        'script_loops.k58': loops_beyond_the_block(),
        'script_default.k58': script(struct.pack('<III', 0, 0, 0) + bytes([1, 0, 0, 0]) + bytes(32) +
                                     param_block(-1, 0, 0, 0, 0, 0, 200, b'') + struct.pack('<III', 0, 0, 0) +
                                     bytes([0]) + wide_bytes('') + bytes([0])),
    }
    for name, data in fixtures.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)
        print(name, len(data))


if __name__ == '__main__':
    main()
