#!/usr/bin/env python3
"""Port settings and the ports the real server program says it serves.

  gamehost_port_settings.py <gamehost>

Five demo copies run at once, each in a folder of its own:

- Ports outside 0..65535 in the start-up scripts (the server settings
  script sets the four port settings out of range after their good
  values, the administration settings script asks for the remote console
  on port 70000): each is refused with the console's warning "<command>
  <value> refused: it lies in 0 to 65535" (1 to 65535 for the game
  port), and the server serves on the ports it had, which its start line
  names and where a LAN query is answered.
- "game.serverPort 0" after a good game port: 0 is refused with
  "game.serverPort 0 refused: it lies in 1 to 65535", since a port the
  system picks would be told to nobody; the start line names the port
  kept, a LAN query answers it as "hostport", and a player joins there.
- A game port near the top with the status query left at 0: the status
  query would lie 123 above it, past 65535, so it is not served; the start
  line names it after "not open:".
- A LAN query port that another socket holds: the start line names it
  after "not open:".
- "game.disconnect" in the start-up script "ServerAutoexec.con": the start
  line names the game port and the LAN query port after "not open:", and a
  LAN query is not answered.

Key-value query: FE FD 00, a 4-byte id, FF 00 00; the answer starts with 00
and the id (see gamehost_query.py).
"""
import os
import shutil
import socket
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_query import ask, server_keys  # noqa: E402
from gamehost_run import HIGH_PORTS, REPO, Server, free_udp_port, reserved_ports  # noqa: E402
from join_client import check, join  # noqa: E402

START = 120.0
LINE = 'Level training_grounds, mode GPM_CQ; %s; no bots.'
QUERY = b'\xfe\xfd\x00\x01\x02\x03\x04\xff\x00\x00'


def demo_copy(folder, settings_lines=(), admin=None, autoexec=None):
    """A copy of the demo mod in `folder`: lines appended to its server
    settings script, and its administration settings and ServerAutoexec.con
    scripts when given. The appended lines write "Game." so that the test
    runner's own settings (lower-case "game.") stay before them."""
    source = os.path.join(folder, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), source)
    settings = os.path.join(source, 'settings')
    with open(os.path.join(settings, 'serversettings.con'), 'a', encoding='latin-1') as f:
        f.write(''.join(line + '\n' for line in settings_lines))
    for name, text in (('adminsettings.con', admin), ('serverautoexec.con', autoexec)):
        if text is not None:
            with open(os.path.join(settings, name), 'w', encoding='latin-1') as f:
                f.write(text)
    return source


def free_high_port():
    """A UDP port in 65413..65535, free now on 127.0.0.1 with its TCP twin
    and reserved for the test: the game port whose status query (123 above
    it) lies past 65535."""
    return reserved_ports.draw(candidates=range(HIGH_PORTS, 65536))


def main():
    exe = sys.argv[1]
    work = tempfile.mkdtemp(prefix='gamehost-ports-')
    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    holder.bind(('127.0.0.1', free_udp_port()))
    taken = holder.getsockname()[1]
    high, key_port = free_high_port(), free_udp_port()
    refused = [('Game.serverPort', '2147483647', 1), ('Game.gameSpyLANPort', '70000', 0),
               ('Game.gameSpyPort', '-1', 0), ('Game.ASEPort', '65536', 0)]
    cases = {
        'out of range': (demo_copy(os.path.join(work, 'range'), ['%s %s' % r[:2] for r in refused],
                                   admin='admin.enableRemoteConsole operator Op.pass_1 70000\n'), {}),
        'game port 0': (demo_copy(os.path.join(work, 'zero'), ['Game.serverPort 0']), {}),
        'status query past the top': (demo_copy(os.path.join(work, 'high')),
                                      {'serverPort': high, 'serverInternet': 1, 'gameSpyPort': key_port}),
        'LAN query port taken': (demo_copy(os.path.join(work, 'taken')), {'gameSpyLANPort': taken}),
        'game port closed': (demo_copy(os.path.join(work, 'closed'), autoexec='game.disconnect\n'), {}),
    }
    servers = {}
    clean = True
    try:
        for name, (source, settings) in cases.items():
            servers[name] = Server(exe, source, 'demo', settings)
        for name, server in servers.items():
            if server.wait_for_output('Server running', START) < 0:
                raise AssertionError('%s: the server did not start:\n%s' % (name, server.output[-4000:]))

        server = servers['out of range']
        lan = server.settings['gameSpyLANPort']
        for command, value, lowest in refused:
            check('game.%s %s refused: it lies in %d to 65535' % (command.split('.')[1], value, lowest)
                  in server.output,
                  'out of range: %s %s is refused with the console\'s warning' % (command, value))
        check('admin.enableRemoteConsole 70000 refused: it lies in 0 to 65535' in server.output,
              'out of range: the remote console port 70000 is refused')
        line = server.start_line()
        check(line == LINE % ('game port 127.0.0.1:%d (UDP); LAN server-browser query 127.0.0.1:%d (UDP)'
                              % (server.port, lan)), 'out of range: the ports kept are served: %r' % line)
        keys = server_keys(ask(lan, QUERY), b'\x01\x02\x03\x04')
        check('Demo Server' in keys.values(), 'out of range: the LAN query answers: %r' % keys)

        server = servers['game port 0']
        lan = server.settings['gameSpyLANPort']
        check('game.serverPort 0 refused: it lies in 1 to 65535' in server.output,
              'game port 0: refused with the console\'s warning')
        line = server.start_line()
        check(line == LINE % ('game port 127.0.0.1:%d (UDP); LAN server-browser query 127.0.0.1:%d (UDP)'
                              % (server.port, lan)), 'game port 0: the start line names the port kept: %r' % line)
        keys = server_keys(ask(lan, QUERY), b'\x01\x02\x03\x04')
        check(keys.get('hostport') == str(server.port), 'game port 0: the LAN query answers the port kept: %r' % keys)
        player, _ = join(server.port, 'Zero')
        player.close()

        server = servers['status query past the top']
        line = server.start_line()
        check(line == LINE % ('game port 127.0.0.1:%d (UDP); server-browser query 127.0.0.1:%d (UDP); not open: '
                              'status query 127.0.0.1:%d (UDP)' % (high, key_port, high + 123)),
              'a status query past 65535 is named as not open: %r' % line)
        check('The ase query port %d lies outside 0 to 65535: that query is not served' % (high + 123)
              in server.output, 'and a warning says why')

        server = servers['LAN query port taken']
        line = server.start_line()
        check(line == LINE % ('game port 127.0.0.1:%d (UDP); not open: LAN server-browser query 127.0.0.1:%d (UDP)'
                              % (server.port, taken)), 'a taken LAN query port is named as not open: %r' % line)

        server = servers['game port closed']
        lan = server.settings['gameSpyLANPort']
        line = server.start_line()
        check(line == LINE % ('not open: game port 127.0.0.1:%d, LAN server-browser query 127.0.0.1:%d (UDP)'
                              % (server.port, lan)), 'a game port closed by a script is named as not open: %r' % line)
        check(ask(lan, QUERY, timeout=1.0, tries=3) is None,
              'a server whose game port is closed answers no browser query')
    finally:
        for name, server in servers.items():
            if not server.stop():
                clean = False
                print('%s: the server did not stop cleanly:\n%s' % (name, server.output[-4000:]))
            server.remove()
        holder.close()
        shutil.rmtree(work, ignore_errors=True)
    check(clean, 'every server stops cleanly')
    print('5 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
