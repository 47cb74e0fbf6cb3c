#!/usr/bin/env python3
"""Black-box remote console of the running server, written from the wire
format alone.

Usage: remote_console_client.py GAMEHOST REPO_DIR

The client is the operator's own, tools/rcon.py: its class here, and the
program itself, run with a password file, with a command line and
reading lines from its standard input.

Lays out the demo mod in a fresh folder, with its server on 127.0.0.1 and an
administration settings script that switches the remote console on at a
free port, starts the server and logs in over TCP. Remote administration
wire: all counts and lengths are 32-bit little-endian. The server sends 10
challenge bytes; the client answers with the user name and the password,
each as a length (text + 1) and the text XOR the challenge byte at position
k mod 10, then one zero byte; the server answers one byte, 1 for accepted.
Then messages: a string count, and per string a length (text + 1), the text
and one zero byte. A request's first string is "service 0"; the
"ConsoleMessage" service runs the other strings as console lines and
answers one result string per line.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from gamehost_run import REPO, free_udp_port, set_settings, strip_ai_level

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402,F401

WAIT = 30.0
USER = 'operator'
PASSWORD = 'Op.pass_1'


def check(condition, text):
    if not condition:
        raise AssertionError(text)
    print('ok:', text)


def write_admin_settings(settings, user, password, console_port):
    """The settings folder's administration settings: the remote console
    on `console_port` with that login."""
    with open(os.path.join(settings, 'adminsettings.con'), 'w') as f:
        f.write('admin.enableRemoteConsole %s %s %d\n' % (user, password, console_port))


def accepts(port):
    try:
        with socket.create_connection(('127.0.0.1', port), timeout=2.0):
            return True
    except OSError:
        return False


def stop(server):
    """Stops the server by SIGINT (killed after 60 s) and answers the rest
    of its standard error."""
    if server.poll() is None:
        server.send_signal(signal.SIGINT)
    try:
        _, errors = server.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        server.kill()
        _, errors = server.communicate()
    return errors


def lay_out(root, repo, console_port, game_port):
    shutil.copytree(os.path.join(repo, 'mods'), os.path.join(root, 'mods'))
    strip_ai_level(os.path.join(root, 'mods', 'demo'))
    subprocess.run([sys.executable, os.path.join(repo, 'mods', 'make_archives.py'), 'mods', 'mods'], cwd=root,
                   check=True)
    settings = os.path.join(root, 'mods', 'demo', 'settings')
    path = os.path.join(settings, 'serversettings.con')
    # Every port it opens is drawn by the test: the shipped settings serve
    # the internet queries, at a fixed port and one derived from the game
    # port, either of which another test may have drawn meanwhile.
    set_settings(path, {'serverIP': '127.0.0.1', 'serverPort': game_port, 'serverInternet': 0,
                        'gameSpyLANPort': free_udp_port()})
    write_admin_settings(settings, USER, PASSWORD, console_port)


def wait_until(condition, seconds=WAIT):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.2)
    return False


def checks(console_port):
    check(wait_until(lambda: accepts(console_port)), 'the settings script opened the remote console port')

    refused = RemoteConsole(console_port)
    check(refused.login(USER, 'wrong') == 0, 'a wrong password is refused')
    refused.close()

    admin = RemoteConsole(console_port)
    check(admin.login(USER, PASSWORD) == 1, 'the account of the settings script logs in')
    check(admin.run('admin.getRemoteConsoleEnabled') == ['1'], 'admin.getRemoteConsoleEnabled answers 1')
    refused = admin.run('admin.nrOfTKToKick -3')
    check(refused == ['admin.nrOfTKToKick -3 refused: it is 0 or more; 5 stays in force'],
          'a negative team-kill limit is answered refused, naming the 5 in force: %r' % refused)
    check(admin.run('admin.nrOfTKToKick') == ['5'], 'a negative team-kill limit leaves the 5 in force')
    check(admin.run('physics.gravity') == ['Unauthorized method!'],
          'physics.gravity, a full-access command, is refused to the remote console')
    check(admin.run('game.freeCameraBaseSpeed') == ['1'], 'game.freeCameraBaseSpeed, an end-user setting, answers 1')
    check(admin.run('Object.info') == ['Unauthorized method!'],
          'Object.info, an editing command, needs full access')
    check(admin.run('ObjectTemplate.listTemplateClasses') == ['Unauthorized method!'],
          'ObjectTemplate.listTemplateClasses is refused to the remote console')
    check(admin.run('Admin.collisionLatency') == ['Unauthorized method!'],
          'Admin.collisionLatency, a full-access command, is refused to the remote console')
    # Active once the level load has built the demo's animation states.
    check(wait_until(lambda: admin.run('AnimationStateMachine.syncOtherState') == ['Unauthorized method!']),
          'AnimationStateMachine.syncOtherState, a full-access command, is refused to the remote console')
    rcon_program(console_port)
    admin.run('admin.disableRemoteConsole')
    admin.close()
    check(wait_until(lambda: not accepts(console_port)), 'admin.disableRemoteConsole closed the port')


def rcon_program(console_port):
    """tools/rcon.py as an operator runs it."""
    folder = tempfile.mkdtemp(prefix='rcon-')
    try:
        secret = os.path.join(folder, 'password')
        with open(secret, 'w') as f:
            f.write(PASSWORD + '\n')
        base = [sys.executable, os.path.join(REPO, 'tools', 'rcon.py'), '--port', str(console_port), '--user', USER]

        def rcon(arguments, lines=None, environment=None):
            return subprocess.run(base + arguments, input=lines, capture_output=True, text=True, timeout=WAIT,
                                  env=dict(os.environ, **(environment or {})))

        one = rcon(['--password-file', secret, 'admin.getRemoteConsoleEnabled'])
        check(one.returncode == 0 and one.stdout == '1\n',
              'rcon.py runs the command line given and prints the answer: %r %r' % (one.stdout, one.stderr))
        lines = rcon(['--password-file', secret], 'admin.nrOfTKToKick 4\n\nadmin.nrOfTKToKick\nphysics.gravity\n')
        check(lines.returncode == 0 and lines.stdout == '4\nUnauthorized method!\n',
              'rcon.py runs the lines of its standard input, each answer as it comes: %r %r'
              % (lines.stdout, lines.stderr))
        wrong = rcon(['admin.getRemoteConsoleEnabled'], environment={'GAMEHOST_RCON_PASSWORD': 'wrong'})
        check(wrong.returncode == 1 and wrong.stdout == '' and 'refused' in wrong.stderr,
              'rcon.py with a wrong password ends with status 1: %r' % wrong.stderr)
        bare = rcon(['admin.getRemoteConsoleEnabled'], '', {'GAMEHOST_RCON_PASSWORD': ''})
        check(bare.returncode == 1, 'an empty password is sent as such and refused')
        # The third failed login locks the address out: the server closes
        # the next connection before its challenge, the right password or not.
        third = rcon(['admin.getRemoteConsoleEnabled'], environment={'GAMEHOST_RCON_PASSWORD': 'wrong'})
        check(third.returncode == 1 and 'locked out' in third.stderr,
              'the third refusal names the lock-out as a cause: %r' % third.stderr)
        locked = rcon(['--password-file', secret, 'admin.getRemoteConsoleEnabled'])
        check(locked.returncode == 1 and locked.stdout == '' and 'before its login challenge' in locked.stderr
              and 'locked out for 60 s after 3 failed logins' in locked.stderr,
              'rcon.py, locked out, says the server closed before its challenge and why it does: %r'
              % locked.stderr)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    host, repo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix='remote-console-')
    console_port = free_udp_port()
    lay_out(root, repo, console_port, free_udp_port())
    server = subprocess.Popen([host, '+overlayPath', 'mods/demo/'], cwd=root, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    status = 1
    try:
        checks(console_port)
        status = 0
    except (AssertionError, OSError, EOFError) as failure:
        print('FAILED:', failure)
    finally:
        errors = stop(server)
        if status != 0 or server.returncode != 0:
            print('server exit status', server.returncode)
            print(errors[-4000:])
        shutil.rmtree(root, ignore_errors=True)
    return 0 if status == 0 and server.returncode == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
