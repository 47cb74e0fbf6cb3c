#!/usr/bin/env python3
"""The path-finding manager's files against mods/pathmaps.py. Over the
level files of a flat, open level (written here from the format),
createAllSearchTypes must save "Soldier.raw" and "SoldierInfo.raw" byte for
byte as the writer makes them. createAllMaps of a small level with one wall
of boxes must write level files and images the reader takes (headers, tile
records, image sizes) with the wall blocked and its gap open, and
strategic records whose blocks the wall splits; both must validate.

Usage: manager_maps_check.py <path_manager_tool>"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "mods"))
import pathmaps  # noqa: E402

BITS = 8
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


def main(tool):
    with tempfile.TemporaryDirectory() as cwd:
        # The file system keeps names in lower case.
        folder = os.path.join(cwd, "levels", "flat", "pathfinding")
        os.makedirs(folder)
        for level in range(3):
            geo = pathmaps.Geometry(level, 0, level + 6, BITS, BITS)
            with open(os.path.join(folder, "flatlevel%dmap.raw" % level), "wb") as f:
                f.write(pathmaps.write_raw(geo, [0, 0xFFFFFFFF], [0] * geo.slots))
        out = subprocess.run([tool, "types", str(BITS)], cwd=cwd, capture_output=True, text=True, check=True).stdout
        check(out == "Strategic search map created for Soldier.\nvalidate:\n", "the report: " + repr(out))
        rows = [[0] * (1 << BITS) for _ in range(1 << BITS)]
        cells_x, cells_z, records, info = pathmaps.strategic_map(rows)
        with open(os.path.join(folder, "soldier.raw"), "rb") as f:
            check(f.read() == pathmaps.write_strategic(cells_x, cells_z, records), "Soldier.raw as the writer's")
        with open(os.path.join(folder, "soldierinfo.raw"), "rb") as f:
            check(f.read() == pathmaps.write_strategic_info(info, 0, BITS, BITS), "SoldierInfo.raw as the writer's")
    with tempfile.TemporaryDirectory() as cwd:
        out = subprocess.run([tool, "generate", str(BITS)], cwd=cwd, capture_output=True, text=True,
                             check=True).stdout
        check(out == "Local search map Flat created \n\nStrategic search map created for Soldier.\nvalidate:\n",
              "the report: " + repr(out))
        folder = os.path.join(cwd, "levels", "flat", "pathfinding")
        images = {}
        for level in range(3):
            geo = pathmaps.Geometry(level, 0, level + 6, BITS, BITS)
            with open(os.path.join(folder, "flatlevel%dmap.raw" % level), "rb") as f:
                try:
                    _, _, tiles = pathmaps.read_raw(geo, f.read())
                    check(True, "level %d's header and records" % level)
                except ValueError as error:
                    check(False, "level %d's header and records (%s)" % (level, error))
                    continue
            with open(os.path.join(folder, "flatlevel%dmap8bit.raw" % level), "rb") as f:
                image = f.read()
            check(len(image) == geo.width * geo.height, "level %d's image is %d x %d" % (level, geo.width, geo.height))
            check(pathmaps.image_of(geo, tiles) == [[v // 255 for v in image[z * geo.width:(z + 1) * geo.width]]
                                                    for z in range(geo.height)],
                  "level %d's image shows its map" % level)
            images[level] = (geo, image)
        geo, image = images[0]
        at = lambda x, z: image[z * geo.width + x]
        check(all(at(100, z) == 255 for z in (24, 60, 96, 120, 180)), "the wall is blocked")
        check(all(at(100, z) == 0 for z in (100, 106, 111)) and at(60, 60) == 0, "its gap and the open ground are free")
        with open(os.path.join(folder, "soldier.raw"), "rb") as f:
            cells_x, cells_z, records = pathmaps.read_strategic(f.read())
        check((cells_x, cells_z) == (4, 4), "4 x 4 strategic blocks")
        check(records[2 * 4 + 1][12] == 0x30, "the wall splits the block it crosses")
        check(records[0][12] == 0x10, "an open block has one area")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
