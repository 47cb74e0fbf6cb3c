#!/usr/bin/env python3
"""The engine's shared generator as its rules give it, for the fake fire
test's expected values: two Lehmer steps per draw modulo 2^31 - 1, the
uniform deviate (((state >> 7) | 1) + 1) / 2^24, and the miss geometry in
single precision.

Usage: fake_fire_draws.py [state] [count]; prints the draws from that
state (the generator's starting state by default).
"""

import struct
import sys

M = 2 ** 31 - 1
START = 1973272912


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def draws(state, count):
    out = []
    for _ in range(count):
        state = state * 24112 % M
        state = state * 26143 % M
        out.append((state, f32((((state >> 7) | 1) + 1) * 2.0 ** -24)))
    return out


def scenario():
    """The test's shots from the starting state: skill 0.5, armour 0.5
    (the target has no unit view), target health 100 at (10, 0, 120), the
    shooter at (10, 0, 20), flat ground at 0."""
    r = [d for _, d in draws(START, 3)]
    factor = f32(f32(0.5 * 0.5) + 0.5)
    for strength in (10.0, 1.0):
        ratio = f32(f32(strength / 0.5) * f32(0.1))
        margin = f32(f32(factor * ratio) - r[0])
        if margin > 0 or r[0] > 0.9:
            print('strength %g: hit, damage %.9g' % (strength, f32(f32(100.0 * 2.0) * margin)))
        else:
            import math
            a = f32(f32(r[1] * f32(3.14159265)) - f32(1.5707963))
            k = f32(4.0 * r[2])
            # d = (0, 0, -1): x + k (cos a d.x - sin a d.z), z + k (sin a d.x + cos a d.z)
            x = f32(10.0 + f32(k * f32(math.sin(a))))
            z = f32(120.0 - f32(k * f32(math.cos(a))))
            print('strength %g: miss, impact %.9g 0 %.9g' % (strength, x, z))


if __name__ == '__main__':
    if len(sys.argv) > 1 and sys.argv[1] == 'scenario':
        scenario()
        sys.exit(0)
    state = int(sys.argv[1]) if len(sys.argv) > 1 else START
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    for raw, r in draws(state, count):
        print('%d %.9g' % (raw, r))
