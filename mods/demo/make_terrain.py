#!/usr/bin/env python3
"""Writes the training grounds' height map: 128 x 128 little-endian 16-bit
samples (content/QzTarvish/Levels/training_grounds/Heightmap.raw) for a
512 m terrain whose samples are 1/256 of a 0.2 m y scale each; and its
material map beside it (Materialmap.raw): 64 x 64 bytes, one per 8 m
square, row by row along z: 1 earth, 2 the sand of the shore, 3 the rock
of the hilltop (the materials of MaterialManagerSettings.con).

The play area is a plateau 2 m high; a hill rises east of it and the
north-east corner falls to the sea floor, below the 1 m water level. Each
camp lies behind a bank 4 m high, one height sample wide, so steep that no
soldier's or car's path crosses it and nobody on the plateau sees over it:
in front of the camp and along its two ends, open only at the back, where
the camp's soldiers and cars go out round the ends through the 20 m
between each end and a bank along the camp's back. The second camp's bank
is the first's turned half round the Crossroads at 160, 160, as the level
is; the hill lies beyond the play area, so the plateau is the same seen
from either camp (at 380, 120 it rose behind the second camp alone).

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
BANK = 4.0
CENTRE = 160.0
# The first camp's bank as lines of height samples: (x0, z0, x1, z1), in m.
# The camp's spawn points lie at x 30 to 38, z 148 to 178; the bank's
# slopes take 4 m either side of its line, and the way out at the back is
# the 20 m between the ends and the bank along the level's edge. A car
# turns on 8 m: through the 16 m the ends left it ran into the corner
# between the edge and an end, rocked there for up to 50 s, and one drove
# off the ground's edge.
# The last line runs along the level's west edge, so that nothing leaves
# the ground there; its twin closes the second camp's back likewise.
CAMP_BANK = ((52, 120, 52, 208), (28, 120, 52, 120), (28, 208, 52, 208), (0, 0, 0, 512))


def on_bank(x, z):
    for x0, z0, x1, z1 in CAMP_BANK:
        for u, w in ((x, z), (2 * CENTRE - x, 2 * CENTRE - z)):
            if x0 <= u <= x1 and z0 <= w <= z1:
                return True
    return False


def height(x, z):
    shore = math.hypot(WORLD - x, WORLD - z)
    if shore < 160.0:
        return PLATEAU * max(0.0, (shore - 60.0) / 100.0)
    if on_bank(x, z):
        return PLATEAU + BANK
    hill = math.hypot(x - 440.0, z - 80.0)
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
