#!/usr/bin/env python3
"""Restarts asked by a start-up script are refused; every restart names its
cause. On the real server program, with a demo copy whose
"ServerAutoexec.con" (run at every start) asks for a restart three ways:

  gamehost_startup_restarts.py <gamehost>

Each start refuses all three with one warning naming the command, the
script and its line ("restart: <command> from <file>(<line>) refused: ...")
and serves. A restart asked over the remote console once the server serves
("admin.runNextLevel") restarts it with the one line "restart:
admin.runNextLevel from the remote console"; the new process refuses the
script's three again and serves. No other restart line appears.

The remote console client is tools/rcon.py (see remote_console_client.py).
"""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server, free_udp_port  # noqa: E402
from join_client import check  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

START = 120.0
# The end-game wait, the orderly end and the new start.
RESTART = 240.0
USER = 'operator'
PASSWORD = 'Op.pass_1'
ASKS = ['game.restartExe', 'game.restartServer', 'game.runNextLevel']
# The debug channel's lines, each naming its kind and source.
REFUSED = re.compile(r'Warning: gamehost: restart: (\S+) from (\S*serverautoexec\.con)\((\d+)\) refused: '
                     r'the server has not served a frame yet', re.IGNORECASE)
RESTART_LINE = re.compile(r'(?:Info|Warning): gamehost: restart: (.*)$', re.MULTILINE)


def refusals(text):
    return [(command, int(line)) for command, _, line in REFUSED.findall(text)]


def main():
    exe = sys.argv[1]
    work = tempfile.mkdtemp(prefix='gamehost-restarts-')
    source = os.path.join(work, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), source)
    # Free for TCP too, and drawn below the range the system hands out.
    console_port = free_udp_port()
    settings = os.path.join(source, 'settings')
    with open(os.path.join(settings, 'serverautoexec.con'), 'w') as f:
        f.write(''.join(ask + '\n' for ask in ASKS))
    with open(os.path.join(settings, 'adminsettings.con'), 'w') as f:
        f.write('admin.enableRemoteConsole %s %s %d\n' % (USER, PASSWORD, console_port))
    server = Server(exe, source, 'demo')
    expected = [(ask, n + 1) for n, ask in enumerate(ASKS)]
    ok = False
    try:
        first = server.wait_for_output('Server running', START)
        check(first >= 0, 'the server serves although its start-up script asks for restarts')
        check(refusals(server.output[:first]) == expected,
              'each ask is refused with a warning naming it, the script and the line: %r'
              % refusals(server.output[:first]))

        admin = RemoteConsole(console_port)
        check(admin.login(USER, PASSWORD) == 1, 'the remote console logs in')
        admin.run('admin.runNextLevel')
        admin.close()
        second = server.wait_for_output('Server running', RESTART, first + 1)
        check(second > first, 'the remote console\'s admin.runNextLevel restarts the server')
        check(refusals(server.output[first:second]) == expected,
              'the new process refuses the script\'s asks again: %r' % refusals(server.output[first:second]))
        # Read once the second start line is out, so that nothing is missed.
        server.start_line()
        causes = [line for line in RESTART_LINE.findall(server.output) if ' refused: ' not in line]
        check(causes == ['admin.runNextLevel from the remote console'],
              'the one restart names its cause in one line: %r' % causes)
        ok = True
    finally:
        clean = server.stop()
        if not ok or not clean:
            print(server.output[-6000:])
        server.remove()
        shutil.rmtree(work, ignore_errors=True)
    check(clean, 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
