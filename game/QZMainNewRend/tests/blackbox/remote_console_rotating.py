#!/usr/bin/env python3
"""An administrator logs in to the remote console of the real server
program beside silent connections that rotate over many addresses, each of
which connects rarely.

  remote_console_rotating.py <gamehost>

The administration settings of a copy of the demo mod switch the remote
console on at a free port. Two rounds, one after the other on the same
server: one silent connection a second, each from the next of 10 loopback
addresses (127.0.3.1 to 127.0.3.10) in turn, then four a second from the
next of 150 (127.0.4.1 to 127.0.4.150); each connection never sends a byte
and is kept until the server closes it (for a newcomer, or at its 10 s
login time-out), so that every one of the 8 places is held. Once the
server has closed a connection of every address of the round after its
challenge, and every connection opened before that is gone, an
administrator from 127.0.0.1 meets the full server three times: he
connects, reads his challenge, sends his login a second later, gets the
byte 1 and runs a command.

The wire is in remote_console_places.py.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import free_udp_port, play_demo_copy  # noqa: E402
from join_client import check  # noqa: E402
from remote_console_client import accepts, wait_until, write_admin_settings  # noqa: E402
from remote_console_places import PASSWORD, USER, SilentPeers, admin_logs_in, limit_lines  # noqa: E402

ROUNDS = (  # (addresses, connections a second)
    (['127.0.3.%d' % (1 + i) for i in range(10)], 1.0),
    (['127.0.4.%d' % (1 + i) for i in range(150)], 4.0),
)
# The peers' first pass over the addresses and the login time-out of the
# last connection opened in it, with room to spare under load.
ROUND_WAIT = 150.0


def main():
    exe = sys.argv[1]
    console_port = free_udp_port()

    def prepare(mod):
        write_admin_settings(os.path.join(mod, 'settings'), USER, PASSWORD, console_port)

    def play(server, _mod):
        check(wait_until(lambda: accepts(console_port)), 'the settings opened the remote console port')
        started = time.monotonic()
        closed = 0
        for addresses, per_second in ROUNDS:
            peers = SilentPeers(console_port, addresses, per_second)
            peers.start()
            try:
                check(wait_until(peers.ready, ROUND_WAIT),
                      '%d addresses, %g a second: the server has closed a connection of every address after its '
                      'challenge: %s' % (len(addresses), per_second, peers.counts()))
                admin_logs_in(server, console_port, peers, 3)
            finally:
                peers.stop()
            closed += peers.closed
        lasted = time.monotonic() - started
        lines = limit_lines(server.output)
        check(1 <= len(lines) <= 2 + int(lasted / 60),
              '%d connections closed in %.0f s leave %d lines in the log: %r' % (closed, lasted, len(lines), lines))

    check(play_demo_copy(exe, prepare, play), 'the server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
