#!/usr/bin/env python3
"""Writes the seed corpus of the lockout_file fuzz target: the file of
lock-outs a server leaves at the restart between maps, written from its
layout ("GHLK", version, write time, parts of kind, length and bytes)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lockout_file")


def lockout_file(parts, version=1, written=1767225600000):
    out = b"GHLK" + struct.pack("<IQI", version, written, len(parts))
    for kind, data in parts:
        out += struct.pack("<II", kind, len(data)) + data
    return out


def source_table(entries, cells=()):
    """Entries (address, count, ms since the last, ms of lock-out left), then
    the sketch: key, age of its generation, the generation, cells (index, value)."""
    out = struct.pack("<I", len(entries))
    for e in entries:
        out += struct.pack("<IIII", *e)
    out += struct.pack("<QIBI", 0x1234, 1000, 0, len(cells))
    for index, value in cells:
        out += struct.pack("<IB", index, value)
    return out


def transport(password, reconnect, told=None):
    """The two tables, then (unless None) the addresses told the reconnect
    password: a count and each address."""
    out = struct.pack("<I", len(password)) + password + struct.pack("<I", len(reconnect)) + reconnect
    if told is not None:
        out += struct.pack("<I", len(told)) + b"".join(struct.pack("<I", a) for a in told)
    return out


def records(tracked, shared=(0, 0, 0)):
    """Records (address, failures, ms since the last, ms of lock-out left),
    then the one of the addresses without a place."""
    out = struct.pack("<I", len(tracked))
    for address, failures, since, left in tracked:
        out += struct.pack("<B", len(address)) + address.encode() + struct.pack("<III", failures, since, left)
    return out + struct.pack("<III", *shared)


SEEDS = {
    "empty": lockout_file([]),
    "all_three": lockout_file([
        (1, transport(source_table([(0x0100007F, 5, 1000, 50000)]), source_table([(0x0200007F, 1, 10, 3000000)], [(7, 1), (65536 + 9, 1)]))),
        (2, records([("127.0.0.1", 0, 20000, 580000)])),
        (3, records([("127.0.0.3", 2, 5000, 0)], (3, 100, 55000))),
    ]),
    "told_addresses": lockout_file([
        (1, transport(source_table([]), source_table([]), [0x1400007F, 0x1500007F, 0x1400007F])),
    ]),
    "console_only": lockout_file([(3, records([("10.0.0.1", 0, 1000, 59000), ("?", 1, 10, 0)]))]),
    "twice_the_same_kind": lockout_file([(3, records([])), (3, records([]))]),
    "version_2": lockout_file([], version=2),
    "long_part": lockout_file([(2, records([]))])[:-4] + struct.pack("<I", 0xFFFFFFFF),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
