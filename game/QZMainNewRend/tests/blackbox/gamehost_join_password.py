#!/usr/bin/env python3
"""A join password set in settings/serverautoexec.con is asked of every
client from the first map on.

  gamehost_join_password.py <gamehost>

The real program runs on a demo copy whose server start-up script sets
"game.serverPassword"; its settings script leaves the password empty. On
the first map, connect requests with a wrong and with no password are
refused (reason 17), the LAN server-browser query tells that a password is
asked, and a client that gives the password joins to its own player record.
The server gives no warning that the password came too late.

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
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import GameClient, check, header, join  # noqa: E402

PASSWORD = 'Sesame_4'
WRONG_PASSWORD = 17
LATE_WARNING = 'game.serverPassword counts from the next map'


def request_with(password):
    return (header(0, 0x1) + b'\0' + struct.pack('<II', 4098, 1210) + password.encode().ljust(64, b'\0') +
            b'\0' * 4)


class PasswordClient(GameClient):
    """A client that gives PASSWORD with its connect request."""

    def connect(self, reconnect=b''):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            self.s.sendto(request_with(PASSWORD), self.server)
            d = self.recv(time.monotonic() + 1.0)
            if d is not None and len(d) == 16 and d[2] >> 4 == 0x3:
                self.denied = struct.unpack_from('<i', d, 8)[0]
                return False
            if d is not None and len(d) == 13 and d[2] >> 4 == 0x2:
                self.conn = d[8]
                self.s.sendto(header(self.conn, 0x4) + b'\0', self.server)
                return True
        return False


def refusal(port, password):
    """The reason of the refusal of a connect request with `password`, or
    what came instead ('accepted', None for no answer)."""
    c = GameClient(port, 'Guesser')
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


def main():
    exe = sys.argv[1]
    check(play_demo_copy(exe, password_in_autoexec, first_map),
          'the password of the server start-up script counts on the first map; the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
