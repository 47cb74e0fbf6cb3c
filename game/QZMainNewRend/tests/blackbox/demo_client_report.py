#!/usr/bin/env python3
"""A client's report of the car it drives, seen from outside: the real
server program on a copy of the demo mod whose scout car's wheels and
rifles carry a networkable info, so that the car's record holds, after the
car's own, one record the two rifles share and one the four wheels share.

  demo_client_report.py <gamehost>

Two clients (play_client.py) join and spawn; the first gets into his
team's car by its door and fires its rifles for a moment, and the other
client sees the rounds of the first magazine fall. The driver then sends,
in the ghost section of many packets, the control-object state of the car
(as play_teleport.py lays it out) with the car's record empty, the rifles'
record carrying full magazines and the wheels' record (a bit, then the
position and the displacement as high-compressed vectors, each in the raw
form: 2-bit index 0 and three 32-bit floats) a wheel 40 m up, then a wheel
a metre up. The other client goes on seeing the server's rounds, no wheel
record away from the wheels' places, and the car where it stands; both
stay joined and read every packet exactly.

Record layouts the other client reads, from the server's ghost records of
the car: the car's (play_client.py: an 11-bit mask, the position, the
rotation, the six motion vectors, the sleeping bit, the hit points in 9
bits for its 300, the team in 2 bits); the rifles' (a 7-bit mask; with
0x01 the first magazine's rounds, with 0x20 the last's, as rounds + 32 in
6 bits for magazines of 30; with 0x02 the count + 1 in 3 bits for 3
magazines; 0x04 the zoom, no payload); the wheels' (above, compressed
vectors in 32, 12, 10 or 8 bits a component by the index, in steps of
0.002 from the zero vector)."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_play import LEVEL, RIFLE_KIT, SETTINGS, face_to_face, join  # noqa: E402
from gamehost_run import play_demo_copy  # noqa: E402
from join_client import BitWriter, check, print_traces  # noqa: E402
from play_client import (FIRE, SIMPLE_MOVING_VECTORS, bit_reader, magnitude_bits, pump_all,  # noqa: E402
                         read_vector, spawn_request)
from play_drive import car_beside_spawn, press_use_until, walk_to_door  # noqa: E402

WAIT = 60.0
MAG_SIZE, MAGS = 30, 3  # the demo rifle's
CAR_HIT_POINTS = 300
HIGH_VECTOR_BITS = (32, 12, 10, 8)
UPS = (40.0, 1.0)  # metres: where the driver reports a wheel
NEAR = 0.5  # metres a wheel's record may stand from the wheel's place under the car
PLACES = [(-1.5, 0.0, 0.0), (1.5, 0.0, 0.0), (-1.5, -0.3, -1.4), (1.5, -0.3, -1.4)]  # the wheels' in the mod


def networked_wheels_and_rifles(mod):
    """Gives the copy's car wheels and rifles a networkable info each."""
    path = os.path.join(mod, 'content', 'objects', 'demo.con')
    out = []
    for line in open(path, encoding='latin-1').read().splitlines():
        out.append(line)
        words = line.split()
        if len(words) == 3 and words[0].lower() == 'objecttemplate.create' and words[2] in ('DemoScoutCarWheel',
                                                                                           'DemoRifle'):
            info = words[2] + 'Info'
            out[-1:] = ['NetworkableInfo.createNewInfo %s' % info, line, 'ObjectTemplate.networkableInfo %s' % info]
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(out) + '\n')


def read_high_vector(r):
    k = r.u(2)
    if k == 0:
        return tuple(r.f() for _ in range(3))
    return tuple(r.s(HIGH_VECTOR_BITS[k]) * 0.002 for _ in range(3))


class CarParts:
    """Reads every ghost record of the car for the other client: answers
    the car's position and keeps what the rifles' and the wheels' records
    carry, each with the number of the record it came in."""

    def __init__(self):
        self.count = 0
        self.rounds = []  # (record, first magazine's rounds)
        self.wheels = []  # (record, position, displacement)
        self.faults = []

    def __call__(self, bits, reference):
        self.count += 1
        r = bit_reader(bits)
        mask = r.u(11)
        position = read_vector(r, reference, 0.0005) if mask & 0x002 else None
        if mask & 0x001:
            r.u(1)
            for _ in range(3):
                r.u(32)
        for bit in SIMPLE_MOVING_VECTORS:
            if mask & bit:
                read_vector(r, (0.0, 0.0, 0.0), 0.001)
        if mask & 0x080:
            r.u(1)
        if mask & 0x010:
            r.u(magnitude_bits(CAR_HIT_POINTS))
        if mask & 0x400:
            r.u(2)
        rifles = r.u(7)
        if rifles & 0x01:
            self.rounds.append((self.count, r.u(6) - (MAG_SIZE + 2)))
        if rifles & 0x20:
            r.u(6)
        if rifles & 0x02:
            r.u(magnitude_bits(MAGS + 1))
        if r.u(1):
            self.wheels.append((self.count, read_high_vector(r), read_high_vector(r)))
        if r.at != len(bits):
            self.faults.append('a car record of %d bits read as %d' % (len(bits), r.at))
        return position


def raw_vector(w, v):
    w.u(0, 2)
    for c in v:
        w.u(struct.unpack('<I', struct.pack('<f', c))[0], 32)
    return w


def report(tick, action, car, position, up):
    """A ghost section with the control-object state of the car: its own
    record empty, the rifles' full, a wheel `up` metres above its place."""
    body = BitWriter().flag(action < 0).u(abs(action) & 0x7FFFFFFF, 31).u(0, 1)
    raw_vector(body, position).u(car, 16).u(0, 1).u(1, 3)
    body.u(0, 11)
    full = MAG_SIZE + MAG_SIZE + 2
    body.u(0x23, 7).u(full, 6).u(full, 6).u(MAGS + 1, magnitude_bits(MAGS + 1))
    body.u(1, 1)
    raw_vector(body, (1.5, up, 0.0))
    raw_vector(body, (0.0, -up, 0.0))
    return BitWriter().u(tick, 32).u(0, 8).u(1, 1).u(len(body.bits), 12).append(body)


def off_place(position):
    return min(math.dist(position, p) for p in PLACES)


def reports_leave_the_car(a, b, car, parts, rounds, up):
    """The driver reports full magazines and a wheel `up` metres up in 60
    packets: the other client sees the rifles, the wheels and the car as
    the server has them."""
    clients = [a, b]
    parked = b.positions[car]
    before = parts.count
    for i in range(60):
        a.send([], report(2000 + i, max(a.control[0], 0), car, a.control[1], up))
        pump_all(clients, lambda: True, WAIT)
    sections = b.ghost_sections
    check(pump_all(clients, lambda: b.ghost_sections >= sections + 30, WAIT), 'the other client hears of the car')

    seen = [n for c, n in parts.rounds if c > before]
    check(all(n == rounds for n in seen),
          'a report of full magazines leaves the rifles\' rounds as the server has them: %d, then %s'
          % (rounds, seen))
    moved = [(p, d) for c, p, d in parts.wheels if c > before and (off_place(p) > NEAR or math.hypot(*d) > NEAR)]
    check(not moved, 'a report of a wheel %g m up leaves the wheels where the server has them: %s' % (up, moved[:3]))
    now = b.positions[car]
    check(math.dist(now, parked) < 1.0, 'and the car where it stands: %s, then %s' % (parked, now))
    check(car not in b.removed, 'the other client keeps the car in view (%d records of it meanwhile)'
          % (parts.count - before))


def run(server, mod):
    a, a_id = join(server.port, 'Alpha', 1)
    b, b_id = join(server.port, 'Bravo', 2, company=[a])
    clients = [a, b]
    for c, team in ((a, 1), (b, 2)):
        c.playing = True
        c.send([spawn_request(team, RIFLE_KIT)])
    check(pump_all(clients, lambda: a_id in a.soldiers and a.control and a.control[2] == a.soldiers[a_id]
                   and a.control[1], WAIT), 'the first client controls its soldier')
    soldier = a.control[2]
    walk_to_door(a, b)
    press_use_until(a, b, lambda: a.control and a.control[2] != soldier,
                    'the use button by the car\'s door puts the soldier into the car')
    car = a.control[2]
    parts = CarParts()
    b.track(car, parts)
    check(pump_all(clients, lambda: car in b.positions and parts.rounds, WAIT),
          'the other client sees the car and its rifles\' rounds: %s' % parts.rounds[-1:])
    check(parts.rounds[-1][1] == MAG_SIZE, 'the rifles start full: %s' % parts.rounds)

    a.set_input(axes={}, buttons=FIRE)
    fired = pump_all(clients, lambda: parts.rounds[-1][1] < MAG_SIZE - 2, WAIT)
    a.set_input(axes={}, buttons=0)
    check(fired, 'the driver fires the car\'s rifles and the other client sees the rounds fall: %s'
          % parts.rounds[-3:])
    last = a.next_number
    check(pump_all(clients, lambda: a.control[0] >= last + 15 and b.ghost_sections > 0, WAIT),
          'the server applies half a second of holding fire')
    sections = b.ghost_sections
    check(pump_all(clients, lambda: b.ghost_sections >= sections + 20, WAIT), 'the other client hears of the car')
    rounds = parts.rounds[-1][1]
    check(0 < rounds < MAG_SIZE, 'rounds are left in the first magazine: %d' % rounds)
    for up in UPS:
        reports_leave_the_car(a, b, car, parts, rounds, up)

    press_use_until(a, b, lambda: a.control and a.control[2] == soldier,
                    'the use button in the car puts the soldier back on foot')
    check(all(c.closed is None for c in clients), 'both clients stay joined')
    faults = a.faults + b.faults + parts.faults
    check(not faults, 'every packet and car record reads exactly: %s' % faults[:5])
    for c in clients:
        c.close()


def main():
    exe = sys.argv[1]

    def prepare(mod):
        face_to_face(mod)
        car_beside_spawn(os.path.join(mod, LEVEL, 'StaticObjects.con'))
        networked_wheels_and_rifles(mod)

    clean = play_demo_copy(exe, prepare, run, SETTINGS, print_traces)
    check(clean, 'the server stops cleanly on SIGINT')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
