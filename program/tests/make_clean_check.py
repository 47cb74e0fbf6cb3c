#!/usr/bin/env python3
"""make clean removes the build folders but never the run folder, whose
settings (join password, map list, ban list), logs and process id file are
the operator's.

  make_clean_check.py <checkout>

Runs the checkout's "make clean" on build folders made up in a folder of
its own (every folder given on the command line, so nothing of the
checkout is touched), with the run folder where make run puts it
(<build>/run), nested deeper in the build folder, and outside every build
folder. Each time the run folder keeps every file and its bytes; everything
else of the build folders is gone, and nothing beside them.

While a process holds the lock on the process id file of another run
folder inside a build folder, as a running server does (here a stand-in
that only holds it), make clean fails with one line naming that process and
removes nothing; once the lock is let go, it cleans as ever. A server of
the run folder itself does not stop it: the folder stays, and the server's
restart between maps starts the running program, not its file.
"""
import os
import subprocess
import sys

from program_checks import check, passed, scratch


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def files_below(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path) as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def cleans_around(checkout, work, run_below):
    builds = {key: os.path.join(work, name) for key, name in
              (('BUILD_DIR', 'build'), ('SANITIZE_DIR', 'build-sanitize'), ('TSAN_DIR', 'build-tsan'),
               ('BENCH_DIR', 'build-bench'), ('FUZZ_DIR', 'build-fuzz'))}
    run = os.path.join(work, run_below)
    for folder in builds.values():
        write(os.path.join(folder, 'CMakeCache.txt'), 'cache')
        write(os.path.join(folder, 'program', 'gamehost'), 'program')
    # A sibling of the run folder's own folders, and a name that begins like it.
    write(os.path.join(os.path.dirname(run), 'other', 'x'), 'x')
    write(run + '-old/y', 'y')
    write(os.path.join(run, 'mods', 'demo', 'settings', 'banlist.con'), 'game.serverPassword "Sesame_4"\n')
    write(os.path.join(run, 'mods', 'demo', 'logs', 'qzlog_host.log'), 'Server stopping.\n')
    write(os.path.join(run, 'mods', 'demo', 'qztarvish.pid'), '-1')
    write(os.path.join(work, 'beside', 'z'), 'z')
    before = files_below(run)

    arguments = ['make', '-s', '-C', checkout, 'clean', 'RUN_DIR=' + run]
    arguments += ['%s=%s' % item for item in builds.items()]
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(done.returncode == 0, '%s: make clean succeeds: %s' % (run_below, done.stdout))
    check(files_below(run) == before, '%s: the run folder keeps every file and its bytes' % run_below)
    for key, folder in builds.items():
        check(not os.path.exists(os.path.join(folder, 'CMakeCache.txt')) and
              not os.path.exists(os.path.join(folder, 'program')), '%s: %s is emptied' % (run_below, key))
    inside = any(run.startswith(folder + os.sep) for folder in builds.values())
    check(os.path.exists(os.path.dirname(run) + '/other') != inside,
          '%s: the run folder\'s siblings go with their build folder, and only then' % run_below)
    check(os.path.exists(run + '-old') != inside, '%s: so does a name that begins like it' % run_below)
    check(files_below(os.path.join(work, 'beside')) == {'z': 'z'}, '%s: nothing beside the folders is touched' %
          run_below)
    if inside:
        check('kept the run folder' in done.stdout, '%s: make clean says it kept the run folder' % run_below)


HOLDER = r'''
import fcntl, os, sys
f = open(sys.argv[1], "r+")
fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
f.seek(0); f.truncate(); f.write("%d\n%d" % (os.getpid(), os.getpid())); f.flush()
print("locked", flush=True)
sys.stdin.read()
'''


def make_clean(checkout, run, builds):
    arguments = ['make', '-s', '-C', checkout, 'clean', 'RUN_DIR=' + run]
    arguments += ['%s=%s' % item for item in builds.items()]
    return subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def while_a_server_runs(checkout, work, held_below, said):
    """A stand-in holds the lock of the process id file below `held_below`:
    make clean refuses with one line, or, with `said` None (the run folder,
    which stays), cleans while it holds it."""
    builds = {key: os.path.join(work, name) for key, name in
              (('BUILD_DIR', 'build'), ('SANITIZE_DIR', 'build-sanitize'), ('TSAN_DIR', 'build-tsan'),
               ('BENCH_DIR', 'build-bench'), ('FUZZ_DIR', 'build-fuzz'))}
    run = os.path.join(work, 'build', 'run')
    held = os.path.join(work, held_below)
    for folder in builds.values():
        write(os.path.join(folder, 'program', 'gamehost'), 'program')
    write(os.path.join(run, 'mods', 'demo', 'qztarvish.pid'), '-1')
    pid_file = os.path.join(held, 'mods', 'demo', 'qztarvish.pid')
    write(pid_file, '')
    holder = subprocess.Popen([sys.executable, '-c', HOLDER, pid_file], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        check(holder.stdout.readline().strip() == 'locked', 'the stand-in holds the process id file\'s lock')
        before = files_below(work)
        done = make_clean(checkout, run, builds)
        if said is None:
            kept = files_below(run)
            check(done.returncode == 0, '%s: make clean succeeds while the run folder\'s server runs: %s' %
                  (held_below, done.stderr))
            check(not os.path.exists(os.path.join(work, 'build', 'program')), 'it removes the program')
            check(files_below(run) == kept and holder.poll() is None,
                  'and keeps the run folder; its server runs on (its restart starts the running program)')
            return
        check(done.returncode != 0, 'make clean fails while the lock is held (status %d)' % done.returncode)
        own = [line for line in done.stderr.splitlines() if line.startswith('make clean:')]
        check(len(own) == 1 and ('a server (process %d) runs in ' % holder.pid) + said % held in own[0] and
              'nothing was removed' in own[0], '%s: one line names the process: %r' % (held_below, done.stderr))
        check(done.stdout == '', 'and nothing else is said: %r' % done.stdout)
        check(files_below(work) == before, 'every file of the build and run folders stays')
    finally:
        holder.stdin.close()
        holder.wait()
    done = make_clean(checkout, run, builds)
    check(done.returncode == 0, 'with the lock let go make clean succeeds: %s' % done.stderr)
    check(not os.path.exists(os.path.join(work, 'build', 'program')), 'and removes the program')
    check(os.path.isfile(os.path.join(run, 'mods', 'demo', 'qztarvish.pid')), 'and keeps the run folder')


def main():
    checkout = os.path.abspath(sys.argv[1])
    for run_below in ('build/run', 'build/srv/deep/run', 'operator/run'):
        with scratch('make-clean-') as work:
            cleans_around(checkout, work, run_below)
    # The run folder, and another one that make clean would remove with its
    # build folder (a server started with RUN_DIR=build/run2).
    for held_below, said in (('build/run', None),
                             ('build/run2', '%s/mods/demo, which make clean would remove'),
                             ('build-bench/srv/run', '%s/mods/demo, which make clean would remove')):
        with scratch('make-clean-') as work:
            while_a_server_runs(checkout, work, held_below, said)
    return passed()


if __name__ == '__main__':
    sys.exit(main())
