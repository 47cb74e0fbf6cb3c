#!/usr/bin/env python3
"""Measures, from outside, how real joins fare beside clients that begin to
join and stall, on the real server program (demo mod, 32 places).

  stall_measure.py <gamehost> <scenario> [seconds] [gap]

Scenarios:
  one-host     16 clients from 127.0.0.30 that answer the challenge (with
               the content checksum any client has) and never ask for a
               player, each asking again at once when closed;
  eight-hosts  8 such clients, one from each of 127.0.0.30-37;
  rotating     a new client each 50 ms from the next of 500 addresses
               (127.0.1.1 on) in turn, each acknowledging and answering
               pings, never the challenge;
  together     32 clients of 127.0.0.1 joining at once, nobody else waiting.

Meanwhile a real join from 127.0.0.1 every `gap` seconds (default 8): it
asks 3 times, 2 s apart, and joins up to the running simulation. Prints
each join's result and the count of those that completed at their first
try. Written from the wire formats; the game's messages come from
join_client.py.
"""
import collections
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_TESTS = os.path.join(HERE, '..', '..', '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox')
sys.path.insert(0, HERE)
sys.path.insert(0, GAME_TESTS)
from gamehost_run import REPO, Server  # noqa: E402
from join_client import (GameClient, challenge_response, connection_type, create_player,  # noqa: E402
                         database_ack, disconnect_packet, name_of)
from stall_floods import (RotatingFlood, Stallers, connect_request, header, is_accept,  # noqa: E402
                          loopback_addresses)

# The ids of every accept a real join had, for the check that no bot's id
# is lent.
ACCEPTED_IDS = collections.Counter()


class Outbox:
    """Stands in for a client's socket: keeps what it would send."""

    def __init__(self):
        self.out = []

    def sendto(self, d, to):
        self.out.append(d)

    def close(self):
        pass


class ChallengeStep:
    """A client that answers the challenge and never asks for a player."""

    def __init__(self):
        self.game = None
        self.stepped = False

    def accepted(self, conn):
        self.game = GameClient(1, 'Staller')
        self.game.s.close()
        self.game.s = Outbox()
        self.game.conn = conn
        self.stepped = False
        return [header(conn, 0x4) + b'\0']

    def take(self, d):
        g = self.game
        g.take(d)
        if not self.stepped:
            for event, values in g.events:
                if event == 'Challenge':
                    g.send([challenge_response(values[0]), connection_type(5)])
                    self.stepped = True
                    break
        g.events.clear()
        g.history.clear()
        out, g.s.out = g.s.out, []
        return out

    def closed(self):
        self.game = None
        self.stepped = False


def until(c, name, accept=lambda v: True, timeout=10.0):
    """The values of the next `name` event, or None once closed or late."""
    deadline = time.monotonic() + timeout
    while True:
        for i, (event, values) in enumerate(c.events):
            if event == name and accept(values):
                del c.events[:i + 1]
                return values
        if c.closed is not None:
            return None
        d = c.recv(deadline)
        if d is None:
            return None
        c.take(d)


def real_join(port, name, source='127.0.0.1'):
    """A player that asks 3 times, 2 s apart, then joins: (joined, what,
    seconds from its first request to the accept, to the challenge)."""
    c = GameClient(port, name, source)
    started = time.monotonic()
    try:
        for _ in range(3):
            c.s.sendto(connect_request(), c.server)
            deadline = time.monotonic() + 2.0
            while c.conn is None:
                d = c.recv(deadline)
                if d is None:
                    break
                if len(d) == 16 and d[2] >> 4 == 0x3:
                    return False, 'denied %d' % d[8], None
                if is_accept(d):
                    c.conn = d[8]
                    ACCEPTED_IDS[c.conn] += 1
                    c.s.sendto(header(c.conn, 0x4) + b'\0', c.server)
            if c.conn is not None:
                break
        if c.conn is None:
            return False, 'no accept', None
        accepted = time.monotonic() - started
        challenge = until(c, 'Challenge')
        if challenge is None:
            return False, 'no challenge (closed %s)' % c.closed, accepted
        challenged = time.monotonic() - started
        c.send([challenge_response(challenge[0]), connection_type(5)])
        if until(c, 'GameRules', timeout=15.0) is None:
            return False, 'no game rules (closed %s)' % c.closed, accepted
        c.send([create_player(name)])
        if until(c, 'CreatePlayer', lambda v: name_of(v) == name and v[3] == 0) is None:
            return False, 'no player (closed %s)' % c.closed, accepted
        c.send([database_ack()])
        if until(c, 'Simulation', lambda v: v[0] == 1) is None:
            return False, 'no simulation (closed %s)' % c.closed, accepted
        return True, 'joined (accept %.2f s, challenge %.2f s, all %.2f s)' % (
            accepted, challenged, time.monotonic() - started), accepted
    finally:
        if c.conn is not None:
            c.s.sendto(disconnect_packet(c.conn, 0), c.server)
        c.close()


def beside(server, flood, seconds, gap):
    flood.start()
    started = time.monotonic()
    results = []
    try:
        n = 0
        while time.monotonic() - started < seconds:
            began = time.monotonic()
            ok, what, _ = real_join(server.port, 'Real%d' % n)
            results.append(ok)
            print('%6.1f s  join %2d: %s  (flood holds %d)' % (began - started, n, what, flood.held()), flush=True)
            n += 1
            rest = gap - (time.monotonic() - began)
            if rest > 0:
                time.sleep(rest)
    finally:
        flood.stop()
    print('first-try joins: %d of %d; flood accepted %d, closed %d' % (sum(results), len(results), flood.accepted,
                                                                        flood.closed), flush=True)


def together(server):
    results = [None] * 32

    def one(i):
        for _ in range(5):
            ok, what, _ = real_join(server.port, 'Mate%d' % i)
            if ok:
                results[i] = True
                return
        results[i] = False

    threads = [threading.Thread(target=one, args=(i,)) for i in range(32)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print('joined together: %d of 32' % sum(1 for r in results if r), flush=True)


def on_demo_server(exe, run, settings=None, ai_level=False):
    """run(server) on the real server program on the demo mod (with its
    bots when ai_level), stopped after it; what run answers, 1 when the
    server did not come up. Prints the first of the server's lines on
    joins it did not finish."""
    server = Server(exe, os.path.join(REPO, 'mods', 'demo'), 'demo', settings=settings, ai_level=ai_level)
    try:
        if server.wait_for_output('Server running', 120) < 0:
            print(server.output[-3000:])
            return 1
        return run(server)
    finally:
        server.stop(runs_may_stop=True)
        lines = [line for line in server.output.splitlines() if 'not finished joining' in line]
        for line in lines[:3]:
            print('server:', line.strip())
        findings = [line for line in server.output.splitlines() if 'runtime error' in line or 'Sanitizer' in line]
        print('sanitizer findings: %d' % len(findings))
        for line in findings[:5]:
            print('server:', line.strip())
        server.remove()


def main():
    exe, scenario = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 100.0
    gap = float(sys.argv[4]) if len(sys.argv) > 4 else 8.0

    def run(server):
        port = server.port
        if scenario == 'one-host':
            beside(server, Stallers(port, ['127.0.0.30'], 16, ChallengeStep, seconds + 60), seconds, gap)
        elif scenario == 'eight-hosts':
            beside(server, Stallers(port, ['127.0.0.%d' % n for n in range(30, 38)], 1, ChallengeStep, seconds + 60),
                   seconds, gap)
        elif scenario == 'rotating':
            beside(server, RotatingFlood(port, loopback_addresses(500), 20.0, seconds + 60), seconds, gap)
        elif scenario == 'together':
            together(server)
        else:
            print('unknown scenario', scenario)
            return 2
        return 0

    return on_demo_server(exe, run)


if __name__ == '__main__':
    sys.exit(main())
