#!/usr/bin/env python3
"""Writes the seed corpus of the replication_set_net_update fuzz target:
byte 0 the flags (1 baseline, 2 reset, 4 reference point, 8 mobile nodes,
16 armour, 32 and 64 the prediction mode), then with a baseline its 1024
bytes and a 16-bit cursor, then the records of two properties of simple
objects, packed LSB first with the simple-object encoder of the tests."""
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "net", "networkables", "tests"))
sys.path.insert(0, os.path.join(ROOT, "net", "bitstream", "tests"))
from simple_object_record import encode  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replication_set_net_update")

MOBILE = {"speed": [1, 0, -2], "accel": [0, -9.75, 0], "rotspeed": [0, 0.25, 0], "rotaccel": [0.125, 0, 0],
          "posfric": [0.5, 0.5, 0.5], "rotfric": [0.25, 0, 0], "sleeping": 1}


def record(mask, position, base=None, mobile=None, hp_max=None, hp=0):
    return bytes.fromhex(encode({"mask": mask, "position": position, "base": base, "rotation": [0.5, 0.5, 0.5, 0.5],
                                 "mobile": mobile, "hp": hp, "hp_max": hp_max, "team": 1})[0])


def baseline(cursor, position=(10, -20, 30)):
    data = bytearray(1024)
    data[0:12] = struct.pack("<fff", *position)
    return bytes(data) + struct.pack("<H", cursor)


SEEDS = {
    "raw_positions": b"\x00" + record(0x403, [1.5, -2, 3]) + record(0x403, [4, 5, 6]) * 3,
    "reference_point": b"\x06" + record(0x403, [10.5, -20, 30], base=[10, -20, 30]) * 4,
    "mobile_armour": b"\x38" + record(0x7FF, [1, 2, 3], mobile=MOBILE, hp_max=127, hp=90) * 4,
    "baseline": b"\x01" + baseline(0) + record(0x7FF, [10.25, -20, 30], base=[10, -20, 30]) * 4,
    "baseline_full": b"\x09" + baseline(450) + record(0x403, [1, 2, 3]) * 4,
    "non_finite": b"\x08" + record(0x403, [float("nan"), 0, float("inf")]) + record(0x403, [3e38, -3e38, 3e38]) * 3,
    "cubic_prediction": b"\x48" + record(0x403, [1, 1, 1]) * 2 + record(0x403, [2, 2, 2]) * 2,
    "truncated": b"\x10" + record(0x7FF, [1, 2, 3], hp_max=127)[:5],
    "empty": b"\x00",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
