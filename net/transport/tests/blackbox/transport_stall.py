#!/usr/bin/env python3
"""Black-box check of the transport beside clients that take the first of
two join steps and stall, written from the wire format (see
transport_client.py for the header and stall_floods.py for the clients).

Starts the host program given as the first argument with "join2" (64
places, of which 16 for clients that have not joined; a client's first
payload takes its first join step, a payload "player..." its second).
Stalling clients (stall_floods.Stallers) take the first step and never the
second, and ask again at once when closed. Once they hold every such place
a player from 127.0.0.1 sends one connect request: it is answered, and he
joins. First 16 stalling clients of one address; then, on a new host, one
from each of 16 addresses, each closed once for its late step and back.
"""
import struct
import sys
import time

from host_process import check, run_with_host
from stall_floods import Stallers
from transport_client import Client, connect_request, header, is_denial, ptype

TIME_OUT_MS = 30000
BOUND = 16  # a quarter of the host's 64 places
WAIT = 60.0  # generous: a slow machine must never fail a check


def wait_until(condition, what):
    """Waits until condition() holds, as the flood's clients go on."""
    deadline = time.monotonic() + WAIT
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.05)
    check(condition(), what)


def join_with_one_request(port):
    """A player whose one connect request must be answered; then his two
    join steps."""
    c = Client('127.0.0.1', port)
    try:
        c.send(connect_request(password=''))
        d = c.wait_for(lambda d: (len(d) == 13 and ptype(d) == 0x2) or is_denial(d), WAIT)
        check(d is not None and not is_denial(d), 'the player\'s one request is answered with an accept')
        conn = d[8]
        c.send(header(conn, 0x4) + b'\0')
        for seq, payload in ((1, b'step'), (2, b'player')):
            c.send(header(conn, 0xF, seq=seq) + struct.pack('<H', len(payload)) + payload)
            d = c.wait_for(lambda d: (ptype(d) == 0xF and d[0] == conn and d[9:] == payload) or
                           (len(d) == 524 and ptype(d) == 0x5), WAIT)
            check(d is not None and ptype(d) == 0xF, 'his payload "%s" comes back: a join step taken' %
                  payload.decode())
        c.send(header(conn, 0x5) + b'\0' + struct.pack('<i', 99) + b'\0' * 512)
    finally:
        c.close()


def one_address(port):
    flood = Stallers(port, ['127.0.0.30'], BOUND).start()
    try:
        wait_until(lambda: flood.stepped() == BOUND,
                   'one address: %d stalling clients hold every place of those not joined' % BOUND)
        join_with_one_request(port)
        wait_until(lambda: flood.closed >= 1, 'one address: a stalling client gave way to him')
    finally:
        flood.stop()


def many_addresses(port):
    flood = Stallers(port, ['127.0.0.%d' % n for n in range(40, 40 + BOUND)], 1).start()
    try:
        wait_until(lambda: flood.each_closed() and flood.stepped() == BOUND,
                   '%d addresses: each stalling client was closed for its late step and holds a place again' %
                   BOUND)
        join_with_one_request(port)
    finally:
        flood.stop()


def main():
    host = [sys.argv[1], 'Stall Arena', '', '127.0.0.2', str(TIME_OUT_MS), 'join2']
    return run_with_host(host, one_address) or run_with_host(host, many_addresses)


if __name__ == '__main__':
    sys.exit(main())
