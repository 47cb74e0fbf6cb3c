#!/usr/bin/env python3
"""Black-box check of a recorded round: the statistics test host runs the
game server on loopback with a recorder, on the mod "qztarvish" and a team
deathmatch level. Two clients join teams 1 and 2 (join_client's wire forms);
the first changes to team 2 and back, the second renames itself. After the
host ended, the log is read with the statistics log reader, which knows
only the log's line forms.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'Matchmaking', 'tests'))
from join_client import BitWriter, GameClient, WAIT, challenge_response, check, connection_type, \
    create_player, database_ack, name_of, set_player_name  # noqa: E402
from stats_log import read_log  # noqa: E402

KEY = b'bb-client-1'


def set_team(team, player_id):
    return BitWriter().u(57, 7).u(team, 8).u(player_id, 8)


def join(port, name, team):
    c = GameClient(port, name)
    check(c.connect(), '%s is accepted by the transport' % name)
    challenge = c.wait_for('Challenge')
    check(challenge is not None, '%s gets a challenge' % name)
    c.send([challenge_response(challenge[0], KEY), connection_type(5)])
    check(c.wait_for('DataBaseComplete') is not None, '%s receives the world database' % name)
    c.send([create_player(name, team)])
    own = c.wait_for('CreatePlayer', lambda v: name_of(v) == name and v[3] == 0)
    check(own is not None, '%s receives its own player record' % name)
    c.send([database_ack()])
    check(c.wait_for('Simulation', lambda v: v[0] == 1) is not None, '%s is told the simulation runs' % name)
    return c, own[4]


def play(port):
    a, a_id = join(port, 'Alpha', 1)
    b, b_id = join(port, 'Bravo', 2)
    a.send([set_team(2, a_id)])
    check(a.wait_for('SetTeam', lambda v: v[0] == 2 and v[1] == a_id) is not None, 'Alpha changes to team 2')
    a.send([set_team(1, a_id)])
    check(a.wait_for('SetTeam', lambda v: v[0] == 1 and v[1] == a_id) is not None, 'Alpha changes back to team 1')
    b.send([set_player_name('Bravo2')])
    check(a.wait_for('SetPlayerName', lambda v: v[0].startswith(b'Bravo2')) is not None, 'Bravo renames itself')
    a.close()
    b.close()
    return a_id, b_id


def main():
    folder = tempfile.mkdtemp(prefix='gamehost-stats-')
    host = subprocess.Popen([sys.argv[1], folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = host.stdout.readline()
        if not line.startswith('PORT '):
            print('host did not start:', line)
            return 1
        a_id, b_id = play(int(line.split()[1]))
        host.stdin.close()
        host.wait(timeout=WAIT)
        check(host.returncode == 0, 'the host closed the world and the recorder with it')

        log = os.path.join(folder, 'globaldata', 'statsdebug.txt')
        check(os.stat(log).st_mode & 0o777 == 0o600, 'only the owner reads the log')
        buckets = read_log(log)
        check(buckets.get(('mode', 0)) == 3, 'team deathmatch is statistics mode 3')
        check(buckets.get(('hostname', 0)) == 'Stats Host', 'the server name')
        check(('mapname', 0) not in buckets, 'no level id without the level rows')
        digest = hashlib.md5(KEY).hexdigest()
        for pid in (a_id, b_id):
            check(buckets.get(('connect', pid)) == 1, 'player %d connects' % pid)
            for name in ('pident', 'auth'):
                value = buckets.get((name, pid))
                check(isinstance(value, str) and len(value) == 32 and value == digest,
                      'player %d: %s is the 32-digit digest of the key' % (pid, name))
        check(buckets.get(('aljoin', a_id)) == 1 and buckets.get(('axjoin', a_id)) == 1,
              'Alpha joined team 2 and team 1 once each')
        check(buckets.get(('player', b_id)) == 'Bravo2', 'the requested name of Bravo')
        with open(log, 'rb') as f:
            check(KEY not in f.read(), 'the key itself is nowhere in the log')
        return 0
    finally:
        if host.poll() is None:
            host.kill()
            host.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
