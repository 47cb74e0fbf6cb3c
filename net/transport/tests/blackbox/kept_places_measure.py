#!/usr/bin/env python3
"""Kept places across the restart between maps, from outside, on the real
server program (demo mod, no bots), written from the wire formats.

  kept_places_measure.py <gamehost> forger|former|reserved|reserved-password|guesser|guesser-waits|stale
                         [places] [--rtt ms] [--bots]

Players join from addresses of their own (127.0.8.1 on), one for each of
the <places> (8; 4 for "reserved"); admin.runNextLevel through the remote
console (tools/rcon.py) restarts the program and tells them the digits.
Then, counted from the restarted server's "Server running":
  forger    a blind forger of the first player's address (fresh ports)
            sends 4 wrong codes, then every code from 0000 at 1,000 a
            second, never reading an answer; players 2-5 come back at once,
            the first and 6-8 after 12 s (the sweep done); two newcomers
            (127.0.9.1-2) ask once a second from 0.5 s on;
  former    the first player, from 8 ports of his address, sends his code
            every 2 s on each and never joins; players 2-6 come back at
            once, 7 and 8 after 20 s;
  reserved  4 places, one of them reserved: the first player joined with
            the reserved password and is told the variant; 4 wrong codes
            from other ports of his address, then he comes back on the
            digits he was told (no password; with "reserved-password" his
            reserved password too, as his client still has it), the others
            at once.
  guesser   one place more than the players; a stranger (127.0.9.5, never
            told) guesses a code, joins as a newcomer when let in, leaves
            and asks again with the next one: 5 wrong codes, the right
            one, a wrong one; players 2-6 come back at once, the first, 7 and 8
            after 12 s;
  guesser-waits  the same stranger sends nothing until the restart, then
            at once 12 codes from 12 ports (the right one 6th), joining on
            each accept; the players as for "guesser";
  stale     just before each player comes back (0.2 s), one datagram from
            his address: from the port he comes back on (players 1-4) or
            from another (his neighbour, players 5-8), a connect request
            with a wrong code, one with the right code (never
            acknowledged), a data packet and a disconnect on his old id,
            in turn; all come back at 0.3 s;
  flooded   requests never acknowledged from the restart on for 40 s,
            4,000 a second from 1,000 addresses (--flood addresses,rate
            for others), each from the next port of its address; players
            2-5 come back at 0.3 s (the 5th leaves 3 s after, making
            room), the others after 12 s.
With --rtt every returner and newcomer speaks through the delay relay at
that round trip (the first program's joins are on loopback); with --bots
the level keeps its bots (ids 248-255). Every returner asks once a second
on his digits until accepted (60 s at most), then joins and stays. Prints, for each, the seconds until its
accept, the refusals, and whether it joined; then who of the newcomers got
in. Exit status 0 once the figures are printed.
"""
import collections
import os
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_TESTS = os.path.join(HERE, '..', '..', '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox')
sys.path.insert(0, HERE)
sys.path.insert(0, GAME_TESTS)
import connect_flood  # noqa: E402
from gamehost_remote_command import CONSOLE_PASSWORD, USER, admin_settings  # noqa: E402
from gamehost_run import REPO, free_udp_port, play_demo_copy  # noqa: E402
from join_client import (GameClient, challenge_response, connect_request, connection_type, create_player,  # noqa: E402
                         database_ack, header, join, name_of)
from delay_relay import DelayRelay  # noqa: E402
from join_client import disconnect_packet  # noqa: E402
from stall_measure import until  # noqa: E402

BOT_IDS = range(248, 256)

RESERVED_PASSWORD = 'resv1'
WINDOW = 60.0


def request_with(password, reconnect):
    """An 84-byte connect request with a password and reconnect digits."""
    pw = password.encode()[:63]
    return (header(0, 0x1) + b'\0' + struct.pack('<II', 4098, 1210) + pw + b'\0' * (64 - len(pw)) +
            reconnect[:4].ljust(4, b'\0'))


def valid(code, digits):
    lower = str((int(digits[0]) + 9) % 10) + digits[1:]
    return code in (digits, lower)


class PasswordClient(GameClient):
    """Asks with a password, once a second until answered."""
    password = b''

    def connect(self, reconnect=b''):
        request = connect_flood.connect_request(self.password)
        deadline = time.monotonic() + 30.0
        ask = 0
        while time.monotonic() < deadline:
            if time.monotonic() >= ask:
                self.s.sendto(request, self.server)
                ask = time.monotonic() + 1.0
            d = self.recv(min(deadline, ask))
            if d is not None and len(d) == 16 and d[2] >> 4 == 0x3:
                self.denied = struct.unpack_from('<i', d, 8)[0]
                return False
            if d is not None and len(d) == 13 and d[2] >> 4 == 0x2:
                self.conn = d[8]
                self.s.sendto(header(self.conn, 0x4) + b'\0', self.server)
                return True
        return False


class Returner(threading.Thread):
    """Asks with `request` once a second from `source` until accepted (at
    most WINDOW s), joins and stays until `stop`."""

    def __init__(self, port, name, source, request, delay, began, stop, shown=None, before=None, rejoin=None):
        super().__init__(daemon=True)
        self.port, self.name, self.source, self.request = port, name, source, request
        self.delay, self.began, self.stop = delay, began, stop
        self.shown = shown or source
        # before(socket, server): sent 0.2 s before the first request.
        self.before = before
        # rejoin: the requests of a guesser that leaves once joined and asks
        # again with the next.
        self.rejoin = rejoin
        self.joins = 0
        self.leave_after = None
        self.outcomes = []
        self.ids = collections.Counter()
        self.denials = collections.Counter()
        self.accepted_at = None
        self.asked_at = None
        self.what = 'not started'
        self.conn = None

    def run(self):
        if self.rejoin is None:
            return self.run_once(self.request)
        for request in self.rejoin:
            if self.stop.is_set():
                break
            self.run_once(request, rejoining=True)
            self.outcomes.append('%s%s' % (self.what, ' on id %s' % self.conn if self.conn is not None else ''))
            self.accepted_at = None
            self.conn = None
        return None

    def run_once(self, request, rejoining=False):
        wait = self.began + self.delay - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        c = GameClient(self.port, self.name, self.source)
        if self.before is not None:
            self.before(c.s, c.server)
            time.sleep(0.2)
        self.asked_at = self.asked_at or time.monotonic()
        self.request = request
        try:
            asked = time.monotonic()
            while c.conn is None and time.monotonic() < asked + (10.0 if rejoining else WINDOW) and \
                    not self.stop.is_set():
                c.s.sendto(self.request, c.server)
                deadline = time.monotonic() + 1.0
                while c.conn is None:
                    d = c.recv(deadline)
                    if d is None:
                        break
                    if len(d) == 16 and d[2] >> 4 == 0x3:
                        self.denials[struct.unpack_from('<i', d, 8)[0]] += 1
                    elif len(d) == 13 and d[2] >> 4 == 0x2:
                        c.conn = self.conn = d[8]
                        self.ids[c.conn] += 1
                        self.accepted_at = time.monotonic()
                        c.s.sendto(header(c.conn, 0x4) + b'\0', c.server)
                rest = deadline - time.monotonic()
                if c.conn is None and rest > 0:
                    time.sleep(rest)
            if c.conn is None:
                self.what = 'no accept'
                return
            challenge = until(c, 'Challenge', timeout=15.0)
            if challenge is None:
                self.what = 'no challenge (closed %s)' % c.closed
                return
            c.send([challenge_response(challenge[0]), connection_type(5)])
            if until(c, 'GameRules', timeout=15.0) is None:
                self.what = 'no game rules (closed %s)' % c.closed
                return
            c.send([create_player(self.name)])
            if until(c, 'CreatePlayer', lambda v: name_of(v) == self.name and v[3] == 0, 15.0) is None:
                self.what = 'no player (closed %s)' % c.closed
                return
            c.send([database_ack()])
            if until(c, 'Simulation', lambda v: v[0] == 1, 15.0) is None:
                self.what = 'no simulation (closed %s)' % c.closed
                return
            self.what = 'joined'
            self.joins += 1
            if self.leave_after is not None:
                c.pump(self.leave_after)
                for _ in range(3):
                    c.s.sendto(disconnect_packet(c.conn, 0), c.server)
                self.what = 'joined, left after %.0f s' % self.leave_after
                return
            if rejoining:
                for _ in range(3):
                    c.s.sendto(disconnect_packet(c.conn, 0), c.server)
                return
            while not self.stop.is_set() and c.closed is None:
                c.pump(0.5)
            if c.closed is not None:
                self.what = 'joined, then closed %s' % c.closed
        finally:
            c.close()

    def line(self):
        took = ('accepted after %.2f s' % (self.accepted_at - self.asked_at)) if self.accepted_at else 'never accepted'
        refused = ', '.join('%d x reason %d' % (n, r) for r, n in sorted(self.denials.items())) or 'none'
        if self.rejoin is not None:
            return '%-9s %s (asked from %.1f s after the restart): %d codes, accepted on ids %s, joined %d times; ' \
                'refused %s; in turn: %s' % (self.name, self.shown, (self.asked_at or self.began) - self.began,
                                             len(self.rejoin), dict(self.ids), self.joins, refused,
                                             ', '.join(self.outcomes))
        return '%-9s %s (asked %.1f s after the restart): %s, refused %s; %s' % (
            self.name, self.shown, (self.asked_at or self.began) - self.began, took, refused, self.what)


def blind_sweep(port, address, codes, rate):
    """One request for each code from a fresh port of `address`, `rate` a
    second, answers never read."""
    server = ('127.0.0.1', port)
    began = time.monotonic()
    for i, code in enumerate(codes):
        wait = began + i / rate - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind((address, 0))
            s.sendto(connect_request(code.encode()), server)
        except OSError:
            pass
        s.close()


def repeater(port, address, code, ports, every, stop):
    """`ports` sockets of `address` each sending the code every `every` s,
    never acknowledging; counts the accepts they had."""
    server = ('127.0.0.1', port)
    socks = []
    for _ in range(ports):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((address, 0))
        s.setblocking(False)
        socks.append(s)
    accepted = set()
    while not stop.is_set():
        for s in socks:
            s.sendto(connect_request(code.encode()), server)
        end = time.monotonic() + every
        while time.monotonic() < end and not stop.is_set():
            for s in socks:
                while True:
                    try:
                        d, src = s.recvfrom(4096)
                    except BlockingIOError:
                        break
                    if src == server and len(d) == 13 and d[2] >> 4 == 0x2:
                        accepted.add(s.getsockname()[1])
            time.sleep(0.05)
    for s in socks:
        s.close()
    return accepted


def stale_datagram(kind, conn, code, wrong):
    if kind == 'request-wrong':
        return connect_request(wrong.encode())
    if kind == 'request-right':
        return connect_request(code.encode())
    if kind == 'data':
        return header(conn, 0xF, 5, 3, 0x7) + struct.pack('<H', 4) + b'\x01\x02\x03\x04'
    return disconnect_packet(conn, 0)


STALE = [('own', k) for k in ('request-wrong', 'request-right', 'data', 'disconnect')] + \
    [('neighbour', k) for k in ('request-wrong', 'request-right', 'data', 'disconnect')]


def main():
    argv = list(sys.argv)
    bots = '--bots' in argv
    if bots:
        argv.remove('--bots')
    rtt = 0.0
    if '--rtt' in argv:
        at = argv.index('--rtt')
        rtt = float(argv[at + 1]) / 1000
        del argv[at:at + 2]
    flood = (1000, 4000.0)
    if '--flood' in argv:
        at = argv.index('--flood')
        count, rate = argv[at + 1].split(',')
        flood = (int(count), float(rate))
        del argv[at:at + 2]
    exe, scenario = argv[1], argv[2]
    with_password = scenario == 'reserved-password'
    if with_password:
        scenario = 'reserved'
    places = int(argv[3]) if len(argv) > 3 else (4 if scenario == 'reserved' else 8)
    console_port = free_udp_port()
    addresses = ['127.0.8.%d' % (i + 1) for i in range(places)]
    guessing = scenario in ('guesser', 'guesser-waits')
    settings = {'serverMaxPlayers': places + (1 if guessing else 0)}
    if scenario == 'reserved':
        settings.update({'serverNumReservedSlots': 1, 'serverReservedPassword': '"%s"' % RESERVED_PASSWORD})

    def prepare(mod):
        admin_settings(mod, console_port)

    def rcon(line):
        return subprocess.Popen([sys.executable, os.path.join(REPO, 'tools', 'rcon.py'), '--port', str(console_port),
                                 '--user', USER, line], env=dict(os.environ, GAMEHOST_RCON_PASSWORD=CONSOLE_PASSWORD),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def play(server, _mod):
        deadline = time.monotonic() + 60
        while rcon('admin.timeBeforeRestartMap 1').wait() != 0:
            if time.monotonic() > deadline:
                raise AssertionError('the remote console does not log in')
            time.sleep(1.0)
        players = []
        for i, address in enumerate(addresses):
            def client(port, n, a=address, reserved=(scenario == 'reserved' and i == 0)):
                c = PasswordClient(port, n, source=a)
                c.password = RESERVED_PASSWORD.encode() if reserved else b''
                return c
            c, _ = join(server.port, 'Back%d' % i, company=players, client=client)
            players.append(c)
        first_start = server.output.find('Server running')
        restart = rcon('admin.runNextLevel')
        deadline = time.monotonic() + 60.0
        while time.monotonic() < deadline and any(c.closed is None for c in players):
            for c in players:
                if c.closed is None:
                    c.pump(0.05)
        restart.wait(30)
        digits = {}
        for c in players:
            told = [values[1] for event, values in c.history if event == 'GameStatus' and values[0] == 5]
            digits[c.name] = told[0][:4].decode('latin-1') if told else None
            c.close()
        print('told: %s' % digits, flush=True)
        if server.wait_for_output('Server running', 90, first_start + 1) < 0:
            raise AssertionError('the server does not start again')
        began = time.monotonic()
        code = digits['Back1']
        stop = threading.Event()
        returners = []
        relay = DelayRelay(('127.0.0.1', server.port)).start() if rtt > 0 else None

        def where(address):
            """(port, source) a client of `address` speaks to."""
            if relay is None:
                return server.port, address
            return relay.endpoint(address, rtt), '127.0.0.1'

        def back(i, delay, password='', before=None):
            port, source = where(addresses[i])
            r = Returner(port, 'Back%d' % i, source, request_with(password, digits['Back%d' % i].encode()),
                         delay, began, stop, shown=addresses[i], before=before)
            returners.append(r)
            r.start()

        newcomers = []
        helpers = []
        if scenario == 'forger':
            wrong = [c for c in ('0000', '1111', '2222', '3333', '4444', '5555', '6666') if not valid(c, code)][:4]
            sweep = wrong + ['%04d' % n for n in range(10000)]
            t = threading.Thread(target=blind_sweep, args=(server.port, addresses[0], sweep, 1000.0), daemon=True)
            t.start()
            helpers.append(t)
            for i in range(1, min(5, places)):
                back(i, 0.3)
            for i in [0] + list(range(5, places)):
                back(i, 12.0)
            for n in range(2):
                port, source = where('127.0.9.%d' % (n + 1))
                r = Returner(port, 'New%d' % n, source, connect_request(), 0.5, began, stop,
                             shown='127.0.9.%d' % (n + 1))
                r.start()
                newcomers.append(r)
        elif scenario == 'former':
            held = []
            t = threading.Thread(target=lambda: held.append(repeater(server.port, addresses[0], digits['Back0'], 8,
                                                                     2.0, stop)), daemon=True)
            t.start()
            helpers.append(t)
            for i in range(1, min(6, places)):
                back(i, 0.3)
            for i in range(6, places):
                back(i, 20.0)
        elif scenario == 'reserved':
            mine = digits['Back0']
            wrong = [c for c in ('0000', '1111', '2222', '3333', '4444', '5555', '6666')
                     if not valid(c, code) and c != mine][:4]
            print('the holder was told %s, the others %s; forged: %s' % (mine, code, wrong), flush=True)
            blind_sweep(server.port, addresses[0], wrong, 100.0)
            for i in range(1, places):
                back(i, 0.3)
            back(0, 2.0, RESERVED_PASSWORD if with_password else '')
        elif guessing:
            wrong = [c for c in ('0000', '1111', '2222', '3333', '4444', '5555', '6666', '7777', '8888')
                     if not valid(c, code)][:6]
            guesses = [request_with('', c.encode()) for c in wrong[:5] + [code] + wrong[5:6] * 6]
            stranger = '127.0.9.5'
            if scenario == 'guesser':
                port, source = where(stranger)
                r = Returner(port, 'Guesser', source, None, 0.1, began, stop, shown=stranger,
                             rejoin=guesses[:7])
                r.start()
                newcomers.append(r)
            else:
                for n, g in enumerate(guesses):
                    port, source = where(stranger)
                    r = Returner(port, 'Guess%d' % n, source, g, 0.0, began, stop, shown=stranger)
                    r.start()
                    newcomers.append(r)
            for i in range(1, min(6, places)):
                back(i, 0.3)
            for i in [0] + list(range(6, places)):
                back(i, 12.0)
        elif scenario == 'flooded':
            from relay_measure import CountedFlood
            from stall_floods import loopback_addresses
            f = CountedFlood(server.port, loopback_addresses(flood[0], (4, 1)), flood[1], 40.0).start()
            helpers.append(threading.Thread(target=f.stop, daemon=True))
            helpers[-1].start()
            for i in range(1, min(5, places)):
                back(i, 0.3)
            returners[-1].leave_after = 3.0
            for i in [0] + list(range(5, places)):
                back(i, 12.0)
        elif scenario == 'stale':
            wrong = [c for c in ('0000', '1111', '2222', '3333') if not valid(c, code)][0]
            for i in range(places):
                side, kind = STALE[i % len(STALE)]
                d = stale_datagram(kind, players[i].conn, digits['Back%d' % i], wrong)
                if side == 'own':
                    def before(sock, to, d=d):
                        sock.sendto(d, to)
                else:
                    def before(sock, to, d=d, a=addresses[i]):
                        port, source = where(a)
                        n = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                        n.bind((source, 0))
                        n.sendto(d, ('127.0.0.1', port))
                        n.close()
                back(i, 0.1, before=before)
            print('stale datagrams: %s' % ', '.join('Back%d %s %s' % ((i,) + STALE[i % len(STALE)])
                                                    for i in range(places)), flush=True)
        end = time.monotonic() + WINDOW + 30.0
        while time.monotonic() < end and any(r.is_alive() and r.what == 'not started' or
                                             r.is_alive() and r.accepted_at is None for r in returners):
            time.sleep(0.5)
        time.sleep(3.0)
        stop.set()
        for r in returners + newcomers:
            r.join(30)
        for t in helpers:
            t.join(120)
        if relay is not None:
            relay.stop()
        ids = collections.Counter()
        for r in returners + newcomers:
            ids.update(r.ids)
        lent = ', '.join('%d x%d' % (i, ids[i]) for i in BOT_IDS if ids[i]) or 'none'
        print('round trip %d ms; bot ids accepted: %s' % (rtt * 1000, lent))
        for r in sorted(returners, key=lambda r: r.name):
            print(r.line())
        for r in newcomers:
            print(r.line())
        if scenario == 'former':
            print('the former player\'s 8 ports were accepted on %d of them' % len(held[0] if held else ()))
        back_at_once = sum(1 for r in returners if r.accepted_at and not r.denials and r.what.startswith('joined'))
        late = [r.accepted_at - r.asked_at for r in returners if r.accepted_at]
        print('%s: %d of %d returners back at their first ask; %d of %d back at all (slowest accept %.2f s after '
              'its first ask); newcomers accepted: %d, joined: %d' %
              (scenario, back_at_once, len(returners), sum(1 for r in returners if r.what.startswith('joined')),
               len(returners), max(late) if late else -1, sum(1 for r in newcomers if r.accepted_at or r.joins),
               sum(max(r.joins, 1 if r.what.startswith('joined') else 0) for r in newcomers)),
              flush=True)
        for line in server.output.splitlines():
            if 'reconnect password' in line:
                print('server:', line.strip()[:300])
        findings = [line for line in server.output.splitlines() if 'runtime error' in line or 'Sanitizer' in line]
        print('sanitizer findings: %d' % len(findings))
        for line in findings[:5]:
            print('server:', line.strip()[:300])

    play_demo_copy(exe, prepare, play, settings=settings, ai_level=bots)
    return 0


if __name__ == '__main__':
    sys.exit(main())
