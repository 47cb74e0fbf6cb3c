#!/usr/bin/env python3
"""Black-box check of the transport under a flood of connect requests that
are never acknowledged, written from the wire format (see
transport_client.py for the header).

Starts the host program given as the first argument. The flood comes from
127.0.0.20 (200 source ports, 5 requests a second) and 127.0.0.21-60
(2 a second each); meanwhile players from 127.0.0.1 join one after the
other: each asks again about every second until accepted, acknowledges
every accept it gets, and is joined once a payload it sends comes back. A
client that leaves before it acknowledges frees its place at once, and one
that stays silent is closed after a few seconds, well before the
connection time-out.

Then, on a host whose clients owe one join step (their first payload),
clients that acknowledge their accept and answer every ping but send no
payload flood it, from one address and from 41, while players join.
"""
import random
import struct
import sys
import time

from connect_flood import Flood, JoinlessFlood, connect_request, joins_beside
from host_process import ask, check, run_with_host
from transport_client import Client, header, is_denial, ptype

TIME_OUT_MS = 30000
PLACES = 64  # the transport's default
WAIT = 30.0  # generous: a slow machine must never fail a check
FLOOD_SECONDS = 20.0
# A player asks again after 0.5 to 1.5 s, on his own clock. The floods'
# sources send in step (a burst every half second, or every second), and a
# player asking every second exactly keeps step with them: each of his
# requests is read in a burst's pass, behind the requests that take every
# place in that pass, and on a slow build such a pass lasts long enough for
# him to stay behind the bursts for the whole WAIT.
RETRY = (0.5, 1.5)
retries = random.Random()


def is_accept(d):
    return len(d) == 13 and ptype(d) == 0x2


def is_disconnect(d):
    return len(d) == 524 and ptype(d) == 0x5


def join(port, n, denials=None):
    """A player's join: request until accepted, acknowledge each accept,
    then a payload that must come back. Starts over from a new port when
    the server closes the place before the payload is back. The number of
    starts, or None when it did not join within WAIT. The reasons of the
    denials it gets go to `denials`."""
    deadline = time.monotonic() + WAIT
    payload = b'player %d' % n
    starts = 0
    while time.monotonic() < deadline:
        starts += 1
        c = Client('127.0.0.1', port)
        try:
            conn = None
            ask = 0.0
            while time.monotonic() < deadline:
                now = time.monotonic()
                if now >= ask:
                    if conn is None:
                        c.send(connect_request())
                    else:
                        c.send(header(conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload)
                    ask = now + retries.uniform(*RETRY)
                d = c.wait_for(lambda d: True, min(deadline, ask) - now)
                if d is None:
                    continue
                if is_disconnect(d):
                    break
                if is_denial(d) and denials is not None:
                    denials.append(struct.unpack_from('<i', d, 8)[0])
                if is_accept(d):
                    conn = d[8]
                    c.send(header(conn, 0x4) + b'\0')
                    c.send(header(conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload)
                    ask = time.monotonic() + retries.uniform(*RETRY)
                elif conn is not None and ptype(d) == 0xF and d[0] == conn and d[9:] == payload:
                    c.send(header(conn, 0x5) + b'\0' + struct.pack('<i', 99) + b'\0' * 512)
                    return starts
        finally:
            c.close()
    return None


def run(port):
    # Leaving before the acknowledgement: the place and its id are free at
    # once, and no time-out closes it later.
    early = Client('127.0.0.5', port)
    early.send(connect_request())
    d = early.wait_for(is_accept)
    check(d is not None, 'a client is accepted')
    early_id = d[8]
    early.send(header(early_id, 0x5) + b'\0' + struct.pack('<i', 99) + b'\0' * 512)
    check(early.wait_for(lambda d: True, 1.0) is None, 'its disconnect before the acknowledgement gets no answer')
    nxt = Client('127.0.0.6', port)
    nxt.send(connect_request())
    d = nxt.wait_for(is_accept)
    check(d is not None and d[8] == early_id, 'the next client gets the freed id %d (%s)' %
          (early_id, d[8] if d else None))
    nxt.send(header(d[8], 0x4) + b'\0')

    flood = Flood(port).start()
    started = time.monotonic()
    joins = []
    denials = []
    while time.monotonic() - started < FLOOD_SECONDS:
        starts = join(port, len(joins), denials)
        # Waiting connections hold no more than their bound, so the server
        # is never full: a flood that filled the places would turn him away.
        check(not denials, 'player %d is turned away by none (reasons %s)' % (len(joins), sorted(set(denials))))
        check(starts is not None, 'player %d from 127.0.0.1 joins during the flood' % len(joins))
        joins.append(starts)
    flood.stop()
    check(len(joins) >= 3, '%d players joined one after the other during the flood (%d requests)' %
          (len(joins), flood.sent))
    print('starts of each join:', joins)
    check(early.wait_for(is_disconnect, 1.0) is None, 'the client that left early was never timed out')
    early.close()

    # A client that never acknowledges is closed after a few seconds,
    # without a word: it is sent no more bytes than it sent.
    silent = Client('127.0.0.7', port)
    request = connect_request()
    silent.send(request)
    accept = silent.wait_for(is_accept)
    check(accept is not None, 'a silent client is accepted')
    received = [accept]
    silent.wait_for(lambda d: received.append(d) and False, 10.0)
    got = sum(len(d) for d in received)
    check(got <= len(request), 'it got %d bytes for the %d it sent' % (got, len(request)))
    check(not any(is_disconnect(d) for d in received), 'no disconnect reflected onto it')
    silent.send(header(accept[8], 0x8) + b'\0' * 10)
    check(silent.wait_for(lambda d: True, 2.0) is None,
          'closed before the connection time-out of %d s: nothing answers its id' % (TIME_OUT_MS // 1000))
    silent.close()

    check(join(port, 99) == 1, 'after the flood a player joins at the first try')
    nxt.close()


def run_joinless(port):
    """Clients that acknowledge and answer pings but never take their join
    step (here the first payload) hold no more than a part of the places,
    from one address or from many, and are closed a few seconds on; the
    players beside them join."""
    for what, flood in (('one address, 40 ports', JoinlessFlood(port, ['127.0.0.20'], 40)),
                        ('41 addresses', JoinlessFlood(port, ['127.0.0.%d' % n for n in range(20, 61)], 1))):
        def one(n):
            starts = join(port, n)
            check(starts is not None, '%s: player %d from 127.0.0.1 joins beside the flood' % (what, n))
            return starts

        ask('m')
        joins, most = joins_beside(flood, FLOOD_SECONDS, one)
        check(len(joins) >= 3, '%s: %d players joined one after the other' % (what, len(joins)))
        # One address may hold half the places while joining; many, while few
        # play, three quarters: a burst of players into an empty server joins
        # at once. The flood's own count may run one past for a moment: a
        # connection the server has ended stays the flood's until the host's
        # disconnect reaches it, and the place may be taken again before
        # that; so one address's share is the server's count, from the host.
        if what.startswith('one'):
            held = int(ask('m').split()[1])
            check(held <= PLACES // 2, '%s: the flood held at most %d of the %d places (%d as it counts them)' %
                  (what, held, PLACES, most))
        else:
            check(most <= PLACES * 3 // 4, '%s: the flood held at most %d of the %d places' % (what, most, PLACES))
        check(flood.closed > 0, '%s: %d of the flood\'s %d clients were closed' % (what, flood.closed, flood.accepted))


def main():
    host = [sys.argv[1], 'Flood Arena', '', '127.0.0.2', str(TIME_OUT_MS)]
    return run_with_host(host, run) or run_with_host(host + ['join'], run_joinless)


if __name__ == '__main__':
    sys.exit(main())
