#!/usr/bin/env python3
"""End-to-end check of how the real server program stops and how it hands
over between maps, on a mod this script writes into a temporary folder.

  gamehost_stop.py <gamehost>

1. SIGINT and SIGTERM stop a server, idle or with two joined clients, with
   status 0 within a generous bound of 2 s; each client hears its
   disconnect. The measured times are printed. The process id file names
   the program while it runs and is gone once it stopped, and so it is
   after an "exit" sent by the remote console.
2. A conquest map whose teams start without tickets ends at once, and with
   "game.timeBeforeRestartMap 1" the map end (reason 25) and the restart
   follow a second later. While it restarts, clients ask to connect at
   0.5 s steps, again after each second without an answer: each hears
   nothing until the new program accepts and challenges it; an accept from
   the old program (followed by silence, or by a close) fails.
3. SIGTERM sent 0, 0.2 and 1 s after a client was closed with reason 25
   ends the program with status 0, the settings saved, no process id file
   left.

Clients are written from the wire format (join_client.py).
"""
import os
import shutil
import signal
import struct
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import Server, free_udp_port  # noqa: E402
from join_client import GameClient, check, connect_request, header, join  # noqa: E402
from remote_console_client import PASSWORD, USER, RemoteConsole, accepts, wait_until  # noqa: E402

MOD = 'stops'
LEVEL = 'outpost'
STOP_BOUND = 2.0
BASE = {
    'serverName': 'StopCheck', 'serverMaxPlayers': 16, 'serverNumberOfRounds': 1, 'serverSpawnTime': 2,
    'serverSpawnDelay': 2, 'serverGameRoundStartDelay': 2, 'serverPassword': '""', 'serverInternet': 0,
    'serverEventLogging': 0,
}
# Rounds of an hour: nothing ends while the stop is timed.
LONG = dict(BASE, serverGamePlayMode='GPM_TDM', serverGameTime=60, serverGameStartDelay=2)
# No tickets: every round of conquest ends at its first frame of play.
SHORT = dict(BASE, serverGamePlayMode='GPM_CQ', serverGameTime=0, serverGameStartDelay=4)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def make_mod(folder, mode):
    """A mod with one level offering `mode` ("tdm" or "conquest")."""
    gpm = 'gpm_tdm' if mode == 'tdm' else 'gpm_cq'
    write(os.path.join(folder, 'init.con'),
          'game.customGameName "Stops"\ngame.customGameVersion "1.0"\ngame.addModPath mods/%s/\n' % MOD)
    write(os.path.join(folder, 'settings', 'maplist.con'),
          'game.setCurrentLevel %s %s %s\ngame.addLevel %s %s %s\n' % (LEVEL, gpm, MOD, LEVEL, gpm, MOD))
    write(os.path.join(folder, 'settings', 'serversettings.con'), '')
    write(os.path.join(folder, 'settings', 'serverautoexec.con'), 'game.timeBeforeRestartMap 1\n')
    write(os.path.join(folder, 'content', 'objects', 'cameras.con'),
          'ObjectTemplate.create FreeCamera MultiPlayerFreeCamera\nObjectTemplate.networkableInfo CamInfo\n')
    level = os.path.join(folder, 'content', 'QzTarvish', 'Levels', LEVEL)
    write(os.path.join(level, 'Init.con'), 'rem The outpost of the stop check.\n')
    write(os.path.join(level, '%s.con' % mode), 'rem Start-up of the game mode.\n')
    write(os.path.join(level, 'GameTypes', '%s.con' % mode), 'rem The game mode is offered.\n')


def is_disconnect(d):
    return len(d) == 524 and d[2] >> 4 == 0x5


class Observer(GameClient):
    """A joined client that keeps the reason of the disconnect it hears."""

    def __init__(self, port, name):
        super().__init__(port, name)
        self.closed = None

    def take(self, d):
        if is_disconnect(d):
            if self.closed is None:
                self.closed = struct.unpack_from('<i', d, 8)[0]
            return
        super().take(d)

    def wait_closed(self, timeout):
        deadline = time.monotonic() + timeout
        while self.closed is None and time.monotonic() < deadline:
            d = self.recv(min(deadline, time.monotonic() + 0.2))
            if d is not None:
                self.take(d)
        return self.closed


def start(mode, settings, console_port=None):
    source = tempfile.mkdtemp(prefix='stop-mod-')
    make_mod(source, mode)
    if console_port:
        write(os.path.join(source, 'settings', 'adminsettings.con'),
              'admin.enableRemoteConsole %s %s %d\n' % (USER, PASSWORD, console_port))
    server = Server(sys.argv[1], source, MOD, settings)
    shutil.rmtree(source, ignore_errors=True)
    if server.wait_for_output('Server running', 60) < 0:
        print(server.output[-4000:])
        server.stop()
        server.remove()
        check(False, 'the server starts on the test mod')
    return server


def finish(server, ok):
    server.stop()
    if not ok:
        print(server.output[-6000:])
    server.remove()


def pid_file(server):
    return os.path.join(server.mod_dir, 'qztarvish.pid')


def pid_file_names_the_program(server):
    with open(pid_file(server)) as f:
        first = f.read().split('\n')[0]
    check(first == str(server.process.pid), 'the process id file names the program (%s)' % first)


def timed_stop(server, number):
    """Sends the signal (or, for None, an "exit" by the remote console of
    the server's console_port); the seconds until the program ended, or
    None."""
    begun = time.monotonic()
    if number is None:
        admin = RemoteConsole(server.console_port)
        try:
            check(admin.login(USER, PASSWORD) == 1, 'the remote console logs in')
            admin.request('ConsoleMessage', ['exit'])
        except (OSError, EOFError):
            pass  # the server may close the connection as it ends
        finally:
            admin.close()
    else:
        server.process.send_signal(number)
    deadline = begun + 30
    while server.process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.005)
    return time.monotonic() - begun if server.process.poll() is not None else None


def stops_within_the_bound():
    figures = []
    for clients, number in ((0, signal.SIGINT), (0, signal.SIGTERM), (2, signal.SIGINT), (2, signal.SIGTERM),
                            (2, None)):
        console_port = free_udp_port() if number is None else None
        server = start('tdm', LONG, console_port)
        server.console_port = console_port
        ok = False
        try:
            joined = [join(server.port, 'Stayer%d' % i, client=Observer)[0] for i in range(clients)]
            if console_port:
                check(wait_until(lambda: accepts(console_port)), 'the remote console port is open')
            pid_file_names_the_program(server)
            seconds = timed_stop(server, number)
            name = signal.Signals(number).name if number else 'a remote "exit"'
            check(seconds is not None and seconds < STOP_BOUND,
                  '%s stops the server with %d clients within %.0f s (%s s)' % (name, clients, STOP_BOUND, seconds))
            check(server.process.returncode == 0, 'with status 0 (%s)' % server.process.returncode)
            check(not os.path.lexists(pid_file(server)), 'no process id file is left')
            for c in joined:
                check(c.wait_closed(5) is not None, '%s heard its disconnect' % c.name)
                c.close()
            figures.append('%s, %d clients: %.3f s' % (name, clients, seconds))
            ok = True
        finally:
            finish(server, ok)
    print('stop times: ' + '; '.join(figures))


def closed_with_25(server):
    """Joins and waits for the map end's close. A client that joined while
    the map end was already under way is closed by the restart instead
    (13): it joins the next map."""
    reasons = []
    for attempt in range(5):
        watcher, _ = join(server.port, 'Watcher', client=Observer)
        reasons.append(watcher.wait_closed(60))
        watcher.close()
        if reasons[-1] != 13:
            break
    check(reasons[-1] == 25, 'the map end closes the client with reason 25 (%s)' % reasons)


def join_during_restart(port, name, start_at, outcome):
    """Asks to connect from `start_at` on, again after each second without
    an answer, until a program accepts it; records each answer in `outcome`
    ("joined" once the accepting program challenges it)."""
    answers = outcome.setdefault(name, [])
    while time.monotonic() < start_at:
        time.sleep(0.01)
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        c = Observer(port, name)
        try:
            c.s.sendto(connect_request(), c.server)
            d = c.recv(time.monotonic() + 1.0)
            if d is None:
                answers.append('nothing')
                continue
            if len(d) == 16 and d[2] >> 4 == 0x3:
                answers.append('denied %d' % struct.unpack_from('<i', d, 8)[0])
                return
            if not (len(d) == 13 and d[2] >> 4 == 0x2):
                answers.append('%d bytes' % len(d))
                continue
            c.conn = d[8]
            c.s.sendto(header(c.conn, 0x4) + b'\0', c.server)
            # An accepted client must hear on: its challenge, or its close.
            if c.wait_for('Challenge', timeout=10) is not None:
                answers.append('joined')
                return
            answers.append('accept, closed %d' % c.closed if c.closed is not None else 'accept, then silence')
            if c.closed is None:
                return
        finally:
            c.close()


def restart_admits_nobody_on_the_way_out():
    server = start('conquest', SHORT)
    ok = False
    try:
        closed_with_25(server)
        begun = time.monotonic()
        outcome = {}
        askers = [threading.Thread(target=join_during_restart,
                                   args=(server.port, 'Asker%d' % step, begun + 0.5 * step, outcome))
                  for step in range(9)]
        for t in askers:
            t.start()
        for t in askers:
            t.join(90)
        for step in range(9):
            answers = outcome.get('Asker%d' % step, [])
            check(answers[-1:] == ['joined'] and set(answers) <= {'nothing', 'joined'},
                  'a client asking %.1f s after the close hears nothing until the new program takes it: %s' %
                  (0.5 * step, answers))
        ok = True
    finally:
        finish(server, ok)


def stop_during_the_restart():
    for delay in (0.0, 0.2, 1.0):
        server = start('conquest', SHORT)
        ok = False
        try:
            settings = os.path.join(server.mod_dir, 'settings', 'serversettings.con')
            closed_with_25(server)
            time.sleep(delay)
            seconds = timed_stop(server, signal.SIGTERM)
            check(seconds is not None, 'SIGTERM %.1f s after the close ends the program' % delay)
            check(server.process.returncode == 0,
                  'with status 0 after %.3f s (%s)' % (seconds, server.process.returncode))
            with open(settings, encoding='latin-1') as f:
                saved = f.read()
            check('game.serverName "StopCheck"' in saved and 'game.ServerAutoSwitchTeams' in saved,
                  'the settings were saved')
            check(not os.path.lexists(pid_file(server)), 'no process id file is left')
            ok = True
        finally:
            finish(server, ok)


def main():
    stops_within_the_bound()
    restart_admits_nobody_on_the_way_out()
    stop_during_the_restart()
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
