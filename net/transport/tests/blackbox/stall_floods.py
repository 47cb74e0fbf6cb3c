"""Floods of clients that begin to join and then stall, for the black-box
tests of the transport and for stall_measure.py against the real server,
written from the wire format (see transport_client.py for the header and
connect_flood.py for the request).

Stallers: clients that ask (once a second until accepted), acknowledge
their accept, answer every ping, take the join steps their session gives
them and then nothing more; when the server closes one, it asks again at
once from the same port. The session by default speaks to transport_host
with "join2": it sends one payload, "step", which takes the first of the
two join steps, and waits for it to come back.

RotatingFlood: one new client after the other, each from the next of many
addresses in turn, `rate` a second: each acknowledges its accept and
answers pings but takes no step; a client the server closes is done, and
its address asks again when its turn comes round.

NeverAcknowledged: connect requests from many addresses in turn, `rate` a
second, each from a socket of its own, never acknowledged.
"""
import collections
import select
import socket
import struct
import time

from connect_flood import Background, connect_request


def header(conn, kind, seq=0, ack=0, mask=0):
    return struct.pack('<BBBI', conn, (seq & 0x3F) | (ack & 0x03) << 6, (ack >> 2 & 0x0F) | kind << 4,
                       mask & 0xFFFFFFFF)


def kind_of(d):
    return d[2] >> 4 if len(d) > 2 else -1


def is_accept(d):
    return len(d) == 13 and kind_of(d) == 0x2


def is_disconnect(d):
    return len(d) == 524 and kind_of(d) == 0x5


def is_ping(d):
    return len(d) == 13 and kind_of(d) == 0x7


def ping_answer(conn, d):
    return (header(conn, 0x8) + b'\0' + d[8:12] + struct.pack('<I', int(time.monotonic() * 1000) & 0xFFFFFFFF) +
            b'\0')


def loopback_addresses(count, first=(1, 1)):
    """`count` loopback addresses from 127.0.<first> on, skipping .0 and .255."""
    third, fourth = first
    out = []
    while len(out) < count:
        if 1 <= fourth <= 254:
            out.append('127.0.%d.%d' % (third, fourth))
        fourth += 1
        if fourth > 254:
            third, fourth = third + 1, 1
    return out


class PayloadStep:
    """The session of transport_host "join2": after the acknowledgement one
    payload, "step"; the step is taken once it comes back."""

    def __init__(self):
        self.conn = None
        self.seq = 0
        self.stepped = False

    def accepted(self, conn):
        """The datagrams to send on the accept."""
        self.conn, self.seq, self.stepped = conn, 1, False
        return [header(conn, 0x4) + b'\0', header(conn, 0xF, seq=1) + struct.pack('<H', 4) + b'step']

    def take(self, d):
        """The datagrams to send for a datagram of the connection."""
        if is_ping(d):
            return [ping_answer(self.conn, d)]
        if kind_of(d) == 0xF and len(d) >= 13 and d[0] == self.conn and d[9:13] == b'step':
            self.stepped = True
        return []

    def closed(self):
        self.conn = None
        self.stepped = False


class Staller:
    def __init__(self, address, server, session):
        self.s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.s.bind((address, 0))
        self.s.setblocking(False)
        self.address = address
        self.server = server
        self.session = session
        self.conn = None
        self.ask = 0.0

    def send(self, datagrams):
        for d in datagrams:
            try:
                self.s.sendto(d, self.server)
            except OSError:
                pass


class Stallers(Background):
    """`per_address` clients from each of `addresses`, each with a session
    made by `session()`. Counts accepts and closes; `stepped()` is the
    number of clients whose session has taken its steps on the connection
    they hold now, `each_closed()` whether every client was closed at least
    once. Bounded: stops by itself after `limit` seconds."""

    def __init__(self, port, addresses, per_address=1, session=PayloadStep, limit=120.0):
        self.server = ('127.0.0.1', port)
        self.request = connect_request()
        self.clients = [Staller(a, self.server, session()) for a in addresses for _ in range(per_address)]
        self.by_socket = {c.s: c for c in self.clients}
        self.closes = {c.s: 0 for c in self.clients}
        self.accepted = 0
        self.closed = 0
        self.ids = collections.Counter()  # the ids of the accepts
        super().__init__(limit)

    def held(self):
        return sum(1 for c in self.clients if c.conn is not None)

    def stepped(self):
        return sum(1 for c in self.clients if c.conn is not None and c.session.stepped)

    def each_closed(self):
        return all(n > 0 for n in self.closes.values())

    def _take(self, c, d):
        if is_accept(d):
            if c.conn is None:
                self.accepted += 1
                c.conn = d[8]
                self.ids[c.conn] += 1
                c.send(c.session.accepted(c.conn))
            else:
                c.send([header(c.conn, 0x4) + b'\0'])
        elif is_disconnect(d):
            if c.conn is not None:
                self.closed += 1
                self.closes[c.s] += 1
                c.conn = None
                c.session.closed()
                c.send([self.request])  # at once
                c.ask = time.monotonic() + 1.0
        elif c.conn is not None:
            c.send(c.session.take(d))

    def step(self, now):
        for c in self.clients:
            if c.conn is None and now >= c.ask:
                c.send([self.request])
                c.ask = now + 1.0
        ready, _, _ = select.select(list(self.by_socket), [], [], 0.01)
        for s in ready:
            c = self.by_socket[s]
            while True:
                try:
                    d, sender = s.recvfrom(4096)
                except OSError:  # nothing more waiting
                    break
                if sender == self.server:
                    self._take(c, d)

    def close(self):
        for c in self.clients:
            c.s.close()


class InTurn(Background):
    """A flood from `addresses` in turn, `rate` a second, to the server at
    127.0.0.1 `port`."""

    def __init__(self, port, addresses, rate, limit):
        self.server = ('127.0.0.1', port)
        self.request = connect_request()
        self.addresses = addresses
        self.interval = 1.0 / rate
        super().__init__(limit)


class RotatingFlood(InTurn):
    """A new client each 1/rate s from the next of `addresses`, in turn.
    Each acknowledges its accept and answers pings, nothing more; once the
    server closes it, it is done. Counts the clients started, accepted and
    closed."""

    def __init__(self, port, addresses, rate, limit=300.0):
        self.next_address = 0
        self.due = 0.0
        self.live = {}  # socket -> [address, conn, next ask]
        self.by_address = {}
        self.started = 0
        self.accepted = 0
        self.closed = 0
        self.ids = collections.Counter()
        super().__init__(port, addresses, rate, limit)

    def held(self):
        return sum(1 for v in self.live.values() if v[1] is not None)

    def _drop(self, s):
        address = self.live.pop(s)[0]
        if self.by_address.get(address) is s:
            del self.by_address[address]
        s.close()

    def step(self, now):
        if not self.due:
            self.due = now
        while self.due <= now:
            address = self.addresses[self.next_address]
            self.next_address = (self.next_address + 1) % len(self.addresses)
            old = self.by_address.get(address)
            if old is not None:
                self._drop(old)
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            s.setblocking(False)
            self.live[s] = [address, None, 0.0]
            self.by_address[address] = s
            self.started += 1
            self.due += self.interval
        for s, v in self.live.items():
            if v[1] is None and now >= v[2]:
                try:
                    s.sendto(self.request, self.server)
                except OSError:
                    pass
                v[2] = now + 1.0
        ready, _, _ = select.select(list(self.live), [], [], 0.005)
        for s in ready:
            while s in self.live:
                try:
                    d, sender = s.recvfrom(4096)
                except OSError:
                    break
                if sender != self.server:
                    continue
                v = self.live[s]
                if is_accept(d):
                    if v[1] is None:
                        self.accepted += 1
                        self.ids[d[8]] += 1
                    v[1] = d[8]
                    s.sendto(header(v[1], 0x4) + b'\0', self.server)
                elif is_ping(d) and v[1] is not None:
                    s.sendto(ping_answer(v[1], d), self.server)
                elif is_disconnect(d) and v[1] is not None:
                    self.closed += 1
                    self._drop(s)

    def close(self):
        for s in list(self.live):
            s.close()
        self.live.clear()


class NeverAcknowledged(InTurn):
    """Connect requests from `addresses` in turn, `rate` a second, each from
    a socket of its own, never acknowledged. With `backlog` a late step
    sends all that fell due meanwhile; without, it sends one, and the pace
    goes on from then."""

    def __init__(self, port, addresses, rate, limit=120.0, backlog=False):
        self.backlog = backlog
        self.sent = 0
        self.next = 0.0
        super().__init__(port, addresses, rate, limit)

    def held(self):
        return 0

    def _send(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind((self.addresses[self.sent % len(self.addresses)], 0))
            s.sendto(self.request, self.server)
        except OSError:
            pass
        finally:
            s.close()
        self.sent += 1

    def step(self, now):
        if not self.backlog:
            if now >= self.next:
                self._send()
                self.next = max(self.next + self.interval, now)
            time.sleep(0.002)
            return
        if not self.next:
            self.next = now
        while self.next <= now:
            self._send()
            self.next += self.interval
        time.sleep(max(0.0, min(0.005, self.next - time.monotonic())))

    def close(self):
        pass
