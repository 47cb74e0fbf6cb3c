#!/usr/bin/env python3
"""End-to-end check of rounds and the restart between maps, against the real
server program on a mod this script writes into a temporary folder: team
deathmatch, two players, one-minute rounds, two rounds, 2 s delays, event
log on.

  gamehost_rounds.py <gamehost> [<loss>] [evolution]

With a loss ratio the server drops that share of the datagrams it sends
("game.packetDropRatio", set by the settings folder's ServerAutoexec.con
once the game port is open); the clients must still be told every status
and the digits before their connections close, and rejoin.

Two clients (join_client.py) join; they see the status go 3 (pre-game),
1 (playing), 2 (end of round) at the time limit, a map reset with 3, then
1, 2 and 5 carrying the four-digit reconnect password, and their
connections closed with reason 25. The server replaces its program in the
same process, its command line holding "+restart 1" but no password; with
the password both clients join again and a third without it is refused.
The first event log is XML holding the two rounds, each with one
"roundInit" record of both teams' tickets. The level gives each team a spawn
group of two points; the clients ask for their team's group, and every
"spawnEvent" of the log places its player within 1 m (x and z) of a point of
the player's team.

With "evolution" the mod plays its level as an Evolution scenario (mode 6,
one round): after the first map the server has saved the Evolution's state
to "save/GameModeSettings/Evolution.wst" and starts again.
"""
import os
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import Server, serve  # noqa: E402
from join_client import BitWriter, GameClient, check, join, print_traces  # noqa: E402

MOD = 'e2e'
LEVEL = 'arena'
# The spawn points of each team's group (x, z), as the level places them.
POINTS = {1: [(10.0, 10.0), (14.0, 10.0)], 2: [(40.0, 40.0), (44.0, 40.0)]}
SETTINGS = {
    'serverName': 'RoundsCheck', 'serverGamePlayMode': 'GPM_TDM', 'serverGameTime': 1, 'serverMaxPlayers': 2,
    'serverScoreLimit': 0, 'serverNumberOfRounds': 2, 'serverSpawnTime': 2, 'serverSpawnDelay': 2,
    'serverGameStartDelay': 2, 'serverGameRoundStartDelay': 2, 'serverPassword': '""',
    'serverEventLogging': 1, 'serverEventLogCompression': 0, 'serverInternet': 0,
}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


EVOLUTION = (
    '<?xml version="1.0"?>\n<WRAPPER_TREE VERS = "1.1">\n'
    '  <gameMode nbrRoundsPlayed = "0" nextMap = "%s">\n'
    '    <evolutions><evolution_><maps>\n'
    '      <map_ name = "%s" enabled = "true"></map_>\n'
    '    </maps></evolution_></evolutions>\n'
    '  </gameMode>\n</WRAPPER_TREE>\n' % (LEVEL, LEVEL))


def make_mod(folder, loss, evolution=False):
    """A mod with one team-deathmatch level, as an operator would write it;
    for Evolution, the level is also a conquest level and the one scenario."""
    mode = 'gpm_evol' if evolution else 'gpm_tdm'
    if evolution:
        write(os.path.join(folder, 'content', 'QzTarvish', 'Game', 'GameModeSettings', 'DefaultEvolution.wst'),
              EVOLUTION)
    if loss:
        write(os.path.join(folder, 'settings', 'serverautoexec.con'), 'game.packetDropRatio %s\n' % loss)
    write(os.path.join(folder, 'init.con'),
          'game.customGameName "E2E"\ngame.customGameVersion "1.0"\ngame.addModPath mods/%s/\n' % MOD)
    write(os.path.join(folder, 'settings', 'maplist.con'),
          'game.setCurrentLevel %s %s %s\ngame.addLevel %s %s %s\n' % (LEVEL, mode, MOD, LEVEL, mode, MOD))
    write(os.path.join(folder, 'settings', 'serversettings.con'), '')
    write(os.path.join(folder, 'content', 'objects', 'cameras.con'),
          'ObjectTemplate.create FreeCamera MultiPlayerFreeCamera\nObjectTemplate.networkableInfo CamInfo\n'
          'ObjectTemplate.create QZSoldier E2ESoldier\n')
    level = os.path.join(folder, 'content', 'QzTarvish', 'Levels', LEVEL)
    spawns = ['rem The arena of the rounds check: a spawn group of two points for each team.',
              'game.setTeamSkin 1 1 E2ESoldier', 'game.setTeamSkin 2 1 E2ESoldier']
    for team, points in POINTS.items():
        spawns += ['ObjectTemplate.create SpawnPoint E2ESpawn%d' % team, 'ObjectTemplate.setGroup %d' % team,
                   'SpawnPointManager.group %d' % team, 'SpawnPointManager.groupTeam %d' % team]
        spawns += ['game.spawnObjectAt E2ESpawn%d %g/0/%g 0/0/0' % (team, x, z) for x, z in points]
    write(os.path.join(level, 'Init.con'), '\n'.join(spawns) + '\n')
    write(os.path.join(level, 'tdm.con'), 'rem Team deathmatch start-up.\n')
    write(os.path.join(level, 'GameTypes', 'tdm.con'), 'rem Team deathmatch is offered.\n')
    if evolution:
        write(os.path.join(level, 'conquest.con'), 'rem Conquest start-up.\n')
        write(os.path.join(level, 'GameTypes', 'conquest.con'), 'rem Conquest is offered.\n')


class RoundClient(GameClient):
    """Reads the statuses the server announced."""

    def statuses(self):
        out = []
        for event, values in self.history:
            if event == 'GameStatus' and (not out or out[-1][0] != values[0]):
                out.append((values[0], values[1] if len(values) > 1 else None))
            elif event == 'ResetMap':
                out.append(('reset', None))
        return out


def rounds_seen(sequence):
    """The statuses of two rounds and the map end. Until the second player is
    in, the pre-game may start a round that its arrival restarts (1, then 3
    and a map reset), so only 3, 1 and resets come before the first round
    that ends. The round end tells the digits (5) before its own 2; the map
    end may repeat both."""
    if 2 not in sequence:
        return False
    end = sequence.index(2)
    return (end >= 1 and sequence[end - 1] == 1 and set(sequence[:end]) <= {3, 1, 'reset'} and
            sequence[end + 1:end + 3] in ([3, 'reset'], ['reset', 3]) and sequence[end + 3:end + 6] == [1, 2, 5] and
            set(sequence[end + 6:]) <= {2, 5})


def spawn_request(group):
    """A client's spawn request (type 47): the group and the kit, 8 bits each."""
    return BitWriter().u(47, 7).u(group, 8).u(0, 8)


def pump_all(clients, until, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for c in clients:
            if c.closed is None:
                c.pump(0.02)
        if until():
            return True
    return False


def cmdline(pid):
    with open('/proc/%d/cmdline' % pid, 'rb') as f:
        return [a.decode('latin-1') for a in f.read().split(b'\0') if a]


def run(server, loss):
    a, a_record = join(server.port, 'Alpha', client=RoundClient)
    # The first keeps answering the server while the second joins.
    b, b_record = join(server.port, 'Bravo', client=RoundClient, company=[a])
    clients = [a, b]
    teams = {a_record[4]: a_record[0], b_record[4]: b_record[0]}
    # Each asks for its team's group; the server spawns it there once the round runs.
    for c, record in ((a, a_record), (b, b_record)):
        c.send([spawn_request(record[0])])

    def seen(c, status, count=1):
        return sum(1 for s, _ in c.statuses() if s == status) >= count

    check(pump_all(clients, lambda: all(seen(c, 1) for c in clients), 30), 'with two players the round starts (1)')
    started = time.monotonic()
    check(pump_all(clients, lambda: all(seen(c, 2) for c in clients), 120),
          'the round ends (2): %s' % '; '.join('%s closed %s, lost %d, statuses %s, last events %s' % (
              c.name, c.closed, c.lost, c.statuses(), [e for e, _ in c.history][-12:]) for c in clients))
    check(time.monotonic() - started > 50, 'at the time limit of one minute, not before')
    if loss:
        check(all(c.lost > 0 for c in clients),
              'the server really loses datagrams: %s' % ', '.join('%s %d' % (c.name, c.lost) for c in clients))
    check(pump_all(clients, lambda: all(seen(c, 'reset') and seen(c, 1, 2) for c in clients), 60),
          'the map is reset and the second round starts')
    first_start = server.output.find('Server running')

    def restarted():
        return server.output.find('Server running', first_start + 1) >= 0

    # Under loss all three copies of a client's disconnect may be lost (about
    # one time in forty); that client then learns of the close only from the
    # restarted server's silence.
    check(pump_all(clients, lambda: all(c.closed is not None for c in clients) or
                   (loss and all(seen(c, 5) for c in clients) and restarted()), 150),
          'after the second round both connections are closed')
    # The old process sent everything before the new one printed a word.
    for c in clients:
        c.take_waiting()
    # Each round the second player's arrival cut short is a round of the event log too.
    first = [s for s, _ in a.statuses()]
    early_rounds = first[:first.index(2)].count('reset') if 2 in first else 0
    digits = None
    for c in clients:
        sequence = [s for s, _ in c.statuses()]
        check(rounds_seen(sequence), '%s sees 1, 2, a map reset with 3, then 1, 2, 5: %s' % (c.name, sequence))
        password = [p for s, p in c.statuses() if s == 5][0][:4]
        check(len(password) == 4 and password.isdigit(), '%s is told four digits' % c.name)
        check(digits in (None, password), 'both are told the same digits')
        digits = password
        if loss and c.closed is None:
            print('note: every disconnect datagram to %s was lost' % c.name)
        else:
            check(c.closed == 25, '%s is closed with reason 25' % c.name)
        c.close()

    start = server.output.find('Server running') + 1
    check(server.wait_for_output('Server running', 60, start) >= 0, 'the server starts again')
    check(server.process.poll() is None, 'in the same process (pid %d)' % server.process.pid)
    # A server started as root says so once: not again at the restart.
    check(server.output.count('running as root') == (1 if os.geteuid() == 0 else 0),
          'the warning of a server started as root comes %s' % ('once' if os.geteuid() == 0 else 'never'))
    args = cmdline(server.process.pid)
    check('+restart 1' in args or ('+restart' in args and args[args.index('+restart') + 1] == '1'),
          'its command line holds "+restart 1": %s' % args)
    check(not any(digits.decode() in arg for arg in args) and '+reconnectPassword' not in ' '.join(args),
          'and no password')

    # The two places wait for the clients of the last map.
    early = GameClient(server.port, 'Early')
    check(not early.connect() and early.denied is not None,
          'a client without the digits is refused while the places wait (reason %s)' % early.denied)
    a2, _ = join(server.port, 'Alpha', reconnect=digits, client=RoundClient)
    b2, _ = join(server.port, 'Bravo', reconnect=digits, client=RoundClient, company=[a2])
    third = GameClient(server.port, 'Charlie')
    third.company = [a2, b2]
    check(not third.connect() and third.denied is not None,
          'a third client without the digits is refused (reason %s)' % third.denied)
    for c in (early, a2, b2, third):
        c.close()

    logs = [os.path.join(root, f) for root, _, files in os.walk(server.mod_dir) for f in files
            if f.startswith('ev_') and f.endswith('.xml')]
    check(len(logs) >= 1, 'an event log was written: %s' % logs)
    first = sorted(logs, key=os.path.basename)[0]
    root = ET.parse(first).getroot()
    rounds = [e for e in root if e.tag.endswith('}round') or e.tag == 'round']
    check(len(rounds) == 2 + early_rounds, 'the first event log is XML holding two rounds (%d, %d cut short)'
          % (len(rounds), early_rounds))
    spawned = [e for e in root.iter() if e.tag.endswith('}event') and e.get('name') == 'spawnEvent']
    check(spawned, 'players spawned in the first map')
    for event in spawned:
        params = {p.get('name'): p.text for p in event if p.tag.endswith('}param')}
        team = teams.get(int(params.get('player_id', -1)))
        x, _, z = (float(v) for v in params.get('player_location', '0/0/0').split('/'))
        check(any(abs(x - px) <= 1.0 and abs(z - pz) <= 1.0 for px, pz in POINTS.get(team, [])),
              'a spawn of team %s lies at one of its points: %s' % (team, params))
    for number, element in enumerate(rounds, 1):
        starts = [e for e in element if e.tag.endswith('}event') and e.get('name') == 'roundInit']
        # A round that the second player's arrival cut short may end inside
        # its start delay, before its tickets are handed out.
        if number <= early_rounds and not starts:
            continue
        check(len(starts) == 1, 'round %d holds one "roundInit" (%d)' % (number, len(starts)))
        params = {p.get('name'): p for p in starts[0] if p.tag.endswith('}param')}
        check(all(params.get(k) is not None and params[k].get('type') == 'int' and params[k].text.isdigit()
                  for k in ('tickets_team1', 'tickets_team2')),
              'with both teams\' tickets: %s' % sorted(params))


def saved_evolution(folder):
    """The Evolution state files saved below the server's folder."""
    return [os.path.join(root, f) for root, _, files in os.walk(folder) for f in files
            if f.lower() == 'evolution.wst' and os.path.basename(root).lower() == 'gamemodesettings'
            and os.path.basename(os.path.dirname(root)).lower() == 'save']


def run_evolution(server):
    a, _ = join(server.port, 'Alpha', client=RoundClient)
    b, _ = join(server.port, 'Bravo', client=RoundClient, company=[a])
    clients = [a, b]
    first_start = server.output.find('Server running')
    check(pump_all(clients, lambda: all(c.closed is not None for c in clients) or
                   server.output.find('Server running', first_start + 1) >= 0, 240),
          'the Evolution map ends')
    for c in clients:
        c.close()
    check(server.wait_for_output('Server running', 60, first_start + 1) >= 0, 'the server starts again')
    saved = saved_evolution(server.folder)
    check(len(saved) == 1, 'the Evolution is saved as save/GameModeSettings/Evolution.wst: %s' % saved)
    text = open(saved[0], encoding='latin-1').read()
    check('nbrRoundsPlayed' in text and 'nextMap' in text and LEVEL in text,
          'holding its rounds, next map and scenario: %r' % text[:600])


def main():
    exe = sys.argv[1]
    loss = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0
    evolution = len(sys.argv) > 3 and sys.argv[3] == 'evolution'
    source = tempfile.mkdtemp(prefix='e2e-mod-')
    make_mod(source, loss, evolution)
    settings = dict(SETTINGS)
    if evolution:
        settings.update({'serverGamePlayMode': 'GPM_EVOL', 'serverNumberOfRounds': 1})
    server = Server(exe, source, MOD, settings)
    try:
        clean = serve(server, run_evolution if evolution else lambda s: run(s, loss),
                      'the server starts on the test mod', print_traces)
    finally:
        import shutil
        shutil.rmtree(source, ignore_errors=True)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
