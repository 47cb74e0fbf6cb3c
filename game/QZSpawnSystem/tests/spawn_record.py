#!/usr/bin/env python3
"""Writes spawn group update records from their format, bits least
significant first. Each input line is one record: the lowest rolling group
number, then five numbers per group (group number, team, active, x byte,
z byte), all decimal. Prints each record's bit count and bytes in hex, one
line per record."""
import sys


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


def record(lowest, groups):
    b = Bits()
    b.put(lowest, 12)
    b.put(len(groups), 6)
    for number, team, active, x, z in groups:
        b.put(number, 8)
        b.put(1 if team < 0 else 0, 1)
        b.put(abs(team), 3)
        b.put(active, 1)
        b.put(x, 8)
        b.put(z, 8)
    return b


for line in sys.stdin:
    fields = [int(x) for x in line.split()]
    if not fields:
        continue
    groups = [fields[i:i + 5] for i in range(1, len(fields), 5)]
    r = record(fields[0], groups)
    print(len(r.bits), r.hex())
