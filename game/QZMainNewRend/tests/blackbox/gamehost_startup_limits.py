#!/usr/bin/env python3
"""A broken mod start-up script stops and the server starts anyway, on the
real server program: the demo mod's "init.con" with two lines "run init.con"
appended (it runs itself) or with three nested endless loops appended. The
start-up runs that script twice (the mod's own run, then the scan of the
installed mods); each run stops with one message that names the script and
the line, and the server still reaches "Server running". The demo mod as it
is runs whole: no script of it is stopped and no value of it is refused.

  gamehost_startup_limits.py <gamehost>
"""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server  # noqa: E402

SELF_RUNNING = 'run init.con\nrun init.con\n'
LOOPS = ('while 1\nwhile 1\nwhile 1\ngame.customGameInfo "looping"\n'
         'endWhile\nendWhile\nendWhile\n')
REFUSED = re.compile(r'\brefused\b', re.IGNORECASE)
STOP = re.compile(r'Run stopped after \d+ (script runs|executed lines) at (mods/demo/init\.con)\((\d+)\)!',
                  re.IGNORECASE)


def broken_mod(folder, appended):
    """A copy of the demo mod whose init.con ends with `appended`; the number
    of lines it had before."""
    source = os.path.join(folder, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), source)
    path = os.path.join(source, 'init.con')
    with open(path, encoding='latin-1') as f:
        text = f.read().rstrip('\n') + '\n'
    with open(path, 'w', encoding='latin-1') as f:
        f.write(text + appended)
    return source, len(text.splitlines())


def main():
    exe = sys.argv[1]
    work = tempfile.mkdtemp(prefix='gamehost-limits-')
    servers = []
    try:
        self_src, lines = broken_mod(os.path.join(work, 'self'), SELF_RUNNING)
        loops_src, _ = broken_mod(os.path.join(work, 'loops'), LOOPS)
        # All three at once: each has its own folder and ports.
        cases = [
            ('runs itself', self_src, {lines + 1, lines + 2}, 'script runs'),
            ('three nested endless loops', loops_src, {lines + 7}, 'executed lines'),
            ('the demo mod as it is', os.path.join(REPO, 'mods', 'demo'), None, None),
        ]
        # The demo as it is keeps its AI level, whose scripts run whole too.
        for _, source, stop_lines, _ in cases:
            servers.append(Server(exe, source, 'demo', ai_level=stop_lines is None))
        for (name, _, stop_lines, limit), server in zip(cases, servers):
            if server.wait_for_output('Server running', timeout=300) < 0:
                raise AssertionError('%s: the server did not start:\n%s' % (name, server.output[-4000:]))
            stops = STOP.findall(server.output)
            if stop_lines is None:
                if not server.stop():
                    raise AssertionError('%s: not run whole or not stopped cleanly:\n%s'
                                         % (name, server.output[-4000:]))
                # Its content keeps within every limit: no value is refused.
                refusals = [line for line in server.output.splitlines() if REFUSED.search(line)]
                if refusals:
                    raise AssertionError('%s: values refused:\n%s' % (name, '\n'.join(refusals)))
                continue
            # One message for each of the two runs, naming the script and line.
            if len(stops) != 2:
                raise AssertionError('%s: %d stop messages, not 2:\n%s' % (name, len(stops), server.output[-4000:]))
            for kind, _, line in stops:
                if kind != limit or int(line) not in stop_lines:
                    raise AssertionError('%s: stopped for %s at line %s' % (name, kind, line))
            if not server.stop(runs_may_stop=True):
                raise AssertionError('%s: the server did not stop cleanly' % name)
        print('broken start-up scripts stop and the server starts')
    finally:
        for server in servers:
            server.stop(runs_may_stop=True)
            server.remove()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
