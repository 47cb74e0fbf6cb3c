"""Runs the server on a copy of the demo mod that serves a level of its own,
"flat_patch": the training grounds' scripts on a flat 512 m patch terrain.
Its server start-up script, run once the level is loaded, starts the AI,
defines one search map "m" and one vehicle "v", tries a search map named
"../x", builds the maps with "AI.createAllMaps" and marks each answer that
is as expected by copying a file to a name of its own. Afterwards the
level's map folder below the working folder (the level path in lower case,
"qztarvish/levels/flat_patch/pathfinding/", as the server's file system
writes names) holds the eight files of "m" and "v" and nothing else, and no
file of "x" lies anywhere below the working folder.

usage: ai_pathfinding_commands.py <gamehost> <repository root>
"""
import os
import shutil
import struct
import sys
import tempfile

import startup_checks

LEVEL = "flat_patch"
SAMPLES = 128

# (check name, lines that leave the answer in v_r, expected answer), in
# order.
CHECKS = [
    ("init", ["aiSettings.setWorldMapSize 512 512", "AI.init 0 -> v_r"], '""'),
    ("map_defined", ["AI.addSearchMap m 0 0 30 1 0.5 1.5 0 0 0/0/0", "AI.getNSearchMaps -> v_r"], "1"),
    ("type_created", ["AI.addSearchType v 0 0 -> v_r"], "1"),
    ("unsafe_name_refused", ["AI.addSearchMap ../x 0 0 30 1 0.5 1.5 0 0 0/0/0", "AI.getNSearchMaps -> v_r"], "1"),
    ("unsafe_type_refused", ["AI.addSearchType ../x 0 0 -> v_r"], "0"),
    ("build_prints_nothing", ["AI.createAllMaps -> v_r"], '""'),
    ("one_search_map", ["AI.getNSearchMaps -> v_r"], "1"),
    ("vehicle_name", ["AI.getVehicleName 0 -> v_r"], "v"),
    ("invalid_vehicle", ["AI.getVehicleName -1 -> v_r"], '"Invalid vehicle id"'),
]

EXPECTED = sorted(n.lower() for n in
                  ["mLevel%dMap%s.raw" % (level, kind) for level in range(3) for kind in ("", "8Bit")] +
                  ["v.raw", "vInfo.raw"])


def flat_patch_level(mod):
    """The training grounds copied as "flat_patch", its height map flat at
    2 m, the map list serving it alone."""
    levels = os.path.join(mod, "content", "QzTarvish", "Levels")
    level = os.path.join(levels, LEVEL)
    shutil.copytree(os.path.join(levels, "training_grounds"), level)
    unit = 0.2 / 256
    with open(os.path.join(level, "Heightmap.raw"), "wb") as f:
        f.write(struct.pack("<H", int(round(2.0 / unit))) * (SAMPLES * SAMPLES))
    for folder, _, files in os.walk(level):
        for name in files:
            if name.lower().endswith(".con"):
                path = os.path.join(folder, name)
                text = open(path).read().replace("training_grounds", LEVEL)
                open(path, "w").write(text)
    maplist = os.path.join(mod, "settings", "maplist.con")
    text = open(maplist).read().replace("training_grounds", LEVEL)
    open(maplist, "w").write(text)


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-pathfinding-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS, edit=flat_patch_level)
        status, errors = startup_checks.run(exe, work)
        failed = startup_checks.failed_checks(work, CHECKS)
        if status != 0:
            failed.append("exit status %s" % status)
        folder = os.path.join(work, "qztarvish", "levels", LEVEL, "pathfinding")
        found = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        if found != EXPECTED:
            failed.append("map files %s" % found)
        strays = [os.path.join(d, n) for d, _, files in os.walk(work) for n in files if n.lower().startswith("x")]
        if strays:
            failed.append("files of the refused name %s" % strays)
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
