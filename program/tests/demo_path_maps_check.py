#!/usr/bin/env python3
"""The demo level's path-finding maps as make run builds them: built into a
copy of the mod while a server holds the mod's game, query and remote
console ports (the builder says it builds and does not warn of the missing
maps), kept while nothing changed and built again when the
objects change; the files read back by the format reader (headers, tile
records, image sizes, the strategic records); then loaded by the server
from the packed level archive and checked (validation, searches between the
teams' spawn points, a blocked cell in the sea).

Usage: demo_path_maps_check.py <demo_path_maps program> <checkout>"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile

BITS = 9


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    return done.returncode, done.stdout


def hold_ports(settings):
    """Gives the mod's settings ports free now, as a running server of the
    operator's would have them, and binds them on 127.0.0.1 as it does: the
    game and query ports (UDP) and a remote console (TCP). The sockets are
    returned; they hold the ports until closed."""
    held = []
    for kind in (socket.SOCK_DGRAM,) * 4 + (socket.SOCK_STREAM,):
        s = socket.socket(socket.AF_INET, kind)
        s.bind(('127.0.0.1', 0))
        if kind == socket.SOCK_STREAM:
            s.listen(1)
        held.append(s)
    game, lan, internet, ase, console = (s.getsockname()[1] for s in held)
    path = os.path.join(settings, 'serversettings.con')
    with open(path) as f:
        lines = [l for l in f.read().splitlines() if not l.lower().startswith(
            ('game.serverport ', 'game.gamespylanport ', 'game.gamespyport ', 'game.aseport '))]
    lines += ['game.serverPort %d' % game, 'game.gameSpyLANPort %d' % lan, 'game.gameSpyPort %d' % internet,
              'game.ASEPort %d' % ase]
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    with open(os.path.join(settings, 'adminsettings.con'), 'w') as f:
        f.write('admin.enableRemoteConsole operator Op.pass_1 %d\n' % console)
    return held


def main(program, checkout):
    sys.path.insert(0, os.path.join(checkout, "mods"))
    import pathmaps

    wrapper = os.path.join(checkout, "mods", "demo_maps.py")
    failures = []

    def expect(ok, what):
        print(("ok: " if ok else "FAILED: ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        mod = os.path.join(folder, "demo")
        shutil.copytree(os.path.join(checkout, "mods", "demo"), mod)
        maps = os.path.join(mod, "content", "QzTarvish", "Levels", "training_grounds", "Pathfinding")

        held = hold_ports(os.path.join(mod, "settings"))
        try:
            code, out = run([sys.executable, wrapper, program, mod])
        finally:
            for s in held:
                s.close()
        expect(code == 0 and "Strategic search map created for Soldier." in out,
               "the maps are built while a server holds the mod's ports:\n" + out)
        expect("building path maps" in out and "No path-finding maps" not in out,
               "the builder says it builds the maps, with no warning that they are missing")
        code, out = run([sys.executable, wrapper, program, mod])
        expect(code == 0 and "up to date" in out, "an unchanged level keeps its maps")
        with open(os.path.join(mod, "content", "objects", "demo.con"), "a") as f:
            f.write("\nrem touched\n")
        code, out = run([sys.executable, wrapper, program, mod])
        expect(code == 0 and "written to" in out, "changed objects build the maps again")

        for search_map, search_type in (("Infantry", "Soldier"), ("Car", "Car")):
            for level in range(3):
                geo = pathmaps.Geometry(level, 0, level + 6, BITS, BITS)
                name = os.path.join(maps, "%sLevel%dMap" % (search_map, level))
                with open(name + ".raw", "rb") as f:
                    try:
                        pathmaps.read_raw(geo, f.read())
                        expect(True, "%s level %d's map reads" % (search_map, level))
                    except ValueError as error:
                        expect(False, "%s level %d's map reads (%s)" % (search_map, level, error))
                size = os.path.getsize(name + "8Bit.raw")
                expect(size == geo.width * geo.height,
                       "%s level %d's image is %d x %d" % (search_map, level, geo.width, geo.height))
            with open(os.path.join(maps, search_type + ".raw"), "rb") as f:
                data = f.read()
            blocks = 1 << (BITS - 6)
            expect(struct.unpack_from("<2i", data) == (blocks, blocks) and len(data) == 8 + 16 * blocks * blocks,
                   "%s's strategic records cover %d x %d blocks" % (search_type, blocks, blocks))
            areas = sum(1 for i in range(blocks * blocks) for k in range(4) if data[8 + 16 * i + 12] & (16 << k))
            expect(areas > 0, "%s's strategic map has areas" % search_type)
            with open(os.path.join(maps, search_type + "Info.raw"), "rb") as f:
                try:
                    pathmaps.read_raw(pathmaps.Geometry(1, 1, 6, BITS, BITS), f.read())
                    expect(True, "%s's strategic info map reads" % search_type)
                except ValueError as error:
                    expect(False, "%s's strategic info map reads (%s)" % (search_type, error))

        import demo_maps
        with demo_maps.packed_copy(mod) as packed:
            code, out = run([program, "check", packed])
        print(out)
        expect(code == 0, "the server loads and checks the packed maps")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
