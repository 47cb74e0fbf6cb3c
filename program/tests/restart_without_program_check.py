#!/usr/bin/env python3
"""The restart between maps starts the running program again, whatever
became of its file: a server started from a copy of the program is asked
for the next map (admin.runNextLevel at the remote console) once after the copy
was removed, as make clean removes it, and once after another file took
its place, as a rebuild puts one there. Each time the same process comes
up again on the next map ("Server running" again, the LAN query answered),
with the command line's first word as it was started.

  restart_without_program_check.py <gamehost>"""
import os
import shutil
import stat
import sys

from program_checks import (REPO, RESTART_BOUND, WAIT, ask_next_map, check, enable_remote_console, passed,
                            scratch, watched)
from gamehost_run import Server  # noqa: E402
from demo_folder import lan_query  # noqa: E402
import reserved_ports  # noqa: E402


def removed(path):
    os.remove(path)


def replaced(path):
    # What a rebuild leaves there: another file, here one that cannot serve.
    with open(path + '.new', 'w') as f:
        f.write('#!/bin/sh\nexit 3\n')
    os.chmod(path + '.new', 0o755)
    os.rename(path + '.new', path)


def main(gamehost):
    with scratch('restart-program-') as work, watched(6000) as started:
        program = os.path.join(work, 'bin', 'gamehost')
        os.makedirs(os.path.dirname(program))
        shutil.copy2(gamehost, program)
        os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
        source = os.path.join(work, 'source', 'demo')
        shutil.copytree(os.path.join(REPO, 'mods', 'demo'), source)
        console_port = reserved_ports.draw()
        enable_remote_console(source, console_port)
        server = Server(program, source, 'demo', folder=os.path.join(work, 'run'))
        started.append(server)
        at = server.wait_for_output('Server running', WAIT)
        check(at >= 0, 'the server runs:\n' + server.output[-4000:])
        lan_port = server.settings['gameSpyLANPort']
        check(lan_query(lan_port) is not None, 'it answers the LAN query')
        for change in (removed, replaced):
            change(program)
            start = len(server.output)
            ask_next_map(console_port, change.__name__)
            asked = server.wait_for_output('restart: admin.runNextLevel', WAIT, start)
            check(asked >= 0, '%s: the next map is asked:\n%s' % (change.__name__, server.output[start:][-4000:]))
            up = server.wait_for_output('Server running', RESTART_BOUND, asked)
            check(up >= 0 and server.process.poll() is None,
                  '%s: the server comes up again on the next map:\n%s' % (change.__name__,
                                                                          server.output[start:][-4000:]))
            check("couldn't restart server" not in server.output[start:], '%s: no failed restart' % change.__name__)
            check(lan_query(lan_port) is not None, '%s: and serves (the LAN query is answered)' % change.__name__)
            with open('/proc/%d/cmdline' % server.process.pid, 'rb') as f:
                first = f.read().split(b'\0')[0].decode()
            check(first == program, '%s: its first word is still the path it was started by (%s)' %
                  (change.__name__, first))
            with open(os.path.join(server.mod_dir, 'qztarvish.pid')) as f:
                check(f.read().split('\n')[0] == str(server.process.pid),
                      '%s: its process id file names it again' % change.__name__)
        check(server.stop(), 'SIGINT ends it with status 0')
    return passed()


if __name__ == '__main__':
    sys.exit(main(os.path.abspath(sys.argv[1])))
