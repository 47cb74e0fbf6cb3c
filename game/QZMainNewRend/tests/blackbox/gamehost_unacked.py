#!/usr/bin/env python3
"""A joined player who then acknowledges nothing gives his place back
(real server program, demo mod).

  gamehost_unacked.py <gamehost>

Two clients join as players (join_client.py). Then the deaf one takes in
nothing more: it answers the server's pings, so it is never silent, but
its acknowledgement stays where it was and its mask with it. The server
closes it with the time-out's reason (10) once its data has waited the
connection time-out (30 s), and a third client takes the freed place. The
idle one goes on acknowledging what arrives, sends nothing else, and stays.
"""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import GameClient, check, header, join  # noqa: E402

TIME_OUT = 30.0  # the transport's connection time-out
WAIT = 120.0  # generous: a loaded machine must never fail the check
REASON_TIME_OUT = 10


class Deaf(GameClient):
    """Once frozen, answers pings with its frozen acknowledgement and reads
    nothing else but a disconnect."""
    frozen_at = None

    def take(self, d):
        if self.frozen_at is None or (len(d) == 524 and d[2] >> 4 == 0x5):
            return super().take(d)
        if len(d) == 13 and d[2] >> 4 == 0x7:
            now = int(time.monotonic() * 1000) & 0xFFFFFFFF
            self.s.sendto(header(self.conn, 0x8, self.seq, self.last, self.mask) + b'\0' + d[8:12] +
                          struct.pack('<I', now) + bytes([1 if self.seq else 0]), self.server)
            self.pings += 1


def run(server):
    deaf, _ = join(server.port, 'Deaf', client=Deaf)
    idle, _ = join(server.port, 'Idle', company=[deaf])
    deaf.frozen_at = time.monotonic()
    idle.company = [deaf]
    deadline = deaf.frozen_at + WAIT
    while deaf.closed is None and time.monotonic() < deadline:
        idle.pump(0.5)
    waited = time.monotonic() - deaf.frozen_at
    check(deaf.closed == REASON_TIME_OUT,
          'the client that acknowledges nothing is closed with reason %d (%s) after %.1f s, %d pings answered' %
          (REASON_TIME_OUT, deaf.closed, waited, deaf.pings))
    check(waited >= TIME_OUT - 5.0, 'not before its data waited the time-out (%.1f s)' % waited)
    check(idle.closed is None, 'the idle player is still connected')

    third, _ = join(server.port, 'Third', company=[idle])
    idle.pump(2.0)
    check(idle.closed is None and third.closed is None, 'a new player joins beside the idle one, who stays')
    for client in (deaf, idle, third):
        client.close()


def main():
    exe = sys.argv[1]
    check(play_demo_copy(exe, lambda mod: None, lambda server, mod: run(server), {'serverMaxPlayers': 2}),
          'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
