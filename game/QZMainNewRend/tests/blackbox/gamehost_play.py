#!/usr/bin/env python3
"""Plays the demo level on the real server program, seen from outside:
two clients (play_client.py), one per team, join over loopback, ask to
spawn in their team's group and keep sending player actions.

  gamehost_play.py <gamehost> [<loss>]

With a loss ratio the server drops that share of the datagrams it sends
("game.packetDropRatio", set once the game port is open).

The test's copy of the demo mod is laid out compact: one spawn point of
each team, 20 m apart and facing each other, with the Crossroads' point
between them and the camps' flags and spawners beside them. Checks, each waiting on events with a
generous bound: both players spawn with the rifle kit and both clients
are told of both spawns (score event of kind 7) and kits; the
event log places every spawn within 1 m (x and z) of a spawn point of the
player's team, as the level's own script places them; both clients are
told each player's soldier, each controls its own (control-object state)
and sees the other's ghost, both at a point of the soldier's team; the
server applies the client's actions by their numbers; the soldiers face
each other, and walking forward for 3 s moves the first 3 to 30 m that way
on the ground as the other client sees it, walking backward takes it back
part of the way; the look axis turns a standing soldier; the first fires
until the second dies (play_fire.py): both clients are told of the kill,
the killer's score rises as they book it, the event log records it, and
the dead player spawns again after the spawn time; the first enters his
team's car by its door, drives it forward so that the other client sees the
car's ghost move, steers it so that the ghost turns, and leaves it on foot
(play_drive.py); standing within a
control point's radius takes it for the first soldier's team (its record
and the event log), and the other team's tickets bleed as both clients
see them (play_capture.py); a report of the first soldier 400 m away in
the first client's own ghost section leaves him where the server has him
as the other client sees, as do one 58 m away and one below the level,
while reports 1 m apart move him as the other client sees and a run of
reports each 5 m further carries him no faster than he runs
(play_teleport.py); an event behind the actions
is read; the clients stay joined and read every packet exactly.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, event_log, play_demo_copy  # noqa: E402
from join_client import (challenge_response, check, connection_type, create_player, database_ack, name_of,  # noqa: E402
                         print_traces, set_player_name)
from play_capture import capture, quick_capture  # noqa: E402
from play_client import (MOUSE_X, SCORE_KILL, SCORE_SPAWNED, THROTTLE, PlayClient, heading_apart,  # noqa: E402
                         pump_all, spawn_request)
from play_fire import fire_until_killed, respawn, score_points  # noqa: E402
from play_drive import car_beside_spawn, drive  # noqa: E402
from play_teleport import teleport  # noqa: E402

WAIT = 60.0
RIFLE_KIT = 1  # the kit index that hands out the rifle
RIFLE = 'DemoHandRifle'  # the rifle it puts in the soldier's hands
LEVEL = os.path.join('content', 'QzTarvish', 'Levels', 'training_grounds')
SETTINGS = {
    'serverName': 'PlayCheck', 'serverMaxPlayers': 4, 'serverGameTime': 10, 'serverScoreLimit': 0,
    'serverSpawnTime': 2, 'serverSpawnDelay': 1, 'serverGameStartDelay': 1, 'serverGameRoundStartDelay': 1,
    'serverEventLogging': 1, 'serverEventLogCompression': 0, 'serverInternet': 0,
}


def spawn_points(mod):
    """{team: [(x, z)]} from the level's own "game.spawnObjectAt" lines; a
    spawn point template's team is the group it names."""
    groups, points = {}, {}
    template = None
    for root, _, files in os.walk(os.path.join(mod, LEVEL)):
        for f in sorted(files):
            for line in open(os.path.join(root, f), encoding='latin-1'):
                words = line.split()
                if len(words) >= 3 and words[0].lower() == 'objecttemplate.create' and words[1] == 'SpawnPoint':
                    template = words[2]
                elif len(words) >= 2 and words[0].lower() == 'objecttemplate.setgroup' and template:
                    groups[template] = int(words[1])
                elif len(words) >= 3 and words[0].lower() == 'game.spawnobjectat' and words[1] in groups:
                    x, _, z = (float(v) for v in words[2].split('/'))
                    points.setdefault(groups[words[1]], []).append((x, z))
    return points


def join(port, name, team, company=(), reconnect=b''):
    """Joins a client, with the reconnect digits of a restarted server when
    given; the company's clients answer the server meanwhile."""
    c = PlayClient(port, name)
    c.company = list(company)
    check(c.connect(reconnect), '%s is accepted by the transport' % name)
    challenge = c.wait_for('Challenge')
    check(challenge is not None, '%s gets a challenge' % name)
    c.send([challenge_response(challenge[0]), connection_type(5)])
    check(c.wait_for('GameRules') is not None, '%s receives the world database and the rules' % name)
    c.send([create_player(name, team)])
    own = c.wait_for('CreatePlayer', lambda v: name_of(v) == name and v[3] == 0)
    check(own is not None and own[0] == team, '%s is created on team %d' % (name, team))
    c.send([database_ack()])
    check(c.wait_for('Simulation', lambda v: v[0] == 1) is not None, '%s is told the simulation runs' % name)
    return c, own[4]


def event_log_spawns(server):
    """(player id, x, z) of every "spawnEvent" the event log holds so far."""
    out = []
    for _, params in event_log(server, 'spawnEvent'):
        try:
            x, _, z = (float(v) for v in params['player_location'].split('/'))
            out.append((int(params['player_id']), x, z))
        except (KeyError, ValueError):
            pass
    return out


def see_soldiers(a, b, a_id, b_id, points):
    """Both clients learn the soldier of each player, control their own
    and see the other's as a ghost; each stands at a point of its team."""
    def named():
        return all(c.vehicles.get(a_id) and c.vehicles.get(b_id) for c in (a, b))

    check(pump_all([a, b], named, WAIT), 'both clients are told which soldier each player has')
    soldiers = a.vehicles[a_id], a.vehicles[b_id]
    check((b.vehicles[a_id], b.vehicles[b_id]) == soldiers and soldiers[0] != soldiers[1],
          'both name the same two soldiers: %s' % (soldiers,))

    def controlled():
        return (a.control and a.control[2] == soldiers[0] and b.control and b.control[2] == soldiers[1]
                and a.control[1] and b.control[1])

    check(pump_all([a, b], controlled, WAIT), 'each client controls its own soldier')
    check(pump_all([a, b], lambda: soldiers[1] in a.positions and soldiers[0] in b.positions, WAIT),
          'each sees the other\'s soldier with its position')
    for c, team, other, seen_by in ((a, 1, soldiers[0], b), (b, 2, soldiers[1], a)):
        x, _, z = c.control[1]
        check(any(abs(x - px) <= 1.0 and abs(z - pz) <= 1.0 for px, pz in points[team]),
              '%s stands at a point of team %d: %.2f/%.2f' % (c.name, team, x, z))
        gx, _, gz = seen_by.positions[other]
        check(abs(gx - x) <= 1.0 and abs(gz - z) <= 1.0,
              'and the other client sees it there: %.2f/%.2f' % (gx, gz))
    return soldiers


def walk_for(a, b, soldier, throttle):
    """Holds the throttle for 3 s of the server's time (90 actions applied
    at 30 a second), then lets go; the soldier's position as the other
    client sees it once it has stopped."""
    first = a.next_number
    a.set_input(axes={THROTTLE: throttle})
    check(pump_all([a, b], lambda: a.control[0] >= first + 90, WAIT), 'the server applies 3 s of walking')
    a.set_input(axes={})
    last = a.next_number
    sections = b.ghost_sections
    check(pump_all([a, b], lambda: a.control[0] >= last + 10 and b.ghost_sections >= sections + 20, WAIT),
          'the soldier stops and the other client hears of it')
    return b.positions[soldier]


def walk(a, b, soldiers):
    """The first client walks forward for 3 s: the other client sees its
    soldier, turned towards the other at its spawn, go 3 to 30 m that way
    (+x) on the ground; walking back as long takes it back part of the way,
    so the two stand well apart again."""
    soldier, other = soldiers
    check(pump_all([a, b], lambda: soldier in b.headings and other in a.headings, WAIT),
          'each client sees where the other\'s soldier faces')
    check(heading_apart(b.headings[soldier], a.headings[other]) > 170.0,
          'the soldiers face each other: %.1f and %.1f' % (b.headings[soldier], a.headings[other]))
    start = b.positions[soldier]
    end = walk_for(a, b, soldier, 1.0)
    moved = math.hypot(end[0] - start[0], end[2] - start[2])
    check(3.0 <= moved <= 30.0, 'walking forward for 3 s moves the soldier 3-30 m as the other client sees it: %.2f'
          % moved)
    check(end[0] - start[0] >= 0.9 * moved, 'forward is the way the spawn point faces (+x): from %s to %s'
          % (start, end))
    check(abs(end[1] - start[1]) < 0.5, 'the soldier walks on the ground: height %.2f, then %.2f' % (start[1], end[1]))
    back = walk_for(a, b, soldier, -1.0)
    check(end[0] - back[0] >= 3.0 and abs(back[2] - end[2]) < 1.0,
          'walking backward for 3 s takes the soldier back towards its point: %s' % (back,))


def turn(a, b, soldier):
    """The first client's look axis, held past the aiming limit, turns its
    standing soldier; the other client sees the heading change."""
    before = b.headings[soldier]
    a.set_input(axes={MOUSE_X: 4.0})
    check(pump_all([a, b], lambda: heading_apart(b.headings[soldier], before) > 20.0, WAIT),
          'the look axis turns the soldier: heading %.1f, then %.1f' % (before, b.headings[soldier]))
    a.set_input(axes={})


# The compact ground the play tests play on: the teams' spawn points 20 m
# apart facing each other, the Crossroads and its holder's point between
# them, the camps' flags and vehicle spawners beside them, the road's crates
# and parked car nearby.
COMPACT_SPAWNS = {
    'TrainingSpawnTeam1': ['30/2/50 90/0/0', '30/2/56 90/0/0', '30/2/53 90/0/0'],
    'TrainingSpawnTeam2': ['50/2/50 -90/0/0', '50/2/56 -90/0/0', '50/2/53 -90/0/0'],
    'TrainingSpawnCrossroads': ['40/2/78 0/0/0'],
}
# The Crossroads lies more than its radius (17) plus a few metres off the
# line the soldiers walk and drive along (z 48 to 50): a soldier that only
# passes it would take it, and its bleed would end the round mid-test.
COMPACT = {
    'DemoControlPoint': '40/2/74 0/0/0', 'DemoControlPointQuarry': '120/2/200 0/0/0',
    'DemoControlPointBeacon': '260/2/300 0/0/0',
    'DemoFlagBaseTeam1': '24/2/48 0/0/0', 'DemoFlagBaseTeam2': '56/2/48 0/0/0',
    'DemoScoutCarSpawnerTeam1': '26/2/62 90/0/0', 'DemoScoutCarSpawnerTeam2': '54/2/62 -90/0/0',
    'DemoTankSpawnerTeam1': '18/2/62 90/0/0', 'DemoTankSpawnerTeam2': '62/2/62 -90/0/0',
}
COMPACT_OBJECTS = ['20/2/24', '24/2/24', '28/2/24', '26/2/30', '32/2/20']  # crates, smoke, car in order


def join_and_spawn(port):
    """Alpha of team 1 and Bravo of team 2 join and ask for a rifleman each,
    until both clients are told of both spawns; (a, a_id, b, b_id)."""
    a, a_id = join(port, 'Alpha', 1)
    b, b_id = join(port, 'Bravo', 2, company=[a])
    clients = [a, b]
    for c, team in ((a, 1), (b, 2)):
        c.playing = True
        c.send([spawn_request(team, RIFLE_KIT)])
    check(pump_all(clients, lambda: all({v[1] for v in c.scores(SCORE_SPAWNED)} >= {a_id, b_id} for c in clients),
                   WAIT), 'both players spawn, and each client is told of both spawns')
    return a, a_id, b, b_id


def face_to_face(mod, rows=1):
    """Lays the copy's level out compact: one spawn point of each team (two
    with rows 2, 6 m apart, and with rows 3 a third between them), the teams
    20 m apart facing each other, so that
    soldiers stand face to face, and everything else the play tests reach
    within a few tens of metres."""
    path = os.path.join(mod, LEVEL, 'StaticObjects.con')
    lines = open(path, encoding='latin-1').read().splitlines()
    kept, seen = [], {}
    placed = iter(COMPACT_OBJECTS)
    for line in lines:
        words = line.split()
        if len(words) >= 2 and words[0].lower() == 'game.spawnobjectat' and words[1] in COMPACT_SPAWNS:
            at = COMPACT_SPAWNS[words[1]]
            n = seen.get(words[1], 0)
            seen[words[1]] = n + 1
            if n >= min(rows, len(at)):
                continue
            line = 'game.spawnObjectAt %s %s' % (words[1], at[n])
        elif len(words) >= 2 and words[0].lower() == 'game.spawnobjectat' and words[1] in COMPACT:
            line = 'game.spawnObjectAt %s %s' % (words[1], COMPACT[words[1]])
        elif len(words) >= 2 and words[0].lower() == 'object.absoluteposition':
            line = 'object.absolutePosition %s' % next(placed, words[1])
        kept.append(line)
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(kept) + '\n')


def run(server, mod, loss):
    level = spawn_points(os.path.join(REPO, 'mods', 'demo'))
    check(len(level.get(1, [])) >= 2 and len(level.get(2, [])) >= 2,
          'the demo level places at least two spawn points per team: %s' % level)
    points = spawn_points(mod)
    a, a_id, b, b_id = join_and_spawn(server.port)
    clients = [a, b]
    teams = {a_id: 1, b_id: 2}

    def logged():
        return {p for p, _, _ in event_log_spawns(server)} >= {a_id, b_id}

    check(pump_all(clients, logged, WAIT), 'the event log records both spawns')
    check(pump_all(clients, lambda: all({v[0] for e, v in c.history if e == 'HandlePickup'} >= {a_id, b_id}
                                        for c in clients), WAIT),
          'each soldier picks up its kit, and both clients are told')
    for player, x, z in event_log_spawns(server):
        team = teams.get(player)
        check(any(abs(x - px) <= 1.0 and abs(z - pz) <= 1.0 for px, pz in points.get(team, [])),
              'player %d of team %s spawns at one of its team\'s points: %g/%g' % (player, team, x, z))

    soldiers = see_soldiers(a, b, a_id, b_id, points)

    # The server applies the actions as numbered: the control state names the last one applied.
    applied = a.control[0]
    check(pump_all(clients, lambda: a.control[0] >= applied + 30, WAIT) and a.control[0] < a.next_number,
          'the server applies the client\'s actions in their numbers: %d of %d' % (a.control[0], a.next_number))
    check(a.control[2] == soldiers[0], 'the first client still controls its soldier')
    walk(a, b, soldiers)
    turn(b, a, soldiers[1])
    points = score_points(mod)
    check(points.get(SCORE_KILL, 0) > 0, 'the test mod gives points for a kill: %s' % points)
    killed_at = fire_until_killed(server, a, b, a_id, b_id, points, RIFLE)
    respawn(server, b, [a], b_id, 2, RIFLE_KIT, killed_at, SETTINGS['serverSpawnTime'])
    drive(a, b, a_id, soldiers[0])
    capture(server, mod, a, b, a_id, soldiers[0])
    teleport(a, b, soldiers[0])
    # An event riding behind the action section is read: the section's length is right.
    a.send([set_player_name('Alpha2')])
    check(pump_all(clients, lambda: any(e == 'SetPlayerName' and v[0].startswith(b'Alpha2') for e, v in b.history),
                   WAIT), 'an event sent behind the player actions reaches the other client')
    check(all(c.closed is None for c in clients), 'both clients stay joined while their actions flow')
    if loss:
        check(any(c.lost > 0 for c in clients), 'the server really loses datagrams')
    faults = a.faults + b.faults
    check(not faults, 'every packet reads exactly: %s' % faults[:5])
    for c in clients:
        c.close()


def main():
    exe = sys.argv[1]
    loss = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0

    def prepare(mod):
        face_to_face(mod)
        quick_capture(mod)
        car_beside_spawn(os.path.join(mod, LEVEL, 'StaticObjects.con'))
        if loss:
            with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'w') as f:
                f.write('game.packetDropRatio %s\n' % loss)

    clean = play_demo_copy(exe, prepare, lambda server, mod: run(server, mod, loss), SETTINGS, print_traces)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
