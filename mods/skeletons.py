#!/usr/bin/env python3
"""Writes the skeletons that a mod's object scripts name but its content
does not hold, when the archives are packed: every line
`ObjectTemplate.createSkeleton <file>` of a script in the archive whose
file is missing gets the demo soldier's skeleton.

Skeleton file (little-endian, packed), version 2: u32 2, u32 bone count
(at most 80), then per bone, parents first: the name as a u16 length
counting a zero byte, the name and the zero byte; the u16 index of the
parent (0xffff for the root); the local rotation as a quaternion of four
floats (x, y, z, then w) and the local position as three floats.

The bones are laid out standing up (x right, y up, z forward, in metres
above the point between his feet, the root at the pelvis a metre up) and
written z-up, (x, y, z) -> (x, -z, y), the way the soldier turns his
skeleton back when he poses it."""
import re
import struct

CREATE_SKELETON = re.compile(r"^\s*ObjectTemplate\.createSkeleton\s+(\S+)", re.IGNORECASE | re.MULTILINE)

# name, parent name, position relative to the parent (standing up).
SOLDIER_BONES = [
    ("Bip01", None, (0.0, 1.0, 0.0)),
    ("Bip01 Pelvis", "Bip01", (0.0, 0.0, 0.0)),
    ("Bip01 Spine", "Bip01 Pelvis", (0.0, 0.1, 0.0)),
    ("Bip01 Spine1", "Bip01 Spine", (0.0, 0.25, 0.0)),
    ("Bip01 Neck", "Bip01 Spine1", (0.0, 0.2, 0.0)),
    ("Bip01 Head", "Bip01 Neck", (0.0, 0.1, 0.0)),
    ("Bip01 HeadTop", "Bip01 Head", (0.0, 0.22, 0.0)),
    ("Bip01 L Thigh", "Bip01 Pelvis", (-0.1, -0.05, 0.0)),
    ("Bip01 L Calf", "Bip01 L Thigh", (0.0, -0.45, 0.0)),
    ("Bip01 L Foot", "Bip01 L Calf", (0.0, -0.45, 0.0)),
    ("Bip01 R Thigh", "Bip01 Pelvis", (0.1, -0.05, 0.0)),
    ("Bip01 R Calf", "Bip01 R Thigh", (0.0, -0.45, 0.0)),
    ("Bip01 R Foot", "Bip01 R Calf", (0.0, -0.45, 0.0)),
    ("Bip01 L UpperArm", "Bip01 Neck", (-0.2, -0.05, 0.0)),
    ("Bip01 L Forearm", "Bip01 L UpperArm", (0.0, -0.3, 0.0)),
    ("Bip01 L Hand", "Bip01 L Forearm", (0.0, -0.25, 0.0)),
    ("Bip01 R UpperArm", "Bip01 Neck", (0.2, -0.05, 0.0)),
    ("Bip01 R Forearm", "Bip01 R UpperArm", (0.0, -0.3, 0.0)),
    ("Bip01 R Hand", "Bip01 R Forearm", (0.0, -0.25, 0.0)),
]


def z_up(position):
    x, y, z = position
    return (x, -z, y)


def skeleton_file(bones):
    """Version 2 skeleton file of [(name, parent name or None, position)]."""
    index = {}
    out = struct.pack("<II", 2, len(bones))
    for i, (name, parent, position) in enumerate(bones):
        if parent is not None and parent not in index:
            raise ValueError("bone %s comes before its parent %s" % (name, parent))
        data = name.encode() + b"\0"
        out += struct.pack("<H", len(data)) + data
        out += struct.pack("<H", 0xFFFF if parent is None else index[parent])
        out += struct.pack("<4f", 0.0, 0.0, 0.0, 1.0)
        out += struct.pack("<3f", *z_up(position))
        index[name] = i
    return out


def missing_skeletons(entries):
    """The (path, bytes) entries for the skeletons that scripts among
    entries name and entries lack; paths compare without case."""
    have = {path.lower() for path, _ in entries}
    extra, seen = [], set()
    for path, data in entries:
        if not path.lower().endswith(".con"):
            continue
        for name in CREATE_SKELETON.findall(data.decode("latin-1")):
            key = name.lower()
            if key in have or key in seen:
                continue
            seen.add(key)
            extra.append((name, skeleton_file(SOLDIER_BONES)))
    return extra
