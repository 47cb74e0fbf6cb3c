#!/usr/bin/env python3
"""Encodes soldier and fire arms records as the wire format gives them, with
the bit stream's LSB-first writer. Reads one record per line of JSON from
standard input and prints "hex bits" per record.

soldier: {"kind": "soldier", "mask", "support": 0/1, "stance",
          "position": [x, y, z], "base": null (raw form) or [x, y, z],
          "rotation": [x, y, z, w], "speed", "accel", "friction": [x, y, z],
          "speed_base", "accel_base", "friction_base": [x, y, z] (zero when
          absent), "yaw", "pitch" (degrees), "states": N, "lower", "upper",
          "yaw_input", "throttle_input" (-127..127), "hp", "hp_max" (null:
          no armour), "item", "bits", "below": 0/1}
fire arms: {"kind": "firearms", "mask", "size", "count_limit", "first",
          "last", "count", "alt": null or {"size", "count_limit", "first",
          "last", "count"}}
Values are written as given; a state index is not checked against N.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'bitstream', 'tests'))
from bit_writer import BitWriter, compressed_vector, f32  # noqa: E402

ZERO = [0.0, 0.0, 0.0]


def signed_float(w, v, n):
    w.unsigned(int(math.trunc((v + 1) * 0.5 * (2 ** n - 1))), n)


def smallest_bits(top):
    # the smallest k with 2^k - 1 >= top
    k = 0
    while 2 ** k - 1 < top:
        k += 1
    return k


def soldier(r, w):
    mask = r['mask']
    w.unsigned(mask, 14)
    w.unsigned(r.get('support', 0), 1)
    if mask & 0x2000:
        signed_float(w, f32(r['stance']), 8)
    if mask & 0x0001:
        if r.get('base') is None:
            w.unsigned(0, 2)
            for c in r['position']:
                w.raw_float(c)
        else:
            compressed_vector(w, r['position'], r['base'], f32(0.001))
    if mask & 0x0004:
        x, y, z, qw = r['rotation']
        w.unsigned(1 if qw < 0 else 0, 1)
        for c in (x, y, z):
            signed_float(w, c, 32)
    if mask & 0x0002:
        compressed_vector(w, r['speed'], r.get('speed_base', ZERO), f32(0.001))
    if mask & 0x0200:
        compressed_vector(w, r['accel'], r.get('accel_base', ZERO), f32(0.0001))
    if mask & 0x0400:
        compressed_vector(w, r['friction'], r.get('friction_base', ZERO), f32(0.0001))
    for bit, name in ((0x0008, 'yaw'), (0x0010, 'pitch')):
        if mask & bit:
            signed_float(w, f32(f32(r[name]) / 90.0), 18)
    k = smallest_bits(r.get('states', 0))
    for bit, name in ((0x0020, 'lower'), (0x0040, 'upper')):
        if mask & bit and k:
            w.unsigned(r[name], k)
    if mask & 0x2000:
        w.unsigned((r['yaw_input'] & 0xFF) | ((r['throttle_input'] & 0xFF) << 8), 16)
    if mask & 0x0080 and r.get('hp_max') is not None:
        w.unsigned(r['hp'], smallest_bits(int(math.trunc(r['hp_max'])) + 1))
    if mask & 0x0100:
        w.unsigned(r['item'] & 0xFFFFFFFF, 32)
    if mask & 0x0800:
        w.unsigned(r['bits'] & 0x1FFF, 13)
    if mask & 0x1000:
        w.unsigned(r['below'], 1)


def offset(w, value, offset, top):
    k = smallest_bits(top + 1)
    if k:
        w.unsigned(value + offset, k)


def firearms(r, w):
    mask = r['mask']
    w.unsigned(mask, 7)
    s, c = r['size'], r['count_limit']
    if mask & 0x01:
        offset(w, r['first'], s + 2, 2 * s + 2)
    if mask & 0x20:
        offset(w, r['last'], s + 2, 2 * s + 2)
    if mask & 0x02:
        offset(w, r['count'], 1, c + 1)
    a = r.get('alt')
    if a is not None:
        s, c = a['size'], a['count_limit']
        if mask & 0x08:
            offset(w, a['first'], s + 2, 2 * s + 2)
        if mask & 0x40:
            offset(w, a['last'], s + 2, 2 * s + 2)
        if mask & 0x10:
            offset(w, a['count'], 1, c + 1)


if __name__ == '__main__':
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        record = json.loads(line)
        writer = BitWriter()
        {'soldier': soldier, 'firearms': firearms}[record['kind']](record, writer)
        print(writer.data().hex(), len(writer.bits))
