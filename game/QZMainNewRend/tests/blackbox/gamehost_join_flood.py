#!/usr/bin/env python3
"""Players join the real server program (demo mod, 32 places) while clients
that acknowledge their accept and answer every ping, but never the
challenge, flood it.

  gamehost_join_flood.py <gamehost>

The flood (connect_flood.JoinlessFlood) asks again once a second from each
port until accepted and again whenever the server closes it: first from
one address with 40 ports for longer than the 32 places took to fill when
nothing bounded such clients, then from 41 addresses (127.0.0.20-60).
Meanwhile players from 127.0.0.1 join one after the other, each up to its
own player record and the running simulation, then leave: none is refused,
the flood never holds more than a part of the places (those the game
speaks to: an acknowledgement past them waits on, on an id of its own), its clients are
closed and come back, and the server tells of its bound in a line of its
own at most once a minute.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'net',
                                'transport', 'tests', 'blackbox'))
from connect_flood import JoinlessFlood, joins_beside  # noqa: E402
from gamehost_connect_flood import join, serve_demo  # noqa: E402
from join_client import check, disconnect_packet  # noqa: E402

LINE = 'connections that have not finished joining are held to'
PLACES = 32
# One address may hold half the places while joining; many addresses, while
# few play, three quarters (a burst of players into an empty server joins at
# once), and for a moment those the server has ended and not yet closed.
MOST_HELD_ONE = PLACES // 2
MOST_HELD_MANY = PLACES * 3 // 4


def players_beside(server, flood, seconds, what, most_held):
    def one(n):
        c, tries = join(server.port, 'Player%d' % n)
        c.s.sendto(disconnect_packet(c.conn, 0), c.server)
        c.close()
        return tries

    tries, most = joins_beside(flood, seconds, one)
    check(len(tries) >= 3, '%s: %d players joined one after the other in %.0f s; tries: %s'
          % (what, len(tries), seconds, tries))
    check(most <= most_held, '%s: the flood held at most %d places at once' % (what, most))
    check(flood.closed > 0, '%s: the server closed %d of the flood\'s %d accepted clients'
          % (what, flood.closed, flood.accepted))


def run(server):
    players_beside(server, JoinlessFlood(server.port, ['127.0.0.20'], 40, by_data=True), 40.0, 'one address, 40 ports',
                   MOST_HELD_ONE)
    players_beside(server, JoinlessFlood(server.port, ['127.0.0.%d' % n for n in range(20, 61)], 1, by_data=True), 20.0,
                   '41 addresses', MOST_HELD_MANY)
    c, n = join(server.port, 'After')
    check(n == 1, 'after the floods a player joins at the first try')
    c.close()
    lines = server.output.count(LINE)
    check(1 <= lines <= 3, 'the bound is told in %d line(s), not one per client' % lines)


if __name__ == '__main__':
    sys.exit(serve_demo(run))
