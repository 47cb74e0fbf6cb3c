#!/usr/bin/env python3
"""Bots only on the demo level for a long while, watched from outside: the
real server program on a packed copy of the demo mod with its level's AI
set-up (8 bots), two watchers that never spawn, one a team. The copy keeps
the level's own server settings but for the event log (written plain), the
rounds (as many as fit, conquest only) and the server browser. Without
--check no check fails on a figure: the run prints, per round, its length, how it ended and
who won, then the kills of bots by bots a minute by weapon, team kills,
the Crossroads' holders in turn and, per round and counted by team, who
took it first and how long into the round, re-entries into a vehicle
within 3 s of leaving it, the kits bots took
(kills and team kills
of the rounds over only), and which vehicles
each round offered (the objects the watchers were told of whose templates
bots drove). The server is stopped (as Ctrl-C does) before its event log
is read, so the figures cover the whole run. With an output folder the
event logs, the server's output and its exit status are kept there too.

  demo_level_watch.py [--bots N] <gamehost> <demo_path_maps> <minutes> [output folder]
  demo_level_watch.py --figures <output folder>...
  demo_level_watch.py --check <gamehost> <demo_path_maps>
  demo_level_watch.py --check-tdm <gamehost> <demo_path_maps>

--bots N plays the copy with N bots in place of the level's 8 (and room
for them and the watchers on the server).

--check plays two conquest rounds of 3 minutes (some 6 minutes in all) and
checks, from what the watchers are told (score messages for spawns and
deaths, the game status, the soldiers' places as the watcher of their team
sees them, their headings, the fire button of their player records) and
the event log, each criterion with the fault it exists for: both rounds
end (a round that never ends); no live bot on foot is stuck for more than
150 s while a round plays (sound builds: at most 93.4 s in 52 runs under
CI's load, the next longest 24.3 s; a bot whose path is not followed
stands the whole round, 179 s of the check's 3-minute rounds): within 2 m of one place, pressing no fire
button, turning less than 45 degrees and with no live enemy within his
kit's farthest reach, but for a holder, a bot within the radius of a
point his team holds or is taking (the point's place and radius from the
mod's scripts, its team and attacker from the records the watcher is
told of), whose stays are printed apart (a bot whose path is not
followed); live bots, on foot or driving, stay within 30 m of a spawn
point of the other team's own group (its camp, from the level's scripts)
for at most 30 s in all (spawn points where the enemy goes: sound builds
had no bot at the other team's camp in 43 runs, 40 of them under CI's
load, while a camp put by the Crossroads or at the other camp's way out
had its enemies within 30 m of its points 85 to 118 s in all). The bot
spawns with a live enemy within 30 m are a figure: such a camp had 0 to
4 a run, as sound runs have up to 5 where the Crossroads' group spawns
its holders by a point the other side attacks. Printed, not checked: whether bots
of both teams reach the Crossroads in every round (a team that goes to its
near point first does not always get there within 3 minutes, which is
play: it missed in 7 of 20 sound runs under CI's load), who is there first
and who takes it first, by round: a near even draw each round, which two
rounds cannot show to vary without failing one run in two. A side that
never takes a point fails the outside check's captures.

--check-tdm plays the same copy with team deathmatch first in its map list:
one round of 5 minutes, bots alone, checked as above, and for the kills:
the round has a kill of a bot by a bot (bots that do not fight: a fire
plan or trigger that never fires has none). The longest time without one,
from the round's start to its end, is printed: sound builds under CI's
load went up to 214 s without one (72 s at the median of 20 runs), so a
bound on it would fail sound runs.

Run two side by side for figures over two servers; --figures prints the
figures of the kept logs of several runs together.
"""
import math
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import play_on_ai_host  # noqa: E402
from demo_outside_check import flat, measure_reentries  # noqa: E402
from gamehost_play import join, spawn_points  # noqa: E402
from gamehost_run import event_log  # noqa: E402
from join_client import check  # noqa: E402
from play_capture import _scripts, control_points  # noqa: E402
from play_client import (bit_reader, control_point_state, heading_apart, magnitude_bits, pump_all,  # noqa: E402
                         simple_object_position, told_bots, told_teams)

SETTINGS = {
    'serverName': 'DemoWatch', 'serverNumberOfRounds': 999, 'serverEventLogging': 1,
    'serverEventLogCompression': 0, 'serverInternet': 0,
}
REENTRY = 3.0  # s
LEVEL_BOTS = 8  # the level's own bot count
CROSSROADS = (160.0, 160.0)
NEAR_POINT = 15.0  # m: a capture this near a point is of that point


def player(params, key='player_id'):
    try:
        return int(params[key])
    except (KeyError, ValueError):
        return None


def figures(events, bots, teams, vehicles_by_round=None, out=print):
    """Prints the figures of one run's event log: events is {name: [(t, params)]}."""
    inits = sorted(t for t, _ in events['roundInit'])
    ends = sorted(events['endGame'], key=lambda e: e[0])
    rounds = []
    for t, p in ends:
        began = max([s for s in inits if s < t] or [None], key=lambda s: -1e18 if s is None else s)
        rounds.append((began, t, p.get('reason'), p.get('winner')))
    out('rounds over: %d' % len(rounds))
    lengths = []
    for began, t, reason, winner in rounds:
        length = None if began is None else t - began
        if length is not None:
            lengths.append(length)
        out('  round of %s s, ended by %s, winner %s' % ('?' if length is None else '%.0f' % length, reason, winner))
    lengths.sort()
    if lengths:
        out('median round %.0f s (%.1f min), %.0f-%.0f s' % (lengths[len(lengths) // 2], lengths[len(lengths) // 2] / 60,
                                                            lengths[0], lengths[-1]))
    wins = {}
    for _, _, reason, winner in rounds:
        wins[winner] = wins.get(winner, 0) + 1
    out('wins by team: %s; by reason: %s' % (wins, {r: sum(1 for x in rounds if x[2] == r) for r in
                                                    {x[2] for x in rounds}}))
    played = sum(lengths) / 60.0 if lengths else 0.0
    kills, weapons, team_kills, all_kills = 0, {}, [], {}
    for t, p in events['scoreEvent']:
        # Only the rounds over count, as only their minutes do.
        if not any(began is not None and began <= t <= end for began, end, _, _ in rounds):
            continue
        kind = p.get('score_type')
        killer, victim = player(p), player(p, 'victim_id')
        if kind == 'TK' or (kind == 'Kill' and victim is not None and killer in teams and victim in teams
                            and victim != killer and teams[victim] == teams[killer]):
            team_kills.append((t, killer, victim, p.get('weapon')))
            continue
        if kind == 'Kill' and killer in bots:
            all_kills[p.get('weapon')] = all_kills.get(p.get('weapon'), 0) + 1
            if victim in bots:
                kills += 1
                weapons[p.get('weapon')] = weapons.get(p.get('weapon'), 0) + 1
    out('minutes played in rounds over: %.1f' % played)
    out('kills of bots by bots: %d, %.2f a minute; by weapon %s' % (
        kills, kills / played if played else 0.0, sorted(weapons.items(), key=lambda w: -w[1])))
    out('all kills by bots by weapon %s' % sorted(all_kills.items(), key=lambda w: -w[1]))
    kits = {}
    for _, p in events.get('pickupKit', []):
        if player(p) in bots:
            kits[p.get('kit')] = kits.get(p.get('kit'), 0) + 1
    out('kits bots took: %s' % sorted(kits.items(), key=lambda k: -k[1]))
    out('team kills: %d %s' % (len(team_kills), team_kills[:6]))
    # The Crossroads' holders in turn, round by round, from the captures
    # made within 15 m of it, and its first capture: by which team, and how
    # long into the round.
    holders, firsts = [], []
    for began, t, _, _ in rounds:
        turns = []
        first = None
        for u, p in sorted(events['scoreEvent'], key=lambda e: e[0]):
            if p.get('score_type') != 'FlagCapture' or not (began is None or began <= u <= t):
                continue
            try:
                x, _, z = (float(v) for v in p['player_location'].split('/'))
            except (KeyError, ValueError):
                continue
            team = teams.get(player(p))
            if ((x - CROSSROADS[0]) ** 2 + (z - CROSSROADS[1]) ** 2) ** 0.5 <= NEAR_POINT and team and \
                    (not turns or turns[-1] != team):
                turns.append(team)
                if first is None:
                    first = (team, None if began is None else u - began)
        holders.append(turns)
        firsts.append(first)
    out('Crossroads holders in turn, by round: %s; rounds where it changed hands: %d of %d' % (
        holders, sum(1 for h in holders if len(h) > 1), len(holders)))
    taken_first = {}
    for f in firsts:
        key = f[0] if f else None
        taken_first[key] = taken_first.get(key, 0) + 1
    out('Crossroads first taken, by round (team, s into the round): %s' % ', '.join(
        'none' if f is None else '%s %s' % (f[0], '?' if f[1] is None else '%.0f' % f[1]) for f in firsts))
    out('Crossroads first taken by team: %s' % dict(sorted(taken_first.items(), key=lambda k: str(k[0]))))
    entries = sum(1 for _, p in events['enterVehicle'] if player(p) in bots and p.get('is_default') == '0')
    reentries = measure_reentries(events, bots)
    out('entries into vehicles by bots: %d; re-entries within %g s of an exit: %d %s' % (
        entries, REENTRY, len(reentries), reentries[:6]))
    if vehicles_by_round is not None:
        out('vehicles the watchers were told of, by round (template: count): %s' % vehicles_by_round)
    return {'rounds': rounds, 'lengths': lengths, 'wins': wins, 'kills': kills, 'weapons': weapons,
            'crossroads_first': firsts,
            'minutes': played, 'team_kills': team_kills, 'reentries': reentries}


NAMES = ('spawnEvent', 'scoreEvent', 'enterVehicle', 'exitVehicle', 'endGame', 'roundInit', 'pickupKit')

STILL = 2.0  # m: a bot on foot that keeps within this of one place stands still
STILL_FOR = 60.0  # s: windows this long are printed
STUCK_FOR = 150.0  # s: a window this long fails the check
TURN = 45.0  # degrees: a bot who turns this far is looking about, not stuck
HOLD_GRACE = 15.0  # s: a point turns in 11 s, and its record says the attacker a moment after he comes


def held_after(held, ever, holds, began, now):
    """A stay's (held at every look from HOLD_GRACE, held at any) after one
    more look at `now` that shows whether he holds a point."""
    return held and (holds or now - began < HOLD_GRACE), ever or holds
NEAR_ENEMY = 30.0  # m
POINTS = {'Crossroads': CROSSROADS, 'Quarry': (115.0, 182.0), 'Beacon': (205.0, 138.0)}
REACHED = 20.0  # m: a bot this near a point has reached it
PLAYING = 1  # the game status of a round in play
SCORE_KILL, SCORE_DEATH, SCORE_DEATH_NO_MESSAGE, SCORE_TEAM_KILL, SCORE_SPAWNED = 3, 4, 5, 6, 7


class HeldPoints:
    """The level's control points as a watcher sees them: where each stands
    and its radius (from the mod's scripts), and the team that holds it
    (from its records the watcher is told of). A bot on foot within a
    point's radius while his team holds it is holding the point: he stands
    there as a holder of a point stands, which is no stand to mend; so is
    one standing there while his team is taking it (the point's attacker),
    as a bot sent to take a point stands in it until it is his side's."""

    def __init__(self, mod, watcher):
        self.watcher = watcher
        self.points = sorted(control_points(mod).values())  # [(position, radius)]
        self.ids = {}  # point index -> the watcher's network id of its record

    def holder(self, team, at):
        """The position of the point the bot at `at` of `team` holds, or None."""
        for i, (where, radius) in enumerate(self.points):
            if flat(at, where) > radius:
                continue
            if i not in self.ids:
                for net_id, (_, seen) in self.watcher.objects.items():
                    if flat(seen, where) < 0.5 and abs(seen[1] - where[1]) < 0.5:
                        self.ids[i] = net_id
            state = control_point_state(self.watcher.records.get(self.ids.get(i), []))
            if team is not None and team in (state.get('team'), state.get('attacker')):
                return where
        return None

    def state(self, at):
        """(point index, distance, its state) of the point whose radius holds
        `at`, or None."""
        for i, (where, radius) in enumerate(self.points):
            if flat(at, where) <= radius and i in self.ids:
                return i, round(flat(at, where), 1), control_point_state(self.watcher.records.get(self.ids[i], []))
        return None


# A player state record: its 24-bit mask, then each present field in this
# order and width (bit, width); 0x10000 carries the view mode and the
# outside-HUD flag.
PLAYER_FIELDS = ((0x2, 9), (0x4, 1), (0x8, 9), (0x10, 11), (0x20, 9), (0x40, 9), (0x80, 9), (0x100, 9),
                 (0x200, 16), (0x400, 1), (0x1000, 1), (0x2000, 1), (0x400000, 1), (0x4000, 11), (0x800, 8),
                 (0x10000, 6), (0x20000, 9), (0x40000, 9), (0x80000, 9), (0x100000, 9), (0x200000, 9))
FIRE_HELD, KIT = 0x1000, 0x200000
# A soldier record ends with its hit points (0x0080, in the fewest bits
# that hold the maximum plus one), the active item (0x0100, 32 bits), the
# state bits (0x0800, 13) and the below-terrain bit (0x1000, 1); read from
# the end, they need no widths of the fields before them.
SOLDIER_TAIL = ((0x0100, 32), (0x0800, 13), (0x1000, 1))
SOLDIER_HIT_POINTS = 0x0080
SOLDIER_MAX_HIT_POINTS = 100  # the demo soldier's (objects/demo.con)
REACH = 50.0  # m: the farthest a soldier's weapon reaches when his kit is not known


def player_record(bits):
    """{mask bit: value} of the fields of a player state record."""
    r = bit_reader(bits)
    mask = r.u(24)
    return {bit: r.u(width) for bit, width in PLAYER_FIELDS if mask & bit}


def soldier_hit_points(bits, maximum=SOLDIER_MAX_HIT_POINTS):
    """The hit points a soldier record carries, or None."""
    if len(bits) < 15:
        return None
    mask = sum(b << i for i, b in enumerate(bits[:14]))
    if not mask & SOLDIER_HIT_POINTS:
        return None
    end = len(bits) - sum(width for bit, width in SOLDIER_TAIL if mask & bit)
    start = end - magnitude_bits(maximum)
    if start < 15:
        return None
    value = sum(b << i for i, b in enumerate(bits[start:end]))
    return value if value <= maximum else None


def kit_reaches(mod):
    """{(team, kit number): the farthest reach in m of the kit's weapons}
    from the mod's scripts: the kits a team's spawn request names in order
    ("game.setKit"), their weapons ("addTemplate"), the weapons' AI
    templates and those templates' "weaponTemplate.maxRange"; the medic pack
    reaches no enemy and the kit's farthest weapon counts."""
    kits, contents, ai_of, ranges = {}, {}, {}, {}
    template = active = ai_weapon = None
    for path in _scripts(mod):
        for line in open(path, encoding='latin-1'):
            words = line.split()
            if len(words) < 2:
                continue
            key = words[0].lower()
            if key == 'game.setkit' and len(words) >= 4:
                kits.setdefault(int(words[1]), []).append(words[3])
            elif key == 'objecttemplate.create' and len(words) >= 3:
                template = words[2] if words[1] == 'Kit' else None
            elif key == 'objecttemplate.addtemplate' and template:
                contents.setdefault(template, []).append(words[1])
            elif key == 'objecttemplate.active':
                active = words[1]
            elif key == 'objecttemplate.aitemplate' and active:
                ai_of[active] = words[1]
            elif key == 'weapontemplate.create':
                ai_weapon = words[1]
            elif key == 'weapontemplate.maxrange' and ai_weapon:
                ranges[ai_weapon] = float(words[1])
    out = {}
    for team, names in kits.items():
        for number, kit in enumerate(names):
            reach = [ranges[ai_of[w]] for w in contents.get(kit, []) if ranges.get(ai_of.get(w), 0.0) > 2.0]
            if reach:
                out[(team, number)] = max(reach)
    return out


class Observer:
    """What the watchers are told of every player besides where his soldier
    stands: from his player record, when he presses the fire button and
    his kit; from his soldier's record, when his hit points fall; and the
    places of the vehicles live players sit in. Every watcher's stream is
    read, as each may miss a record the other gets."""

    def __init__(self, watchers, teams, alive, reaches):
        self.watchers = watchers
        self.teams = teams  # callable: {player: team}
        self.alive = alive  # callable: whether a player is alive
        self.reaches = reaches  # kit_reaches
        self.hooked = set()  # (watcher index, network id) read
        self.pressed = {}  # player -> when a press of his fire button was last seen
        self.held = {}  # (watcher index, player) -> the fire button as last read
        self.kit = {}  # player -> his kit number
        self.hit = {}  # soldier network id -> (hit points, when they last fell)

    def step(self):
        for i, c in enumerate(self.watchers):
            for p in self.teams():
                record = 2 * p + 1  # a player record's network id
                if (i, record) not in self.hooked:
                    self.hooked.add((i, record))
                    c.watchers[record] = self._reader(i, p)
                soldier = c.soldiers.get(p)
                if soldier is not None and (i, soldier) not in self.hooked:
                    self.hooked.add((i, soldier))
                    c.watchers[soldier] = self._soldier_reader(soldier)
                vehicle = c.vehicles.get(p)
                if vehicle not in (None, soldier) and vehicle not in c.decoders and self.alive(p):
                    c.track(vehicle, simple_object_position)

    def _reader(self, i, p):
        def read(bits):
            try:
                fields = player_record(bits)
            except EOFError:
                return
            if FIRE_HELD in fields:
                # The bit comes with every change: held now, or pressed and
                # let go again since the record before.
                if fields[FIRE_HELD] or self.held.get((i, p)) == 0:
                    self.pressed[p] = time.monotonic()
                self.held[(i, p)] = fields[FIRE_HELD]
            if KIT in fields:
                self.kit[p] = fields[KIT]
        return read

    def _soldier_reader(self, soldier):
        def read(bits):
            points = soldier_hit_points(bits)
            if points is None:
                return
            before = self.hit.get(soldier)
            fell = time.monotonic() if before is not None and points < before[0] else (before or (0, None))[1]
            self.hit[soldier] = (points, fell)
        return read

    def fired_since(self, p, since):
        """Whether the player pressed his fire button after `since` or holds it now."""
        return self.pressed.get(p, -1e18) > since or any(self.held.get((i, p)) == 1
                                                         for i in range(len(self.watchers)))

    def hurt_since(self, p, since):
        """Whether his soldier's hit points fell after `since`."""
        for c in self.watchers:
            fell = self.hit.get(c.soldiers.get(p), (0, None))[1]
            if fell is not None and fell > since:
                return True
        return False

    def place(self, p, now):
        """Where the player stands or drives as last read: (x, y, z) or None.
        The server sends a place only when it changes, so a live player who
        stands still, or a parked vehicle he sits in, is where it was read."""
        best = None
        for c in self.watchers:
            soldier, vehicle = c.soldiers.get(p), c.vehicles.get(p)
            net = soldier if vehicle in (None, soldier) else vehicle
            at, when = c.positions.get(net), c.updated.get(net, -1e18)
            if at is not None and (best is None or when > best[1]):
                best = (at, when)
        return None if best is None else best[0]

    def heading(self, p):
        """His soldier's heading as a watcher reads it, or None."""
        for c in self.watchers:
            h = c.headings.get(c.soldiers.get(p))
            if h is not None:
                return h
        return None

    def reach(self, p):
        """The farthest his kit's weapons reach, in m."""
        known = self.reaches.get((self.teams().get(p), self.kit.get(p)))
        return known if known is not None else max(list(self.reaches.values()) + [REACH])

    def enemies(self, p, now):
        """[(enemy, his place)] of the live enemies whose place is known."""
        teams = self.teams()
        out = []
        for q, team in teams.items():
            if team in (None, teams.get(p)) or not self.alive(q):
                continue
            at = self.place(q, now)
            if at is not None:
                out.append((q, at))
        return out

    def engaged(self, p, at, now):
        """Whether a live enemy is within his weapon's reach."""
        reach = self.reach(p)
        return any(flat(at, e) <= reach for _, e in self.enemies(p, now))


def facing_off(heading, at, target):
    """The angle in degrees between the way a soldier with this heading
    faces (a heading of -90 faces +x) and the bearing of the target."""
    bearing = math.degrees(math.atan2(target[0] - at[0], target[-1] - at[-1]))
    return heading_apart(bearing, -heading)


class Moves:
    """What the watchers are told of the bots' lives and moves, read as it
    comes: the score messages say when a bot spawns and dies, the game
    status whether the round plays, and the watcher of a bot's team where
    his soldier stands. Kept per bot: the windows in which a live bot on
    foot stayed within 2 m of one place while the round played (longer than
    a minute), the nearest live enemy at each spawn, and per round the point
    each bot reached first in his first life, and how long each live bot
    stood or drove within 30 m of the other team's camp (camps: {team: the
    spawn points of its own group}). A window in which the bot
    stood within the radius of a point his team held or took all along
    from HOLD_GRACE into it (held, a HeldPoints) is a holder's and is kept
    apart: a point's record says its attacker only a moment after a bot
    walks into it."""

    def __init__(self, events_from, watcher_of, teams, held=None, reaches=None, camps=None):
        self.events_from = events_from  # the client whose history gives the events
        self.watcher_of = watcher_of  # team -> the client that sees that team's soldiers
        self.teams = teams  # callable: {player: team}
        self.read = 0
        self.playing = False
        self.round = 0
        self.alive = {}  # bot -> (soldier net id, when he spawned)
        self.held = held
        self.observer = Observer([watcher_of[t] for t in sorted(watcher_of)], teams, lambda p: p in self.alive,
                                 reaches or {})
        self.headings = {}  # bot -> the heading his window began with
        self.longest = {}  # 'standing' or 'holding' -> the longest window, s
        self.anchor = {}  # bot -> (place, since, whether he held a point at every look from HOLD_GRACE, at any)
        self.pending = {}  # bot -> when he spawned, until his soldier's first place is read
        self.windows = []  # (bot, team, round, place, seconds)
        self.holding = []  # the same, of windows in which the bot held his team's point
        self.spawns = []  # (bot, team, place, nearest live enemy's distance or None)
        self.first_point = {}  # (round, bot) -> the point he reached first
        self.firsts_done = set()  # (round, bot) whose first life is over
        self.at_middle = {}  # (round, team) -> when a bot of the team first reached the Crossroads
        self.camps = camps or {}  # team -> [(x, z)] of the spawn points of its own group
        self.at_camps = {}  # (bot, the camp's team) -> seconds the live bot was within 30 m of its points
        self.stepped = None  # when the last step that counted the time at the camps ran

    def place(self, bot):
        """Where the bot's soldier stands and whether he is on foot, or None."""
        c = self.watcher_of.get(self.teams().get(bot))
        if c is None:
            return None, False
        soldier = c.soldiers.get(bot)
        at = c.positions.get(soldier)
        return at, at is not None and c.vehicles.get(bot) == soldier

    def controlled(self, bot):
        c = self.watcher_of.get(self.teams().get(bot))
        if c is None:
            return None
        return c.positions.get(c.vehicles.get(bot))

    def close(self, bot, now):
        a = self.anchor.pop(bot, None)
        held = a is not None and a[2] and a[3]
        if a is not None:
            key = 'holding' if held else 'standing'
            self.longest[key] = max(self.longest.get(key, 0.0), round(now - a[1], 1))
        if a is not None and now - a[1] > STILL_FOR:
            (self.holding if held else self.windows).append(
                (bot, self.teams().get(bot), self.round, tuple(round(v) for v in a[0]), round(now - a[1])))

    def died(self, bot, now):
        self.close(bot, now)
        self.alive.pop(bot, None)
        self.pending.pop(bot, None)
        self.firsts_done.add((self.round, bot))

    def step(self, now, bots):
        history = self.events_from.history
        for e, v in history[self.read:]:
            if e == 'GameStatus':
                playing = v[0] == PLAYING
                if playing and not self.playing:
                    self.round += 1
                if not playing:
                    for b in list(self.alive):
                        self.died(b, now)
                self.playing = playing
            elif e == 'ScoreMsg' and v[0] == SCORE_SPAWNED and v[1] in bots:
                self.alive[v[1]] = now
                self.pending[v[1]] = now
                self.anchor.pop(v[1], None)
            elif e == 'ScoreMsg' and v[0] in (SCORE_KILL, SCORE_TEAM_KILL) and len(v) > 2:
                self.died(v[2], now)
            elif e == 'ScoreMsg' and v[0] in (SCORE_DEATH, SCORE_DEATH_NO_MESSAGE):
                self.died(v[1], now)
        self.read = len(history)
        if not self.playing:
            self.stepped = None
            return
        self.observer.step()
        teams = self.teams()
        self.count_at_camps(now, teams)
        for b in list(self.alive):
            at, on_foot = self.place(b)
            c = self.watcher_of.get(teams.get(b))
            if b in self.pending:
                soldier = c.soldiers.get(b) if c else None
                if c is None or c.updated.get(soldier, -1.0) < self.pending[b] or not on_foot:
                    continue
                del self.pending[b]
                enemies = [self.controlled(q) for q in self.alive if teams.get(q) not in (None, teams.get(b))
                           and q not in self.pending]
                near = min([flat(at, e) for e in enemies if e is not None] or [None],
                           key=lambda d: 1e9 if d is None else d)
                self.spawns.append((b, teams.get(b), tuple(round(v) for v in at), near))
            if at is None or not on_foot:
                self.close(b, now)
                continue
            if flat(at, CROSSROADS) <= REACHED:
                self.at_middle.setdefault((self.round, teams.get(b)), now)
            key = (self.round, b)
            if key not in self.first_point and key not in self.firsts_done:
                for name, point in POINTS.items():
                    if flat(at, point) <= REACHED:
                        self.first_point[key] = name
            holds = self.held is not None and self.held.holder(teams.get(b), at) is not None
            a = self.anchor.get(b)
            if a is None or flat(at, a[0]) > STILL or self.busy(b, at, now, a[1]):
                self.close(b, now)
                self.anchor[b] = (at, now, True, holds)
                self.headings[b] = self.observer.heading(b)
            else:
                self.anchor[b] = (a[0], a[1]) + held_after(a[2], a[3], holds, a[1], now)

    def count_at_camps(self, now, teams):
        """Adds the time since the last step to every live bot whose place,
        on foot or driving, as last read, lies within 30 m of a
        spawn point of the other team's own group. A gap of over a second
        between steps counts as a second."""
        dt = 0.0 if self.stepped is None else min(now - self.stepped, 1.0)
        self.stepped = now
        for b in self.alive:
            if b in self.pending:
                continue
            at = self.observer.place(b, now)
            if at is None:
                continue
            for team, points in self.camps.items():
                if team != teams.get(b) and any(flat(at, p) <= NEAR_ENEMY for p in points):
                    self.at_camps[(b, team)] = self.at_camps.get((b, team), 0.0) + dt

    def busy(self, bot, at, now, since):
        """Whether the bot fights or looks about (as the players check has
        it): he pressed his fire button since `since`, turned 45 degrees
        from the way he faced then, or has a live enemy within his weapon's
        reach."""
        heading, first = self.observer.heading(bot), self.headings.get(bot)
        turned = heading is not None and first is not None and heading_apart(heading, first) > TURN
        return self.observer.fired_since(bot, since) or turned or self.observer.engaged(bot, at, now)

    def finish(self, now):
        for b in list(self.alive):
            self.close(b, now)

    def firsts_by_round(self):
        """{round: {team: [first points of its bots]}}"""
        out = {}
        teams = self.teams()
        for (r, b), name in sorted(self.first_point.items()):
            out.setdefault(r, {}).setdefault(teams.get(b), []).append(name)
        return out


def run_for(minutes, out_dir, nbots=LEVEL_BOTS):
    def run(server, mod):
        a, a_id = join(server.port, 'WatcherOne', 1)
        b, b_id = join(server.port, 'WatcherTwo', 2, company=[a])
        clients = [a, b]

        def bots():
            return told_bots(clients)

        check(pump_all(clients, lambda: len(bots()) >= nbots, 60.0), 'the watchers are told of %d bots' % nbots)
        # Per round, the objects each watcher is told of, by network id:
        # template id. Read at every round end.
        seen = [len(a.history)]
        created = [{}]
        ended = [0]
        start = time.monotonic()
        last = [start]

        def step():
            now = time.monotonic()
            for e, v in a.history[seen[0]:]:
                if e == 'CreateObject':
                    created[-1][v[1]] = v[0]
            seen[0] = len(a.history)
            if now - last[0] >= 10.0:
                last[0] = now
                n = len(event_log(server, 'endGame'))
                while ended[0] < n:
                    ended[0] += 1
                    created.append({})
                print('%5.0f s: %d rounds over' % (now - start, ended[0]))
                sys.stdout.flush()
            return now - start >= minutes * 60.0

        pump_all(clients, step, minutes * 60.0 + 60.0)
        # The server writes its event log in blocks: stopped first, its log
        # holds the whole run. Its output and exit status are kept, as a run
        # that ends unclean is a fault to trace.
        clean = server.stop()
        status = server.process.returncode
        print('server stopped: exit status %s%s' % (status, '' if clean else ' (unclean)'))
        if out_dir:
            os.makedirs(out_dir, exist_ok=True)
            with open(os.path.join(out_dir, 'server_output.txt'), 'w') as f:
                f.write(server.output)
            with open(os.path.join(out_dir, 'status.txt'), 'w') as f:
                f.write('%s\n' % status)
        events = {name: event_log(server, name) for name in NAMES}
        teams = told_teams(clients)
        # The vehicle templates: those of the objects bots were put in.
        vehicle_templates = set()
        soldiers = {v[1] for c in clients for e, v in c.history if e == 'SetDefaultVehicle'}
        for c in clients:
            for e, v in c.history:
                if e == 'SetVehicle' and v[0] in bots() and v[1] not in soldiers:
                    for round_objects in created:
                        if v[1] in round_objects:
                            vehicle_templates.add(round_objects[v[1]])
        by_round = []
        for round_objects in created:
            counts = {}
            for net, template in round_objects.items():
                if template in vehicle_templates:
                    counts[template] = counts.get(template, 0) + 1
            by_round.append(counts)
        figures(events, bots(), teams, by_round)
        if out_dir:
            for root, _, files in os.walk(server.mod_dir):
                for f in files:
                    if f.startswith('ev_') and f.endswith('.xml'):
                        shutil.copy(os.path.join(root, f), out_dir)
            with open(os.path.join(out_dir, 'players.txt'), 'w') as f:
                for p, t in sorted(teams.items()):
                    f.write('%d %d %d\n' % (p, t, 1 if p in bots() else 0))
    return run


CHECK_ROUNDS = 2
CHECK_ROUND = 3  # minutes
CHECK_TDM_ROUNDS = 1
CHECK_TDM_ROUND = 5  # minutes


def check_settings(rounds, minutes):
    return dict(SETTINGS, serverGameTime=minutes, serverNumberOfRounds=rounds, serverGameStartDelay=1,
                serverGameRoundStartDelay=3)


CHECK_SETTINGS = check_settings(CHECK_ROUNDS, CHECK_ROUND)
CAMP_ENEMY_FOR = 30.0  # s: bot-seconds within 30 m of the other team's spawn points, over the run


def tdm_first(mod):
    """The copy's map list starts with team deathmatch."""
    path = os.path.join(mod, 'settings', 'maplist.con')
    text = open(path, encoding='latin-1').read()
    changed = re.sub(r'^(game\.setCurrentLevel \S+) gpm_cq', r'\1 gpm_tdm', text, flags=re.M)
    check(changed != text, 'the map list names its first level')
    with open(path, 'w', encoding='latin-1') as f:
        f.write(changed)


def kill_gaps(events, bots, round_):
    """The seconds without a kill of a bot by a bot in the round (began,
    end): from its start to the first, between kills, and from the last to
    its end."""
    began, end = round_[0], round_[1]
    if began is None:
        return []
    kills = sorted(t for t, p in events['scoreEvent'] if p.get('score_type') == 'Kill' and player(p) in bots
                   and player(p, 'victim_id') in bots and began <= t <= end)
    marks = [began] + kills + [end]
    return [b - a for a, b in zip(marks, marks[1:])]


def run_check(server, mod):
    """Two rounds of 3 minutes, bots alone, watched by two watchers that
    never spawn; then the moves checks."""
    watch_check(server, mod, CHECK_ROUNDS, CHECK_ROUND, deathmatch=False)


def run_check_tdm(server, mod):
    """A team-deathmatch round of 5 minutes, bots alone; the moves checks
    and the gaps between kills."""
    watch_check(server, mod, CHECK_TDM_ROUNDS, CHECK_TDM_ROUND, deathmatch=True)


def watch_check(server, mod, rounds, minutes, deathmatch):
    """The rounds watched from outside, then the checks of their figures."""
    # The rounds on a loaded machine, their starts and ends, and room besides.
    wait = rounds * (minutes * 60.0 + 60.0) + 120.0
    a, a_id = join(server.port, 'WatcherOne', 1)
    b, b_id = join(server.port, 'WatcherTwo', 2, company=[a])
    clients = [a, b]

    def teams():
        return told_teams(clients)

    def bots():
        return told_bots(clients)

    check(pump_all(clients, lambda: len(bots()) >= LEVEL_BOTS, 60.0), 'the watchers are told of %d bots' % LEVEL_BOTS)
    camps = {team: points for team, points in spawn_points(mod).items() if team in (1, 2)}
    moves = Moves(a, {1: a, 2: b}, teams, HeldPoints(mod, a), kit_reaches(mod), camps)
    known = bots()
    start = time.monotonic()
    last = [start]
    read = [start, 0]  # when the event log was last read, and its rounds over then

    def step():
        now = time.monotonic()
        moves.step(now, known)
        if now - read[0] >= 2.0:
            read[0] = now
            read[1] = len(event_log(server, 'endGame'))
        if now - last[0] >= 30.0:
            last[0] = now
            print('%5.0f s: round %d, %d bots alive, %d spawns, %d still windows' % (
                now - start, moves.round, len(moves.alive), len(moves.spawns), len(moves.windows)))
            sys.stdout.flush()
        return read[1] >= rounds

    over = pump_all(clients, step, wait)
    moves.finish(time.monotonic())
    server.stop()
    events = {name: event_log(server, name) for name in NAMES}
    result = figures(events, known, teams())
    results = []

    def criterion(name, met, text):
        results.append((name, met))
        print('%-14s %s  %s' % (name, 'met    ' if met else 'NOT MET', text))

    print('--- the moves check, per criterion ---')
    criterion('rounds', over and len(result['rounds']) >= rounds, '%d rounds over' % len(result['rounds']))
    criterion('standing', not [w for w in moves.windows if w[4] > STUCK_FOR],
              '%d windows of more than %g s in which a live bot on foot stayed within %g m, pressed no fire '
              'button, turned less than %g degrees and had no live enemy within his reach (bot, team, round, '
              'place, seconds): %s (failing over %g s)' % (len(moves.windows), STILL_FOR, STILL, TURN,
                                                          moves.windows[:8], STUCK_FOR))
    print('(a figure) the longest windows (s): %s' % moves.longest)
    print('(holding, not checked) %d windows of more than %g s in which a live bot on foot stood within the radius '
          'of a point his team held or took: %s' % (len(moves.holding), STILL_FOR, moves.holding[:8]))
    near = [s for s in moves.spawns if s[3] is not None and s[3] < NEAR_ENEMY]
    at_camps = sum(moves.at_camps.values())
    criterion('spawn enemies', bool(moves.spawns) and at_camps <= CAMP_ENEMY_FOR,
              'live bots within %g m of the other team\'s spawn points %.1f s in all (failing over %g s), by (bot, '
              'camp\'s team): %s; %d of %d bot spawns with a live enemy within %g m (a figure; bot, team, place, '
              'metres): %s' % (
                  NEAR_ENEMY, at_camps, CAMP_ENEMY_FOR,
                  {k: round(v, 1) for k, v in sorted(moves.at_camps.items(), key=lambda kv: -kv[1])[:8]},
                  len(near), len(moves.spawns), NEAR_ENEMY, [(s[0], s[1], s[2], round(s[3], 1)) for s in near][:8]))
    # Who is first at the middle is a near even draw each round, and a team
    # that goes to its near point first may not reach it in 3 minutes:
    # printed, not checked.
    both = [r for r in range(1, rounds + 1) if all((r, t) in moves.at_middle for t in (1, 2))]
    first_there = [min((t for t in (1, 2) if (r, t) in moves.at_middle), key=lambda t: moves.at_middle[(r, t)],
                       default=None) for r in range(1, rounds + 1)]
    middle = ('rounds in which bots of both teams reached the Crossroads: %d of %d; first there by round: %s; first '
              'point reached by round and team: %s; the Crossroads first taken by round (team, s): %s' % (
                  len(both), rounds, first_there, moves.firsts_by_round(), result['crossroads_first']))
    if deathmatch:
        # The first round only: it is the one that stalled.
        gaps = kill_gaps(events, known, result['rounds'][0]) if result['rounds'] else []
        criterion('kill gaps', len(gaps) > 1,
                  'kills of a bot by a bot in the first round: %d (at least 1); longest time without one: %s s (a '
                  'figure); gaps %s' % (max(len(gaps) - 1, 0), '%.0f' % max(gaps) if gaps else '?',
                                        [round(g) for g in gaps]))
        print('(not checked) %s' % middle)
    else:
        print('(not checked) %s' % middle)
    print('---')
    failed = [name for name, met in results if not met]
    check(not failed, 'every criterion is met; not met: %s' % failed)


def kept_figures(folders):
    """The figures of the kept logs of several runs, as one run: each run's
    times are moved past the end of the run before it."""
    events = {name: [] for name in NAMES}
    bots, teams, offset = set(), {}, 0.0
    for n, folder in enumerate(folders):
        # Player ids of different runs kept apart.
        base = 1000 * (n + 1)
        with open(os.path.join(folder, 'players.txt')) as f:
            for line in f:
                p, t, ai = (int(v) for v in line.split())
                teams[base + p] = t
                if ai:
                    bots.add(base + p)
        last = 0.0
        for f in sorted(os.listdir(folder)):
            if not (f.startswith('ev_') and f.endswith('.xml')):
                continue
            text = open(os.path.join(folder, f), encoding='latin-1').read()
            for name in NAMES:
                for stamp, body in re.findall(r'<qz:event name="%s" timestamp="([^"]*)">(.*?)</qz:event>' % name,
                                              text, re.S):
                    params = dict(re.findall(r'name="([a-z_]+)">([^<]*)<', body))
                    for key in ('player_id', 'victim_id'):
                        if key in params and params[key].lstrip('-').isdigit():
                            params[key] = str(base + int(params[key]))
                    try:
                        t = float(stamp)
                    except ValueError:
                        continue
                    last = max(last, t)
                    events[name].append((offset + t, params))
        offset += last + 1000.0
    figures(events, bots, teams)


def set_bot_count(mod, n):
    """The copy's level (the mod folder) plays with n bots."""
    init = os.path.join(mod, 'content', 'QzTarvish', 'Levels', 'training_grounds', 'Init.con')
    text = open(init, encoding='latin-1').read()
    changed = re.sub(r'^aiSettings\.setMaxNBots \d+$', 'aiSettings.setMaxNBots %d' % n, text, flags=re.M)
    check(changed != text, 'the level sets its bot count')
    with open(init, 'w', encoding='latin-1') as f:
        f.write(changed)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == '--check':
        return play_on_ai_host(args[1], args[2], run_check, CHECK_SETTINGS, keep_ai_level=True)
    if len(args) == 3 and args[0] == '--check-tdm':
        return play_on_ai_host(args[1], args[2], run_check_tdm, check_settings(CHECK_TDM_ROUNDS, CHECK_TDM_ROUND),
                               keep_ai_level=True, on_copy=tdm_first)
    if len(args) >= 2 and args[0] == '--figures':
        kept_figures(args[1:])
        return 0
    nbots = LEVEL_BOTS
    if len(args) >= 2 and args[0] == '--bots':
        nbots = int(args[1])
        args = args[2:]
    if len(args) < 3:
        print(__doc__)
        return 2
    out_dir = args[3] if len(args) > 3 else None
    settings = dict(SETTINGS)
    run = run_for(float(args[2]), out_dir, nbots)
    if nbots != LEVEL_BOTS:
        settings['serverMaxPlayers'] = max(32, nbots + 2)
    return play_on_ai_host(args[0], args[1], run, settings, keep_ai_level=True,
                           on_copy=(lambda mod: set_bot_count(mod, nbots)) if nbots != LEVEL_BOTS else None)


if __name__ == '__main__':
    sys.exit(main())
