"""What the program's checks share: the report of a check, a folder of
their own, and the end of the servers they started. Importing it makes the
game's black-box helpers (gamehost_run, demo_folder, reserved_ports) and
the operator's remote console (tools/rcon.py) importable; the checks that
restart a server between maps log in to it as ADMIN."""
import contextlib
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox'))
from gamehost_run import REPO  # noqa: E402

sys.path.insert(0, os.path.join(REPO, 'tools'))
from rcon import RemoteConsole  # noqa: E402

WAIT = 120.0
# The end of the map, the orderly end and the new start.
RESTART_BOUND = 240.0
ADMIN = 'operator'
ADMIN_PASSWORD = 'Op.pass_3'


def check(ok, what):
    print(('ok: ' if ok else 'FAILED: ') + what)
    if not ok:
        raise AssertionError(what)


def passed():
    """The closing line of a check that passed, and its status."""
    print('1 passed, 0 failed')
    return 0


@contextlib.contextmanager
def scratch(prefix):
    """A new folder, removed with everything in it at the end."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield work
    finally:
        shutil.rmtree(work, ignore_errors=True)


def kill(process):
    """Kills the process unless it has ended."""
    if process.poll() is None:
        process.kill()
        process.wait()


@contextlib.contextmanager
def watched(shown):
    """A list for the started servers (each with its `process` and
    `output`): on a failed check the last `shown` characters of each one's
    output are printed, and at the end those still running are killed."""
    started = []
    try:
        yield started
    except AssertionError:
        for one in started:
            print(one.output[-shown:])
        raise
    finally:
        for one in started:
            kill(one.process)


def enable_remote_console(mod, port):
    """The mod folder's administration settings: the remote console at
    `port` for ADMIN, readable by its owner alone."""
    path = os.path.join(mod, 'settings', 'adminsettings.con')
    with open(path, 'w') as f:
        f.write('admin.enableRemoteConsole %s %s %d\n' % (ADMIN, ADMIN_PASSWORD, port))
    os.chmod(path, 0o600)


def ask_next_map(port, label):
    """admin.runNextLevel at the remote console at `port`."""
    admin = RemoteConsole(port)
    check(admin.login(ADMIN, ADMIN_PASSWORD) == 1, '%s: the remote console logs in' % label)
    admin.run('admin.runNextLevel')
    admin.close()
