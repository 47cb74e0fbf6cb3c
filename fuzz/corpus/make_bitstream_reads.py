#!/usr/bin/env python3
"""Writes the seed corpus of the bitstream_reads fuzz target: byte 0 the
number of operation bytes, then the operations (low three bits the reader,
the rest its width minus one), then the stream bytes."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitstream_reads")


def op(kind, width):
    return bytes([((width - 1) << 3) | kind])


SEEDS = {
    "unsigned_golden": b"\x02" + op(0, 3) + op(0, 9) + b"\xFD\x0F",
    "signed_and_floats": b"\x04" + op(1, 4) + op(2, 12) + op(3, 8) + op(2, 32) + bytes(range(1, 12)),
    "vector_relative": b"\x01" + op(5, 1) + b"\x93\x01\x00\xCC\x00",
    "vector_absolute_nan": b"\x02" + op(5, 1) + op(6, 1) + b"\x00" + struct.pack("<fff", float("nan"), 1e38, -1e38) + b"\x00" * 13,
    "quaternions": b"\x03" + op(4, 16) + op(4, 1) + op(4, 32) + b"\xFF" * 20,
    "raw_and_reposition": b"\x05" + op(7, 32) + op(7, 1) + op(7, 17) + op(0, 32) + op(7, 9) + bytes(range(40)),
    "past_the_end": b"\x08" + op(0, 32) * 8 + b"\x01",
    "empty_stream": b"\x03" + op(0, 1) + op(5, 1) + op(4, 8),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
