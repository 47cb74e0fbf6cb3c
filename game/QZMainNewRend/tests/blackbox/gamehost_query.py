#!/usr/bin/env python3
"""Server-browser queries answered by the real server program on the demo
mod, written from the two query formats alone.

  gamehost_query.py <gamehost>

Key-value query: FE FD 00, a 4-byte id, then 0xFF or 0x00 for the server,
player and team keys; the answer is 00, the same id, then for the server
keys each name and value NUL-terminated and one closing NUL. Status query:
the byte "s"; the answer starts "EYE1", then fields of one length byte
(text length + 1) and the text: game name, game port, server name, game
type, map, version, password flag, player count, player limit. Where the
qstat package is installed, quakestat must list the server too. A level
asked to run co-op runs it only when its game types offer it, else conquest,
with one warning naming the level and the mode. A negative player limit in
the settings script is refused with one warning: browsers are told the
default limit, 32. A limit set by the server start-up script, after the
map took its own, counts from the next map with one warning, and browsers
are told the limit the map admits by; one above 64 is stored as 64 with a
warning naming both. The rules (in the key-value answer and after the
status fields) are the ones in force: a round time limit or friendly fire
set by the start-up script counts from the next map, an administrator's
change on the running game at once; a negative time is refused with one
warning, a friendly fire above 100 stored as given, and a number that does
not read as written (1e10 as a score limit) sets nothing, with one warning
naming it. A time limit refused at the remote console is answered to the
administrator with the line the log has.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server, free_port_and_offset, free_udp_port, receive_from  # noqa: E402
from remote_console_client import RemoteConsole, accepts, wait_until  # noqa: E402

SERVER_NAME = 'Query_Check'
USER, CONSOLE_PASSWORD = 'operator', 'Op.pass_1'


def ask(port, request, timeout=2.0, tries=10):
    """The first answer to `request` sent to 127.0.0.1:port, or None."""
    for _ in range(tries):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.sendto(request, ('127.0.0.1', port))
            return receive_from(s, ('127.0.0.1', port), timeout)
        except socket.timeout:
            continue
        finally:
            s.close()
    return None


def server_keys(answer, ident):
    if not answer or answer[:5] != b'\x00' + ident:
        raise AssertionError('key-value answer does not echo the id: %r' % answer[:8])
    fields = answer[5:].split(b'\x00')
    keys = {}
    i = 0
    while i + 1 < len(fields) and fields[i]:
        keys[fields[i].decode('latin-1')] = fields[i + 1].decode('latin-1')
        i += 2
    return keys


def status_fields(answer, count=9):
    return status_answer(answer, count)[0]


def status_answer(answer, count=9):
    """The status fields and the rules (name/value pairs up to the field of
    length byte 1) of a status answer."""
    if not answer or answer[:4] != b'EYE1':
        raise AssertionError('status answer does not start with EYE1: %r' % answer[:8])
    at = 4

    def field():
        nonlocal at
        if at >= len(answer) or answer[at] < 1 or at + answer[at] > len(answer):
            raise AssertionError('status answer cut short at byte %d' % at)
        n = answer[at] - 1
        text = answer[at + 1:at + 1 + n].decode('latin-1')
        at += 1 + n
        return text

    fields = [field() for _ in range(count)]
    rules = {}
    while at < len(answer) and answer[at] != 1:
        name = field()
        rules.setdefault(name, field())
    return fields, rules


def rules_told(key_port, status_port):
    """The time limit and soldier friendly fire of both answers."""
    ident = b'\x09\x0a\x0b\x0c'
    keys = server_keys(ask(key_port, b'\xfe\xfd\x00' + ident + b'\xff\x00\x00'), ident)
    rules = status_answer(ask(status_port, b's'))[1]
    return ((keys.get('timelimit'), rules.get('timelimit')),
            (keys.get('soldier_friendly_fire'), rules.get('soldier_friendly_fire')))


def wait_told(key_port, status_port, wanted, seconds=30.0):
    """What both answers tell, once it is `wanted` or `seconds` have passed."""
    deadline = time.monotonic() + seconds
    while True:
        told = rules_told(key_port, status_port)
        if told == wanted or time.monotonic() > deadline:
            return told
        time.sleep(0.2)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def coop_mod(folder, level):
    """A mod with two levels, only gpm_coop offering co-op; `level` is played."""
    write(os.path.join(folder, 'init.con'), 'game.customGameName "Coop"\ngame.addModPath mods/coop/\n')
    write(os.path.join(folder, 'settings', 'maplist.con'),
          'game.setCurrentLevel %s gpm_coop coop\ngame.addLevel %s gpm_coop coop\n' % (level, level))
    write(os.path.join(folder, 'settings', 'serversettings.con'), '')
    write(os.path.join(folder, 'content', 'objects', 'cameras.con'),
          'ObjectTemplate.create FreeCamera MultiPlayerFreeCamera\nObjectTemplate.networkableInfo CamInfo\n')
    for name, types in (('gpm_coop', ('coop', 'conquest')), ('plain', ('conquest',))):
        base = os.path.join(folder, 'content', 'QzTarvish', 'Levels', name)
        write(os.path.join(base, 'Init.con'), 'rem %s\n' % name)
        for t in types:
            write(os.path.join(base, t + '.con'), 'rem %s start-up\n' % t)
            write(os.path.join(base, 'GameTypes', t + '.con'), 'rem %s is offered\n' % t)


def game_type_played(exe, level):
    """The "gametype" a server playing `level` in co-op mode answers, and the
    line after "Server running"."""
    source = tempfile.mkdtemp(prefix='coop-mod-')
    coop_mod(source, level)
    key_port = free_udp_port()
    # The status query listens 123 above the game port, which is drawn where
    # no other test draws, so that it cannot be another test's port.
    server = Server(exe, source, 'coop', {'serverGamePlayMode': 'GPM_COOP', 'serverInternet': 1,
                                          'gameSpyPort': key_port, 'serverPort': free_port_and_offset(123)})
    shutil.rmtree(source, ignore_errors=True)
    try:
        if server.wait_for_output('Server running', 60.0) < 0:
            raise AssertionError('the server did not start on %s:\n%s' % (level, server.output[-4000:]))
        ident = b'\x05\x06\x07\x08'
        keys = server_keys(ask(key_port, b'\xfe\xfd\x00' + ident + b'\xff\x00\x00'), ident)
        return keys.get('gametype'), server.start_line(), server.output
    finally:
        server.stop()
        server.remove()


def main():
    exe = sys.argv[1]
    key_port, status_port, console_port = free_udp_port(), free_udp_port(), free_udp_port()
    source = tempfile.mkdtemp(prefix='query-mod-')
    demo = os.path.join(source, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), demo)
    write(os.path.join(demo, 'settings', 'serverautoexec.con'),
          'game.serverMaxPlayers 100\ngame.serverGameTime -1\ngame.serverGameTime 5\n'
          'game.serverSoldierFriendlyFire 150\ngame.serverScoreLimit 1e10\n')
    write(os.path.join(demo, 'settings', 'adminsettings.con'),
          'admin.enableRemoteConsole %s %s %d\n' % (USER, CONSOLE_PASSWORD, console_port))
    server = Server(exe, demo, 'demo',
                    {'serverName': '"%s"' % SERVER_NAME, 'serverInternet': 1, 'gameSpyPort': key_port,
                     'ASEPort': status_port, 'serverMaxPlayers': -3, 'serverGameTime': 12,
                     'serverSoldierFriendlyFire': 40})
    shutil.rmtree(source, ignore_errors=True)
    failures = []
    try:
        if server.wait_for_output('Server running', 60.0) < 0:
            raise AssertionError('the server did not start:\n' + server.output)
        # The operator's summary: the level and mode played, every port the
        # settings opened with its address, and no bots on a level without AI.
        line = server.start_line()
        expected = ('Level training_grounds, mode GPM_CQ; game port 127.0.0.1:%d (UDP); server-browser query '
                    '127.0.0.1:%d, status query 127.0.0.1:%d (UDP); no bots.' % (server.port, key_port, status_port))
        if line != expected:
            failures.append('the line after "Server running" is %r, not %r' % (line, expected))
        ident = b'\x01\x02\x03\x04'
        keys = server_keys(ask(key_port, b'\xfe\xfd\x00' + ident + b'\xff\x00\x00'), ident)
        if SERVER_NAME.replace('_', ' ') not in keys.values():
            failures.append('server name missing from %r' % keys)
        # The level's menu script names it for server browsers.
        if keys.get('mapname') != 'TrainingGrounds':
            failures.append('map name is not the level\'s browser name: %r' % keys)
        if keys.get('maxplayers') != '32':
            failures.append('the refused limit -3 left browsers a limit other than the default 32: %r' % keys)
        if server.output.count('game.serverMaxPlayers -3 refused: it lies in 0 to 64') != 1:
            failures.append('no one warning refuses the player limit -3')
        if server.output.count('game.serverMaxPlayers 100 is stored as 64: it lies in 0 to 64') != 1:
            failures.append('no one warning says the player limit 100 is stored as 64')
        if server.output.count('game.serverMaxPlayers 64 counts from the next map') != 1:
            failures.append('no one warning says the start-up script\'s player limit counts from the next map')
        if ask(key_port, b'\xfe\xfd\x01' + ident + b'\xff\x00\x00', timeout=0.5, tries=1) is not None:
            failures.append('a malformed key-value query was answered')
        fields = status_fields(ask(status_port, b's'))
        if (fields[0] != 'qztarvish' or fields[1] != str(server.port) or fields[2] != SERVER_NAME.replace('_', ' ')
                or fields[8] != '32'):
            failures.append('status fields %r' % fields)
        # The map runs 12 minutes at 40 % friendly fire, whatever the start-up
        # script set for the next map; an administrator's change counts at once.
        told = rules_told(key_port, status_port)
        if told != (('12', '12'), ('40%', '40%')):
            failures.append('the rules told are %r, not the map\'s 12 minutes and 40 %%' % (told,))
        for line in ('game.serverGameTime -1 refused: it lies in 0 to 71582788',
                     'game.serverScoreLimit: argument 1 "1e10" does not read as int; the command is not run, '
                     'what it sets keeps the value in force: 0'):
            if server.output.count(line) != 1:
                failures.append('no one warning %r' % line)
        # Stored as given, with the line that the game holds 100 %.
        if ('game.serverSoldierFriendlyFire 150 is stored as typed, but the game takes it as 100: it holds 0 to '
                '100 %') not in server.output or 'game.serverSoldierFriendlyFire 150 refused' in server.output:
            failures.append('the friendly fire 150 was not stored as given with the line naming the 100 % held')
        if not wait_until(lambda: accepts(console_port)):
            raise AssertionError('the remote console did not open')
        admin = RemoteConsole(console_port)
        if admin.login(USER, CONSOLE_PASSWORD) != 1:
            raise AssertionError('the remote console refused the login')
        admin.run('admin.timeLimit 300')
        admin.run('admin.soldierFFRatio 0.5')
        told = wait_told(key_port, status_port, (('5', '5'), ('50%', '50%')))
        if told != (('5', '5'), ('50%', '50%')):
            failures.append('after admin.timeLimit 300 and admin.soldierFFRatio 0.5 the rules told are %r' % (told,))
        # The administrator who typed a refused value reads why, as the log does.
        refusals = (('admin.timeLimit 3000000000',
                     'admin.timeLimit 3000000000 refused: it lies in 0 to 2147483647; 300 stays in force'),
                    ('admin.timeLimit 1e10', 'admin.timeLimit: argument 1 "1e10" does not read as U32; the command '
                                             'is not run, what it sets keeps the value in force: 300'),
                    ('admin.timeLimit 20x', 'admin.timeLimit: argument 1 "20x" does not read as U32; the command '
                                            'is not run, what it sets keeps the value in force: 300'),
                    ('admin.votingTime -5', 'admin.votingTime -5 refused: it is 0 or more; 60 stays in force'),
                    ('admin.soldierFFRatio 3.7', 'admin.soldierFFRatio 3.7 refused: it lies in 0 to 1; 0.5 stays in '
                                                 'force'))
        for typed, line in refusals:
            answer = admin.run(typed)
            if answer != [line]:
                failures.append('%s was answered %r, not %r' % (typed, answer, line))
        admin.close()
        for _, line in refusals:
            if server.wait_for_output(line, 30.0) < 0:
                failures.append('no warning %r' % line)
        told = rules_told(key_port, status_port)
        if told != (('5', '5'), ('50%', '50%')):
            failures.append('the refused time limits and ratio changed the rules told: %r' % (told,))
        if shutil.which('quakestat'):
            out = subprocess.run(['quakestat', '-raw', ',', '-gs2', '127.0.0.1:%d' % key_port],
                                 capture_output=True, text=True, timeout=30).stdout
            if SERVER_NAME.replace('_', ' ') not in out:
                failures.append('quakestat -gs2 did not list the server: %r' % out)
            out = subprocess.run(['quakestat', '-raw', ',', '-eye,qp', '127.0.0.1:%d' % status_port],
                                 capture_output=True, text=True, timeout=30).stdout
            if SERVER_NAME.replace('_', ' ') not in out:
                failures.append('quakestat -eye did not list the server: %r' % out)
        else:
            print('quakestat is not installed (the qstat package): its part is skipped')
    finally:
        if not server.stop():
            failures.append('the server did not end with status 0')
        server.remove()
    # Co-op is played only on a level whose game types offer it; the status
    # query, left at 0, listens 123 above the game port.
    for level, expected, mode in (('gpm_coop', 'coop', 'GPM_COOP'), ('plain', 'conquest', 'GPM_CQ')):
        played, line, output = game_type_played(exe, level)
        if played != expected:
            failures.append('%s is played as %r, not %r' % (level, played, expected))
        warned = output.count('The level %s does not offer GPM_COOP: it is played as GPM_CQ' % level)
        if warned != (0 if expected == 'coop' else 1):
            failures.append('%s: %d warnings that it does not offer co-op' % (level, warned))
        pattern = (r'Level %s, mode %s; game port 127\.0\.0\.1:(\d+) \(UDP\); server-browser query '
                   r'127\.0\.0\.1:\d+, status query 127\.0\.0\.1:(\d+) \(UDP\); no bots\.$' % (level, mode))
        found = re.match(pattern, line or '')
        if not found or int(found.group(2)) != int(found.group(1)) + 123:
            failures.append('%s: the line after "Server running" is %r' % (level, line))
    for failure in failures:
        print('FAIL:', failure)
    print('ok' if not failures else '%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
