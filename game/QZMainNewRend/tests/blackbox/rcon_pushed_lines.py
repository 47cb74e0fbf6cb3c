#!/usr/bin/env python3
"""tools/rcon.py beside the lines the server pushes, against the real
server program on the demo mod.

  rcon_pushed_lines.py <gamehost>

The administration settings of the copy switch the remote console on at a
free port. Two players join (join_client.py). The operator's client,
tools/rcon.py, reads its command lines from a pipe: it switches the
information service on and kicks the first player, and the announcement
shows while the client waits for its next line. Then it kicks the second
player and runs set and get lines of the team-kill limit, one after the
other, while the announcement comes in a message of its own: each get
line prints the value its own set line gave, the announcement shows once,
and the last answer is printed before the client ends.
"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, free_udp_port, play_demo_copy  # noqa: E402
from join_client import check, join  # noqa: E402
from remote_console_client import accepts, wait_until  # noqa: E402

USER = 'operator'
PASSWORD = 'Op.pass_1'
WAIT = 30.0


def kicked(name):
    return 'Msg : Player %s was kicked from the server.' % name


class Rcon:
    """tools/rcon.py as a child process: lines in, printed lines out."""

    def __init__(self, port, secret):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(REPO, 'tools', 'rcon.py'), '--port', str(port), '--user', USER,
             '--password-file', secret], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)
        self.lines = queue.Queue()
        self.printed = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip('\n'))
        self.lines.put(None)

    def write(self, lines):
        self.process.stdin.write(''.join(line + '\n' for line in lines))
        self.process.stdin.flush()

    def wait_for(self, text, players):
        """Reads printed lines until `text` comes (True) or WAIT passes;
        the players answer the server meanwhile."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            for player in players:
                player.pump(0.05)
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            if line is None:
                return False
            self.printed.append(line)
            if line == text:
                return True
        return False

    def finish(self):
        """Ends the input and answers the rest of what it printed."""
        self.process.stdin.close()
        self.process.wait(timeout=WAIT)
        rest = []
        while True:
            line = self.lines.get(timeout=WAIT)
            if line is None:
                break
            rest.append(line)
        self.printed += rest
        return rest


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()
    folder = tempfile.mkdtemp(prefix='rcon-pushed-')
    secret = os.path.join(folder, 'password')
    with open(secret, 'w') as f:
        f.write(PASSWORD + '\n')

    def prepare(mod):
        with open(os.path.join(mod, 'settings', 'adminsettings.con'), 'w') as f:
            f.write('admin.enableRemoteConsole %s %s %d\n' % (USER, PASSWORD, console_port))

    def play(server, _mod):
        check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
        victim, _ = join(server.port, 'Victim')
        other, _ = join(server.port, 'Other', company=[victim])
        rcon = Rcon(console_port, secret)
        try:
            rcon.write(['admin.enableConsoleInfoServer', 'admin.kickPlayerByName Victim'])
            check(rcon.wait_for(kicked('Victim'), [victim, other]),
                  'the kick announcement shows while rcon.py waits for its next line: %r' % rcon.printed)
            check(rcon.printed == [kicked('Victim')], 'and nothing else was printed: %r' % rcon.printed)

            # The announcement comes while the lines run, between two answers.
            values = list(range(1, 21))
            lines = ['admin.kickPlayerByName Other']
            for value in values:
                lines += ['admin.nrOfTKToKick %d' % value, 'admin.nrOfTKToKick']
            rcon.write(lines)
            before = len(rcon.printed)
            check(rcon.wait_for(kicked('Other'), [other]), 'the second kick is announced: %r' % rcon.printed)
            rcon.write(['admin.nrOfTKToKick 4', 'admin.nrOfTKToKick'])
            rcon.finish()
            check(rcon.process.returncode == 0, 'rcon.py ends with status 0: %s' % rcon.process.stderr.read())
            printed = rcon.printed[before:]
            answers = [line for line in printed if not line.startswith('Msg : ')]
            check(answers == ['%d' % value for value in values] + ['4'],
                  'each answer is its own command\'s and the last is not lost: %r' % printed)
            check([line for line in printed if line.startswith('Msg : ')] == [kicked('Other')],
                  'the announcement shows once among the answers: %r' % printed)
            # The word each request carries to be told from pushed lines
            # leaves no trace in the server's output.
            check(not re.search(r'rcon[0-9a-f]{16}', server.output), 'the server\'s output shows no marker word')
        finally:
            if rcon.process.poll() is None:
                rcon.process.kill()
                rcon.process.wait()
            victim.close()
            other.close()

    try:
        check(play_demo_copy(exe, prepare, play), 'the server stops cleanly')
    finally:
        os.remove(secret)
        os.rmdir(folder)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
