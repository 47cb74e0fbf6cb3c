#!/usr/bin/env python3
"""The path-finding map files against the writer and reader of
mods/pathmaps.py: golden files the server loads (or refuses, leaving the
map as it was) and the server's own files read back."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "mods"))
import pathmaps  # noqa: E402

TOOL = os.path.abspath(sys.argv[1])
failures = []
checks = []


def check(ok, what):
    checks.append(what)
    if not ok:
        failures.append(what)


def run(cwd, *args):
    return subprocess.run([TOOL, *map(str, args)], cwd=cwd, capture_output=True, text=True, check=True).stdout


def load(cwd, geo, name, kind):
    out = run(cwd, "load", name, geo.level, geo.depth, geo.x_tile_bits + 6, geo.z_tile_bits + 6, kind).splitlines()
    return out[0], [[int(v) for v in line.split()] for line in out[1:]]


def untouched(geo):
    rows = [[0] * geo.width for _ in range(geo.height)]
    rows[0][0] = 1
    return rows


with tempfile.TemporaryDirectory() as cwd:
    # Golden ".raw" files: shared and private tiles, one and two bits.
    for geo in (pathmaps.Geometry(0, 0, 6, 7, 7), pathmaps.Geometry(0, 1, 6, 7, 6), pathmaps.Geometry(1, 2, 6, 7, 7)):
        private = [0] * geo.tile_words
        for p in range(0, 1 << (6 - geo.level)):
            pathmaps.set_pixel(geo, private, p, (p * 3) % (1 << (6 - geo.level)), (p % ((1 << geo.bpp) - 1)) + 1)
        slots = [private if s % 3 == 0 else (s % 2) for s in range(geo.slots)]
        data = pathmaps.write_raw(geo, [0, 0xFFFFFFFF], slots)
        with open(os.path.join(cwd, "golden.raw"), "wb") as f:
            f.write(data)
        _, _, tiles = pathmaps.read_raw(geo, data)
        status, rows = load(cwd, geo, "golden", "raw")
        check(status == "loaded" and rows == pathmaps.image_of(geo, tiles), "golden raw depth %d" % geo.depth)

    # Refused ".raw" files leave the map as it was.
    geo = pathmaps.Geometry(0, 0, 6, 7, 7)
    good = pathmaps.write_raw(geo, [0, 0xFFFFFFFF], [[1] * geo.tile_words, 1, 0, 1])
    refused = {
        "short": good[:-1],
        "bad id": pathmaps.write_raw(geo, [0, 0xFFFFFFFF], [0, 2, 0, 1]),
        "huge n": pathmaps.write_raw(geo, [0] * (geo.slots + 3), [0, 0, 0, 0]),
        "other level": pathmaps.write_raw(geo, [0, 0xFFFFFFFF], [0, 0, 0, 0],
                                          header=pathmaps.Geometry(1, 0, 6, 7, 7).header()),
    }
    for what, data in refused.items():
        with open(os.path.join(cwd, "bad.raw"), "wb") as f:
            f.write(data)
        status, rows = load(cwd, geo, "bad", "raw")
        check(status == "refused" and rows == untouched(geo), "refused " + what)

    # "8Bit.raw" values: 255 and 128 load as 1, 127 as 0; a four-bit 3 saves as 51.
    image = [[0] * geo.width for _ in range(geo.height)]
    with open(os.path.join(cwd, "img8bit.raw"), "wb") as f:
        f.write(bytes([255, 128, 127]) + bytes(geo.width * geo.height - 3))
    status, rows = load(cwd, geo, "img", "8bit")
    check(status == "loaded" and rows[0][:3] == [1, 1, 0] and rows[0][0:1] == [1], "8-bit values")
    with open(os.path.join(cwd, "img8bit.raw"), "wb") as f:
        f.write(bytes(geo.width * geo.height - 1))
    status, rows = load(cwd, geo, "img", "8bit")
    check(status == "refused" and rows == untouched(geo), "short 8-bit image")

    # The server's files read back: one, two and four bits.
    for depth in (0, 1, 2):
        geo = pathmaps.Geometry(0, depth, 6, 8, 7)
        run(cwd, "save", "out%d" % depth, 0, depth, 8, 7)
        with open(os.path.join(cwd, "out%d.raw" % depth), "rb") as f:
            fills, ids, tiles = pathmaps.read_raw(geo, f.read())
        mask = (1 << geo.bpp) - 1
        check(fills == [0, 0xFFFFFFFF] and ids == [-1, 1, 0, 0, 0, 0, 0, 0], "saved slots depth %d" % depth)
        expected = [[((i * 7 + j * 3) & mask) if i < 64 and j < 64 else (mask if i < 128 and j < 64 else 0)
                     for i in range(geo.width)] for j in range(geo.height)]
        check(pathmaps.image_of(geo, tiles) == expected, "saved pixels depth %d" % depth)
        with open(os.path.join(cwd, "out%d8bit.raw" % depth), "rb") as f:
            byte_image = f.read()
        check(pathmaps.read_8bit(geo, byte_image) == expected, "saved image depth %d" % depth)
        check(byte_image[1] == (7 & mask) * (255 // mask), "saved byte scale depth %d" % depth)

    # The object map of a 2 x 2 x 2 box cut at 0.5: a ring of 192 around a 3 x 3 image.
    run(cwd, "object", "box")
    with open(os.path.join(cwd, "box.raw"), "rb") as f:
        width, height, depth, scaled_min, img = pathmaps.read_object_raw(f.read())
    ring = bytes([192, 192, 192, 192, 0, 192, 192, 192, 192])
    check((width, height, depth) == (3, 3, 3) and scaled_min == (-1.0, -1.0, -1.0) and img == ring, "object raw")
    with open(os.path.join(cwd, "box8bit.raw"), "rb") as f:
        check(f.read() == ring, "object 8-bit")
    with open(os.path.join(cwd, "box8bitpow2.raw"), "rb") as f:
        check(f.read() == pathmaps.pow2_image(3, 3, ring)[1], "object pow2")
    check(pathmaps.pow2_image(5, 3, bytes(15))[0] == 8, "5 x 3 pads to 8 x 8")

print("%d checks" % len(checks))
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
