#!/usr/bin/env python3
"""The admission from outside, on the real server program (demo mod),
written from the wire formats; each mode prints its figures.

  admission_outside.py ids <gamehost> [joins]
      the demo level with its bots; 600 addresses (127.0.4.1 on) hold ids
      by sending a connect request every 4 s each, never acknowledged;
      beside them <joins> (60) players join one after the other, each from
      an address of its own: how many join, and the id each failed one had.

  admission_outside.py own <gamehost> <resend|ports|acking> [joiners]
      <joiners> (10) players of one address join one after the other beside
      a flood from that address or touching it:
        resend  20 sockets of the address each sending one request every 6 s
        ports   100 requests a second over 64 ports of the address
        acking  2,000 new clients a second from 1,000 addresses in turn,
                each acknowledging its accept and answering pings; each
                joiner has an address of its own, which is among the 1,000
                (one flood socket on it at a time)
        acking-apart  the same flood from 1,000 addresses none of the
                joiners has
      (none of the first two ever acknowledges).

  admission_outside.py deaf <gamehost> [gaps]
      players that join, then acknowledge nothing and answer only every
      n-th ping, one for each n of <gaps> (3,6,9), all at once: the seconds
      from their last acknowledgement until the server closes each.

Floods run in processes of their own. Exit status 0 once the figures are
printed.
"""
import multiprocessing
import os
import selectors
import socket
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_TESTS = os.path.join(HERE, '..', '..', '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox')
sys.path.insert(0, HERE)
sys.path.insert(0, GAME_TESTS)
from connect_flood import connect_request  # noqa: E402
from join_client import GameClient, header, join  # noqa: E402
from stall_floods import is_accept, is_disconnect, is_ping, loopback_addresses, ping_answer  # noqa: E402
from gamehost_run import REPO, Server  # noqa: E402
from stall_measure import until  # noqa: E402
from join_client import challenge_response, connection_type, create_player, database_ack, disconnect_packet, name_of  # noqa: E402,E501


def on_demo_server(exe, run, settings=None, ai_level=False):
    """run(server) on the real program on the demo mod (with its bots when
    ai_level), stopped after it; 1 when the server did not come up."""
    server = Server(exe, os.path.join(REPO, 'mods', 'demo'), 'demo', settings=settings, ai_level=ai_level)
    try:
        if server.wait_for_output('Server running', 120) < 0:
            print(server.output[-3000:])
            return 1
        return run(server)
    finally:
        server.stop(runs_may_stop=True)
        server.remove()


class FloodProcess:
    """run(stop, *args) in a process of its own until stop() (or `limit` s)."""

    def __init__(self, target, *args):
        self.stop_event = multiprocessing.Event()
        self.result, child = multiprocessing.Pipe(False)
        self.process = multiprocessing.Process(target=self._main, args=(target, child, args), daemon=True)

    def _main(self, target, child, args):
        child.send(target(self.stop_event, *args))

    def start(self):
        self.process.start()
        return self

    def stop(self):
        self.stop_event.set()
        out = self.result.recv() if self.result.poll(30) else None
        self.process.join(10)
        return out


def resend_flood(stop, port, sockets_of, every):
    """Each socket (address, count) sends one request every `every` s,
    spread evenly; reads nothing."""
    server = ('127.0.0.1', port)
    request = connect_request()
    socks = []
    for address, count in sockets_of:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            socks.append(s)
    began = time.monotonic()
    sent = 0
    while not stop.is_set():
        i = sent % len(socks)
        due = began + (sent // len(socks)) * every + i * every / len(socks)
        wait = due - time.monotonic()
        if wait > 0:
            stop.wait(wait)
            continue
        try:
            socks[i].sendto(request, server)
        except OSError:
            pass
        sent += 1
    for s in socks:
        s.close()
    return sent


def turn_flood(stop, port, address, ports, rate):
    """`rate` requests a second over `ports` sockets of one address in turn."""
    server = ('127.0.0.1', port)
    request = connect_request()
    socks = []
    for _ in range(ports):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((address, 0))
        socks.append(s)
    began = time.monotonic()
    sent = 0
    while not stop.is_set():
        wait = began + sent / rate - time.monotonic()
        if wait > 0:
            stop.wait(wait)
            continue
        try:
            socks[sent % ports].sendto(request, server)
        except OSError:
            pass
        sent += 1
    for s in socks:
        s.close()
    return sent


def acking_flood(stop, port, addresses, rate):
    """A new client each 1/rate s from the next address in turn, the
    address's client before it closed; each acknowledges its accept and
    answers pings, nothing more."""
    server = ('127.0.0.1', port)
    request = connect_request()
    sel = selectors.DefaultSelector()
    live = {}  # address -> [socket, conn]
    began = time.monotonic()
    n = accepted = 0
    while not stop.is_set():
        now = time.monotonic()
        while began + n / rate <= now:
            address = addresses[n % len(addresses)]
            old = live.pop(address, None)
            if old is not None:
                sel.unregister(old[0])
                old[0].close()
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            s.setblocking(False)
            entry = [s, None]
            live[address] = entry
            sel.register(s, selectors.EVENT_READ, entry)
            try:
                s.sendto(request, server)
            except OSError:
                pass
            n += 1
        for key, _ in sel.select(max(0.0, min(0.005, began + n / rate - time.monotonic()))):
            entry = key.data
            s = entry[0]
            while True:
                try:
                    d, src = s.recvfrom(4096)
                except (BlockingIOError, InterruptedError, OSError):
                    break
                if src != server:
                    continue
                try:
                    if is_accept(d):
                        if entry[1] is None:
                            accepted += 1
                        entry[1] = d[8]
                        s.sendto(header(d[8], 0x4) + b'\0', server)
                    elif is_ping(d) and entry[1] is not None:
                        s.sendto(ping_answer(entry[1], d), server)
                except OSError:
                    pass
    elapsed = time.monotonic() - began
    for entry in live.values():
        entry[0].close()
    return n, accepted, elapsed


def join_once(port, name, source):
    """A player that asks 3 times, 2 s apart, then joins: (joined, what,
    the id of its accept or None)."""
    c = GameClient(port, name, source)
    conn = None
    try:
        for _ in range(3):
            c.s.sendto(connect_request(), c.server)
            deadline = time.monotonic() + 2.0
            while c.conn is None:
                d = c.recv(deadline)
                if d is None:
                    break
                if len(d) == 16 and d[2] >> 4 == 0x3:
                    return False, 'denied %d' % struct.unpack_from('<i', d, 8)[0], None
                if is_accept(d):
                    c.conn = conn = d[8]
                    c.s.sendto(header(c.conn, 0x4) + b'\0', c.server)
            if c.conn is not None:
                break
        if c.conn is None:
            return False, 'no accept', None
        challenge = until(c, 'Challenge', timeout=15.0)
        if challenge is None:
            return False, 'no challenge (closed %s)' % c.closed, conn
        c.send([challenge_response(challenge[0]), connection_type(5)])
        if until(c, 'GameRules', timeout=15.0) is None:
            return False, 'no game rules (closed %s)' % c.closed, conn
        c.send([create_player(name)])
        if until(c, 'CreatePlayer', lambda v: name_of(v) == name and v[3] == 0, 15.0) is None:
            return False, 'no player (closed %s)' % c.closed, conn
        c.send([database_ack()])
        if until(c, 'Simulation', lambda v: v[0] == 1, 15.0) is None:
            return False, 'no simulation (closed %s)' % c.closed, conn
        return True, 'joined', conn
    finally:
        if c.conn is not None:
            for _ in range(3):
                c.s.sendto(disconnect_packet(c.conn, 0), c.server)
        c.close()


def joins(port, count, source_of, gap=0.5):
    results = []
    for n in range(count):
        ok, what, conn = join_once(port, 'Real%d' % n, source_of(n))
        results.append((ok, what, conn))
        print('join %2d from %s: %s (id %s)' % (n, source_of(n), what, conn), flush=True)
        time.sleep(gap)
    return results


def ids_mode(exe, count):
    def run(server):
        holders = FloodProcess(resend_flood, server.port, [(a, 1) for a in loopback_addresses(600, (4, 1))],
                               4.0).start()
        time.sleep(10.0)  # every holder has asked twice
        results = joins(server.port, count, lambda n: '127.0.3.%d' % (n + 1))
        sent = holders.stop()
        failed = [(conn, what) for ok, what, conn in results if not ok]
        print('ids: %d of %d joined beside 600 id holders (%s requests); failed: %s' %
              (sum(1 for r in results if r[0]), count, sent,
               ', '.join('id %s (%s)' % f for f in failed) or 'none'))
        print('ids of the joins: %s' % ' '.join(str(r[2]) for r in results), flush=True)
        return 0

    return on_demo_server(exe, run, {'serverMaxPlayers': 32}, ai_level=True)


def own_mode(exe, kind, count):
    address = '127.0.6.1'

    def run(server):
        if kind == 'resend':
            flood = FloodProcess(resend_flood, server.port, [(address, 20)], 6.0)
            source_of = lambda n: address  # noqa: E731
        elif kind == 'ports':
            flood = FloodProcess(turn_flood, server.port, address, 64, 100.0)
            source_of = lambda n: address  # noqa: E731
        elif kind in ('acking', 'acking-apart'):
            mine = ['127.0.3.%d' % (n + 1) for n in range(count)]
            others = loopback_addresses(1000 - count, (4, 1))
            spread = others[:]
            if kind == 'acking':
                for i, a in enumerate(mine):
                    spread.insert(i * len(spread) // count, a)
            else:
                spread = loopback_addresses(1000, (4, 1))
            flood = FloodProcess(acking_flood, server.port, spread, 2000.0)
            source_of = lambda n: mine[n]  # noqa: E731
        else:
            print('unknown flood', kind)
            return 2
        flood.start()
        time.sleep(8.0)
        results = joins(server.port, count, source_of, gap=1.0)
        what = flood.stop()
        print('own %s: %d of %d joined; flood %s' % (kind, sum(1 for r in results if r[0]), count, what), flush=True)
        return 0

    return on_demo_server(exe, run, {'serverMaxPlayers': 32})


class SpacedDeaf(GameClient):
    """Once frozen, takes nothing in, and answers every `gap`-th ping with
    its frozen acknowledgement."""
    frozen_at = None
    gap = 3
    heard = 0

    def take(self, d):
        if self.frozen_at is None or is_disconnect(d):
            return super().take(d)
        if is_ping(d):
            self.heard += 1
            if self.heard % self.gap == 0:
                now = int(time.monotonic() * 1000) & 0xFFFFFFFF
                self.s.sendto(header(self.conn, 0x8, self.seq, self.last, self.mask) + b'\0' + d[8:12] +
                              struct.pack('<I', now) + bytes([1 if self.seq else 0]), self.server)
                self.pings += 1


def deaf_mode(exe, gaps):
    def run(server):
        clients = []
        for g in gaps:
            c, _ = join(server.port, 'Deaf%d' % g, company=clients,
                        client=lambda port, name: SpacedDeaf(port, name, '127.0.7.%d' % (len(clients) + 1)))
            c.gap = g
            clients.append(c)
        for c in clients:
            c.frozen_at = time.monotonic()
        deadline = time.monotonic() + 240.0
        closed = {}
        sel = selectors.DefaultSelector()
        for c in clients:
            sel.register(c.s, selectors.EVENT_READ, c)
        while len(closed) < len(clients) and time.monotonic() < deadline:
            for key, _ in sel.select(0.5):
                c = key.data
                c.take_waiting()
                if c.closed is not None and c not in closed:
                    closed[c] = time.monotonic() - c.frozen_at
                    sel.unregister(c.s)
        for c in clients:
            print('deaf answering every %d. ping: %s after %.1f s (%d pings heard, %d answered)' %
                  (c.gap, 'closed with reason %s' % c.closed if c in closed else 'still connected',
                   closed.get(c, time.monotonic() - c.frozen_at), c.heard, c.pings), flush=True)
            c.close()
        return 0

    return on_demo_server(exe, run, {'serverMaxPlayers': 32})


def main():
    mode, exe = sys.argv[1], sys.argv[2]
    if mode == 'ids':
        return ids_mode(exe, int(sys.argv[3]) if len(sys.argv) > 3 else 60)
    if mode == 'own':
        return own_mode(exe, sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 10)
    if mode == 'deaf':
        gaps = [int(g) for g in (sys.argv[3] if len(sys.argv) > 3 else '3,6,9').split(',')]
        return deaf_mode(exe, gaps)
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
