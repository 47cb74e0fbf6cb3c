"""Floods of connections that never join, sent from loopback addresses other
than the players' (127.0.0.20 and up; on Linux all of 127.0.0.0/8 is
local), for the black-box tests of the transport and of the real server:
connect requests that are never acknowledged (Flood), and clients that
acknowledge and answer pings but never the game (JoinlessFlood).

A request is the 84-byte datagram: the 7-byte header with type 0x1 in the
high bits of byte 2, a zero byte, protocol 4098 and the game version as
32-bit little-endian words, a 64-byte password field and 4 reconnect
characters. Flood reads nothing: accepts and disconnects pile up unread in
its sockets, as they would at a spoofed address.
"""
import select
import socket
import struct
import threading
import time

PROTOCOL = 4098
GAME = 1210


def connect_request(password=b'', game=GAME):
    header = struct.pack('<BBBI', 0, 0, 0x1 << 4, 0)
    return header + b'\0' + struct.pack('<II', PROTOCOL, game) + password[:63].ljust(64, b'\0') + b'\0' * 4


class Source:
    """One address sending from `ports` sockets in turn, `rate` requests a
    second."""

    def __init__(self, address, ports, rate):
        self.address = address
        self.sockets = []
        for _ in range(ports):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            self.sockets.append(s)
        self.interval = 1.0 / rate
        self.next = 0
        self.due = 0.0

    def send_due(self, now, request, server):
        sent = 0
        while self.due <= now:
            try:
                self.sockets[self.next].sendto(request, server)
            except OSError:
                pass
            self.next = (self.next + 1) % len(self.sockets)
            self.due = (self.due or now) + self.interval
            sent += 1
        return sent

    def close(self):
        for s in self.sockets:
            s.close()


class Background:
    """A flood's thread: start() runs step() every 10 ms until stop(), or
    until `limit` seconds have passed; stop() then closes its sockets."""

    def __init__(self, limit):
        self.limit = limit
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def _run(self):
        end = time.monotonic() + self.limit
        while not self._stop.is_set() and time.monotonic() < end:
            self.step(time.monotonic())

    def stop(self):
        self._stop.set()
        self._thread.join()
        self.close()


class Flood(Background):
    """The floods of the report: one address with 200 source ports at 5
    requests a second, and 40 addresses at 2 a second, 5 ports each; all
    from a background thread until stop(). Bounded: it stops by itself after
    `limit` seconds."""

    def __init__(self, port, password=b'', first=20, addresses=40, limit=120.0):
        self.server = ('127.0.0.1', port)
        self.request = connect_request(password)
        self.sources = [Source('127.0.0.%d' % first, 200, 5.0)]
        self.sources += [Source('127.0.0.%d' % (first + 1 + i), 5, 2.0) for i in range(addresses)]
        self.sent = 0
        super().__init__(limit)

    def step(self, now):
        for source in self.sources:
            self.sent += source.send_due(now, self.request, self.server)
        self._stop.wait(0.01)

    def close(self):
        for source in self.sources:
            source.close()


class JoinlessFlood(Background):
    """Clients that do all the transport asks and nothing of the game: each
    port asks once a second until accepted, acknowledges its accept,
    answers every ping request (acknowledging no data) and never answers
    the challenge; when the server closes it, it asks again. From
    `addresses` (each with `ports` sockets), in a background thread until
    stop(); bounded: it stops by itself after `limit` seconds. Counts the
    accepts it had and the closes it was told of. held() counts the
    connections accepted and not closed; with `by_data`, only those the
    server has sent data: an accepted connection whose acknowledgement
    finds the places of those not joined taken waits on, on an id of its
    own, and holds no place until the game speaks to it."""

    def __init__(self, port, addresses, ports, limit=120.0, by_data=False):
        self.server = ('127.0.0.1', port)
        self.request = connect_request()
        self.sockets = []
        for address in addresses:
            for _ in range(ports):
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                s.bind((address, 0))
                s.setblocking(False)
                self.sockets.append(s)
        self.conn = {s: None for s in self.sockets}
        self.by_data = by_data
        self.placed = set()
        self.ask = {s: 0.0 for s in self.sockets}
        self.accepted = 0
        self.closed = 0
        super().__init__(limit)

    def held(self):
        if self.by_data:
            return len(self.placed)
        return sum(1 for c in self.conn.values() if c is not None)

    def _take(self, s, d):
        kind = d[2] >> 4
        if len(d) == 13 and kind == 0x2:
            if self.conn[s] is None:
                self.accepted += 1
            self.conn[s] = d[8]
            s.sendto(struct.pack('<BBBI', d[8], 0, 0x4 << 4, 0) + b'\0', self.server)
        elif len(d) == 13 and kind == 0x7 and self.conn[s] is not None:
            s.sendto(struct.pack('<BBBI', self.conn[s], 0, 0x8 << 4, 0) + b'\0' + d[8:12] +
                     struct.pack('<I', int(time.monotonic() * 1000) & 0xFFFFFFFF) + b'\0', self.server)
        elif len(d) > 8 and kind == 0xF and self.conn[s] is not None and d[0] == self.conn[s]:
            self.placed.add(s)
        elif len(d) == 524 and kind == 0x5 and self.conn[s] is not None:
            self.conn[s] = None
            self.placed.discard(s)
            self.closed += 1
            self.ask[s] = 0.0

    def step(self, now):
        for s in self.sockets:
            if self.conn[s] is None and now >= self.ask[s]:
                try:
                    s.sendto(self.request, self.server)
                except OSError:
                    pass
                self.ask[s] = now + 1.0
        ready, _, _ = select.select(self.sockets, [], [], 0.01)
        for s in ready:
            while True:
                try:
                    d = s.recv(2048)
                except OSError:  # nothing more waiting, or gone
                    break
                self._take(s, d)

    def close(self):
        for s in self.sockets:
            s.close()


def joins_beside(flood, seconds, join_one):
    """Starts the flood, calls join_one(n) for n = 0, 1, ... one after the
    other for `seconds`, and stops the flood; what the joins returned and
    the most places the flood held at once."""
    flood.start()
    started = time.monotonic()
    joins = []
    most = 0
    try:
        while time.monotonic() - started < seconds:
            most = max(most, flood.held())
            joins.append(join_one(len(joins)))
            most = max(most, flood.held())
    finally:
        flood.stop()
    return joins, most
