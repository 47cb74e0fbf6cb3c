#!/usr/bin/env python3
"""Writes team score update records from their format, bits least
significant first. Each input line is one record: the 20-bit mask, then the
18 values, the winner and the victory type (all decimal). Prints each
record's bit count and bytes in hex, one line per record."""
import sys

MAGNITUDE = 32767


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for i in range(count):
            self.bits.append((value >> i) & 1)

    def hex(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return out.hex()


def record(mask, values, winner, victory):
    b = Bits()
    b.put(mask, 20)
    for i in range(18):
        if mask >> i & 1:
            v = values[i]
            b.put(1 if v < 0 else 0, 1)
            b.put(min(abs(v), MAGNITUDE), 15)
    if mask >> 18 & 1:
        b.put(0, 1)
        b.put(winner, 2)
    if mask >> 19 & 1:
        b.put(0, 1)
        b.put(victory, 3)
    return b


for line in sys.stdin:
    fields = [int(x) for x in line.split()]
    if not fields:
        continue
    r = record(fields[0], fields[1:19], fields[19], fields[20])
    print(len(r.bits), r.hex())
