#!/usr/bin/env python3
"""Bots join the running server, seen from outside: the test host
(bot_join_host) serves a packed copy of the demo mod whose level it makes an
AI level in code (4 bots on 2 sides, the bots' names from two lists per
team, the path-finding maps built first by the map program as make run
builds them); one client (play_client.py) joins.

  bot_join.py <bot_join_host> <demo_path_maps>

Checks, each waiting on events with a generous bound: the client is told of
four bot players, two per team, each named from its team's lists; the event
log records four spawns, one per bot, each at a spawn point of its team
(the level's own "game.spawnObjectAt" lines); the client is told each bot's
soldier and sees it at such a point; after "game.killPlayer <id>" on the
host's console the bot stays unspawned past the spawn time, and once the
host gives it its spawn group again it spawns (a fifth spawn); after the
round the event log's round statistics have "is_ai" 1 four times.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, event_log, play_demo_copy  # noqa: E402
from join_client import check, name_of, print_traces  # noqa: E402
from gamehost_play import event_log_spawns, join, spawn_points  # noqa: E402
from play_client import pump_all  # noqa: E402

WAIT = 60.0
SETTINGS = {
    'serverName': 'BotCheck', 'serverMaxPlayers': 8, 'serverGameTime': 1, 'serverScoreLimit': 0,
    'serverSpawnTime': 2, 'serverSpawnDelay': 1, 'serverGameStartDelay': 1, 'serverGameRoundStartDelay': 1,
    'serverEventLogging': 1, 'serverEventLogCompression': 0, 'serverInternet': 0,
}
# The host's lists: the names pair up in order.
NAMES = {1: {'Anton Ash', 'Bruno Birch'}, 2: {'Carl Cedar', 'Dirk Dogwood'}}
POINTS = spawn_points(os.path.join(REPO, 'mods', 'demo'))


def at_team_point(team, x, z):
    return any(abs(x - px) <= 1.0 and abs(z - pz) <= 1.0 for px, pz in POINTS[team])


def ai_stats(server):
    """The "is_ai" values of every round statistics record written so far."""
    values = []
    for root, _, files in os.walk(server.mod_dir):
        for f in sorted(files):
            if f.startswith('ev_') and f.endswith('.xml'):
                text = open(os.path.join(root, f), encoding='latin-1').read()
                for block in re.findall(r'<qz:roundstats.*?</qz:roundstats>', text, re.S):
                    values.append(re.findall(r'<qz:statparam name="is_ai">([^<]*)<', block))
    return values


def run(server):
    check(server.wait_for_output('AI level ready', WAIT) >= 0, 'the host makes the level an AI level')
    c, own = join(server.port, 'Watcher', 1)
    clients = [c]

    def bots():
        return {v[4]: (v[0], name_of(v)) for e, v in c.history if e == 'CreatePlayer' and v[4] != own}

    check(pump_all(clients, lambda: len(bots()) >= 4, WAIT), 'the client is told of four bot players: %s' % bots())
    players = bots()
    check(len(players) == 4, 'four bots, no more: %s' % players)
    for team in (1, 2):
        names = {name for t, name in players.values() if t == team}
        check(names == NAMES[team], 'team %d has two bots named from its lists: %s' % (team, names))

    def logged():
        return {p for p, _, _ in event_log_spawns(server)} >= set(players)

    check(pump_all(clients, logged, WAIT), 'the event log records a spawn of every bot')
    spawns = event_log_spawns(server)
    check(len(spawns) == 4, 'four "spawnEvent"s: %s' % spawns)
    for player, x, z in spawns:
        team = players[player][0]
        check(at_team_point(team, x, z), 'bot %d of team %d spawns at its team\'s point: %g/%g' % (player, team, x, z))

    check(pump_all(clients, lambda: all(c.soldiers.get(p) for p in players), WAIT),
          'the client is told every bot\'s soldier: %s' % c.soldiers)
    check(pump_all(clients, lambda: all(c.soldiers[p] in c.positions for p in players), WAIT),
          'and sees every soldier with its position')
    for player, (team, _) in players.items():
        x, _, z = c.positions[c.soldiers[player]]
        check(at_team_point(team, x, z), 'the soldier of bot %d stands at a point of team %d: %.2f/%.2f'
              % (player, team, x, z))

    victim = min(players)

    def deaths():
        return [p for _, p in event_log(server, 'scoreEvent') if p.get('player_id') == str(victim)
                and p.get('score_type') == 'Death']

    server.command('game.killPlayer %d' % victim)
    check(pump_all(clients, deaths, WAIT), 'the host\'s console kills bot %d: the event log records its death' % victim)
    # Well past the spawn time it is still waiting: it has no spawn group.
    pump_all(clients, lambda: len(event_log_spawns(server)) > 4, 4 * SETTINGS['serverSpawnTime'] + 2)
    check(len(event_log_spawns(server)) == 4, 'the dead bot waits unspawned without a spawn group')
    server.command('spawnGroups')
    check(pump_all(clients, lambda: len(event_log_spawns(server)) > 4, WAIT),
          'given its group again, the bot spawns: a fifth "spawnEvent"')
    player, x, z = event_log_spawns(server)[4]
    check(player == victim and at_team_point(players[victim][0], x, z),
          'the fifth spawn is bot %d\'s at a point of its team: %d at %g/%g' % (victim, player, x, z))

    check(pump_all(clients, lambda: ai_stats(server), 150), 'the round ends and its statistics are written')
    stats = ai_stats(server)[0]
    check(stats.count('1') == 4 and stats.count('0') == 1,
          'the round statistics hold "is_ai" 1 for the four bots, 0 for the client: %s' % stats)


def play_on_ai_host(exe, maps_program, run, settings, keep_ai_level=False, on_copy=None):
    """Builds the level's path-finding maps into a demo copy, serves it with
    the host, runs run(server) once it is up and stops it cleanly. With
    keep_ai_level the copy keeps the level's own AI set-up, the server runs
    without a console and run is given the copy's folder too:
    run(server, mod). on_copy(mod), when given, changes the copy first."""
    def prepare(mod):
        if on_copy:
            on_copy(mod)
        built = subprocess.run([sys.executable, os.path.join(REPO, 'mods', 'demo_maps.py'), maps_program, mod],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=500)
        print(built.stdout[-2000:])
        check(built.returncode == 0, 'the level\'s path-finding maps are built')

    if keep_ai_level:
        clean = play_demo_copy(exe, prepare, run, settings, print_traces, ai_level=True)
    else:
        clean = play_demo_copy(exe, prepare, lambda server, mod: run(server), settings, print_traces, console=True)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


def main():
    return play_on_ai_host(sys.argv[1], sys.argv[2], run, SETTINGS)


if __name__ == '__main__':
    sys.exit(main())
