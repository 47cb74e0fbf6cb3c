#!/usr/bin/env python3
"""Writes the training grounds' height map: 128 x 128 little-endian 16-bit
samples (content/QzTarvish/Levels/training_grounds/Heightmap.raw) for a
512 m terrain whose samples are 1/256 of a 0.2 m y scale each; and its
material map beside it (Materialmap.raw): 64 x 64 bytes, one per 8 m
square, row by row along z: 1 earth, 2 the sand of the shore, 3 the rock
of the hilltop (the materials of MaterialManagerSettings.con).

The play area is a plateau 2 m high; a hill rises to the south-west and
the north-east corner falls to the sea floor, below the 1 m water level.

Usage: make_terrain.py"""
import math
import os
import struct

SIDE = 128
MATERIAL_SIDE = 64
EARTH, SAND, ROCK = 1, 2, 3
WORLD = 512.0
UNIT = 0.2 / 256
PLATEAU = 2.0


def height(x, z):
    shore = math.hypot(WORLD - x, WORLD - z)
    if shore < 160.0:
        return PLATEAU * max(0.0, (shore - 60.0) / 100.0)
    hill = math.hypot(x - 380.0, z - 120.0)
    return PLATEAU + max(0.0, 12.0 * (1.0 - hill / 90.0))


def material(x, z):
    if math.hypot(WORLD - x, WORLD - z) < 160.0:
        return SAND
    return ROCK if height(x, z) > PLATEAU + 6.0 else EARTH


def main():
    spacing = WORLD / SIDE
    out = bytearray()
    for j in range(SIDE):
        for i in range(SIDE):
            out += struct.pack('<H', int(round(height(i * spacing, j * spacing) / UNIT)))
    level = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'content', 'QzTarvish', 'Levels',
                         'training_grounds')
    with open(os.path.join(level, 'Heightmap.raw'), 'wb') as f:
        f.write(out)
    texel = WORLD / MATERIAL_SIDE
    materials = bytes(material((i + 0.5) * texel, (j + 0.5) * texel)
                      for j in range(MATERIAL_SIDE) for i in range(MATERIAL_SIDE))
    with open(os.path.join(level, 'Materialmap.raw'), 'wb') as f:
        f.write(materials)


if __name__ == '__main__':
    main()
