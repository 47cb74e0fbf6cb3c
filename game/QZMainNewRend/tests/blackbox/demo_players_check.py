#!/usr/bin/env python3
"""The demo level with players on the server, seen from outside: the real
server program on a packed copy of the demo mod with its level's AI set-up
(8 bots), the path-finding maps built first as make run builds them. Three
clients join: a watcher on each team that never spawns, and a player of
team 1 who spawns and stands at his camp, spawning again after every death.
A server with players must play as one without them.

  demo_players_check.py <gamehost> <demo_path_maps> conquest|tdm|long

conquest: the copy plays one conquest round of at most 5 minutes on its
full tickets, which the bleed of a held Crossroads ends in some four. tdm:
the copy's map list starts with team deathmatch, and the map's first round,
of at most 4 minutes, is watched (a map change replaces the server's
process and sends every client away, so the first round of a map is
watched as the copy's first map). long, run by hand: three conquest rounds
of at most 5 minutes, some 14 minutes in all, whose winners it prints.

What is measured, from the watchers' views and the event log, and checked
once the rounds are over (every criterion is printed with its figures
first, met or not):

- kills (conquest, long): kills of a bot by a bot of the other team a
  minute of round time, at least 1.5 over the long run's three rounds; one
  round holds too few kills for that figure to hold every time, so there
  the check asks for 0.5, which a server whose bots stopped fighting never
  reaches;
- friendly fire: no bot kills a team mate;
- moving: no live bot on foot stays within 2 m of one place for more than
  60 s while the round plays (as the watchers see him; his spawn and his
  death end a stay) over the long run; a single round, as ctest runs it,
  fails above 90 s, a bot left standing, and prints every stay over 60 s.
  A bot who stood all along within the radius of a control point his team
  holds or is taking (its place and radius from the mod's scripts, its
  team and attacker from the records the watchers are told of) holds the
  point: his stay counts as holding, printed apart, and is no stand; each
  other stay over 60 s is printed with what the bot saw of a point at his
  sightings and whom he killed meanwhile;
- kill gaps (tdm): the first round never goes 3 minutes without a kill,
  counted from the round's start to its end;
- the stander (long): bots kill the player standing at his camp in at most
  one life in ten (at least one allowed); a single round prints the
  figure only, since bots holding the Quarry 45 m from his camp may shoot
  him there.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import play_on_ai_host  # noqa: E402
from demo_level_watch import KILL_GAP, HeldPoints, tdm_first  # noqa: E402
from demo_outside_check import Log, flat, measure_team_kills, player  # noqa: E402
from gamehost_play import join  # noqa: E402
from join_client import check  # noqa: E402
from play_client import pump_all, spawn_request, told_teams  # noqa: E402

WAIT = 60.0
MODES = {
    # kills: the least kills of bots by bots of the other team a minute.
    # still: the longest a bot on foot may stand, in s; stander: whether
    # the standing player's deaths at his camp fail the run.
    'conquest': {'rounds': 1, 'time': 5, 'ratio': 100, 'kills': 0.5, 'still': 90.0, 'stander': False},
    'tdm': {'rounds': 1, 'time': 4, 'ratio': 100, 'kills': None, 'still': 90.0, 'stander': False},
    'long': {'rounds': 3, 'time': 5, 'ratio': 100, 'kills': 1.5, 'still': 60.0, 'stander': True},
}
RIFLE_KIT = 1
STANDER_TEAM = 1
STILL = 2.0  # m
STILL_FOR = 60.0  # s
RESPAWN_ASK = 3.0  # s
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
    point of his team's at every sighting is a holder's, kept apart."""

    def __init__(self):
        self.since = {}  # bot -> (where, when, whether he held a point at every sighting)
        self.longest = {}  # bot -> (seconds, where) of his stays that held no point
        self.holding = {}  # bot -> (seconds, where) of his stays that held one
        self.notes = {}  # bot -> {what he saw of a point he stood at: sightings} of his stay now
        self.kills = {}  # bot -> [(victim, distance)] of his kills in his stay now
        self.traced = []  # (bot, seconds, where, notes, kills) of stays over a minute that held no point

    def end(self, bot, now):
        if bot in self.since:
            at, began, held = self.since.pop(bot)
            notes, kills = self.notes.pop(bot, {}), self.kills.pop(bot, [])
            if not held and now - began > STILL_FOR:
                self.traced.append((bot, round(now - began, 1), (round(at[0]), round(at[-1])), notes, kills))
            kept = self.holding if held else self.longest
            if now - began > kept.get(bot, (0.0, None))[0]:
                kept[bot] = (round(now - began, 1), (round(at[0]), round(at[-1])))

    def see(self, bot, at, now, holds=False, note=None):
        if bot in self.since and flat(self.since[bot][0], at) > STILL:
            self.end(bot, now)
        at0, began, held = self.since.setdefault(bot, (at, now, holds))
        notes = self.notes.setdefault(bot, {})
        notes[note] = notes.get(note, 0) + 1
        if held and not holds:
            self.since[bot] = (at0, began, False)

    def over(self, limit=STILL_FOR, holding=False):
        return {b: v for b, v in (self.holding if holding else self.longest).items() if v[0] > limit}


class Players:
    """The watchers' and the standing player's side of a map: per bot where
    he stands (Stays), from the first watcher's events and both watchers'
    views, and the player of team 1 (and any other playing client given,
    (client, player id, team)) asking to spawn again whenever the event log
    has him dead or a round over; a line of figures every 30 s."""

    def __init__(self, log, watchers, stander, stander_id, team_of, others=(), held=None):
        self.log, self.watchers = log, watchers
        self.held = held  # a HeldPoints, or None: then no stay holds
        self.spawners = [(stander, stander_id, STANDER_TEAM)] + list(others)
        self.team_of = team_of
        self.stays = Stays()
        self.kinds = {}  # (killer on foot, victim on foot) -> kills of bots by bots, as the watchers saw them
        self.stander_deaths = []  # (killer, his place, his distance from the player) as the watchers saw them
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
                        stays.end(bot, now)
                    alive.clear()
            elif e == 'ScoreMsg' and v[0] == SCORE_SPAWNED and v[1] in team_of:
                stays.end(v[1], now)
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
                stays.end(v[2], now)
                alive.discard(v[2])
            elif e == 'ScoreMsg' and v[0] in (SCORE_DEATH, SCORE_DEATH_NO_MSG) and v[1] in team_of:
                stays.end(v[1], now)
                alive.discard(v[1])
        self.read = len(a.history)
        for bot in team_of:
            if bot not in alive or not self.playing:
                continue
            for c in self.watchers:
                soldier = c.soldiers.get(bot)
                if c.vehicles.get(bot) not in (None, soldier):
                    stays.end(bot, now)  # in a vehicle
                    break
                at = c.positions.get(soldier)
                if at is not None and c.updated.get(soldier, 0.0) >= stays.since.get(bot, (None, 0.0))[1]:
                    holds = self.held is not None and self.held.holder(team_of[bot], at) is not None
                    point = self.held.state(at) if self.held is not None else None
                    note = None if point is None else (point[0], point[2].get('team'), point[2].get('attacker'),
                                                       point[2].get('held'))
                    if note is None:
                        note = 'nearest enemy %s m' % self.nearest_enemy(bot, at)
                    stays.see(bot, at, now, holds, note)
                    break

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
        self.follow(now)
        log = self.log
        log.refresh(now)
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
                self.watchers[0].tickets(2), {bot: round(now - w) for bot, (_, w, _) in self.stays.since.items()}))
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
        return {bot: (round(now - w), (round(at[0]), round(at[-1]))) for bot, (at, w, _) in self.stays.since.items()}

    def finish(self):
        for bot in list(self.stays.since):
            self.stays.end(bot, time.monotonic())
        self.log.read_at = None
        self.log.refresh()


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
        players = Players(log, watchers, s, s_id, team_of, held=HeldPoints(mod, watchers[0]))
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
        lives = [t for t, p in log['spawnEvent'] if player(p) == s_id and in_rounds(t)]
        stander_killed = [k for k in kills if k[2] == s_id and k[1] in bot_ids]
        criterion('the stander', len(stander_killed) <= max(1, len(lives) // 10) or not m['stander'],
                  'killed by bots in %d of %d lives at his camp%s; by (bot, at, m off): %s' % (
                      len(stander_killed), len(lives), '' if m['stander'] else ' (a figure only)',
                      players.stander_deaths))
        criterion('moving', not stays.over(m['still']),
                  'bots on foot within %g m of a place over %g s: %s (failing over %g s); longest stays %s'
                  % (STILL, STILL_FOR, stays.over(), m['still'], stays.longest))
        print('%-14s %s  holders on foot within %g m of a place at a point their team held or took, over %g s: %s; '
              'longest such stays %s' % ('holding', '(a figure)', STILL, STILL_FOR, stays.over(holding=True),
                                         stays.holding))
        for bot, seconds, where, notes, kills in stays.traced:
            print('%-14s %s  bot %s of team %s stood %.1f s at %s; sightings by (point, owner, attacker, held) '
                  'or nearest enemy: '
                  '%s; his kills then (victim, m): %s' % ('stand traced', '(a figure)', bot, team_of.get(bot),
                                                         seconds, where, notes, kills))
        weapons = {}
        for t, p in log['scoreEvent']:
            if p.get('score_type') == 'Kill' and in_rounds(t) and player(p) in bot_ids:
                weapons[p.get('weapon')] = weapons.get(p.get('weapon'), 0) + 1
        print('%-14s %s  kills by bots by weapon: %s' % ('weapons', '(a figure)',
                                                          sorted(weapons.items(), key=lambda w: -w[1])))
        print('%-14s %s  kills of bots by bots (killer on foot, victim on foot): %s' % (
            'who fought', '(a figure)', players.kinds))
        if mode == 'tdm' and rounds:
            began, ended = rounds[0][0], rounds[0][1]
            times = [began] + sorted(t for t, _, _ in kills if began <= t <= ended) + [ended]
            gap = max(u - t for t, u in zip(times, times[1:]))
            criterion('kill gaps', gap < KILL_GAP, 'the first round of %.0f s had %d kills, longest without one %.0f s'
                      % (ended - began, len(times) - 2, gap))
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
