#!/usr/bin/env python3
"""The administration settings script holds the remote administration
passwords. Run as an ordinary user (nobody) in a folder of its own:

- a script of the server's user with mode 0644 is made private (0600) by
  the start, and nothing is said;
- a script of root's with mode 0644, which the server cannot change, is
  named in one warning line with its mode, keeps its mode, and still runs.

Needs root to start the server as another user; run otherwise, it says
it skipped.

  admin_settings_mode_check.py <gamehost>"""
import os
import pwd
import subprocess
import sys
import threading
import time

from program_checks import WAIT, check, passed, scratch
from demo_folder import DemoFolder, lan_query  # noqa: E402

TOLD = 'holds the remote administration passwords and is readable by other users'


def as_user(user, command, **popen):
    return subprocess.Popen(['setpriv', '--reuid=%d' % user.pw_uid, '--regid=%d' % user.pw_gid, '--clear-groups']
                            + command, **popen)


def one_case(exe, work, user, owner_is_server):
    what = 'the server\'s own script' if owner_is_server else 'root\'s script'
    demo = DemoFolder(os.path.join(work, 'own' if owner_is_server else 'root'))
    script = os.path.join(demo.mod_dir, 'settings', 'adminsettings.con')
    with open(script, 'w') as f:
        f.write('admin.enableRemoteAdmin Gate_42\n')
    os.chmod(script, 0o644)
    for root, folders, files in os.walk(demo.folder):
        for name in folders + files:
            path = os.path.join(root, name)
            if path != script or owner_is_server:
                os.chown(path, user.pw_uid, user.pw_gid)
    os.chown(demo.folder, user.pw_uid, user.pw_gid)

    server = as_user(user, [exe, '+overlayPath', 'mods/demo/'], cwd=demo.folder, stdin=subprocess.DEVNULL,
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = []
    reader = threading.Thread(target=lambda: output.extend(l.decode('latin-1') for l in server.stdout), daemon=True)
    reader.start()
    try:
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and not any('Server running' in l for l in output) and \
                server.poll() is None:
            time.sleep(0.05)
        check(any('Server running' in l for l in output), '%s: the server runs:\n%s' % (what, ''.join(output)[-4000:]))
        check(lan_query(demo.lan_port) is not None, '%s: and serves' % what)
        told = [l for l in output if TOLD in l]
        mode = os.stat(script).st_mode & 0o7777
        if owner_is_server:
            check(told == [] and mode == 0o600, '%s: made private (%o), nothing said: %s' % (what, mode, told))
        else:
            shown = 'mods/demo/settings/adminsettings.con'
            check(len(told) == 1 and '%s %s (mode 0644): make it private, chmod 600 %s' % (shown, TOLD, shown)
                  in told[0], '%s: one warning names it and its mode: %s' % (what, told))
            check(mode == 0o644, '%s: its mode is left as it is' % what)
    finally:
        if server.poll() is None:
            server.send_signal(2)
        try:
            server.wait(timeout=60)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        reader.join(timeout=5)
    check(server.returncode == 0, '%s: SIGINT ends it with status 0' % what)


def main(exe):
    if os.geteuid() != 0:
        print('skipped: starting the server as another user needs root')
        return 0
    user = pwd.getpwnam('nobody')
    reach = subprocess.run(['setpriv', '--reuid=%d' % user.pw_uid, '--regid=%d' % user.pw_gid, '--clear-groups',
                            'test', '-x', exe])
    if reach.returncode != 0:
        print('skipped: %s cannot be run by %s' % (exe, user.pw_name))
        return 0
    with scratch('admin-settings-mode-') as work:
        os.chmod(work, 0o755)
        for owner_is_server in (True, False):
            one_case(exe, work, user, owner_is_server)
    return passed()


if __name__ == '__main__':
    sys.exit(main(os.path.abspath(sys.argv[1])))
