#!/usr/bin/env python3
"""Black-box join of the game server, written from the wire formats alone.

Starts the host program given as the first argument (it prints "PORT n"),
then two clients join over loopback. Transport datagrams: byte 0 connection
id; byte 1 bits 0-5 sequence, bits 6-7 the acknowledged sequence's low bits;
byte 2 bits 0-3 its high bits, bits 4-7 the type; bytes 3-6 the received
mask (bit i: sequence ack - i arrived); data packets add a 16-bit length.
Game packets are bit streams, least significant bit first: a 6-bit mask of
sections, then the event section as one block (8-bit count, 5-bit index,
resend flag) of events, each a 7-bit type and its fields.

The content checksum a client reports is CONTENT_CHECKSUM XOR the first
four bytes of the server's challenge read as a little-endian word.

Also usable as a module: make_packet() and the event writers give the
seeds of the game_join fuzz target.

Every client keeps a trace in memory: the sequence numbers it received and
the acknowledgement and mask it answered with, the event blocks by index
(read, held behind a missing one, or a copy of one already read, and
whether the server marked it resent), the blocks it sent, every ping with
what it named and the answer, and closes. A test prints the traces of all
its clients only when it fails (print_traces).
"""
import collections
import os
import random
import select
import socket
import struct
import sys
import time
import weakref

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'net',
                                'transport', 'tests', 'blackbox'))
from host_process import check, run_with_host  # noqa: E402

CONTENT_CHECKSUM = 0x51A7C0DE
WAIT = 30.0
RETRY = 1.0
TRACE_LINES = 20000  # the newest lines of each client's trace that are kept
STARTED = time.monotonic()
CLIENTS = []  # weak references to the clients made, in order, for print_traces


class BitWriter:
    def __init__(self):
        self.bits = []

    def u(self, value, n):
        for i in range(n):
            self.bits.append((value >> i) & 1)
        return self

    def flag(self, on):
        return self.u(1 if on else 0, 1)

    def s(self, value, n):
        self.flag(value < 0)
        return self.u(abs(value) & ((1 << (n - 1)) - 1), n - 1)

    def block(self, data, size):
        data = data[:size] + b'\0' * (size - len(data[:size]))
        for byte in data:
            self.u(byte, 8)
        return self

    def append(self, other):
        self.bits += other.bits
        return self

    def bytes(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)


class BitReader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def u(self, n):
        if self.at + n > len(self.data) * 8:
            raise EOFError
        value = 0
        for i in range(n):
            bit = (self.data[(self.at + i) // 8] >> ((self.at + i) % 8)) & 1
            value |= bit << i
        self.at += n
        return value

    def s(self, n):
        negative = self.u(1)
        magnitude = self.u(n - 1)
        return -magnitude if negative else magnitude

    def f(self):
        return struct.unpack('<f', struct.pack('<I', self.u(32)))[0]

    def counted(self):
        n = self.u(8)
        return bytes(self.u(8) for _ in range(n))

    def block(self, size):
        return bytes(self.u(8) for _ in range(size))


# Field layouts of the events a server sends while a client joins.
U, S, F, FL, C, B = 'u', 's', 'flag', 'f', 'counted', 'block'
SERVER_EVENTS = {
    4: ('Simulation', [(F,), (FL,)]),
    6: ('DestroyObject', [(U, 16)]),
    7: ('CreateObject', [(U, 32), (U, 16), (F,), (FL,), (FL,), (FL,), (FL,), (FL,), (FL,)]),
    8: ('CreatePlayer', [(U, 3), (U, 3), (U, 7), (F,), (U, 8), (U, 16), (U, 16), (U, 16), (U, 16), (F,), (B, 32),
                         (F,)]),
    10: ('SetVehicle', [(U, 8), (U, 16)]),
    11: ('ExitVehicle', [(F,), (U, 8)]),
    12: ('DestroyPlayer', [(U, 8)]),
    13: ('SetPlayerName', [(C,), (U, 8)]),
    14: ('AutoReload', [(F,), (U, 8)]),
    16: ('UpdateRate', [(U, 8)]),
    19: ('Map', [(F,), (C,), (U, 8), (C,)]),
    20: ('Challenge', [(B, 10), (S, 32), (C,), (U, 8)]),
    22: ('GameRules', [(FL,), (F,), (F,), (FL,), (U, 32), (U, 32), (F,), (F,), (F,), (F,), (F,), (FL,)]),
    23: ('WelcomeMsg', [(C,), (S, 8)]),
    24: ('ResetMap', [(U, 32)]),
    26: ('ServerInfo', [(C,), (C,), (C,)]),
    27: ('ServerInfo2', [(C,)]),
    29: ('CustomCombat', [(C,), (C,), (U, 8), (U, 8), (U, 8), (U, 8), (U, 8), (U, 8)]),
    36: ('GameStatus', [(U, 8)]),
    40: ('ChatFragment', [(U, 1)]),  # a first fragment adds its header; then a 4-bit length and the characters  # status 5 (restarting) adds a 5-byte password
    41: ('TimerSync', [(U, 32), (U, 32)]),
    42: ('ScoreMsg', [(U, 4), (U, 8)]),  # kills (3) and team kills (6) add victim, weapon, value
    48: ('StatsKills', [(U, 8), (U, 8)] + [(U, 32), (U, 16)] * 10),
    49: ('StatsShots', [(U, 8), (U, 8)] + [(U, 32), (U, 16)] * 10),
    50: ('StatsHits', [(U, 8), (U, 8)] + [(U, 32), (U, 16)] * 10),
    52: ('DataBaseComplete', [(U, 16), (U, 16)]),
    54: ('SetLevel', [(B, 64), (B, 64), (U, 8), (U, 8), (U, 16), (U, 8), (U, 16), (U, 16), (U, 8), (U, 32),
                      (U, 32)]),
    55: ('SessionId', [(B, 64)]),
    56: ('SetSkin', [(U, 8), (U, 8)]),
    57: ('SetTeam', [(U, 8), (U, 8)]),
}


def read_event(r):
    kind = r.u(7)
    if kind not in SERVER_EVENTS:
        raise ValueError('event type %d not in the table' % kind)
    name, fields = SERVER_EVENTS[kind]
    values = []
    for field in fields:
        method, *args = field
        values.append(getattr(r, method)(*args) if method != F else r.u(1))
    if name == 'GameStatus' and values[0] == 5:
        values.append(r.block(5))
    if name == 'ChatFragment':
        if values[0]:
            team, server, verbatim = r.u(1), r.u(1), r.u(1)
            values += [team, server, verbatim, None if server else r.u(8), r.u(8)]
        values.append(bytes(r.u(8) for _ in range(r.u(4))))
    if name == 'ScoreMsg' and values[0] in (3, 6):
        values += [r.u(8), r.u(32), r.s(9)]
    return name, values


# Client events.
def challenge_response(challenge, key=b'bb-client-1'):
    word = struct.unpack('<I', challenge[:4])[0]
    return (BitWriter().u(21, 7).block(key, 73).u(CONTENT_CHECKSUM ^ word, 32).u(0, 32).u(0, 32).s(-1, 32)
            .flag(False))


def connection_type(kind):
    return BitWriter().u(15, 7).u(kind, 3)


def create_player(name, team=1):
    w = BitWriter().u(8, 7).u(team, 3).u(1, 3).u(0, 7).flag(False).u(0, 8)
    for _ in range(4):
        w.u(0, 16)
    return w.flag(False).block(name.encode('latin-1'), 32).flag(True)


def set_player_name(name):
    data = name.encode('latin-1') + b'\0'
    w = BitWriter().u(13, 7).u(len(data), 8)
    for byte in data:
        w.u(byte, 8)
    return w.u(0, 8)


def database_ack():
    return BitWriter().u(53, 7)


def make_packet(block_index, events):
    """A game packet with one event block (or only the mask when empty)."""
    w = BitWriter()
    if not events:
        return w.u(0, 6).bytes()
    w.u(2, 6).u(len(events), 8).u(block_index & 31, 5).u(0, 1)
    for event in events:
        w.append(event)
    return w.bytes()


def header(conn, ptype, seq=0, ack=0, mask=0):
    return struct.pack('<BBBI', conn, (seq & 0x3F) | (ack & 0x03) << 6, (ack >> 2 & 0x0F) | ptype << 4,
                       mask & 0xFFFFFFFF)


def connect_request(reconnect=b''):
    """Protocol 4098, game 1210, no password, the reconnect digits if any."""
    return (header(0, 0x1) + b'\0' + struct.pack('<II', 4098, 1210) + b'\0' * 64 +
            reconnect[:4].ljust(4, b'\0'))


def disconnect_packet(conn, reason):
    return header(conn, 0x5) + b'\0' + struct.pack('<i', reason) + b'\0' * 512


def event_names(events):
    """The names of events in order, a run of one name written once with its count."""
    runs = []
    for name, _ in events:
        if runs and runs[-1][0] == name:
            runs[-1][1] += 1
        else:
            runs.append([name, 1])
    return ','.join(name if n == 1 else '%sx%d' % (name, n) for name, n in runs)


CLIENT_EVENTS = {8: 'CreatePlayer', 13: 'SetPlayerName', 15: 'ConnectionType', 21: 'ChallengeResponse',
                 47: 'SpawnRequest', 53: 'DataBaseAck'}


def client_event_names(events):
    """The names of events a client writes (BitWriters), by their 7-bit type."""
    kinds = [sum(bit << i for i, bit in enumerate(e.bits[:7])) for e in events]
    return event_names([(CLIENT_EVENTS.get(k, 'type %d' % k), None) for k in kinds])


def print_traces(out=sys.stdout):
    for c in (ref() for ref in CLIENTS):
        if c is None:
            continue
        lines = list(c.trace)
        print('--- trace of %s (connection %s): %d lines%s; server packets lost %d, pings %d, blocks read %d, '
              'closed %s' % (c.name, c.conn, len(lines), ' (the oldest dropped)' if len(lines) == TRACE_LINES else '',
                            c.lost, c.pings, c.blocks_read, c.closed), file=out)
        for line in lines:
            print(line, file=out)
    out.flush()


class GameClient:
    def __init__(self, port, name, source='127.0.0.1'):
        self.name = name
        self.s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.s.bind((source, 0))
        self.server = ('127.0.0.1', port)
        self.conn = None
        self.seq = 0
        self.last = 0
        self.mask = 0
        self.block = 0
        self.expected_block = 0
        self.events = []
        self.history = []
        self.denied = None
        self.pending = {}  # event blocks that arrived ahead of a missing one, by index
        self.lost = 0  # server sequence numbers that never arrived
        self.closed = None  # the reason of the server's disconnect
        self.company = []  # clients of the same test that keep answering while this one waits
        self.pings = 0
        self.blocks_read = 0
        self.trace = collections.deque(maxlen=TRACE_LINES)
        self.quiet_run = None  # [first, last, packets, lost] of the packets without events noted last
        CLIENTS[:] = [ref for ref in CLIENTS if ref() is not None] + [weakref.ref(self)]

    def note(self, text):
        self.quiet_run = None
        self.trace.append('%9.3f %s' % (time.monotonic() - STARTED, text))

    def note_quiet(self, s, gap):
        """A data packet without events: runs of them share one line."""
        lost = gap - 1 if 1 <= gap <= 31 else 0
        run = self.quiet_run
        if run is None or not self.trace:
            self.note('')
            run = self.quiet_run = [s, s, 0, 0]
        run[1:] = [s, run[2] + 1, run[3] + lost]
        stamp = self.trace[-1][:9]
        self.trace[-1] = '%s rx s%d..s%d: %d packets without events, %d lost before them; acked s%d mask %08x' % (
            stamp, run[0], run[1], run[2], run[3], self.last, self.mask)

    def connect(self, reconnect=b''):
        """Asks for a place, with the reconnect password of a restarted server
        when given, and asks again each second until an answer arrives (the
        answer may be lost); a denial's reason is kept in `denied`."""
        request = connect_request(reconnect)
        deadline = time.monotonic() + WAIT
        ask = 0
        while time.monotonic() < deadline:
            if time.monotonic() >= ask:
                self.s.sendto(request, self.server)
                self.note('tx connect request%s' % (' with reconnect digits' if reconnect else ''))
                ask = time.monotonic() + RETRY
            d = self.recv(min(deadline, ask))
            if d is not None and len(d) == 16 and d[2] >> 4 == 0x3:
                self.denied = struct.unpack_from('<i', d, 8)[0]
                self.note('rx denied, reason %d' % self.denied)
                return False
            if d is not None and len(d) == 13 and d[2] >> 4 == 0x2:
                self.conn = d[8]
                self.s.sendto(header(self.conn, 0x4) + b'\0', self.server)
                self.note('rx accept as connection %d; tx accept acknowledgement' % self.conn)
                return True
        self.note('no answer to the connect requests')
        return False

    def recv(self, deadline):
        """The next datagram, or None at the deadline. Meanwhile the
        company's clients read and answer theirs, so that a client waiting
        for another's join is not timed out for its silence."""
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            company = [c for c in self.company if c.closed is None and c.s.fileno() >= 0]
            if company:
                ready, _, _ = select.select([self.s] + [c.s for c in company], [], [], left)
                for c in company:
                    if c.s in ready:
                        c.take_waiting()
                if self.s not in ready:
                    continue
            self.s.settimeout(left)
            try:
                data, sender = self.s.recvfrom(4096)
            except socket.timeout:
                return None
            # Another check's server may still send to a port this one was given.
            if sender == self.server:
                return data

    def take_waiting(self):
        """Reads every datagram already waiting, without waiting for more."""
        self.s.setblocking(False)
        try:
            while self.closed is None:
                try:
                    d, sender = self.s.recvfrom(4096)
                except (BlockingIOError, InterruptedError):
                    return
                if sender == self.server:
                    self.take(d)
        finally:
            self.s.setblocking(True)

    def send(self, events):
        payload = make_packet(self.block, events)
        if events:
            self.note('tx s%d block %d: %s' % ((self.seq + 1) & 0x3F, self.block & 31, client_event_names(events)))
            self.block += 1
        self.seq = (self.seq + 1) & 0x3F
        self.s.sendto(header(self.conn, 0xF, self.seq, self.last, self.mask) + struct.pack('<H', len(payload)) +
                      payload, self.server)

    def take(self, d):
        """Reads one server datagram; answers data with an acknowledgement
        and a ping request with a ping response; keeps the reason of a
        disconnect."""
        if len(d) == 524 and d[2] >> 4 == 0x5:
            reason = struct.unpack_from('<i', d, 8)[0]
            self.note('rx disconnect, reason %d' % reason)
            if self.closed is None:
                self.closed = reason
            return
        if len(d) == 13 and d[2] >> 4 == 0x7 and self.conn is not None:
            self.answer_ping(d)
            return
        if len(d) < 9 or d[0] != self.conn or d[2] >> 4 != 0xF:
            self.note('rx %d bytes of type %d, not for this connection' % (len(d), d[2] >> 4 if len(d) > 2 else -1))
            return
        s, gap = self.sequence(d)
        length = struct.unpack_from('<H', d, 7)[0]
        r = BitReader(d[9:9 + length])
        try:
            sections = r.u(6)
            if sections & 1 == 0 and sections & 2:
                count = r.u(8)
                index = r.u(5)
                resend = r.u(1)
                events = []
                try:
                    for _ in range(count):
                        events.append(read_event(r))
                except (EOFError, ValueError) as error:
                    # The block still counts: the stream goes on behind it.
                    print('%s: block %d not read whole after %s: %s' %
                          (self.name, index, [e for e, _ in events], error))
                self.note_data(s, gap)
                for ready in self.accept_block(index, resend, events):
                    self.events += ready
                    self.history += ready
            else:
                self.note_quiet(s, gap)
        except (EOFError, ValueError) as error:
            print('%s: packet not read: %s' % (self.name, error))
        self.send([])

    def sequence(self, d):
        """Takes a data packet's sequence number into the acknowledgement
        and mask; the sequence and its distance from the last one."""
        s = d[1] & 0x3F
        gap = (s - self.last) & 0x3F
        if 1 <= gap <= 31:
            self.lost += gap - 1
            self.mask = ((self.mask << gap) | 1) & 0xFFFFFFFF
            self.last = s
        return s, gap

    def note_data(self, s, gap):
        self.note('rx s%d%s; acked s%d mask %08x' % (
            s, (', %d lost before it' % (gap - 1) if gap > 1 else '') if 1 <= gap <= 31 else
            ', stale (last s%d)' % self.last, self.last, self.mask))

    def accept_block(self, index, resend, events):
        """Blocks are read in index order: one that runs ahead of a lost one
        waits for it; one already read is not read again. The lists of
        events now ready, in order."""
        names = event_names(events)
        ahead = (index - self.expected_block) & 31
        if ahead >= 16:
            self.note('  block %d%s (%s): a copy of one read, dropped' % (index, ' resent' if resend else '', names))
            return []
        if index in self.pending:
            self.note('  block %d%s: a copy of one held, dropped' % (index, ' resent' if resend else ''))
            return []
        self.pending[index] = events
        ready = []
        while self.expected_block in self.pending:
            ready.append(self.pending.pop(self.expected_block))
            self.expected_block = (self.expected_block + 1) & 31
        self.blocks_read += len(ready)
        if ready:
            self.note('  block %d%s (%s): read%s' % (index, ' resent' if resend else '', names,
                                                     ', with %d held behind it' % (len(ready) - 1) if len(ready) > 1
                                                     else ''))
        else:
            self.note('  block %d%s (%s): held, block %d missing' % (index, ' resent' if resend else '', names,
                                                                   self.expected_block))
        return ready

    def answer_ping(self, d):
        """A ping request names the server's last data packet (byte 1, when
        byte 12 is 1): the ones up to it that did not come are lost. The
        response carries the acknowledgement, echoes bytes 8-11 and adds the
        client's time."""
        self.pings += 1
        named = ''
        if d[12] == 1:
            gap = ((d[1] & 0x3F) - self.last) & 0x3F
            named = ' naming s%d' % (d[1] & 0x3F)
            if 1 <= gap <= 31:
                self.lost += gap
                self.mask = (self.mask << gap) & 0xFFFFFFFF
                self.last = d[1] & 0x3F
                named += ', %d lost up to it' % gap
        now = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self.s.sendto(header(self.conn, 0x8, self.seq, self.last, self.mask) + b'\0' + d[8:12] +
                      struct.pack('<I', now) + bytes([1 if self.seq else 0]), self.server)
        self.note('rx ping%s; answered, acked s%d mask %08x' % (named, self.last, self.mask))

    def wait_for(self, name, accept=lambda values: True, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while True:
            for i, (event, values) in enumerate(self.events):
                if event == name and accept(values):
                    del self.events[:i + 1]
                    return values
            d = self.recv(deadline)
            if d is None:
                self.note('no %s came within %g s' % (name, timeout))
                return None
            self.take(d)

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            d = self.recv(deadline)
            if d is not None:
                self.take(d)

    def close(self):
        self.s.close()


def name_of(values):
    return values[10].rstrip(b'\0').decode('latin-1')


def join(port, name, reconnect=b'', client=GameClient, company=()):
    """Joins a client; the company's clients answer the server meanwhile."""
    c = client(port, name)
    c.company = list(company)
    check(c.connect(reconnect), '%s is accepted by the transport' % name)
    challenge = c.wait_for('Challenge')
    check(challenge is not None and len(challenge[0]) == 10, '%s gets a challenge' % name)
    c.send([challenge_response(challenge[0]), connection_type(5)])
    check(c.wait_for('DataBaseComplete') is not None, '%s receives the world database' % name)
    rules = c.wait_for('GameRules')
    check(rules is not None, '%s receives the game rules' % name)
    c.send([create_player(name)])
    own = c.wait_for('CreatePlayer', lambda v: name_of(v) == name and v[3] == 0)
    check(own is not None, '%s receives its own player record' % name)
    c.send([database_ack()])
    check(c.wait_for('Simulation', lambda v: v[0] == 1) is not None, '%s is told the simulation runs' % name)
    return c, own


def run(port):
    a, a_record = join(port, 'Alpha')
    b, _ = join(port, 'Bravo')
    check(any(e == 'CreatePlayer' and name_of(v) == 'Alpha' and v[3] == 1 for e, v in b.history),
          'the second client sees the first player')

    # Junk from elsewhere: random datagrams and forged headers.
    rng = random.Random(11)
    junk = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    junk.bind(('127.0.0.1', 0))
    for i in range(2000):
        size = rng.randrange(0, 200)
        data = bytes(rng.randrange(256) for _ in range(size))
        if i % 2 and size >= 9:
            data = bytes([a.conn if i % 4 == 1 else b.conn]) + data[1:2] + bytes([0xF0 | (data[2] & 0x0F)]) + data[3:]
        junk.sendto(data, ('127.0.0.1', port))
    junk.close()
    a.pump(0.5)
    b.pump(0.5)

    a.send([set_player_name('Alpha2')])
    renamed = b.wait_for('SetPlayerName', lambda v: v[0].startswith(b'Alpha2'))
    check(renamed is not None and renamed[1] == a_record[4], 'after the junk both clients are still joined')
    a.close()
    b.close()


def main():
    return run_with_host([sys.argv[1]], run)


if __name__ == '__main__':
    sys.exit(main())
