#!/usr/bin/env python3
"""An administrator logs in to the remote console of the real server
program beside silent connections from many other addresses.

  remote_console_places.py <gamehost>

The administration settings of a copy of the demo mod switch the remote
console on at a free port. 50 loopback addresses (127.0.0.100 to
127.0.0.149, the client sockets bound to them) each keep two connections
open that never log in: one the server closes is opened again at once.
Once the server has closed a connection of every address after its
challenge (dropped it for a newcomer or at its login time-out), and every
connection opened before that is gone, an administrator from 127.0.0.1
connects to the full server, reads his challenge, sends his login a second
later and gets the byte 1, then runs a command; five times. The server's
log tells of the refused and dropped connections in one line and no more
than a sum a minute after it. Then 20 more addresses (127.0.0.150 to
127.0.0.169) send three wrong passwords each and are locked out: one line
tells of the first failure, one of the first lock-out, and the rest no
more than a sum a minute.

SilentPeers also serves remote_console_rotating.py, whose peers connect one
at a time from each address in turn.

Wire (all counts and lengths 32-bit little-endian): the server sends 10
challenge bytes; the client sends the user name and the password, each as a
length (text + 1) and the text with byte k exclusive-or challenge byte
k mod 10, then one zero byte; the server answers one byte, 1 when accepted.
"""
import errno
import os
import selectors
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, free_udp_port, play_demo_copy  # noqa: E402
from join_client import check  # noqa: E402
from remote_console_client import accepts, wait_until, write_admin_settings  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

USER = 'operator'
PASSWORD = 'Op.pass_1'
ADDRESSES = ['127.0.0.%d' % (100 + i) for i in range(50)]
GUESSERS = ['127.0.0.%d' % (150 + i) for i in range(20)]
PER_ADDRESS = 2
FLOOD_LIMIT = 240.0  # seconds the silent peers go on at most
WAIT = 60.0
LIMIT_LINES = ('connection limit reached', 'more connections refused or dropped', 'did not log in in time',
               'its share of connections')


class SilentPeers:
    """Silent connections to the console port from `addresses`, none of
    which ever sends a byte. Without `per_second`, every address keeps
    PER_ADDRESS open and one the server closes is opened again at once;
    with it, one is opened that often from each address in turn and kept
    until the server closes it.

    The server counts against an address the connections it closes after
    their challenge (dropped for a newcomer or timed out), and takes places
    from such addresses first. `ready()` tells when that holds for every
    place the peers hold: the server has closed a connection of every
    address after its challenge, and every connection opened before its
    address had one so closed is gone."""

    def __init__(self, port, addresses, per_second=None):
        self.port = port
        self.addresses = list(addresses)
        self.per_second = per_second
        self.selector = selectors.DefaultSelector()
        self.lock = threading.Lock()
        self.opened = 0
        self.challenged = 0
        self.closed = 0
        self.held = 0          # connections open that have had their challenge
        self.unmarked = 0      # connections open, opened before their address was closed after a challenge
        self.closed_after_challenge = set()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _open(self, address):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setblocking(False)
        sock.bind((address, 0))
        result = sock.connect_ex(('127.0.0.1', self.port))
        if result not in (0, errno.EINPROGRESS):
            sock.close()
            return False
        with self.lock:
            marked = address in self.closed_after_challenge
            self.opened += 1
            self.unmarked += 0 if marked else 1
        self.selector.register(sock, selectors.EVENT_READ, {'address': address, 'marked': marked,
                                                             'challenged': False})
        return True

    def _closed(self, peer):
        with self.lock:
            self.closed += 1
            if peer['challenged']:
                self.held -= 1
                self.closed_after_challenge.add(peer['address'])
            if not peer['marked']:
                self.unmarked -= 1

    def _run(self):
        end = time.monotonic() + FLOOD_LIMIT
        rotating = self.per_second is not None
        reopen = [] if rotating else [address for address in self.addresses for _ in range(PER_ADDRESS)]
        turn = 0
        next_open = time.monotonic()
        while not self.stopping.is_set() and time.monotonic() < end:
            now = time.monotonic()
            if rotating and now >= next_open:
                # Paced, never in bursts to catch up.
                reopen.append(self.addresses[turn % len(self.addresses)])
                turn += 1
                next_open += 1.0 / self.per_second
                if next_open < now:
                    next_open = now + 1.0 / self.per_second
            reopen = [address for address in reopen if not self._open(address)]
            timeout = max(0.0, min(0.05, next_open - time.monotonic())) if rotating else 0.05
            for key, _ in self.selector.select(timeout=timeout):
                sock, peer = key.fileobj, key.data
                try:
                    data = sock.recv(64)
                except BlockingIOError:
                    continue
                except OSError:
                    data = b''
                if data:
                    if not peer['challenged']:
                        peer['challenged'] = True
                        with self.lock:
                            self.challenged += 1
                            self.held += 1
                    continue
                self.selector.unregister(sock)
                sock.close()
                self._closed(peer)
                if not rotating:
                    reopen.append(peer['address'])
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()
        self.selector.close()

    def ready(self):
        with self.lock:
            return self.unmarked == 0 and len(self.closed_after_challenge) == len(self.addresses)

    def holding(self):
        with self.lock:
            return self.held

    def counts(self):
        with self.lock:
            return 'opened %d, challenged %d, closed %d, holding %d, %d of %d addresses closed after a challenge' % (
                self.opened, self.challenged, self.closed, self.held, len(self.closed_after_challenge),
                len(self.addresses))

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping.set()
        self.thread.join(timeout=WAIT)


def field(text, challenge):
    raw = text.encode()
    return struct.pack('<I', len(raw) + 1) + bytes(b ^ challenge[i % 10] for i, b in enumerate(raw)) + b'\0'


def slow_login(port, delay):
    """Connects, reads the challenge and sends the login `delay` seconds
    later; answers the console and the verdict byte (None: closed first)."""
    console = RemoteConsole(port, timeout=WAIT)
    try:
        challenge = console.exactly(10)
        time.sleep(delay)
        console.sock.sendall(field(USER, challenge) + field(PASSWORD, challenge))
        return console, console.exactly(1)[0]
    except (EOFError, OSError):
        console.close()
        return None, None


def login_from(port, address, user, password, timeout=WAIT):
    """A login from `address`: the server's byte, or None when it closed
    the connection before the challenge."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.settimeout(timeout)
    try:
        sock.bind((address, 0))
        sock.connect(('127.0.0.1', port))
        challenge = b''
        while len(challenge) < 10:
            part = sock.recv(10 - len(challenge))
            if not part:
                return None
            challenge += part
        sock.sendall(field(user, challenge) + field(password, challenge))
        verdict = sock.recv(1)
        return verdict[0] if verdict else None
    finally:
        sock.close()


def guess(port, address):
    """A login with a wrong password from `address` (login_from)."""
    return login_from(port, address, USER, 'not' + PASSWORD)


def limit_lines(output):
    return [line for line in output.splitlines()
            if 'Remote administration' in line and any(text in line for text in LIMIT_LINES)]


def admin_logs_in(server, console_port, peers, attempts, places=8):
    """The administrator meets the full server `attempts` times, logs in a
    second after his challenge and runs a command."""
    for attempt in range(attempts):
        check(wait_until(lambda: peers.holding() >= places, WAIT),
              'attempt %d: the silent peers hold every place (%s)' % (attempt + 1, peers.counts()))
        console, verdict = slow_login(console_port, 1.0)
        check(verdict == 1, 'attempt %d: the administrator who logs in a second after his challenge is '
              'accepted: %r (%s)' % (attempt + 1, verdict, peers.counts()))
        try:
            check(console.run('admin.getRemoteConsoleEnabled') == ['1'], 'and his command is answered')
        finally:
            console.close()


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()

    def prepare(mod):
        write_admin_settings(os.path.join(mod, 'settings'), USER, PASSWORD, console_port)

    def play(server, _mod):
        check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
        peers = SilentPeers(console_port, ADDRESSES)
        peers.start()
        started = time.monotonic()
        try:
            check(wait_until(peers.ready, WAIT),
                  'the silent peers fill the places and are closed again and again, every address after a '
                  'challenge: %s' % peers.counts())
            check(server.wait_for_output('connection limit reached', WAIT) >= 0, 'the server says its limit is reached')
            admin_logs_in(server, console_port, peers, 5)
            lasted = time.monotonic() - started
        finally:
            peers.stop()
        lines = limit_lines(server.output)
        check(1 <= len(lines) <= 2 + int(lasted / 60),
              '%d connections closed in %.0f s leave %d lines in the log: %r'
              % (peers.closed, lasted, len(lines), lines))

        # 20 more addresses guess three times each and are locked out: the
        # log tells of the first failure and the first lock-out as they
        # happen, of the others in a sum a minute.
        guessing = time.monotonic()
        for address in GUESSERS:
            for attempt in range(3):
                check(guess(console_port, address) == 0, '%s: guess %d is refused' % (address, attempt + 1))
            check(guess(console_port, address) is None, '%s: locked out, closed before the challenge' % address)
        # A login written after them all: every line before it has been read.
        start = len(server.output)
        console, verdict = slow_login(console_port, 0.0)
        check(verdict == 1, 'the administrator logs in after the guessers')
        console.close()
        check(server.wait_for_output('login from 127.0.0.1', WAIT, start) >= 0, 'his login is in the log')
        minutes = 1 + int((time.monotonic() - guessing) / 60)
        for what, first, total in (('failed logins', 'failed login from', 'more failed logins'),
                                   ('lock-outs', 'locked out for', 'more addresses locked out')):
            firsts = [line for line in server.output.splitlines() if first in line]
            sums = [line for line in server.output.splitlines() if total in line]
            check(len(firsts) == 1 and len(sums) <= minutes,
                  '%d %s leave %d lines and %d sums: %r' % (60 if what == 'failed logins' else 20, what,
                                                            len(firsts), len(sums), firsts + sums))

    check(play_demo_copy(exe, prepare, play), 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
