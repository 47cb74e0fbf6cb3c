#!/usr/bin/env python3
"""make run's start (mods/run_demo.sh) seen from outside, in a run folder of
its own whose server settings listen on 127.0.0.1 at ports chosen free now.
A stand-in map program builds no maps (the server warns and runs without).

1. The first start lays out the folder and runs the real server, which
   takes its own lock on the process id file (a lock the script still held
   would make it refuse).
2. A second start while it runs is refused, naming the first's process,
   and touches nothing of the folder: the content, the archives and the
   process id file keep their files and their bytes.
3. SIGINT ends the first with status 0 and no process id file left.
   Then --prepare (make run-folder) brings the folder up to date, content
   and archives, keeps its settings and starts no server.
4. A start whose preparation fails leaves no process id file of its own.

  run_demo_check.py <gamehost> <checkout>"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from program_checks import WAIT, check, kill, passed
from gamehost_run import Watched  # noqa: E402
import reserved_ports  # noqa: E402


def free_port():
    """A port free now and reserved for this test until it ends."""
    return reserved_ports.draw()


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)
    os.chmod(path, mode)


def snapshot(folder):
    """{path: (inode, size, mtime, bytes)} of every file below the folder."""
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            with open(path, 'rb') as f:
                out[os.path.relpath(path, folder)] = (st.st_ino, st.st_size, st.st_mtime_ns, f.read())
    return out


class Start(Watched):
    """One run of the script; its output is collected in the background."""

    def __init__(self, script, gamehost, maps_program, run, options=()):
        super().__init__(subprocess.Popen([script] + list(options) + [gamehost, maps_program, run],
                                          stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                          errors='replace'))

    def wait_for(self, text, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and text not in self.output:
            if self.process.poll() is not None and not self._reader.is_alive():
                break
            time.sleep(0.05)
        return text in self.output

    def finish(self, timeout=WAIT):
        return self.end(None, timeout)


def main(gamehost, checkout):
    script = os.path.join(checkout, 'mods', 'run_demo.sh')
    folder = tempfile.mkdtemp(prefix='run-demo-')
    first = None
    try:
        maps_program = os.path.join(folder, 'no_maps')
        write(maps_program, '#!/bin/sh\nmkdir -p "$3"\n', 0o755)
        failing_program = os.path.join(folder, 'failing_maps')
        write(failing_program, '#!/bin/sh\nexit 1\n', 0o755)
        run = os.path.join(folder, 'run')
        mod = os.path.join(run, 'mods', 'demo')
        pid_file = os.path.join(mod, 'qztarvish.pid')
        # The run folder's own settings stay; the map list comes from the repository.
        with open(os.path.join(checkout, 'mods', 'demo', 'settings', 'serversettings.con')) as f:
            lines = [l for l in f.read().splitlines()
                     if not l.split(' ', 1)[0].lower() in ('game.serverip', 'game.serverport', 'game.gamespylanport',
                                                           'game.serverinternet')]
        lines += ['game.serverIP 127.0.0.1', 'game.serverPort %d' % free_port(),
                  'game.gameSpyLANPort %d' % free_port(), 'game.serverInternet 0']
        write(os.path.join(mod, 'settings', 'serversettings.con'), '\n'.join(lines) + '\n')

        first = Start(script, gamehost, maps_program, run)
        check(first.wait_for('Server running'), 'the first start runs the server:\n' + first.output[-4000:])
        with open(pid_file) as f:
            named = f.read().split('\n')[0]
        check(named == str(first.process.pid), 'the server holds the process id file (%s)' % named)
        before = snapshot(mod)
        check(any(p.startswith('archives' + os.sep) for p in before) and
              any(p.startswith('content' + os.sep) for p in before), 'the folder holds archives and content')

        second = Start(script, gamehost, maps_program, run)
        status = second.finish()
        check(status != 0, 'a second start is refused (status %s)' % status)
        check('another server (process %d) runs in %s' % (first.process.pid, run) in second.output,
              'it names the running server: ' + second.output)
        check('Starting gamehost' not in second.output and 'up to date' not in second.output,
              'it prepared nothing: ' + second.output)
        after = snapshot(mod)
        changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
        # The running server may write its logs meanwhile; nothing else moves.
        check(all(p.startswith('logs' + os.sep) for p in changed), 'the first\'s folder is untouched: %s' % changed)
        check(first.process.poll() is None, 'the first server runs on')

        first.process.send_signal(signal.SIGINT)
        check(first.finish() == 0, 'SIGINT ends the first server with status 0')
        check(not os.path.lexists(pid_file), 'no process id file is left')

        # The folder brought up to date without a server: a content file the
        # repository no longer has goes, the archives are packed again.
        stale = os.path.join(mod, 'content', 'stale.con')
        write(stale, 'rem gone from the repository\n')
        archive = os.path.join(mod, 'archives', 'objects.mxa')
        os.remove(archive)
        settings = snapshot(os.path.join(mod, 'settings'))
        prepared = Start(script, gamehost, maps_program, run, ['--prepare'])
        check(prepared.finish() == 0 and 'Prepared %s' % run in prepared.output,
              '--prepare ends with status 0 and says so: ' + prepared.output)
        check('Starting gamehost' not in prepared.output and 'Server running' not in prepared.output,
              'it starts no server')
        check(not os.path.exists(stale) and os.path.isfile(archive), 'the content and archives are refreshed')
        check(snapshot(os.path.join(mod, 'settings')) == settings, 'the run folder\'s settings stay')
        check(not os.path.lexists(pid_file), 'and it leaves no process id file')

        # A fresh folder whose map build fails.
        fresh = os.path.join(folder, 'fresh')
        third = Start(script, gamehost, failing_program, fresh)
        check(third.finish() != 0, 'a start whose map build fails ends non-zero')
        check(not os.path.lexists(os.path.join(fresh, 'mods', 'demo', 'qztarvish.pid')),
              'and leaves no process id file of its own')
        check(stat.S_ISDIR(os.stat(os.path.join(fresh, 'mods', 'demo', 'settings')).st_mode),
              'its settings folder is laid out')
    except AssertionError:
        if first is not None:
            print(first.output[-4000:])
        return 1
    finally:
        if first is not None:
            kill(first.process)
        shutil.rmtree(folder, ignore_errors=True)
    return passed()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
