#!/usr/bin/env python3
"""The random generator, the distribution draws and the over-time curves,
modelled here from their rules (integer Lehmer steps, single-precision
arithmetic through struct) and compared with what the server's code gives.

Usage: effect_values_oracle.py <dump program>

Raw values, uniform draws, curve samples and curve reads must match bit for
bit. Values that pass through a logarithm may differ from the model's by
the logarithm's last bit: they are compared within a few units in the last
place, and the generator states after each draw must match exactly.
"""

import math
import struct
import subprocess
import sys

M = 2**31 - 1
DEFAULT_STATE = 1973272912


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def from_bits(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]


def ulps_apart(a, b):
    def ordered(x):
        i = bits(x)
        return i if i < 0x80000000 else 0x80000000 - i
    return abs(ordered(a) - ordered(b))


class Random:
    spare = None  # shared by every instance

    def __init__(self, state=DEFAULT_STATE):
        self.state = state

    def raw(self):
        x = self.state * 24112 % M
        x = x * 26143 % M
        self.state = x
        return x

    def uniform(self):
        r = self.raw()
        return f32(((r >> 7) | 1) + 1) * 2.0**-24

    def normal(self):
        if Random.spare is not None:
            x2, Random.spare = Random.spare, None
            return x2
        while True:
            v1 = f32(2.0 * self.uniform() - 1.0)
            v2 = f32(2.0 * self.uniform() - 1.0)
            s = f32(f32(v1 * v1) + f32(v2 * v2))
            if s <= 1.0 and s != 0.0:
                break
        f = f32(math.sqrt(f32(f32(-2.0 * f32(math.log(s))) / s)))
        Random.spare = f32(v2 * f)
        x1 = f32(v1 * f)
        return max(-2.0, min(2.0, x1))


def draw(kind, a, b, flag, rng):
    """Returns the value and whether a logarithm was involved."""
    logged = False
    if kind == 0:
        v = a
    elif kind == 1:
        v = f32(f32(rng.uniform() * f32(b - a)) + a)
    elif kind == 2:
        v = f32(-a * f32(math.log(rng.uniform())))
        logged = True
    elif kind == 3:
        v = f32(a + f32(b * rng.normal()))
        logged = True
    else:
        v = 0.0
    if flag and rng.uniform() <= 0.5:
        v = -v
    return v, logged


def generate(samples, keys):
    i = 0
    while True:
        j = next((k for k in range(i + 1, 101) if k in keys), None)
        if j is None:
            if 100 not in keys:
                samples[100] = samples[i]
            j = 100
        for k in range(i, j + 1):
            samples[k] = f32(f32(f32((j - k) * samples[i]) + f32((k - i) * samples[j])) / (j - i))
        if j >= 100:
            return
        i = j


def curve(default, entries):
    samples = [f32(default)] * 101
    keys = set()
    for index, value in entries:
        if 0 <= index <= 100:
            samples[index] = f32(value)
            keys.add(index)
            generate(samples, keys)
    return samples


def read(samples, t):
    if math.isnan(t) or t > 1.0:
        t = 1.0
    elif t < 0.0:
        t = 0.0
    p = f32(t * 100.0)
    i = int(p)
    if i >= 100:
        return samples[100]
    f = f32(p - i)
    return f32(f32(f32(1.0 - f) * samples[i]) + f32(f * samples[i + 1]))


def hexf(x):
    return '0x%08x' % bits(f32(x))


class Dump:
    def __init__(self, program):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, line):
        self.proc.stdin.write(line + '\n')
        self.proc.stdin.flush()
        return self.proc.stdout.readline().split()

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def report(mismatches, agreed):
    """Prints the first mismatches and their count, or the agreement; the
    exit status."""
    for m in mismatches[:20]:
        print('MISMATCH', m)
    if mismatches:
        print('%d mismatches' % len(mismatches))
        return 1
    print(agreed)
    return 0


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def main():
    dump = Dump(sys.argv[1])

    # The first raw values from the default state, and from other seeds.
    first = [int(x) for x in dump.ask('raw %d 3' % DEFAULT_STATE)]
    check(first == [860127133, 1317664762, 931142530], 'default sequence %s' % first)
    for seed in (1, 12345, 2**31 - 2, 0x7fffffff & 1766000000):
        rng = Random(seed)
        want = [rng.raw() for _ in range(50)]
        got = [int(x) for x in dump.ask('raw %d 50' % seed)]
        check(got == want, 'raw from %d' % seed)

    # Draws of every kind, with and without the random sign, from several
    # states. Normal draws are asked in even numbers so that the shared
    # spare is used up by the end of each request, on both sides.
    dists = [
        (0, 2.5, 0.0), (1, -1.0, 3.0), (1, 6.0, 2.0), (2, 0.75, 0.0),
        (3, 0.0, 1.0), (3, 10.0, 4.0), (7, 1.0, 1.0),
    ]
    for kind, a, b in dists:
        for flag in (0, 1):
            for seed in (DEFAULT_STATE, 70, 63, 987654321):
                rng = Random(seed)
                got = dump.ask('draw %d %s %s %d %d 40' % (kind, hexf(a), hexf(b), flag, seed))
                for n, item in enumerate(got):
                    value_bits, state = item.split(':')
                    value = from_bits(int(value_bits, 16))
                    want, logged = draw(kind, f32(a), f32(b), flag, rng)
                    where = 'kind %d %g/%g sign %d seed %d draw %d' % (kind, a, b, flag, seed, n)
                    check(int(state) == rng.state, where + ': state %s, model %d' % (state, rng.state))
                    if logged:
                        check(ulps_apart(value, want) <= 4, where + ': %r, model %r' % (value, want))
                    else:
                        check(bits(value) == bits(want), where + ': %r, model %r' % (value, want))

    # Curves: keys set one by one, each followed by a regeneration; reads
    # between samples, at the ends, outside 0..1 and at 0/0.
    cases = [
        (1.0, []),
        (1.0, [(50, 3.0)]),
        (1.0, [(25, 0.5)]),
        (0.3, [(0, 0.1), (33, 0.7), (34, -2.0), (99, 5.5)]),
        (2.0, [(100, 7.0)]),
        (1.0, [(7, 0.1), (61, 0.37), (100, 0.9), (3, 1.7)]),
    ]
    reads = [0.0, 0.125, 0.333, 0.5, 0.999, 1.0, -1.0, 2.0, float('nan')]
    for default, entries in cases:
        line = 'curve %s %s @ %s' % (
            hexf(default), ' '.join('%d:%s' % (i, hexf(v)) for i, v in entries),
            ' '.join(hexf(t) for t in reads))
        got = dump.ask(line)
        at = got.index('@')
        want = curve(default, entries)
        samples = [int(x, 16) for x in got[:at]]
        check(samples == [bits(x) for x in want], 'curve %s: samples differ' % (entries,))
        for t, x in zip(reads, got[at + 1:]):
            check(int(x, 16) == bits(read(want, f32(t))), 'curve %s at %r' % (entries, t))

    dump.close()
    for f in failures[:30]:
        print('MISMATCH', f)
    print('%d mismatches' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
