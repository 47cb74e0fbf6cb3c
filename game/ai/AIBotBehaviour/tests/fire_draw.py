#!/usr/bin/env python3
"""The fire behaviours' per-target random factor, written from its
definition: prints (equipment, target, r, factor) for the pairs that
FireBehaviourTest checks."""
import struct

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def soft_step(x):
    a = f32(f32(2.0 * f32(x)) - f32(0.95))
    return f32(a ** 21.0 * f32(1.012) + 1.0)

def draw(equipment, target):
    m = 2**31 - 1
    s = (equipment + 2 * target) % 2**31
    s = s * 24112 % m
    s = s * 26143 % m
    return f32((((s >> 7) | 1) + 1) / 2**24)

# The curve: 0 to 1 in 33 intervals (1 / 0.03 in single precision).
COUNT = int((1.0 - 0.0) / f32(0.03))
SAMPLES = [soft_step(f32(i * (1.0 / COUNT))) for i in range(COUNT + 1)]
SAMPLES[0], SAMPLES[COUNT] = soft_step(0.0), soft_step(1.0)

def factor(r):
    d = 1.0 / COUNT
    k = COUNT if r == 1.0 else min(int(r / d), COUNT)
    if k >= COUNT:
        return SAMPLES[k]
    return f32(SAMPLES[k] + f32((r - k * d) / d) * f32(SAMPLES[k + 1] - SAMPLES[k]))

if __name__ == '__main__':
    for e, t in [(1, 2), (2, 1), (1000, 77), (65536, 131073), (2**31 - 1, 5), (4000000000, 3000000000)]:
        r = draw(e, t)
        print('{%du, %du, %.9gf, %.9gf},' % (e, t, r, factor(r)))
    print('soft step:', soft_step(0.0), soft_step(0.9), soft_step(1.0))
