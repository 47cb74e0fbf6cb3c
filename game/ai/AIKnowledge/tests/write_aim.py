#!/usr/bin/env python3
"""Writes a cover mesh file: a little-endian u16 triangle count, then per
triangle three corners of three float32 each.

usage: write_aim.py OUT DECLARED [x y z ...]
DECLARED is the count written; the corners given may be fewer (a short file).
"""
import struct
import sys


def main():
    out, declared = sys.argv[1], int(sys.argv[2])
    values = [float(v) for v in sys.argv[3:]]
    with open(out, "wb") as f:
        f.write(struct.pack("<H", declared))
        f.write(struct.pack("<%df" % len(values), *values))


if __name__ == "__main__":
    main()
