#!/usr/bin/env python3
"""The commands that delete object templates, run by the server start-up
script once the demo level is loaded, on the real server program: the
server plays on. For each case a copy of the demo mod gets a
settings/serverautoexec.con that runs the lines, then checks in the script
that they took effect (a template no longer found) and marks that by
copying a file to "ok_<case>". The server must then answer a joining
client with the world database and the game rules, keep serving it for a
while and stop cleanly. Where the player templates are left the client
joins in full (its player, the running simulation); with every template
gone the server can make no player, and the client stays at the rules.

  template_deletion.py <gamehost>
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server, strip_ai_level  # noqa: E402
from join_client import GameClient, challenge_response, check, connection_type, join  # noqa: E402

# (case, lines, the template that must then be gone, one that must be left
# or None, whether a player can still join)
CASES = [
    ('delete_vehicle', ['ObjectTemplate.delete DemoScoutCar'], 'DemoScoutCar', 'DemoCampFireSmoke', True),
    ('load_all', ['ObjectTemplate.loadAll -> v_r', 'if v_r != 1', 'v_bad = 1', 'endIf'], 'DemoCampFireSmoke', None,
     False),
    ('delete_then_load_all', ['ObjectTemplate.delete DemoCampFireSmoke', 'ObjectTemplate.loadAll'],
     'DemoScoutCar', None, False),
    ('selectors_and_geometry', ['LodSelectorTemplate.deleteAll', 'GeometryTemplate.deleteAll'], None,
     'DemoScoutCar', True),
]


def found(name, marker):
    """Script lines that set v_r to `marker` when the template is found."""
    return ['ObjectTemplate.active NoSuchTemplate', 'ObjectTemplate.active %s' % name,
            'ObjectTemplate.active -> v_r', 'if v_r == %s' % name, 'v_r = %s' % marker, 'endIf']


def autoexec(case, lines, gone, kept):
    script = ['var v_r = none', 'var v_bad = none'] + lines
    if gone:
        script += found(gone, 'still_there') + ['if v_r == still_there', 'v_bad = 1', 'endIf']
    if kept:
        script += ['v_r = none'] + found(kept, 'kept') + ['if v_r != kept', 'v_bad = 1', 'endIf']
    script += ['if v_bad == none', 'fileManager.copyFile mods/demo/init.con ok_%s' % case, 'endIf']
    return '\n'.join(script) + '\n'


def join_to_rules(port, name):
    """A join that stops once the game rules came."""
    c = GameClient(port, name)
    check(c.connect(), '%s is accepted by the transport' % name)
    challenge = c.wait_for('Challenge')
    check(challenge is not None and len(challenge[0]) == 10, '%s gets a challenge' % name)
    c.send([challenge_response(challenge[0]), connection_type(5)])
    check(c.wait_for('DataBaseComplete') is not None, '%s receives the world database' % name)
    check(c.wait_for('GameRules') is not None, '%s receives the game rules' % name)
    return c


def main():
    exe = sys.argv[1]
    work = tempfile.mkdtemp(prefix='gamehost-templates-')
    servers = []
    failed = []
    try:
        for case, lines, gone, kept, _ in CASES:
            source = os.path.join(work, case, 'demo')
            shutil.copytree(os.path.join(REPO, 'mods', 'demo'), source)
            strip_ai_level(source)
            with open(os.path.join(source, 'settings', 'serverautoexec.con'), 'w', encoding='latin-1') as f:
                f.write(autoexec(case, lines, gone, kept))
            servers.append(Server(exe, source, 'demo'))
        for (case, _, _, _, players), server in zip(CASES, servers):
            try:
                if server.wait_for_output('Server running', timeout=300) < 0:
                    raise AssertionError('the server did not start')
                client = join(server.port, 'Alpha')[0] if players else join_to_rules(server.port, 'Alpha')
                client.pump(3.0)
                if client.closed is not None:
                    raise AssertionError('the client was closed with reason %s' % client.closed)
                client.close()
                if server.process.poll() is not None:
                    raise AssertionError('the server ended with status %s' % server.process.returncode)
                if not os.path.exists(os.path.join(server.folder, 'ok_' + case)):
                    raise AssertionError('the start-up script did not see the lines take effect')
                if not server.stop():
                    raise AssertionError('the server did not stop cleanly')
                print('ok:', case)
            except AssertionError as error:
                server.stop()
                failed.append(case)
                print('failed: %s: %s\n%s' % (case, error, server.output[-6000:]))
    finally:
        for server in servers:
            server.stop()
            server.remove()
        shutil.rmtree(work, ignore_errors=True)
    print('%d cases, %d failed' % (len(CASES), len(failed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
