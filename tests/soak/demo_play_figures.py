#!/usr/bin/env python3
"""The demo level's play over whole servers, measured from outside: the
real server program on a packed copy of the demo mod with its level's AI
set-up (8 bots), conquest rounds for the given minutes, watched by two
clients that never spawn (one a team). With --players a third client, a
player of team 1, spawns at his camp with the rifle and stands there,
spawning again after every death.

  demo_play_figures.py run <gamehost> <demo_path_maps> <minutes> <out folder>
                       [--players] [--tdm] [--level-from REV] [--vehicles-from REV]
                       [--vehicles-file PATH] [--replace FILE=PATH]... [--arm NAME]
  demo_play_figures.py figures <out folder>... [--json]

run keeps in the out folder: the event logs, the server's output, the
samples (once a second: every player's life, team, whether on foot, place
and the object he controls; every vehicle's template and place) and what
the watchers were told of the kills, to put the event log's clock on the
samples'. --tdm plays team deathmatch rounds in place of conquest.
--level-from REV plays the level's scripts of that commit
(mods/demo/content as REV holds it); --vehicles-from REV only its
AI/Vehicles.con, as the control of a level change plays the old one;
--vehicles-file PATH that file as AI/Vehicles.con; --replace FILE=PATH the
file PATH as FILE of the mod (a path inside mods/demo).

figures prints over all the out folders given, with their number: kills a
minute of bots by bots of the other team (by mode); kills of crews in
their seats by seat;
per seating of a gunner or driver with an enemy on foot within 30 m
(contact), whether he got out alive, died in his seat (and how long after
the first contact) or the seating ended otherwise; the kills of a killer in
the armoured car's gunner's seat (the event log names the car as their
weapon), of soldiers on foot and of crews; the bots' share of their alive time in a vehicle and the
seconds a server minute in a driver's seat; the seconds a server minute
cars stand empty within 20 m of a control point; kills within 10 s of the
victim's spawn, by spawn place; spawns with a live enemy within 30 m; the
kills of bots within 10 m of each camp's outer bank corner; stays of 20 s
or more of an occupied vehicle within a point's radius with a live enemy
on foot within 5 m (standoffs), and the same anywhere, and whether a kill
ended them; the wins by team; and the standing player's lives and deaths
at his camp. A run whose kills, killer and victim in order, are another's
of the same kind is left out: the server is deterministic, and two started
together on an idle machine may play the same game. Seats come from the
event log's entries and exits; places from the samples, a gunner's being
his armoured car's (the turret, made right after its hull, carries no
place in its records).
"""
import bisect
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(REPO, 'game', 'QZMainNewRend', 'tests', 'blackbox'))
from bot_join import play_on_ai_host  # noqa: E402
from demo_level_watch import Observer, tdm_first  # noqa: E402
from gamehost_play import join, spawn_points  # noqa: E402
from gamehost_run import event_log  # noqa: E402
from join_client import check  # noqa: E402
from play_capture import control_points  # noqa: E402
from play_client import pump_all, simple_object_position, spawn_request, told_teams  # noqa: E402

SETTINGS = {
    'serverName': 'DemoFigures', 'serverNumberOfRounds': 999, 'serverEventLogging': 1,
    'serverEventLogCompression': 0, 'serverInternet': 0,
}
NAMES = ('spawnEvent', 'scoreEvent', 'enterVehicle', 'exitVehicle', 'endGame', 'roundInit')
LEVEL = os.path.join('content', 'QzTarvish', 'Levels', 'training_grounds')
SAMPLE = 1.0  # s
RIFLE_KIT = 1
STANDER_TEAM = 1
SCORE_KILL, SCORE_DEATH, SCORE_DEATH_NO_MESSAGE, SCORE_TEAM_KILL, SCORE_SPAWNED = 3, 4, 5, 6, 7
PLAYING = 1
CONTACT = 30.0  # m: an enemy on foot this near a crewman is in contact with him
SPAWN_KILL = 10.0  # s
SPAWN_NEAR = 30.0  # m
AT_POINT = 20.0  # m: an empty car this near a control point stands at it
CORNERS = {1: (55.0, 208.0), 2: (265.0, 112.0)}  # each camp's outer bank corner (x, z)
CORNER_NEAR = 10.0  # m
CREW_NEAR = 5.0  # m
CREW_FOR = 20.0  # s
CREW_GAP = 2.5  # s
CAMP = 15.0  # m: a spawn this near a spawn point of the team's own camp is at the camp
SEATS = {'DemoScoutCar': 'scout car driver', 'DemoTank': 'armoured car driver',
         'DemoTankTurret': 'armoured car gunner'}
HULLS = ('DemoScoutCar', 'DemoTank')


def flat(p, q):
    return math.hypot(p[0] - q[0], p[-1] - q[-1])


def git(*args):
    return subprocess.run(['git', '-C', REPO] + list(args), stdout=subprocess.PIPE, check=True).stdout


def level_from(rev, mod, only=None):
    """Writes the files of mods/demo/content (or only the one named) as the
    commit rev holds them over the copy."""
    names = [only] if only else git('ls-tree', '-r', '--name-only', rev, 'mods/demo/content').decode().split()
    for name in names:
        target = os.path.join(mod, os.path.relpath(name, 'mods/demo'))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, 'wb') as f:
            f.write(git('show', '%s:%s' % (rev, name)))


class Sampler:
    """Once a second, what the watchers know of every player and vehicle."""

    def __init__(self, watchers, teams, out):
        self.watchers = watchers
        self.teams = teams  # {player: team}
        self.out = out
        self.alive = {}
        self.read = 0
        self.playing = False
        self.kills = []  # (t, killer, victim) as the first watcher was told
        self.vehicle_templates = set()
        self.observer = Observer(watchers, lambda: self.teams, lambda p: p in self.alive, {})
        self.last = 0.0
        self.start = time.monotonic()

    def events(self, now):
        a = self.watchers[0]
        for e, v in a.history[self.read:]:
            if e == 'GameStatus':
                self.playing = v[0] == PLAYING
                if not self.playing:
                    self.alive.clear()
            elif e == 'ScoreMsg' and v[0] == SCORE_SPAWNED:
                self.alive[v[1]] = now
            elif e == 'ScoreMsg' and v[0] in (SCORE_KILL, SCORE_TEAM_KILL) and len(v) > 2:
                self.kills.append((round(now - self.start, 2), v[1], v[2]))
                self.alive.pop(v[2], None)
            elif e == 'ScoreMsg' and v[0] in (SCORE_DEATH, SCORE_DEATH_NO_MESSAGE):
                self.alive.pop(v[1], None)
        self.read = len(a.history)

    def step(self):
        now = time.monotonic()
        self.events(now)
        self.observer.step()
        for c in self.watchers:
            soldiers = set(c.soldiers.values())
            for p, net in c.vehicles.items():
                if net not in soldiers and net in c.objects:
                    self.vehicle_templates.add(c.objects[net][0])
            for net, (template, _) in c.objects.items():
                if template in self.vehicle_templates and net not in c.decoders and net not in c.removed:
                    c.track(net, simple_object_position)
        if now - self.last < SAMPLE:
            return
        self.last = now
        vehicles = {}
        for c in self.watchers:
            for net, (template, made) in c.objects.items():
                if template not in self.vehicle_templates or net in c.removed:
                    continue
                at = c.positions.get(net, made)
                when = c.updated.get(net, -1.0)
                if net not in vehicles or when > vehicles[net][3]:
                    vehicles[net] = [template, round(at[0], 1), round(at[-1], 1), when]
        players = {}
        for p, team in self.teams.items():
            c = self.watchers[0] if team == 1 else self.watchers[-1]
            soldier, net = c.soldiers.get(p), c.vehicles.get(p)
            at = self.observer.place(p, now)
            hull = net
            if net not in (None, soldier) and net not in vehicles and net - 1 in vehicles:
                # A gunner controls the turret, made right after its hull,
                # whose place its records do not say.
                hull = net - 1
                at = vehicles[hull][1:3]
            players[p] = [1 if p in self.alive else 0, team, 1 if net in (None, soldier) else 0,
                          None if at is None else round(at[0], 1), None if at is None else round(at[-1], 1),
                          net, c.objects.get(net, (None,))[0], hull]
        self.out.write(json.dumps({'t': round(now - self.start, 2), 'playing': self.playing, 'players': players,
                                   'vehicles': {n: v[:3] for n, v in vehicles.items()}}) + '\n')


def run_for(minutes, out_dir, with_players):
    def run(server, mod):
        a, _ = join(server.port, 'WatcherOne', 1)
        b, _ = join(server.port, 'WatcherTwo', 2, company=[a])
        clients = [a, b]
        stander = stander_id = None
        if with_players:
            stander, stander_id = join(server.port, 'Stander', STANDER_TEAM, company=[a, b])
            clients.append(stander)
        check(pump_all(clients, lambda: len(told_teams(clients, bots_only=True)) >= 8, 60.0),
              'the watchers are told of 8 bots')
        teams = told_teams(clients, bots_only=True)
        if stander_id is not None:
            teams[stander_id] = STANDER_TEAM
        os.makedirs(out_dir, exist_ok=True)
        samples = open(os.path.join(out_dir, 'samples.jsonl'), 'w')
        sampler = Sampler([a, b], teams, samples)
        asked = [0.0]

        def step():
            sampler.step()
            now = time.monotonic()
            if stander is not None and stander.closed is None and sampler.playing and \
                    stander_id not in sampler.alive and now - asked[0] >= 3.0:
                stander.playing = True
                stander.send([spawn_request(STANDER_TEAM, RIFLE_KIT)])
                asked[0] = now
            return now - sampler.start >= minutes * 60.0

        pump_all(clients, step, minutes * 60.0 + 60.0)
        samples.close()
        clean = server.stop()
        with open(os.path.join(out_dir, 'server_output.txt'), 'w') as f:
            f.write(server.output)
        for root, _, files in os.walk(server.mod_dir):
            for f in files:
                if f.startswith('ev_') and f.endswith('.xml'):
                    shutil.copy(os.path.join(root, f), out_dir)
        meta = {'teams': teams, 'bots': sorted(told_teams(clients, bots_only=True)), 'stander': stander_id,
                'kills_told': sampler.kills, 'minutes': minutes, 'clean': clean,
                'status': server.process.returncode, 'points': control_points(mod),
                'spawn_points': spawn_points(mod)}
        meta.update(ARM)
        with open(os.path.join(out_dir, 'meta.json'), 'w') as f:
            json.dump(meta, f)
        print('kept in %s: %d kills told' % (out_dir, len(sampler.kills)))
    return run


ARM = {}


# ----------------------------------------------------------------- figures


def read_run(folder):
    meta = json.load(open(os.path.join(folder, 'meta.json')))
    samples = [json.loads(line) for line in open(os.path.join(folder, 'samples.jsonl'))]

    class Kept:
        mod_dir = folder
    events = {name: event_log(Kept, name) for name in NAMES}
    return meta, samples, events


def player(p, key='player_id'):
    try:
        return int(p[key])
    except (KeyError, ValueError):
        return None


def place_of(p):
    try:
        x, _, z = (float(v) for v in p['player_location'].split('/'))
        return (x, z)
    except (KeyError, ValueError):
        return None


def clock_offset(meta, events):
    """The samples' clock minus the event log's, from the kills both hold."""
    logged = [(t, player(p), player(p, 'victim_id')) for t, p in events['scoreEvent']
              if p.get('score_type') in ('Kill', 'TK') and player(p, 'victim_id') is not None]
    told = list(meta['kills_told'])
    diffs = []
    j = 0
    for t, k, v in logged:
        for i in range(j, min(j + 5, len(told))):
            if told[i][1] == k and told[i][2] == v:
                diffs.append(told[i][0] - t)
                j = i + 1
                break
    return statistics.median(diffs) if diffs else None


def figures_of(folder):
    meta, samples, events = read_run(folder)
    teams = {int(k): v for k, v in meta['teams'].items()}
    bots = set(meta['bots'])
    stander = meta.get('stander')
    off = clock_offset(meta, events)
    if off is None:
        return None
    ev = {name: sorted(((t + off, p) for t, p in events[name]), key=lambda e: e[0]) for name in NAMES}
    end = samples[-1]['t'] if samples else 0.0
    point_places = [((p[0], p[-1]), r) for p, r in (tuple(v) for v in meta['points'].values())]

    # Rounds: from each roundInit to its endGame (the last to the run's end).
    inits = [t for t, _ in ev['roundInit']]
    ends = [(t, p) for t, p in ev['endGame']]
    rounds = []
    for t in inits:
        later = [(u, p) for u, p in ends if u > t]
        rounds.append((t, later[0][0] if later else end, later[0][1].get('winner') if later else None))
    wins = {}
    for _, _, w in rounds:
        if w is not None:
            wins[w] = wins.get(w, 0) + 1
    minutes = sum(e - b for b, e, _ in rounds) / 60.0

    def in_round(t):
        return any(b <= t <= e for b, e, _ in rounds)

    # Seats from the event log: {player: [(from, to, seat vehicle template)]}.
    seats = {}
    open_seat = {}
    dead = {}
    deaths = []  # (t, victim, killer, weapon)
    for t, p in ev['scoreEvent']:
        kind = p.get('score_type')
        if kind in ('Kill', 'TK') and player(p, 'victim_id') is not None:
            deaths.append((t, player(p, 'victim_id'), player(p), p.get('weapon'), place_of(p)))
        elif kind in ('Death', 'DeathNoMsg'):
            deaths.append((t, player(p), None, p.get('weapon'), place_of(p)))
    changes = []
    for t, p in ev['enterVehicle']:
        if p.get('is_default') == '0':
            changes.append((t, 0, player(p), p.get('vehicle'), place_of(p)))
    for t, p in ev['exitVehicle']:
        changes.append((t, 1, player(p), p.get('vehicle'), place_of(p)))
    for t, victim, _, _, _ in deaths:
        changes.append((t, 2, victim, None, None))
    for t, p in ev['spawnEvent']:
        changes.append((t, 3, player(p), None, None))
    for t in [u for u, _ in ends]:
        for q in teams:
            changes.append((t, 4, q, None, None))
    changes.sort(key=lambda c: (c[0], c[1]))
    exits = []  # (t, player, seat, 'out' | 'died' | 'other')
    for t, kind, q, vehicle, where in changes:
        if kind == 0:
            if q in open_seat:
                s = open_seat.pop(q)
                seats.setdefault(q, []).append((s[0], t, s[1], 'other'))
            open_seat[q] = (t, vehicle)
        elif q in open_seat:
            s = open_seat.pop(q)
            how = {1: 'out', 2: 'died'}.get(kind, 'other')
            seats.setdefault(q, []).append((s[0], t, s[1], how))
    for q, s in open_seat.items():
        seats.setdefault(q, []).append((s[0], end, s[1], 'other'))

    def seat_at(q, t):
        for a, b, v, how in seats.get(q, []):
            if a <= t <= b:
                return v, how, a, b
        return None

    by_t = [s['t'] for s in samples]

    def sample_at(t):
        i = bisect.bisect_left(by_t, t)
        best = None
        for j in (i - 1, i):
            if 0 <= j < len(samples) and (best is None or abs(by_t[j] - t) < abs(by_t[best] - t)):
                best = j
        return samples[best] if best is not None and abs(by_t[best] - t) <= 2.5 else None

    def last_place(q, t):
        """His place in the last sample at or before t (within 3 s)."""
        i = bisect.bisect_right(by_t, t) - 1
        while i >= 0 and t - by_t[i] <= 3.0:
            row = samples[i]['players'].get(str(q))
            if row and row[0] and row[3] is not None:
                return (row[3], row[4])
            i -= 1
        return None

    # Kills.
    bot_kills = [d for d in deaths if d[2] in bots and d[1] in bots and d[2] != d[1]
                 and teams.get(d[1]) != teams.get(d[2]) and in_round(d[0])]
    team_kills = [d for d in deaths if d[2] in teams and d[1] in teams and d[2] != d[1]
                  and teams.get(d[1]) == teams.get(d[2])]
    seated = {}
    for t, victim, killer, weapon, where in deaths:
        if killer is None or not in_round(t):
            continue
        s = seat_at(victim, t)
        if s and s[1] == 'died' and abs(s[3] - t) < 0.01:
            seated[SEATS.get(s[0], s[0])] = seated.get(SEATS.get(s[0], s[0]), 0) + 1
    # The cannon's kills: those of a killer in the gunner's seat, which the
    # event log names by the armoured car's template.
    cannon = {'on foot': 0, 'in a vehicle': 0}
    for t, victim, killer, weapon, _ in deaths:
        if killer is None or killer == victim or not in_round(t):
            continue
        k = seat_at(killer, t)
        if (k and k[0] == 'DemoTankTurret') or weapon in ('DemoTankCannon', 'DemoShell'):
            v = seat_at(victim, t)
            cannon['in a vehicle' if v and v[1] == 'died' and abs(v[3] - t) < 0.01 else 'on foot'] += 1
    weapons = {}
    for d in bot_kills:
        weapons[d[3]] = weapons.get(d[3], 0) + 1

    # Contacts of crews: per seating, the first sample with an enemy on
    # foot within 30 m, and how the seating ended.
    contacts = {'armoured car gunner': [], 'armoured car driver': [], 'scout car driver': []}
    for q in bots:
        for a, b, vehicle, how in seats.get(q, []):
            role = SEATS.get(vehicle)
            if role is None:
                continue
            first = None
            for s in samples:
                if s['t'] < a or s['t'] > b:
                    continue
                me = s['players'].get(str(q))
                if not me or not me[0] or me[3] is None:
                    continue
                for r, row in s['players'].items():
                    if teams.get(int(r)) not in (None, teams.get(q)) and row[0] and row[2] and row[3] is not None \
                            and flat((me[3], me[4]), (row[3], row[4])) <= CONTACT:
                        first = s['t']
                        break
                if first is not None:
                    break
            if first is not None:
                contacts[role].append((how, round(b - first, 1)))

    # Vehicle time.
    alive_s = vehicle_s = driver_s = 0
    empty_at_points = 0
    empty_where = {}
    for s in samples:
        if not s['playing']:
            continue
        controlled = set()
        for r, row in s['players'].items():
            q = int(r)
            if not row[0]:
                continue
            if not row[2]:
                controlled.add(row[5])
                controlled.add(row[7] if len(row) > 7 else row[5])
            if q not in bots:
                continue
            alive_s += 1
            if not row[2]:
                vehicle_s += 1
                st = seat_at(q, s['t'])
                if st and st[0] in HULLS:
                    driver_s += 1
        hulls = {n: v for n, v in s['vehicles'].items()}
        for n, (template, x, z) in hulls.items():
            if int(n) in controlled:
                continue
            for (px, pz), _ in point_places:
                if flat((x, z), (px, pz)) <= AT_POINT:
                    empty_at_points += 1
                    key = (round(px), round(pz))
                    empty_where[str(key)] = empty_where.get(str(key), 0) + 1
                    break

    # Spawns.
    spawn_kills = []
    spawn_near = 0
    spawns = 0
    # {group: [(x, z)]}: the camps' groups 1 and 2, the Crossroads' 3.
    groups = meta['spawn_points'] or spawn_points(os.path.join(REPO, 'mods', 'demo'))
    groups = {int(k): v for k, v in groups.items()}
    crossroads = groups.get(3, [])
    camp_points = {k: v for k, v in groups.items() if k != 3}
    spawn_list = sorted(((t, player(p), place_of(p)) for t, p in ev['spawnEvent']), key=lambda x: x[0])
    for t, q, where in spawn_list:
        if q not in teams or not in_round(t) or where is None:
            continue
        spawns += 1
        s = sample_at(t + 1.0)
        if s:
            for r, row in s['players'].items():
                if teams.get(int(r)) not in (None, teams.get(q)) and row[0] and row[3] is not None and \
                        flat(where, (row[3], row[4])) <= SPAWN_NEAR:
                    spawn_near += 1
                    break
    for t, victim, killer, weapon, kwhere in deaths:
        if killer is None or not in_round(t):
            continue
        before = [(u, w) for u, q, w in spawn_list if q == victim and u <= t]
        if before and t - before[-1][0] <= SPAWN_KILL:
            w = before[-1][1]
            near = min(crossroads, key=lambda c: flat(c, w)) if crossroads and w else None
            at = 'Crossroads (%g, %g)' % tuple(near) if near and flat(near, w) <= 3.0 else 'camp' if w and any(
                flat(c, w) <= CAMP for v in camp_points.values() for c in v) else 'other'
            spawn_kills.append((round(t - before[-1][0], 1), at, weapon, kwhere and (round(kwhere[0]),
                                                                                       round(kwhere[1]))))

    # Corner kills.
    corner = {1: [], 2: []}
    for t, victim, killer, weapon, kwhere in deaths:
        if killer is None or victim not in bots or not in_round(t):
            continue
        team = teams.get(victim)
        at = last_place(victim, t)
        if team in CORNERS and at and flat(at, CORNERS[team]) <= CORNER_NEAR:
            corner[team].append((weapon, kwhere and round(flat(kwhere, at))))

    # Standoffs: occupied vehicles with a live enemy on foot within 5 m,
    # 20 s or more, within a point's radius and anywhere.
    def stands(at_points):
        stays, open_stays = [], {}
        for s in samples:
            if not s['playing']:
                continue
            rows = {int(r): row for r, row in s['players'].items() if row[0] and row[3] is not None}
            for q, row in rows.items():
                if row[2]:
                    continue
                at = (row[3], row[4])
                near = [flat(at, (o[3], o[4])) for u, o in rows.items() if o[2] and teams.get(u) != teams.get(q)
                        and flat(at, (o[3], o[4])) <= CREW_NEAR]
                if not near or (at_points and not any(flat(at, w) <= r for w, r in point_places)):
                    continue
                key = next((k for k, v in open_stays.items() if k[0] == teams.get(q) and flat(v[2], at) < 4.0),
                           (teams.get(q), round(at[0]), round(at[1])))
                st = open_stays.setdefault(key, [s['t'], s['t'], at])
                st[1], st[2] = s['t'], at
            for key, (a, b, at) in list(open_stays.items()):
                if s['t'] - b > CREW_GAP:
                    del open_stays[key]
                    if b - a >= CREW_FOR:
                        stays.append((a, b, at))
        for key, (a, b, at) in open_stays.items():
            if b - a >= CREW_FOR:
                stays.append((a, b, at))
        out = []
        for a, b, at in stays:
            fire = any(b - 1.0 <= t <= b + 5.0 and killer is not None and
                       flat(last_place(v, t) or (1e9, 1e9), at) <= 8.0 for t, v, killer, _, _ in deaths)
            out.append((round(b - a, 1), (round(at[0]), round(at[1])), 'ended by a kill' if fire else 'no kill'))
        return out
    standoffs = stands(True)
    standoffs_anywhere = stands(False)

    # The standing player.
    stander_lives = stander_killed = 0
    if stander is not None:
        stander_lives = sum(1 for t, q, _ in spawn_list if q == stander and in_round(t))
        stander_killed = sum(1 for d in deaths if d[1] == stander and d[2] in bots and in_round(d[0]))

    server_minutes = sum(1 for s in samples if s['playing']) / 60.0
    return {
        'folder': folder, 'arm': meta.get('arm'), 'mode': meta.get('mode', 'conquest'), 'players': stander is not None, 'minutes_in_rounds': minutes,
        'server_minutes': server_minutes, 'bot_kills': len(bot_kills), 'team_kills': len(team_kills),
        'weapons': weapons, 'seated': seated, 'cannon_kills': cannon, 'contacts': contacts,
        'alive_s': alive_s, 'vehicle_s': vehicle_s, 'driver_s': driver_s, 'empty_at_points_s': empty_at_points,
        'empty_where': empty_where, 'spawns': spawns, 'spawn_near': spawn_near, 'spawn_kills': spawn_kills,
        'corner': corner, 'standoffs': standoffs, 'standoffs_anywhere': standoffs_anywhere, 'wins': wins, 'rounds': len([r for r in rounds if r[2]]),
        'stander_lives': stander_lives, 'stander_killed': stander_killed,
        'kill_order': [[d[2], d[1]] for d in deaths if d[2] is not None],
    }


def summary(runs, out=print):
    n = len(runs)
    if not n:
        out('no runs')
        return
    mins = sum(r['minutes_in_rounds'] for r in runs)
    smins = sum(r['server_minutes'] for r in runs)
    kills = sum(r['bot_kills'] for r in runs)
    out('servers %d (with the player %d), %.1f min in rounds, %.1f server minutes' % (
        n, sum(1 for r in runs if r['players']), mins, smins))
    out('kills of bots by bots: %d, %.2f a minute in rounds (per server %s)' % (
        kills, kills / mins if mins else 0, [round(r['bot_kills'] / r['minutes_in_rounds'], 2)
                                             for r in runs if r['minutes_in_rounds']]))
    for mode in sorted({r['mode'] for r in runs}):
        of = [r for r in runs if r['mode'] == mode]
        m = sum(r['minutes_in_rounds'] for r in of)
        out('  %s: %d servers, %.2f kills a minute' % (mode, len(of), sum(r['bot_kills'] for r in of) / m if m else 0))
    out('team kills: %d' % sum(r['team_kills'] for r in runs))
    w = {}
    for r in runs:
        for k, v in r['weapons'].items():
            w[k] = w.get(k, 0) + v
    out('kills of bots by bots by weapon: %s' % sorted(w.items(), key=lambda x: -x[1]))
    seated = {}
    for r in runs:
        for k, v in r['seated'].items():
            seated[k] = seated.get(k, 0) + v
    out('killed in their seats, by seat: %s (%d in all)' % (seated, sum(seated.values())))
    for role in ('armoured car gunner', 'armoured car driver', 'scout car driver'):
        cs = [c for r in runs for c in r['contacts'][role]]
        got_out = sum(1 for how, _ in cs if how == 'out')
        died = [d for how, d in cs if how == 'died']
        out('%s seatings with an enemy on foot within %g m: %d; got out %d, died in the seat %d%s, ended '
            'otherwise %d' % (role, CONTACT, len(cs), got_out, len(died),
                              ' (median %.1f s after the contact)' % statistics.median(died) if died else '',
                              len(cs) - got_out - len(died)))
    foot = sum(r['cannon_kills']['on foot'] for r in runs)
    seated_victims = sum(r['cannon_kills']['in a vehicle'] for r in runs)
    out('the cannon\'s kills: %d of soldiers on foot (%.2f a server), %d of crews in their seats (%.2f a server); '
        'per server %s' % (foot, foot / n, seated_victims, seated_victims / n,
                           [r['cannon_kills']['on foot'] + r['cannon_kills']['in a vehicle'] for r in runs]))
    alive = sum(r['alive_s'] for r in runs)
    out('bots\' alive time in vehicles: %.1f %% (%d of %d s; per server %s); in a driver\'s seat %.1f s a server '
        'minute' % (100.0 * sum(r['vehicle_s'] for r in runs) / alive if alive else 0,
                    sum(r['vehicle_s'] for r in runs), alive,
                    [round(100.0 * r['vehicle_s'] / r['alive_s'], 1) for r in runs if r['alive_s']],
                    sum(r['driver_s'] for r in runs) / smins if smins else 0))
    where = {}
    for r in runs:
        for k, v in r['empty_where'].items():
            where[k] = where.get(k, 0) + v
    out('cars empty within %g m of a point: %.1f s a server minute (by point, s: %s)' % (
        AT_POINT, sum(r['empty_at_points_s'] for r in runs) / smins if smins else 0, where))
    sk = [k for r in runs for k in r['spawn_kills']]
    by_at = {}
    for k in sk:
        by_at[k[1]] = by_at.get(k[1], 0) + 1
    out('kills within %g s of the victim\'s spawn: %d (by spawn place %s)' % (SPAWN_KILL, len(sk), by_at))
    out('spawns with a live enemy within %g m: %d of %d' % (SPAWN_NEAR, sum(r['spawn_near'] for r in runs),
                                                            sum(r['spawns'] for r in runs)))
    for team in (1, 2):
        ck = [c for r in runs for c in r['corner'][team]]
        out('team %d bots killed within %g m of their corner %s: %d %s' % (
            team, CORNER_NEAR, CORNERS[team], len(ck), ck[:10]))
    so = [s for r in runs for s in r['standoffs']]
    out('standoffs (occupied vehicle at a point, enemy on foot within %g m, %g s or more): %d, %d ended by a kill '
        '%s' % (CREW_NEAR, CREW_FOR, len(so), sum(1 for s in so if s[2] != 'no kill'), so[:8]))
    so = [s for r in runs for s in r.get('standoffs_anywhere', [])]
    out('the same anywhere: %d, %d ended by a kill %s' % (len(so), sum(1 for s in so if s[2] != 'no kill'), so[:8]))
    wins = {}
    for r in runs:
        for k, v in r['wins'].items():
            wins[k] = wins.get(k, 0) + v
    out('wins by team: %s of %d decided rounds' % (wins, sum(wins.values())))
    lives = sum(r['stander_lives'] for r in runs)
    if lives:
        out('the standing player: killed by bots in %d of %d lives' % (sum(r['stander_killed'] for r in runs), lives))


def main():
    args = sys.argv[1:]
    if len(args) >= 5 and args[0] == 'run':
        exe, maps, minutes, out_dir = args[1], args[2], float(args[3]), os.path.abspath(args[4])
        rest = args[5:]
        with_players = '--players' in rest
        deathmatch = '--tdm' in rest
        level_rev = rest[rest.index('--level-from') + 1] if '--level-from' in rest else None
        vehicles_rev = rest[rest.index('--vehicles-from') + 1] if '--vehicles-from' in rest else None
        vehicles_file = rest[rest.index('--vehicles-file') + 1] if '--vehicles-file' in rest else None
        replaced = [rest[i + 1].split('=', 1) for i, a in enumerate(rest) if a == '--replace']
        ARM.update({'arm': rest[rest.index('--arm') + 1] if '--arm' in rest else None,
                    'commit': git('rev-parse', '--short', 'HEAD').decode().strip(),
                    'dirty': bool(git('status', '--porcelain', 'mods/demo').strip()),
                    'level_from': level_rev, 'vehicles_from': vehicles_rev or vehicles_file, 'replaced': replaced,
                    'mode': 'tdm' if deathmatch else 'conquest',
                    'uptime_start': open('/proc/loadavg').read().split()[:3]})

        def on_copy(mod):
            if deathmatch:
                tdm_first(mod)
            if level_rev:
                level_from(level_rev, mod)
            if vehicles_rev:
                level_from(vehicles_rev, mod,
                           'mods/demo/content/QzTarvish/Levels/training_grounds/AI/Vehicles.con')
            if vehicles_file:
                shutil.copy(vehicles_file, os.path.join(mod, LEVEL, 'AI', 'Vehicles.con'))
            for name, path in replaced:
                shutil.copy(path, os.path.join(mod, name))
        return play_on_ai_host(exe, maps, run_for(minutes, out_dir, with_players), SETTINGS, keep_ai_level=True,
                               on_copy=on_copy)
    if len(args) >= 2 and args[0] == 'figures':
        as_json = '--json' in args
        runs = []
        for folder in [a for a in args[1:] if a != '--json']:
            try:
                f = figures_of(folder)
            except (OSError, ValueError) as error:
                print('%s: not read: %s' % (folder, error))
                continue
            if f is None:
                print('%s: no kills to set the clocks by' % folder)
                continue
            # The server is deterministic: two started together on the same
            # level and settings on an idle machine may play the very same
            # game, which would count one game twice.
            twin = next((r['folder'] for r in runs if r['players'] == f['players'] and r['mode'] == f['mode']
                         and len(f['kill_order']) >= 5 and r['kill_order'] == f['kill_order']), None)
            if twin:
                print('%s: the same kills in the same order as %s: left out' % (folder, twin))
                continue
            runs.append(f)
        if as_json:
            print(json.dumps(runs))
        summary(runs)
        return 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
