#!/usr/bin/env python3
"""Destroys a vehicle on the demo level, on the real server program seen
from outside: two clients (play_client.py), one per team, join over
loopback and spawn face to face as in gamehost_play.py; the second drives
his team's scout car, the first fires the armoured car's cannon at it
(play_destroy.py).

  gamehost_destroy.py <gamehost>
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_play import RIFLE_KIT, SETTINGS, face_to_face, join, see_soldiers, spawn_points  # noqa: E402
from gamehost_run import REPO, Server  # noqa: E402
from join_client import check  # noqa: E402
from play_client import SCORE_SPAWNED, pump_all, spawn_request  # noqa: E402
from play_destroy import destroy, set_up  # noqa: E402

WAIT = 60.0


def run(server, mod):
    a, a_id = join(server.port, 'Alpha', 1)
    b, b_id = join(server.port, 'Bravo', 2)
    clients = [a, b]
    for c, team in ((a, 1), (b, 2)):
        c.playing = True
        c.send([spawn_request(team, RIFLE_KIT)])
    check(pump_all(clients, lambda: all({v[1] for v in c.scores(SCORE_SPAWNED)} >= {a_id, b_id} for c in clients),
                   WAIT), 'both players spawn, and each client is told of both spawns')
    soldiers = see_soldiers(a, b, a_id, b_id, spawn_points(mod))
    destroy(server, a, b, a_id, b_id, soldiers)
    check(all(c.closed is None for c in clients), 'both clients stay joined')
    faults = a.faults + b.faults
    check(not faults, 'every packet reads exactly: %s' % faults[:5])
    for c in clients:
        c.close()


def main():
    exe = sys.argv[1]
    source = tempfile.mkdtemp(prefix='gamehost-destroy-')
    mod = os.path.join(source, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
    face_to_face(mod)
    set_up(mod)
    server = Server(exe, mod, 'demo', SETTINGS)
    ok = False
    try:
        check(server.wait_for_output('Server running') >= 0, 'the server starts on the demo mod')
        run(server, mod)
        ok = True
    finally:
        clean = server.stop()
        if not ok or not clean:
            print(server.output[-6000:])
        server.remove()
        shutil.rmtree(source, ignore_errors=True)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
