#!/usr/bin/env python3
"""Writes the seed corpus of the remote_admin fuzz target: byte 0 odd means
the harness logs in first, byte 1 chooses the piece size, the rest is sent."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "remote_admin")


def message(strings):
    out = struct.pack("<I", len(strings))
    for s in strings:
        data = s.encode() + b"\0"
        out += struct.pack("<I", len(data)) + data
    return out


SEEDS = {
    "request": b"\x01\x40" + message(["Echo 0", "hello", "world"]),
    "one_way_then_request": b"\x01\x03" + message(["Echo 1", "x"]) + message(["Echo", "y"]) + message([]),
    "unknown_service": b"\x01\x05" + message(["Nobody 0", "z"]),
    "huge_count": b"\x01\x40" + struct.pack("<I", 0xFFFFFFFF),
    "huge_length": b"\x01\x40" + struct.pack("<II", 1, 0xFFFFFFFF),
    "login_garbage": b"\x00\x02" + struct.pack("<I", 6) + b"abcde\0" + struct.pack("<I", 3) + b"pw\0",
    "login_too_long": b"\x00\x40" + struct.pack("<I", 5000),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
