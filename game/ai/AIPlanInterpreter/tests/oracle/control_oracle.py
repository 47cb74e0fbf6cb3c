#!/usr/bin/env python3
"""The linear and angle regulators modelled from their rules in single
precision (every operation rounded to a 32-bit float through struct) and
compared bit for bit with the server's.

Usage: control_oracle.py <dump program>

The cases pick errors on both sides of every threshold of the factor
tables, closing and opening errors, zero targets, clamping at both ends and
frame times of zero and below (the output then stays as it was).
"""

import math
import struct
import subprocess
import sys


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def hexf(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', f32(x)))[0]


def fromhex(h):
    return struct.unpack('<f', struct.pack('<I', int(h, 16)))[0]


def add(a, b): return f32(a + b)
def sub(a, b): return f32(a - b)
def mul(a, b): return f32(a * b)
def div(a, b): return f32(a / b)


def sign(v):
    return 1.0 if v > 0 else -1.0 if v < 0 else 0.0


def clamp(v):
    return -1.0 if v < -1.0 else 1.0 if v > 1.0 else v


F = f32  # constants as the program writes them


def linear(target, current, previous, output, gain, look, tol, dt):
    if not dt > 0:
        return output
    rate = div(sub(current, previous), dt)
    predicted = add(current, mul(look, rate))
    error = sub(target, predicted)
    s = sign(error)
    rel = div(abs(error), abs(target)) if target != 0 else abs(error)
    t1, t5, t10, t40 = (mul(F(k), tol) for k in (0.01, 0.05, 0.1, 0.4))
    if mul(rate, s) > 0:
        f = F(0.02) if rel < t1 else F(0.27) if rel < t5 else F(0.55) if rel < t10 else 1.0
    else:
        if rel < t1:
            return output
        f = F(0.02) if rel < t5 else F(0.27) if rel < t10 else F(0.55) if rel < t40 else 1.0
    return clamp(sub(output, mul(mul(mul(f, error), gain), dt)))


def angle(error, change, output, gain, look, tol, dt):
    if not dt > 0:
        return output
    w = div(change, dt)
    predicted = add(error, mul(w, look))
    s = sign(predicted)
    p = abs(predicted)
    d1, dh, d2, d4 = (mul(tol, F(k)) for k in (0.017453292, 0.008726646, 0.034906585, 0.06981317))
    if mul(w, s) > 0:
        f = F(28.647888) if p < d1 else F(57.295776) if p < d2 else F(85.943665)
    else:
        if p < dh:
            return output
        f = (F(0.57295775) if p < d1 else F(11.459155) if p < d2
             else F(45.83662) if p < d4 else F(57.295776))
    return clamp(sub(output, mul(mul(mul(f, predicted), gain), dt)))


DT = F(1.0 / 30.0)


def linear_cases():
    cases = []
    # Steady quantity (rate 0, the dead-zone branch) and a closing one at
    # relative errors around each threshold, tolerance 1 and 2.
    for tol in (1.0, 2.0):
        for rel in (0.005, 0.0099, 0.0101, 0.03, 0.049, 0.051, 0.07, 0.099, 0.101, 0.3, 0.399, 0.401, 0.9):
            target = 50.0
            current = F(target * (1 - rel * tol))
            cases.append((target, current, current, 0.1, -1.0, 0.5, tol, DT))        # steady
            cases.append((target, current, F(current - 0.05), 0.1, -1.0, 0.0, tol, DT))  # closing
            cases.append((target, current, F(current + 0.05), 0.1, -0.9, 0.0, tol, DT))  # opening
    # Target 0: the absolute error stands for the relative one.
    for current in (0.005, 0.02, 0.3, -0.3, 2.0):
        cases.append((0.0, current, current, 0.0, -1.0, 0.5, 1.0, DT))
    # Clamping at both ends, and no frame time.
    cases += [(100.0, 0.0, 0.0, 0.99, -1.0, 0.5, 1.0, 0.5), (-100.0, 0.0, 0.0, -0.99, -1.0, 0.5, 1.0, 0.5),
              (10.0, 0.0, 0.0, 0.3, -1.0, 0.5, 1.0, 0.0), (10.0, 0.0, 1.0, 0.3, -1.0, 0.5, 1.0, -0.1)]
    return cases


def angle_cases():
    cases = []
    deg = math.radians(1.0)
    for tol in (1.0, 3.0):
        for k in (0.3, 0.49, 0.51, 0.9, 0.99, 1.01, 1.5, 1.99, 2.01, 3.0, 3.99, 4.01, 10.0):
            error = F(k * deg * tol)
            for change in (0.0, F(0.1 * error), F(-0.1 * error)):
                for e in (error, -error):
                    cases.append((e, change if e > 0 else -change, 0.2, 1.0, 0.0, tol, DT))
    cases.append((F(0.6), F(0.2), 0.0, 1.0, 0.5, 1.0, DT))      # look-ahead enters the prediction
    cases += [(3.0, 0.0, 0.95, -1.0, 0.0, 1.0, 0.5), (3.0, 0.0, -0.95, 1.0, 0.0, 1.0, 0.5),
              (1.0, 0.1, 0.4, 1.0, 0.0, 1.0, 0.0), (1.0, 0.1, 0.4, 1.0, 0.0, 1.0, -DT)]
    return cases


def main():
    lines, expected = [], []
    for c in linear_cases():
        c = tuple(f32(v) for v in c)
        lines.append('linear ' + ' '.join(hexf(v) for v in c))
        expected.append(linear(*c))
    for c in angle_cases():
        c = tuple(f32(v) for v in c)
        lines.append('angle ' + ' '.join(hexf(v) for v in c))
        expected.append(angle(*c))
    out = subprocess.run([sys.argv[1]], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.split()
    if len(out) != len(lines):
        print('expected %d answers, got %d' % (len(lines), len(out)))
        return 1
    failures = 0
    unchanged = 0
    for line, want, got in zip(lines, expected, out):
        if hexf(want) != got:
            failures += 1
            print('%s: model %r (%s), server %r (%s)' % (line, want, hexf(want), fromhex(got), got))
        if hexf(want) == line.split()[4 if line.startswith('linear') else 3]:
            unchanged += 1
    print('%d cases, %d left the output unchanged, %d mismatches' % (len(lines), unchanged, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
