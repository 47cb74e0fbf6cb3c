#!/usr/bin/env python3
"""Black-box check of the admission at real round trips: joiners speak
through a relay that holds each datagram half the round trip each way,
each from an address of its own (delay_relay.py), to the host program
given as the first argument, whose clients owe one join step (their first
payload). Written from the wire format (see transport_client.py).

- A burst: 16 joiners at a 200 ms round trip and 16 on loopback, all at
  once, into the empty server of 64 places: every one joins.
- Beside connect requests never acknowledged, from 200 addresses in turn
  at 60 a second, joiners at a 300 ms round trip, one after the other:
  every one joins with the place of its first accept. (Were the waiting
  ones held to a quarter of the places, the flood would turn them over
  every 270 ms, and none would.)
- Beside the same flood at 1,000 a second from 500 addresses, joiners at a
  100 ms round trip: at least 4 of 5 join. The waiting ones hold the ids
  the places leave free (192 here), so each waits about 190 ms for its
  acknowledgement; were they held to the three quarters of the places of
  those not joined, each would wait 48 ms and none would join.

Each joiner asks up to 3 times, 2 s apart, acknowledges its accept and
sends one payload, and has joined once the payload comes back; a close
before that is a failure.
"""
import socket
import struct
import sys
import time

from connect_flood import connect_request
from delay_relay import DelayRelay, joins_at_once
from host_process import check, run_with_host
from stall_floods import NeverAcknowledged, loopback_addresses
from transport_client import header, ptype

TIME_OUT_MS = 30000
WAIT = 20.0  # for the payload after the accept: generous, for a loaded machine


def join(port, n):
    """One join from 127.0.0.1 to the port (the relay's or the server's):
    None when joined, else what went wrong."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(('127.0.0.1', 0))
    to = ('127.0.0.1', port)
    payload = b'joiner %d' % n
    try:
        conn = None
        for _ in range(3):
            s.sendto(connect_request(), to)
            deadline = time.monotonic() + 2.0
            while conn is None and time.monotonic() < deadline:
                s.settimeout(max(0.01, deadline - time.monotonic()))
                try:
                    d = s.recv(2048)
                except socket.timeout:
                    break
                if len(d) == 13 and ptype(d) == 0x2:
                    conn = d[8]
                    s.sendto(header(conn, 0x4) + b'\0', to)
                    s.sendto(header(conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload, to)
                elif len(d) == 16 and ptype(d) == 0x3:
                    return 'denied %d' % struct.unpack_from('<i', d, 8)[0]
            if conn is not None:
                break
        if conn is None:
            return 'no accept to 3 requests'
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            s.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                d = s.recv(2048)
            except socket.timeout:
                break
            if len(d) == 524 and ptype(d) == 0x5:
                return 'closed with reason %d' % struct.unpack_from('<i', d, 8)[0]
            if len(d) == 13 and ptype(d) == 0x2:
                s.sendto(header(conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload, to)
            elif ptype(d) == 0xF and len(d) > 9 and d[0] == conn and d[9:] == payload:
                s.sendto(header(conn, 0x5) + b'\0' + struct.pack('<i', 99) + b'\0' * 512, to)
                return None
        return 'no payload back'
    finally:
        s.close()


def through(relay, server_port, source, round_trip, n):
    if round_trip <= 0:
        return join(server_port, n)
    port = relay.endpoint(source, round_trip)
    try:
        return join(port, n)
    finally:
        relay.close_endpoint(port)


def run(port):
    relay = DelayRelay(('127.0.0.1', port)).start()
    try:
        joiners = [(0.2, '127.0.3.%d' % (i + 1)) for i in range(16)] + [(0.0, None)] * 16
        results = joins_at_once(joiners, lambda i, round_trip, source: through(relay, port, source, round_trip, i))
        failed = ['%s: %s' % ('200 ms' if joiners[i][0] else 'direct', r) for i, r in enumerate(results) if r]
        check(not failed, 'a burst of 16 joiners at 200 ms and 16 direct all join (failed: %s)' % failed)

        flood = NeverAcknowledged(port, loopback_addresses(200, (4, 1)), 60.0).start()
        try:
            time.sleep(2.0)
            for n in range(5):
                what = through(relay, port, '127.0.6.%d' % (n + 1), 0.3, 100 + n)
                check(what is None, 'joiner %d at 300 ms joins beside the flood (%s)' % (n, what or 'joined'))
        finally:
            flood.stop()
        check(flood.sent >= 150, 'the flood sent %d requests' % flood.sent)

        flood = NeverAcknowledged(port, loopback_addresses(500, (4, 1)), 1000.0, backlog=True).start()
        began = time.monotonic()
        try:
            time.sleep(2.0)
            failed = []
            for n in range(5):
                what = through(relay, port, '127.0.7.%d' % (n + 1), 0.1, 200 + n)
                print('joiner %d at 100 ms beside 1,000 a second: %s' % (n, what or 'joined'), flush=True)
                if what:
                    failed.append(what)
        finally:
            flood.stop()
        rate = flood.sent / (time.monotonic() - began)
        check(rate >= 500, 'the flood sent %d requests, %.0f a second' % (flood.sent, rate))
        check(len(failed) <= 1, '%d of 5 joiners at 100 ms join beside it (%s)' % (5 - len(failed), failed))
    finally:
        relay.stop()


def main():
    return run_with_host([sys.argv[1], 'Round Trip Arena', '', '127.0.0.2', str(TIME_OUT_MS), 'join'], run)


if __name__ == '__main__':
    sys.exit(main())
