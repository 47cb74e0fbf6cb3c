"""The report step of the play test: the first client reports its own
soldier (play_client.py) in the ghost section it sends, and the server
takes the report only within bounds, as the other client sees.

Ghost section from a client (section bit 2): 32-bit tick, 8-bit record
count (0 here), a control flag (1); the control-object state is a 12-bit
length of what follows it, the last applied action (sign and 31 bits), a
special-event bit, a position (2-bit index 0 and three 32-bit floats), the
controlled object's 16-bit network id, a delta bit (0), a 3-bit baseline
slot, then the object's state: a soldier's is a 14-bit mask, a
moving-support bit and, with mask 0x0001, its position as a compressed
vector (2-bit index 0: three raw floats)."""
import math
import struct

from join_client import BitWriter, check
from play_client import SOLDIER_POSITION, pump_all

WAIT = 60.0
JUMP = 400.0  # metres in one report: no soldier covers that in a packet


def raw_vector(w, v):
    w.u(0, 2)
    for c in v:
        w.u(struct.unpack('<I', struct.pack('<f', c))[0], 32)
    return w


def report(tick, action, soldier, position):
    """A ghost section with the control-object state of the soldier at position."""
    body = BitWriter().flag(action < 0).u(abs(action) & 0x7FFFFFFF, 31).u(0, 1)
    raw_vector(body, position).u(soldier, 16).u(0, 1).u(1, 3)
    raw_vector(body.u(SOLDIER_POSITION, 14).u(0, 1), position)
    return BitWriter().u(tick, 32).u(0, 8).u(1, 1).u(len(body.bits), 12).append(body)


def send_reports(a, b, soldier, position, count=30):
    """Sends count packets carrying the report, reading both clients between."""
    for i in range(count):
        a.send([], report(1000 + i, max(a.control[0], 0), soldier, position))
        pump_all([a, b], lambda: True, WAIT)


def seen(a, b, soldier):
    """Where the other client sees the soldier once 20 more ghost sections came."""
    sections = b.ghost_sections
    check(pump_all([a, b], lambda: b.ghost_sections >= sections + 20, WAIT), 'the other client hears of the soldier')
    return b.positions[soldier]


def teleport(a, b, soldier):
    """A report of the soldier 400 m away changes nothing the other client
    sees, and the client stays joined."""
    check(pump_all([a, b], lambda: a.control and a.control[2] == soldier and soldier in b.positions, WAIT),
          'the first client controls its soldier, which the other sees')
    before = seen(a, b, soldier)
    x, y, z = a.control[1]
    send_reports(a, b, soldier, (x + JUMP, y, z))
    after = seen(a, b, soldier)
    check(math.dist(before, after) < 1.0,
          'a report of the soldier %g m away leaves him where the server has him: %s, then %s' % (JUMP, before, after))
    check(a.closed is None and not a.faults, 'and the reporting client stays joined')
