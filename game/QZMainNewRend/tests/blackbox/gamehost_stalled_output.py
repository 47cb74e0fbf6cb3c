#!/usr/bin/env python3
"""A reader of the server's output that stops reading stops no frame, as
after "gamehost ... 2>&1 | less" left suspended or a terminal paused with
Ctrl-S.

  gamehost_stalled_output.py <gamehost>

The real program runs on a demo copy with its standard output and error on
one pipe. The check reads the pipe up to the line after "Server running"
and then stops reading, its end still open. An administrator on the remote
console (tools/rcon.py) then floods the output: each of his requests runs
many "admin.setNextLevel" lines naming no installed level, each refused
with a warning on standard error, until the pipe is full (at least half
its size waits in it unread) and well beyond. Meanwhile every request is answered
and so is every LAN server-browser query. Then the reader goes on: what it
reads holds the flood's warnings in order, and where some were dropped a
line says how many ("<n> messages were dropped from standard error"); the
warnings read and the counts together make the whole flood. The reader
stops again, a second flood fills the pipe, and SIGTERM stops the server
all the same: status 0, "Server stopping." in the log file, which holds the
log channel's lines only, and no process id file left.
"""
import contextlib
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_folder import DemoFolder, lan_query  # noqa: E402
from gamehost_run import REPO, free_udp_port  # noqa: E402
from join_client import check  # noqa: E402
from remote_console_client import write_admin_settings  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

START_BOUND = 120.0
READ_BOUND = 120.0
STOP_BOUND = 30.0
USER = 'operator'
PASSWORD = 'Op.pass_2'
LINES_A_REQUEST = 200
REQUESTS = 12
REFUSED = re.compile(r'Next level refused: the level (nolevel_\d+_\d+) ')
DROPPED = re.compile(r'(\d+) messages? (?:were|was) dropped from standard error')
DEBUG_LINE = re.compile(r'^\S+\(\d+\): (Debug|Info|Warning|Assert|Error): ', re.MULTILINE)


def waiting_bytes(descriptor):
    """The bytes written into the pipe that nobody read yet."""
    return int.from_bytes(fcntl.ioctl(descriptor, termios.FIONREAD, b'\0\0\0\0'), 'little')


def read_until(descriptor, pattern, timeout, seen=b''):
    """Reads the pipe until `pattern` matched a whole line; the bytes read
    (None at the time-out or at the pipe's end)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        match = pattern.search(seen)
        if match and b'\n' in seen[match.end():]:
            return seen
        chunk = os.read(descriptor, 65536)
        if not chunk:
            return None
        seen += chunk
    return None


def flood(admin, round_number, lan_port, pipe):
    """Runs the flood's requests; the level names it made, in order. Every
    request and a LAN query after each must be answered, and the pipe must
    be full before the last."""
    names = []
    full_before = False
    for request in range(REQUESTS):
        batch = ['nolevel_%d_%d' % (round_number, len(names) + i) for i in range(LINES_A_REQUEST)]
        try:
            answers = admin.run_lines(['admin.setNextLevel %s GPM_CQ demo' % name for name in batch])
        except OSError as error:  # the socket's time-out among them
            check(False, 'round %d: request %d of the flood is answered (%s)' % (round_number, request, error))
        check(len(answers) == LINES_A_REQUEST, 'round %d: request %d is answered line by line' %
              (round_number, request))
        names += batch
        keys = lan_query(lan_port)
        check(keys is not None and 'hostname' in keys,
              'round %d: the LAN query after request %d is answered' % (round_number, request))
        if request < REQUESTS - 1:
            # Full as far as the writer goes: the system counts whole
            # pages, which a reader's partial read leaves partly empty.
            full_before = full_before or waiting_bytes(pipe) >= PIPE_SIZE // 2
    check(full_before, 'round %d: the pipe filled before the last request (%d of %d bytes waiting)' %
          (round_number, waiting_bytes(pipe), PIPE_SIZE))
    return names


PIPE_SIZE = 0


@contextlib.contextmanager
def piped_server(exe, prefix, password):
    """The real program on a demo copy with its standard output and error on
    one pipe, read up to its level line: yields the demo folder, the
    process, the pipe's reading end and the remote console's port. It ends
    the program and removes the copy (its log shown when the check failed)."""
    global PIPE_SIZE
    folder = tempfile.mkdtemp(prefix=prefix)
    console_port = free_udp_port()

    def admin_settings(mod):
        write_admin_settings(os.path.join(mod, 'settings'), USER, password, console_port)

    process = None
    ok = False
    demo = None
    reader = None
    try:
        demo = DemoFolder(folder, edit=admin_settings)
        reader, writer = os.pipe()
        PIPE_SIZE = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
        process = demo.start(exe, stdout=writer, stderr=writer)
        os.close(writer)
        seen = read_until(reader, re.compile(rb'Info: gamehost: Level '), START_BOUND)
        check(seen is not None and b'Server running' in seen, 'the server starts and says so on the pipe')
        yield demo, process, reader, console_port
        ok = True
    finally:
        if process is not None and process.poll() is None:
            process.terminate()
            try:
                process.wait(30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if reader is not None:
            os.close(reader)
        if not ok and demo is not None:
            print(demo.log_text()[-4000:])
        shutil.rmtree(folder, ignore_errors=True)


def main():
    exe = os.path.abspath(sys.argv[1])
    with piped_server(exe, 'stalled-output-', PASSWORD) as (demo, process, reader, console_port):
        admin = RemoteConsole(console_port, timeout=READ_BOUND)
        check(admin.login(USER, PASSWORD) == 1, 'the remote console logs in')

        # Round 1: the reader stops, the flood fills the pipe; then it reads on.
        names = flood(admin, 1, demo.lan_port, reader)
        last = re.compile(r'Next level refused: the level %s ' % names[-1])
        # The last line may itself be dropped: the count after it ends it then.
        done = threading.Event()
        text = []

        def read_on():
            got = b''
            deadline = time.monotonic() + READ_BOUND
            while time.monotonic() < deadline and not done.is_set():
                decoded = got.decode('latin-1')
                counts = DROPPED.findall(decoded)
                written = REFUSED.findall(decoded)
                if last.search(decoded) or (counts and len(written) + sum(map(int, counts)) >= len(names)):
                    break
                chunk = os.read(reader, 65536)
                if not chunk:
                    break
                got += chunk
            text.append(got.decode('latin-1'))

        thread = threading.Thread(target=read_on, daemon=True)
        thread.start()
        thread.join(READ_BOUND + 5)
        done.set()
        check(text, 'the reader read on')
        read = text[0]
        written = REFUSED.findall(read)
        counts = [int(n) for n in DROPPED.findall(read)]
        print('round 1: %d warnings flooded, %d read, %d dropped in %d gaps' %
              (len(names), len(written), sum(counts), len(counts)))
        check(counts, 'a line says how many messages standard error dropped')
        check(written == [n for n in names if n in set(written)], 'the warnings read come in order')
        check(len(written) + sum(counts) == len(names),
              'the warnings read and the dropped counts make the whole flood (%d + %d of %d)' %
              (len(written), sum(counts), len(names)))
        check(process.poll() is None, 'the server still runs')

        # Round 2: stopped again, and SIGTERM stops the server all the same.
        flood(admin, 2, demo.lan_port, reader)
        admin.close()
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(STOP_BOUND)
        except subprocess.TimeoutExpired:
            check(False, 'SIGTERM ends the server while its output is stalled')
        check(process.returncode == 0, 'SIGTERM ends it with status 0 (%s)' % process.returncode)
        check(not os.path.lexists(demo.pid_file()), 'no process id file is left')
        log = demo.log_text()
        check('Starting host: ' in log and log.count('Server stopping.') == 1,
              'the log file holds its lines, "Server stopping." once')
        check(not DEBUG_LINE.findall(log), 'the log file holds no line of standard error')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
