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

Every other run folder inside a build folder stays too, whatever RUN_DIR
says: a stopped one with the operator's settings (the console's passwords,
the ban and map lists) and logs, one with logs alone, a mod folder laid out
otherwise, and one whose server runs (here a stand-in that only holds the
lock of its process id file, as a server does): make clean keeps each
whole, names it once, and the server runs on. A folder of a mod without
settings, logs or process id file goes, and a link to a run folder outside
goes as a link, its target untouched. What a test left in a folder CMake
made goes, however deep in it; a settings path that is a build folder keeps
its settings, logs and process id file there, and the rest goes.
"""
import os
import shutil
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

BUILDS = (('BUILD_DIR', 'build'), ('SANITIZE_DIR', 'build-sanitize'), ('TSAN_DIR', 'build-tsan'),
          ('BENCH_DIR', 'build-bench'), ('FUZZ_DIR', 'build-fuzz'))


def stopped_run(folder, mod='mods/demo'):
    # What a stopped server leaves: its settings, logs, no process id file.
    settings = os.path.join(folder, mod, 'settings')
    write(os.path.join(settings, 'adminsettings.con'), 'admin.adminPassword "Console_7"\n')
    write(os.path.join(settings, 'serversettings.con'), 'game.serverPassword "Sesame_4"\n')
    write(os.path.join(settings, 'banlist.con'), 'admin.addAddressToBanList 10.1.2.3 Perm\n')
    write(os.path.join(settings, 'maplist.con'), 'game.addLevel training_grounds\n')
    write(os.path.join(folder, mod, 'logs', 'qzlog_host.log'), 'Server stopping.\n')
    write(os.path.join(folder, 'qztarvish', 'levels', 'training_grounds', 'pathfinding', 'm.raw'), 'map')


def keeps_every_run_folder(checkout, work, run_below, held_below):
    '''make clean with RUN_DIR=run_below keeps every other run folder whole,
    the one below held_below with a stand-in server holding its lock.'''
    builds = {key: os.path.join(work, name) for key, name in BUILDS}
    for folder in builds.values():
        write(os.path.join(folder, 'CMakeCache.txt'), 'cache')
        write(os.path.join(folder, 'program', 'gamehost'), 'program')
    runs = ['build/run', 'build/run2', 'build-bench/srv/run']
    for below in runs:
        stopped_run(os.path.join(work, below))
    # Logs alone (its settings removed to start again from the repository's).
    write(os.path.join(work, 'build-fuzz', 'old', 'mods', 'demo', 'logs', 'qzlog_host.log'), 'Server stopping.\n')
    # A stopped server given another settings path keeps that folder, and
    # the way to it.
    write(os.path.join(work, 'build-tsan', 'custom', 'overlay', 'qztarvish.pid'), '-1')
    write(os.path.join(work, 'build-tsan', 'custom', 'overlay', 'settings', 'banlist.con'), 'ban\n')
    runs += ['build-fuzz/old', 'build-tsan/custom/overlay']
    # A mod that no server ran, and a link to a run folder outside.
    write(os.path.join(work, 'build', 'copy', 'mods', 'demo', 'content', 'init.con'), 'run x\n')
    stopped_run(os.path.join(work, 'outside'))
    os.symlink(os.path.join(work, 'outside'), os.path.join(work, 'build', 'linked'))
    before = {below: files_below(os.path.join(work, below)) for below in runs + ['outside']}

    pid_file = os.path.join(work, held_below, 'mods', 'demo', 'qztarvish.pid')
    write(pid_file, '')
    holder = subprocess.Popen([sys.executable, '-c', HOLDER, pid_file], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        check(holder.stdout.readline().strip() == 'locked', 'the stand-in holds the process id file\'s lock')
        before[held_below] = files_below(os.path.join(work, held_below))
        done = make_clean(checkout, os.path.join(work, run_below), builds)
        what = 'RUN_DIR=%s, a server in %s' % (run_below, held_below)
        check(done.returncode == 0 and done.stderr == '', '%s: make clean succeeds: %r' % (what, done.stderr))
        for below in runs + ['outside']:
            check(files_below(os.path.join(work, below)) == before[below],
                  '%s: %s keeps every file and its bytes' % (what, below))
        check(holder.poll() is None, '%s: its server runs on' % what)
        said = sorted(line for line in done.stdout.splitlines())
        check(said == sorted('make clean: kept the run folder %s/%s' % (work, below) for below in runs),
              '%s: make clean names each run folder kept, once: %r' % (what, done.stdout))
        gone = [os.path.join(work, name, 'program') for _, name in BUILDS] + [
            os.path.join(work, 'build', 'copy'), os.path.join(work, 'build', 'linked')]
        check(not any(os.path.lexists(path) for path in gone),
              '%s: the programs, the mod no server ran and the link go' % what)
    finally:
        holder.stdin.close()
        holder.wait()


def keeps_only_run_folders(checkout, work):
    """What a run leaves is kept, what a test leaves is not: a test's
    settings and logs in its CMake folder (laid out as mods/<mod>/ or not),
    a RUN_DIR that is a build folder itself (only its mods/ stays), a run
    laid out in a build folder itself, an empty RUN_DIR, and a server that
    runs in a CMake folder with a settings path of its own."""
    builds = {key: os.path.join(work, name) for key, name in BUILDS}
    for folder in builds.values():
        write(os.path.join(folder, 'CMakeCache.txt'), 'cache')
        write(os.path.join(folder, 'CTestTestfile.cmake'), 'subdirs("game")\n')
        write(os.path.join(folder, 'program', 'gamehost'), 'program')
    tests = os.path.join(work, 'build', 'game', 'QZMainNewRend')
    write(os.path.join(tests, 'CTestTestfile.cmake'), 'add_test(x)\n')
    write(os.path.join(tests, 'CMakeFiles', 'x.dir', 'a.o'), 'object')
    write(os.path.join(tests, 'mods', 'qztarvish', 'settings', 'serversettings.con'), 'game.serverName x\n')
    write(os.path.join(tests, 'mods', 'qztarvish', 'logs', 'qzlog_host.log'), 'big\n')
    write(os.path.join(tests, 'mods', 'qztarvish', 'qztarvish.pid'), '-1')
    write(os.path.join(work, 'build', 'game', 'QZMainNewRend', 'settings', 'banlist.con'), 'ban\n')
    write(os.path.join(work, 'build-bench', 'bench', 'CMakeFiles', 'y'), 'y')
    write(os.path.join(work, 'build-bench', 'bench', 'mods', 'demo', 'logs', 'qzlog_host.log'), 'bench\n')
    # RUN_DIR=build-sanitize: a run laid out there, and in build-fuzz itself.
    stopped_run(os.path.join(work, 'build-sanitize'))
    stopped_run(os.path.join(work, 'build-fuzz'))
    kept = {below: files_below(os.path.join(work, below)) for below in ('build-sanitize/mods', 'build-fuzz/mods')}

    def clean(run_below):
        done = make_clean(checkout, os.path.join(work, run_below), builds)
        check(done.returncode == 0 and done.stderr == '', 'RUN_DIR=%s: make clean succeeds: %r' % (run_below,
                                                                                                 done.stderr))
        return done.stdout

    said = clean('build-sanitize')
    for below, files in kept.items():
        check(files_below(os.path.join(work, below)) == files, 'RUN_DIR=build-sanitize: %s keeps every file' % below)
    check(sorted(said.splitlines()) == sorted(
        'make clean: kept %s/%s/mods, what a run laid out in %s/%s, a build folder: the rest of it went' %
        (work, name, work, name) for name in ('build-fuzz', 'build-sanitize')),
        'RUN_DIR=build-sanitize: make clean says it kept only the mods/ of those two, each once: %r' % said)
    check(sorted(os.listdir(os.path.join(work, 'build-sanitize'))) == ['mods'] and
          sorted(os.listdir(os.path.join(work, 'build-fuzz'))) == ['mods'],
          'the rest of a build folder that is RUN_DIR, or holds a run itself, goes')
    check(not os.path.lexists(os.path.join(work, 'build', 'game')) and
          not os.path.lexists(os.path.join(work, 'build-bench', 'bench')),
          'a test\'s settings, logs and process id file in its CMake folder go with it: %r' % said)

    # An empty RUN_DIR, and one with a file of the operator's but nothing a
    # server wrote yet, stays; a server running in a CMake folder keeps its
    # folder.
    for content in (None, 'notes.txt'):
        run = os.path.join(work, 'build', 'run')
        os.makedirs(run, exist_ok=True)
        if content:
            write(os.path.join(run, content), 'mine')
        overlay = os.path.join(work, 'build', 'game', 'QZMainNewRend', 'overlay')
        write(os.path.join(work, 'build', 'game', 'QZMainNewRend', 'CTestTestfile.cmake'), 'add_test(x)\n')
        pid_file = os.path.join(overlay, 'qztarvish.pid')
        write(pid_file, '')
        write(os.path.join(overlay, 'settings', 'banlist.con'), 'ban\n')
        holder = subprocess.Popen([sys.executable, '-c', HOLDER, pid_file], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        try:
            check(holder.stdout.readline().strip() == 'locked', 'the stand-in holds the process id file\'s lock')
            held = files_below(overlay)
            said = clean('build/run')
            check(os.path.isdir(run) and files_below(run) == ({content: 'mine'} if content else {}),
                  'RUN_DIR=build/run %s is kept' % ('with a file of its own' if content else 'empty'))
            check(files_below(overlay) == held, 'the running server\'s folder in a CMake folder is kept')
            check(not os.path.lexists(os.path.join(work, 'build', 'game', 'QZMainNewRend', 'CTestTestfile.cmake')),
                  'the rest of that CMake folder goes')
            check('kept the run folder %s/build/run' % work in said, 'make clean names RUN_DIR: %r' % said)
        finally:
            holder.stdin.close()
            holder.wait()
        shutil.rmtree(os.path.join(work, 'build', 'game'))


# What an operator or a test left below the build folders: (what, the
# folder, its files, what of it stays: '.' the folder whole, else the
# names of what stays of a build folder, else nothing).
LEFT = (
    ('a stopped server given a settings path of its own', 'build-tsan/custom/overlay',
     {'qztarvish.pid': '-1', 'settings/banlist.con': 'ban\n', 'settings/maplist.con': 'game.addLevel x\n'}, '.'),
    ('what make run RUN_DIR=build-tsan/custom/run laid out', 'build-tsan/custom/run',
     {'mods/demo/settings/serversettings.con': 'game.serverPassword "Sesame_4"\n', 'mods/demo/qztarvish.pid': '-1',
      'mods/demo/init.con': 'run x\n'}, '.'),
    ('a folder of logs made by hand', 'build/mine/old', {'logs/qzlog_host.log': 'Server stopping.\n'}, '.'),
    ('a process id file alone', 'build-bench/srv', {'qztarvish.pid': '-1'}, '.'),
    ('a settings path that is a build folder', 'build-fuzz',
     {'settings/adminsettings.con': 'admin.adminPassword "Console_7"\n', 'logs/qzlog_host.log': 'x\n',
      'qztarvish.pid': '-1', 'bin/fuzz_target': 'program'}, ('logs', 'qztarvish.pid', 'settings')),
    ('a test\'s settings in its CMake folder', 'build/game/QZMainNewRend',
     {'CTestTestfile.cmake': 'add_test(x)\n', 'settings/banlist.con': 'ban\n'}, ()),
    ('a test\'s settings path deeper in its CMake folder', 'build/engine/BoneAnimation',
     {'CMakeFiles/x.dir/a.o': 'object', 'Srv/Game/qztarvish.pid': '-1', 'Srv/Game/settings/maplist.con': 'x\n'}, ()),
    ('a test\'s run laid out deeper in its CMake folder', 'build-sanitize/game/QZMainNewRend',
     {'CTestTestfile.cmake': 'add_test(x)\n', 'case/mods/demo/logs/qzlog_host.log': 'big\n',
      'case/mods/demo/settings/banlist.con': 'ban\n'}, ()),
)


def keeps_what_an_operator_left(checkout, work, run_below):
    """Each folder of LEFT after make clean with RUN_DIR=run_below (None:
    make's own, absent here; an empty one stays)."""
    builds = {key: os.path.join(work, name) for key, name in BUILDS}
    for folder in builds.values():
        write(os.path.join(folder, 'CMakeCache.txt'), 'cache')
        write(os.path.join(folder, 'CTestTestfile.cmake'), 'subdirs("game")\n')
        write(os.path.join(folder, 'program', 'gamehost'), 'program')
    for _, below, files, _ in LEFT:
        for name, text in files.items():
            write(os.path.join(work, below, name), text)
    run = os.path.join(work, run_below or 'build/run')
    if run_below:
        os.makedirs(run, exist_ok=True)
    run_files = files_below(run)
    done = make_clean(checkout, os.path.join(work, run_below) if run_below else None, builds)
    when = 'RUN_DIR=%s' % run_below if run_below else 'no RUN_DIR'
    check(done.returncode == 0 and done.stderr == '', '%s: make clean succeeds: %r' % (when, done.stderr))
    said = set()
    if run_below:
        check(os.path.isdir(run) and files_below(run) == run_files, '%s: it keeps every file' % when)
        said.add('make clean: kept the run folder %s' % run)
    for what, below, files, kept in LEFT:
        folder = os.path.join(work, below)
        if kept == '.':
            check(files_below(folder) == files, '%s: %s (%s) keeps every file and its bytes' % (when, below, what))
            said.add('make clean: kept the run folder %s' % folder)
        elif kept:
            check(os.path.isdir(folder) and sorted(os.listdir(folder)) == list(kept) and
                  files_below(folder) == {name: text for name, text in files.items() if name.split('/')[0] in kept},
                  '%s: %s (%s) keeps %s, and only those' % (when, below, what, ', '.join(kept)))
            said.update('make clean: kept %s/%s, what a run laid out in %s, a build folder: the rest of it went' %
                        (folder, name, folder) for name in kept)
        else:
            check(not os.path.lexists(folder), '%s: %s (%s) goes' % (when, below, what))
    check(not any(os.path.lexists(os.path.join(folder, name)) for folder in builds.values()
                  for name in ('CMakeCache.txt', 'CTestTestfile.cmake', 'program')), '%s: the build outputs go' % when)
    check(set(done.stdout.splitlines()) == said and len(done.stdout.splitlines()) == len(said),
          '%s: make clean names each folder kept, once: %r' % (when, done.stdout))


def make_clean(checkout, run, builds):
    arguments = ['make', '-s', '-C', checkout, 'clean'] + (['RUN_DIR=' + run] if run else [])
    arguments += ['%s=%s' % item for item in builds.items()]
    environment = {name: value for name, value in os.environ.items() if name != 'RUN_DIR'}
    return subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=environment)


def main():
    checkout = os.path.abspath(sys.argv[1])
    for run_below in ('build/run', 'build/srv/deep/run', 'operator/run'):
        with scratch('make-clean-') as work:
            cleans_around(checkout, work, run_below)
    # The server of the run folder, of one make run started with
    # RUN_DIR=build/run2, and of one deeper in another build folder.
    for run_below, held_below in (('build/run2', 'build/run2'), ('build/run2', 'build-bench/srv/run'),
                                  ('build/run', 'build/run2'), ('operator/run', 'build/run')):
        with scratch('make-clean-') as work:
            keeps_every_run_folder(checkout, work, run_below, held_below)
    with scratch('make-clean-') as work:
        keeps_only_run_folders(checkout, work)
    # Without RUN_DIR, with RUN_DIR one of those folders, and an empty one.
    for run_below in (None, 'build-tsan/custom/overlay', 'build-tsan/custom/run', 'build/fresh'):
        with scratch('make-clean-') as work:
            keeps_what_an_operator_left(checkout, work, run_below)
    return passed()


if __name__ == '__main__':
    sys.exit(main())
