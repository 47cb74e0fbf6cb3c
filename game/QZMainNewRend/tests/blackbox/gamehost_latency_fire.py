#!/usr/bin/env python3
"""A lag compensation latency far past the soldiers' position history, set
by the server's own start-up script, on the real server program:

  gamehost_latency_fire.py <gamehost>

The copy of the demo mod is laid out as the play test's (gamehost_play.py,
the soldiers face to face) and its "serverautoexec.con" holds
"admin.collisionLatency 1e30". Two clients join and spawn, and the first
fires at the other's soldier until it dies (play_fire.py): every hit of a
remote player's shot is placed where the history says the victim stood, so
the setting is read on every hit. The kill is reported as usual, the
clients stay joined and the server stops cleanly.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_play import RIFLE, SETTINGS, face_to_face, join_and_spawn, see_soldiers, spawn_points  # noqa: E402
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import check, print_traces  # noqa: E402
from play_fire import fire_until_killed, score_points  # noqa: E402


def run(server, mod):
    points = spawn_points(mod)
    a, a_id, b, b_id = join_and_spawn(server.port)
    clients = [a, b]
    see_soldiers(a, b, a_id, b_id, points)
    fire_until_killed(server, a, b, a_id, b_id, score_points(mod), RIFLE)
    check(server.process.poll() is None, 'the server runs on after the hits')
    check(all(c.closed is None for c in clients), 'both clients stay joined')
    for c in clients:
        c.close()


def main():
    exe = sys.argv[1]

    def prepare(mod):
        face_to_face(mod)
        with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'w') as f:
            f.write('admin.collisionLatency 1e30\n')

    clean = play_demo_copy(exe, prepare, run, SETTINGS, print_traces)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
