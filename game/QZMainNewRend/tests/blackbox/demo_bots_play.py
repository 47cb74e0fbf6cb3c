#!/usr/bin/env python3
"""Bots play the demo level as make run serves it, seen from outside: the
real server program on a packed copy of the demo mod whose level keeps its
AI set-up (8 bots on 2 sides, the strategic AI, the level's areas and
strategies), the path-finding maps built first by the map program as make
run builds them. Two clients (play_client.py), one per team, join and never
spawn. Only the copy's server settings change: one round of 6 minutes
and twenty times the tickets, so that the round runs to the clock and the
bots have time to fight and take a point before it ends, even on a loaded
machine, and the event log written plain.

  demo_bots_play.py <gamehost> <demo_path_maps>

Checks, each waiting on what the clients are told or the event log holds,
with generous bounds: both clients are told of 8 players with the AI flag,
4 a team; each client sees every bot soldier of its own team, and the
event log places each bot's first spawn within 15 m of a spawn point of its
team (the level's own "game.spawnObjectAt" lines; the Crossroads' holder may
spawn at that group's point too); then each client sees bots 30 m or more away from every point of their team (those of one team
at least: a side that loses the Crossroads may spend the round attacking
it, some 90 m from its own points); before the map ends
a bot kills a bot of the other team (score message of kind 3) and a control
point's record shows it held by team 1 or 2 (the server sends no
captured-point event of its own, so the record tells the capture); the
event log holds a bot's "FlagCapture" and, once the round is over, round
statistics with "is_ai" 1 for the 8 bots (0 for the two clients). Each
soldier's destruction is logged once: no two "destroyVehicle" events of a
soldier name the same place at the same time, and the soldiers destroyed
number at least the logged kills and at most the logged deaths (each death
destroys its body once; a kill is one of them).

The fault each check exists for: bots that do not join or join a wrong
team; a bot spawned away from his team's points; bots that never leave
their camp (a path not followed, no order given); bots that do not fight
(a fire plan or trigger that never fires); a point that is never taken (a
side's orders or the capture); the round's statistics not kept; a death
booked twice. Each waits for its event until the round's end, and "met
after" prints when each was met: the bound is the round itself.
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import ai_stats, play_on_ai_host  # noqa: E402
from gamehost_play import event_log_spawns, join, spawn_points  # noqa: E402
from gamehost_run import event_log  # noqa: E402
from join_client import check  # noqa: E402
from play_capture import control_points, event_log_captures  # noqa: E402
from play_client import SCORE_KILL, control_point_state, pump_all  # noqa: E402

WAIT = 60.0
ROUND = 6  # minutes
# The round's end, with room for a loaded machine: there the server drops
# the ticks it cannot run, and the round's clock falls behind the wall's.
ROUND_END = ROUND * 60.0 * 2 + 120.0
SETTINGS = {
    'serverName': 'DemoBots', 'serverGameTime': ROUND, 'serverNumberOfRounds': 1, 'serverGameStartDelay': 1,
    'serverGameRoundStartDelay': 1, 'serverEventLogging': 1, 'serverEventLogCompression': 0,
    'serverInternet': 0, 'serverTicketRatio': 2000,
}
BOTS = 8
NEAR = 15.0
AWAY = 30.0
CROSSROADS_GROUP = 3  # the spawn group that follows the Crossroads' holder


def soldier_templates(mod):
    """The names of the mod's soldier templates ("ObjectTemplate.create QZSoldier <name>")."""
    names = set()
    for root, _, files in os.walk(mod):
        for f in files:
            if f.lower().endswith('.con'):
                for line in open(os.path.join(root, f), encoding='latin-1'):
                    words = line.split()
                    if len(words) >= 3 and words[0].lower() == 'objecttemplate.create' and words[1] == 'QZSoldier':
                        names.add(words[2])
    return names


def check_soldier_destructions(server, mod):
    """Each soldier's destruction one "destroyVehicle" event, against the
    kills and deaths the event log holds."""
    soldiers = soldier_templates(mod)
    check(soldiers, 'the mod creates soldier templates')
    destroyed = [(stamp, params.get('vehicle'), params.get('vehicle_pos'))
                 for stamp, params in event_log(server, 'destroyVehicle') if params.get('vehicle') in soldiers]
    scores = [params.get('score_type') for _, params in event_log(server, 'scoreEvent')]
    kills, deaths = scores.count('Kill'), scores.count('Death') + scores.count('DeathNoMsg')
    # The same body at the same place within a frame is one destruction logged twice.
    twice = [(a, b) for a, b in zip(sorted(destroyed), sorted(destroyed)[1:])
             if a[1:] == b[1:] and b[0] - a[0] < 0.01]
    print('soldiers destroyed %d, kills %d, deaths %d' % (len(destroyed), kills, deaths))
    check(not twice, 'no soldier\'s destruction is logged twice: %s' % twice[:4])
    check(kills >= 1 and kills <= len(destroyed) <= deaths,
          'the soldiers destroyed (%d) number at least the kills (%d) and at most the deaths (%d)'
          % (len(destroyed), kills, deaths))


def flat(p, q):
    """The distance over the ground of positions (x, y, z) and points (x, z)."""
    return math.hypot(p[0] - q[0], p[-1] - q[-1])


def run(server, mod):
    expected = ('Level training_grounds, mode GPM_CQ; game port 127.0.0.1:%d (UDP); LAN server-browser query '
                '127.0.0.1:%d (UDP); %d bots.' % (server.port, server.settings['gameSpyLANPort'], BOTS))
    line = server.start_line()
    check(line == expected, 'the line after "Server running" names the level, its mode, the ports and the %d bots: %r'
          % (BOTS, line))
    points = spawn_points(mod)
    check(len(points.get(1, [])) >= 1 and len(points.get(2, [])) >= 1,
          'the level places spawn points for both teams: %s' % points)
    a, a_id = join(server.port, 'WatcherOne', 1)
    b, b_id = join(server.port, 'WatcherTwo', 2, company=[a])
    clients = [a, b]
    watchers = {a_id, b_id}

    def bots(c):
        """{player id: team} of the players the client was told of with the AI flag."""
        return {v[4]: v[0] for e, v in c.history if e == 'CreatePlayer' and v[9] == 1}

    check(pump_all(clients, lambda: all(len(bots(c)) >= BOTS for c in clients), WAIT),
          'both clients are told of %d bot players: %s' % (BOTS, [bots(c) for c in clients]))
    players = bots(a)
    check(bots(b) == players and len(players) == BOTS and not watchers & set(players),
          'both are told of the same %d, none of them a client: %s' % (BOTS, players))
    for team in (1, 2):
        check(list(players.values()).count(team) == BOTS // 2,
              '%d bots play for team %d: %s' % (BOTS // 2, team, players))
    team_of = dict(players)
    own = {c: sorted(p for p, t in players.items() if t == team) for c, team in ((a, 1), (b, 2))}
    homes = {c: points[team] for c, team in ((a, 1), (b, 2))}
    spawns = {c: homes[c] + points.get(CROSSROADS_GROUP, []) for c in clients}

    # Each client follows its own team's bots: where it first sees each
    # one's soldier, and the farthest it has seen one from the points since.
    first, farthest = {}, {}

    def follow():
        for c in clients:
            for p in own[c]:
                position = c.positions.get(c.soldiers.get(p))
                if position is None:
                    continue
                first.setdefault((c, p), position)
                away = min(flat(position, s) for s in homes[c])
                farthest[(c, p)] = max(farthest.get((c, p), 0.0), away)

    def all_seen():
        follow()
        return all((c, p) in first for c in clients for p in own[c])

    check(pump_all(clients, all_seen, WAIT),
          'each client sees every bot soldier of its team: %s' % {c.name: c.soldiers for c in clients})
    # Where each bot first spawned comes from the event log: on a loaded
    # machine a client may first see a bot's soldier only once it has run
    # off, so the client's first sighting says nothing of the spawn point.
    def first_spawns():
        out = {}
        for p, x, z in event_log_spawns(server):
            out.setdefault(p, (x, z))
        return out

    check(pump_all(clients, lambda: set(players) <= set(first_spawns()), WAIT),
          'the event log holds a "spawnEvent" of every bot: %s' % first_spawns())
    spawned = first_spawns()
    for c in clients:
        for p in own[c]:
            at = spawned[p]
            check(min(flat(at, s) for s in spawns[c]) <= NEAR,
                  'bot %d of %s\'s team first spawns within %g m of a point of its team: %s, the points %s'
                  % (p, c.name, NEAR, at, spawns[c]))

    positions = control_points(mod)
    check(len(positions) >= 3, 'the level places three control points: %s' % sorted(positions))

    def point_records(c):
        return [net_id for net_id, (_, at) in c.objects.items()
                if any(flat(at, where) < 0.5 and abs(at[1] - where[1]) < 0.5 for where, _ in positions.values())]

    def held(c):
        return [control_point_state(c.records.get(net_id, [])).get('team') for net_id in point_records(c)]

    def kills():
        """(killer, victim) of the kill score messages both clients were told of,
        a bot killing a bot of the other team."""
        out = []
        for e, v in a.history:
            if e == 'ScoreMsg' and v[0] == SCORE_KILL and v[1] in team_of and v[2] in team_of \
                    and team_of[v[1]] != team_of[v[2]]:
                out.append((v[1], v[2]))
        return out

    def moved():
        return {c: [p for p in own[c] if farthest.get((c, p), 0.0) >= AWAY] for c in clients}

    start = time.monotonic()
    done = {}

    def played():
        follow()
        now = time.monotonic() - start
        for name, met in (('moved', any(moved().values())), ('kill', kills()),
                          ('capture', any(t in (1, 2) for c in clients for t in held(c)))):
            if met and name not in done:
                done[name] = now
        return len(done) == 3 or ai_stats(server)

    # Until all three are seen or the map ends.
    pump_all(clients, played, ROUND_END)
    check(not ai_stats(server), 'the map runs on until the bots have played: %s, farthest from their points %s'
          % (done, {c.name: {p: round(farthest.get((c, p), 0.0), 1) for p in own[c]} for c in clients}))
    print('met after (s):', {k: round(v, 1) for k, v in done.items()})
    check('moved' in done, 'a client sees bots of its team %g m or more from its points: %s'
          % (AWAY, {c.name: {p: round(farthest.get((c, p), 0.0), 1) for p in own[c]} for c in clients}))
    check('kill' in done, 'a bot kills a bot of the other team: score messages %s'
          % [v for e, v in a.history if e == 'ScoreMsg' and v[0] == SCORE_KILL])
    check('capture' in done, 'a control point is held by team 1 or 2: %s' % [held(c) for c in clients])
    kill = kills()[0]
    check(pump_all(clients, lambda: any(e == 'ScoreMsg' and v[0] == SCORE_KILL and tuple(v[1:3]) == kill
                                        for e, v in b.history), WAIT),
          'the other client is told of that kill too: %s' % (kill,))

    check(pump_all(clients, lambda: set(event_log_captures(server)) & set(players), WAIT),
          'the event log holds a bot\'s "FlagCapture": %s' % event_log_captures(server))
    check(pump_all(clients, lambda: ai_stats(server), ROUND_END), 'the round ends and its statistics are written')
    stats = ai_stats(server)[0]
    check(stats.count('1') == BOTS and stats.count('0') == 2,
          'the round statistics hold "is_ai" 1 for the %d bots, 0 for the clients: %s' % (BOTS, stats))
    check_soldier_destructions(server, mod)


def main():
    return play_on_ai_host(sys.argv[1], sys.argv[2], run, SETTINGS, keep_ai_level=True)

if __name__ == '__main__':
    sys.exit(main())
