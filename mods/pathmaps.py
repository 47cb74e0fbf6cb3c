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

Run as `pathmaps.py seeds DIR` to write the fuzz seeds of the loaders."""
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


def main(argv):
    if len(argv) == 3 and argv[1] == "seeds":
        os.makedirs(argv[2], exist_ok=True)
        for name, data in fuzz_seeds():
            with open(os.path.join(argv[2], name), "wb") as f:
                f.write(data)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
