#!/usr/bin/env python3
"""The demo level with players on the server, seen from outside: the real
server program on a packed copy of the demo mod with its level's AI set-up
(8 bots), the path-finding maps built first as make run builds them. Three
clients join: a watcher on each team that never spawns, and a player of
team 1 who spawns and stands at his camp, spawning again after every death.
A server with players must play as one without them.

  demo_players_check.py <gamehost> <demo_path_maps> conquest|tdm|long

conquest: the copy plays two conquest rounds of at most 5 minutes each on
its full tickets, which the bleed of a held Crossroads ends in some four;
the kills are counted over both, as one round holds too few of them for a
bound (5 to 12, and a sound run now and then under it). tdm:
the copy's map list starts with team deathmatch, and the map's first round,
of at most 4 minutes, is watched (a map change replaces the server's
process and sends every client away, so the first round of a map is
watched as the copy's first map). long, run by hand: three conquest rounds
of at most 5 minutes, some 14 minutes in all, whose winners it prints.

What is measured, from the watchers' views and the event log, and checked
once the rounds are over (every criterion is printed with its figures
first, met or not). The watchers decode every soldier's record (place,
heading, hit points) and every player record (the fire button, the kit).
Each criterion names the fault it exists for; a bound no rule of the game
sets lies well outside what sound builds do under CI's load.

- rounds: every round watched ends ("endGame"). Fault: a round that never
  ends (the game status machine, the round clock).
- kills (conquest, long): kills of a bot by a bot of the other team a
  minute of round time, at least 0.5 (sound builds: 1.12 to 2.83 in 49
  long runs, 1.95 over all of them; in 32 single rounds under CI's load,
  16 checks at once on the sanitizer build, 0.95 to 3.14, 1.90 at the
  median, 4 to 15 kills a round, and 0.40 once in 32 before: so the
  conquest mode counts two rounds). Fault: bots that do not fight (a fire
  plan or trigger that never fires has none).
- friendly fire: no bot kills a team mate; every team kill is printed with
  its event (weapon, places). Fault: the line-of-fire test that spares
  mates (a bot fires through or bursts a shell on his own side).
- moving: no live bot on foot is stuck: within 2 m of one place, pressing
  no fire button, turning less than 45 degrees from the way he faced and
  with no live enemy (soldier or vehicle) within his kit's farthest reach
  (the weapons' "weaponTemplate.maxRange" in the mod), for more than
  180 s; his spawn, his death, a vehicle or the round's end end a stay.
  Sound builds stood so at most 40.6 s, and 10 s at the median of their
  longest, in 40 single rounds under CI's load (20 a mode, 16 checks at
  once on the sanitizer build), at most 29.0 s (9.8 s at the median) in
  64 more (32 a mode), and at most 38.7 s in 5 long runs; a bot
  whose path is not followed stands the whole round (239-300 s). A bot who stays on one
  spot while he fires, or while an enemy is within his reach, fights; one
  who stood all along (from 15 s into his stay, as a point takes 11 s to
  turn) within the radius of a control point his team holds or is taking
  (its place and radius from the mod's scripts, its team and attacker
  from its records, looked at on every step) holds the point and has no order
  to go elsewhere: his stays are printed apart. Fault: a bot whose path is not
  followed (he neither moves, fires nor turns with an order to go). The
  stays on one spot whatever he did are printed as a figure.
- kill gaps (tdm): the first round has a kill. Fault: a deathmatch in
  which bots do not fight (none when the trigger is never pressed). The
  longest time without a kill, from the round's start to its end, is a
  figure: sound builds went up to 119 s in 20 rounds under CI's load, and
  54 to 120 s (67.5 s at the median, 3 to 16 kills a round) in 32 more.
- the stander (long): bots kill the player standing at his camp in at most
  one life in ten (at least one allowed); a single round prints the
  figure only. Fault: a camp within a bot's reach.

Printed beside their bounds and not failed on, as no rule of the game
bounds them and a run holds too few of them: windows in which
a bot on foot faces a live enemy within 10 m and 30 degrees for 20 s
without pressing his fire button or the enemy losing a hit point; kills of
soldiers within 10 s of their spawn, and those at their camp; stays of
20 s or more of an occupied vehicle within a point's radius with a live
enemy bot on foot within 5 m (a crew and its neighbours who leave each
other be), and of bots on foot at their camp's outer bank corner, where
the bank's front meets its end nearer the Quarry or its twin; wins by side
and by round of the rotation (the aim, over 30 or more rounds: at most two
thirds for either); the kills by weapon, and the angle off the killer's
facing of his victim at each kill (which shows the headings read right).
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import play_on_ai_host  # noqa: E402
from demo_level_watch import HeldPoints, Observer, facing_off, held_after, kit_reaches, tdm_first  # noqa: E402
from demo_outside_check import Log, flat, measure_team_kills, player  # noqa: E402
from gamehost_play import join, spawn_points  # noqa: E402
from join_client import check  # noqa: E402
from play_client import heading_apart, pump_all, spawn_request, told_teams  # noqa: E402

WAIT = 60.0
MODES = {
    # kills: the least kills of bots by bots of the other team a minute.
    # still: the longest a bot on foot may stand, in s; stander: whether
    # the standing player's deaths at his camp fail the run.
    'conquest': {'rounds': 2, 'time': 5, 'ratio': 100, 'kills': 0.5, 'still': 180.0, 'stander': False},
    'tdm': {'rounds': 1, 'time': 4, 'ratio': 100, 'kills': None, 'still': 180.0, 'stander': False},
    'long': {'rounds': 3, 'time': 5, 'ratio': 100, 'kills': 0.5, 'still': 180.0, 'stander': True},
}
RIFLE_KIT = 1
STANDER_TEAM = 1
STILL = 2.0  # m
STILL_FOR = 60.0  # s
TURN = 45.0  # degrees: a bot who turns this far from where he faced is looking about, not stuck
FACING = 10.0  # m
FACING_OFF = 30.0  # degrees
FACING_FOR = 20.0  # s
SPAWN_KILL = 10.0  # s
CAMP = 15.0  # m: a spawn this near a spawn point of the soldier's own team is at his camp
RESPAWN_ASK = 3.0  # s
CREW_NEAR = 5.0  # m: an enemy on foot this near a crew at a point stands beside it
CREW_FOR = 20.0  # s
CREW_GAP = 2.5  # s: a crew unseen at its point this long has left it
# Each camp's outer bank corner, where the bank's front meets its end
# nearer the Quarry for team 1, and its twin turned half round the
# Crossroads for team 2: (x0, x1, z0, z1).
CORNERS = {1: (50.0, 60.0, 203.0, 213.0), 2: (260.0, 270.0, 107.0, 117.0)}
SCORE_SPAWNED, SCORE_KILL, SCORE_DEATH, SCORE_DEATH_NO_MSG, SCORE_TK = 7, 3, 4, 5, 6
STATUS_PLAYING = 1


def settings_for(mode):
    m = MODES[mode]
    return {
        'serverName': 'DemoPlayers', 'serverGameTime': m['time'], 'serverNumberOfRounds': m['rounds'],
        'serverGameStartDelay': 1, 'serverGameRoundStartDelay': 3, 'serverEventLogging': 1,
        'serverEventLogCompression': 0, 'serverInternet': 0, 'serverTicketRatio': m['ratio'],
    }


class Stays:
    """Per bot, where he stands and since when, from the watchers' views:
    a stay ends when he moves 2 m from where it began, spawns, dies, gets
    into a vehicle or the round stops playing. A stay in which he held a
    point of his team's (or was taking it) whenever it was looked at from
    HOLD_GRACE into it is a holder's, kept apart: it is looked at on every
    sighting and, since a soldier who stands still is sent no new place,
    on every step at the place the stay began; a point's record says its
    attacker only a moment after a bot walks into it."""

    def __init__(self):
        self.since = {}  # bot -> (where, when, whether he held a point at every look from HOLD_GRACE, at any)
        self.longest = {}  # bot -> (seconds, where) of his stays that held no point
        self.holding = {}  # bot -> (seconds, where) of his stays that held one
        self.notes = {}  # bot -> {what he saw of a point he stood at: sightings} of his stay now
        self.kills = {}  # bot -> [(victim, distance)] of his kills in his stay now
        self.traced = []  # (bot, seconds, where, notes, kills) of stays over a minute that held no point

    def end(self, bot, now):
        if bot in self.since:
            at, began, held, ever = self.since.pop(bot)
            held = held and ever
            notes, kills = self.notes.pop(bot, {}), self.kills.pop(bot, [])
            if not held and now - began > STILL_FOR:
                self.traced.append((bot, round(now - began, 1), (round(at[0]), round(at[-1])), notes, kills))
            kept = self.holding if held else self.longest
            if now - began > kept.get(bot, (0.0, None))[0]:
                kept[bot] = (round(now - began, 1), (round(at[0]), round(at[-1])))

    def see(self, bot, at, now, holds=False, note=None):
        if bot in self.since and flat(self.since[bot][0], at) > STILL:
            self.end(bot, now)
        self.since.setdefault(bot, (at, now, True, False))
        self.look(bot, now, holds, note)

    def look(self, bot, now, holds, note):
        """What the stay now of a bot who has one shows: whether he holds a
        point, and the note of what he is by."""
        at0, began, held, ever = self.since[bot]
        notes = self.notes.setdefault(bot, {})
        notes[note] = notes.get(note, 0) + 1
        self.since[bot] = (at0, began) + held_after(held, ever, holds, began, now)

    def over(self, limit=STILL_FOR, holding=False):
        return {b: v for b, v in (self.holding if holding else self.longest).items() if v[0] > limit}


class CrewStands:
    """Occupied vehicles standing within a control point's radius with a
    live enemy bot on foot within 5 m (a crew and its neighbours who leave
    each other be), and bots on foot at their camp's outer bank corner:
    each stay of 20 s or more with its team, place and end."""

    def __init__(self, points):
        self.points = points  # [(position, radius)]
        self.crews = {}  # (team, first place) -> [since, last seen, place, nearest enemy m]
        self.crew_stays = []  # (team, place, s, nearest m)
        self.corner = {}  # bot -> [since, last seen, team]
        self.corner_stays = []  # (bot, team, s, how it ended)

    def look(self, now, team_of, on_foot, in_vehicle):
        """on_foot and in_vehicle: {live bot: his place} as last read."""
        for bot, at in in_vehicle.items():
            team = team_of[bot]
            near = [flat(at, e) for q, e in on_foot.items() if team_of[q] != team and flat(at, e) <= CREW_NEAR]
            if not near or not any(flat(at, w) <= r for w, r in self.points):
                continue
            key = next((k for k, v in self.crews.items() if k[0] == team and flat(v[2], at) < 4.0),
                       (team, round(at[0]), round(at[-1])))
            stay = self.crews.setdefault(key, [now, now, at, min(near)])
            stay[1:] = [now, at, min(stay[3], min(near))]
        for key, (since, seen, at, nearest) in list(self.crews.items()):
            if now - seen > CREW_GAP:
                self.end_crew(key)
        for bot, at in on_foot.items():
            x0, x1, z0, z1 = CORNERS[team_of[bot]]
            if x0 <= at[0] <= x1 and z0 <= at[-1] <= z1:
                self.corner.setdefault(bot, [now, now, team_of[bot]])[1] = now
            elif bot in self.corner:
                self.end_corner(bot, 'walked on')
        for bot in [b for b in self.corner if b not in on_foot]:
            self.end_corner(bot, 'died or boarded')

    def end_crew(self, key):
        since, seen, at, nearest = self.crews.pop(key)
        if seen - since >= CREW_FOR:
            self.crew_stays.append((key[0], (round(at[0], 1), round(at[-1], 1)), round(seen - since, 1),
                                    round(nearest, 1)))

    def end_corner(self, bot, how):
        since, seen, team = self.corner.pop(bot)
        if seen - since >= CREW_FOR:
            self.corner_stays.append((bot, team, round(seen - since, 1), how))

    def finish(self):
        for key in list(self.crews):
            self.end_crew(key)
        for bot in list(self.corner):
            self.end_corner(bot, 'round over')


class Players:
    """The watchers' and the standing player's side of a map: per bot where
    he stands (Stays), from the first watcher's events and both watchers'
    views, and the player of team 1 (and any other playing client given,
    (client, player id, team)) asking to spawn again whenever the event log
    has him dead or a round over; a line of figures every 30 s."""

    def __init__(self, log, watchers, stander, stander_id, team_of, others=(), held=None, reaches=None):
        self.log, self.watchers = log, watchers
        self.held = held  # a HeldPoints, or None: then no stay holds
        self.spawners = [(stander, stander_id, STANDER_TEAM)] + list(others)
        self.team_of = team_of
        self.stays = Stays()  # on one spot, fighting or not
        self.idle = Stays()  # on one spot, neither firing, turning nor with an enemy in reach
        self.idle_heading = {}  # bot -> the heading his idle stay began with
        self.busy_by = {}  # what ended idle stays: sightings by reason
        self.observer = Observer(watchers, lambda: self.teams, self.is_alive, reaches or {})
        self.teams = dict(team_of)
        self.teams.update({s_id: team for _, s_id, team in self.spawners})
        self.spawner_alive = set()
        self.facing = {}  # (bot, enemy) -> (since, nearest, farthest, largest angle) of the window now
        self.faced = []  # (bot, enemy, seconds, (nearest, farthest) m, largest angle) of windows over 20 s
        self.facing_longest = 0.0
        self.kill_angles = []  # the angle off the killer's facing of the victim at every kill of a bot's
        self.kinds = {}  # (killer on foot, victim on foot) -> kills of bots by bots, as the watchers saw them
        self.stander_deaths = []  # (killer, his place, his distance from the player) as the watchers saw them
        self.crew_stands = CrewStands(held.points if held is not None else [])
        self.crews_looked = 0.0
        self.alive = set()
        self.read = 0
        self.playing = False
        self.asked = {}
        self.start = self.progress = time.monotonic()

    def follow(self, now):
        # The watcher's events in order: spawns, deaths and the round's state.
        a, stays, alive, team_of = self.watchers[0], self.stays, self.alive, self.team_of
        for e, v in a.history[self.read:]:
            if e == 'GameStatus':
                self.playing = v[0] == STATUS_PLAYING
                if not self.playing:
                    for bot in list(alive):
                        self.end(bot, now)
                    alive.clear()
            elif e == 'ScoreMsg' and v[0] == SCORE_SPAWNED and v[1] in team_of:
                self.end(v[1], now)
                alive.add(v[1])
            elif e == 'ScoreMsg' and v[0] == SCORE_KILL and len(v) > 2 and v[2] == self.spawners[0][1]:
                killer = self.place_of(v[1])
                victim = self.place_of(v[2])
                self.stander_deaths.append((v[1], killer and (round(killer[0]), round(killer[-1])),
                                            round(flat(killer, victim)) if killer and victim else None))
            elif e == 'ScoreMsg' and v[0] in (SCORE_KILL, SCORE_TK) and len(v) > 2 and v[2] in team_of:
                if v[1] in team_of:
                    kind = (self.on_foot(v[1]), self.on_foot(v[2]))
                    self.kinds[kind] = self.kinds.get(kind, 0) + 1
                if v[1] in stays.since:
                    victim = a.positions.get(a.soldiers.get(v[2])) or self.watchers[1].positions.get(
                        self.watchers[1].soldiers.get(v[2]))
                    stays.kills.setdefault(v[1], []).append(
                        (v[2], None if victim is None else round(flat(stays.since[v[1]][0], victim))))
                if v[1] in team_of:
                    self.note_kill(v[1], v[2], now)
                self.end(v[2], now)
                alive.discard(v[2])
            elif e == 'ScoreMsg' and v[0] in (SCORE_DEATH, SCORE_DEATH_NO_MSG) and v[1] in team_of:
                self.end(v[1], now)
                alive.discard(v[1])
        self.read = len(a.history)
        self.observer.step()
        for bot in team_of:
            if bot not in alive or not self.playing:
                continue
            for c in self.watchers:
                soldier = c.soldiers.get(bot)
                if c.vehicles.get(bot) not in (None, soldier):
                    self.end(bot, now)  # in a vehicle
                    at = None
                    break
                at = c.positions.get(soldier)
                if at is not None and c.updated.get(soldier, 0.0) >= stays.since.get(bot, (None, 0.0))[1]:
                    break
            else:
                # No new place: he stands where his stay began, and is looked
                # at there as at a sighting.
                at = stays.since[bot][0] if bot in stays.since else None
            if at is None:
                continue
            holds, note = self.point_by(bot, at)
            stays.see(bot, at, now, holds, note)
            if self.busy(bot, at, now):
                self.idle.end(bot, now)
            self.idle.see(bot, at, now, holds, note)
            self.face(bot, at, now)
        if now - self.crews_looked >= 1.0:
            self.crews_looked = now
            self.look_at_crews(now)

    def look_at_crews(self, now):
        on_foot, in_vehicle = {}, {}
        for bot in self.team_of:
            foot = self.on_foot(bot)
            at = self.observer.place(bot, now)
            if bot in self.alive and self.playing and foot is not None and at is not None:
                (on_foot if foot else in_vehicle)[bot] = at
        self.crew_stands.look(now, self.team_of, on_foot, in_vehicle)

    def point_by(self, bot, at):
        """Whether the bot at `at` holds a point of his team's or is taking
        it, and a note of what he is by: the point's (index, distance, team,
        attacker), or how far off his nearest enemy is."""
        holds = self.held is not None and self.held.holder(self.team_of[bot], at) is not None
        point = self.held.state(at) if self.held is not None else None
        if point is None:
            return holds, 'nearest enemy %s m' % self.nearest_enemy(bot, at)
        return holds, (point[0], point[1], point[2].get('team'), point[2].get('attacker'))

    def end(self, bot, now):
        self.stays.end(bot, now)
        self.idle.end(bot, now)
        self.idle_heading.pop(bot, None)
        for pair in [k for k in self.facing if bot in k]:
            self.close_facing(pair, now)

    def is_alive(self, player_id):
        return player_id in self.alive or player_id in self.spawner_alive

    def busy(self, bot, at, now):
        """Whether the bot, standing at `at`, fights or looks about: he has
        pressed his fire button since his idle stay began, turned 45 degrees
        from the way he faced then, or has a live enemy within his weapon's
        reach. A bot on his way whose path is lost does none of these."""
        heading = self.observer.heading(bot)
        began = self.idle.since.get(bot, (None, now))[1]
        if bot not in self.idle.since or bot not in self.idle_heading:
            self.idle_heading[bot] = heading
        first = self.idle_heading.get(bot)
        turned = heading is not None and first is not None and heading_apart(heading, first) > TURN
        fired = self.observer.fired_since(bot, began)
        engaged = not fired and not turned and self.observer.engaged(bot, at, now)
        if fired or turned or engaged:
            reason = 'fired' if fired else 'turned' if turned else 'enemy in reach'
            self.busy_by[reason] = self.busy_by.get(reason, 0) + 1
            self.idle_heading[bot] = heading
            return True
        return False

    def face(self, bot, at, now):
        """Follows the windows in which the bot on foot faces a live enemy
        within 10 m, within 30 degrees of his bearing, and neither presses
        his fire button nor sees the enemy's hit points fall."""
        heading = self.observer.heading(bot)
        faced = {}
        if heading is not None:
            for enemy, there in self.observer.enemies(bot, now):
                d = flat(at, there)
                off = facing_off(heading, at, there)
                if d <= FACING and off <= FACING_OFF:
                    faced[(bot, enemy)] = (d, off, there)
        for pair in [k for k in self.facing if k[0] == bot and k not in faced]:
            self.close_facing(pair, now)
        for pair, (d, off, there) in faced.items():
            w = self.facing.get(pair)
            if w is not None and (self.observer.fired_since(bot, w[0]) or self.observer.hurt_since(pair[1], w[0])):
                self.close_facing(pair, now)
                w = None
            if w is None:
                w = (now, d, d, off, (round(at[0]), round(at[2])), (round(there[0]), round(there[2])))
            self.facing[pair] = (w[0], min(w[1], d), max(w[2], d), max(w[3], off), w[4], w[5])

    def close_facing(self, pair, now):
        w = self.facing.pop(pair, None)
        if w is None:
            return
        seconds = now - w[0]
        self.facing_longest = max(self.facing_longest, seconds)
        if seconds > FACING_FOR:
            self.faced.append((pair[0], pair[1], round(seconds, 1), (round(w[1], 1), round(w[2], 1)), round(w[3]),
                               w[4], w[5]))

    def note_kill(self, killer, victim, now):
        """The angle off the killer's facing of his victim, as the watchers
        last saw both: it tells the heading's reading right."""
        h = self.observer.heading(killer)
        at, there = self.place_of(killer), self.place_of(victim)
        if h is not None and at is not None and there is not None and self.on_foot(killer):
            self.kill_angles.append(round(facing_off(h, at, there)))

    def place_of(self, player_id):
        """Where a watcher sees the player's soldier, or None."""
        for c in self.watchers:
            at = c.positions.get(c.soldiers.get(player_id))
            if at is not None:
                return at
        return None

    def nearest_enemy(self, bot, at):
        """The distance to the nearest live enemy bot, in 10 m steps, or None."""
        ds = [flat(at, p) for q in self.alive if self.team_of.get(q) not in (None, self.team_of.get(bot))
              for p in [self.place_of(q)] if p is not None]
        return int(min(ds) // 10 * 10) if ds else None

    def on_foot(self, bot):
        """Whether the watcher of the bot's team sees him on foot (None: not seen)."""
        c = self.watchers[0] if self.team_of.get(bot) == 1 else self.watchers[-1]
        soldier = c.soldiers.get(bot)
        return None if soldier is None else c.vehicles.get(bot) in (None, soldier)

    def step(self):
        now = time.monotonic()
        log = self.log
        log.refresh(now)
        self.spawner_alive = {s_id for _, s_id, _ in self.spawners if self.spawned(s_id)}
        self.follow(now)
        for s, s_id, team in self.spawners:
            if s.closed is None and not self.spawned(s_id) and now - self.asked.get(s_id, 0.0) >= RESPAWN_ASK:
                s.playing = True
                s.send([spawn_request(team, RIFLE_KIT)])
                self.asked[s_id] = now
        if now - self.progress >= 30.0:
            self.progress = now
            kills = [p for _, p in log['scoreEvent'] if p.get('score_type') == 'Kill']
            print('%4.0f s: rounds ended %d, kills %d, tickets %s/%s, bots standing (s): %s' % (
                now - self.start, len(log['endGame']), len(kills), self.watchers[0].tickets(1),
                self.watchers[0].tickets(2), {bot: round(now - w) for bot, (_, w, _, _) in self.stays.since.items()}))
            sys.stdout.flush()

    def spawned(self, player_id):
        """Whether the event log has the player spawned since his last
        death and since the last round began or ended."""
        log = self.log
        spawns = [t for t, p in log['spawnEvent'] if player(p) == player_id]
        deaths = [t for t, p in log['scoreEvent'] if player(p, 'victim_id') == player_id or
                  (player(p) == player_id and p.get('score_type') in ('Death', 'DeathNoMsg', 'TK'))]
        ends = [t for t, _ in log['endGame']] + [t for t, _ in log['roundInit']]
        return bool(spawns) and spawns[-1] > max(deaths + ends + [-1e9])

    def standing(self, now):
        """{bot: (seconds, where)} of the bots standing now."""
        return {bot: (round(now - w), (round(at[0]), round(at[-1]))) for bot, (at, w, _, _) in self.stays.since.items()}

    def finish(self):
        now = time.monotonic()
        for bot in set(self.stays.since) | set(self.idle.since):
            self.end(bot, now)
        for pair in list(self.facing):
            self.close_facing(pair, now)
        self.crew_stands.finish()
        self.log.read_at = None
        self.log.refresh()


def sorted_counts(values):
    out = {}
    for v in values:
        out[v] = out.get(v, 0) + 1
    return dict(sorted(out.items()))


def spawn_kills(log, team_of, stander_id, points, in_rounds):
    """(victim, team, seconds after his spawn, killer, weapon, the killer's
    place, whether he spawned at his camp) of the kills within 10 s of the
    victim's spawn, from the event log; the camp is within 15 m of a spawn
    point of the victim's own team."""
    spawns = {}
    for t, p in log['spawnEvent']:
        spawns.setdefault(player(p), []).append((t, p))
    teams = dict(team_of)
    teams[stander_id] = STANDER_TEAM
    out = []
    for t, p in log['scoreEvent']:
        victim = player(p, 'victim_id')
        if p.get('score_type') != 'Kill' or victim is None or not in_rounds(t):
            continue
        before = [(u, q) for u, q in spawns.get(victim, []) if u <= t]
        if not before or t - before[-1][0] > SPAWN_KILL:
            continue
        u, q = before[-1]
        try:
            x, _, z = (float(v) for v in q['player_location'].split('/'))
            camp = any(flat((x, z), s) <= CAMP for s in points.get(teams.get(victim), []))
        except (KeyError, ValueError):
            camp = None
        out.append((victim, teams.get(victim), round(t - u, 1), player(p), p.get('weapon'),
                    p.get('player_location'), camp))
    return out


def join_players(port, reconnect=None):
    """The two watchers and the standing player join, with the reconnect
    digits each was given when given them: {name: digits}."""
    reconnect = reconnect or {}
    a, _ = join(port, 'WatcherOne', 1, reconnect=reconnect.get('WatcherOne', b''))
    b, _ = join(port, 'WatcherTwo', 2, company=[a], reconnect=reconnect.get('WatcherTwo', b''))
    s, s_id = join(port, 'Stander', STANDER_TEAM, company=[a, b], reconnect=reconnect.get('Stander', b''))
    return [a, b], s, s_id


def bot_teams(watchers, clients):
    """{bot: team} once the watchers are told of 8 bots; every client
    answers the server meanwhile."""
    check(pump_all(clients, lambda: len(told_teams(watchers, bots_only=True)) >= 8, WAIT),
          'the watchers are told of 8 bots: %s' % told_teams(watchers, bots_only=True))
    return told_teams(watchers, bots_only=True)


def run_mode(mode):
    m = MODES[mode]
    all_rounds = m['rounds'] * (m['time'] * 60.0 + 60.0) + 120.0

    def run(server, mod):
        line = server.start_line()
        check(line is not None and 'bots' in line, 'the server names the level, its ports and its bots: %r' % line)
        watchers, s, s_id = join_players(server.port)
        clients = watchers + [s]
        log = Log(server)
        team_of = bot_teams(watchers, clients)
        players = Players(log, watchers, s, s_id, team_of, held=HeldPoints(mod, watchers[0]),
                          reaches=kit_reaches(mod))
        stays = players.stays

        def step():
            players.step()
            return len(log['endGame']) >= m['rounds']

        over = pump_all(clients, step, all_rounds)
        players.finish()
        bot_ids = set(team_of)

        results = []

        def criterion(name, met, figures):
            results.append((name, met))
            print('%-14s %s  %s' % (name, 'met    ' if met else 'NOT MET', figures))

        rounds = []
        inits = sorted(t for t, _ in log['roundInit'])
        for t, p in sorted(log['endGame'], key=lambda e: e[0])[:m['rounds']]:
            began = max([u for u in inits if u < t] or [t])
            rounds.append((began, t, p.get('reason'), p.get('winner')))
        print('--- the players check (%s), per criterion ---' % mode)
        print('rounds (s long, reason, winner): %s' % [(round(e - b), r, w) for b, e, r, w in rounds])
        criterion('rounds', over and len(rounds) == m['rounds'], '%d of %d rounds over' % (len(rounds), m['rounds']))

        def in_rounds(t):
            return any(b <= t <= e for b, e, _, _ in rounds)

        kills = [(t, player(p), player(p, 'victim_id')) for t, p in log['scoreEvent']
                 if p.get('score_type') == 'Kill' and in_rounds(t)]
        if m['kills'] is not None:
            minutes = sum(e - b for b, e, _, _ in rounds) / 60.0
            by_bots = [k for k in kills if k[1] in bot_ids and k[2] in bot_ids and team_of[k[1]] != team_of[k[2]]]
            rate = len(by_bots) / minutes if minutes else 0.0
            criterion('kills', rate >= m['kills'], '%d kills of bots by bots in %.1f min: %.2f a minute (at least %g)'
                      % (len(by_bots), minutes, rate, m['kills']))
        team_kills = measure_team_kills(log, {p: t for p, t in team_of.items()})
        criterion('friendly fire', not team_kills, '%d team kills by bots %s' % (len(team_kills), team_kills[:6]))
        for t, p in log['scoreEvent']:
            if p.get('score_type') == 'TK' or (p.get('score_type') == 'Kill' and player(p) in team_of and
                                                team_of.get(player(p, 'victim_id')) == team_of[player(p)]):
                print('%-14s %s  at %.1f s: %s; the victim\'s record then: %s' % (
                    'team kill', '(a figure)', t, p, [q for u, q in log['scoreEvent']
                                                      if abs(u - t) < 0.5 and q is not p][:3]))
        lives = [t for t, p in log['spawnEvent'] if player(p) == s_id and in_rounds(t)]
        stander_killed = [k for k in kills if k[2] == s_id and k[1] in bot_ids]
        criterion('the stander', len(stander_killed) <= max(1, len(lives) // 10) or not m['stander'],
                  'killed by bots in %d of %d lives at his camp%s; by (bot, at, m off): %s' % (
                      len(stander_killed), len(lives), '' if m['stander'] else ' (a figure only)',
                      players.stander_deaths))
        idle = players.idle
        criterion('moving', not idle.over(m['still']),
                  'bots on foot who stood within %g m of a place, fired no shot, turned less than %g degrees and '
                  'had no live enemy within their weapon\'s reach, over %g s: %s (failing over %g s); longest such '
                  'stays %s' % (STILL, TURN, STILL_FOR, idle.over(), m['still'], idle.longest))
        print('%-14s %s  bots on foot within %g m of a place over %g s, fighting or not: %s; longest %s; '
              'sightings that ended an idle stay, by what he did: %s' % (
                  'on one spot', '(a figure)', STILL, STILL_FOR, stays.over(), stays.longest, players.busy_by))
        print('%-14s %s  holders on foot within %g m of a place at a point their team held or took, over %g s: %s; '
              'longest such stays %s' % ('holding', '(a figure)', STILL, STILL_FOR, stays.over(holding=True),
                                         stays.holding))
        for bot, seconds, where, notes, stay_kills in idle.traced:
            print('%-14s %s  bot %s of team %s stood idle %.1f s at %s; looks by (point, m off it, its team, '
                  'its attacker) or nearest enemy: %s; his kills then (victim, m): %s' % (
                      'stand traced', '(a figure)', bot, team_of.get(bot), seconds, where, notes, stay_kills))
        weapons = {}
        for t, p in log['scoreEvent']:
            if p.get('score_type') == 'Kill' and in_rounds(t) and player(p) in bot_ids:
                weapons[p.get('weapon')] = weapons.get(p.get('weapon'), 0) + 1
        print('%-14s %s  kills by bots by weapon: %s' % ('weapons', '(a figure)',
                                                          sorted(weapons.items(), key=lambda w: -w[1])))
        print('%-14s %s  kills of bots by bots (killer on foot, victim on foot): %s' % (
            'who fought', '(a figure)', players.kinds))
        figures = {'mode': mode, 'stuck': max([v[0] for v in idle.longest.values()] + [0.0]),
                   'on_one_spot': max([v[0] for v in stays.longest.values()] + [0.0]),
                   'holding': max([v[0] for v in stays.holding.values()] + [0.0]),
                   'team_kills': len(team_kills), 'stander_killed': len(stander_killed), 'lives': len(lives),
                   'rounds': [(round(e - b), r, w) for b, e, r, w in rounds]}
        if m['kills'] is not None:
            figures['kill_rate'] = round(rate, 2)
        if mode == 'tdm' and rounds:
            began, ended = rounds[0][0], rounds[0][1]
            times = [began] + sorted(t for t, _, _ in kills if began <= t <= ended) + [ended]
            gap = max(u - t for t, u in zip(times, times[1:]))
            figures['kill_gap'] = round(gap)
            criterion('kill gaps', len(times) > 2, 'the first round of %.0f s had %d kills (at least 1); longest '
                      'without one %.0f s (a figure)' % (ended - began, len(times) - 2, gap))
        # What a player would notice, each beside its bound.
        print('%-14s %s  windows of over %g s in which a bot on foot faced a live enemy within %g m and %g degrees '
              'without pressing his fire button or the enemy losing a hit point (bot, enemy, s, m, degrees, '
              'where the bot and the enemy stood as it began): %s; '
              'of them facing a player: %d; longest window %.1f s (bound %g s)' % (
                  'facing', '(a figure)', FACING_FOR, FACING, FACING_OFF, players.faced[:8],
                  sum(1 for f in players.faced if f[1] not in bot_ids), players.facing_longest, FACING_FOR))
        crews = players.crew_stands
        print('%-14s %s  stays of %g s or more of an occupied vehicle within a point\'s radius with a live enemy bot '
              'on foot within %g m (team, place, s, nearest m): %s' % (
                  'crews beside', '(a figure)', CREW_FOR, CREW_NEAR, crews.crew_stays))
        print('%-14s %s  stays of %g s or more of bots on foot at their camp\'s outer bank corner (bot, team, s, '
              'how it ended): %s' % ('bank corner', '(a figure)', CREW_FOR, crews.corner_stays))
        print('%-14s %s  the angle off the killer\'s facing of his victim at bots\' kills on foot, by 10 degrees: %s' % (
            'kill angles', '(a figure)', sorted_counts(a // 10 * 10 for a in players.kill_angles)))
        early = spawn_kills(log, team_of, s_id, spawn_points(mod), in_rounds)
        at_camp = [k for k in early if k[6]]
        print('%-14s %s  kills within %g s of the victim\'s spawn: %d of %d, %d of them at his camp (bound: none at '
              'a camp); (victim, team, s after his spawn, killer, weapon, killer at, at his camp): %s' % (
                  'spawn kills', '(a figure)', SPAWN_KILL, len(early), len(kills), len(at_camp), early[:8]))
        wins = {}
        by_round = {}
        for n, (_, _, _, winner) in enumerate(rounds):
            wins[winner] = wins.get(winner, 0) + 1
            by_round.setdefault(n % 3 + 1, {})[winner] = by_round.get(n % 3 + 1, {}).get(winner, 0) + 1
        print('%-14s %s  wins by side: %s; by round of the rotation: %s (bound: at most two thirds of the decided '
              'rounds for a side, overall and in each round of the rotation, over 30 or more rounds; a run holds too '
              'few)' % ('wins', '(a figure)', wins, by_round))
        figures.update({'facing': round(players.facing_longest, 1), 'facing_over': len(players.faced),
                        'spawn_kills': len(early), 'spawn_kills_camp': len(at_camp), 'kills': len(kills),
                        'wins': wins, 'crews_beside': len(crews.crew_stays),
                        'bank_corner': len(crews.corner_stays)})
        print('FIGURES %s' % json.dumps(figures))
        print('---')
        failed = [name for name, met in results if not met]
        check(not failed, 'every criterion is met; not met: %s' % failed)

    return run


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in MODES:
        print(__doc__)
        return 2
    mode = sys.argv[3]
    return play_on_ai_host(sys.argv[1], sys.argv[2], run_mode(mode), settings_for(mode), keep_ai_level=True,
                           on_copy=tdm_first if mode == 'tdm' else None)


if __name__ == '__main__':
    sys.exit(main())
