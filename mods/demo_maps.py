#!/usr/bin/env python3
"""Keeps the demo level's path-finding maps up to date in a copy of the mod.

The maps lie in <mod>/content/QzTarvish/Levels/training_grounds/Pathfinding/
beside a stamp: the SHA-256 of the level's other files, the mod's objects/
and the map program. When a map is missing or the stamp differs, the
program (demo_path_maps) builds them again from the level; then the level's
archive carries them once the mod is packed.

Usage: demo_maps.py <demo_path_maps program> <mod folder>"""
import contextlib
import hashlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile

import make_archives

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
try:
    import reserved_ports
except ImportError:
    reserved_ports = None

LEVEL = os.path.join("content", "QzTarvish", "Levels", "training_grounds")
MAPS = "Pathfinding"
STAMP = "MapsStamp.txt"
# The soldiers' "Infantry" map and the cars' "Car" map, each with its search
# type (named by its first vehicle).
FILES = ([m + "Level%dMap%s.raw" % (i, kind) for m in ("Infantry", "Car") for i in range(3) for kind in ("", "8Bit")]
         + ["Soldier.raw", "SoldierInfo.raw", "Car.raw", "CarInfo.raw"])


def add_tree(digest, root, skip=None):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not (skip and folder == root and d == skip))
        for name in sorted(files):
            path = os.path.join(folder, name)
            digest.update(os.path.relpath(path, root).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
            digest.update(b"\0")


def stamp_of(program, mod):
    digest = hashlib.sha256()
    add_tree(digest, os.path.join(mod, LEVEL), skip=MAPS)
    add_tree(digest, os.path.join(mod, "content", "objects"))
    with open(program, "rb") as f:
        digest.update(f.read())
    return digest.hexdigest()


# The settings naming a port the server opens.
PORT_SETTINGS = ("serverPort", "gameSpyLANPort", "gameSpyPort", "ASEPort")


def free_ports(count):
    """UDP ports free on 127.0.0.1 now, all different: reserved as the tests
    reserve the ports of their servers (tests/support/reserved_ports.py)
    until this process ends, so that a test's server run beside this one
    never takes one before the map program's server binds it. Without that
    module or its folder, ports the system picks for port 0."""
    if reserved_ports is not None:
        try:
            return reserved_ports.draw_many(count)
        except OSError:
            pass
    probes = []
    try:
        for _ in range(count):
            probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            probes.append(probe)
            probe.bind(("127.0.0.1", 0))
        return [p.getsockname()[1] for p in probes]
    finally:
        for probe in probes:
            probe.close()


def isolate_settings(settings):
    """Makes the server of a copy keep off the ports of a server that may
    run on the mod itself: it listens on 127.0.0.1 at ports free now, for
    the game and every query port, and starts no remote administration."""
    os.makedirs(settings, exist_ok=True)
    for name in os.listdir(settings):
        if name.lower() == "adminsettings.con":
            os.remove(os.path.join(settings, name))
    path = os.path.join(settings, "serversettings.con")
    values = dict(zip(PORT_SETTINGS, free_ports(len(PORT_SETTINGS))))
    values["serverIP"] = "127.0.0.1"
    lines = []
    if os.path.isfile(path):
        with open(path, encoding="latin-1") as f:
            keys = {"game." + k.lower() for k in values}
            lines = [l for l in f.read().splitlines() if (l.split(None, 1) or [""])[0].lower() not in keys]
    lines += ["game.%s %s" % item for item in values.items()]
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


@contextlib.contextmanager
def packed_copy(mod):
    """A temporary working folder holding mods/demo/, a packed copy of mod
    whose server keeps off the ports of the mod's own."""
    with tempfile.TemporaryDirectory() as folder:
        mods = os.path.join(folder, "mods")
        shutil.copytree(mod, os.path.join(mods, "demo"))
        isolate_settings(os.path.join(mods, "demo", "settings"))
        make_archives.main(mods, mods)
        yield folder


def main(program, mod):
    maps = os.path.join(mod, LEVEL, MAPS)
    stamp = stamp_of(program, mod)
    stamp_file = os.path.join(maps, STAMP)
    present = all(os.path.isfile(os.path.join(maps, f)) for f in FILES)
    if present and os.path.isfile(stamp_file) and open(stamp_file).read().strip() == stamp:
        print("The demo level's path-finding maps are up to date.")
        return 0
    if os.path.isfile(stamp_file):
        os.remove(stamp_file)
    with packed_copy(mod) as folder:
        result = subprocess.run([os.path.abspath(program), "build", folder, os.path.abspath(maps)])
    if result.returncode != 0:
        return result.returncode
    with open(stamp_file, "w") as f:
        f.write(stamp + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
