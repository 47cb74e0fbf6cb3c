#!/usr/bin/env python3
"""Black-box remote command from a joined client of the real server
program on the demo mod, written from the wire format alone.

  gamehost_remote_command.py <gamehost>

The administration settings of the copy switch on the in-game remote
administration with a password and the TCP remote console at a free
port. A client joins (join_client.py) and sends remote command events
(game event type 61: after the 7-bit type a 9-byte password field and a
64-byte command field, each a zero-terminated text padded with zero
bytes). The remote console reads the settings back: the command of the
right password has run, the one of a wrong password has not.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import free_udp_port, play_demo_copy  # noqa: E402
from join_client import BitWriter, check, join  # noqa: E402
from remote_console_client import RemoteConsole, accepts, wait_until  # noqa: E402

ADMIN_PASSWORD = 'Pw.4711'
USER = 'operator'
CONSOLE_PASSWORD = 'Op.pass_1'


def remote_command(password, command):
    return BitWriter().u(61, 7).block(password.encode('latin-1'), 9).block(command.encode('latin-1'), 64)


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()

    def prepare(mod):
        with open(os.path.join(mod, 'settings', 'adminsettings.con'), 'w') as f:
            f.write('admin.enableRemoteAdmin %s\n' % ADMIN_PASSWORD)
            f.write('admin.enableRemoteConsole %s %s %d\n' % (USER, CONSOLE_PASSWORD, console_port))

    def play(server, _mod):
        check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
        admin = RemoteConsole(console_port)
        try:
            check(admin.login(USER, CONSOLE_PASSWORD) == 1, 'the remote console logs in')
            before = admin.run('admin.votingTime')
            check(len(before) == 1 and float(before[0]) != 555, 'the voting time starts elsewhere: %s' % before)

            client, _ = join(server.port, 'Admin')
            client.send([remote_command(ADMIN_PASSWORD, 'admin.votingTime 555')])
            # The client keeps answering while the console asks.
            check(wait_until(lambda: client.pump(0.2) or admin.run('admin.votingTime') in (['555'], ['555.0'])),
                  'the remote command of the right password sets the voting time: %s' % admin.run('admin.votingTime'))

            client.send([remote_command('wrong', 'admin.votingTime 777'),
                         remote_command(ADMIN_PASSWORD, 'admin.nrOfTKToKick 4')])
            check(wait_until(lambda: client.pump(0.2) or admin.run('admin.nrOfTKToKick') == ['4']),
                  'a later command of the right password runs too')
            check(float(admin.run('admin.votingTime')[0]) == 555, 'the command of a wrong password never ran')
            check(server.wait_for_output('admin.nrOfTKToKick 4', 10.0) >= 0, 'the server logs the commands it runs')
            client.close()
        finally:
            admin.close()

    check(play_demo_copy(exe, prepare, play), 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
