#!/usr/bin/env python3
"""The spawn-group and kit roulettes of a side, modelled from their rule and
compared with what the server's code gives, draw for draw.

Group roulette: each eligible group weighs the temperature w of its closest
strategic object; its empties e are the empty vehicles known there less the
spawns booked there. With m = 0.1 x the largest weight (at least 0), the total
is max(sum w + 5 m sum e, 0) + n m, one draw u = total x frac, and the walk
subtracts max(w + 5 m e, 0) + m per group; the first group at which the rest
is <= 0 wins, else the last.

Kit roulette (a bot whose side has no group: first a draw for target or not,
then the kit draw): a kit weighs 1 + sum over the six classes of
(armour x value x enemies)^2, kept in single precision after each addition;
u = total x frac, walk subtracting the weights.

Usage: spawn_choice_oracle.py <dump program>
"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', '..', '..', '..', 'engine', 'effects', 'tests', 'oracle'))
from effect_values_oracle import Dump, Random, f32, report  # noqa: E402


def group_choice(groups, rng):
    total = f32(0.0)
    largest = f32(0.0)
    empty_sum = 0
    entries = []
    for i, (w, known, booked) in enumerate(groups):
        e = known - booked
        empty_sum += e
        entries.append((i + 1, w, e))
        total = f32(total + w)
        largest = max(largest, w)
    m = f32(f32(0.1) * largest)
    five_m = f32(5.0 * m)
    t = max(f32(total + f32(five_m * empty_sum)), 0.0)
    t = f32(t + f32(len(entries) * m))
    u = f32(t * rng.uniform())
    for group, w, e in entries:
        u = f32(u - f32(max(f32(w + f32(five_m * e)), 0.0) + m))
        if u <= 0.0:
            return group
    return entries[-1][0]


def kit_choice(enemies, armour, values, rng):
    rng.uniform()  # target or not
    weights = []
    total = f32(0.0)
    for row in values:
        w = f32(1.0)
        for i in range(6):
            t = f32(row[i] * enemies[i])
            a = f32(armour[i] * t)
            w = f32(w + f32(a * a))
        weights.append(w)
        total = f32(total + w)
    u = f32(total * rng.uniform())
    for kit, w in enumerate(weights):
        u = f32(u - w)
        if u <= 0.0:
            return kit
    return len(weights) - 1


def text(v):
    return '%.9g' % v


def main():
    dump = Dump(sys.argv[1])
    pick = random.Random(40145)
    states = [1, 2**31 - 2] + [pick.randrange(1, 2**31 - 1) for _ in range(14)]
    failures = []
    fixed = [
        [(5.0, 0, 0), (1.0, 0, 0), (2.5, 0, 0)],
        [(0.0, 0, 0), (0.0, 0, 0)],             # all cold: the first
        [(3.0, 2, 2), (3.0, 1, 4)],             # booked out, and over-booked
        [(-1.0, 0, 0), (4.0, 3, 0), (0.5, 0, 1)],
    ]
    for _ in range(20):
        n = pick.randrange(1, 6)
        fixed.append([(f32(pick.choice([0.0, pick.uniform(-2, 30)])), pick.randrange(0, 4), pick.randrange(0, 4))
                      for _ in range(n)])
    for groups in fixed:
        for state in states:
            rng = Random(state)
            want = group_choice(groups, rng)
            reply = dump.ask('groups %d %d %s' % (state, len(groups), ' '.join(
                '%s %d %d' % (text(w), e, b) for w, e, b in groups)))
            if int(reply[0]) != want or int(reply[1]) != rng.state:
                failures.append('groups %s state %d: %s, want %d %d' % (groups, state, reply, want, rng.state))
    for _ in range(25):
        count = pick.randrange(1, 9)
        enemies = [f32(pick.choice([0.0, pick.uniform(0, 6)])) for _ in range(6)]
        armour = [f32(pick.uniform(0, 3)) for _ in range(6)]
        values = [[pick.randrange(0, 10) for _ in range(6)] for _ in range(count)]
        for state in states[:6]:
            rng = Random(state)
            want = kit_choice(enemies, armour, values, rng)
            reply = dump.ask('kits %d %d %s %s %s' % (state, count, ' '.join(text(v) for v in enemies),
                                                      ' '.join(text(v) for v in armour),
                                                      ' '.join(' '.join(str(v) for v in row) for row in values)))
            if int(reply[0]) != want or int(reply[1]) != rng.state:
                failures.append('kits %d %s %s %s state %d: %s, want %d %d' % (
                    count, enemies, armour, values, state, reply, want, rng.state))
    dump.close()
    return report(failures, 'spawn choices match the model')


if __name__ == '__main__':
    sys.exit(main())
