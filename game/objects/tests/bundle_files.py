#!/usr/bin/env python3
"""Reference files of the animated bundle tests, written from the formats
(little-endian, packed):

skeleton version 1: u32 1, u32 bone count, per bone a u16 name length
counting a zero byte, the name and its zero byte, a u16 parent (0xffff: a
root), 12 floats: for each of the columns 0, 1, 2 the rows 0 to 3.

skin version 1: u32 1, u32 record count, per record 3 floats (vertex), u8
influence count (1 here), u16 bone, float weight, 3 floats offset; then a
u16 bone count and the bone names as above.

The synthetic template (the test builds the same one): child templates with
the matrices below (rows 0-2 axes, row 3 position), bones made of children
1, 2 and 3 (child 0 is no bone), with bone positions and origin offsets; the check
bone distance is 0.5.

Run as `bundle_files.py <folder>`."""
import os
import struct
import sys

CHILDREN = [
    [[1, 0, 0], [0, 1, 0], [0, 0, 1], [50.0, 50.0, 50.0]],
    [[0, 1, 0], [-1, 0, 0], [0, 0, 1], [1.5, 2.0, -3.25]],
    [[1, 0, 0], [0, 0, 1], [0, -1, 0], [0.0, 1.0, 0.0]],
    [[0.5, 0, 0], [0, 2, 0], [0, 0, 1], [-2.0, 0.25, 4.0]],
]
# (child index, bone position, origin offset)
BONES = [
    (1, (0.0, 0.0, 2.0), (0.0, -1.0, 0.0)),
    (2, (0.0, 0.5, 0.0), (0.0, 0.25, 0.0)),
    (3, (1.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
]
CHECK_DISTANCE = 0.5
VERTICES = [
    (0.0, 1.0, 0.0),      # on bone 0's child
    (0.0, 0.75, 0.25),    # near it, below its origin offset
    (10.0, 10.0, 10.0),   # far from every bone: no record
    (-2.0, 0.5, 4.0),     # near bone 1's child, above
    (1.5, 2.0, -3.0),     # near bone 2's child
    (1.5, 1.75, -3.25),   # bone 2, below its origin
]


def name_bytes(name):
    data = name.encode() + b"\0"
    return struct.pack("<H", len(data)) + data


def skeleton():
    out = struct.pack("<II", 1, len(BONES))
    for i, (child, _, _) in enumerate(BONES):
        m = CHILDREN[child]
        out += name_bytes("bone%d" % i) + struct.pack("<H", 0xFFFF)
        for c in range(3):
            out += struct.pack("<4f", *(m[r][c] for r in range(4)))
    return out


def skin():
    records = b""
    count = 0
    for v in VERTICES:
        for j, (child, b, o) in enumerate(BONES):
            p = CHILDREN[child][3]
            d = [v[k] - p[k] for k in range(3)]
            if sum(x * x for x in d) ** 0.5 >= CHECK_DISTANCE:
                continue
            if v[1] <= p[1] - o[1]:
                off = [d[k] + b[k] for k in range(3)]
            else:
                off = [d[k] - b[k] for k in range(3)]
            records += struct.pack("<3fBHf3f", *v, 1, j, 1.0, *off)
            count += 1
            break
    out = struct.pack("<II", 1, count) + records + struct.pack("<H", len(BONES))
    for i in range(len(BONES)):
        out += name_bytes("bone%d" % i)
    return out


def bone_skeleton(names, chain=False):
    """Bones one unit apart along x with identity axes: all roots, or a
    chain where each bone hangs on the one before."""
    out = struct.pack("<II", 1, len(names))
    for i, name in enumerate(names):
        parent = i - 1 if chain and i > 0 else 0xFFFF
        out += name_bytes(name) + struct.pack("<H", parent)
        m = [[1, 0, 0], [0, 1, 0], [0, 0, 1], [float(i), 0.0, 0.0]]
        for c in range(3):
            out += struct.pack("<4f", *(m[r][c] for r in range(4)))
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "expected.skl": skeleton(),
        "expected.skn": skin(),
        "soldier.skl": bone_skeleton(["Bip01", "Bip01 Spine", "Bip01 Head", "Bip01 R Hand", "Gun Mount"], chain=True),
        "two_bones.skl": bone_skeleton(["base", "arm"]),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
