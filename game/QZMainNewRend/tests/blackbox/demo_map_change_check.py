#!/usr/bin/env python3
"""The demo level's map change with players on the server, run by hand: the
real server program on a packed copy of the demo mod with its level's AI
set-up (8 bots) plays its map list as shipped, a conquest map and then the
team deathmatch map, the server replacing its own process between them.
The players are those of demo_players_check.py: a watcher on each team
that never spawns and a player of team 1 standing at his camp.

  demo_map_change_check.py <gamehost> <demo_path_maps> rejoin|late [<tdm minutes> [<walkers>]]

rejoin: the three join on the conquest map; at its end the server closes
them with reason 25 after telling them four reconnect digits, and they wait
for the restarted process and join again with the digits. late: nobody
plays the conquest map; the three join once the team deathmatch map's
process runs. With walkers (none unless given), as many players of team 2
join with them, each spawning at his camp, walking to the Crossroads and
firing there while turning now and then, spawning again after every
death. Their steering is rough: a walker may pass the Crossroads by and
walk on, as far as the level's edge (the 30 s lines tell where they are).

Each map plays one round of <tdm minutes> (8 unless given) at most, on half
the tickets: the conquest round ends by its tickets in some 3 to 4 minutes
(the settings carry over the restart, which writes them out again; team
deathmatch has no tickets).

Measured on the team deathmatch round, from its event log and the
watchers' views: the kills of bots by bots of the other team, the longest time
without one (from the round's start to its end) and, every 30 s, which bots
stood within 2 m of one place since when and where. It fails when the
round has no such kill (bots that do not fight); the longest time without
one is a figure, as in the players check.
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bot_join import play_on_ai_host  # noqa: E402
from demo_outside_check import Log, player  # noqa: E402
from demo_players_check import Players, bot_teams, join_players, settings_for  # noqa: E402
from gamehost_play import join  # noqa: E402
from join_client import check  # noqa: E402
from play_client import FIRE, MOUSE_X, THROTTLE, pump_all  # noqa: E402

TDM_MINUTES = 8
HALF_TICKETS = 50  # the conquest map ends by its tickets well before its time
RESTART = 120.0  # s from the conquest round's end to the restarted process running
STATUS_RECONNECT = 5  # the game status that carries the reconnect digits
CLOSED_MAP_END = 25
WALKER_TEAM = 2
MIDDLE = (151.0, 151.0)  # the Crossroads
ARRIVED = 10.0  # m from the middle
TURN = 4.0  # the look axis past the aiming limit: the soldier turns


def running_count(server):
    return server.output.count('Server running')


def set_aside_conquest_logs(server):
    """Renames the conquest process's event logs, so that the log read
    from here on is the team deathmatch map's alone (both processes' clocks
    start again). The next process's log may not have its header yet."""
    for root, _, files in os.walk(server.mod_dir):
        for f in files:
            if f.startswith('ev_') and f.endswith('.xml'):
                path = os.path.join(root, f)
                if 'GPM_CQ' in open(path, encoding='latin-1').read(4000):
                    os.rename(path, path[:-4] + '.conquest')


def wrap(angle):
    return (angle + 180.0) % 360.0 - 180.0


class Walker:
    """A player who walks from his spawn to the middle and fires there. He
    steers by his soldier's heading as the watchers see it and his position
    as the server tells him; the first stretch he walks straight ahead
    tells how heading and direction relate, the first turn which way the
    look axis turns him."""

    def __init__(self, c, player_id, watchers, players):
        self.c, self.id, self.watchers, self.players = c, player_id, watchers, players
        self.offset = None  # direction of walking minus heading, degrees
        self.sign = 1.0  # the look axis's sign that turns him to the right
        self.calibration = None  # (where, heading, when) the straight walk began
        self.turning = None  # (error, when) a turn began
        self.sweep = 0.0

    def place(self):
        soldier = self.c.soldiers.get(self.id)
        if soldier is None or not self.c.control or self.c.control[2] != soldier:
            return None, None
        heading = next((w.headings[soldier] for w in self.watchers if soldier in w.headings), None)
        return self.c.control[1], heading

    def step(self):
        now = time.monotonic()
        at, heading = self.place()
        if self.c.closed is not None or not self.players.spawned(self.id) or at is None or heading is None:
            self.c.set_input(axes={}, buttons=0)
            self.calibration = self.turning = None
            return
        if self.offset is None:
            if self.calibration is None:
                self.calibration = (at, heading, now)
            begin, h, when = self.calibration
            dx, dz = at[0] - begin[0], at[-1] - begin[-1]
            if now - when > 1.5 and math.hypot(dx, dz) > 2.0:
                self.offset = wrap(math.degrees(math.atan2(dx, dz)) - h)
            self.c.set_input(axes={THROTTLE: 1.0}, buttons=0)
            return
        dx, dz = MIDDLE[0] - at[0], MIDDLE[1] - at[-1]
        if math.hypot(dx, dz) <= ARRIVED:
            # Fire, turning a little now and then.
            turn = TURN if now - self.sweep > 4.0 else 0.0
            if now - self.sweep > 4.5:
                self.sweep = now
            self.c.set_input(axes={MOUSE_X: turn}, buttons=FIRE)
            return
        error = wrap(math.degrees(math.atan2(dx, dz)) - self.offset - heading)
        if abs(error) > 15.0:
            if self.turning is None:
                self.turning = (abs(error), now)
            elif now - self.turning[1] > 0.6:
                if abs(error) > self.turning[0] + 5.0:
                    self.sign = -self.sign
                self.turning = (abs(error), now)
            self.c.set_input(axes={MOUSE_X: TURN * self.sign * (1.0 if error > 0 else -1.0),
                                   THROTTLE: 1.0 if abs(error) < 45.0 else 0.0}, buttons=0)
        else:
            self.turning = None
            self.c.set_input(axes={THROTTLE: 1.0}, buttons=0)


def join_walkers(port, count, company, reconnect=None):
    """(client, player id) of each walker joined."""
    out = []
    for n in range(count):
        name = 'Walker%d' % (n + 1)
        out.append(join(port, name, WALKER_TEAM, company=company + [c for c, _ in out],
                        reconnect=(reconnect or {}).get(name, b'')))
    return out


def digits_of(c):
    told = [v[1][:4] for e, v in c.history if e == 'GameStatus' and v[0] == STATUS_RECONNECT]
    return told[-1] if told else None


def run_check(mode, tdm_minutes, walkers):
    def run(server, mod):
        line = server.start_line()
        check(line is not None and 'bots' in line, 'the server names the level, its ports and its bots: %r' % line)
        log = Log(server)
        reconnect = {}
        if mode == 'rejoin':
            watchers, s, s_id = join_players(server.port)
            walking = join_walkers(server.port, walkers, watchers + [s])
            clients = watchers + [s] + [c for c, _ in walking]
            players = Players(log, watchers, s, s_id, bot_teams(watchers, clients),
                              [(c, i, WALKER_TEAM) for c, i in walking])
            steered = [Walker(c, i, watchers, players) for c, i in walking]

            def closed():
                players.step()
                for w in steered:
                    w.step()
                return all(c.closed is not None for c in clients)

            check(pump_all(clients, closed, tdm_minutes * 60.0 + 60.0 + RESTART),
                  'the conquest map ends and the server closes every client: %s' % [c.closed for c in clients])
            players.finish()
            print('conquest: rounds %s, kills %d' % ([(p.get('reason'), p.get('winner')) for _, p in log['endGame']],
                                                     sum(1 for _, p in log['scoreEvent']
                                                         if p.get('score_type') == 'Kill')))
            for c in clients:
                check(c.closed == CLOSED_MAP_END and digits_of(c),
                      '%s is closed with reason %d after the reconnect digits: %s, %r'
                      % (c.name, CLOSED_MAP_END, c.closed, digits_of(c)))
                reconnect[c.name] = digits_of(c)
                c.close()
        else:
            deadline = time.monotonic() + tdm_minutes * 60.0 + 60.0
            while time.monotonic() < deadline and running_count(server) < 2 and server.process.poll() is None:
                time.sleep(0.5)
        check(server.wait_for_output('Server running', RESTART, server.output.find('Server running') + 1) >= 0,
              'the server runs again after the map change')
        set_aside_conquest_logs(server)
        log = Log(server)
        watchers, s, s_id = join_players(server.port, reconnect)
        walking = join_walkers(server.port, walkers, watchers + [s], reconnect)
        clients = watchers + [s] + [c for c, _ in walking]
        team_of = bot_teams(watchers, clients)
        players = Players(log, watchers, s, s_id, team_of, [(c, i, WALKER_TEAM) for c, i in walking])
        steered = [Walker(c, i, watchers, players) for c, i in walking]
        snapshots = []  # (time, {bot: (s, where)}, {walker: where}) every 30 s
        last = [0.0]

        def step():
            players.step()
            for w in steered:
                w.step()
            now = time.monotonic()
            if now - last[0] >= 30.0:
                last[0] = now
                snapshots.append((now, players.standing(now),
                                  {w.id: tuple(round(v) for v in w.place()[0][::2]) if w.place()[0] else None
                                   for w in steered}))
            return len(log['endGame']) >= 1

        over = pump_all(clients, step, tdm_minutes * 60.0 + 120.0)
        players.finish()
        check(over, 'the team deathmatch round ends')
        ended_at, end = log['endGame'][0]
        began = max([t for t, _ in log['roundInit'] if t < ended_at] or [ended_at])
        # The log's clock and ours: the round's end, read within a second.
        offset = ended_at - time.monotonic()
        kills = sorted(t for t, p in log['scoreEvent'] if p.get('score_type') == 'Kill' and began <= t <= ended_at
                       and player(p) in team_of and player(p, 'victim_id') in team_of
                       and team_of[player(p)] != team_of[player(p, 'victim_id')])
        times = [began] + kills + [ended_at]
        gaps = sorted(((u - t, t) for t, u in zip(times, times[1:])), reverse=True)
        gap, gap_from = gaps[0]
        print('--- the map change check (%s) ---' % mode)
        print('team deathmatch round: %.0f s, ended by %s, winner %s; %d kills of bots by bots; longest without one '
              '%.0f s from %.0f s into the round; the next longest %s; kills at (s into the round) %s'
              % (ended_at - began, end.get('reason'), end.get('winner'), len(kills), gap, gap_from - began,
                 [round(g) for g, _ in gaps[1:4]], [round(t - began) for t in kills]))
        print('bots (team): %s' % team_of)
        every = [(player(p), player(p, 'victim_id')) for t, p in log['scoreEvent']
                 if p.get('score_type') == 'Kill' and began <= t <= ended_at]
        print('every kill in the round: %d, of them by or of players %s' % (
            len(every), [k for k in every if not (k[0] in team_of and k[1] in team_of)]))
        for when, standing, walked in snapshots:
            at = when + offset - began
            print('  %4.0f s into the round%s: standing (s, where) %s%s' % (
                at, ' (in the longest gap)' if gap_from <= when + offset <= gap_from + gap else '', standing,
                '; walkers at %s' % walked if walked else ''))
        print('longest stays (s, where): %s' % players.stays.longest)
        print('---')
        for c in clients:
            c.close()
        check(bool(kills), 'the team deathmatch round has a kill of a bot by a bot: %d; longest time without one '
              '%.0f s (a figure)' % (len(kills), gap))

    return run


def main():
    if len(sys.argv) not in (4, 5, 6) or sys.argv[3] not in ('rejoin', 'late'):
        print(__doc__)
        return 2
    tdm_minutes = int(sys.argv[4]) if len(sys.argv) >= 5 else TDM_MINUTES
    walkers = int(sys.argv[5]) if len(sys.argv) == 6 else 0
    settings = dict(settings_for('conquest'), serverGameTime=tdm_minutes, serverTicketRatio=HALF_TICKETS,
                    serverNumberOfRounds=1)
    return play_on_ai_host(sys.argv[1], sys.argv[2], run_check(sys.argv[3], tdm_minutes, walkers), settings,
                           keep_ai_level=True)


if __name__ == '__main__':
    sys.exit(main())
