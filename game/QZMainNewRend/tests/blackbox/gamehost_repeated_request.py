#!/usr/bin/env python3
"""A client that asks to connect again from the same address and port, as
one whose accept was lost does, locks nobody out of the real server program
(demo mod).

  gamehost_repeated_request.py <gamehost>

A client from 127.0.0.3 sends its connect request, gets the accept and
acknowledges it; half a second later it sends the same request from the
same port, gets the accept for the same id and acknowledges it again. Its
connection is kept: it answers the challenge and joins. Two ordinary
clients join beside it. Then it leaves with a disconnect of its own, and
the next client is handed its id and stays joined.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server, serve  # noqa: E402
from join_client import (GameClient, challenge_response, check, connect_request, connection_type,  # noqa: E402
                         create_player, database_ack, disconnect_packet, header, join, name_of, set_player_name)

WAIT = 30.0


def closed_reason(c):
    """The reason of a disconnect among the datagrams waiting for the client,
    reading the others as usual; None when there is none."""
    c.s.setblocking(False)
    try:
        while True:
            try:
                d, sender = c.s.recvfrom(4096)
            except BlockingIOError:
                return None
            if sender != c.server:
                continue
            if len(d) == 524 and d[2] >> 4 == 0x5:
                return int.from_bytes(d[8:12], 'little', signed=True)
            c.take(d)
    finally:
        c.s.setblocking(True)


def ask_again(c):
    """Sends the connect request again and reads until the accept comes;
    the id it names, or None. Data packets meanwhile are read as usual."""
    c.s.sendto(connect_request(), c.server)
    deadline = time.monotonic() + WAIT
    while True:
        d = c.recv(deadline)
        if d is None:
            return None
        if len(d) == 13 and d[2] >> 4 == 0x2:
            return d[8]
        check(not (len(d) == 524 and d[2] >> 4 == 0x5), 'no disconnect while asking again')
        c.take(d)


def run(server):
    raw = GameClient(server.port, 'Repeat', source='127.0.0.3')
    check(raw.connect(), 'a client is accepted: request, accept, acknowledgement')
    first = raw.conn
    acknowledged = time.monotonic()
    check(raw.wait_for('Challenge') is not None, 'its connection carries the game events')
    raw.pump(max(0.0, acknowledged + 0.5 - time.monotonic()))
    again = ask_again(raw)
    check(again == first, 'the same request half a second later gets the accept for the same id (%s, %s)'
          % (first, again))
    raw.s.sendto(header(raw.conn, 0x4) + b'\0', raw.server)

    # The connection was kept: the client goes on where it was and joins.
    challenge = [v for e, v in raw.history if e == 'Challenge'][0]
    raw.send([challenge_response(challenge[0]), connection_type(5)])
    check(raw.wait_for('DataBaseComplete') is not None, 'after the second acknowledgement it receives the world')
    raw.send([create_player('Repeat')])
    own = raw.wait_for('CreatePlayer', lambda v: name_of(v) == 'Repeat' and v[3] == 0)
    check(own is not None, 'and its own player record')
    raw.send([database_ack()])
    check(raw.wait_for('Simulation', lambda v: v[0] == 1) is not None, 'it is joined')

    b, _ = join(server.port, 'Bravo')
    c, _ = join(server.port, 'Charlie')
    check(len({raw.conn, b.conn, c.conn}) == 3, 'two ordinary clients join beside it (ids %d, %d, %d)'
          % (raw.conn, b.conn, c.conn))
    check(closed_reason(raw) is None, 'the repeating client is still connected')

    # It leaves; the id it held serves the next client.
    raw.s.sendto(disconnect_packet(raw.conn, 0), raw.server)
    check(b.wait_for('DestroyPlayer', lambda v: v[0] == own[4]) is not None, 'its player goes when it leaves')
    d, _ = join(server.port, 'Delta')
    check(d.conn == first, 'the freed id %d is handed to the next client (%d)' % (first, d.conn))
    d.send([set_player_name('Delta2')])
    check(c.wait_for('SetPlayerName', lambda v: v[0].startswith(b'Delta2')) is not None,
          'and that client stays joined')
    for client in (b, c, d):
        check(closed_reason(client) is None, '%s is still connected' % client.name)
    for client in (raw, b, c, d):
        client.close()


def main():
    exe = sys.argv[1]
    server = Server(exe, os.path.join(REPO, 'mods', 'demo'), 'demo')
    clean = serve(server, run, 'the server starts on the demo mod')
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
