#!/usr/bin/env python3
"""The random points of a landing zone, modelled from their rules (two
uniform draws of the shared generator, x then z, single-precision arithmetic)
and compared bit for bit with what the server's code gives.

Usage: landing_zone_oracle.py <dump program>

The generator's model is the effects' oracle's.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', '..', '..', 'engine', 'effects', 'tests', 'oracle'))
from effect_values_oracle import Dump, Random, f32  # noqa: E402

NAN = float('nan')
TRIES = 20


class Zone:
    def __init__(self, a, b, beach):
        self.min = [min(a[0], b[0]), min(a[1], b[1])]
        self.max = [max(a[0], b[0]), max(a[1], b[1])]
        self.beach = beach

    def side_point(self, side, margin, rng):
        u1 = rng.uniform()
        u2 = rng.uniform()
        along_x = f32(self.min[0] + f32(f32(self.max[0] - self.min[0]) * u1))
        along_z = f32(self.min[1] + f32(f32(self.max[1] - self.min[1]) * u2))
        if side == 0:
            return f32(self.min[0] + margin), along_z
        if side == 1:
            return along_x, f32(self.min[1] + margin)
        if side == 2:
            return f32(self.max[0] - margin), along_z
        if side == 3:
            return along_x, f32(self.max[1] - margin)
        return NAN, NAN

    def approach(self, margin, accept, rng):
        opposite = (self.beach + 2) % 4
        point = self.side_point(opposite, margin, rng)
        if accept < 0:
            return False, point, 0
        for query in range(1, TRIES + 1):
            if query == accept:
                return True, point, query
            point = self.side_point(opposite, margin, rng)
        return False, point, TRIES


failures = []


def text(v):
    return '%.9g' % v


def same(reply, want):
    got = float.fromhex(reply)
    if math.isnan(want):
        return math.isnan(got)
    return got == want


def check(ok, what):
    if not ok:
        failures.append(what)


def corners(a, b):
    return ' '.join(text(v) for v in (a[0], a[1], b[0], b[1]))


def main():
    dump = Dump(sys.argv[1])
    pick = random.Random(40122)
    zones = [((0, 0), (10, 20)), ((10, 0), (0, 20)), ((-3.25, 7.5), (12.125, -40.75)),
             ((0, 5), (10, 5)), ((1234.5, 987.25), (1300.75, 1010.5))]
    states = [1, 2**31 - 2, 1973272912] + [pick.randrange(1, 2**31 - 1) for _ in range(12)]
    margins = [0.0, 2.0, f32(0.37)]
    for a, b in zones:
        for state in states:
            for side in (-1, 0, 1, 2, 3, 4, 7):
                for margin in margins:
                    rng = Random(state)
                    want = Zone(a, b, 4).side_point(side, margin, rng)
                    reply = dump.ask('side %d %s %d %s' % (state, corners(a, b), side, text(margin)))
                    what = 'side %s %s %d side %d margin %r: %s' % (a, b, state, side, margin, reply)
                    check(reply[0] == 'ok' and same(reply[1], want[0]) and same(reply[2], want[1])
                          and int(reply[3]) == rng.state, what)
            for beach in (0, 1, 2, 3, 4):
                rng = Random(state)
                want = Zone(a, b, beach).side_point(beach, 0.0, rng)
                reply = dump.ask('beach %d %s %d' % (state, corners(a, b), beach))
                check(reply[0] == '1' and same(reply[1], want[0]) and same(reply[2], want[1])
                      and int(reply[3]) == rng.state, 'beach %s %s %d %d: %s' % (a, b, state, beach, reply))
            for beach in (0, 1, 2, 3, 4):
                for accept in (-1, 0, 1, 3, 20, 21):
                    margin = margins[accept % 3]
                    rng = Random(state)
                    answer, point, queries = Zone(a, b, beach).approach(margin, accept, rng)
                    reply = dump.ask('approach %d %s %d %s %d' % (state, corners(a, b), beach, text(margin), accept))
                    check(reply[0] == str(int(answer)) and same(reply[1], point[0]) and same(reply[2], point[1])
                          and int(reply[3]) == rng.state and int(reply[4]) == queries,
                          'approach %s %s %d beach %d accept %d: %s' % (a, b, state, beach, accept, reply))
    dump.close()
    for f in failures[:20]:
        print('MISMATCH', f)
    if failures:
        print('%d mismatches' % len(failures))
        return 1
    print('landing zone points match the model')
    return 0


if __name__ == '__main__':
    sys.exit(main())
