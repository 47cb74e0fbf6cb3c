#!/usr/bin/env python3
"""The demo level as a player meets it on make run, seen from outside: the
real server program on a packed copy of the demo mod with its level's AI
set-up (8 bots, the strategic AI, the level's areas and strategies), the
path-finding maps built first as make run builds them. Only the copy's
server settings change: three rounds of the map, the event log written
plain, quick starts, and a quarter of the tickets, so that three rounds that end
by tickets fit in a few minutes. A round lasts at most 3 minutes: the bots
think within time budgets, so on a loaded machine they fight more slowly, and
a round of 2 minutes could end on its time limit with a side a few tickets
short. Three clients join: two watchers that never spawn, one
a team, and a human on team 1 who spawns, walks at the enemy firing until
he stands at the Crossroads, fights there and spawns again after every
death. They watch until the third round is over.

  demo_outside_check.py <gamehost> <demo_path_maps>

What is measured, each from the watchers' views or the event log, and
checked once all three rounds are over (every criterion is printed with its
figures first, met or not), each with the fault it exists for:

- camps: where the watchers first see each bot's soldier, the nearest two
  of different teams are 150 m or more apart (the camps lie 244 m apart).
  Fault: soldiers spawned at the other team's points or a shared group;
- vehicle: a bot enters a vehicle other than its soldier ("enterVehicle"),
  drives it 50 m or more (the farthest the watchers see a vehicle with a
  bot in it from where they first saw it so, or a later place of the bot in
  the log: a kill from it, or getting out), and a bot kills with a
  vehicle's own weapons or gets out of a vehicle ("exitVehicle" of the
  vehicle he entered, not the free camera a round's end takes him out of).
  Fault: bots that never board, drive or leave a vehicle;
- re-entries: no bot gets back into a vehicle within 3 s of getting out of
  it (the armoured car's turret counts as the armoured car, and a bot who
  changes to another kind of vehicle does not re-enter). Fault: a crew
  that leaves a vehicle under fire and boards it again at once, over and
  over;
- on the ground: every place the watchers are told of a vehicle while a
  bot sits in it lies on the level's ground, the terrain's square (its
  "GeometryTemplate.worldSize" in the level's scripts). Fault: a level
  whose edge a vehicle drives over (a car left through x = -0.9, where
  the ground ends and nothing holds it);
- spawn points: no point (the place a "spawnEvent" logs) takes two soldiers
  within 1 s. Fault: a spawn draw that hands one point to two soldiers;
- friendly fire: no bot kills a team mate (a "TK", or a "Kill" of a player
  of the killer's team). Fault: the line-of-fire test that spares mates;
- spawn deaths: at most a quarter of the human's deaths come within 5 s
  of his spawn. Fault: soldiers killed as they come alive (a camp within
  the enemy's reach);
- captures: bots of both teams capture a point ("FlagCapture"). Fault: a
  side that never takes a point (its strategy, its orders or the capture);
- rounds: at least one of the three rounds ends before its time limit
  ("endGame" with reason "tickets"). Fault: tickets that never bleed.
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import play_on_ai_host  # noqa: E402
# The free camera a round's end puts every player in; a vehicle's guns or the
# vehicle itself.
from demo_vehicles_play import FREE_CAMERA, VEHICLE_WEAPONS  # noqa: E402
from gamehost_play import LEVEL, join  # noqa: E402
from gamehost_run import event_log  # noqa: E402
from join_client import check  # noqa: E402
from play_client import (FIRE, THROTTLE, pump_all, simple_object_position, spawn_request, told_bots,  # noqa: E402
                         told_teams)

WAIT = 60.0
ROUNDS = 3
ROUND = 3  # minutes
SETTINGS = {
    'serverName': 'DemoOutside', 'serverGameTime': ROUND, 'serverNumberOfRounds': ROUNDS,
    'serverGameStartDelay': 1, 'serverGameRoundStartDelay': 3, 'serverEventLogging': 1,
    'serverEventLogCompression': 0, 'serverInternet': 0, 'serverTicketRatio': 25,
}
# All three rounds on a loaded machine: the clock, the round starts and
# ends, and room besides.
ALL_ROUNDS = ROUNDS * (ROUND * 60.0 + 90.0) + 180.0
RIFLE_KIT = 1
HUMAN_TEAM = 1
HOLD_X = 150.0  # the human walks from his camp at x 30-38 to here, short of the Crossroads (x 160)
CAMPS_APART = 150.0
DRIVEN = 50.0
REENTRY = 3.0  # s
SAME_POINT = 1.0  # m: two spawns this close are at one point
SAME_INSTANT = 1.0  # s
SPAWN_DEATH = 5.0  # s
SPAWN_DEATH_SHARE = 0.25
RESPAWN_ASK = 3.0  # s between the human's spawn requests while dead
LOG_READ = 1.0  # s between two reads of the event log


def flat(p, q):
    return math.hypot(p[0] - q[0], p[-1] - q[-1])


def ground_side(mod):
    """The side in m of the level's square terrain, from its scripts."""
    for root, _, files in os.walk(os.path.join(mod, LEVEL)):
        for f in sorted(files):
            if not f.lower().endswith('.con'):
                continue
            for line in open(os.path.join(root, f), encoding='latin-1'):
                words = line.split()
                if len(words) >= 2 and words[0].lower() == 'geometrytemplate.worldsize':
                    return float(words[1])
    return None


def off_ground(at, side):
    """Whether a place (x, y, z) lies beyond the ground's square."""
    return side is None or not (0.0 <= at[0] <= side and 0.0 <= at[-1] <= side)


def place(params):
    try:
        x, _, z = (float(v) for v in params['player_location'].split('/'))
        return x, z
    except (KeyError, ValueError):
        return None


def player(params, key='player_id'):
    try:
        return int(params[key])
    except (KeyError, ValueError):
        return None


class Log:
    """The event log's records the checks read, read again at most once a
    second."""

    NAMES = ('spawnEvent', 'scoreEvent', 'enterVehicle', 'exitVehicle', 'endGame', 'roundInit')

    def __init__(self, server):
        self.server = server
        self.read_at = None
        self.events = {name: [] for name in self.NAMES}

    def refresh(self, now=None):
        now = time.monotonic() if now is None else now
        if self.read_at is not None and now - self.read_at < LOG_READ:
            return False
        self.read_at = now
        self.events = {name: event_log(self.server, name) for name in self.NAMES}
        return True

    def __getitem__(self, name):
        return self.events[name]


def human_alive(log, human):
    """Whether the log has the human alive: spawned since his last death
    and since the last round began or ended."""
    spawns = [t for t, p in log['spawnEvent'] if player(p) == human]
    if not spawns:
        return False
    ends = [t for t, _ in log['endGame']] + [t for t, _ in log['roundInit']]
    return spawns[-1] > max(human_deaths(log, human) + ends + [-1e9])


def human_deaths(log, human):
    """Times of the human's deaths: killed by another, or dead by himself."""
    out = []
    for t, p in log['scoreEvent']:
        kind = p.get('score_type')
        if (kind == 'Kill' and player(p, 'victim_id') == human) or \
                (kind in ('Death', 'DeathNoMsg', 'TK') and player(p) == human and player(p, 'victim_id') is None):
            if not out or t - out[-1] > 0.5:
                out.append(t)
    return out


def measure_camps(first, teams):
    """(nearest distance between first sightings of two teams' soldiers, the pair)."""
    best = (float('inf'), None)
    for p, at in first.items():
        for q, other in first.items():
            if teams.get(p) == 1 and teams.get(q) == 2:
                d = flat(at, other)
                if d < best[0]:
                    best = (d, (p, q))
    return best


def measure_vehicles(log, bots):
    """(entries into vehicles by bots, the farthest a bot drove one from
    where it got in, kills from vehicles by bots, bots' exits)."""
    entries, driven, kills, exits = [], 0.0, [], []
    inside = {}  # bot -> (vehicle, where it got in)
    timeline = sorted([(t, 'in', p) for t, p in log['enterVehicle']] +
                      [(t, 'out', p) for t, p in log['exitVehicle']] +
                      [(t, 'score', p) for t, p in log['scoreEvent']], key=lambda e: e[0])
    for t, kind, p in timeline:
        who = player(p)
        if who not in bots:
            continue
        at = place(p)
        if kind == 'in' and p.get('is_default') == '0':
            entries.append((who, p.get('vehicle'), at))
            inside[who] = (p.get('vehicle'), at)
        elif kind == 'out' and who in inside:
            # A round's end takes every player out of his free camera: that
            # is no getting out of a vehicle.
            if p.get('vehicle') != FREE_CAMERA:
                exits.append((who, p.get('vehicle')))
            if at and inside[who][1]:
                driven = max(driven, flat(at, inside[who][1]))
            del inside[who]
        elif kind == 'score' and who in inside:
            if p.get('score_type') == 'Kill':
                kills.append((who, p.get('weapon')))
            if at and inside[who][1]:
                driven = max(driven, flat(at, inside[who][1]))
            if p.get('score_type') in ('Death', 'DeathNoMsg'):
                del inside[who]
    return entries, driven, kills, exits


def vehicle_kind(name):
    """The armoured car and its turret are one vehicle."""
    return 'DemoTank' if name == 'DemoTankTurret' else name


def measure_reentries(log, bots):
    """(bot, vehicle, seconds after his exit) of every entry into a vehicle
    within 3 s of the bot's getting out of the same kind of vehicle."""
    timeline = sorted([(t, 1, p) for t, p in log['enterVehicle']] + [(t, 0, p) for t, p in log['exitVehicle']],
                      key=lambda e: (e[0], e[1]))
    last_exit, out = {}, []
    for t, kind, p in timeline:
        who = player(p)
        if who not in bots or p.get('vehicle') == FREE_CAMERA:
            continue
        if kind == 0 and p.get('is_default') != '1':
            last_exit[who] = (t, vehicle_kind(p.get('vehicle')))
        elif kind == 1 and p.get('is_default') == '0' and who in last_exit and \
                last_exit[who][1] == vehicle_kind(p.get('vehicle')) and t - last_exit[who][0] < REENTRY:
            out.append((who, p.get('vehicle'), round(t - last_exit[who][0], 2)))
    return out


def measure_spawn_points(log):
    """Pairs of spawns at one point within 1 s: (player, player, point, seconds apart)."""
    spawns = sorted(((t, player(p), place(p)) for t, p in log['spawnEvent'] if place(p)), key=lambda s: s[0])
    out = []
    for i, (t, p, at) in enumerate(spawns):
        for u, q, other in spawns[i + 1:]:
            if u - t >= SAME_INSTANT:
                break
            if flat(at, other) < SAME_POINT:
                out.append((p, q, at, round(u - t, 2)))
    return out


def measure_team_kills(log, teams):
    out = []
    for _, p in log['scoreEvent']:
        killer, victim = player(p), player(p, 'victim_id')
        if killer not in teams:
            continue
        if p.get('score_type') == 'TK' or (p.get('score_type') == 'Kill' and victim is not None and victim != killer
                                          and teams.get(victim) == teams[killer]):
            out.append((killer, victim, p.get('weapon')))
    return out


def measure_spawn_deaths(log, human):
    spawns = [t for t, p in log['spawnEvent'] if player(p) == human]
    deaths = human_deaths(log, human)
    early = [d for d in deaths if any(0.0 <= d - s <= SPAWN_DEATH for s in spawns)]
    return deaths, early


def run(server, mod):
    line = server.start_line()
    check(line is not None and 'bots' in line, 'the server names the level, its ports and its bots: %r' % line)
    a, a_id = join(server.port, 'WatcherOne', 1)
    b, b_id = join(server.port, 'WatcherTwo', 2, company=[a])
    h, h_id = join(server.port, 'Human', HUMAN_TEAM, company=[a, b])
    clients = [a, b, h]
    watchers = [a, b]
    log = Log(server)

    def told():
        """{player id: team} of every player the watchers were told of."""
        return told_teams(watchers)

    def bots():
        return told_bots(watchers)

    check(pump_all(clients, lambda: len(bots()) >= 8, WAIT), 'the watchers are told of 8 bots: %s' % bots())

    known_bots = bots()
    first = {}  # bot -> where a watcher first saw its soldier
    # Each watcher follows every vehicle it sees a bot in: where it first saw
    # it so, and the farthest it has seen it from there.
    tracked, vehicle_first, vehicle_farthest = set(), {}, {}
    side = ground_side(mod)
    off = {}  # vehicle -> the places seen of it beyond the ground
    extent = [math.inf, -math.inf, math.inf, -math.inf]  # the vehicles' least and greatest x, then z

    def follow_vehicles():
        for c in watchers:
            driven_now = set()  # the vehicles a bot sits in now
            for p in known_bots:
                vehicle = c.vehicles.get(p)
                if vehicle is None or vehicle == c.soldiers.get(p):
                    continue
                driven_now.add(vehicle)
                if (c, vehicle) not in tracked:
                    tracked.add((c, vehicle))
                    c.track(vehicle, simple_object_position)
            for key in [k for k in tracked if k[0] is c]:
                at = c.positions.get(key[1])
                if at is None:
                    continue
                vehicle_first.setdefault(key, at)
                vehicle_farthest[key] = max(vehicle_farthest.get(key, 0.0), flat(at, vehicle_first[key]))
                # Only while a bot sits in it: the server hands a removed
                # vehicle's id to later objects, a shell among them.
                if key[1] not in driven_now or key[1] in c.removed:
                    continue
                extent[:] = [min(extent[0], at[0]), max(extent[1], at[0]), min(extent[2], at[-1]),
                             max(extent[3], at[-1])]
                if off_ground(at, side):
                    off.setdefault(key[1], set()).add(tuple(round(v, 1) for v in at))

    asked = [0.0]
    start = time.monotonic()
    progress = [start]

    def step():
        for c in watchers:
            for p, soldier in c.soldiers.items():
                if p in first or p in (a_id, b_id, h_id):
                    continue
                at = c.positions.get(soldier)
                if at is not None:
                    first[p] = at
        follow_vehicles()
        now = time.monotonic()
        log.refresh(now)
        if human_alive(log, h_id):
            # Forward (+x from his camp) to the Crossroads, where he stands and fights.
            at = h.control[1] if h.control else None
            ahead = at is None or at[0] < HOLD_X
            h.set_input(axes={THROTTLE: 1.0} if ahead else {}, buttons=FIRE)
        else:
            h.set_input(axes={}, buttons=0)
            if now - asked[0] >= RESPAWN_ASK:
                h.playing = True
                h.send([spawn_request(HUMAN_TEAM, RIFLE_KIT)])
                asked[0] = now
        if now - progress[0] >= 30.0:
            progress[0] = now
            where = {1: {}, 2: {}}
            for c, team in ((a, 1), (b, 2)):
                for p, t in told().items():
                    if t == team and p in first and c.soldiers.get(p) in c.positions:
                        where[team][p] = round(flat(c.positions[c.soldiers[p]], first[p]))
            print('%4.0f s: rounds ended %d, spawns %d, tickets %s/%s, by team, bots\' distance from their first place %s' % (
                now - start, len(log['endGame']), len(log['spawnEvent']), a.tickets(1), a.tickets(2), where))
            sys.stdout.flush()
        return len(log['endGame']) >= ROUNDS

    over = pump_all(clients, step, ALL_ROUNDS)
    log.read_at = None
    log.refresh()
    teams = told()
    bot_ids = bots()
    for p, params in ((player(p), p) for _, p in log['spawnEvent']):
        if p is not None and params.get('team') in ('1', '2'):
            teams.setdefault(p, int(params['team']))

    results = []

    def criterion(name, met, figures):
        results.append((name, met))
        print('%-14s %s  %s' % (name, 'met    ' if met else 'NOT MET', figures))

    print('--- the outside check, per criterion ---')
    apart, pair = measure_camps(first, teams)
    criterion('camps', apart >= CAMPS_APART,
              'nearest first sightings of the two teams\' soldiers %.1f m apart (bots %s; %d bots seen)'
              % (apart, pair, len(first)))
    entries, driven, vehicle_kills, exits = measure_vehicles(log, bot_ids)
    driven = max([driven] + list(vehicle_farthest.values()))
    vehicle_kills = [k for k in vehicle_kills if k[1] in VEHICLE_WEAPONS]
    criterion('vehicle', bool(entries) and driven >= DRIVEN and bool(vehicle_kills or exits),
              '%d entries by bots %s, farthest driven %.1f m; %d kills with a vehicle\'s weapons %s, %d exits %s'
              % (len(entries), entries[:4], driven, len(vehicle_kills), vehicle_kills[:4], len(exits), exits[:4]))
    reentries = measure_reentries(log, bot_ids)
    criterion('re-entries', not reentries, '%d of %d entries within %g s of an exit %s'
              % (len(reentries), len(entries), REENTRY, reentries[:6]))
    criterion('on the ground', not off,
              'vehicles followed %d, seen at x %.1f to %.1f, z %.1f to %.1f; %d beyond the ground\'s %s m square %s'
              % (len({v for _, v in tracked}), *extent, len(off), side, {v: sorted(at)[:4] for v, at in off.items()}))
    doubles = measure_spawn_points(log)
    criterion('spawn points', not doubles,
              '%d spawns, %d pairs at one point within %g s %s'
              % (len(log['spawnEvent']), len(doubles), SAME_INSTANT, doubles[:6]))
    team_kills = measure_team_kills(log, {p: t for p, t in teams.items() if p in bot_ids})
    criterion('friendly fire', not team_kills, '%d team kills by bots %s' % (len(team_kills), team_kills[:6]))
    deaths, early = measure_spawn_deaths(log, h_id)
    spawned = len([1 for _, p in log['spawnEvent'] if player(p) == h_id])
    criterion('spawn deaths', spawned > 0 and len(early) <= SPAWN_DEATH_SHARE * len(deaths),
              'the human spawned %d times, died %d times, %d of them within %g s of his spawn'
              % (spawned, len(deaths), len(early), SPAWN_DEATH))
    captures = {}
    for _, p in log['scoreEvent']:
        if p.get('score_type') == 'FlagCapture' and player(p) in bot_ids:
            captures.setdefault(teams.get(player(p)), []).append(player(p))
    criterion('captures', bool(captures.get(1)) and bool(captures.get(2)),
              'captures by bots of team 1: %d, of team 2: %d' % (len(captures.get(1, [])), len(captures.get(2, []))))
    ends = [(p.get('reason'), p.get('winner')) for _, p in log['endGame']][:ROUNDS]
    criterion('rounds', over and any(reason == 'tickets' for reason, _ in ends),
              '%d rounds over (reason, winner): %s' % (len(ends), ends))
    print('---')
    failed = [name for name, met in results if not met]
    check(not failed, 'every criterion is met; not met: %s' % failed)


def main():
    return play_on_ai_host(sys.argv[1], sys.argv[2], run, SETTINGS, keep_ai_level=True)


if __name__ == '__main__':
    sys.exit(main())
