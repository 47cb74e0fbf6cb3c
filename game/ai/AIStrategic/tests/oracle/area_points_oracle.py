#!/usr/bin/env python3
"""The random points of a strategic area, modelled from their rule (two
uniform draws of the shared generator, x before z, single-precision
arithmetic: p + extent * u * scale - extent * 0.5 per axis, the extent twice
the span from the corner to the position) and compared bit for bit with what
the server's code gives. A side other than 1 or 2 draws nothing.

Usage: area_points_oracle.py <dump program>

The generator's model is the effects' oracle's.
"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', '..', '..', 'engine', 'effects', 'tests', 'oracle'))
from effect_values_oracle import Dump, Random, f32  # noqa: E402


def axis(p, corner, u, scale):
    extent = f32(2.0 * f32(p - corner))
    return f32(f32(p + f32(f32(extent * u) * scale)) - f32(extent * 0.5))


def point(corner, position, side, scale, rng):
    if side not in (1, 2):
        return -1.0, -1.0
    x = axis(position[0], corner[0], rng.uniform(), scale)
    z = axis(position[1], corner[1], rng.uniform(), scale)
    return x, z


def text(v):
    return '%.9g' % v


def main():
    dump = Dump(sys.argv[1])
    pick = random.Random(40130)
    areas = [((0, 0), (10, 20)), ((-3.25, 7.5), (12.125, 40.75)), ((5, 5), (5, 5)),
             ((1234.5, 987.25), (1300.75, 1010.5))]
    states = [1, 2**31 - 2, 1973272912] + [pick.randrange(1, 2**31 - 1) for _ in range(12)]
    failures = []
    for corner, position in areas:
        for state in states:
            for side in (0, 1, 2, 3):
                for scale in (1.0, f32(0.8), f32(0.37)):
                    rng = Random(state)
                    want = point(corner, position, side, scale, rng)
                    reply = dump.ask('point %d %s %s %d %s' % (
                        state, ' '.join(text(v) for v in corner), ' '.join(text(v) for v in position), side,
                        text(scale)))
                    ok = (float.fromhex(reply[0]) == want[0] and float.fromhex(reply[1]) == want[1]
                          and int(reply[2]) == rng.state)
                    if not ok:
                        failures.append('%s %s state %d side %d scale %r: %s, want %r' % (
                            corner, position, state, side, scale, reply, want))
    dump.close()
    for f in failures[:20]:
        print('MISMATCH', f)
    if failures:
        print('%d mismatches' % len(failures))
        return 1
    print('area points match the model')
    return 0


if __name__ == '__main__':
    sys.exit(main())
