#!/usr/bin/env python3
"""Files of the template command tests, written from the formats:

soldier_arm.skl: a version 1 skeleton from the animation library's fixture
writer, bone names with blanks: "Bip01 Pelvis" (a root), "Bip01 Spine" on
it, "Bip01 Head" and "Bip01 L Hand" on the spine.

two_bones_expected.skl: what the skeleton editor tool writes for a bundle
whose two child parts, placed at CHILD_POSITIONS with no turn, are both
used as bones. Skeleton version 1, little-endian, packed, field by field:
u32 version 1, u32 bone count, per bone a u16 name length counting the zero
byte, the name "bone<i>" and its zero byte, a u16 parent (0xffff: none),
then 12 floats: for each of the matrix columns 0, 1 and 2 the rows 0 to 3
(rows 0-2 the axes, row 3 the position).

Run as `template_command_files.py <folder>`."""
import os
import struct
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "engine", "BoneAnimation", "tests"))
import anim_files  # noqa: E402

CHILD_POSITIONS = [(1.0, 2.0, 3.0), (-4.0, 0.5, 6.25)]


def soldier_arm():
    at = anim_files.identity_at
    return anim_files.skeleton([("Bip01 Pelvis", anim_files.ROOT, at(0, 0, 0)),
                                ("Bip01 Spine", 0, at(0, 1, 0)),
                                ("Bip01 Head", 1, at(0, 0.5, 0)),
                                ("Bip01 L Hand", 1, at(0.5, 0, 0))])


def two_bones_expected():
    out = bytearray()
    out += struct.pack("<I", 1)
    out += struct.pack("<I", len(CHILD_POSITIONS))
    for i, position in enumerate(CHILD_POSITIONS):
        name = ("bone%d" % i).encode() + b"\0"
        out += struct.pack("<H", len(name))
        out += name
        out += struct.pack("<H", 0xFFFF)
        rows = [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0], list(position)]
        for column in range(3):
            for row in range(4):
                out += struct.pack("<f", rows[row][column])
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in {"soldier_arm.skl": soldier_arm(), "two_bones_expected.skl": two_bones_expected()}.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
