#!/usr/bin/env python3
"""Writes the seed corpus of the soldier_firearms fuzz target: byte 0 the
flags (1 the fire arm, 2 reset, 4 baseline, 8 reference point, 16 and 32 the
prediction mode, 64 a seat or an alternative weapon, 128 a plain soldier or
magazines without size and count), then three records packed LSB first with
the tests' encoder."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "net", "networkables", "tests"))
sys.path.insert(0, os.path.join(ROOT, "net", "bitstream", "tests"))
from bit_writer import BitWriter  # noqa: E402
from soldier_records import firearms, soldier  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "soldier_firearms")


def running(mask, x, support=0, base=None, position=None):
    return {"kind": "soldier", "mask": mask, "support": support, "stance": -0.5,
            "position": position or [x, 2.0, -3.0], "base": base, "rotation": [0, 0, 0, 1],
            "speed": [10, 0, 0], "accel": [0.5, 0, 0], "friction": [0.125, 0, 0], "yaw": 45, "pitch": -30,
            "states": 5, "lower": 3, "upper": 4, "yaw_input": 100, "throttle_input": -127, "hp": 57,
            "hp_max": 100, "item": 2, "bits": 0x1234, "below": 1}


def rifle(mask, first, last, count, alt=True):
    return {"kind": "firearms", "mask": mask, "size": 30, "count_limit": 4, "first": first, "last": last,
            "count": count,
            "alt": {"size": 5, "count_limit": 3, "first": 2, "last": 5, "count": 2} if alt else None}


def pack(flags, records):
    w = BitWriter()
    for r in records:
        {"soldier": soldier, "firearms": firearms}[r["kind"]](r, w)
    return bytes([flags]) + w.data()


SEEDS = {
    "soldier_running_cubic": pack(0x20, [running(0x3FFF, x) for x in (0.0, 1.0, 2.0)]),
    "soldier_linear_reference": pack(0x18, [running(0x3DFF, x, base=[10, -20, 30]) for x in (9.0, 10.0, 11.0)]),
    "soldier_baseline": pack(0x24, [running(0x3FFF, x, base=[-20.0, -19.5, -19.0]) for x in (-20.0, -19.0, -18.0)]),
    "soldier_on_support": pack(0x00, [running(0x3FFF, x, support=1) for x in (0.0, 2.0, 4.0)]),
    "soldier_seated_reset": pack(0x42, [running(0x0018, 0.0)] * 3),
    "soldier_plain": pack(0x90, [running(0x3F7F, x) for x in (0.0, 1.0, 2.0)]),
    "soldier_non_finite": pack(0x00, [running(0x0001, 0.0, position=[float("nan"), float("inf"), 0.0])] * 3),
    "soldier_state_beyond": pack(0x02, [dict(running(0x0060, 0.0), lower=6, upper=7)] * 3),
    "firearms_full": pack(0x41, [rifle(0x7F, 12, 7, 4), rifle(0x23, 0, 30, 2), rifle(0x02, 0, 0, 4)]),
    "firearms_count_minus_one": pack(0x01, [rifle(0x03, 5, 0, -1, alt=False)] * 3),
    "firearms_no_size": pack(0x81, [{"kind": "firearms", "mask": 0x7F, "size": -1, "count_limit": -1,
                                     "first": -1, "last": -1, "count": -1, "alt": None}] * 3),
    "empty": b"",
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
