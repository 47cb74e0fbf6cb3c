#!/usr/bin/env python3
"""An LSB-first bit writer for the game's bit stream, written from the wire
format: bit p of the stream is bit (p % 8) of byte p // 8, values go least
significant bit first.

Reads one operation per line from standard input and prints the bytes as hex:
  u VALUE BITS        unsigned
  s VALUE BITS        sign bit (1 negative) then the magnitude in BITS - 1
  f VALUE BITS        float in [-1, 1]: trunc((v + 1) / 2 * (2^BITS - 1))
  v X Y Z BX BY BZ P  compressed vector (table 32, 20, 16, 12)
  r X Y Z             three raw little-endian 32-bit floats
"""
import math
import struct
import sys


class BitWriter:
    def __init__(self):
        self.bits = []

    def unsigned(self, value, n):
        for i in range(n):
            self.bits.append((value >> i) & 1)

    def signed(self, value, n):
        self.unsigned(1 if value < 0 else 0, 1)
        if n > 1:
            self.unsigned(abs(value), n - 1)

    def raw_float(self, value):
        for byte in struct.pack('<f', value):
            self.unsigned(byte, 8)

    def data(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for p, bit in enumerate(self.bits):
            out[p // 8] |= bit << (p % 8)
        return bytes(out)


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def compressed_vector(w, v, base, precision, table=(32, 20, 16, 12)):
    d = [f32(a - b) for a, b in zip(v, base)]
    scale = f32(1.0 / precision)
    length = math.sqrt(sum(c * c for c in d)) * scale
    k = 0
    for candidate in (3, 2, 1):
        if length < 2 ** (table[candidate] - 1):
            k = candidate
            break
    w.unsigned(k, 2)
    if k == 0:
        for c in v:
            w.raw_float(c)
        return
    for c in d:
        w.signed(int(math.trunc(c * scale)), table[k])


def main():
    w = BitWriter()
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        op, args = parts[0], parts[1:]
        if op == 'u':
            w.unsigned(int(args[0]), int(args[1]))
        elif op == 's':
            w.signed(int(args[0]), int(args[1]))
        elif op == 'f':
            n = int(args[1])
            w.unsigned(int(math.trunc((float(args[0]) + 1) * 0.5 * (2 ** n - 1))), n)
        elif op == 'v':
            nums = [float(a) for a in args]
            compressed_vector(w, nums[0:3], nums[3:6], f32(nums[6]))
        elif op == 'r':
            for a in args:
                w.raw_float(float(a))
        else:
            raise SystemExit('unknown operation ' + op)
    sys.stdout.write(w.data().hex())


if __name__ == '__main__':
    main()
