#!/usr/bin/env python3
"""make run-folder run by the service's user, who can read the checkout and
the built programs but not write the build folder, with a run folder of
its own (as tools/gamehost.service has it).

  run_folder_user_check.py <checkout>

The build folder is one of the check's own, root's: a stand-in map program
writes the level's maps and notes the ports its server's settings were
given; the server is not started. Run as nobody:

- with PORTS_FROM near the top of the ports the tools draw from, make
  run-folder builds nothing (no ninja, which could not write its log),
  says it prepares the folder for the programs built there, and lays the
  folder out: the maps, the archives, the settings; the map program's
  server got ports from PORTS_FROM up;
- root prepares the same folder (run_demo.sh --prepare, as make
  run-folder under sudo does): what it made is the user's, and the user's
  next make run-folder succeeds; a folder a root run left its own before
  makes the user's run fail in one line naming the file, its owner and
  the remedy, changing nothing;
- with the map program not built, it fails at once in one line naming it.

Needs root to act as another user; run otherwise, it says it skipped.
"""
import os
import pwd
import subprocess
import sys

from program_checks import check, passed, scratch

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'mods'))
import demo_maps  # noqa: E402
import reserved_ports  # noqa: E402

# Writes the maps demo_maps.py asks for and the ports of the copy's server
# settings: demo_path_maps build <working folder> <maps folder>.
MAP_PROGRAM = '''#!/bin/sh
set -eu
mkdir -p "$3"
for name in %s; do echo map > "$3/$name"; done
grep -i -E '^game[.](serverPort|gameSpyLANPort|gameSpyPort|ASEPort) ' "$2/mods/demo/settings/serversettings.con" \\
  > "$PORTS_NOTED"
'''


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)
    os.chmod(path, mode)


def as_user(user, arguments, env):
    return subprocess.run(['setpriv', '--reuid=%d' % user.pw_uid, '--regid=%d' % user.pw_gid, '--clear-groups']
                          + arguments, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def run_folder(checkout, work, user, ports_from):
    build = os.path.join(work, 'build')
    run = os.path.join(work, 'run')
    env = dict(os.environ, PORTS_NOTED=os.path.join(run, 'ports'))
    env.pop('MAKEFLAGS', None)
    return as_user(user, ['make', '-s', '-C', checkout, 'run-folder', 'BUILD_DIR=' + build, 'RUN_DIR=' + run,
                          'PORTS_FROM=%d' % ports_from], env)


def main(checkout):
    if os.geteuid() != 0:
        print('skipped: acting as another user needs root')
        return 0
    user = pwd.getpwnam('nobody')
    reach = as_user(user, ['test', '-r', os.path.join(checkout, 'Makefile')], None)
    if reach.returncode != 0:
        print('skipped: %s cannot read the checkout %s' % (user.pw_name, checkout))
        return 0
    first, last = reserved_ports.pool()[0], reserved_ports.pool()[-1]
    ports_from = max(first, last - 999)
    with scratch('run-folder-user-') as work:
        os.chmod(work, 0o755)
        build = os.path.join(work, 'build')
        write(os.path.join(build, 'build.ninja'), 'no such ninja rule\n')
        write(os.path.join(build, 'program', 'gamehost'), '#!/bin/sh\nexit 1\n', 0o755)
        write(os.path.join(build, 'program', 'demo_path_maps'), MAP_PROGRAM % ' '.join(demo_maps.FILES), 0o755)
        run = os.path.join(work, 'run')
        os.mkdir(run)
        os.chown(run, user.pw_uid, user.pw_gid)

        done = run_folder(checkout, work, user, ports_from)
        said = done.stdout + done.stderr
        check(done.returncode == 0 and 'Prepared ' + run in done.stdout,
              'make run-folder as %s succeeds: %s' % (user.pw_name, said))
        check('ninja' not in said and 'cannot write %s: the folder is prepared for the programs built there' % build
              in done.stdout, 'it builds nothing and says so')
        mod = os.path.join(run, 'mods', 'demo')
        maps = os.path.join(mod, demo_maps.LEVEL, demo_maps.MAPS)
        check(all(os.path.isfile(os.path.join(maps, name)) for name in demo_maps.FILES) and
              os.path.isfile(os.path.join(maps, demo_maps.STAMP)), 'the level\'s maps are built, with their stamp')
        check(os.path.isfile(os.path.join(mod, 'archives', 'objects.mxa')) and
              os.path.isfile(os.path.join(mod, 'settings', 'serversettings.con')), 'the archives and settings are laid out')
        with open(os.path.join(run, 'ports')) as f:
            ports = [int(line.split()[1]) for line in f if line.strip()]
        check(len(ports) == 4 and all(ports_from <= p <= last for p in ports),
              'the map program\'s server got ports from PORTS_FROM=%d up: %s' % (ports_from, ports))

        # Root prepares the user's folder too (a make run-folder under sudo:
        # run_demo.sh --prepare, what it runs once the programs are built).
        # What root's run made is the folder's user's again, so the user's
        # next make run-folder replaces it.
        env = dict(os.environ, PORTS_NOTED=os.path.join(run, 'ports'), GAMEHOST_PORTS_FROM=str(ports_from))
        done = subprocess.run([os.path.join(checkout, 'mods', 'run_demo.sh'), '--prepare',
                               os.path.join(build, 'program', 'gamehost'),
                               os.path.join(build, 'program', 'demo_path_maps'), run], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        check(done.returncode == 0, 'root prepares the user\'s folder: %s' % done.stdout)
        foreign = [os.path.join(root, name) for root, folders, files in os.walk(run) for name in folders + files
                   if os.lstat(os.path.join(root, name)).st_uid != user.pw_uid]
        check(not foreign, 'everything root\'s run made in the folder is %s\'s: %s' % (user.pw_name, foreign[:3]))
        done = run_folder(checkout, work, user, ports_from)
        check(done.returncode == 0 and 'Prepared ' + run in done.stdout,
              'the user\'s make run-folder after root\'s succeeds: %s' % (done.stdout + done.stderr))

        # A folder root's run left its own before (chowned back here by
        # hand): the user's run names the file, its owner and what to do,
        # and changes nothing.
        content = os.path.join(mod, 'content')
        for root, folders, files in os.walk(content):
            for name in folders + files:
                os.lchown(os.path.join(root, name), 0, 0)
        os.lchown(content, 0, 0)
        before = sorted(os.path.join(root, name) for root, folders, files in os.walk(run) for name in folders + files)
        done = run_folder(checkout, work, user, ports_from)
        own = [line for line in done.stderr.splitlines() if line.startswith('run_demo.sh:')]
        check(done.returncode != 0 and len(own) == 1 and 'belongs to root' in own[0] and 'chown -R' in own[0] and
              'nothing was changed' in own[0] and 'Permission denied' not in done.stderr,
              'a folder of root\'s in the way is named with its owner and the remedy: %r' % done.stderr)
        check(sorted(os.path.join(root, name) for root, folders, files in os.walk(run) for name in folders + files)
              == before, 'and nothing of the run folder changed')
        for root, folders, files in os.walk(run):
            for name in folders + files:
                os.lchown(os.path.join(root, name), user.pw_uid, user.pw_gid)

        os.remove(os.path.join(build, 'program', 'demo_path_maps'))
        done = run_folder(checkout, work, user, ports_from)
        own = [line for line in done.stderr.splitlines() if line.startswith('make run-folder:')]
        check(done.returncode != 0 and len(own) == 1 and os.path.join(build, 'program', 'demo_path_maps') in own[0] and
              'ninja' not in done.stdout + done.stderr,
              'without the map program built it fails in one line naming it: %r' % done.stderr)
    return passed()


if __name__ == '__main__':
    sys.exit(main(os.path.abspath(sys.argv[1])))
