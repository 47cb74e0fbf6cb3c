#!/usr/bin/env python3
"""A killed server's evidence outlives the next start: with event logging
on (plain and deflated), a server is killed (SIGKILL) mid-map and started
again in the same folder.

- The killed server's engine log is kept whole as
  logs/qzlog_<host>-previous.log (the same file, renamed), and the new
  start writes its own logs/qzlog_<host>.log.
- The new start names the killed server's event log, left unterminated,
  in one warning line; its own event log is a new file.
- A map change (admin.runNextLevel at the remote console) empties the
  engine log as ever but keeps the killed map's log, and says nothing of
  the event logs: the previous map closed its own.
- After an orderly stop (SIGINT) the next start names no event log, and
  keeps the stopped server's engine log in turn.

  crash_evidence_check.py <gamehost>"""
import glob
import os
import signal
import subprocess
import sys

from program_checks import RESTART_BOUND, WAIT, ask_next_map, check, enable_remote_console, passed, scratch, watched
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


def engine_logs(demo):
    """(current log, previous log) paths; None for one that is not there."""
    logs = os.path.join(demo.mod_dir, 'logs')
    current = [p for p in glob.glob(os.path.join(logs, 'qzlog_*.log')) if not p.endswith('-previous.log')]
    previous = glob.glob(os.path.join(logs, 'qzlog_*-previous.log'))
    if len(current) > 1 or len(previous) > 1:
        check(False, 'one engine log of each generation: %s %s' % (current, previous))
    return (current[0] if current else None), (previous[0] if previous else None)


def event_logs(demo):
    return sorted(glob.glob(os.path.join(demo.mod_dir, 'logs', 'ev_*')))


def read(path):
    with open(path, 'rb') as f:
        return f.read()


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
        check(unterminated_lines(first) == [], '%s: a first start names no event log' % kind)
        killed_events = event_logs(demo)
        check(len(killed_events) == 1, '%s: it writes an event log: %s' % (kind, killed_events))
        first.end(signal.SIGKILL, ENDED)
        killed_log, _ = engine_logs(demo)
        check(killed_log is not None, '%s: the killed server leaves its engine log' % kind)
        killed_inode, killed_bytes = os.stat(killed_log).st_ino, read(killed_log)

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


def main(exe):
    with scratch('crash-evidence-') as work:
        for compression in (0, 1):
            one_case(exe, work, compression)
    return passed()


if __name__ == '__main__':
    sys.exit(main(os.path.abspath(sys.argv[1])))
