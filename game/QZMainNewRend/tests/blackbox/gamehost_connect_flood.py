#!/usr/bin/env python3
"""Players join the real server program (demo mod, 32 places) while connect
requests that are never acknowledged flood it from other addresses.

  gamehost_connect_flood.py <gamehost>

The flood (connect_flood.py) sends from 127.0.0.20 with 200 source ports
at 5 requests a second and from 127.0.0.21-60 at 2 a second each, for
longer than the 30 s in which an unacknowledged place used to stay taken.
Meanwhile players from 127.0.0.1 join one after the other, each up to its
own player record and the running simulation, then leave: none is refused
"server full" (reason 2). A player whose waiting place is given to a newer
request before its acknowledgement came is told so with a disconnect and
asks again from a new port. The server says what its bound turned away in
a line of its own, at most once a minute.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'net',
                                'transport', 'tests', 'blackbox'))
from connect_flood import Flood  # noqa: E402
from gamehost_run import REPO, Server, serve  # noqa: E402
from join_client import (GameClient, challenge_response, check, connection_type, create_player,  # noqa: E402
                         database_ack, disconnect_packet, name_of, print_traces)

FLOOD_SECONDS = 40.0
LINE = 'connections that have not finished joining are held to'


def challenge_or_close(c, timeout):
    """The challenge's values; None once the server closed the connection,
    or after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        for i, (event, values) in enumerate(c.events):
            if event == 'Challenge':
                del c.events[:i + 1]
                return values
        if c.closed is not None:
            return None
        d = c.recv(deadline)
        if d is None:
            c.note('no Challenge came within %g s' % timeout)
            return None
        c.take(d)


def join(port, name, source='127.0.0.1', client=GameClient, attempts=5):
    """Joins a player from `source`, asking again from a new port when its
    waiting place was given away; the client and the number of tries."""
    for tries in range(1, attempts + 1):
        c = client(port, name, source)
        connected = c.connect()
        check(c.denied is None, '%s from %s is not refused (reason %s)' % (name, source, c.denied))
        check(connected, '%s from %s is accepted by the transport' % (name, source))
        challenge = challenge_or_close(c, 10.0)
        if challenge is None and c.closed is not None:
            c.close()
            continue
        check(challenge is not None, '%s gets a challenge' % name)
        c.send([challenge_response(challenge[0]), connection_type(5)])
        check(c.wait_for('DataBaseComplete') is not None, '%s receives the world database' % name)
        check(c.wait_for('GameRules') is not None, '%s receives the game rules' % name)
        c.send([create_player(name)])
        check(c.wait_for('CreatePlayer', lambda v: name_of(v) == name and v[3] == 0) is not None,
              '%s receives its own player record' % name)
        c.send([database_ack()])
        check(c.wait_for('Simulation', lambda v: v[0] == 1) is not None, '%s is told the simulation runs' % name)
        return c, tries
    check(False, '%s from %s joins within %d tries' % (name, source, attempts))


def run(server):
    flood = Flood(server.port).start()
    started = time.monotonic()
    tries = []
    try:
        while time.monotonic() - started < FLOOD_SECONDS:
            c, n = join(server.port, 'Player%d' % len(tries))
            tries.append(n)
            c.s.sendto(disconnect_packet(c.conn, 0), c.server)
            c.close()
    finally:
        flood.stop()
    check(len(tries) >= 3, '%d players joined one after the other during %.0f s of flood (%d requests); tries: %s'
          % (len(tries), FLOOD_SECONDS, flood.sent, tries))
    lines = server.output.count(LINE)
    # Waiting connections hold ids, not places: while ids are left the
    # flood is refused nothing, and what is refused is told once a minute.
    check(lines <= 2, 'the bound is told in %d line(s), not one per request' % lines)
    c, n = join(server.port, 'After')
    check(n == 1, 'after the flood a player joins at the first try')
    c.close()


def serve_demo(play):
    """Runs play(server) on the server program named by the first argument,
    on the demo mod, and stops it; 0 when all passed."""
    server = Server(sys.argv[1], os.path.join(REPO, 'mods', 'demo'), 'demo')
    clean = serve(server, play, 'the server starts on the demo mod', on_failure=print_traces)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


def main():
    return serve_demo(run)


if __name__ == '__main__':
    sys.exit(main())
