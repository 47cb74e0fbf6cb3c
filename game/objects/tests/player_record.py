#!/usr/bin/env python3
"""Writes player state records from the wire format, independently of the
server code. Each input line holds: mask, spawn group, tagged, deaths, kills,
captures, defences, attacks, team kills, score, call for medic, fire held,
alt fire held, spectator, ping, spawn delay (seconds, float), view mode,
outside HUD offset, time outside world (seconds, float), the three medal
counts, kit, connected. Each output line holds the bit count and the bytes
in hex. Values are written least significant bit first; magnitudes are
clamped to their field."""
import math
import sys


class Writer:
    def __init__(self):
        self.bits = []

    def put(self, value, width):
        for i in range(width):
            self.bits.append((value >> i) & 1)

    def data(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, b in enumerate(self.bits):
            out[i // 8] |= b << (i % 8)
        return out


def clamp(value, high):
    return max(0, min(high, value))


def record(v):
    (mask, group, tagged, deaths, kills, captures, defences, attacks, tks,
     score, medic, fire, alt, spectator, ping, delay, view, hud, outside,
     m1, m2, m3, kit, connected) = v
    w = Writer()
    w.put(mask, 24)
    if mask & 0x2:
        w.put(int(group) & 0x1FF, 9)
    if mask & 0x4:
        w.put(int(tagged), 1)
    for bit, value, high, width in ((0x8, deaths, 255, 9), (0x10, kills, 1023, 11),
                                    (0x20, captures, 255, 9), (0x40, defences, 255, 9),
                                    (0x80, attacks, 255, 9), (0x100, tks, 255, 9)):
        if mask & bit:
            w.put(clamp(int(value), high), width)
    if mask & 0x200:
        score = int(score)
        w.put(1 if score < 0 else 0, 1)
        w.put(min(abs(score), 32767), 15)
    for bit, value in ((0x400, medic), (0x1000, fire), (0x2000, alt), (0x400000, spectator)):
        if mask & bit:
            w.put(int(value), 1)
    if mask & 0x4000:
        w.put(clamp(int(ping), 1023), 11)
    if mask & 0x800:
        seconds = int(math.floor(float(delay))) if float(delay) > 0 else 0
        w.put(clamp(seconds, 127), 8)
    if mask & 0x10000:
        w.put(int(view), 5)
        w.put(int(hud), 1)
    if mask & 0x20000:
        w.put(int(math.floor(float(outside))) & 0xFF, 9)
    for bit, value in ((0x40000, m1), (0x80000, m2), (0x100000, m3)):
        if mask & bit:
            w.put(clamp(int(value), 255), 9)
    if mask & 0x200000:
        w.put(int(kit) & 0xFF, 9)
    w.put(int(connected), 1)
    return len(w.bits), w.data().hex()


def main():
    for line in sys.stdin:
        fields = line.split()
        if not fields:
            continue
        values = [float(f) if '.' in f else int(f) for f in fields]
        bits, hexed = record(values)
        print(bits, hexed)


if __name__ == '__main__':
    main()
