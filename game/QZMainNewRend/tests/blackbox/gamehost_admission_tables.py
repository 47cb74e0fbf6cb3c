#!/usr/bin/env python3
"""Forged connect requests that fill the admission's tables of source
addresses keep no player out, and let no guesser escape the join-password
lock-out.

  gamehost_admission_tables.py <gamehost>

The real program runs on a demo copy whose start-up script sets a join
password. The admission keeps its send rates and its lock-out in tables of
1024 slots, where an address can take 8. The eight crafted addresses are
those whose entries took all the slots 127.0.0.1 could use when an address
went to slot (a * 2654435769 mod 2^32) >> 22, with a its four bytes read as
a little-endian word: under that indexing, a full table refused 127.0.0.1.

1. The eight each send a connect request every 0.5 s from a fresh port and
   never acknowledge the accept; for 10 s of it, players from 127.0.0.1 join
   one after the other: each join gets its place, up to its own player
   record and the running simulation.
2. 1,750 other addresses (127.1.x.y) each send a request every 1.5 s; for
   7.5 s of it, new players join from 127.0.0.1 and 127.0.0.2: all join.
3. One wrong password from each of the eight, then 127.0.0.1 guesses: its
   first five wrong passwords are refused (reason 17), and then the right one
   is refused too, as it is without the eight; another address with the right
   password is accepted. Wrong passwords from many more addresses follow,
   some locking themselves out: the log holds one line for the first wrong
   password and one for the first lock-out, not one a guess.

A player whose waiting place is given to a newer request before his
acknowledgement came is told so with a disconnect and asks again from a new
port, as in the connect flood test. The floods run in processes of their
own, so that the players' client answers at once.

Connect request (transport wire, see join_client.py): the 7-byte header of
type 1, one zero byte, protocol 4098 and game 1210 (32-bit little-endian),
the password in a 64-byte zero-padded field, 4 bytes of reconnect digits.
A refusal is 16 bytes of type 3 with the reason at byte 8; an accept is 13
bytes of type 2.
"""
import multiprocessing
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_connect_flood import join as join_with_retries  # noqa: E402
from gamehost_join_password import PASSWORD, PasswordClient, password_in_autoexec, refusal, request_with  # noqa: E402
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import check, disconnect_packet, print_traces  # noqa: E402

PLAYER = '127.0.0.1'
WRONG_PASSWORD = 17
FAILURE_LINE = 'refused: wrong password ('
FAILURE_SUM = 'connect requests refused for a wrong password since the last such line'
LOCK_LINE = 'are refused for 60 s after 5 wrong passwords'
LOCK_SUM = 'addresses locked out since the last such line'


def old_slot(address):
    word = struct.unpack('<I', socket.inet_aton(address))[0]
    return (word * 2654435769 & 0xFFFFFFFF) >> 22


def crafted(target, n=8):
    """The first n addresses 127.x.y.z (x < 128) whose old slot is the target's."""
    want = old_slot(target)
    found = []
    for x in range(128):
        for y in range(256):
            for z in range(1, 255):
                address = '127.%d.%d.%d' % (x, y, z)
                if address != target and old_slot(address) == want:
                    found.append(address)
                    if len(found) == n:
                        return found
    raise RuntimeError('no crafted addresses')


def send_from(address, datagram, server):
    """One datagram from a fresh port of `address`, whose answers nobody reads."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind((address, 0))
        try:
            s.sendto(datagram, server)
        except OSError:
            pass


def flood(port, addresses, interval, password, stop, sent):
    """Each address sends a connect request every `interval` seconds, in
    turn, until `stop` is set (or after 120 s); `sent` counts them."""
    server = ('127.0.0.1', port)
    request = request_with(password)
    step = interval / len(addresses)
    due = time.monotonic()
    end = due + 120.0
    at = 0
    while not stop.is_set() and time.monotonic() < end:
        now = time.monotonic()
        while due <= now:
            send_from(addresses[at], request, server)
            at = (at + 1) % len(addresses)
            due += step
            with sent.get_lock():
                sent.value += 1
        stop.wait(min(0.01, max(0.0, due - time.monotonic())))


class Flood:
    def __init__(self, port, addresses, interval, password=PASSWORD):
        self.port = port
        self.size = len(addresses)
        context = multiprocessing.get_context('spawn')
        self.stop_event = context.Event()
        self.sent = context.Value('l', 0)
        self.process = context.Process(target=flood, args=(port, addresses, interval, password, self.stop_event,
                                                           self.sent), daemon=True)
        self.process.start()

    def wait_sent(self, count, timeout=60.0):
        deadline = time.monotonic() + timeout
        while self.sent.value < count and time.monotonic() < deadline and self.process.is_alive():
            time.sleep(0.05)
        check(self.sent.value >= count, 'the flood sent %d requests of %d' % (self.sent.value, count))

    def stop(self):
        self.stop_event.set()
        self.process.join(timeout=30)
        if self.process.is_alive():
            self.process.kill()
            self.process.join()
        return self.sent.value


def join(port, name, source):
    """Joins a player from `source` with the password, asking again from a new
    port when his waiting place was given away, and leaves; the number of
    tries."""
    c, tries = join_with_retries(port, name, source, PasswordClient, attempts=10)
    c.s.sendto(disconnect_packet(c.conn, 0), c.server)
    c.close()
    return tries


def joins_beside(f, rounds, sources, name):
    """Players join one after the other, from each of `sources` in turn,
    until the flood has sent `rounds` more rounds after its first and at
    least six have joined; the tries of each."""
    f.wait_sent(f.size)
    goal = f.size * (1 + rounds)
    tries = []
    while (len(tries) < 6 or f.sent.value < goal) and len(tries) < 100:
        tries.append(join(f.port, '%s%d' % (name, len(tries)), sources[len(tries) % len(sources)]))
    return tries


def crafted_flood(server, neighbours):
    f = Flood(server.port, neighbours, 0.5)
    try:
        tries = joins_beside(f, 20, [PLAYER], 'Next')
    finally:
        sent = f.stop()
    print('crafted addresses %s: %d joins from %s beside %d requests, tries %s' %
          (neighbours, len(tries), PLAYER, sent, tries))


def wide_flood(server):
    addresses = ['127.1.%d.%d' % (i // 250, i % 250 + 1) for i in range(1750)]
    f = Flood(server.port, addresses, 1.5)
    try:
        tries = joins_beside(f, 5, ['127.0.0.1', '127.0.0.2'], 'Wide')
    finally:
        sent = f.stop()
    print('1,750 addresses: %d joins from 127.0.0.1 and 127.0.0.2 beside %d requests, tries %s' %
          (len(tries), sent, tries))


def guesser(server, neighbours):
    target = ('127.0.0.1', server.port)
    for address in neighbours:
        send_from(address, request_with('Wrong_0'), target)
    for guess in range(1, 6):
        answer = refusal(server.port, 'Wrong_%d' % guess, PLAYER)
        check(answer == WRONG_PASSWORD, 'wrong password %d from %s is refused as such: %s' % (guess, PLAYER, answer))
    answer = refusal(server.port, PASSWORD, PLAYER)
    check(answer == WRONG_PASSWORD, 'after 5 wrong passwords %s is locked out: the right one is refused: %s' %
          (PLAYER, answer))
    answer = refusal(server.port, PASSWORD, '127.0.0.2')
    check(answer == 'accepted', 'another address with the right password is accepted: %s' % answer)
    # Many more wrong passwords, forged: one each from 40 addresses, five
    # each from 3 that lock themselves out.
    for i in range(40):
        send_from('127.3.0.%d' % (i + 1), request_with('Wrong_x'), target)
    for i in range(3):
        for _ in range(5):
            send_from('127.4.0.%d' % (i + 1), request_with('Wrong_y'), target)
    # Read behind them: once this is answered, they were all handled.
    answer = refusal(server.port, PASSWORD, PLAYER)
    check(answer == WRONG_PASSWORD, 'and stays locked out: %s' % answer)


def main():
    exe = sys.argv[1]
    neighbours = crafted(PLAYER)
    ran = {}

    def play(server, _mod):
        ran['server'] = server
        crafted_flood(server, neighbours)
        wide_flood(server)
        guesser(server, neighbours)

    check(play_demo_copy(exe, password_in_autoexec, play, on_failure=print_traces),
          'the admission keeps no player out and the lock-out holds beside full tables; the server stops cleanly')
    output = ran['server'].output
    lines = {text: output.count(text) for text in (FAILURE_LINE, FAILURE_SUM, LOCK_LINE, LOCK_SUM)}
    # 8 + 5 + 40 + 15 wrong passwords and 4 lock-outs within a minute.
    check(lines[FAILURE_LINE] == 1 and lines[FAILURE_SUM] <= 1, 'the wrong passwords are told in one line and at '
          'most one sum, not one a guess: %s' % lines)
    check(lines[LOCK_LINE] == 1 and lines[LOCK_SUM] <= 1, 'the lock-outs are told in one line and at most one sum: '
          '%s' % lines)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
