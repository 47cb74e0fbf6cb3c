#!/usr/bin/env python3
"""Writes the seed corpus of the networkable_kinds fuzz target: byte 0 the
flags (bits 0-1 the kind: 0 bundle, 1 engine, 2 camera, 3 spring; 4 reset;
8 reference point; 16 and 32 the prediction mode; 64 and 128 the engine type,
for a spring 64 a parent and 128 the spring fix off), then two records of
that kind packed LSB first with the tests' encoders."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "net", "networkables", "tests"))
sys.path.insert(0, os.path.join(ROOT, "net", "bitstream", "tests"))
from bit_writer import BitWriter  # noqa: E402
from kind_records import encode  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "networkable_kinds")

ENGINE = {"kind": "engine", "gears": 5, "min_rotation": [-30, 0, -1], "max_rotation": [30, 0, 1], "max_aoa": 20,
          "running": 1, "disabled": 0, "against": 1, "gear": 3, "roll": 0.5, "yaw": -12, "aoa": 4,
          "roll_speed": 1, "rpm": 1.25, "differential": -0.5, "feedback": 2.25}


def bundle(mask, angles, speeds, excess=0.0):
    return {"kind": "bundle", "mask": mask, "angles": angles, "speeds": speeds, "max_speed": [2, 0, 1],
            "excess": excess}


def pack(flags, records):
    w = BitWriter()
    for r in records:
        encode(r, w)
    return bytes([flags]) + w.data()


def camera(flags, positions, follow=-1):
    """Raw positions (mask 0x02 | 0x04 | 0x10 | 0x08), written by hand."""
    w = BitWriter()
    for p in positions:
        w.unsigned(0x1E, 6)
        w.unsigned(0, 2)
        for c in p:
            w.raw_float(c)
        w.signed(follow, 9)
        w.unsigned(1, 1)
        w.unsigned(3, 2)
    return bytes([flags]) + w.data()


def spring(position, displacement, state=1):
    return {"kind": "spring", "state": state, "position": position, "displacement": displacement}


SEEDS = {
    "bundle_turning": pack(0x10, [bundle(0x7F, [-170, 10, 0], [2, 0, 0.5], 4),
                                  bundle(0x0F, [170, 10, 0], [30, 0, 0])]),
    "bundle_reset_cubic": pack(0x24, [bundle(0x47, [90, -45, 180], [0, 0, 0], -41)] * 2),
    "engine_car": pack(0x01, [dict(ENGINE, type=2, mask=0x7FF)] * 2),
    "engine_tank": pack(0x41, [dict(ENGINE, type=6, mask=0x3FF)] * 2),
    "engine_helicopter": pack(0x81, [dict(ENGINE, type=0x20, mask=0x7FF)] * 2),
    "camera_moving": camera(0x12, [[0, 0, 0], [2, 0, 0]]),
    "camera_non_finite": camera(0x02, [[float("nan"), 0, 0], [float("inf"), 1, 1]], follow=17),
    "spring_hung": pack(0x43, [spring([1, -0.25, 0.5], [0, 0.1, 0]), spring([1.5, -0.5, 2], [0.4, 0, 0.3])]),
    "spring_physics_switch_off": pack(0xF7, [spring([100, 3, -7], [0, 0, 0]), spring([0, 0, 0], [0, 0, 0], 0)]),
    "spring_non_finite": pack(0x47, [spring([float("nan"), 0, 0], [0, 0, 0]),
                                     spring([1, 1, 1], [float("inf"), 0, 0])]),
    "truncated": b"\x01\xff",
    "empty": b"\x02",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
