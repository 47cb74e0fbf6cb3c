#!/usr/bin/env python3
"""Writes the seed corpora of the terrain_cell_mesh and terrain_lightmap fuzz
targets from the stream formats: cell meshes (u32 code, u32 vertex count,
u32 index count, u16 packed positions, u16 indexes) and patch lightmap
records (u32 width, 0 ending the record; u32 height; height u32 extra-run
counts; per row a u16 first run and its extra u16 runs; run bits 0-12
length, bit 13 the lightmap bit)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def mesh(code, positions, indexes, count_v=None, count_i=None):
    v = len(positions) if count_v is None else count_v
    i = len(indexes) if count_i is None else count_i
    return (struct.pack("<III", code, v, i) + b"".join(struct.pack("<H", p) for p in positions)
            + b"".join(struct.pack("<H", x) for x in indexes))


def grid_mesh(code, step, n):
    """The plain grid of one level: squares cut along alternating diagonals."""
    side = n // step + 1
    positions = [(c * step) << 8 | (r * step) for r in range(side) for c in range(side)]
    indexes = []
    for z in range(side - 1):
        for x in range(side - 1):
            a, b, c, d = z * side + x, (z + 1) * side + x, (z + 1) * side + x + 1, z * side + x + 1
            indexes += [a, b, c, c, d, a] if (x + z) % 2 == 0 else [a, b, d, b, c, d]
    return mesh(code, positions, indexes)


def lightmap(width, rows):
    out = struct.pack("<II", width, len(rows))
    out += b"".join(struct.pack("<I", len(r) - 1) for r in rows)
    for r in rows:
        out += b"".join(struct.pack("<H", run) for run in r)
    return out


def write(folder, seeds):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


def main():
    on = 1 << 13
    write("terrain_cell_mesh", {
        "one_triangle": mesh(256, [0x0000, 0x0001, 0x0101], [0, 1, 2]),
        "coarse_grid_16": grid_mesh(2048, 8, 16),
        "level2_grid_32": grid_mesh(1024, 4, 32),
        "empty": mesh(512, [], []),
        "index_past_vertices": mesh(256, [0, 1], [0, 1, 2]),
        "half_triangle": mesh(256, [0, 1], [0, 1]),
        "counts_beyond_bytes": mesh(256, [0], [], count_v=0x7FFFFFFF, count_i=3),
        "header_cut": struct.pack("<II", 256, 3),
    })
    write("terrain_lightmap", {
        "no_lightmap": struct.pack("<I", 0),
        "two_rows": lightmap(10, [[4, on | 6], [on | 10]]),
        "long_row": lightmap(300, [[(i % 2) * on | 7 for i in range(40)]]),
        "square_8": lightmap(8, [[on | 8] if r % 2 else [3, on | 5] for r in range(8)]),
        "height_beyond_bytes": struct.pack("<II", 4, 0x40000000),
        "runs_beyond_bytes": struct.pack("<III", 4, 1, 0xFFFFFFFF) + b"\x01\x00",
        "short_runs": struct.pack("<II", 4, 2) + struct.pack("<II", 0, 1) + b"\x01\x00",
        "width_only": struct.pack("<I", 12),
    })


if __name__ == "__main__":
    main()
