#!/usr/bin/env python3
"""A plain client of the server's remote console (python3, standard library
only).

    tools/rcon.py [--host H] [--port P] [--user U] [--password-file F] [command line...]

Logs in to the remote console that "admin.enableRemoteConsole <user>
<password> [<port>]" in the mod's settings/adminsettings.con switched on,
then sends the command line given after the options and prints the server's
answer, or, with none, reads command lines from standard input one at a
time and prints each answer (an empty answer prints nothing). The password
is never taken from the command line, where other users of the machine
could read it: it comes from the file named by --password-file (its first
line), else from the environment variable GAMEHOST_RCON_PASSWORD, else it is
asked for on the terminal. Exit status: 0, 1 when the login is refused or
the connection fails, 2 for a usage error.

After 3 failed logins from one address, each within 60 s of the one
before, the server locks that address out for 60 s: it then closes every connection from it at once,
before its challenge, whatever the password (it does so too while two
connections from the address have not logged in yet). The client says so
when the connection ends before the challenge.

The wire (TCP): every count and length is a 32-bit little-endian number.
The server sends 10 challenge bytes. The client sends the user name and the
password, each as a length (text + 1), the text with byte k exclusive-or
challenge byte k mod 10, and one zero byte (not scrambled); the server
answers one byte, 1 when the login is accepted, 0 (and it closes) when not.
Then messages both ways: a string count, and per string a length (text + 1),
the text and one zero byte. A request's first string is the service name, a
blank and "0" (one-way messages carry "1"); the "ConsoleMessage" service
runs each further string as one console line and answers one string per
line, followed by any lines the server pushes at that moment.

The server also sends pushed lines (with "admin.enableConsoleInfoServer":
its messages to the players, such as a kick, and chat) in messages of their
own, framed as answers are. So that each answer is paired with its command,
every request carries one more line, "echo" and a word drawn afresh, whose
answer is that word: the message whose string after the command's answer
is the word is the answer, and every other string is a pushed line. Pushed
lines are printed as they come, also while the client waits for its next
input line.
"""
import argparse
import getpass
import os
import secrets
import select
import socket
import struct
import sys

DEFAULT_PORT = 4711
CHALLENGE = 10
# The server's own bound on a login text; answers get a generous one, so that
# a broken peer cannot make the client allocate without end.
MAX_LOGIN_TEXT = 4096
MAX_STRING = 16 * 1024 * 1024
MAX_STRINGS = 65536


class RemoteConsole:
    """One connection to the remote console."""

    def __init__(self, port=DEFAULT_PORT, host='127.0.0.1', timeout=30.0, on_pushed=None):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        # Lines the server pushed, in the order they came: handed to
        # on_pushed one at a time, or else kept in `pushed`.
        self.pushed = []
        self.on_pushed = on_pushed or self.pushed.append

    def close(self):
        self.sock.close()

    def exactly(self, count):
        data = b''
        while len(data) < count:
            part = self.sock.recv(count - len(data))
            if not part:
                raise EOFError('the server closed the connection')
            data += part
        return data

    def login(self, user, password):
        """Logs in; answers the server's byte, 1 when the login is accepted."""
        try:
            challenge = self.exactly(CHALLENGE)
        except EOFError:
            raise EOFError('the server closed the connection before its login challenge, as it does for an '
                           'address locked out for 60 s after 3 failed logins (or with 2 other connections '
                           'still logging in); try again later') from None

        def field(text):
            raw = text.encode()
            if len(raw) + 1 > MAX_LOGIN_TEXT:
                raise ValueError('a user name or password of more than %d bytes' % (MAX_LOGIN_TEXT - 1))
            scrambled = bytes(b ^ challenge[i % CHALLENGE] for i, b in enumerate(raw))
            return struct.pack('<I', len(raw) + 1) + scrambled + b'\0'

        self.sock.sendall(field(user) + field(password))
        return self.exactly(1)[0]

    def send(self, strings):
        data = struct.pack('<I', len(strings))
        for text in strings:
            raw = text.encode()
            data += struct.pack('<I', len(raw) + 1) + raw + b'\0'
        self.sock.sendall(data)

    def receive(self):
        """One message of the server: its strings."""
        (count,) = struct.unpack('<I', self.exactly(4))
        if count > MAX_STRINGS:
            raise EOFError('an answer of %d strings' % count)
        strings = []
        for _ in range(count):
            (length,) = struct.unpack('<I', self.exactly(4))
            if length > MAX_STRING:
                raise EOFError('an answer string of %d bytes' % length)
            raw = self.exactly(length)
            strings.append(raw.split(b'\0', 1)[0].decode(errors='replace'))
        return strings

    def request(self, service, lines):
        """Sends a request to `service` and answers the strings of the next
        message, pushed lines included: only for a service whose answers
        can be told from pushed lines; console lines go through run_lines."""
        self.send([service + ' 0'] + list(lines))
        return self.receive()

    def run_lines(self, lines):
        """Runs console lines; answers one result string per line. Pushed
        lines that come before or with the answer go to on_pushed."""
        lines = list(lines)
        # The marker's word is new for every request, so no pushed line can
        # stand in for it: letters and digits, which the console echoes as
        # they are.
        word = 'rcon' + secrets.token_hex(8)
        self.send(['ConsoleMessage 0'] + lines + ['echo ' + word])
        while True:
            strings = self.receive()
            if len(strings) > len(lines) and strings[len(lines)] == word:
                for text in strings[len(lines) + 1:]:
                    self.on_pushed(text)
                return strings[:len(lines)]
            for text in strings:
                self.on_pushed(text)

    def run(self, line):
        """Runs one console line; answers its result as a list of one string."""
        return self.run_lines([line])

    def show_pushed(self):
        """Hands the pushed lines that have already arrived to on_pushed,
        without waiting: outside a request every message is pushed."""
        while True:
            ready, _, _ = select.select([self.sock], [], [], 0)
            if not ready:
                return
            for text in self.receive():
                self.on_pushed(text)


def read_password(path):
    if path:
        with open(path, encoding='utf-8') as f:
            return f.readline().rstrip('\r\n')
    if 'GAMEHOST_RCON_PASSWORD' in os.environ:
        return os.environ['GAMEHOST_RCON_PASSWORD']
    if not sys.stdin.isatty():
        raise ValueError('no password: give --password-file or GAMEHOST_RCON_PASSWORD')
    return getpass.getpass('Password: ')


def show(strings):
    for text in strings:
        if text:
            print(text.rstrip('\n'), flush=True)


def main(argv=None):
    parser = argparse.ArgumentParser(description='Logs in to the server\'s remote console and runs command lines.')
    parser.add_argument('--host', default='127.0.0.1', help='the server\'s address (127.0.0.1)')
    parser.add_argument('--port', type=int, default=DEFAULT_PORT, help='the remote console port (%d)' % DEFAULT_PORT)
    parser.add_argument('--user', default=os.environ.get('GAMEHOST_RCON_USER'),
                        help='the user name (else GAMEHOST_RCON_USER)')
    parser.add_argument('--password-file', help='a file whose first line is the password')
    parser.add_argument('--timeout', type=float, default=30.0, help='seconds to wait for the server (30)')
    parser.add_argument('command', nargs='*', help='one command line to run; none: read lines from standard input')
    options = parser.parse_args(argv)
    if not options.user:
        parser.error('no user name: give --user or GAMEHOST_RCON_USER')
    if not 0 < options.port < 65536:
        parser.error('the port lies in 1 to 65535')
    try:
        password = read_password(options.password_file)
    except (OSError, ValueError) as problem:
        parser.error(str(problem))

    interactive = not options.command and sys.stdin.isatty()

    def pushed(text):
        # A line pushed while the prompt waits takes its place; the prompt
        # comes again below it.
        if prompting:
            print('\r', end='')
        show([text])

    prompting = False
    try:
        console = RemoteConsole(options.port, options.host, options.timeout, pushed)
    except OSError as problem:
        print('rcon.py: cannot connect to %s:%d: %s' % (options.host, options.port, problem), file=sys.stderr)
        return 1
    try:
        if console.login(options.user, password) != 1:
            print('rcon.py: the login was refused: a wrong user name or password, or the address is locked out '
                  '(for 60 s after 3 failed logins)', file=sys.stderr)
            return 1
        if options.command:
            show(console.run(' '.join(options.command)))
            return 0
        # Standard input is read unbuffered, so that waiting on it and on
        # the server at once sees every line that has come.
        stdin = sys.stdin.fileno()
        pending = b''
        at_end = False
        while True:
            while b'\n' in pending or (at_end and pending):
                raw, _, pending = pending.partition(b'\n')
                line = raw.decode(errors='replace').rstrip('\r')
                if line:
                    show(console.run(line))
            if at_end:
                return 0
            if interactive:
                print('> ', end='', flush=True)
            prompting = interactive
            ready, _, _ = select.select([stdin, console.sock], [], [])
            if console.sock in ready:
                console.show_pushed()
            prompting = False
            if stdin in ready:
                part = os.read(stdin, 4096)
                pending += part
                at_end = not part
    except (OSError, EOFError, ValueError) as problem:
        print('rcon.py: %s' % problem, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
    finally:
        console.close()


if __name__ == '__main__':
    sys.exit(main())
