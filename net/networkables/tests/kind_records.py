#!/usr/bin/env python3
"""Encodes rotational bundle, engine and spring records as the wire format gives
them, with the bit stream's LSB-first writer. Reads one record per line of
JSON from standard input and prints "hex bits" per record.

bundle: {"kind": "bundle", "mask", "angles": [y, p, r], "speeds": [y, p, r],
         "max_speed": [y, p, r], "excess"}
engine: {"kind": "engine", "mask", "type", "gears", "min_rotation": [x, y, z],
         "max_rotation": [x, y, z], "max_aoa", "running", "disabled",
         "against", "gear", "roll", "yaw", "aoa", "roll_speed", "rpm",
         "differential", "feedback"}
spring: {"kind": "spring", "state", "position": [x, y, z],
         "displacement": [x, y, z]}
Values are expected within their fields.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'bitstream', 'tests'))
from bit_writer import BitWriter, compressed_vector, f32  # noqa: E402


def scaled(w, value, limit, n):
    # The quotient is a single-precision float, as the sender divides.
    limit = f32(limit)
    f = 0.0 if limit == 0 else f32(f32(value) / limit)
    w.unsigned(int(math.trunc((f + 1) * 0.5 * (2 ** n - 1))), n)


def gear_bits(gears):
    n = 1
    while n < 32 and 2 ** n - 1 < gears + 1:
        n += 1
    return n


def bundle(r, w):
    mask = r['mask']
    w.unsigned(mask, 7)
    for axis in range(3):
        if mask & (1 << axis):
            scaled(w, r['angles'][axis], 180.0, 16)
    for axis in range(3):
        if mask & (8 << axis):
            scaled(w, r['speeds'][axis], 16 * abs(r['max_speed'][axis]), 16)
    if mask & 0x40:
        scaled(w, r['excess'], 41.0, 16)


def engine(r, w):
    mask = r['mask']
    tank = r['type'] & 0x04
    heli = r['type'] & 0x20
    l1 = max(abs(r['min_rotation'][2]), abs(r['max_rotation'][2]))
    l2 = max(abs(r['min_rotation'][0]), abs(r['max_rotation'][0]))
    w.unsigned(mask, 11)
    for bit, name in ((0x1, 'running'), (0x2, 'disabled'), (0x4, 'against')):
        if mask & bit:
            w.unsigned(1 if r[name] else 0, 1)
    if mask & 0x8:
        w.unsigned(r['gear'], gear_bits(r['gears']))
    if mask & 0x10:
        scaled(w, r['roll'], l1, 16)
    if mask & 0x20 and not heli:
        scaled(w, r['yaw'], l2, 16)
    if mask & 0x400 and heli:
        scaled(w, r['aoa'], abs(r['max_aoa']), 12)
    if mask & 0x40:
        scaled(w, r['roll_speed'], 1.25 * l1, 16)
    if mask & 0x80:
        scaled(w, r['rpm'], 1.25, 12)
    if mask & 0x100 and tank:
        scaled(w, r['differential'], 1.0, 12)
    if mask & 0x200:
        scaled(w, r['feedback'], 4.5, 12)


HIGH_COMPRESSION = (32, 12, 10, 8)


def spring(r, w):
    w.unsigned(1 if r['state'] else 0, 1)
    if r['state']:
        for name in ('position', 'displacement'):
            compressed_vector(w, r[name], (0.0, 0.0, 0.0), f32(0.002), HIGH_COMPRESSION)


def encode(record, writer):
    {'bundle': bundle, 'engine': engine, 'spring': spring}[record['kind']](record, writer)


if __name__ == '__main__':
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        writer = BitWriter()
        encode(json.loads(line), writer)
        print(writer.data().hex(), len(writer.bits))
