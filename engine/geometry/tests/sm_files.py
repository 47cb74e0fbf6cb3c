#!/usr/bin/env python3
"""Writer of mesh files (".sm"), from their format: a header (version 8 to
10, a word, the box's minimum and maximum corners, a flag byte in version
10), the collision slots (a count; per slot a present word and, when
present, a class id followed by the collider's own block) and the levels of
detail (a count; per LOD a block count, the block headers, then each
block's vertex and 16-bit index data). Little-endian; floats are IEEE
single. Collision blocks come from the collision tests' writer. Also writes
damaged variants.

Run as `sm_files.py <folder>` to write the test fixtures there."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "GeomCollision", "tests"))
import collision_blocks as cb  # noqa: E402

SIMPLE = 0xEB97C2FA
GRID = 0x62FCC2FE
PORTAL = 0x99C3C2FC


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def string(text):
    data = text.encode()
    return i32(len(data)) + data


def header(version, box_min=(-1, -2, -3), box_max=(1, 2, 3), flag=0, word=0x1234):
    out = u32(version, word) + struct.pack("<6f", *box_min, *box_max)
    if version > 9:
        out += bytes([flag])
    return out


def slots(entries):
    """entries: None for an empty slot, or (class id, block bytes)."""
    out = u32(len(entries))
    for entry in entries:
        if entry is None:
            out += u32(0)
        else:
            out += u32(1, entry[0]) + entry[1]
    return out


def block_header(vertex_size, vertex_count, index_count, name="block", unknown=3):
    return (string(name) + struct.pack("<3f", 0.5, 1.5, 2.5) + i32(-7) +
            i32(unknown, vertex_size, vertex_count, index_count) + u32(0xCAFEBABE))


def lod(blocks, fill=0x5A):
    """blocks: (vertex size, vertex count, index count); data follows the headers."""
    out = u32(len(blocks))
    out += b"".join(block_header(*b) for b in blocks)
    for size, count, indexes in blocks:
        out += bytes([fill]) * (size * count) + bytes([fill ^ 0xFF]) * (indexes * 2)
    return out


def lods(lod_list):
    return u32(len(lod_list)) + b"".join(lod_list)


def simple_floor():
    lower, tris = cb.square(0.0, 2.0)
    return cb.simple_block(lower, [t + (7,) for t in tris])


def grid_floor():
    pos, tris = cb.square(0.0, 2.0)
    return cb.one_leaf_grid(pos, tris, [3, 3], (-1.0, -1.0, 1.0, 1.0), 1, 2)


THREE_LODS = [lod([(32, 4, 6), (12, 3, 3)]), lod([(32, 2, 3)]), lod([(16, 1, 0)])]


def fixtures():
    f = {}
    for version in (8, 9):
        f["v%d.sm" % version] = header(version) + slots([]) + lods(THREE_LODS)
    f["v10_flag0.sm"] = header(10, flag=0) + slots([]) + lods(THREE_LODS)
    f["v10_flag1.sm"] = header(10, flag=7) + slots([]) + lods(THREE_LODS)
    f["v7.sm"] = header(8)[:0] + u32(7, 0) + b"\0" * 40
    f["v11.sm"] = u32(11, 0) + b"\0" * 40
    f["no_lods.sm"] = header(9) + slots([]) + lods([])
    f["empty_first_lod.sm"] = header(9) + slots([]) + lods([lod([]), lod([(8, 1, 1)])])
    good_slots = slots([(SIMPLE, simple_floor()), None, (GRID, grid_floor())])
    with_slots = header(10) + good_slots + lods(THREE_LODS)
    f["slots.sm"] = with_slots
    # Something after the last LOD is never read.
    f["trailing.sm"] = with_slots + b"TRAILER"
    f["no_slots_mesh.sm"] = header(10) + slots([None, None]) + lods([lod([(4, 1, 0)])])

    # Damaged variants: each must fail the load.
    prefix = header(10)
    f["bad_unknown_class.sm"] = prefix + slots([(0x12345678, simple_floor())]) + lods(THREE_LODS)
    f["bad_portal_class.sm"] = prefix + slots([(PORTAL, cb.portal_block(4, []))]) + lods(THREE_LODS)
    f["bad_collider_block.sm"] = prefix + slots([(SIMPLE, simple_floor()[:20])])
    f["bad_huge_slot_count.sm"] = prefix + u32(0x40000000) + u32(0) * 3
    f["bad_huge_lod_count.sm"] = prefix + slots([]) + u32(0xFFFFFFFF) + u32(0)
    f["bad_huge_block_count.sm"] = prefix + slots([]) + u32(1) + u32(0x10000000) + block_header(4, 1, 1)
    f["bad_negative_vertex_size.sm"] = prefix + slots([]) + lods([lod([(4, 1, 0)])]).replace(
        i32(3, 4, 1, 0), i32(3, -4, 1, 0))
    # 65536 * 65536 is 0 in 32 bits: the product must not wrap.
    f["bad_wrapping_product.sm"] = (prefix + slots([]) + u32(1, 1) + block_header(65536, 65536, 0) + b"\0" * 64)
    f["bad_negative_index_count.sm"] = prefix + slots([]) + u32(1, 1) + block_header(4, 1, -1) + b"\0" * 8
    f["bad_long_name.sm"] = prefix + slots([]) + u32(1, 1) + i32(0x7FFFFFF0) + b"\0" * 40
    for cut in (3, 20, len(prefix) + 2, len(prefix + good_slots) - 5, len(with_slots) - 1,
                len(with_slots) - 40):
        f["bad_cut_%d.sm" % cut] = with_slots[:cut]
    return f


def main():
    cb.write_all(sys.argv[1], fixtures())


if __name__ == "__main__":
    main()
