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
right password has run, the one of a wrong password has not; with
"game.debugCallbackDisabled 1" the server still logs the refused remote
console login and the remote commands it runs. Then the
remote console switches on its information service and kicks the client;
the pushed announcement reads as the server wrote it, and comes once.
Last, a guesser from another address rejoins after each wrong password:
his wrong passwords count together, so he is shut out as one who stays
would be, and the right password from his address is then refused.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import free_udp_port, play_demo_copy  # noqa: E402
from join_client import BitWriter, GameClient, check, join  # noqa: E402
from remote_console_client import RemoteConsole, accepts, wait_until  # noqa: E402

ADMIN_PASSWORD = 'Pw.4711'
USER = 'operator'
CONSOLE_PASSWORD = 'Op.pass_1'
GUESSER_HOST = '127.0.0.5'


def remote_command(password, command):
    return BitWriter().u(61, 7).block(password.encode('latin-1'), 9).block(command.encode('latin-1'), 64)


def admin_settings(mod, console_port):
    """The copy's administration settings: the in-game remote administration
    with ADMIN_PASSWORD, and the remote console at `console_port` for USER."""
    with open(os.path.join(mod, 'settings', 'adminsettings.con'), 'w') as f:
        f.write('admin.enableRemoteAdmin %s\n' % ADMIN_PASSWORD)
        f.write('admin.enableRemoteConsole %s %s %d\n' % (USER, CONSOLE_PASSWORD, console_port))


def console_login(console_port):
    """The remote console the settings opened, logged in as USER."""
    check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
    admin = RemoteConsole(console_port)
    try:
        check(admin.login(USER, CONSOLE_PASSWORD) == 1, 'the remote console logs in')
    except BaseException:
        admin.close()
        raise
    return admin


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()

    def play(server, _mod):
        admin = console_login(console_port)
        try:
            # An end user's switch silences the log, but not what remote
            # administrators do: logins, refusals and remote commands.
            admin.run('game.debugCallbackDisabled 1')
            intruder = RemoteConsole(console_port)
            try:
                check(intruder.login(USER, 'wrong') == 0, 'a wrong password is refused')
            finally:
                intruder.close()
            check(server.wait_for_output('Remote administration: failed login from 127.0.0.1', 10.0) >= 0,
                  'the silenced log still tells of the refused login')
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
            check(server.wait_for_output('remote command refused: wrong password from', 10.0) >= 0,
                  'and the command it refused')

            # With the information service on, the administrator reads the
            # kick announcement as the server said it, line break left out,
            # and once: a request always waits, so the poll that pushes the
            # line answers one too.
            admin.run('admin.enableConsoleInfoServer')
            kicked = 'Msg : Player Admin was kicked from the server.'
            seen = []

            def answered(lines):
                # One request per line at once, read until each is answered;
                # the messages pushed meanwhile are kept as well.
                for line in lines:
                    admin.send(['ConsoleMessage 0', line])
                replies = 0
                while replies < len(lines):
                    message = admin.receive()
                    seen.extend(message)
                    if not (message and message[0].startswith('Msg : ')):
                        replies += 1

            answered(['admin.kickPlayerByName Admin', 'admin.votingTime'])
            deadline = time.monotonic() + 30.0
            while kicked not in seen and time.monotonic() < deadline:
                answered(['admin.votingTime'])
            check(kicked in seen, 'the kick reaches the remote administrator: %s' % seen)
            # A second copy would come with the answers of the same poll.
            for _ in range(5):
                answered(['admin.votingTime', 'admin.votingTime'])
            announced = [text for text in seen if text.startswith('Msg : ')]
            check(announced == [kicked], 'the announcement comes once, keeps its text and drops its line break: %r'
                  % announced)
            client.close()

            def guesser(name):
                return join(server.port, name, client=lambda port, n: GameClient(port, n, source=GUESSER_HOST))[0]

            # Two wrong passwords, then leave; the command behind them shows
            # that the server has read them.
            first = guesser('Guesser1')
            first.send([remote_command('guess1', 'admin.votingTime 701'),
                        remote_command('guess2', 'admin.votingTime 702'),
                        remote_command(ADMIN_PASSWORD, 'admin.votingTime 600')])
            check(wait_until(lambda: first.pump(0.2) or admin.run('admin.votingTime') in (['600'], ['600.0'])),
                  'the first session\'s commands were read')
            first.close()
            # Back on a new connection: the third wrong password shuts him out.
            second = guesser('Guesser2')
            second.send([remote_command('guess3', 'admin.votingTime 703')])
            deadline = time.monotonic() + 30.0
            while second.closed is None and time.monotonic() < deadline:
                second.pump(0.2)
            check(second.closed == 21, 'the rejoined guesser is kicked at his third wrong password: %s' % second.closed)
            second.close()
            third = guesser('Guesser3')
            third.send([remote_command(ADMIN_PASSWORD, 'admin.votingTime 999')])
            third.pump(3.0)
            check(float(admin.run('admin.votingTime')[0]) == 600,
                  'the right password from the locked-out address is refused')
            third.close()
        finally:
            admin.close()

    check(play_demo_copy(exe, lambda mod: admin_settings(mod, console_port), play), 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
