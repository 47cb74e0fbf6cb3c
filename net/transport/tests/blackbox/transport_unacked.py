#!/usr/bin/env python3
"""Black-box check of the transport's end for a joined client that takes in
nothing, written from the wire format (see transport_client.py for the
header).

Starts the host program given as the first argument with "join" (a
client's first payload is its join step; every payload comes back). Two
clients join, each with one payload that the host sends back. The deaf one
then only pings, acknowledging nothing (its acknowledged sequence stays 0);
the idle one acknowledges the payload that came back, then only pings. The
deaf one is closed once its data has waited the time-out, though its pings
keep it from ever going silent; the idle one owes nothing and stays.
"""
import socket
import struct
import sys
import time

from host_process import check, run_with_host
from transport_client import Client, connect_request, header, is_denial, ptype

TIME_OUT_MS = 6000
WAIT = 60.0  # generous: a slow machine must never fail a check
PING_EVERY = 0.5


def is_disconnect(d):
    return len(d) == 524 and ptype(d) == 0x5


def ping(conn, ack, mask):
    # Names its one data packet as its last sent (flag 1).
    return header(conn, 0x7, seq=1, ack=ack, mask=mask) + b'\0' + struct.pack('<I', 0) + b'\1'


class Joined:
    """A client that connected, acknowledged the accept and sent its one
    payload, which came back: its newest data sequence from the server is
    `newest`, the time it came back `joined_at`."""

    def __init__(self, port, host):
        self.c = Client(host, port)
        self.c.send(connect_request(password=''))
        d = self.c.wait_for(lambda d: (len(d) == 13 and ptype(d) == 0x2) or is_denial(d), WAIT)
        check(d is not None and not is_denial(d), '%s is accepted' % host)
        self.conn = d[8]
        self.c.send(header(self.conn, 0x4) + b'\0')
        payload = b'join ' + host.encode()
        self.c.send(header(self.conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload)
        d = self.c.wait_for(lambda d: ptype(d) == 0xF and d[0] == self.conn and d[9:] == payload, WAIT)
        check(d is not None, '%s joined: its payload came back' % host)
        self.joined_at = time.monotonic()
        self.newest = d[1] & 0x3F
        self.closed_at = None
        self.data = []

    def take(self):
        """Reads every datagram waiting, noting a disconnect and data."""
        self.c.s.setblocking(False)
        try:
            while True:
                try:
                    d, sender = self.c.s.recvfrom(2048)
                except (BlockingIOError, socket.timeout):
                    return
                if sender != self.c.server:
                    continue
                if is_disconnect(d) and self.closed_at is None:
                    self.closed_at = time.monotonic()
                elif ptype(d) == 0xF and len(d) >= 9:
                    self.data.append(d)
        finally:
            self.c.s.setblocking(True)


def run(port):
    deaf = Joined(port, '127.0.0.70')
    idle = Joined(port, '127.0.0.71')

    def ping_both():
        deaf.c.send(ping(deaf.conn, 0, 0))
        idle.c.send(ping(idle.conn, idle.newest, 1))
        time.sleep(PING_EVERY)
        deaf.take()
        idle.take()

    deadline = deaf.joined_at + WAIT
    while deaf.closed_at is None and time.monotonic() < deadline:
        ping_both()
    check(deaf.closed_at is not None, 'the client that acknowledges nothing is closed though it pings')
    waited = deaf.closed_at - deaf.joined_at
    check(waited >= TIME_OUT_MS / 2000.0,
          'not before its data waited the time-out (%.1f s after its payload came back)' % waited)
    check(idle.closed_at is None, 'the client that acknowledged and idles is not closed with it')

    # Twice the time-out more of idling, then one more payload comes back.
    until = time.monotonic() + 2 * TIME_OUT_MS / 1000.0
    while time.monotonic() < until:
        ping_both()
    check(idle.closed_at is None, 'the idle client stays for twice the time-out more')
    payload = b'still here'
    idle.c.send(header(idle.conn, 0xF, seq=2, ack=idle.newest, mask=1) + struct.pack('<H', len(payload)) + payload)
    idle.data.clear()
    d = idle.c.wait_for(lambda d: (ptype(d) == 0xF and d[9:] == payload) or is_disconnect(d), WAIT)
    check(d is not None and ptype(d) == 0xF, 'and is served: its new payload comes back')
    deaf.c.close()
    idle.c.close()


def main():
    return run_with_host([sys.argv[1], 'Deaf Arena', '', '127.0.0.2', str(TIME_OUT_MS), 'join'], run)


if __name__ == '__main__':
    sys.exit(main())
