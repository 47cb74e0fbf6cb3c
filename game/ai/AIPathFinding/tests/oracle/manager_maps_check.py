#!/usr/bin/env python3
"""The path-finding manager's strategic files against the writer in
mods/pathmaps.py: over the level files of a flat, open level (written here
from the format), createAllSearchTypes must save "Soldier.raw" and
"SoldierInfo.raw" byte for byte as the writer makes them, and the maps
must validate.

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
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
