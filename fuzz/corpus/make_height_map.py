#!/usr/bin/env python3
"""Writes the seed corpus of the height_map fuzz target: raw height files of
several sides and both depths (8-bit high bytes, 16-bit little-endian), with
holes (zero samples), a ridge and sizes of no allowed map."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "height_map")


def map16(side, sample):
    return b"".join(struct.pack("<H", sample(x, z)) for z in range(side) for x in range(side))


def map8(side, sample):
    return bytes(sample(x, z) & 0xFF for z in range(side) for x in range(side))


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {
        "one_sample_8bit": b"\x80",
        "one_sample_16bit": struct.pack("<H", 0x1234),
        "three_bytes": b"\x01\x02\x03",
        "flat_8bit_16": map8(16, lambda x, z: 100),
        "ridge_8bit_64": map8(64, lambda x, z: 40 + 3 * min(x, 63 - x)),
        "slope_16bit_32": map16(32, lambda x, z: 1000 + 97 * x + 13 * z),
        "holes_16bit_16": map16(16, lambda x, z: 0 if (x * 7 + z * 3) % 11 == 0 else 5000 + x * z),
        "high_16bit_8": map16(8, lambda x, z: 65535 - x - z),
        "not_square_24": bytes(range(24)),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
