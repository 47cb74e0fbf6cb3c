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

    # Strategic maps of hand-made level-0 bitmaps, 4 x 4 blocks: records,
    # links and the info map byte for byte as the writer makes them (the
    # file system keeps names in lower case).
    def bitmap(walls):
        rows = [[0] * 256 for _ in range(256)]
        for x0, z0, x1, z1 in walls:
            for z in range(z0, z1):
                for x in range(x0, x1):
                    rows[z][x] = 1
        return rows

    fixtures = {
        "one": [],
        # Block (0, 0): five areas 20, 15, 11, 6 and 8 cells wide.
        "five": [(x, 0, x + 1, 64) for x in (20, 36, 48, 55)],
        # Block (1, 1) closed towards (2, 1); block (3, 3), on both map edges,
        # split in two (area 0 the larger part, above the wall); block (0, 3)
        # without a free cell.
        "edges": [(128, 64, 131, 128), (192, 220, 256, 222), (0, 192, 64, 256)],
    }
    level0 = pathmaps.Geometry(0, 0, 8, 8, 8)
    for name, walls in fixtures.items():
        rows = bitmap(walls)
        with open(os.path.join(cwd, "%slevel0map8bit.raw" % name), "wb") as f:
            f.write(bytes(255 * v for row in rows for v in row))
        run(cwd, "strategic", name, "S" + name, 8)
        cells_x, cells_z, records, info = pathmaps.strategic_map(rows)
        with open(os.path.join(cwd, "s%s.raw" % name), "rb") as f:
            data = f.read()
        check(data == pathmaps.write_strategic(cells_x, cells_z, records), "strategic records " + name)
        with open(os.path.join(cwd, "s%sinfo.raw" % name), "rb") as f:
            check(f.read() == pathmaps.write_strategic_info(info, 0, 8, 8), "strategic info " + name)
        _, _, read = pathmaps.read_strategic(data)
        north = lambda r: r[0] | r[1] << 8
        east = lambda r: r[2] | r[3] << 8
        if name == "one":
            check(all(r[12] == 0x10 for r in read), "one area per block")
            check([north(r) for r in read] == [1] * 12 + [0] * 4, "no north link from the last row")
            check([east(r) for r in read] == [1, 1, 1, 0] * 4, "no east link from the last column")
        if name == "five":
            check(read[0][12] == 0xF0 and read[0][4] & 0x40, "five areas keep four")
            check(north(read[0]) == 0x1111 and east(read[0]) == 0x1000, "five areas' links")
        if name == "edges":
            check(east(read[5]) == 0, "a closed neighbour is not linked")
            check(read[15][12] == 0x30 and east(read[14]) == 0x03 and north(read[11]) == 0x02,
                  "an edge block split in two")
            check(read[12][12] == 0 and north(read[8]) == 0 and east(read[12]) == 0, "a block without a free cell")

    # Loading: walk marks are cleared; short files and other counts are
    # refused and leave the map as it was.
    cells_x, cells_z, records, info = pathmaps.strategic_map(bitmap([]))
    marked = [bytes(r[:12]) + bytes([r[12] | 0x0F]) + bytes(r[13:]) for r in records]
    with open(os.path.join(cwd, "sloadinfo.raw"), "wb") as f:
        f.write(pathmaps.write_strategic_info(info, 0, 8, 8))
    for what, data, expected in (
        ("marks cleared", pathmaps.write_strategic(cells_x, cells_z, marked), "loaded"),
        ("short", pathmaps.write_strategic(cells_x, cells_z, records)[:-1], "refused"),
        ("other counts", pathmaps.write_strategic(8, 2, records), "refused"),
    ):
        with open(os.path.join(cwd, "sload.raw"), "wb") as f:
            f.write(data)
        out = run(cwd, "strategic-load", "Sload", 8).split()
        if expected == "loaded":
            check(out[0] == "loaded" and out[1:] == [r.hex() for r in records], "strategic load " + what)
        else:
            check(out[0] == "refused" and out[1] == "0" * 26 + "aa" + "0" * 4, "strategic load " + what)

print("%d checks" % len(checks))
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
