#!/usr/bin/env python3
"""A killed server's evidence outlives the next start: with event logging
on (plain and deflated), a server is killed (SIGKILL) mid-map and started
again in the same folder.

- A deflated event log of a server killed about 20 s into its map
  inflates (Python's zlib) to what it wrote up to a few seconds before:
  a line said at the remote console is in the file before the kill.
- A start that fails then (its game port held, as a service manager's
  retry meets it) sets its own engine log aside as
  logs/qzlog_<host>-failed.log and leaves no event log of its own.
- The killed server's engine log is kept whole as
  logs/qzlog_<host>-previous.log (the same file, renamed) through that
  failed start and the good one after it, and the good start writes its
  own logs/qzlog_<host>.log.
- The new start names the killed server's event log, left unterminated,
  in one warning line; its own event log is a new file.
- A map change (admin.runNextLevel at the remote console) empties the
  engine log as ever but keeps the killed map's log, and says nothing of
  the event logs: the previous map closed its own.
- After an orderly stop (SIGINT) the next start names no event log, and
  keeps the stopped server's engine log in turn.
- On a full disk (the logs folder a 4 MB tmpfs, filled as the map runs;
  as root only, else skipped with the reason) the first failed write of
  the event log is named in one line, and the next map change tells the
  log unterminated by a failed write, not by a kill.

  crash_evidence_check.py <gamehost>"""
import glob
import os
import signal
import socket
import subprocess
import sys
import time
import zlib

from program_checks import (ADMIN, ADMIN_PASSWORD, RESTART_BOUND, WAIT, RemoteConsole, ask_next_map, check,
                            enable_remote_console, passed, scratch, watched)
from demo_folder import DemoFolder  # noqa: E402
from gamehost_run import Watched  # noqa: E402
import reserved_ports  # noqa: E402

# How long a signalled server may take to end before it is killed.
ENDED = 60.0
UNTERMINATED = ' is unterminated: the server that wrote it ended without closing it'


class Run(Watched):
    """One start of the program in the folder; its output collected."""

    def __init__(self, demo, exe):
        super().__init__(demo.start(exe, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, encoding='latin-1'))


# How far into its map the server is killed, and how long the line said
# may take to reach the deflated file: the writer flushes every 2 s.
KILLED_AT = 20.0
FLUSHED = 30.0


def engine_logs(demo):
    """(current log, previous log) paths; None for one that is not there."""
    logs = os.path.join(demo.mod_dir, 'logs')
    current = [p for p in glob.glob(os.path.join(logs, 'qzlog_*.log'))
               if not p.endswith('-previous.log') and not p.endswith('-failed.log')]
    previous = glob.glob(os.path.join(logs, 'qzlog_*-previous.log'))
    if len(current) > 1 or len(previous) > 1:
        check(False, 'one engine log of each generation: %s %s' % (current, previous))
    return (current[0] if current else None), (previous[0] if previous else None)


def event_logs(demo):
    return sorted(glob.glob(os.path.join(demo.mod_dir, 'logs', 'ev_*')))


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def inflated(path):
    """The text the deflated file holds as far as it inflates, and whether
    its stream ended."""
    stream = zlib.decompressobj()
    text = stream.decompress(read(path))
    return text.decode('latin-1'), stream.eof


def say(console_port, texts, label):
    """Each text said (game.sayAll) at the remote console."""
    admin = RemoteConsole(console_port)
    check(admin.login(ADMIN, ADMIN_PASSWORD) == 1, '%s: the remote console logs in' % label)
    admin.run_lines(['game.sayAll %s' % text for text in texts])
    admin.close()


def killed_late_in_its_map(first, demo, console_port):
    """About KILLED_AT s into the map a line is said; once the deflated
    file holds it, the server is killed: the file inflates to it."""
    time.sleep(max(0.0, KILLED_AT - (time.monotonic() - first.running_at)))
    marker = 'said_before_the_kill'
    say(console_port, [marker], 'deflated')
    path = event_logs(demo)[0]
    said = time.monotonic()
    while marker not in inflated(path)[0] and time.monotonic() - said < FLUSHED:
        time.sleep(0.1)
    took = time.monotonic() - said
    check(marker in inflated(path)[0], 'deflated: the line said reaches the file within %.1f s (%.1f s)' %
          (FLUSHED, took))
    first.end(signal.SIGKILL, ENDED)
    text, ended = inflated(path)
    check(text.startswith('<?xml ') and '<qz:round timestamp=' in text and marker in text and not ended,
          'deflated: killed %.1f s into its map, the file inflates (%d bytes of text, no stream end) to the '
          'round and the line said %.1f s before the kill' % (time.monotonic() - first.running_at, len(text), took))


def failed_start(exe, demo, killed_inode, kind):
    """A start while the game port is held by another: it fails, sets its
    engine log aside and moves the killed server's log no further."""
    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        holder.bind(('127.0.0.1', demo.port))
        failing = Run(demo, exe)
        status = failing.end(None, WAIT)
    finally:
        holder.close()
    check(status != 0 and 'cannot open the game port' in failing.output,
          '%s: a start beside the held game port fails (status %s):\n%s' % (kind, status, failing.output[-2000:]))
    current, previous = engine_logs(demo)
    aside = glob.glob(os.path.join(demo.mod_dir, 'logs', 'qzlog_*-failed.log'))
    check(current is None and len(aside) == 1 and read(aside[0]).startswith(b'Version '),
          '%s: it sets its engine log aside as %s' % (kind, aside and os.path.basename(aside[0])))
    check(previous is not None and os.stat(previous).st_ino == killed_inode,
          '%s: the killed server\'s engine log stays as %s' % (kind, previous and os.path.basename(previous)))
    check(len(event_logs(demo)) == 1, '%s: and no event log of its own: %s' % (kind, event_logs(demo)))


def unterminated_lines(run):
    return [line for line in run.output.splitlines() if UNTERMINATED in line]


def one_case(exe, work, compression):
    kind = 'deflated' if compression else 'plain'
    console_port = reserved_ports.draw()

    demo = DemoFolder(os.path.join(work, kind), settings={'serverEventLogging': 1,
                                                          'serverEventLogCompression': compression},
                      edit=lambda mod: enable_remote_console(mod, console_port))
    with watched(3000) as runs:
        first = Run(demo, exe)
        runs.append(first)
        check(first.wait_for_output('Server running', WAIT) >= 0,
              '%s: the first server runs:\n%s' % (kind, first.output[-4000:]))
        first.running_at = time.monotonic()
        check(unterminated_lines(first) == [], '%s: a first start names no event log' % kind)
        killed_events = event_logs(demo)
        check(len(killed_events) == 1, '%s: it writes an event log: %s' % (kind, killed_events))
        if compression:
            killed_late_in_its_map(first, demo, console_port)
        else:
            first.end(signal.SIGKILL, ENDED)
        killed_log, _ = engine_logs(demo)
        check(killed_log is not None, '%s: the killed server leaves its engine log' % kind)
        killed_inode, killed_bytes = os.stat(killed_log).st_ino, read(killed_log)
        failed_start(exe, demo, killed_inode, kind)

        second = Run(demo, exe)
        runs.append(second)
        check(second.wait_for_output('Server running', WAIT) >= 0,
              '%s: the next start runs:\n%s' % (kind, second.output[-4000:]))
        current, previous = engine_logs(demo)
        check(previous is not None and os.stat(previous).st_ino == killed_inode and
              read(previous) == killed_bytes, '%s: the killed server\'s engine log is kept whole as %s' %
              (kind, previous and os.path.basename(previous)))
        check(current is not None and os.stat(current).st_ino != killed_inode and
              read(current).startswith(b'Version '), '%s: the new start writes a log of its own' % kind)
        named = unterminated_lines(second)
        expected = os.path.relpath(killed_events[0], demo.folder)
        check(len(named) == 1 and ('The event log %s' % expected) in named[0],
              '%s: one warning names the killed server\'s event log %s: %s' % (kind, expected, named))
        check(len(event_logs(demo)) == 2, '%s: the new start\'s event log is a new file' % kind)

        start = len(second.output)
        ask_next_map(console_port, kind)
        asked = second.wait_for_output('restart: admin.runNextLevel', WAIT, start)
        check(asked >= 0 and second.wait_for_output('Server running', RESTART_BOUND, asked) >= 0,
              '%s: the next map runs:\n%s' % (kind, second.output[start:][-4000:]))
        current, previous = engine_logs(demo)
        check(previous is not None and os.stat(previous).st_ino == killed_inode and read(previous) == killed_bytes,
              '%s: the map change keeps the killed server\'s engine log' % kind)
        check(unterminated_lines(second) == named, '%s: and names no event log: the map before closed its own' % kind)

        check(second.end(signal.SIGINT, ENDED) == 0, '%s: SIGINT ends the server with status 0' % kind)
        stopped_log, _ = engine_logs(demo)
        stopped_inode = os.stat(stopped_log).st_ino
        third = Run(demo, exe)
        runs.append(third)
        check(third.wait_for_output('Server running', WAIT) >= 0, '%s: a start after the stop runs' % kind)
        check(unterminated_lines(third) == [], '%s: after an orderly stop no event log is named' % kind)
        _, previous = engine_logs(demo)
        check(previous is not None and os.stat(previous).st_ino == stopped_inode,
              '%s: the stopped server\'s engine log is the one kept now' % kind)
        check(third.end(signal.SIGINT, ENDED) == 0, '%s: and it stops with status 0' % kind)


def mount_small_disk(folder):
    """A 4 MB tmpfs at `folder`; the reason when there can be none."""
    if os.geteuid() != 0:
        return 'not root: no tmpfs can be mounted'
    os.makedirs(folder)
    done = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=4m,mode=0755', 'tmpfs', folder],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, encoding='latin-1')
    return None if done.returncode == 0 else 'mount refused: ' + done.stdout.strip()


def fill(folder):
    """Writes a file in `folder` until the disk takes no more."""
    with open(os.path.join(folder, 'filler'), 'wb', buffering=0) as f:
        try:
            while True:
                f.write(b'\0' * 65536)
        except OSError:
            pass
        try:
            while True:
                f.write(b'\0')
        except OSError:
            pass


def full_disk_case(exe, work):
    console_port = reserved_ports.draw()
    demo = DemoFolder(os.path.join(work, 'full'), settings={'serverEventLogging': 1},
                      edit=lambda mod: enable_remote_console(mod, console_port))
    logs = os.path.join(demo.mod_dir, 'logs')
    reason = mount_small_disk(logs)
    if reason:
        print('skipped: the full disk: %s' % reason)
        return
    try:
        with watched(3000) as runs:
            server = Run(demo, exe)
            runs.append(server)
            check(server.wait_for_output('Server running', WAIT) >= 0,
                  'full disk: the server runs:\n%s' % server.output[-4000:])
            path = event_logs(demo)[0]
            shown = os.path.relpath(path, demo.folder)
            failed = 'The event log %s cannot be written (No space left on device)' % shown
            fill(logs)
            # More than the file's last page holds: a write then needs the disk.
            say(console_port, ['said_on_a_full_disk_%03d_%s' % (n, 'x' * 60) for n in range(100)], 'full disk')
            check(server.wait_for_output(failed, WAIT) >= 0,
                  'full disk: the failed write is named: %s' % failed)
            start = len(server.output)
            ask_next_map(console_port, 'full disk')
            asked = server.wait_for_output('restart: admin.runNextLevel', WAIT, start)
            check(asked >= 0 and server.wait_for_output('Server running', RESTART_BOUND, asked) >= 0,
                  'full disk: the next map runs:\n%s' % server.output[start:][-4000:])
            check(server.output.count(failed) == 1, 'full disk: in one line, never again')
            told = [line for line in server.output[asked:].splitlines() if 'The event log %s is' % shown in line]
            check(len(told) == 1 and 'a write to it failed' in told[0] and 'killed' not in told[0],
                  'full disk: the next map tells its log cut by a failed write: %s' % told)
            check(read(path).startswith(b'<?xml '), 'full disk: the log keeps its beginning')
            server.end(signal.SIGINT, ENDED)
    finally:
        subprocess.run(['umount', '-l', logs])


def main(exe):
    with scratch('crash-evidence-') as work:
        full_disk_case(exe, work)
        for compression in (0, 1):
            one_case(exe, work, compression)
    return passed()


if __name__ == '__main__':
    sys.exit(main(os.path.abspath(sys.argv[1])))
