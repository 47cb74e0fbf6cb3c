#!/usr/bin/env python3
"""Black-box check: the transport sends an address that never acknowledged
no more bytes than it sent (transport_host, time-out 2 s).

  transport_reflection.py <transport_host>

Connect requests (84 bytes) from 100 loopback addresses, 10 ports each:
every port asks once, and once more a second later, never acknowledging,
about 500 a second. The sockets stay open and are read until 20 s after
the last request, well past the waiting connections' ends (the 2 s
time-out; 8 s after a client's last datagram): every UDP payload byte the
server sent each address is counted. No address may have got more than it
sent, and the server must have answered (the accepts). Counting bytes, not
time: a slow machine only makes the check see less.
"""
import os
import selectors
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from connect_flood import connect_request  # noqa: E402
from host_process import check, run_with_host  # noqa: E402
from stall_floods import loopback_addresses  # noqa: E402

ADDRESSES = 100
PORTS = 10
RATE = 500.0
LISTEN = 20.0


def run(port):
    server = ('127.0.0.1', port)
    request = connect_request()
    sel = selectors.DefaultSelector()
    socks = []
    counts = {}
    for address in loopback_addresses(ADDRESSES, (12, 1)):
        counts[address] = [0, 0]
        for _ in range(PORTS):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ, address)
            socks.append((address, s))

    def drain(timeout):
        for key, _ in sel.select(timeout):
            while True:
                try:
                    d, sender = key.fileobj.recvfrom(4096)
                except (BlockingIOError, InterruptedError):
                    break
                if sender == server:
                    counts[key.data][1] += len(d)

    began = time.monotonic()
    order = socks + socks  # each port asks twice, a round apart
    for i, (address, s) in enumerate(order):
        wait = began + i / RATE - time.monotonic()
        if wait > 0:
            drain(wait)
        s.sendto(request, server)
        counts[address][0] += len(request)
    end = time.monotonic() + LISTEN
    while time.monotonic() < end:
        drain(0.2)
    for _, s in socks:
        s.close()
    sent = sum(v[0] for v in counts.values())
    got = sum(v[1] for v in counts.values())
    worst = max(counts.items(), key=lambda kv: kv[1][1] / kv[1][0])
    print('sent %d bytes, received %d (x%.3f); most to one address x%.3f (%s)' %
          (sent, got, got / sent, worst[1][1] / worst[1][0], worst[0]))
    check(got > 0, 'the server answered the requests')
    over = [a for a, (s_, g) in counts.items() if g > s_]
    check(not over, 'no address got more bytes than it sent (%d did, e.g. %s: %s)' %
          (len(over), over[:1], counts[over[0]] if over else ''))


def main():
    return run_with_host([sys.argv[1], 'Reflection Arena', '', '127.0.0.2', '2000'], run)


if __name__ == '__main__':
    sys.exit(main())
