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
vector (2-bit index 0: three raw floats).

A report 400 m away is not taken; five reports each 1 m further than the
one before carry the soldier those 5 m as the other client sees; a report
58 m away, or one 70 m below the ground (outside the level), leaves him
where he is; a run of reports each 5 m further than the one before leaves
him no further than he runs in the time plus a second's lead."""
import math
import struct
import time

from join_client import BitWriter, check
from play_client import SOLDIER_POSITION, pump_all

WAIT = 60.0
JUMP = 400.0  # metres in one report: no soldier covers that in a packet
WALK = 5  # reports each 1 m further: within what he may lead the server by
FAR = 58.0  # metres in one report after a quiet second: more than he runs
DEEP = 70.0  # metres below the ground: further than the level reaches down
STEP = 5.0  # metres further in each of a run of reports, 30 times
RUN = 6.0  # m/s: the fastest a soldier of the demo runs
LEAD = RUN * 1.0 + 2.0  # what the reports may lead the server by: a second's run and 2 m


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


def send_reports(a, b, soldier, position, count=30, step=(0.0, 0.0, 0.0), hold=0):
    """Sends count packets carrying the report, each the step further, then
    hold more with the last (a lost datagram loses no step), reading both
    clients between."""
    for i in range(count + hold):
        at = tuple(p + s * min(i, count - 1) for p, s in zip(position, step))
        a.send([], report(1000 + i, max(a.control[0], 0), soldier, at))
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
    far_steps(a, b, soldier)


def far_steps(a, b, soldier):
    """Reports 1 m apart move the soldier as the other client sees; one far
    away or outside the level is refused; a run of reports each 5 m further
    keeps him no further than he runs in the time, plus the lead allowed."""
    before = seen(a, b, soldier)
    x, y, z = before
    sign = 1.0 if x < 256.0 else -1.0  # towards the middle of the 512 m level
    send_reports(a, b, soldier, (x + sign, y, z), count=WALK, step=(sign, 0.0, 0.0), hold=10)
    stepped = seen(a, b, soldier)
    check(abs(stepped[0] - (x + sign * WALK)) < 0.5 and abs(stepped[2] - z) < 0.5 and abs(stepped[1] - y) < 1.0,
          'reports 1 m apart carry the soldier %d m as the other client sees: %s, then %s' % (WALK, before, stepped))

    x, y, z = stepped
    for what, at in (('%g m away' % FAR, (x + sign * FAR, y, z)),
                     ('%g m below the ground' % DEEP, (x + sign, y - DEEP, z))):
        send_reports(a, b, soldier, at)
        after = seen(a, b, soldier)
        check(math.dist(stepped, after) < 0.5,
              'a report %s leaves the soldier where he is: %s, then %s' % (what, stepped, after))

    started = time.monotonic()
    send_reports(a, b, soldier, (x + sign * STEP, y, z), step=(sign * STEP, 0.0, 0.0))
    after = seen(a, b, soldier)
    bound = LEAD + RUN * (time.monotonic() - started) + 1.0
    check(math.dist(stepped, after) <= bound,
          'reports %g m further each move the soldier at most %.1f m: %s, then %s' % (STEP, bound, stepped, after))
    check(after[1] > stepped[1] - 1.0, 'and he stays on the ground: %s' % (after,))
    check(a.closed is None and not a.faults, 'and the reporting client stays joined')
