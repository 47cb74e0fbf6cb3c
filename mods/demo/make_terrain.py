#!/usr/bin/env python3
"""Writes the training grounds' height map: 128 x 128 little-endian 16-bit
samples (content/QzTarvish/Levels/training_grounds/Heightmap.raw) for a
512 m terrain whose samples are 1/256 of a 0.2 m y scale each.

The play area is a plateau 2 m high; a hill rises to the south-west and
the north-east corner falls to the sea floor, below the 1 m water level.

Usage: make_terrain.py"""
import math
import os
import struct

SIDE = 128
WORLD = 512.0
UNIT = 0.2 / 256
PLATEAU = 2.0


def height(x, z):
    shore = math.hypot(WORLD - x, WORLD - z)
    if shore < 160.0:
        return PLATEAU * max(0.0, (shore - 60.0) / 100.0)
    hill = math.hypot(x - 380.0, z - 120.0)
    return PLATEAU + max(0.0, 12.0 * (1.0 - hill / 90.0))


def main():
    spacing = WORLD / SIDE
    out = bytearray()
    for j in range(SIDE):
        for i in range(SIDE):
            out += struct.pack('<H', int(round(height(i * spacing, j * spacing) / UNIT)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'content', 'QzTarvish', 'Levels',
                        'training_grounds', 'Heightmap.raw')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
