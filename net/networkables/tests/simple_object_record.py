#!/usr/bin/env python3
"""Encodes simple-object records as the wire format gives them, with the bit
stream's LSB-first writer. Reads one record per line of JSON from standard
input and prints one hex line per record. Fields:
  mask       the 11-bit field mask
  position   [x, y, z]
  base       reference of the position: null for the raw form, else [x, y, z]
  rotation   [x, y, z, w], written with 32 bits per component
  mobile     null, or {"speed", "accel", "rotspeed", "rotaccel", "posfric",
             "rotfric": [x, y, z], "sleeping": 0 or 1, "speed_base",
             "rotspeed_base": [x, y, z] (zero when absent)}
  hp, hp_max hit points and the armour's maximum (hp_max null: no armour)
  team       0..3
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


def hit_point_bits(maximum):
    whole = max(0, int(math.trunc(maximum)))
    n = 1
    while n < 32 and 2 ** n - 1 < whole + 1:
        n += 1
    return n, whole


def encode(r):
    w = BitWriter()
    mask = r['mask']
    w.unsigned(mask & 0x7FF, 11)
    if mask & 0x002:
        if r.get('base') is None:
            w.unsigned(0, 2)
            for c in r['position']:
                w.raw_float(c)
        else:
            compressed_vector(w, r['position'], r['base'], f32(0.0005))
    if mask & 0x001:
        x, y, z, qw = r['rotation']
        w.unsigned(1 if qw < 0 else 0, 1)
        for c in (x, y, z):
            signed_float(w, c, 32)
    m = r.get('mobile')
    if m is not None:
        fine = f32(0.0001)
        if mask & 0x004:
            compressed_vector(w, m['speed'], m.get('speed_base', ZERO), f32(0.001))
        if mask & 0x020:
            compressed_vector(w, m['accel'], ZERO, fine)
        if mask & 0x008:
            compressed_vector(w, m['rotspeed'], m.get('rotspeed_base', ZERO), f32(0.001))
        if mask & 0x040:
            compressed_vector(w, m['rotaccel'], ZERO, fine)
        if mask & 0x100:
            compressed_vector(w, m['posfric'], ZERO, fine)
        if mask & 0x200:
            compressed_vector(w, m['rotfric'], ZERO, fine)
        if mask & 0x080:
            w.unsigned(m['sleeping'], 1)
    if mask & 0x010 and r.get('hp_max') is not None:
        n, whole = hit_point_bits(r['hp_max'])
        w.unsigned(min(max(r['hp'], 0), whole), n)
    if mask & 0x400:
        w.unsigned(r['team'] & 3, 2)
    return w.data().hex(), len(w.bits)


def main():
    for line in sys.stdin:
        if line.strip():
            data, bits = encode(json.loads(line))
            print(data, bits)


if __name__ == '__main__':
    main()
