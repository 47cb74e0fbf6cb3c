#!/usr/bin/env python3
"""Soak run of the real server program on the demo mod.

  soak.py [--gamehost PATH] [--minutes M] [--clients N] [--players P] [--loss R] [...]

The demo mod is copied into a temporary folder with shorter rounds, laid
out compact as the play test lays it out (three spawn points a team, 3 m
apart, the teams 20 m apart facing each other), its
server on 127.0.0.1 at ports chosen free now, the internet query ports, the
remote console and the event log switched on, and the soldier's rifle given
a hundred magazines. With `--loss R` the settings folder's
ServerAutoexec.con sets "game.packetDropRatio R": the server drops that
share of the datagrams it sends. Then, for the given time:

- N black-box clients (join_client.py, gamehost_join.py), each from its own
  address 127.0.1.x, join, stay 10 to 40 s, leave and join again. At a map
  end the server closes them with reason 25 after telling them four
  reconnect digits; they wait for the restarted process and join again with
  the digits.
- the first P of them play (play_client.py) and stay 60 to 180 s: they ask
  to spawn in their team's group with the rifle, walk forward and back
  along their spawn point's line, 2 to 7 m ahead of it, and fire at the
  other team, whose spawn points face theirs, and ask to spawn again once
  killed or after a map reset.
- a stream of junk datagrams at the game port and both query ports, at a
  bounded rate, from an address of its own: random bytes, valid headers with
  bad lengths, and every packet type with a random body.
- a remote administrator logs in and runs a read-only command every 3 s.
- quakestat asks both query ports every 5 s.
- the server's event log is read every 2 s for its spawns and kills.
- the server's resident memory and CPU time are sampled every 10 s.

It fails when the server dies, a join fails, a joined client reads a
datagram it cannot parse, hears nothing for 30 s (unless the server
restarted after the client got the digits: every copy of its close was
lost, and it comes back with them), is closed for any other
reason than the map end (or, a player, a kick after its team kills) or at
the map end without the digits, sees the ghost ticks go back other than
once around a map reset, whose event may come up to 30 s later, a client's
event blocks have a gap (a block missing while later ones came) not filled
within 30 s, a query goes unanswered or the remote console stops answering
outside a restart, a refusal with reason 2 ("server full") comes outside
the 180 s reconnect window after a restart, or the resident memory grows by
more than 10 % over its value after the first minute, each process the
server restarts into against its own first minute. With players it also
fails when a kill or team kill the event log holds does not reach both the
killer's and the victim's clients within 30 s (unless that client left
first; a client that stays and misses one is asked for its trace), when a
spawned soldier does not appear as a ghost within 30 s to
every other player joined throughout (unless it died or its player left
within 2 s), when no player is told of its own spawn, or, with players of
both teams for two minutes, when nobody kills. With a loss ratio the
clients must see at least half that share of the server's data datagrams
go missing (gaps in their sequence numbers). The failures and, for the
client's, its trace of the datagrams it received and acknowledged are
printed; the soak stops at the first unless `--keep-going`. The exit
status is 0 only when nothing failed and the server ended with status 0 on
SIGINT.
"""
import argparse
import collections
import multiprocessing
import os
import queue
import random
import re
import secrets
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(REPO, 'game', 'QZMainNewRend', 'tests', 'blackbox'))

from gamehost_join import Client  # noqa: E402
from gamehost_play import COMPACT_SPAWNS, face_to_face  # noqa: E402
from gamehost_run import Server, free_udp_port, strip_ai_level  # noqa: E402
from join_client import (BitReader, challenge_response, connect_request, connection_type, create_player,  # noqa: E402
                         database_ack, disconnect_packet, header, name_of, read_event)
from play_client import (FIRE, SCORE_KILL, SCORE_SPAWNED, THROTTLE, PlayClient, read_control,  # noqa: E402
                         spawn_request)
from remote_console_client import RemoteConsole  # noqa: E402

SERVER_NAME = 'Soak'
ADMIN_USER = 'soak'
# Bounds of the waits on the server: generous, for a loaded machine.
STEP = 60.0            # one step of a join
CONNECT_RESEND = 3.0   # a connect request without an answer goes again
SILENCE = 30.0         # a joined client hears nothing for this long
RESTART_BOUND = 180.0  # from a map end to the next "Server running"
RCON_REQUEST = 30.0
RECONNECT_WINDOW = 180.0
SAMPLE_EVERY = 10.0
QUERY_EVERY = 5.0
RCON_EVERY = 3.0
MEMORY_BASE_AT = 60.0
MEMORY_GROWTH = 1.10
READ_ONLY_COMMANDS = ['game.listPlayers', 'game.listMaps', 'admin.getRemoteConsoleEnabled',
                      'admin.listBannedAddresses']

GAP_BOUND = 30.0       # an event block missing while later ones came
KILL_BOUND = 30.0      # from a kill in the event log to the killer's and the victim's clients
SIGHT_BOUND = 30.0     # from a spawn to its soldier's ghost at every other player
SHORT_LIFE = 2.0       # a soldier dead this soon may never have been ghosted to everyone
LOG_EVERY = 2.0
SPAWN_RETRY = 15.0     # a spawn request not followed by a spawn goes again
SEND_EVERY = 1.0 / 30  # a player's actions go at least this often
TRACE_LINES = 60
BLOCK_TRACE_LINES = 400
RIFLE_KIT = 1  # the kit that hands out the rifle
RIFLE = 'DemoHandRifle'  # and the rifle it puts in the soldier's hands
RIFLE_MAGAZINES = 100
SCORE_TEAM_KILL = 6
SCORE_DEATHS = (4, 5)
KICKED = 21  # the close of a kicked player
SPAWN_ROWS = 3  # spawn points a team: with three players a team, each spawns on a line of his own
# How far ahead of its spawn point's line a soldier walks: off the point, so
# that the next soldier spawned there does not land on him and push both off
# the line, and short of the midway, so that the teams never pass each other
# and end up back to back.
ZONE = (2.0, 7.0)
LOGGED_KINDS = {'Kill': SCORE_KILL, 'TK': SCORE_TEAM_KILL}


class FastReader(BitReader):
    """The bit reader of join_client.py over one integer: the same reads, fast
    enough for every datagram of two dozen clients."""

    def __init__(self, data):
        super().__init__(data)
        self.value = int.from_bytes(data, 'little')
        self.size = len(data) * 8

    def u(self, n):
        if self.at + n > self.size:
            raise EOFError
        value = (self.value >> self.at) & ((1 << n) - 1)
        self.at += n
        return value

    def skip(self, n):
        if self.at + n > self.size:
            raise EOFError
        self.at += n


class SoakClient(Client, PlayClient):
    """A client that reads every section of every datagram and keeps what it
    could not read, the disconnect reason and the reconnect digits; as a
    player it sends its actions with every packet (play_client.py). It
    keeps a trace of what it received and acknowledged, for a report."""

    def __init__(self, port, name, source, stop):
        super().__init__(port, name, source)
        self.digits = None
        self.heard = time.monotonic()
        self.stop = stop
        self.received = 0
        # The last datagrams, and further back those with event blocks, the
        # pings and the close.
        self.trace = collections.deque(maxlen=TRACE_LINES)
        self.block_trace = collections.deque(maxlen=BLOCK_TRACE_LINES)
        self.gap = None  # (since, the missing block) while later blocks wait
        self.stalled = None
        self.ghosted = set()  # network ids whose ghost is there
        self.watch = {}  # network id -> player id of a soldier not yet seen as a ghost
        self.sighted = []  # (player id, network id, when) of soldiers first seen as ghosts
        self.reset_read = False  # a map reset read before its round's ticks started again
        self.tick_restart = None  # (when, from, to) of ticks that started again before their map reset came

    def recv(self, deadline):
        # In slices, so that the end of the soak is never waited out.
        while not self.stop.is_set():
            d = super().recv(min(deadline, time.monotonic() + 0.5))
            if d is not None or time.monotonic() >= deadline:
                return d
        return None

    def connect_resending(self, reconnect, bound):
        """Asks for a place, again every few seconds while nothing answers (the
        server may be starting); True once accepted, `denied` set on a denial."""
        request = connect_request(reconnect or b'')
        deadline = time.monotonic() + bound
        while time.monotonic() < deadline and not self.stop.is_set():
            self.s.sendto(request, self.server)
            resend = min(deadline, time.monotonic() + CONNECT_RESEND)
            while True:
                d = self.recv(resend)
                if d is None:
                    break
                if len(d) == 16 and d[2] >> 4 == 0x3:
                    self.denied = struct.unpack_from('<i', d, 8)[0]
                    return False
                if len(d) == 13 and d[2] >> 4 == 0x2:
                    self.conn = d[8]
                    self.s.sendto(header(self.conn, 0x4) + b'\0', self.server)
                    self.heard = time.monotonic()
                    return True
        return False

    def note(self, text, blocks=True):
        line = '%.3f %s' % (time.monotonic(), text)
        self.trace.append(line)
        if blocks:
            self.block_trace.append(line)

    def take(self, d):
        self.heard = time.monotonic()
        if len(d) == 524 and d[2] >> 4 == 0x5:
            if self.disconnect_reason is None:
                self.disconnect_reason = struct.unpack_from('<i', d, 8)[0]
                self.note('closed with reason %d' % self.disconnect_reason)
            return
        if len(d) == 13 and d[2] >> 4 == 0x7 and self.conn is not None:
            self.answer_ping(d)
            self.note('ping %d%s, answered with ack %d mask %08x' %
                      (d[1] & 0x3F, ' naming the last data' if d[12] == 1 else '', self.last, self.mask))
            return
        if len(d) < 9 or d[0] != self.conn or d[2] >> 4 != 0xF:
            return
        length = struct.unpack_from('<H', d, 7)[0]
        if length > len(d) - 9:
            self.ghost_faults.append('data length %d in a datagram of %d bytes' % (length, len(d)))
            return
        payload = d[9:9 + length]
        # Sequence numbers skipped are datagrams the server sent and the line lost.
        self.received += 1
        gap = ((d[1] & 0x3F) - self.last) & 0x3F
        if 1 <= gap <= 31:
            self.lost += gap - 1
        self.acknowledge(d)
        r = FastReader(payload)
        before = len(self.blocks)
        fault = None
        sections = -1
        try:
            sections = r.u(6)
            if sections & 1:
                fault = 'a player action section from the server'
            else:
                if sections & 2:
                    seen = len(self.history)
                    self.read_events(r)
                    for event, values in self.history[seen:]:
                        if event == 'GameStatus' and values[0] == 5:
                            self.digits = values[1][:4]
                        elif event == 'ResetMap':
                            # The next round's ticks count from 0 again: before
                            # or, when the reset's block was lost, after it.
                            if self.tick_restart:
                                self.tick_restart = None
                            else:
                                self.reset_read = True
                if sections & 4:
                    self.read_ghosts(r)
                if sections & 8:
                    fault = 'a download section from the server'
                elif len(payload) * 8 - r.at >= 8:
                    # The bits that round the last byte up may hold what was
                    # written there and rolled back; whole bytes may not.
                    fault = '%d bits after the last section' % (len(payload) * 8 - r.at)
        except (EOFError, ValueError) as error:
            fault = 'packet not read: %s' % (error or 'too short')
        blocks = ['block %d%s %s' % (i, ' resent' if resend else '', names) for i, resend, names in
                  self.blocks[before:]]
        self.note('data %d (%d lost before it)%s, acked with %d mask %08x' %
                  (d[1] & 0x3F, max(0, gap - 1) if 1 <= gap <= 31 else 0, ''.join(', ' + b for b in blocks),
                   self.last, self.mask), bool(blocks))
        if fault and not self.ghost_faults:
            # What the datagram held, for the report.
            self.ghost_faults.append('%s; sections %d, %s; payload %s' %
                                     (fault, sections, blocks,
                                      payload.hex()))
        if self.tick_restart and time.monotonic() - self.tick_restart[0] > GAP_BOUND and not self.ghost_faults:
            self.ghost_faults.append('the ghost ticks went from %d back to %d, and no map reset came within %d s' %
                                     (self.tick_restart[1], self.tick_restart[2], GAP_BOUND))
        if self.gap and time.monotonic() - self.gap[0] > GAP_BOUND and self.stalled is None:
            self.stalled = ('event block %d missing for %.0f s while blocks %s came after it' %
                            (self.gap[1], time.monotonic() - self.gap[0], sorted(self.pending)))

    def read_events(self, r):
        count, index, resend = r.u(8), r.u(5), r.u(1)
        events = [read_event(r) for _ in range(count)]
        # A score event shows its kind, scorer and victim in the trace.
        self.blocks.append((index, resend, ['%s%s' % (e, v[:3] if e == 'ScoreMsg' else '') for e, v in events]))
        # Blocks are read in index order: one that runs ahead waits for the missing ones.
        if (index - self.expected_block) & 31 < 16:
            self.pending.setdefault(index, events)
        while self.expected_block in self.pending:
            ready = self.pending.pop(self.expected_block)
            for name, values in ready:
                if name in ('SetDefaultVehicle', 'SetVehicle'):
                    self.vehicle_set(*values)
            self.events += ready
            self.history += ready
            self.expected_block = (self.expected_block + 1) & 31
        if not self.pending:
            self.gap = None
        elif self.gap is None or self.gap[1] != self.expected_block:
            self.gap = (time.monotonic(), self.expected_block)

    def vehicle_set(self, player, net_id):
        self.vehicles[player] = net_id
        self.watch = {n: p for n, p in self.watch.items() if p != player}
        if net_id in self.ghosted:
            self.sighted.append((player, net_id, time.monotonic()))
        else:
            self.watch[net_id] = player

    def read_ghosts(self, r):
        tick, count, control = r.u(32), r.u(8), r.u(1)
        if self.ticks and tick < self.ticks[-1]:
            if self.reset_read:
                self.reset_read = False
            elif self.tick_restart is None:
                self.tick_restart = (time.monotonic(), self.ticks[-1], tick)
            else:
                self.ghost_faults.append('tick %d after %d' % (tick, self.ticks[-1]))
        self.ticks[-1:] = [tick]
        if control:
            # The controlled object's position: how far a player has walked.
            self.control = read_control(r)
        for _ in range(count):
            action, net_id = r.u(2), r.u(16)
            if action == 1:
                r.u(1)
                r.skip(r.u(11))
                if net_id not in self.ghosted:
                    self.ghosted.add(net_id)
                    if net_id in self.watch:
                        self.sighted.append((self.watch.pop(net_id), net_id, time.monotonic()))
            elif action == 3:
                self.ghosted.discard(net_id)
            else:
                raise ValueError('ghost action %d' % action)

    def wait_event(self, name, accept=lambda values: True, timeout=STEP):
        """The values of the next `name` event, or None on a timeout, a
        disconnect, a stalled event stream or a datagram that could not be
        read."""
        deadline = time.monotonic() + timeout
        while True:
            for i, (event, values) in enumerate(self.events):
                if event == name and accept(values):
                    del self.events[:i + 1]
                    return values
            if self.disconnect_reason is not None or self.ghost_faults or self.stalled:
                return None
            d = self.recv(deadline)
            if d is None:
                return None
            self.take(d)

    def drain(self):
        """Reads what already waits, without blocking."""
        self.s.setblocking(False)
        try:
            while True:
                d, sender = self.s.recvfrom(4096)
                if sender == self.server:
                    self.take(d)
        except (BlockingIOError, InterruptedError):
            pass
        finally:
            self.s.setblocking(True)

    def leave(self):
        if self.conn is not None:
            self.s.sendto(disconnect_packet(self.conn, 13), self.server)


class Player:
    """What a playing client does while joined: it asks to spawn in its
    team's group with the rifle, and while its soldier lives it walks
    forward and back within ZONE ahead of its spawn point and fires (the
    demo level's spawn points of the two teams face each other); once dead
    it asks to spawn again. It reports its spawns, deaths, the kills it is
    told of that name it, and the other players' soldiers it first sees as
    ghosts."""

    def __init__(self, c, player_id, team, run, rng, report, index, team_kills):
        self.c, self.me, self.team, self.run, self.rng = c, player_id, team, run, rng
        # Where the team's spawn points stand along x, and which way they face.
        point, turn = COMPACT_SPAWNS['TrainingSpawnTeam%d' % team][0].split()
        self.line_x, self.facing = float(point.split('/')[0]), 1 if float(turn.split('/')[0]) > 0 else -1
        self.walking = 0  # 1 forward, -1 back
        self.team_kills = team_kills
        self.report = lambda *item: report((item[0], index, time.monotonic()) + item[1:])
        self.seen = 0
        self.alive = False
        self.ask_at = 0.0
        self.asked = False
        self.phase_end = 0.0
        self.sent = 0.0
        c.playing = True

    def step(self):
        c, now = self.c, time.monotonic()
        for event, values in c.history[self.seen:]:
            if event == 'ScoreMsg':
                kind, scorer = values[0], values[1]
                if kind == SCORE_SPAWNED and scorer == self.me:
                    self.alive = True
                    self.report('spawned', self.run)
                elif kind in (SCORE_KILL, SCORE_TEAM_KILL) and self.me in (scorer, values[2]):
                    self.report('kill', self.run, scorer, values[2], kind)
                    if kind == SCORE_TEAM_KILL and scorer == self.me:
                        self.team_kills += 1
                    if values[2] == self.me:
                        self.died(now)
                elif kind in SCORE_DEATHS and scorer == self.me:
                    self.died(now)
            elif event == 'SetDefaultVehicle' and values[0] == self.me and self.asked:
                self.report('soldier', self.run, self.me, values[1])
                self.asked = False
            elif event == 'ResetMap':
                self.died(now)
        self.seen = len(c.history)
        for player, net_id, at in c.sighted:
            if player != self.me:
                self.report('saw', self.run, player, net_id, at)
        c.sighted = []
        if not self.alive:
            if now >= self.ask_at:
                c.send([spawn_request(self.team, RIFLE_KIT)])
                self.asked = True
                self.ask_at = now + SPAWN_RETRY
                self.sent = now
        elif now >= self.phase_end or self.leaving_zone():
            # Mostly firing, now and then a few steps forward or back, within
            # the zone: a walk that leaves it stops there and fires instead.
            ahead = self.ahead()
            kind = self.rng.choice(('fire', 'fire', 'fire', 'forward', 'back'))
            if now < self.phase_end:
                kind = 'fire'
            elif ahead is None:
                kind = 'fire'  # where he stands is not known yet: asked again at the next step
            elif ahead < ZONE[0]:
                kind = 'forward'
            elif ahead > ZONE[1]:
                kind = 'back'
            if kind == 'fire':
                c.set_input(axes={}, buttons=FIRE)
                self.walking = 0
            else:
                self.walking = 1 if kind == 'forward' else -1
                c.set_input(axes={THROTTLE: float(self.walking)}, buttons=0)
            if now >= self.phase_end and ahead is not None:
                self.phase_end = now + self.rng.uniform(0.5, 2.5)
        if now - self.sent >= SEND_EVERY:
            c.send([])
            self.sent = now

    def ahead(self):
        """How far the soldier stands ahead of his team's spawn points, or None
        while the client has no position of him."""
        control = self.c.control
        if not control or control[1] is None or control[2] != self.c.vehicles.get(self.me):
            return None
        return (control[1][0] - self.line_x) * self.facing

    def leaving_zone(self):
        ahead = self.ahead() if self.walking else None
        return ahead is not None and (ahead > ZONE[1] if self.walking > 0 else ahead < ZONE[0])

    def died(self, now):
        self.walking = 0
        if self.alive:
            self.report('died', self.run)
        self.alive = False
        self.asked = False
        self.ask_at = now
        self.c.set_input(axes={}, buttons=0)


class Shared:
    """What the client processes share with the supervisor."""

    def __init__(self, context):
        self.reports = context.Queue()
        self.stop = context.Event()
        self.starts = context.Value('i', 0)   # "Server running" lines seen
        self.junk = context.Array('q', 3)     # junk datagrams sent: game port, key-value port, status port
        self.dump = context.Array('b', 32)    # a client asked for its trace of event blocks


def run_client(index, port, end, seed, shared, playing):
    """One client's loop of visits until `end` (monotonic) or the stop."""
    rng = random.Random(seed * 1000 + index)
    source = '127.0.1.%d' % (index + 1)
    report = shared.reports.put
    digits = None
    visit = 0
    team = 1 + index % 2
    team_kills = 0  # of its player since it last joined without the reconnect digits

    def fail(text):
        report(('fail', index, time.monotonic(), text))

    def restarted_since(count):
        return shared.starts.value > count

    def wait_for_start(count):
        """Waits until the server has started again after `count` starts."""
        deadline = time.monotonic() + RESTART_BOUND
        while not restarted_since(count):
            if time.monotonic() > deadline:
                fail('the server did not start again within %d s of the map end' % RESTART_BOUND)
                return False
            if shared.stop.wait(0.1):
                return False
        return True

    def trace(c):
        first = float(c.trace[0].split()[0]) if c.trace else 0.0
        older = [line for line in c.block_trace if float(line.split()[0]) < first][-TRACE_LINES:]
        return ('; its trace, newest last (monotonic s), first the older datagrams with event blocks, the pings '
                'and the close, then every datagram:\n    ' + '\n    '.join(older + ['--'] + list(c.trace)))

    while time.monotonic() < end and not shared.stop.is_set():
        visit += 1
        name = 'Soak%02d_%d' % (index, visit)
        starts = shared.starts.value
        c = SoakClient(port, name, source, shared.stop)
        joined = False
        ended = None
        try:
            asked = time.monotonic()
            if not c.connect_resending(digits, RESTART_BOUND if digits else STEP):
                if shared.stop.is_set():
                    break
                if c.denied == 2 and not digits:
                    report(('refused', index, time.monotonic(), 2))
                    shared.stop.wait(rng.uniform(1.0, 4.0))
                elif c.denied is not None:
                    fail('%s: join refused with reason %d%s' % (name, c.denied, ' (with the reconnect digits)'
                                                                 if digits else ''))
                elif not restarted_since(starts):
                    fail('%s: no answer to the connect request within %d s' %
                         (name, RESTART_BOUND if digits else STEP))
                continue
            holder = digits is not None
            digits = None

            def step(what, result):
                nonlocal digits
                if result is None and not shared.stop.is_set():
                    if c.ghost_faults:
                        fail('%s: protocol error while %s: %s' % (name, what, c.ghost_faults[0]))
                    elif c.stalled:
                        fail('%s: %s while %s (connection %d)%s' % (name, c.stalled, what, c.conn, trace(c)))
                    elif c.disconnect_reason == 25 or (c.disconnect_reason is None and restarted_since(starts)):
                        report(('interrupted', index, time.monotonic(), what))
                        if c.disconnect_reason == 25:
                            digits = c.digits
                            wait_for_start(starts)
                    elif c.disconnect_reason is not None:
                        fail('%s: closed with reason %d while %s (connection %d)%s' %
                             (name, c.disconnect_reason, what, c.conn, trace(c)))
                    else:
                        fail('%s: no answer within %d s while %s (connection %d)%s' %
                             (name, STEP, what, c.conn, trace(c)))
                return result

            challenge = step('waiting for the challenge', c.wait_event('Challenge'))
            if challenge is None:
                continue
            c.send([challenge_response(challenge[0]), connection_type(5)])
            if step('waiting for the world database', c.wait_event('DataBaseComplete')) is None:
                continue
            if step('waiting for the game rules', c.wait_event('GameRules')) is None:
                continue
            c.send([create_player(name, team)])
            own = step('waiting for its own player record',
                       c.wait_event('CreatePlayer', lambda v: name_of(v) == name and v[3] == 0))
            if own is None:
                continue
            c.send([database_ack()])
            if step('waiting for the simulation', c.wait_event('Simulation', lambda v: v[0] == 1)) is None:
                continue
            joined = True
            if shared.stop.is_set():
                break
            starts = shared.starts.value
            report(('join', index, time.monotonic(), time.monotonic() - asked, holder, starts, own[4], playing))
            if not holder:
                team_kills = 0
            player = Player(c, own[4], team, starts, rng, report, index, team_kills) if playing else None

            # Players stay longer: most of them until the map ends.
            stay_end = min(end, time.monotonic() + (rng.uniform(60.0, 180.0) if playing else rng.uniform(10.0, 40.0)))
            silent = False
            while time.monotonic() < stay_end and not shared.stop.is_set():
                d = c.recv(min(stay_end, time.monotonic() + (SEND_EVERY if playing else 0.5)))
                if d is not None:
                    c.take(d)
                if c.ghost_faults or c.disconnect_reason is not None or c.stalled:
                    break
                if player:
                    player.step()
                if shared.dump[index]:
                    shared.dump[index] = 0
                    report(('trace', index, time.monotonic(), '%s (connection %d): %s' %
                            (name, c.conn, '\n    '.join([''] + list(c.block_trace)))))
                if time.monotonic() - c.heard > SILENCE:
                    silent = True
                    break
            c.drain()
            ended = time.monotonic()
            if player:
                player.step()
                team_kills = player.team_kills
            if c.ghost_faults:
                fail('%s: protocol error: %s' % (name, c.ghost_faults[0]))
            elif c.stalled:
                fail('%s: %s (connection %d)%s' % (name, c.stalled, c.conn, trace(c)))
            elif c.disconnect_reason == 25:
                report(('mapend', index, time.monotonic(), c.digits is not None))
                if c.digits is None:
                    fail('%s: closed with reason 25 at the map end without the reconnect digits%s' % (name, trace(c)))
                digits = c.digits
                if not wait_for_start(starts):
                    break
            elif c.disconnect_reason == KICKED and team_kills:
                pass  # the server kicks a player for team kills (game.nrOfTKToKick)
            elif c.disconnect_reason is not None:
                fail('%s: closed with reason %d (connection %d)%s' % (name, c.disconnect_reason, c.conn, trace(c)))
            elif silent and c.digits is not None and restarted_since(starts):
                # Every copy of the map end's close was lost on the line, after
                # the digits came: the client comes back with them once its
                # silence ends the old connection, as a real one does.
                report(('closelost', index, time.monotonic()))
                digits = c.digits
                if not wait_for_start(starts):
                    break
            elif silent:
                fail('%s: nothing from the server for %d s (connection %d)%s%s' %
                     (name, SILENCE, c.conn, ', which restarted without closing it with reason 25'
                      if restarted_since(starts) else '', trace(c)))
        finally:
            if joined:
                report(('left', index, ended or time.monotonic(), c.received, c.lost, c.disconnect_reason))
                if c.disconnect_reason is None:
                    c.leave()
            c.close()


# Junk datagrams.
def junk_for_game_port(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return rng.randbytes(rng.choice((rng.randrange(0, 16), rng.randrange(0, 200), rng.randrange(0, 1600))))
    ptype = rng.randrange(16)
    head = header(rng.randrange(32), ptype, rng.randrange(64), rng.randrange(64), rng.getrandbits(32))
    if kind == 1:
        # Data packets whose length field disagrees with the datagram.
        body = rng.randbytes(rng.randrange(0, 300))
        length = rng.choice((0, len(body) + 1 + rng.randrange(2000), 1464 + rng.randrange(1000), 0xFFFF))
        return header(rng.randrange(32), 0xF, rng.randrange(64)) + struct.pack('<H', length) + body
    if kind == 2:
        # Every type at the exact size of a fixed kind, or one byte off it.
        size = rng.choice((8, 13, 17, 84, 524)) + rng.choice((-1, 0, 0, 1))
        return (head + rng.randbytes(max(0, size - 7)))[:max(size, 0)]
    return head + rng.randbytes(rng.randrange(0, 600))


def junk_for_key_port(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return rng.randbytes(rng.randrange(0, 300))
    if kind == 1:
        # A query header cut short or followed by too much.
        full = b'\xfe\xfd\x00' + rng.randbytes(4) + bytes(rng.choice((0x00, 0xFF)) for _ in range(3))
        return full[:rng.randrange(len(full))] if rng.random() < 0.5 else full + rng.randbytes(rng.randrange(1, 200))
    return b'\xfe\xfd' + bytes([rng.randrange(256)]) + rng.randbytes(rng.randrange(0, 120))


def junk_for_status_port(rng):
    if rng.random() < 0.4:
        return rng.randbytes(rng.randrange(0, 300))
    return bytes([rng.choice((ord('s'), rng.randrange(256)))]) + rng.randbytes(rng.randrange(0, 120))


def run_junk(ports, rate, seed, shared):
    rng = random.Random(seed)
    writers = (junk_for_game_port, junk_for_key_port, junk_for_status_port)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(('127.0.1.254', 0))
    s.setblocking(False)
    started = time.monotonic()
    sent = 0
    while not shared.stop.is_set():
        # Paced: never ahead of `rate` datagrams a second.
        ahead = (sent + 1) / rate - (time.monotonic() - started)
        if ahead > 0 and shared.stop.wait(ahead):
            break
        which = sent % 3
        try:
            s.sendto(writers[which](rng), ('127.0.0.1', ports[which]))
        except OSError:
            pass  # a port closed by a restart
        with shared.junk.get_lock():
            shared.junk[which] += 1
        sent += 1
        try:
            while True:
                s.recvfrom(65536)
        except OSError:
            pass
    s.close()


class SoakServer(Server):
    """The server program, its output written to a file and its starts timed."""

    def __init__(self, *args, starts=None, **kwargs):
        self.start_times = []
        self.tail = collections.deque(maxlen=80)
        self.shared_starts = starts
        super().__init__(*args, **kwargs)

    def _read(self):
        try:
            log = open(os.path.join(self.folder, 'server-output.txt'), 'w')
        except OSError:
            log = None
        for line in self.process.stdout:
            # The file is a help: the reading goes on when it cannot be
            # written (a full disk), or the server would block on its output.
            if log:
                try:
                    log.write(line)
                    log.flush()
                except OSError as error:
                    print('soak: server-output.txt is no longer written: %s' % error, flush=True)
                    log = None
            with self._lock:
                self.tail.append(line)
                if 'Server running' in line:
                    self.start_times.append(time.monotonic())
                    if self.shared_starts is not None:
                        self.shared_starts.value = len(self.start_times)
        if log:
            try:
                log.close()
            except OSError:
                pass

    def wait_started(self, count, timeout):
        """Waits until the server has printed "Server running" `count` times."""
        deadline = time.monotonic() + timeout
        while len(self.start_times) < count:
            if time.monotonic() > deadline or (self.process.poll() is not None and not self._reader.is_alive()):
                return False
            time.sleep(0.05)
        return True

    def output_tail(self):
        with self._lock:
            return ''.join(self.tail)


def proc_sample(pid):
    """Resident memory in KiB and CPU seconds of a process."""
    with open('/proc/%d/status' % pid) as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith('VmRSS:'))
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    ticks = os.sysconf('SC_CLK_TCK')
    return rss, (int(fields[11]) + int(fields[12])) / ticks


def plentiful_rifle(mod):
    """Gives the soldier's rifle in the soak's copy of the demo mod a hundred
    magazines instead of three: players who hold fire would otherwise empty
    it within a minute and, never killed, never spawn again."""
    path = os.path.join(mod, 'content', 'objects', 'demo.con')
    lines = open(path, encoding='latin-1').read().splitlines()
    template = None
    for i, line in enumerate(lines):
        words = line.split()
        if len(words) >= 3 and words[0].lower() == 'objecttemplate.create':
            template = words[2]
        elif template == RIFLE and len(words) == 2 and words[0].lower() == 'objecttemplate.numofmag':
            lines[i] = 'ObjectTemplate.numOfMag %d' % RIFLE_MAGAZINES
            break
    else:
        raise RuntimeError('the demo mod has no magazine count for %s' % RIFLE)
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(lines) + '\n')


class Visit:
    """A client's time joined, from its "Simulation" to its close."""

    def __init__(self, index, run, player, playing, begin):
        self.index, self.run, self.player, self.playing, self.begin = index, run, player, playing, begin
        self.end = None


class Soak:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.lock = threading.Lock()
        self.outages = []  # (what, begin, end), excused only by a restart
        self.refusals = []  # times of refusals with reason 2
        self.map_ends = []
        self.counts = collections.Counter()
        self.join_seconds = []
        self.samples = []  # (seconds since start, rss KiB, cpu %)
        self.sample_starts = []  # the server's starts seen at each sample
        self.done = threading.Event()
        # A run is one start of the server process (its "Server running"
        # count); player ids and network ids hold within one run.
        self.visits = []
        self.open_visits = {}  # client index -> its visit under way
        self.kill_reports = collections.defaultdict(list)  # (index, run, killer, victim, kind) -> when told
        self.sightings = collections.defaultdict(list)  # (index, run, player, network id) -> when seen
        self.soldiers = []  # (when, index, run, player, network id) of spawns not yet judged
        self.deaths = collections.defaultdict(list)  # (index, run) -> when its soldier died
        self.logged_kills = []  # (when read, run, killer, victim, kind) not yet judged
        self.event_logs = {}  # path -> [run, bytes read, text after the last whole event]
        self.wire = [0, 0]  # data datagrams the clients received, and those they saw lost
        self.sight_seconds = []  # from a spawn to its soldier's ghost at another player

    def fail(self, text, at=None):
        with self.lock:
            self.failures.append((at if at is not None else time.monotonic(), text))

    def since(self, t):
        return t - self.t0

    # Restarts: a map end (the first close with reason 25 a client saw; it
    # may be read after the new start, so quick is the restart) and the next
    # "Server running". Without a client, a map end is assumed up to the
    # bound before.
    def restart_windows(self):
        starts = list(self.server.start_times)
        windows = []
        for previous, t_r in zip(starts, starts[1:]):
            ends = [t for t in self.map_ends if previous + 30.0 < t <= t_r + 30.0]
            windows.append((min([t_r] + ends) if ends else t_r - RESTART_BOUND, t_r))
        return windows

    def excused(self, begin, end):
        return any(t_e - 5.0 <= begin and end <= t_r + 10.0 for t_e, t_r in self.restart_windows())

    def judge(self, final=False):
        """Outages and refusals once a restart may have explained them."""
        now = time.monotonic()
        with self.lock:
            keep = []
            for what, begin, end in self.outages:
                if self.excused(begin, end):
                    self.counts['excused ' + what] += 1
                elif final or now - end > RESTART_BOUND:
                    self.failures.append((begin, '%s for %.0f s, outside any restart' % (what, end - begin)))
                else:
                    keep.append((what, begin, end))
            self.outages = keep
            keep = []
            for t in self.refusals:
                if any(t_r - 15.0 <= t <= t_r + RECONNECT_WINDOW + 30.0 for t_r in self.server.start_times[1:]):
                    self.counts['refused with reason 2 after a restart'] += 1
                elif final or now - t > 30.0:
                    self.failures.append((t, 'a join was refused with reason 2 (server full) outside the '
                                              'reconnect window after a restart'))
                else:
                    keep.append(t)
            self.refusals = keep
            self.judge_kills(now, final)
            self.judge_sightings(now, final)

    def find_visit(self, run, player, at):
        """The visit that held a player id of a run at a time."""
        for v in reversed(self.visits):
            if v.run == run and v.player == player and v.begin <= at + 1.0 and (
                    v.end is None or v.end >= at - LOG_EVERY - 3.0):
                return v
        return None

    def judge_kills(self, now, final):
        """Every kill the event log holds reaches the killer's and the
        victim's clients within the bound, unless that client left first."""
        due, self.logged_kills = self.due(self.logged_kills, KILL_BOUND, now, final)
        for found, run, killer, victim, kind in due:
            what = 'kill' if kind == SCORE_KILL else 'team kill'
            for role, player in (('killer', killer), ('victim', victim)):
                v = self.find_visit(run, player, found)
                if v is None:
                    self.failures.append((found, 'the event log holds a %s of player %d by player %d (run %d), and '
                                                 'no soak client held the %s\'s id then' %
                                          (what, victim, killer, run, role)))
                    continue
                told = self.kill_reports.get((v.index, run, killer, victim, kind), [])
                seen = next((t for t in told if found - KILL_BOUND <= t <= found + KILL_BOUND), None)
                if seen is not None:
                    told.remove(seen)
                    self.counts['%ss seen by the %s' % (what, role)] += 1
                elif v.end is None and not final or v.end is not None and v.end >= found + KILL_BOUND:
                    self.failures.append((found, 'the %s of player %d by player %d (run %d) in the event log never '
                                                 'reached the %s\'s client %d within %d s' %
                                          (what, victim, killer, run, role, v.index, KILL_BOUND)))
                    if v.end is None:
                        self.shared.dump[v.index] = 1
                else:
                    self.counts['%ss not followed: the %s\'s client left within %d s' %
                                (what, role, KILL_BOUND)] += 1

    @staticmethod
    def due(items, bound, now, final):
        """The items (their time first) whose bound has passed, and the rest."""
        if final:
            return items, []
        return [i for i in items if now >= i[0] + bound + 5.0], [i for i in items if now < i[0] + bound + 5.0]

    def judge_sightings(self, now, final):
        """Every spawned soldier appears as a ghost to every other player
        joined from its spawn to the bound after, unless it died or its
        player left very soon."""
        due, self.soldiers = self.due(self.soldiers, SIGHT_BOUND, now, final)
        for at, index, run, player, net_id in due:
            own = self.find_visit(run, player, at)
            ends = [t for t in self.deaths.get((index, run), []) if t >= at] + ([own.end] if own and own.end else [])
            if ends and min(ends) - at < SHORT_LIFE:
                self.counts['spawns not followed: dead or gone within %d s' % SHORT_LIFE] += 1
                continue
            others = [v for v in self.visits if v.playing and v.index != index and v.run == run and v.begin <= at
                      and (v.end is None and not final or v.end is not None and v.end >= at + SIGHT_BOUND)]
            if not others:
                self.counts['spawns not followed: no other player joined throughout'] += 1
                continue
            missed = []
            for v in others:
                seen = [t for t in self.sightings.get((v.index, run, player, net_id), [])
                        if at - 10.0 <= t <= at + SIGHT_BOUND]
                if seen:
                    self.sight_seconds.append(min(seen) - at)
                else:
                    missed.append(v.index)
            if missed:
                self.failures.append((at, 'the soldier (network id %d) of player %d (client %d, run %d) never '
                                          'appeared as a ghost to the players of clients %s within %d s of its spawn'
                                      % (net_id, player, index, run, missed, SIGHT_BOUND)))
            else:
                self.counts['spawns seen by every other player'] += 1

    def event_log_loop(self):
        while not self.done.wait(LOG_EVERY):
            self.read_event_logs()

    def read_event_logs(self):
        """Reads what the server's event logs gained since the last look:
        the spawns and kills. A log is one run: the n-th file, in the order
        of the names the server gives them, is the n-th start."""
        found = time.monotonic()
        paths = []
        for root, _, files in os.walk(self.server.mod_dir):
            paths += [os.path.join(root, f) for f in files if f.startswith('ev_') and f.endswith('.xml')]
        for path in sorted(paths, key=os.path.basename):
            entry = self.event_logs.setdefault(path, [len(self.event_logs) + 1, 0, ''])
            try:
                with open(path, encoding='latin-1') as f:
                    f.seek(entry[1])
                    text = f.read()
            except OSError:
                continue
            entry[1] += len(text)
            text = entry[2] + text
            cut = text.rfind('</qz:event>')
            if cut < 0:
                entry[2] = text
                continue
            cut += len('</qz:event>')
            entry[2] = text[cut:]
            for name, body in re.findall(r'<qz:event name="(\w+)" timestamp="[^"]*">(.*?)</qz:event>', text[:cut],
                                         re.S):
                params = dict(re.findall(r'name="([a-z_]+)">([^<]*)<', body))
                if name == 'spawnEvent':
                    self.counts['spawns in the event log'] += 1
                elif name == 'scoreEvent' and params.get('score_type') in LOGGED_KINDS:
                    kind = LOGGED_KINDS[params['score_type']]
                    self.counts['%ss in the event log' % ('kill' if kind == SCORE_KILL else 'team kill')] += 1
                    try:
                        killer, victim = int(params['player_id']), int(params['victim_id'])
                    except (KeyError, ValueError):
                        self.fail('a score event of the event log without both players: %s' % params)
                        continue
                    with self.lock:
                        self.logged_kills.append((found, entry[0], killer, victim, kind))

    def quakestat_loop(self):
        kp, sp = self.key_port, self.status_port
        next_at = time.monotonic()
        while not self.done.wait(max(0.0, next_at - time.monotonic())):
            next_at += QUERY_EVERY
            asked = time.monotonic()
            try:
                out = subprocess.run(['quakestat', '-raw', ',', '-retry', '9', '-interval', '2',
                                      '-gs2', '127.0.0.1:%d' % kp, '-eye,qp', '127.0.0.1:%d' % sp],
                                     capture_output=True, text=True, timeout=120).stdout
            except subprocess.TimeoutExpired:
                out = ''
            lines = out.splitlines()
            for kind, port in (('gs2', kp), ('eye', sp)):
                line = next((line for line in lines if ':%d,' % port in line), '')
                if SERVER_NAME in line:
                    self.counts['queries answered'] += 1
                else:
                    with self.lock:
                        self.outages.append(('the %s query went unanswered (%r)' % (kind, line), asked,
                                             time.monotonic()))
            next_at = max(next_at, time.monotonic())

    def rcon_loop(self):
        console = None
        lost = None
        rng = random.Random(self.args.seed)
        next_at = time.monotonic()
        while not self.done.wait(max(0.0, next_at - time.monotonic())):
            next_at += RCON_EVERY
            try:
                if console is None:
                    console = RemoteConsole(self.console_port)
                    console.sock.settimeout(RCON_REQUEST)
                    if console.login(ADMIN_USER, self.console_password) != 1:
                        self.fail('the remote console refused the administrator')
                        return
                    self.counts['remote console logins'] += 1
                    if lost is not None:
                        with self.lock:
                            self.outages.append(('the remote console was out', lost, time.monotonic()))
                        lost = None
                command = rng.choice(READ_ONLY_COMMANDS)
                reply = console.run(command)
                if len(reply) != 1:
                    self.fail('the remote console answered %s with %d strings' % (command, len(reply)))
                    return
                self.counts['remote console commands'] += 1
            except (OSError, EOFError, struct.error) as error:
                if console is not None:
                    console.close()
                    console = None
                if lost is None:
                    lost = time.monotonic()
                    self.counts['remote console connections lost'] += 1
                if time.monotonic() - lost > RESTART_BOUND:
                    self.fail('the remote console stopped answering: %s' % error, lost)
                    return
                next_at = time.monotonic() + 1.0
        if console is not None:
            console.close()

    def take_reports(self, shared):
        while True:
            try:
                item = shared.reports.get_nowait()
            except queue.Empty:
                return
            kind, index, at = item[:3]
            if kind == 'fail':
                self.fail('client %d: %s' % (index, item[3]), at)
            elif kind == 'join':
                self.counts['joins'] += 1
                if item[4]:
                    self.counts['joins with the reconnect digits'] += 1
                self.join_seconds.append(item[3])
                visit = Visit(index, *item[5:8], at)
                with self.lock:
                    self.visits.append(visit)
                    self.open_visits[index] = visit
            elif kind == 'left':
                with self.lock:
                    visit = self.open_visits.pop(index, None)
                    if visit:
                        visit.end = at
                self.wire[0] += item[3]
                self.wire[1] += item[4]
                self.counts['closes: the client left (reason 13)' if item[5] is None else
                            'closes: by the server with reason %d' % item[5]] += 1
            elif kind == 'spawned':
                self.counts['spawns told to the players'] += 1
            elif kind == 'died':
                self.deaths[(index, item[3])].append(at)
            elif kind == 'kill':
                self.kill_reports[(index,) + tuple(item[3:7])].append(at)
            elif kind == 'soldier':
                with self.lock:
                    self.soldiers.append((at,) + (index,) + tuple(item[3:6]))
            elif kind == 'trace':
                self.fail('client %d missed a kill; its event blocks, pings and acknowledgements since before it, '
                          'newest last: %s' % (index, item[3]), at)
            elif kind == 'saw':
                self.sightings[(index,) + tuple(item[3:6])].append(item[6])
            elif kind == 'refused':
                with self.lock:
                    self.refusals.append(at)
            elif kind == 'mapend':
                self.counts['closed with reason 25 at a map end'] += 1
                with self.lock:
                    self.map_ends.append(at)
            elif kind == 'interrupted':
                self.counts['joins cut by a restart'] += 1
            elif kind == 'closelost':
                self.counts['map end closes lost on the line, back with the digits'] += 1

    def sample(self):
        rss, cpu = proc_sample(self.server.process.pid)
        now = time.monotonic()
        share = 0.0
        if self.last_cpu is not None:
            share = 100.0 * (cpu - self.last_cpu[1]) / max(1e-6, now - self.last_cpu[0])
        self.last_cpu = (now, cpu)
        self.samples.append((self.since(now), rss, share))
        self.sample_starts.append(self.shared.starts.value)
        print('soak: %5.0f s  rss %7d KiB  cpu %5.1f %%  joins %d  spawns %d  kills %d  junk %d  failures %d' %
              (self.since(now), rss, share, self.counts['joins'], self.counts['spawns in the event log'],
               self.counts['kills in the event log'], sum(self.shared.junk), len(self.failures)), flush=True)

    def wire_check(self):
        """With a loss ratio, the clients see the server's data datagrams go
        missing in about that share."""
        received, lost = self.wire
        share = lost / max(1, received + lost)
        if self.args.loss and (received + lost < 1000 or share < self.args.loss / 2):
            self.fail('the clients lost %.1f %% of %d data datagrams of the server, far from the %.0f %% asked' %
                      (100.0 * share, received + lost, 100.0 * self.args.loss))

    def play_check(self):
        """Players of both teams for two minutes spawn and kill."""
        if self.args.players and not self.counts['spawns told to the players']:
            self.fail('no player was told of a spawn of its own')
        if (self.args.players >= 2 and self.args.minutes >= 2.0 and
                not self.counts['kills in the event log'] + self.counts['team kills in the event log']):
            self.fail('the players never killed: the event log holds no kill')

    def memory_check(self):
        # Each process the server restarts into is measured against itself,
        # from its first minute on: two processes' resident sizes differ by
        # how many huge pages each happened to get, several MiB either way.
        by_process = {}
        for (t, rss, _), starts in zip(self.samples, self.sample_starts):
            by_process.setdefault(starts, []).append((t, rss))
        for samples in by_process.values():
            first = samples[0][0]
            base = next(((t, rss) for t, rss in samples if t - first >= MEMORY_BASE_AT), None)
            if base is None:
                continue
            for t, rss in samples:
                if t > base[0] and rss > base[1] * MEMORY_GROWTH:
                    return ('resident memory grew from %d KiB at %.0f s to %d KiB at %.0f s (more than 10 %%)' %
                            (base[1], base[0], rss, t))
        return None

    def run(self):
        args = self.args
        context = multiprocessing.get_context('fork')
        self.shared = shared = Shared(context)
        source = tempfile.mkdtemp(prefix='soak-mod-')
        mod = os.path.join(source, 'demo')
        shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
        strip_ai_level(mod)
        # The players fight where they spawn: three points a team, 20 m apart.
        face_to_face(mod, rows=SPAWN_ROWS)
        self.console_port = free_udp_port()
        self.console_password = 'soak-' + secrets.token_hex(8)
        with open(os.path.join(mod, 'settings', 'adminsettings.con'), 'w') as f:
            f.write('admin.enableRemoteConsole %s %s %d\n' % (ADMIN_USER, self.console_password, self.console_port))
        self.key_port, self.status_port = free_udp_port(), free_udp_port()
        settings = {'serverName': SERVER_NAME, 'serverInternet': 1, 'gameSpyPort': self.key_port,
                    'ASEPort': self.status_port, 'serverMaxPlayers': 32, 'serverGameTime': args.round_minutes,
                    'serverNumberOfRounds': args.rounds, 'serverEventLogging': 1, 'serverEventLogCompression': 0}
        plentiful_rifle(mod)
        if args.loss:
            # Read once the game port is open, at every start.
            with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'w') as f:
                f.write('game.packetDropRatio %s\n' % args.loss)
        self.server = SoakServer(args.gamehost, mod, 'demo', settings, starts=shared.starts)
        shutil.rmtree(source, ignore_errors=True)
        print('soak: server folder %s, game port %d, query ports %d and %d, remote console %d' %
              (self.server.folder, self.server.port, self.key_port, self.status_port, self.console_port), flush=True)
        clients, helpers = [], []
        clean = False
        try:
            if not self.server.wait_started(1, 120.0):
                self.fail('the server did not start:\n' + self.server.output_tail())
                return False
            self.t0 = time.monotonic()
            end = self.t0 + args.minutes * 60.0
            self.last_cpu = None
            memory_failed = False
            junk = context.Process(target=run_junk, args=((self.server.port, self.key_port, self.status_port),
                                                          args.junk_rate, args.seed, shared))
            junk.start()
            for i in range(args.clients):
                p = context.Process(target=run_client, args=(i, self.server.port, end, args.seed, shared,
                                                             i < args.players))
                p.start()
                clients.append(p)
            helpers = [threading.Thread(target=self.quakestat_loop, daemon=True),
                       threading.Thread(target=self.rcon_loop, daemon=True),
                       threading.Thread(target=self.event_log_loop, daemon=True)]
            for h in helpers:
                h.start()
            # Every 10 s, and once more just before the clients leave.
            sample_at = [self.t0 + k * SAMPLE_EVERY for k in range(int(args.minutes * 60.0 // SAMPLE_EVERY) + 1)
                         if k * SAMPLE_EVERY < args.minutes * 60.0 - 2.0] + [end - 2.0]
            while time.monotonic() < end and (args.keep_going or not self.failures):
                self.take_reports(shared)
                if self.server.process.poll() is not None:
                    self.fail('the server died with status %s' % self.server.process.returncode)
                    break
                if sample_at and time.monotonic() >= sample_at[0]:
                    self.sample()
                    while sample_at and sample_at[0] <= time.monotonic():
                        sample_at.pop(0)
                    problem = self.memory_check()
                    if problem and not memory_failed:
                        self.fail(problem)
                        memory_failed = True
                self.judge()
                shared.stop.wait(0.2)
            shared.stop.set()
            self.done.set()
            for p in clients:
                p.join(timeout=STEP + 10)
                if p.is_alive():
                    self.fail('client process %d did not end' % p.pid)
                    p.kill()
                    p.join()
            junk.join(timeout=30)
            for h in helpers:
                h.join(timeout=150)
            self.take_reports(shared)
            self.read_event_logs()
            self.wire_check()
            self.play_check()
            # A restart under way ends before the stop.
            if self.map_ends and self.server.process.poll() is None:
                deadline = time.monotonic() + RESTART_BOUND
                while (max(self.map_ends) > (self.server.start_times[-1] if self.server.start_times else 0)
                       and time.monotonic() < deadline):
                    time.sleep(0.2)
            self.judge(final=True)
        finally:
            shared.stop.set()
            self.done.set()
            for p in clients:
                if p.is_alive():
                    p.kill()
            alive = self.server.process.poll() is None
            clean = self.server.stop()
            if alive and not clean:
                self.fail('the server did not end with status 0 on SIGINT (status %s)' %
                          self.server.process.returncode)
        self.report()
        if self.failures:
            print('soak: server output kept in %s/server-output.txt; its last lines:\n%s' %
                  (self.server.folder, self.server.output_tail()))
        else:
            self.server.remove()
        return not self.failures and clean

    def report(self):
        junk = list(self.shared.junk)
        windows = self.restart_windows()
        print('soak: %.1f min, %d clients of which %d play, loss %g' %
              (self.args.minutes, self.args.clients, self.args.players, self.args.loss))
        received, lost = self.wire
        print('soak: the clients saw %.1f %% of the server\'s data datagrams lost (%d of %d)' %
              (100.0 * lost / max(1, received + lost), lost, received + lost))
        print('soak: joins %d (%d with the reconnect digits), slowest join %.2f s' %
              (self.counts['joins'], self.counts['joins with the reconnect digits'],
               max(self.join_seconds, default=0.0)))
        if self.sight_seconds:
            print('soak: a spawned soldier appeared to another player %.2f s after its spawn at most' %
                  max(self.sight_seconds))
        print('soak: restarts %d%s' % (len(windows), ''.join('; map end at %.0f s, running again %.1f s later' %
                                                           (self.since(e), r - e) for e, r in windows)))
        print('soak: junk datagrams %d (game port %d, key-value query port %d, status query port %d)' %
              (sum(junk), junk[0], junk[1], junk[2]))
        for key in sorted(self.counts):
            if key not in ('joins', 'joins with the reconnect digits'):
                print('soak: %s %d' % (key, self.counts[key]))
        base = next(((t, rss) for t, rss, _ in self.samples if t >= MEMORY_BASE_AT), None)
        if self.samples:
            last = self.samples[-1]
            print('soak: resident memory %s, at the end (%.0f s) %d KiB, highest %d KiB' %
                  ('at %.0f s %d KiB' % base if base else 'not sampled after the first minute', last[0], last[1],
                   max(rss for _, rss, _ in self.samples)))
            marks = [(minute, next(((t, rss) for t, rss, _ in self.samples if t >= minute * 60.0 - 5.0), None))
                     for minute in (1, 10, 60)]
            print('soak: resident memory ' + ', '.join('at %d min (%.0f s) %d KiB' % ((minute,) + mark)
                                                       for minute, mark in marks if mark))
            shares = [c for _, _, c in self.samples[1:]]
            if shares:
                print('soak: CPU %.1f %% on average, %.1f %% at most' % (sum(shares) / len(shares), max(shares)))
        for at, text in sorted(self.failures)[:40]:
            print('FAIL at %.0f s: %s' % (self.since(at) if hasattr(self, 't0') else 0.0, text))
        print('soak: %s' % ('passed' if not self.failures else '%d failures' % len(self.failures)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--gamehost', default=os.path.join(REPO, 'build', 'program', 'gamehost'))
    parser.add_argument('--minutes', type=float, default=10.0, help='how long the soak runs')
    parser.add_argument('--clients', type=int, default=24, help='clients joining and leaving in a loop')
    parser.add_argument('--junk-rate', type=float, default=300.0, help='junk datagrams a second, all ports')
    parser.add_argument('--round-minutes', type=int, default=1, help='the length of a round')
    parser.add_argument('--rounds', type=int, default=2, help='rounds a map: the server restarts after the last')
    parser.add_argument('--players', default='0',
                        help='how many of the clients play (spawn, walk, fire): a count, or a share such as 0.5')
    parser.add_argument('--loss', type=float, default=0.0,
                        help='share of the datagrams the server drops on sending (game.packetDropRatio)')
    parser.add_argument('--keep-going', action='store_true',
                        help='run the whole time and report every failure, rather than stop at the first')
    parser.add_argument('--seed', type=int, default=None)
    args = parser.parse_args()
    if not 1 <= args.clients <= 32:
        parser.error('--clients is 1 to 32, the player limit of the demo server')
    try:
        players = float(args.players)
    except ValueError:
        parser.error('--players is a count or a share')
    args.players = round(players * args.clients) if '.' in args.players else int(players)
    if not 0 <= args.players <= args.clients:
        parser.error('--players is 0 to the number of clients')
    if not 0.0 <= args.loss < 1.0:
        parser.error('--loss is a share from 0 to below 1')
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    args.gamehost = os.path.abspath(args.gamehost)
    print('soak: %s, %.1f min, %d clients of which %d play, loss %g, seed %d' %
          (args.gamehost, args.minutes, args.clients, args.players, args.loss, args.seed), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    return 0 if Soak(args).run() else 1


if __name__ == '__main__':
    sys.exit(main())
