#!/usr/bin/env python3
"""Joins of many clients at once against the real server program (demo
mod, 32 places).

  gamehost_joins_together.py <gamehost>

First a connect / acknowledge / disconnect cycle from 40 addresses
(127.0.0.20-59), three times, each client leaving with reason 13, a code of
the transport's own that is not passed on to the game: the server says so
in one line, not in one a connection. Then 32 clients from 127.0.0.1 ask at
once, as players behind one address (a LAN party, a shared carrier
address) do: a quarter of the places is given at the first request, and
every client joins, each up to its own player record and the running
simulation.
"""
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'net',
                                'transport', 'tests', 'blackbox'))
from gamehost_connect_flood import serve_demo  # noqa: E402
from join_client import WAIT, GameClient, check, disconnect_packet, join  # noqa: E402

PLACES = 32
CYCLE_ADDRESSES = ['127.0.0.%d' % n for n in range(20, 60)]
NOT_PASSED_ON = ('which is not passed on', 'disconnected with a reason that is not passed on')
ALL_JOINED_WAIT = 180.0  # s: generous, for a loaded machine


def leave_with_reason_13(server):
    """Every address connects, acknowledges and leaves with reason 13, three
    times, each time until the server has closed the connection; a player
    joining afterwards shows the server has read it all."""
    for _ in range(3):
        for address in CYCLE_ADDRESSES:
            c = GameClient(server.port, 'Cycle', address)
            check(c.connect(), '%s is accepted' % address)
            c.s.sendto(disconnect_packet(c.conn, 13), c.server)
            deadline = time.monotonic() + WAIT
            while c.closed is None:
                d = c.recv(deadline)
                if d is None:
                    break
                c.take(d)
            check(c.closed is not None, 'the server closes the connection of %s' % address)
            c.close()
    c, _ = join(server.port, 'AfterCycle')
    c.s.sendto(disconnect_packet(c.conn, 0), c.server)
    c.close()
    lines = sum(server.output.count(text) for text in NOT_PASSED_ON)
    check(1 <= lines <= 2, '%d connections left with reason 13 and the server wrote %d line(s) of it'
          % (3 * len(CYCLE_ADDRESSES), lines))


class TogetherClient(GameClient):
    """Asks for its place at the same moment as all the others, and counts
    its connect requests."""
    start = None

    def connect(self, reconnect=b''):
        TogetherClient.start.wait()
        connected = super().connect(reconnect)
        self.asks = sum(1 for line in self.trace if 'tx connect request' in line)
        return connected


def join_together(server):
    TogetherClient.start = threading.Barrier(PLACES)
    clients = [None] * PLACES
    failures = []
    everyone = threading.Event()

    def one(i):
        try:
            c, _ = join(server.port, 'Together%02d' % i, client=TogetherClient)
            clients[i] = c
            if all(clients):
                everyone.set()
            # Answers the server until every other one is in too.
            while not everyone.is_set() and not failures:
                c.pump(0.2)
        except AssertionError as e:
            failures.append('Together%02d: %s' % (i, e))
            everyone.set()

    started = time.monotonic()
    threads = [threading.Thread(target=one, args=(i,), daemon=True) for i in range(PLACES)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(ALL_JOINED_WAIT)
    took = time.monotonic() - started
    check(not failures, 'every client joins: %s' % '; '.join(failures[:3]))
    check(all(clients), '%d of %d clients joined within %g s' % (sum(1 for c in clients if c), PLACES,
                                                                   ALL_JOINED_WAIT))
    first = sum(1 for c in clients if c.asks == 1)
    check(first >= PLACES // 4, '%d clients of one address were accepted at their first request, not one a '
          'second; requests each: %s' % (first, sorted(c.asks for c in clients)))
    print('the %d clients of one address had all joined after %.1f s' % (PLACES, took))
    for c in clients:
        c.s.sendto(disconnect_packet(c.conn, 0), c.server)
        c.close()


def run(server):
    leave_with_reason_13(server)
    join_together(server)


if __name__ == '__main__':
    sys.exit(serve_demo(run))
