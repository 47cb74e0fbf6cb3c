#!/usr/bin/env python3
"""The bots' rifle given a least range far past any map, by the server's
own start-up script, on the real server program:

  demo_bots_far_ranges.py <gamehost> <demo_path_maps>

For each of 1e30, 3.4e38 (about the largest float) and 6e8 (whose cells
fit an int, twice their steps do not) the level's AI set-up is kept, its
path-finding maps built first as make run builds them, and the copy's
"serverautoexec.con" holds "weaponTemplate.active DemoHandRifleAI" and
"weaponTemplate.minRange <value>". Every enemy is then nearer than the
rifle's least range, so a bot that sees one traces toward points on a
circle of that radius to back away. The 8 bots play alone, with no client,
one round of a minute; the server must run on until the round's
statistics are written (8 bots in them), print no sanitizer report and
stop cleanly. Run on the sanitizer build, the first float conversion or
integer overflow on the way ends the server.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import ai_stats  # noqa: E402
from gamehost_run import REPO, play_demo_copy  # noqa: E402
from join_client import check  # noqa: E402

RANGES = ('1e30', '3.4e38', '6e8')
BOTS = 8
ROUND = 1  # minutes
# The round's end, with room for a loaded machine (and the sanitizer's
# slower frames): the server drops the ticks it cannot run, and the
# round's clock falls behind the wall's.
ROUND_END = ROUND * 60.0 * 3 + 180.0
SETTINGS = {
    'serverName': 'FarRanges', 'serverGameTime': ROUND, 'serverNumberOfRounds': 1, 'serverGameStartDelay': 1,
    'serverGameRoundStartDelay': 1, 'serverEventLogging': 1, 'serverEventLogCompression': 0,
    'serverInternet': 0,
}
MAPS = os.path.join('content', 'QzTarvish', 'Levels', 'training_grounds', 'Pathfinding')
REPORTS = ('runtime error', 'Sanitizer', 'SUMMARY:')


def build_maps(maps_program, folder):
    """The level's path-finding maps, built once into a copy of the mod;
    answers their folder."""
    mod = os.path.join(folder, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
    built = subprocess.run([sys.executable, os.path.join(REPO, 'mods', 'demo_maps.py'), maps_program, mod],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=500)
    print(built.stdout[-2000:])
    check(built.returncode == 0, 'the level\'s path-finding maps are built')
    return os.path.join(mod, MAPS)


def play(server, value):
    deadline = time.monotonic() + ROUND_END
    while not ai_stats(server) and server.process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.5)
    check(server.process.poll() is None, 'minRange %s: the server runs on while the bots play (exit status %s)'
          % (value, server.process.poll()))
    stats = ai_stats(server)
    check(stats, 'minRange %s: the round ends and its statistics are written' % value)
    check(stats[0].count('1') == BOTS, 'minRange %s: the round statistics hold the %d bots: %s'
          % (value, BOTS, stats[0]))


def main():
    exe, maps_program = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix='gamehost-far-ranges-')
    try:
        maps = build_maps(maps_program, folder)
        for value in RANGES:
            def prepare(mod, value=value):
                shutil.rmtree(os.path.join(mod, MAPS), ignore_errors=True)
                shutil.copytree(maps, os.path.join(mod, MAPS))
                with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'w') as f:
                    f.write('weaponTemplate.active DemoHandRifleAI\nweaponTemplate.minRange %s\n' % value)

            output = []

            def run(server, mod, value=value):
                try:
                    play(server, value)
                finally:
                    output.append(server)

            clean = play_demo_copy(exe, prepare, run, SETTINGS, ai_level=True)
            text = output[0].output if output else ''
            reports = [r for r in REPORTS if r in text]
            if reports:
                print(text[-6000:])
            check(not reports, 'minRange %s: no sanitizer report: %s' % (value, reports))
            check(clean, 'minRange %s: the server stops cleanly on SIGINT' % value)
            print('minRange %s: the round played out' % value)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
