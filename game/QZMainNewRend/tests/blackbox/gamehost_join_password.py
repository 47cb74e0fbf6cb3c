#!/usr/bin/env python3
"""The join password counts from the start of the map that read it.

  gamehost_join_password.py <gamehost>

1. Set in settings/serverautoexec.con it is asked of every client from the
   first map on. The real program runs on a demo copy whose server start-up
   script sets "game.serverPassword"; its settings script leaves the
   password empty. On the first map, connect requests with a wrong and with
   no password are refused (reason 17), the LAN server-browser query tells
   that a password is asked, and a client that gives the password joins to
   its own player record. The server gives no warning that the password
   came too late.
2. Set in settings/banlist.con, which runs last at the start, after the map
   took its password, it counts from the next map. One warning says so
   ("game.serverPassword counts from the next map"); a client joins the
   first map without a password. An administrator on the remote console
   (tools/rcon.py) asks for the next map; the new program asks the password:
   wrong and empty ones are refused (reason 17), the right one joins. The
   warning came once in all, and the password itself is never in the
   output nor in the log file of either map.

Connect request (transport wire, see join_client.py): the 7-byte header of
type 1, one zero byte, protocol 4098 and game 1210 (32-bit little-endian),
the password in a 64-byte zero-padded field, 4 bytes of reconnect digits.
A refusal is 16 bytes of type 3 with the reason at byte 8.
"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_folder import lan_query  # noqa: E402
from gamehost_run import REPO, free_udp_port, play_demo_copy  # noqa: E402
from join_client import GameClient, check, header, join  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

PASSWORD = 'Sesame_4'
LATE_PASSWORD = 'Late_Pw5'
ADMIN = 'operator'
ADMIN_PASSWORD = 'Op.pass_3'
# The end of the map, the orderly end and the new start.
RESTART_BOUND = 240.0
WRONG_PASSWORD = 17
LATE_WARNING = 'game.serverPassword counts from the next map'


def request_with(password):
    return (header(0, 0x1) + b'\0' + struct.pack('<II', 4098, 1210) + password.encode().ljust(64, b'\0') +
            b'\0' * 4)


class PasswordClient(GameClient):
    """A client that gives `password` (PASSWORD unless set) with its connect
    request."""
    password = PASSWORD

    def connect(self, reconnect=b''):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            self.s.sendto(request_with(self.password), self.server)
            d = self.recv(time.monotonic() + 1.0)
            if d is not None and len(d) == 16 and d[2] >> 4 == 0x3:
                self.denied = struct.unpack_from('<i', d, 8)[0]
                return False
            if d is not None and len(d) == 13 and d[2] >> 4 == 0x2:
                self.conn = d[8]
                self.s.sendto(header(self.conn, 0x4) + b'\0', self.server)
                return True
        return False


def refusal(port, password, source='127.0.0.1'):
    """The reason of the refusal of a connect request with `password` from
    `source`, or what came instead ('accepted', None for no answer), asked
    again each second for up to 30 s."""
    c = GameClient(port, 'Guesser', source)
    try:
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            c.s.sendto(request_with(password), c.server)
            d = c.recv(time.monotonic() + 1.0)
            if d is not None and len(d) == 16 and d[2] >> 4 == 0x3:
                return struct.unpack_from('<i', d, 8)[0]
            if d is not None and len(d) == 13 and d[2] >> 4 == 0x2:
                return 'accepted'
        return None
    finally:
        c.close()


def password_in_autoexec(mod):
    with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'a', encoding='latin-1') as f:
        f.write('game.serverPassword "%s"\n' % PASSWORD)


def first_map(server, _mod):
    for given in ('Wrong_1', ''):
        answer = refusal(server.port, given)
        check(answer == WRONG_PASSWORD, 'a connect request with %r is refused as a wrong password: %s' %
              (given, answer))
    keys = lan_query(server.settings['gameSpyLANPort'])
    check(keys is not None and keys.get('password') == '1', 'the browsers are told a password is asked: %s' %
          (keys or {}).get('password'))
    client, _ = join(server.port, 'Knower', client=PasswordClient)
    client.close()
    check(LATE_WARNING not in server.output, 'no warning that the password came too late')


class LatePasswordClient(PasswordClient):
    password = LATE_PASSWORD


def late_password_prepare(console_port):
    def prepare(mod):
        settings = os.path.join(mod, 'settings')
        with open(os.path.join(settings, 'banlist.con'), 'a', encoding='latin-1') as f:
            f.write('game.serverPassword "%s"\n' % LATE_PASSWORD)
        with open(os.path.join(settings, 'adminsettings.con'), 'w', encoding='latin-1') as f:
            f.write('admin.enableRemoteConsole %s %s %d\n' % (ADMIN, ADMIN_PASSWORD, console_port))
    return prepare


def log_file_text(server):
    texts = []
    logs = os.path.join(server.mod_dir, 'logs')
    for name in sorted(os.listdir(logs)) if os.path.isdir(logs) else []:
        if name.startswith('qzlog_'):
            with open(os.path.join(logs, name), encoding='latin-1') as f:
                texts.append(f.read())
    return ''.join(texts)


def late_password_maps(console_port):
    def play(server, _mod):
        check(server.output.count(LATE_WARNING) == 1, 'one warning: %s (%d)' %
              (LATE_WARNING, server.output.count(LATE_WARNING)))
        client, _ = join(server.port, 'Early')
        client.close()
        check(LATE_PASSWORD not in log_file_text(server), 'the first map\'s log file does not show the password')

        admin = RemoteConsole(console_port)
        check(admin.login(ADMIN, ADMIN_PASSWORD) == 1, 'the remote console logs in')
        first = server.output.find('Server running')
        admin.run('admin.runNextLevel')
        admin.close()
        second = server.wait_for_output('Server running', RESTART_BOUND, first + 1)
        check(second > first, 'admin.runNextLevel starts the next map')
        # The whole start line is out once the LAN query answers.
        server.start_line()

        for given in ('Wrong_2', ''):
            answer = refusal(server.port, given)
            check(answer == WRONG_PASSWORD, 'on the next map a connect request with %r is refused as a wrong '
                  'password: %s' % (given, answer))
        client, _ = join(server.port, 'Late', client=LatePasswordClient)
        client.close()
        check(server.output.count(LATE_WARNING) == 1, 'the next map gives no second warning (%d in all)' %
              server.output.count(LATE_WARNING))
        check(LATE_PASSWORD not in server.output, 'the output never shows the password')
        check(LATE_PASSWORD not in log_file_text(server), 'the next map\'s log file does not show the password')
    return play


def main():
    exe = sys.argv[1]
    check(play_demo_copy(exe, password_in_autoexec, first_map),
          'the password of the server start-up script counts on the first map; the server stops cleanly')
    # Free for TCP too, and drawn below the range the system hands out.
    console_port = free_udp_port()
    check(play_demo_copy(exe, late_password_prepare(console_port), late_password_maps(console_port)),
          'the password of the ban list counts from the next map; the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
