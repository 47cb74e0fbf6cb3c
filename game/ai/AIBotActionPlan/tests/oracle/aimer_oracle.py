#!/usr/bin/env python3
"""The ballistic aimer modelled from its rules in single precision (every
operation rounded to a 32-bit float through struct) and compared with what
the server's aimer gives.

Usage: aimer_oracle.py <dump program>

Success flags and step counts must match exactly. Floats go through sine,
cosine, arc tangent, logarithm and exponential, whose last bit may differ
from the model's correctly rounded ones: they are compared within a few
units in the last place (8; one is seen here). The nearest approach comes from a cubic's roots,
solved here in double precision: it is compared within a relative 1e-3.
"""

import math
import struct
import subprocess
import sys

ULPS = 8
UNSET = 0x7fc00001


def f32(x):
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def from_bits(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]


def hexf(x):
    return '%08x' % bits(f32(x))


def ulps_apart(a, b):
    def ordered(x):
        i = bits(x)
        return i if i < 0x80000000 else 0x80000000 - i
    return abs(ordered(a) - ordered(b))


# Single-precision operations.
def add(a, b): return f32(a + b)
def sub(a, b): return f32(a - b)
def mul(a, b): return f32(a * b)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


def sqrtf(a): return f32(math.sqrt(a)) if a >= 0 else math.nan
def sinf(a): return f32(math.sin(a))
def cosf(a): return f32(math.cos(a))
def atan2f(y, x): return f32(math.atan2(y, x))


def logf(a):
    if a < 0 or math.isnan(a):
        return math.nan
    return -math.inf if a == 0 else f32(math.log(a))


def expf(a):
    try:
        return f32(math.exp(a))
    except OverflowError:
        return math.inf


PI = f32(math.pi)
INDIRECT = f32(1.5079645)
CLAMP = f32(1.5393804)
BOUND = 1.5393804430961608


def finite(x):
    return not (math.isinf(x) or math.isnan(x))


class Search:
    def __init__(self, p):
        p = max(p, 0.0)
        self.step = div(PI, add(mul(60.0, p), 5.0))
        self.needed = int(add(mul(8.0, p), 2.0))
        self.halvings = 0
        self.d = 0
        self.bracketed = False

    def move(self, e, up):
        want = 1 if up else -1
        if self.d == 0:
            self.d = want
        elif self.d != want:
            self.bracketed = True
        if self.bracketed:
            self.step = div(self.step, 2.0)
        if up:
            e = add(e, self.step)
            return CLAMP if e > CLAMP else e
        e = sub(e, self.step)
        return -CLAMP if e < -CLAMP else e


def trig(e):
    e = min(max(e, -1000.0), 1000.0)
    return sinf(e), cosf(e)


def horizontal(p):
    return sqrtf(add(mul(p[0], p[0]), mul(p[2], p[2])))


def predict(pos, vel, dt):
    return [add(pos[i], mul(dt, vel[i])) for i in range(3)]


def direction_of(p, h, e):
    if not h > 0:
        return None
    s, c = trig(e)
    d = [mul(div(p[0], h), c), s, mul(div(p[2], h), c)]
    length2 = add(add(mul(d[0], d[0]), mul(d[1], d[1])), mul(d[2], d[2]))
    return d if length2 >= 0.9 else None


def fire(k, g, v, prec, indirect, pos, vel, sample_time, now):
    """(ok, direction, aim point, impact time, vertical extreme, steps)"""
    vert = None
    p = predict(pos, vel, sub(now, sample_time))
    h = horizontal(p)
    e = atan2f(p[1], h)
    if indirect:
        e = div(add(e, INDIRECT), 2.0)
    s_ = Search(prec)
    steps = 0
    impact = now
    failed = False
    while s_.halvings < s_.needed:
        s, c = trig(e)
        if k == 0.0:
            t = div(h, mul(v, c))
            y = add(mul(mul(v, s), t), mul(mul(mul(0.5, g), t), t))
        else:
            t = div(mul(h, sub(1.0, k)), mul(v, c))
            y = add(mul(mul(v, s), t),
                    div(mul(mul(add(mul(mul(k, v), s), g), t), t), mul(2.0, sub(1.0, k))))
        vert = div(t, 2.0)
        impact = add(now, t)
        p = predict(pos, vel, sub(impact, sample_time))
        h = horizontal(p)
        if not finite(h) or not finite(p[1]):
            failed = True
            break
        below = y < p[1]
        if (e >= BOUND) if below else (e <= -BOUND):
            failed = True
            break
        e = s_.move(e, below)
        steps += 1
        if steps == 1025:
            break
        if s_.bracketed:
            s_.halvings += 1
    d = None
    if not failed and s_.bracketed:
        d = direction_of(p, h, e)
    return d is not None, d, p, impact if d is not None else None, vert, steps


def aim(pos, vel, drag, g, v, prec, indirect):
    """(ok, direction, flight time, vertical extreme)"""
    vert = None
    p = list(pos)
    h = horizontal(p)
    e = atan2f(p[1], h)
    if indirect:
        e = div(add(e, INDIRECT), 2.0)
    s_ = Search(prec)
    t = 0.0
    while s_.halvings < s_.needed:
        s, c = trig(e)
        if drag > f32(0.01):
            t = div(-logf(sub(1.0, div(mul(h, drag), mul(v, c)))), drag)
            y = div(add(mul(sub(mul(v, s), div(g, drag)), sub(1.0, expf(mul(-drag, t)))), mul(g, t)), drag)
        else:
            t = div(h, mul(v, c))
            y = add(mul(mul(mul(0.5, g), t), t), mul(mul(v, s), t))
        vert = div(t, 2.0)
        p = predict(pos, vel, t)
        h = horizontal(p)
        if not finite(h) or not finite(p[1]):
            return False, None, None, vert
        below = y < p[1]
        if (e >= CLAMP) if below else (e <= -CLAMP):
            return False, None, None, vert
        e = s_.move(e, below)
        if s_.bracketed:
            s_.halvings += 1
    d = direction_of(p, h, e) if s_.bracketed else None
    return d is not None, d, t if d is not None else None, vert


def impact_position(k, g, v, d, t):
    if k == 0.0:
        vt = mul(v, t)
        return [mul(vt, d[0]), add(mul(vt, d[1]), mul(mul(mul(0.5, g), t), t)), mul(vt, d[2])]
    vel = [mul(v, x) for x in d]
    acc = [mul(k, vel[0]), add(mul(k, vel[1]), g), mul(k, vel[2])]
    den = mul(2.0, sub(1.0, k))
    tt = mul(t, t)
    return [add(mul(vel[i], t), div(mul(acc[i], tt), den)) for i in range(3)]


def cubic_roots(c0, c1, c2, c3):
    """Real roots of c0 + c1 x + c2 x^2 + c3 x^3, in double precision."""
    if c3 == 0.0:
        if c2 == 0.0:
            return [] if c1 == 0.0 else [-c0 / c1]
        disc = c1 * c1 - 4 * c2 * c0
        if disc < 0:
            return []
        r = math.sqrt(disc)
        return [(-c1 - r) / (2 * c2), (-c1 + r) / (2 * c2)]
    a, b, c = c2 / c3, c1 / c3, c0 / c3
    q = (a * a - 3 * b) / 9
    r = (2 * a ** 3 - 9 * a * b + 27 * c) / 54
    if r * r < q ** 3:
        th = math.acos(r / math.sqrt(q ** 3))
        return [-2 * math.sqrt(q) * math.cos((th + k * 2 * math.pi) / 3) - a / 3 for k in range(3)]
    big = -math.copysign(abs(r) + math.sqrt(r * r - q ** 3), r) ** (1 / 3) if r != 0 else 0.0
    big = -math.copysign((abs(r) + math.sqrt(r * r - q ** 3)) ** (1 / 3), r)
    small = q / big if big != 0 else 0.0
    return [big + small - a / 3]


def nearest(k, g, v, pos, vel, d):
    """(ok, position, flight time), the distances measured in double."""
    V = [v * x for x in d]
    A = [(k * V[0]) / (1 - k), (k * V[1] + g) / (1 - k), (k * V[2]) / (1 - k)]
    D = [V[i] - vel[i] for i in range(3)]
    dot = lambda a, b: sum(a[i] * b[i] for i in range(3))
    roots = cubic_roots(-2 * dot(pos, D), 2 * (dot(D, D) - dot(pos, A)), 3 * dot(D, A), dot(A, A))
    best, found, ok = 3.4028235e38, None, False
    for t in roots:
        if t < 0:
            continue
        ok = True
        shot = impact_position(k, g, v, d, f32(t))
        target = [pos[i] + t * vel[i] for i in range(3)]
        dist = sum((shot[i] - target[i]) ** 2 for i in range(3))
        if dist < best:
            best, found = dist, (shot, t)
    return ok, found


def iterate(k, g, v, e, sd, sh, td, dt):
    s, c = trig(e)
    u, w = mul(v, c), mul(v, s)
    x, y, time = sd, sh, 0.0
    if g == 0.0 and k == 0.0:
        time = div(sub(td, sd), u)
        return time, add(sh, mul(w, time))
    if x < td:
        while True:
            if k != 0.0 and g != 0.0:
                u = sub(u, mul(mul(k, u), dt))
                w = add(w, mul(sub(g, mul(k, w)), dt))
            elif g != 0.0:
                w = add(w, mul(g, dt))
            else:
                u = sub(u, mul(mul(k, u), dt))
                w = sub(w, mul(mul(k, w), dt))
            x = add(x, mul(u, dt))
            y = add(y, mul(w, dt))
            time = add(time, dt)
            if x >= td or time >= 5.0:
                break
    return time, y


# How far the shot flown along a returned direction passes the predicted
# target at the impact time, and how far that target is.
def lead_error(k, g, v, pos, vel, sample_time, now, d, impact):
    t = sub(impact, now)
    shot = impact_position(k, g, v, d, t)
    target = predict(pos, vel, sub(impact, sample_time))
    return math.dist(shot, target), math.dist([0, 0, 0], target)


FAILURES = []


def check(what, good, detail=''):
    if not good:
        FAILURES.append('%s %s' % (what, detail))


def close(a, b, ulps=ULPS):
    if a is None or b is None:
        return a is b
    if math.isnan(a) and math.isnan(b):
        return True
    return ulps_apart(a, b) <= ulps or abs(a - b) < 1e-6


def closes(a, b, ulps=ULPS):
    return all(close(a[i], b[i], ulps) for i in range(len(a)))


G = -9.81 * 0.5 * 0.9
FIRE_CASES = [
    # name, k, g, v, precision, indirect, pos, vel, sample time, now
    ('still near', 0.0, G, 300.0, 0.5, 0, (100, 0, 0), (0, 0, 0), 1.0, 1.0),
    ('still precise', 0.0, G, 300.0, 0.75, 0, (100, 5, 40), (0, 0, 0), 1.0, 1.0),
    ('still coarse', 0.0, G, 300.0, 0.0, 0, (100, 0, 0), (0, 0, 0), 1.0, 1.0),
    ('negative precision', 0.0, G, 300.0, -1.0, 0, (100, 0, 0), (0, 0, 0), 1.0, 1.0),
    ('crossing', 0.0, G, 80.0, 0.5, 0, (60, 2, 0), (0, 0, 8), 2.0, 2.1),
    ('crossing precise', 0.0, G, 80.0, 0.75, 0, (60, -3, 20), (-4, 0, 6), 2.0, 2.1),
    ('crossing with drag', 0.05, G, 80.0, 0.5, 0, (60, 2, 0), (0, 0, 8), 2.0, 2.1),
    ('still with drag', 0.1, G, 150.0, 0.75, 0, (200, 10, 50), (0, 0, 0), 0.0, 0.0),
    ('indirect', 0.0, G, 60.0, 0.5, 1, (150, 0, 0), (0, 0, 0), 0.0, 0.0),
    ('indirect moving', 0.0, G, 60.0, 0.75, 1, (150, 0, 30), (3, 0, -2), 0.0, 0.5),
    # Fails at the first prediction: the half flight time tells the start.
    ('indirect start', 0.0, G, 100.0, 0.5, 1, (100, 0, 0), (3e38, 0, 0), 1.0, 1.0),
    ('straight up', 0.0, G, 100.0, 0.5, 0, (0, 50, 0), (0, 0, 0), 0.0, 0.0),
    ('straight down', 0.0, G, 100.0, 0.5, 0, (0, -50, 0), (0, 0, 0), 0.0, 0.0),
    ('exit velocity 0', 0.0, G, 0.0, 0.5, 0, (100, 0, 0), (0, 0, 0), 0.0, 0.0),
    ('out of reach', 0.0, G, 10.0, 0.5, 0, (500, 0, 0), (0, 0, 0), 0.0, 0.0),
    ('at the origin', 0.0, G, 100.0, 0.5, 0, (0, 0, 0), (0, 0, 0), 0.0, 0.0),
    ('no gravity', 0.0, 0.0, 100.0, 0.5, 0, (100, 20, 0), (0, 0, 0), 0.0, 0.0),
]

AIM_CASES = [
    # name, pos, vel, drag, g, v, precision, indirect
    ('still', (100, 0, 0), (0, 0, 0), 0.0, G, 300.0, 0.5, 0),
    ('crossing', (60, 2, 0), (0, 0, 8), 0.0, G, 80.0, 0.75, 0),
    ('small drag ignored', (60, 2, 0), (0, 0, 8), 0.01, G, 80.0, 0.5, 0),
    ('exponential drag', (60, 2, 0), (0, 0, 8), 0.2, G, 80.0, 0.5, 0),
    ('drag out of reach', (200, 0, 0), (0, 0, 0), 0.5, G, 80.0, 0.5, 0),
    ('indirect', (150, 0, 0), (0, 0, 0), 0.0, G, 60.0, 0.5, 1),
    ('negative precision', (100, 0, 0), (0, 0, 0), 0.0, G, 300.0, -2.0, 0),
    ('straight up', (0, 50, 0), (0, 0, 0), 0.0, G, 100.0, 0.5, 0),
]

NEAREST_CASES = [
    # name, k, g, v, pos, vel, direction
    ('level shot', 0.0, G, 100.0, (100, 0, 0), (0, 0, 0), (1, 0, 0)),
    ('crossing', 0.0, G, 80.0, (60, 2, 0), (0, 0, 8), (0.99, 0.05, 0.1)),
    ('with drag', 0.05, G, 80.0, (60, 2, 0), (0, 0, 8), (0.99, 0.05, 0.1)),
    ('only behind', 0.0, 0.0, 100.0, (-100, 0, 0), (0, 0, 0), (1, 0, 0)),
]

ITERATE_CASES = [
    # name, k, g, v, elevation, start distance, start height, target distance, dt
    ('gravity', 0.0, G, 50.0, 0.2, 0.0, 1.0, 100.0, 0.05),
    ('drag and gravity', 0.1, G, 50.0, 0.2, 0.0, 1.0, 100.0, 0.05),
    ('drag only', 0.1, 0.0, 50.0, 0.2, 0.0, 1.0, 100.0, 0.05),
    ('vacuum', 0.0, 0.0, 50.0, 0.2, 10.0, 1.0, 100.0, 0.05),
    ('five seconds', 0.0, G, 10.0, 0.2, 0.0, 0.0, 1000.0, 0.1),
    ('already there', 0.0, G, 10.0, 0.2, 200.0, 3.0, 100.0, 0.1),
]


def floats(*values):
    out = []
    for v in values:
        if isinstance(v, tuple):
            out.extend(f32(x) for x in v)
        else:
            out.append(f32(v))
    return out


def main():
    dump = sys.argv[1]
    lines, expect = [], []
    for op, cases in (('fire', FIRE_CASES), ('aim', AIM_CASES), ('nearest', NEAREST_CASES),
                      ('iterate', ITERATE_CASES)):
        for name, *args in cases:
            vals = floats(*args)
            lines.append(op + ' ' + ' '.join(hexf(x) for x in vals))
            expect.append((op, name, vals))

    out = subprocess.run([dump], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.splitlines()
    if len(out) != len(lines):
        print('expected %d answers, got %d' % (len(lines), len(out)))
        return 1

    def got_floats(words):
        return [None if int(w, 16) == UNSET else from_bits(int(w, 16)) for w in words]

    starts = {}
    for (op, name, vals), answer in zip(expect, out):
        words = answer.split()
        if op == 'fire':
            k, g, v, p, ind = vals[:5]
            pos, vel, st, now = vals[5:8], vals[8:11], vals[11], vals[12]
            ok, d, point, impact, vert, steps = fire(k, g, v, p, ind != 0, pos, vel, st, now)
            got = got_floats(words[1:9])
            check(name, int(words[0]) == int(ok), 'success %s, model %s' % (words[0], ok))
            check(name, int(words[9]) == steps, "steps %s, model %d" % (words[9], steps))
            check(name, closes(got[3:6], point), 'aim point %s, model %s' % (got[3:6], point))
            check(name, close(got[7], vert), 'vertical extreme %s, model %s' % (got[7], vert))
            if ok:
                check(name, closes(got[0:3], d), 'direction %s, model %s' % (got[0:3], d))
                check(name, close(got[6], impact), 'impact %s, model %s' % (got[6], impact))
                if k == 0.0:
                    # The drag laws of the search and of the impact
                    # position differ; without drag the shot flown along
                    # the answer meets the target within the last step.
                    miss, distance = lead_error(k, g, v, pos, vel, st, now, got[0:3], got[6])
                    q = Search(p)
                    last = q.step / 2 ** q.needed
                    check(name, miss <= 2 * distance * last + 0.01, 'lead misses by %g at %g' % (miss, distance))
            else:
                check(name, got[0] is None and got[6] is None, 'failure wrote outputs %s' % got)
            starts[name] = steps
            if name == 'indirect start':
                check(name, close(got[7], 0.5 / math.cos(0.24 * math.pi), 4), 'starts at %s' % got[7])
        elif op == 'aim':
            pos, vel = vals[0:3], vals[3:6]
            drag, g, v, p, ind = vals[6:11]
            ok, d, t, vert = aim(pos, vel, drag, g, v, p, ind != 0)
            got = got_floats(words[1:6])
            check(name, int(words[0]) == int(ok), 'success %s, model %s' % (words[0], ok))
            check(name, close(got[4], vert), 'vertical extreme %s, model %s' % (got[4], vert))
            if ok:
                check(name, closes(got[0:3], d), 'direction %s, model %s' % (got[0:3], d))
                check(name, close(got[3], t), 'flight time %s, model %s' % (got[3], t))
        elif op == 'nearest':
            k, g, v = vals[0:3]
            pos, vel, d = vals[3:6], vals[6:9], vals[9:12]
            ok, found = nearest(k, g, v, pos, vel, d)
            got = got_floats(words[1:5])
            check(name, int(words[0]) == int(ok), 'success %s, model %s' % (words[0], ok))
            if ok and found:
                shot, t = found
                check(name, abs(got[3] - t) <= 1e-3 * max(1.0, abs(t)), 'time %s, model %s' % (got[3], t))
                check(name, all(abs(got[i] - shot[i]) <= 1e-3 * max(1.0, abs(shot[i])) for i in range(3)),
                      'position %s, model %s' % (got[0:3], shot))
        else:
            time, height = iterate(*vals)
            got = got_floats(words[0:2])
            check(name, close(got[0], time) and close(got[1], height),
                  'iteration %s, model %s' % (got, (time, height)))

    # The model's step and halving counts; a negative precision counts as 0.
    check('negative precision', starts['negative precision'] == starts['still coarse'], str(starts))
    s = Search(0.5)
    check('precision 0.5', (s.step, s.needed) == (div(PI, 35.0), 6))
    s = Search(0.75)
    check('precision 0.75', (s.step, s.needed) == (div(PI, 50.0), 8))
    s = Search(0.0)
    check('precision 0', (s.step, s.needed) == (div(PI, 5.0), 2))

    for failure in FAILURES:
        print('FAIL', failure)
    print('%d checks failed' % len(FAILURES) if FAILURES else 'all answers match the model')
    return 1 if FAILURES else 0


if __name__ == '__main__':
    sys.exit(main())
