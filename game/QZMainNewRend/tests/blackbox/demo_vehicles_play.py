#!/usr/bin/env python3
"""Bots take the demo level's vehicles, seen from outside: the real server
program on a packed copy of the demo mod whose level keeps its AI set-up
(8 bots on 2 sides, the strategic AI, the level's areas, vehicles and their
spawners), the path-finding maps built first by the map program as make
run builds them. Two clients (play_client.py), one per team, join and never
spawn. Only the copy's server settings change: one round of 6 minutes,
five times the tickets (so that the round lasts until the checks are done)
and the event log written plain.

  demo_vehicles_play.py <gamehost> <demo_path_maps>

Checks, each waiting on what the event log holds or the clients are told,
with generous bounds, all before the round ends: a bot enters a vehicle
other than its soldier (the event log's "enterVehicle"); and a vehicle that
a bot entered goes 50 m or more from where it was first seen with a bot in
it (its body's position in the records both clients get, or a later event
of the bot placed that far from its entry); and a bot kills from a vehicle
(a "scoreEvent" of kind "kill" with the car's guns, the armoured car's
cannon or the vehicle itself) or gets out of one ("exitVehicle" of a
vehicle other than the soldier and the free camera a round's end puts him
in): a bot leaves a vehicle when it is hit, when he is ordered out, or for
a seat or his own feet that weigh more, as the car's driver does once he
meets the enemy.

The fault each check exists for: bots that never board a vehicle, that
board but never drive (a driver whose path is not followed), and crews
that neither fight from a vehicle nor leave it. Each waits for its event
until the round's end, and "met after" prints when each was met.
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import ai_stats, play_on_ai_host  # noqa: E402
from gamehost_play import join  # noqa: E402
from gamehost_run import event_log  # noqa: E402
from join_client import check  # noqa: E402
from play_client import pump_all, simple_object_position  # noqa: E402

WAIT = 60.0
ROUND = 6  # minutes
# Every check waits at most until the round is over, with room for a loaded
# machine (the server's clock runs slow when it is starved).
ROUND_END = ROUND * 60.0 + 120.0
SETTINGS = {
    'serverName': 'DemoVehicles', 'serverGameTime': ROUND, 'serverNumberOfRounds': 1, 'serverGameStartDelay': 1,
    'serverGameRoundStartDelay': 1, 'serverEventLogging': 1, 'serverEventLogCompression': 0,
    'serverInternet': 0, 'serverTicketRatio': 500,
}
BOTS = 8
SOLDIER = 'DemoSoldier'
FREE_CAMERA = 'MultiPlayerFreeCamera'
DRIVEN = 50.0
# How long the bots are watched on once a vehicle has gone that far, for
# the kills from vehicles and the exits the test reports.
FOLLOW = 180.0
# What a player kills with from a vehicle: the scout car's guns (two rifles),
# the armoured car's cannon with its shell, or the vehicle itself (a kill
# the server puts down to the vehicle the killer sits in).
VEHICLE_WEAPONS = {'DemoScoutCarGuns', 'DemoRifle', 'DemoTankCannon', 'DemoShell', 'DemoScoutCar', 'DemoTank',
                   'DemoTankTurret'}


def flat(p, q):
    """The distance over the ground of positions (x, y, z)."""
    return math.hypot(p[0] - q[0], p[-1] - q[-1])


def location(params):
    """The (x, y, z) of an event's "player_location", or None."""
    try:
        x, y, z = (float(v) for v in params['player_location'].split('/'))
    except (KeyError, ValueError):
        return None
    return (x, y, z)


def player_of(params):
    try:
        return int(params['player_id'])
    except (KeyError, ValueError):
        return None


def run(server, mod):
    a, a_id = join(server.port, 'WatcherOne', 1)
    b, b_id = join(server.port, 'WatcherTwo', 2, company=[a])
    clients = [a, b]

    def bots(c):
        """{player id: team} of the players the client was told of with the AI flag."""
        return {v[4]: v[0] for e, v in c.history if e == 'CreatePlayer' and v[9] == 1}

    check(pump_all(clients, lambda: all(len(bots(c)) >= BOTS for c in clients), WAIT),
          'both clients are told of %d bot players: %s' % (BOTS, [bots(c) for c in clients]))
    players = bots(a)
    check(len(players) == BOTS and not {a_id, b_id} & set(players),
          'the %d bot players are none of the clients: %s' % (BOTS, players))

    def entries():
        """(time, player, vehicle, location) of every bot's entry into a vehicle."""
        out = []
        for stamp, params in event_log(server, 'enterVehicle'):
            p = player_of(params)
            if p in players and params.get('vehicle', SOLDIER) != SOLDIER:
                out.append((stamp, p, params.get('vehicle'), location(params)))
        return out

    # Each client follows every vehicle a bot sits in: where it first saw the
    # vehicle with a bot in it, and the farthest it has seen it from there.
    tracked = set()
    first, farthest = {}, {}

    def follow():
        for c in clients:
            for p in players:
                vehicle = c.vehicles.get(p)
                if vehicle is None or vehicle == c.soldiers.get(p):
                    continue
                if (c, vehicle) not in tracked:
                    tracked.add((c, vehicle))
                    c.track(vehicle, simple_object_position)
            for c_vehicle in [v for (k, v) in tracked if k is c]:
                position = c.positions.get(c_vehicle)
                if position is None:
                    continue
                first.setdefault((c, c_vehicle), position)
                farthest[(c, c_vehicle)] = max(farthest.get((c, c_vehicle), 0.0),
                                               flat(position, first[(c, c_vehicle)]))

    def logged_drive():
        """The farthest a later event of a bot lies from where it entered a vehicle."""
        entered = {}
        for stamp, p, _, at in entries():
            if at is not None:
                entered.setdefault(p, []).append((stamp, at))
        best = 0.0
        for name in ('exitVehicle', 'scoreEvent', 'destroyVehicle', 'enterVehicle'):
            for stamp, params in event_log(server, name):
                p, at = player_of(params), location(params)
                if at is None:
                    continue
                for when, where in entered.get(p, []):
                    if stamp > when:
                        best = max(best, flat(at, where))
        return best

    def vehicle_kills():
        return [(p, params) for p, params in
                ((player_of(params), params) for _, params in event_log(server, 'scoreEvent'))
                if p in players and params.get('score_type', '').lower() == 'kill' and params.get('weapon') in VEHICLE_WEAPONS]

    def exits():
        return [(player_of(params), params.get('vehicle')) for _, params in event_log(server, 'exitVehicle')
                if player_of(params) in players and params.get('vehicle', SOLDIER) not in (SOLDIER, FREE_CAMERA)]

    start = time.monotonic()
    done = {}
    polled = [0.0]

    def played():
        follow()
        now = time.monotonic()
        # The event log is read from disk: twice a second is enough.
        if now - polled[0] < 0.5:
            return False
        polled[0] = now
        driven = max(list(farthest.values()) + [0.0])
        for name, met in (('entered', entries()), ('drove', driven >= DRIVEN or logged_drive() >= DRIVEN),
                          ('fought or left', vehicle_kills() or exits())):
            if met and name not in done:
                done[name] = now - start
        followed = 'drove' in done and now - start - done['drove'] > FOLLOW
        return len(done) == 3 or followed or bool(ai_stats(server))

    pump_all(clients, played, ROUND_END)
    driven = max(list(farthest.values()) + [0.0])
    print('met after (s):', {k: round(v, 1) for k, v in done.items()})
    print('entries:', [(round(t, 1), p, v) for t, p, v, _ in entries()])
    print('driven (m): seen %.1f, logged %.1f' % (driven, logged_drive()))
    print('kills from vehicles:', vehicle_kills())
    print('exits:', exits())
    check('entered' in done, 'a bot enters a vehicle other than its soldier: entries %s'
          % event_log(server, 'enterVehicle'))
    check('drove' in done, 'a vehicle a bot entered goes %g m or more: seen %.1f m, logged %.1f m'
          % (DRIVEN, driven, logged_drive()))
    check('fought or left' in done, 'a bot kills from a vehicle or gets out of one: kills %s, exits %s'
          % (vehicle_kills(), exits()))


def main():
    return play_on_ai_host(sys.argv[1], sys.argv[2], run, SETTINGS, keep_ai_level=True)


if __name__ == '__main__':
    sys.exit(main())
