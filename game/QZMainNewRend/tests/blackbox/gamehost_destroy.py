#!/usr/bin/env python3
"""Destroys a vehicle on the demo level, on the real server program seen
from outside: two clients (play_client.py), one per team, join over
loopback and spawn face to face as in gamehost_play.py; the second drives
his team's scout car, the first fires the armoured car's cannon at the
ground beside it (play_destroy.py).

  gamehost_destroy.py <gamehost>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_play import SETTINGS, face_to_face, join_and_spawn, see_soldiers, spawn_points  # noqa: E402
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import check  # noqa: E402
from play_destroy import destroy, set_up  # noqa: E402


def run(server, mod):
    a, a_id, b, b_id = join_and_spawn(server.port)
    clients = [a, b]
    soldiers = see_soldiers(a, b, a_id, b_id, spawn_points(mod))
    destroy(server, a, b, a_id, b_id, soldiers)
    check(all(c.closed is None for c in clients), 'both clients stay joined')
    faults = a.faults + b.faults
    check(not faults, 'every packet reads exactly: %s' % faults[:5])
    for c in clients:
        c.close()


def main():
    def prepare(mod):
        face_to_face(mod)
        set_up(mod)

    check(play_demo_copy(sys.argv[1], prepare, run, SETTINGS), 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
