#!/usr/bin/env python3
"""Writes and reads the path-finding map files of a level.

Cell map ".raw" (little-endian): five int32 (x tile bits e - c, z tile bits
f - c, tile bits c, level a, depth b), uint32 special count n, n uint32 fill
words (special cell i is a tile with every word equal to fill i), then one
record per tile slot in table order (slot = tile z * tiles x + tile x): an
int32 special id, or -1 followed by the tile's 2^g uint32 words, where
g = max(1, b + 2(c - a) - 5). Inside a tile, pixel (px, pz) is the 2^b bits
starting at bit (px + pz * 2^(c - a)) * 2^b, least significant bit first.

"8Bit.raw": one byte per pixel, W = (tiles x * 2^c) >> a per row, H rows,
rows of increasing z; saved as value * (255 // (2^bpp - 1)), loaded as
byte >> (8 - bpp), bpp = 2^b.

Object map ".raw": int32 width, height, depth, float32 scaled minimum x, y,
z, then width * depth bytes, rows of increasing z. "8BitPow2.raw": the image
padded with zeros to a square of side 2^max(bits(width), bits(depth)),
bits(v) = floor(log2 v) + 1.

Strategic map S + ".raw": int32 blocks x, int32 blocks z, then one 16-byte
record per 64 x 64 block, rows of increasing z: bytes 0-1 north links and
2-3 east links (u16, bit 4i + j: area i of this block reaches area j of the
block at z + 64, respectively x + 64), bytes 4 + 2k and 5 + 2k the x and z
offsets of area k's representative point (bits 0-5; bit 6 of byte 4 set
when the block has more than four areas), byte 12 bits 4-7 the areas
present (bits 0-3 are 0 in a file), bytes 13-15 zero. S + "Info.raw" is a
cell map of 2-bit pixels (depth 1), tile bits 6, level = minimum level + 1:
0-2 the kept area of a position, 3 area 3 or none.

Run as `pathmaps.py seeds DIR` to write the fuzz seeds of the cell and
object map loaders, `pathmaps.py strategic-seeds DIR` for those of the
strategic map loader."""
import collections
import math
import os
import struct
import sys


class Geometry:
    def __init__(self, level, depth, tile_bits, x_bits, z_bits):
        self.level, self.depth, self.tile_bits = level, depth, tile_bits
        self.x_tile_bits, self.z_tile_bits = x_bits - tile_bits, z_bits - tile_bits
        self.tiles_x, self.tiles_z = 1 << self.x_tile_bits, 1 << self.z_tile_bits
        self.tile_words = 1 << max(1, depth + 2 * (tile_bits - level) - 5)
        self.bpp = 1 << depth
        self.width = (self.tiles_x << tile_bits) >> level
        self.height = (self.tiles_z << tile_bits) >> level

    @property
    def slots(self):
        return self.tiles_x * self.tiles_z

    def header(self):
        return struct.pack("<5i", self.x_tile_bits, self.z_tile_bits, self.tile_bits, self.level, self.depth)


def write_raw(geo, fills, slots, header=None):
    """slots: per slot an int id or a list of tile words."""
    out = bytearray(header if header is not None else geo.header())
    out += struct.pack("<I", len(fills))
    out += struct.pack("<%dI" % len(fills), *fills)
    for slot in slots:
        if isinstance(slot, int):
            out += struct.pack("<i", slot)
        else:
            assert len(slot) == geo.tile_words
            out += struct.pack("<i", -1) + struct.pack("<%dI" % geo.tile_words, *slot)
    return bytes(out)


def read_raw(geo, data):
    """(fills, tiles): tiles holds each slot's words; ValueError when the
    file does not fit the geometry."""
    if len(data) < 24 or data[:20] != geo.header():
        raise ValueError("header")
    (n,) = struct.unpack_from("<I", data, 20)
    if n > geo.slots + 2 or len(data) < 24 + 4 * n:
        raise ValueError("count")
    fills = list(struct.unpack_from("<%dI" % n, data, 24))
    pos = 24 + 4 * n
    tiles, ids = [], []
    for _ in range(geo.slots):
        if len(data) < pos + 4:
            raise ValueError("short")
        (sid,) = struct.unpack_from("<i", data, pos)
        pos += 4
        ids.append(sid)
        if sid == -1:
            if len(data) < pos + 4 * geo.tile_words:
                raise ValueError("short tile")
            tiles.append(list(struct.unpack_from("<%dI" % geo.tile_words, data, pos)))
            pos += 4 * geo.tile_words
        elif 0 <= sid < n:
            tiles.append([fills[sid]] * geo.tile_words)
        else:
            raise ValueError("id")
    return fills, ids, tiles


def pixel(geo, tiles, x, z):
    c, a, b = geo.tile_bits, geo.level, geo.depth
    words = tiles[(z >> c) * geo.tiles_x + (x >> c)]
    px, pz = (x & ((1 << c) - 1)) >> a, (z & ((1 << c) - 1)) >> a
    bit = (px + (pz << (c - a))) << b
    return (words[bit >> 5] >> (bit & 31)) & ((1 << geo.bpp) - 1)


def set_pixel(geo, words, px, pz, value):
    """Sets pixel (px, pz) of one tile's words."""
    bit = (px + (pz << (geo.tile_bits - geo.level))) << geo.depth
    mask = ((1 << geo.bpp) - 1) << (bit & 31)
    words[bit >> 5] = (words[bit >> 5] & ~mask) | ((value << (bit & 31)) & mask)


def image_of(geo, tiles):
    """The map's pixels as rows of image values."""
    return [[pixel(geo, tiles, i << geo.level, j << geo.level) for i in range(geo.width)] for j in range(geo.height)]


def write_8bit(geo, rows):
    scale = 255 // ((1 << geo.bpp) - 1)
    return bytes(v * scale for row in rows for v in row)


def read_8bit(geo, data):
    if len(data) != geo.width * geo.height:
        raise ValueError("size")
    shift = 8 - geo.bpp
    return [[data[j * geo.width + i] >> shift for i in range(geo.width)] for j in range(geo.height)]


def write_object_raw(width, height, depth, scaled_min, image):
    return struct.pack("<3i3f", width, height, depth, *scaled_min) + bytes(image)


def read_object_raw(data):
    width, height, depth = struct.unpack_from("<3i", data, 0)
    scaled_min = struct.unpack_from("<3f", data, 12)
    if width < 0 or depth < 0 or len(data) < 24 + width * depth:
        raise ValueError("size")
    return width, height, depth, scaled_min, data[24:24 + width * depth]


def pow2_image(width, depth, image):
    bits = lambda v: int(math.floor(math.log2(v))) + 1
    side = 1 << max(bits(width), bits(depth))
    out = bytearray(side * side)
    for z in range(depth):
        out[z * side:z * side + width] = image[z * width:(z + 1) * width]
    return side, bytes(out)


# The strategic map of a level-0 bitmap (rows[z][x], 1 blocked), built as
# the server builds it: per block the free areas of the minimum level found
# by a breadth-first flood (neighbours x - 1, x + 1, z - 1, z + 1), the four
# with the most cells kept (equal counts: the later area first), each with
# the cell that has the widest free square about it (2 to the power of a
# level wide), nearest the block's middle (32, 32) among those and the first
# found among equals; areas of neighbouring blocks
# linked when a walk over free cells inside the two blocks gets within the
# goal tolerance (2 on each axis and in sum) of the other area's point.
class Pyramid:
    def __init__(self, rows, max_level):
        self.size_x, self.size_z = len(rows[0]), len(rows)
        self.levels = [rows]
        for level in range(1, max_level + 1):
            below = self.levels[-1]
            self.levels.append([[int(any(below[2 * j + dj][2 * i + di] for dj in (0, 1) for di in (0, 1)))
                                 for i in range(len(below[0]) // 2)] for j in range(len(below) // 2)])

    def free(self, level, x, z):
        return 0 <= x < self.size_x and 0 <= z < self.size_z and not self.levels[level][z >> level][x >> level]


def _flood(seed, visited, free, report=None):
    if not free(*seed):
        return 0
    queue, count = collections.deque([seed]), 0
    while queue:
        x, z = queue.popleft()
        if (x, z) in visited:
            continue
        visited.add((x, z))
        count += 1
        if report:
            report(x, z)
        for nx, nz in ((x - 1, z), (x + 1, z), (x, z - 1), (x, z + 1)):
            if 0 <= nx < 64 and 0 <= nz < 64 and (nx, nz) not in visited and free(nx, nz):
                queue.append((nx, nz))
    return count


def strategic_block(pyr, bx, bz, min_level, max_level):
    """(record bytes without links, kept areas as (number, point), area of
    each scanned cell)."""
    cx, cz, step = bx * 64, bz * 64, 1 << min_level
    free = lambda x, z: pyr.free(min_level, cx + x, cz + z)
    visited, area_of, areas = set(), {}, []
    for z in range(0, 64, step):
        for x in range(0, 64, step):
            if (x, z) in visited or not free(x, z):
                continue
            number = len(areas)
            best = {"point": (x, z), "level": -1, "score": None}

            def open_about(px, pz, width):
                return all(pyr.free(min_level, i, j)
                           for j in range(pz - width // 2, pz + width // 2, step)
                           for i in range(px - width // 2, px + width // 2, step))

            def report(px, pz, number=number, best=best):
                area_of[(px, pz)] = number
                level = next((l for l in range(max_level, min_level, -1) if open_about(cx + px, cz + pz, 1 << l)),
                             min_level)
                score = (px - 32) ** 2 + (pz - 32) ** 2
                if level > best["level"] or (level == best["level"] and score < best["score"]):
                    best["level"] = level
                    best["point"] = (px, pz)
                    best["score"] = score

            count = _flood((x, z), visited, free, report)
            areas.append((count, number, best["point"]))
    record = bytearray(16)
    if len(areas) > 4:
        record[4] |= 0x40
    kept = sorted(areas, key=lambda a: (-a[0], -a[1]))[:4]
    for k, (_, _, (px, pz)) in enumerate(kept):
        record[4 + 2 * k] |= px
        record[5 + 2 * k] = pz
        record[12] |= 1 << (4 + k)
    return record, [(number, point) for _, number, point in kept], area_of


def _reaches(pyr, min_level, start, goal, box):
    (x0, z0), (x1, z1) = box
    free = lambda x, z: x0 <= x < x1 and z0 <= z < z1 and pyr.free(min_level, x, z)
    if not free(*start):
        return False
    queue, seen = collections.deque([start]), {start}
    while queue:
        x, z = queue.popleft()
        dx, dz = abs(x - goal[0]), abs(z - goal[1])
        if dx <= 2 and dz <= 2 and dx + dz <= 2:
            return True
        for n in ((x - 1, z), (x + 1, z), (x, z - 1), (x, z + 1)):
            if n not in seen and free(*n):
                seen.add(n)
                queue.append(n)
    return False


def strategic_map(rows, min_level=0, max_level=2):
    """(blocks x, blocks z, records, info pixels {(x, z): value} at the
    info map's pixel corners)."""
    pyr = Pyramid(rows, max_level)
    cells_x, cells_z = pyr.size_x >> 6, pyr.size_z >> 6
    info_step = 1 << (min_level + 1)
    info = {(x, z): 3 for z in range(0, pyr.size_z, info_step) for x in range(0, pyr.size_x, info_step)}
    blocks = {}
    step = 1 << min_level
    for bz in range(cells_z):
        for bx in range(cells_x):
            record, kept, area_of = strategic_block(pyr, bx, bz, min_level, max_level)
            blocks[(bx, bz)] = (record, kept)
            numbers = {number: k for k, (number, _) in enumerate(kept)}
            for z in range(0, 64, step):
                for x in range(0, 64, step):
                    k = numbers.get(area_of.get((x, z)))
                    if k is not None:
                        gx, gz = bx * 64 + x, bz * 64 + z
                        info[(gx & -info_step, gz & -info_step)] = k
    for bz in range(cells_z):
        for bx in range(cells_x):
            record, kept = blocks[(bx, bz)]
            for north in (True, False):
                nx, nz = (bx, bz + 1) if north else (bx + 1, bz)
                if nx >= cells_x or nz >= cells_z:
                    continue
                other = blocks[(nx, nz)][1]
                box = ((bx * 64, bz * 64), (nx * 64 + 64, nz * 64 + 64))
                for i, (_, (px, pz)) in enumerate(kept):
                    for j, (_, (qx, qz)) in enumerate(other):
                        start, goal = (bx * 64 + px, bz * 64 + pz), (nx * 64 + qx, nz * 64 + qz)
                        if _reaches(pyr, min_level, start, goal, box):
                            bit = 4 * i + j
                            record[(0 if north else 2) + (bit >> 3)] |= 1 << (bit & 7)
    records = [bytes(blocks[(bx, bz)][0]) for bz in range(cells_z) for bx in range(cells_x)]
    return cells_x, cells_z, records, info


def write_strategic(cells_x, cells_z, records):
    assert all(len(r) == 16 for r in records) and len(records) == cells_x * cells_z
    return struct.pack("<2i", cells_x, cells_z) + b"".join(records)


def read_strategic(data):
    """(blocks x, blocks z, records); ValueError when the file is shorter
    than its records."""
    if len(data) < 8:
        raise ValueError("header")
    cells_x, cells_z = struct.unpack_from("<2i", data, 0)
    if cells_x < 0 or cells_z < 0 or len(data) < 8 + 16 * cells_x * cells_z:
        raise ValueError("short")
    return cells_x, cells_z, [data[8 + 16 * i:24 + 16 * i] for i in range(cells_x * cells_z)]


def write_strategic_info(info, min_level, x_bits, z_bits):
    """The info map's ".raw" as the server saves it: shared all-zero and
    all-ones tiles (special cells 0 and 1), private tiles otherwise."""
    geo = Geometry(min_level + 1, 1, 6, x_bits, z_bits)
    slots = []
    for tz in range(geo.tiles_z):
        for tx in range(geo.tiles_x):
            words = [0] * geo.tile_words
            for pz in range(1 << (6 - geo.level)):
                for px in range(1 << (6 - geo.level)):
                    x, z = tx * 64 + (px << geo.level), tz * 64 + (pz << geo.level)
                    set_pixel(geo, words, px, pz, info[(x, z)])
            slots.append(0 if not any(words) else 1 if all(w == 0xFFFFFFFF for w in words) else words)
    return write_raw(geo, [0, 0xFFFFFFFF], slots)


# The fuzz target's first byte picks the loader: 0 ".raw" of a one-bit
# level-0 map of 7 x 7 grid bits, 1 ".raw" of a two-bit map of the same
# grid, 2 its "8Bit.raw", 3 an object map ".raw", 4 an object map ".raw" read
# again as its "8Bit.raw".
FUZZ_MAPS = {0: Geometry(0, 0, 6, 7, 7), 1: Geometry(0, 1, 6, 7, 7)}


def fuzz_seeds():
    one, two = FUZZ_MAPS[0], FUZZ_MAPS[1]
    private = [0x0F0F0F0F] * one.tile_words
    yield "raw_shared", bytes([0]) + write_raw(one, [0, 0xFFFFFFFF], [0, 1, 0, 1])
    yield "raw_private", bytes([0]) + write_raw(one, [0, 0xFFFFFFFF], [private, 1, 0, private])
    yield "raw_two_bits", bytes([1]) + write_raw(two, [0, 0xFFFFFFFF, 0x55555555], [2, [7] * two.tile_words, 0, 1])
    yield "raw_bad_id", bytes([0]) + write_raw(one, [0, 0xFFFFFFFF], [0, 5, 0, 1])
    yield "eight_bit", bytes([2]) + write_8bit(two, [[(i + j) & 3 for i in range(two.width)] for j in range(two.height)])
    yield "object_raw", bytes([3]) + write_object_raw(5, 2, 3, (1.0, 0.0, -2.5), range(15))
    yield "object_8bit", bytes([4]) + write_object_raw(2, 1, 2, (0.0, 0.0, 0.0), b"\xc0\x00\x00\xc0")


def strategic_fuzz_seeds():
    """Seeds of the strategic map loader over 2 x 2 blocks; each file also
    serves as its own info map."""
    rows = [[0] * 128 for _ in range(128)]
    for z in range(128):
        rows[z][70] = 1
    cells_x, cells_z, records, _ = strategic_map(rows, 0, 1)
    good = write_strategic(cells_x, cells_z, records)
    yield "strategic", good
    yield "strategic_marked", good[:20] + bytes([good[20] | 0x0F]) + good[21:]
    yield "strategic_short", good[:-1]
    yield "strategic_other_counts", write_strategic(1, 4, records)


def main(argv):
    seeds = {"seeds": fuzz_seeds, "strategic-seeds": strategic_fuzz_seeds}
    if len(argv) == 3 and argv[1] in seeds:
        os.makedirs(argv[2], exist_ok=True)
        for name, data in seeds[argv[1]]():
            with open(os.path.join(argv[2], name), "wb") as f:
                f.write(data)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
