#!/usr/bin/env python3
"""What a restart between maps hands on: the process id file's lock and the
count of what standard error lost.

  gamehost_restart_handover.py <gamehost>

The real program runs on a demo copy with its standard output and error on
one pipe. The check reads the pipe up to the line after "Server running"
and then stops reading. The remote console floods the output with refused
"admin.setNextLevel" lines until the pipe is full and well beyond, then asks
"admin.runNextLevel". All through the restart and the new program's start,
a watcher reads the system's table of locks (/proc/locks, which takes no
lock itself) and finds the process id file locked every time, as
"make clean" and "make run" would. Then the reader goes on: the flood's
warnings read and the dropped counts together cover the whole flood, the
lines the program before had not written when it was replaced included,
and the new program serves.
"""
import os
import re
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO  # noqa: E402
from gamehost_stalled_output import DROPPED, REFUSED, flood, piped_server, read_until  # noqa: E402
from join_client import check  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

START_BOUND = 120.0
RESTART_BOUND = 240.0
USER = 'operator'
PASSWORD = 'Op.pass_3'


def flock_held(inode):
    """Whether /proc/locks lists a lock on the file of that inode. The
    system hands the table out a page per read and finds the next page by
    position: a lock of another process let go meanwhile shifts the entries
    and one can be skipped. So a miss counts only when three reads in a row
    miss it (a true gap, an exec's at least, outlasts three reads)."""
    return any(_listed(inode) for _ in range(3))


def _listed(inode):
    # Read raw and whole at once: the watcher looks as often as it can.
    descriptor = os.open('/proc/locks', os.O_RDONLY)
    try:
        table = b''
        while True:
            chunk = os.read(descriptor, 1 << 16)
            if not chunk:
                break
            table += chunk
    finally:
        os.close(descriptor)
    # "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
    return re.search(rb' FLOCK .*:%d ' % inode, table) is not None


def main():
    exe = os.path.abspath(sys.argv[1])
    with piped_server(exe, 'restart-handover-', PASSWORD) as (demo, process, reader, console_port):
        inode = os.stat(demo.pid_file()).st_ino
        check(flock_held(inode), 'the process id file is locked while the server runs')

        admin = RemoteConsole(console_port, timeout=RESTART_BOUND)
        check(admin.login(USER, PASSWORD) == 1, 'the remote console logs in')
        names = flood(admin, 1, demo.lan_port, reader)

        # The watcher: from before the restart is asked until the new
        # program serves.
        stop = threading.Event()
        looks = {'held': 0, 'free': 0}
        # The process id file says "-1" from the restart until the new
        # program has started.
        phases = []

        def watch():
            while not stop.is_set():
                looks['held' if flock_held(inode) else 'free'] += 1
                try:
                    with open(demo.pid_file()) as f:
                        restarting = f.read() == '-1'
                except OSError:
                    continue
                if not phases or phases[-1] != restarting:
                    phases.append(restarting)

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        admin.run('admin.runNextLevel')
        admin.close()
        # The new program has started, and serves: its console logs in.
        deadline = time.monotonic() + RESTART_BOUND
        while phases[-1:] != [False] or True not in phases:
            check(time.monotonic() < deadline and process.poll() is None, 'the server restarts')
            time.sleep(0.05)
        served = False
        while not served and time.monotonic() < deadline and process.poll() is None:
            try:
                again = RemoteConsole(console_port, timeout=5.0)
                served = again.login(USER, PASSWORD) == 1
                again.close()
            except OSError:
                time.sleep(0.2)
        stop.set()
        watcher.join(10)
        check(served, 'the restarted server serves')
        check(process.poll() is None and os.stat(demo.pid_file()).st_ino == inode,
              'the same process goes on with the same process id file')
        print('lock watched %d times through the restart: held %d, free %d' %
              (looks['held'] + looks['free'], looks['held'], looks['free']))
        check(looks['held'] >= 100, 'the watcher looked often through the restart')
        check(looks['free'] == 0, 'the process id file is locked all through the restart')

        # Read on: the whole flood is written or counted.
        text = read_until(reader, re.compile(rb'Server running'), START_BOUND)
        check(text is not None, 'the new program\'s start line is read')
        text = text.decode('latin-1')
        written = REFUSED.findall(text)
        counts = [int(n) for n in DROPPED.findall(text)]
        print('%d warnings flooded, %d read, %d dropped in %d gaps' %
              (len(names), len(written), sum(counts), len(counts)))
        check(counts, 'a line says how many messages standard error dropped')
        check(written == [n for n in names if n in set(written)], 'the warnings read come in order')
        check(len(written) + sum(counts) >= len(names),
              'the warnings read and the dropped counts cover the whole flood (%d + %d of %d)' %
              (len(written), sum(counts), len(names)))
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
