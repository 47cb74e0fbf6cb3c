#!/usr/bin/env python3
"""make deps beside another install that holds the package manager's locks,
as a second make on a fresh machine meets the first one's.

  make_deps_check.py <checkout>

apt-get runs on a package database of the check's own (APT_CONFIG: its own
lists, cache, dpkg folder and an empty source list, so nothing is fetched
and nothing of the machine's is locked or changed), asked for a package
that does not exist. The check holds the locks the other install would:

- the lists lock (an update under way): make deps says once that it waits
  for it, and waits; once it is let go, the update runs and the install
  gets as far as the package that does not exist;
- the dpkg locks (an install under way): the same, the install waiting;
- the lists lock with APT_LOCK_WAIT=0: make deps fails at once, apt-get's
  line naming the lock and its own naming the setting.
"""
import fcntl
import os
import queue
import shutil
import subprocess
import sys
import threading

from program_checks import WAIT, check, kill, passed, scratch

MISSING = 'gamehost-no-such-package'


def apt_folder(work):
    """An apt configuration whose every folder and lock lies in work."""
    for folder in ('lists/partial', 'cache/archives/partial', 'dpkg/updates', 'sources.list.d', 'log'):
        os.makedirs(os.path.join(work, folder))
    for name in ('dpkg/status', 'sources.list'):
        open(os.path.join(work, name), 'w').close()
    config = os.path.join(work, 'apt.conf')
    with open(config, 'w') as f:
        for key, value in (('Dir::State', 'state/'), ('Dir::State::Lists', 'lists/'),
                           ('Dir::State::status', 'dpkg/status'), ('Dir::Cache', 'cache/'),
                           ('Dir::Etc::sourcelist', 'sources.list'), ('Dir::Etc::sourceparts', 'sources.list.d/'),
                           ('Dir::Log', 'log/')):
            f.write('%s "%s";\n' % (key, os.path.join(work, value)))
    return config


class Deps:
    """make deps asking for the missing package; its standard error read as
    it comes."""

    def __init__(self, checkout, config, wait_for):
        env = dict(os.environ, APT_CONFIG=config)
        self.process = subprocess.Popen(
            ['make', '-s', '-C', checkout, 'deps', 'EXTRA_PACKAGES=' + MISSING, 'SUDO=',
             'APT_LOCK_WAIT=%d' % wait_for], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.said = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.put(line.rstrip('\n'))
        self.lines.put(None)

    def line_with(self, words):
        """The first line of standard error that holds words (None at its end;
        words None reads to the end)."""
        while True:
            try:
                line = self.lines.get(timeout=WAIT)
            except queue.Empty:
                return None
            if line is None:
                return None
            self.said.append(line)
            if words is not None and words in line:
                return line

    def end(self):
        try:
            status = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            kill(self.process)
            status = None
        self.line_with(None)
        return status


def hold(paths):
    """Holds apt's own kind of lock (fcntl) on each path until closed."""
    held = []
    for path in paths:
        f = open(path, 'a')
        fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held.append(f)
    return held


def waits_for(checkout, work, locks, what):
    config = apt_folder(work)
    held = hold(os.path.join(work, lock) for lock in locks)
    deps = Deps(checkout, config, 600)
    try:
        line = deps.line_with('make deps: waiting')
        check(line is not None and os.path.join(work, locks[0]) in line,
              '%s: make deps says it waits for the lock: %r' % (what, line or deps.said))
        check(deps.process.poll() is None, '%s: and waits while it is held' % what)
    finally:
        for f in held:
            f.close()
    status = deps.end()
    said = '\n'.join(deps.said)
    check(status not in (0, None) and 'Unable to locate package ' + MISSING in said,
          '%s: once let go, the install gets as far as the missing package (status %s): %r' % (what, status, said))
    check(said.count('make deps: waiting') == 1 and 'Could not get lock' not in said.replace(line, ''),
          '%s: the wait is told once, and no lock failure follows' % what)


def bounded(checkout, work):
    config = apt_folder(work)
    held = hold([os.path.join(work, 'lists', 'lock')])
    try:
        deps = Deps(checkout, config, 0)
        status = deps.end()
    finally:
        for f in held:
            f.close()
    said = '\n'.join(deps.said)
    check(status not in (0, None) and 'Could not get lock ' + os.path.join(work, 'lists', 'lock') in said and
          'APT_LOCK_WAIT' in said, 'APT_LOCK_WAIT=0: make deps fails at once, naming the lock: %r' % said)


def main():
    checkout = os.path.abspath(sys.argv[1])
    if not shutil.which('apt-get') or not shutil.which('dpkg-query'):
        print('skipped: no apt-get here')
        return 0
    with scratch('make-deps-') as work:
        waits_for(checkout, work, ['lists/lock'], 'an update under way')
    with scratch('make-deps-') as work:
        waits_for(checkout, work, ['dpkg/lock-frontend', 'dpkg/lock'], 'an install under way')
    with scratch('make-deps-') as work:
        bounded(checkout, work)
    return passed()


if __name__ == '__main__':
    sys.exit(main())
