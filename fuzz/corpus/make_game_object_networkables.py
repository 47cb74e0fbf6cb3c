#!/usr/bin/env python3
"""Writes the seed corpus of the game_object_networkables fuzz target: byte 0
the flags (bits 0-1 the kind: 0 projectile, 1 item, 2 kit, 3 control point;
4 reset; 8 reference point; 16 and 32 the prediction mode; 64 and 128 the
projectile's make: plain, cluster, sticky scout, flame-ground cluster), then
two records of that kind packed LSB first with the tests' encoder."""
import base64
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "net", "networkables", "tests"))
sys.path.insert(0, os.path.join(ROOT, "net", "bitstream", "tests"))
from bit_writer import BitWriter  # noqa: E402
from game_object_record import encode  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_object_networkables")

PLAIN = 0x7B7F
ALL = 0xFFFFFFFF


def shot(mask, fields=PLAIN, base=None, **changes):
    r = {"kind": "projectile", "mask": mask, "fields": fields, "only_mask": False, "sticky": False, "base": base,
         "stuck_to": -1, "stick_position": [0, 0, 0], "stick_rotation": [0, 0, 0, 1], "stuck": 0, "below": 0,
         "position": [10.5, 0, -3.25], "rotation": [0, 0.5, 0, 0.8660254], "inactive": 0, "detonated": 0,
         "effect": -1, "ground_position": [0, 0, 0], "ground_material": -1, "command": 255, "visible": 1,
         "launch": [0, 1, 0], "counter": 1, "shooter": 4, "team": 2}
    r.update(changes)
    return r


def pack(flags, records):
    w = BitWriter()
    for r in records:
        encode(r, w)
    return bytes([flags]) + w.data()


def item(kind, mask, owner, team, position=(1.0, 2.0, 3.0), type_=7, enabled=1):
    return {"kind": kind, "mask": mask, "position": list(position), "owner": owner, "type": type_,
            "enabled": enabled, "team": team}


def point(mask, meter, team=1, margin=9, attacker=-3, held=1):
    return {"kind": "control_point", "mask": mask, "team": team, "held": held, "meter": meter, "margin": margin,
            "attacker": attacker}


SEEDS = {
    "projectile_flying": pack(0x10, [shot(0x7FFF), shot(0x1003, position=[20, 1, -3])]),
    "projectile_reference": pack(0x18, [shot(0x1003, base=[10, 0, -3]), shot(0x1003, base=[10, 0, -3],
                                                                            position=[11, 0, -3])]),
    "projectile_inactive_reset": pack(0x04, [shot(0x0204, inactive=1, counter=2)] * 2),
    "projectile_cluster_commands": pack(0x40, [shot(0x01B1, effect=3, command=2, ground_material=5),
                                               shot(0x0020, command=0)]),
    "projectile_sticky_scout": pack(0x90, [shot(0x7FFF, fields=ALL, sticky=True, stuck_to=0x10001, stuck=1,
                                                stick_position=[0.5, 0, -1], below=1),
                                           shot(0x0008, fields=ALL, sticky=True, detonated=1)]),
    "projectile_flame_ground": pack(0xC0, [shot(0x7FFF, only_mask=True)] * 2),
    "projectile_non_finite": pack(0x00, [shot(0x0002, position=[float("nan"), 0, 0]),
                                         shot(0x0040, launch=[float("inf"), 0, 0])]),
    "item_all": pack(0x01, [item("item", 0x1F, -2147483648, -1), item("item", 0x08, 0, 0, enabled=0)]),
    "item_physics": pack(0x31, [item("item", 0x03, 5, 2), item("item", 0x01, 5, 2, position=(float("nan"), 0, 0))]),
    "kit_limits": pack(0x02, [item("kit", 0x0F, 255, 7), item("kit", 0x0F, -1, -1, enabled=0)]),
    "control_point_captured": pack(0x03, [point(0x1F, 1800.0), point(0x1F, -1800.0, team=-2, margin=-3)]),
    "control_point_meter": pack(0x07, [point(0x04, 900.5), point(0x04, -0.25)]),
    # Positions far apart: the estimated speed overflows.
    "projectile_speed_overflow": base64.b64decode("GAPL/QoAcAPFLcDAP/3/IpDJAABmLcDAP/3/HYCMDA8vBw=="),
    "truncated": b"\x00\xff",
    "empty": b"\x03",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
