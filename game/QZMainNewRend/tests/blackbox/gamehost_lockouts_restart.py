#!/usr/bin/env python3
"""Black-box lock-outs across the restart between maps, against the real
server program on the demo mod (4 places), written from the wire formats.

  gamehost_lockouts_restart.py <gamehost>

Before the map ends: an address fails 3 remote console logins (locked out
for 60 s), a guesser fails 3 in-game remote commands (kicked, his host
locked out for 600 s), and four players are in. `admin.runNextLevel` from
the remote console restarts the program; the players are told the four
reconnect digits. As the restarted server comes up, a device beside each
player (his address, another port) sends one connect request with the code
0000: it is refused, and keeps no player out. Then a sweeper that does not
know them sends one connect request for each of the 10,000 codes, about
4,000 a second from 40 addresses of its own, while three of the players
come back on their digits; a place waits for the fourth all along. The
sweep starts 20 codes before the right one, so that its 21st address's
first code would open a place; it finds none: its addresses were not told
the digits, and such addresses have 4 wrong codes checked between them,
then theirs are taken as none. The players' own addresses have a few wrong
codes of their own, and their right digits are never refused. The fourth
comes back after the sweep.
The console's locked address is still refused after the restart and let in
once its 60 s are over; the guesser's host is still refused the right
password.
"""
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_remote_command import (ADMIN_PASSWORD, CONSOLE_PASSWORD, USER, admin_settings,  # noqa: E402
                                     console_login, remote_command)
from gamehost_run import free_udp_port, play_demo_copy  # noqa: E402
from join_client import GameClient, check, connect_request, disconnect_packet, join  # noqa: E402
from remote_console_client import RemoteConsole, wait_until  # noqa: E402
from remote_console_places import login_from as console_login_from  # noqa: E402

LOCKED_CONSOLE = '127.0.0.7'
GUESSER_HOST = '127.0.0.5'
PLAYERS = ['127.0.0.%d' % (20 + i) for i in range(4)]
SWEEPERS = ['127.0.1.%d' % (1 + i) for i in range(40)]
SWEEP_RATE = 4000.0
CONSOLE_LOCK = 60.0


def login_from(port, address, password):
    """The server's byte for a login from `address`, or None when it closed
    the connection before its challenge."""
    try:
        return console_login_from(port, address, USER, password, 30.0)
    except (ConnectionResetError, BrokenPipeError):
        return None


def valid(code, digits):
    """Whether the four-digit code opens a place: the digits, or the digits
    with the first one lower (0 gives 9)."""
    lower = str((int(digits[0]) + 9) % 10) + digits[1:]
    return code in (digits, lower)


def forged_code(port, address, code):
    """The denial reason the server answers a connect request with `code`
    from another port of `address`, or None."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind((address, 0))
        s.settimeout(10.0)
        s.sendto(connect_request(code), ('127.0.0.1', port))
        end = time.monotonic() + 10.0
        while time.monotonic() < end:
            try:
                d, sender = s.recvfrom(4096)
            except socket.timeout:
                return None
            if sender == ('127.0.0.1', port) and len(d) == 16 and d[2] >> 4 == 0x3:
                return struct.unpack_from('<i', d, 8)[0]
        return None


class Sweeper(threading.Thread):
    """One connect request for every code from `start` on, the addresses in
    turn, at SWEEP_RATE a second; counts the accepts and denials."""

    def __init__(self, port, start):
        super().__init__(daemon=True)
        self.port = port
        self.start_code = start
        self.accepted = []
        self.denied = {}
        self.sent = 0
        self.socks = []
        for address in SWEEPERS:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            s.setblocking(False)
            self.socks.append(s)

    def read(self):
        for s in self.socks:
            while True:
                try:
                    d, sender = s.recvfrom(4096)
                except BlockingIOError:
                    break
                if sender != ('127.0.0.1', self.port):
                    continue
                if len(d) == 16 and d[2] >> 4 == 0x3:
                    reason = struct.unpack_from('<i', d, 8)[0]
                    self.denied[reason] = self.denied.get(reason, 0) + 1
                elif len(d) == 13 and d[2] >> 4 == 0x2:
                    self.accepted.append(s.getsockname())

    def run(self):
        began = time.monotonic()
        for i in range(10000):
            code = '%04d' % ((self.start_code + i) % 10000)
            self.socks[i % len(self.socks)].sendto(connect_request(code.encode()), ('127.0.0.1', self.port))
            self.sent += 1
            due = began + (i + 1) / SWEEP_RATE
            while time.monotonic() < due:
                self.read()
        # The last answers.
        end = time.monotonic() + 5.0
        while time.monotonic() < end:
            self.read()
            time.sleep(0.01)


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()

    def prepare(mod):
        admin_settings(mod, console_port)

    def play(server, _mod):
        admin = console_login(console_port)
        admin.run('admin.timeBeforeRestartMap 1')

        for _ in range(3):
            check(login_from(console_port, LOCKED_CONSOLE, 'wrong') == 0, 'a wrong console password is refused')
        console_locked = time.monotonic()
        check(login_from(console_port, LOCKED_CONSOLE, CONSOLE_PASSWORD) is None,
              'the address is locked out of the console')

        guesser, _ = join(server.port, 'Guesser', client=lambda port, n: GameClient(port, n, source=GUESSER_HOST))
        guesser.send([remote_command('guess%d' % i, 'admin.votingTime 70%d' % i) for i in range(3)])
        deadline = time.monotonic() + 30.0
        while guesser.closed is None and time.monotonic() < deadline:
            guesser.pump(0.2)
        check(guesser.closed == 21, 'the guesser is kicked at his third wrong password: %s' % guesser.closed)
        guesser.close()

        players = []
        for i, address in enumerate(PLAYERS):
            c, _ = join(server.port, 'Back%d' % i, company=players,
                        client=lambda port, n, a=address: GameClient(port, n, source=a))
            players.append(c)

        first_start = server.output.find('Server running')
        admin.send(['ConsoleMessage 0', 'admin.runNextLevel'])
        digits = {}
        deadline = time.monotonic() + 60.0
        while time.monotonic() < deadline and any(c.closed is None for c in players):
            for c in players:
                if c.closed is None:
                    c.pump(0.05)
        for c in players:
            told = [values[1] for event, values in c.history if event == 'GameStatus' and values[0] == 5]
            check(told, '%s is told the reconnect digits' % c.name)
            digits[c.name] = told[0][:4].decode('latin-1')
            c.close()
        admin.close()
        code = next(iter(digits.values()))
        check(len(code) == 4 and code.isdigit() and all(d == code for d in digits.values()),
              'every player is told the same four digits: %s' % digits)

        check(server.wait_for_output('Server running', 90, first_start + 1) >= 0, 'the server starts again')
        check(server.output.find('lock-outs of the map before are not taken') < 0, 'the lock-outs are taken')

        forged = next(c for c in ('0000', '5555') if not valid(c, code))
        for address in PLAYERS:
            reason = forged_code(server.port, address, forged.encode())
            check(reason == 2, 'a wrong code from beside %s is refused "server full": %s' % (address, reason))

        start = (int(code) - 20) % 10000
        check(not any(valid('%04d' % ((start + i) % 10000), code) for i in range(4)),
              'the first codes of the sweep are wrong ones')
        sweeper = Sweeper(server.port, start)
        sweeper.start()
        # Three come back during the sweep, the last after it: a place
        # waits for him all along.
        back = []

        def come_back(i):
            c, _ = join(server.port, 'Back%d' % i, reconnect=code.encode(), company=back,
                        client=lambda port, n, a=PLAYERS[i]: GameClient(port, n, source=a))
            back.append(c)

        for i in range(3):
            come_back(i)
        deadline = time.monotonic() + 60.0
        while sweeper.is_alive() and time.monotonic() < deadline:
            for c in back:
                c.pump(0.05)
        check(not sweeper.is_alive(), 'the sweep ends')
        check(sweeper.sent == 10000, 'the sweeper asked with every code: %d' % sweeper.sent)
        check(not sweeper.accepted, 'the sweep finds no code: accepted at %s' % sweeper.accepted)
        check(sweeper.denied.get(2, 0) >= len(SWEEPERS), 'the sweeper is told "server full": %s' % sweeper.denied)
        check(server.output.find('wrong reconnect passwords; only the password itself') < 0,
              'one wrong code spends no player address\'s wrong ones')
        check(server.wait_for_output('reconnect passwords are not taken while the reconnect places are kept',
                                     30.0) >= 0, 'the server tells when the strange addresses\' guesses are spent')
        come_back(3)

        check(time.monotonic() - console_locked < CONSOLE_LOCK - 5,
              'still within the console lock-out (%.1f s)' % (time.monotonic() - console_locked))
        check(login_from(console_port, LOCKED_CONSOLE, CONSOLE_PASSWORD) is None,
              'the locked address is still refused by the restarted server\'s console')
        check(login_from(console_port, '127.0.0.8', 'wrong') == 0, 'another address gets its challenge')

        # A place for the guesser; his host is still locked out of remote commands.
        for _ in range(3):
            back[0].s.sendto(disconnect_packet(back[0].conn, 0), back[0].server)
        back[0].close()
        restarted_at = server.output.find('Server running', first_start + 1)
        admin = RemoteConsole(console_port)
        check(admin.login(USER, CONSOLE_PASSWORD) == 1, 'the administrator logs in to the restarted server')
        again, _ = join(server.port, 'Guesser', company=back[1:],
                        client=lambda port, n: GameClient(port, n, source=GUESSER_HOST))
        again.send([remote_command(ADMIN_PASSWORD, 'admin.votingTime 999')])
        again.pump(3.0)
        check(server.wait_for_output('is locked out', 30.0, restarted_at) >= 0,
              'the server refuses the locked-out host\'s command')
        check(float(admin.run('admin.votingTime')[0]) != 999,
              'the right password from the host locked out before the restart is refused')
        again.close()
        admin.close()

        # Once its 60 s are over, the console lets the address in (a try
        # while it is locked out is closed before its challenge, uncounted).
        left = console_locked + CONSOLE_LOCK - time.monotonic()
        check(wait_until(lambda: login_from(console_port, LOCKED_CONSOLE, CONSOLE_PASSWORD) == 1, left + 60.0),
              'the address logs in once its lock-out is over')
        check(time.monotonic() - console_locked >= CONSOLE_LOCK - 1.0,
              'not before its time: %.1f s' % (time.monotonic() - console_locked))
        for c in back[1:]:
            c.close()

    check(play_demo_copy(exe, prepare, play, settings={'serverMaxPlayers': 4}), 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
