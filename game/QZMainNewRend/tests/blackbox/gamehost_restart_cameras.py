#!/usr/bin/env python3
"""Map restarts with players joined, on the real server program seen from
outside, while the players' free cameras are of a template removed at a
restart: the copy's object script ends with "ObjectTemplate.active
MultiPlayerFreeCamera" and "ObjectTemplate.removeAtRestart 1".

  gamehost_restart_cameras.py <gamehost>

Two clients (play_client.py), one per team, join over loopback and spawn.
An operator on the remote console (its account set by the copy's
administration settings) runs "admin.restartMap" twice, each time with
both players spawned. After each restart both clients are told the map reset,
both players spawn again and both clients are told of both spawns; nobody
is told that a player left. A third client joins after the restarts, the
first two stay joined, and the server stops cleanly.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_play import RIFLE_KIT, SETTINGS, face_to_face, join  # noqa: E402
from gamehost_run import free_udp_port, play_demo_copy  # noqa: E402
from join_client import check, print_traces  # noqa: E402
from play_client import SCORE_SPAWNED, pump_all, spawn_request  # noqa: E402
from remote_console_client import RemoteConsole, accepts, wait_until  # noqa: E402

WAIT = 60.0
REMOVED_CAMERAS = 'ObjectTemplate.active MultiPlayerFreeCamera\nObjectTemplate.removeAtRestart 1\n'
USER = 'operator'
PASSWORD = 'Op.pass_1'


def prepare(mod, console_port):
    face_to_face(mod)
    with open(os.path.join(mod, 'content', 'objects', 'demo.con'), 'a', encoding='latin-1') as f:
        f.write(REMOVED_CAMERAS)
    with open(os.path.join(mod, 'settings', 'adminsettings.con'), 'w') as f:
        f.write('admin.enableRemoteConsole %s %s %d\n' % (USER, PASSWORD, console_port))


def run(server, admin):
    a, a_id = join(server.port, 'Alpha', 1)
    b, b_id = join(server.port, 'Bravo', 2, company=[a])
    clients, players = [a, b], (a_id, b_id)

    def spawns(c, player):
        return sum(1 for v in c.scores(SCORE_SPAWNED) if v[1] == player)

    def resets(c):
        return sum(1 for e, _ in c.history if e == 'ResetMap')

    for restart in range(3):
        spawned = {(c.name, p): spawns(c, p) for c in clients for p in players}
        for c, team in ((a, 1), (b, 2)):
            c.playing = True
            c.send([spawn_request(team, RIFLE_KIT)])
        check(pump_all(clients, lambda: all(spawns(c, p) > spawned[(c.name, p)] for c in clients for p in players),
                       WAIT), 'both players spawn and both clients are told (%d restarts before)' % restart)
        if restart == 2:
            break
        before = {c.name: resets(c) for c in clients}
        check(admin.run('admin.restartMap') == [''], 'restart %d: the remote console runs admin.restartMap'
              % (restart + 1))
        told = pump_all(clients, lambda: server.process.poll() is not None or
                        all(resets(c) > before[c.name] for c in clients), WAIT)
        check(server.process.poll() is None, 'restart %d: the server runs on (status %s)'
              % (restart + 1, server.process.poll()))
        check(told, 'restart %d: both clients are told the map reset' % (restart + 1))

    left = [v[0] for c in clients for e, v in c.history if e == 'DestroyPlayer']
    check(not left, 'no client is told that a player left: %s' % left)
    charlie, _ = join(server.port, 'Charlie', 1, company=clients)
    check(all(x.closed is None for x in clients), 'the first two stay joined')
    faults = a.faults + b.faults
    check(not faults, 'every packet reads exactly: %s' % faults[:5])
    for x in clients + [charlie]:
        x.close()


def main():
    console_port = free_udp_port()

    def play(server, _mod):
        check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
        admin = RemoteConsole(console_port)
        try:
            check(admin.login(USER, PASSWORD) == 1, 'the operator logs in')
            run(server, admin)
        finally:
            admin.close()

    clean = play_demo_copy(sys.argv[1], lambda mod: prepare(mod, console_port), play, SETTINGS, print_traces)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
