"""The drive step of the play test: the first soldier gets into his team's
scout car by its door, drives it forward, lets go of the throttle and it
slows, steers it and lets go and it keeps its heading, and gets out again,
seen from both clients (play_client.py)."""
import math
import time

from join_client import check
from play_client import THROTTLE, USE, YAW, heading_apart, pump_all, simple_object_heading, simple_object_position

WAIT = 60.0
# The test mod puts team 1's car spawner here, facing +x on the first
# soldier's line (z = 50, facing +x): the driver's door, on the car's left,
# comes within a metre of that line at x = 31, the passenger's door on the
# far side.
CAR_SPAWNER = 'game.spawnObjectAt DemoScoutCarSpawnerTeam1 31/2/48 90/0/0'
DOOR_X = 31.0


def car_beside_spawn(path):
    """Moves team 1's car spawner in the level file at path beside the
    first soldier's spawn point."""
    lines = open(path, encoding='latin-1').read().splitlines()
    for i, line in enumerate(lines):
        words = line.split()
        if len(words) >= 2 and words[0].lower() == 'game.spawnobjectat' and words[1] == 'DemoScoutCarSpawnerTeam1':
            lines[i] = CAR_SPAWNER
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(lines) + '\n')


def press_use_until(a, b, done, what):
    """Holds the use button until done() holds, then lets go: the server
    toggles the vehicle on the button held, at most once a second."""
    a.set_input(axes={}, buttons=USE)
    ok = pump_all([a, b], done, WAIT)
    a.set_input(axes={}, buttons=0)
    check(ok, what)


def walk_to_door(a, b):
    """Walks the first soldier, who faces +x, along his line until he stands
    by the car's door."""
    def off():
        return a.control[1][0] - DOOR_X

    if abs(off()) > 1.0:
        a.set_input(axes={THROTTLE: -1.0 if off() > 0 else 1.0})
        ok = pump_all([a, b], lambda: abs(off()) <= 1.0, WAIT)
        a.set_input(axes={})
        check(ok, 'the soldier walks to the car\'s door: %s' % (a.control[1],))
    last = a.next_number
    check(pump_all([a, b], lambda: a.control[0] >= last + 5, WAIT), 'and stops there')


class CarGhost:
    """Reads the car's ghost records for the other client: the position
    (what the client keeps) and, as a record carries it, the heading."""

    def __init__(self):
        self.heading = None

    def __call__(self, bits, reference):
        heading = simple_object_heading(bits)
        if heading is not None:
            self.heading = heading
        return simple_object_position(bits, reference)


def coasts(a, b):
    """The driver lets go of the throttle at speed: the car slows at once,
    without a burst of speed first, and rolls on rather than sliding to a
    stop, as the driver's own state shows it action by action."""
    samples = []

    def sampled(until):
        def done():
            if not samples or a.control[0] != samples[-1][0]:
                samples.append((a.control[0], a.control[1]))
            return a.control[0] >= until
        return done

    check(pump_all([a, b], sampled(a.control[0] + 15), WAIT), 'the server applies another 0.5 s of throttle')
    released = a.next_number
    a.set_input(axes={})
    check(pump_all([a, b], sampled(released + 45), WAIT), 'the server applies 1.5 s of letting go')

    def speed(start, end):
        """Metres a second over the actions start to end, from the samples
        nearest inside them, or None with less than 5 actions between."""
        inside = [(n, p) for n, p in samples if start <= n <= end]
        if len(inside) < 2 or inside[-1][0] - inside[0][0] < 5:
            return None
        (n0, p0), (n1, p1) = inside[0], inside[-1]
        return math.hypot(p1[0] - p0[0], p1[2] - p0[2]) * 30.0 / (n1 - n0)

    before = speed(released - 15, released)
    after = speed(released, released + 15)
    later = speed(released + 30, released + 45)
    check(None not in (before, after, later), 'the driver\'s state comes often enough: %s' % [n for n, _ in samples])
    check(before >= 3.0, 'the car is under way when let go: %.1f m/s' % before)
    check(after <= before + 0.5, 'it does not speed up once the throttle is let go: %.1f then %.1f m/s'
          % (before, after))
    check(later < 0.95 * before, 'it slows once the throttle is let go: %.1f then %.1f m/s' % (before, later))
    check(later > before - 12.0, 'it rolls on, not as if braked: %.1f then %.1f m/s' % (before, later))


def steer(a, b, ghost):
    """The driver holds half throttle and the yaw axis for 2 s: the car's
    ghost turns as the other client sees it."""
    check(pump_all([a, b], lambda: ghost.heading is not None, WAIT), 'the other client reads the car\'s heading')
    before = ghost.heading
    first = a.next_number
    a.set_input(axes={THROTTLE: 0.5, YAW: 1.0})
    check(pump_all([a, b], lambda: a.control[0] >= first + 60, WAIT), 'the server applies 2 s of steering')
    released = a.next_number
    a.set_input(axes={})
    check(pump_all([a, b], lambda: heading_apart(ghost.heading, before) >= 20.0, WAIT),
          'the yaw axis turns the car: heading %.1f, then %.1f' % (before, ghost.heading))
    check(pump_all([a, b], lambda: a.control[0] >= released + 30, WAIT), 'the server applies 1 s of letting go')
    settled = ghost.heading
    check(pump_all([a, b], lambda: a.control[0] >= released + 60, WAIT), 'and another second')
    check(heading_apart(ghost.heading, settled) <= 1.5,
          'a second after the steering is let go the car keeps its heading: %.1f, then %.1f'
          % (settled, ghost.heading))


def comes_to_rest(a, b, ghost):
    """The car left parked comes to rest and keeps its heading: it holds
    within half a degree for 90 applied actions (3 s of server time) as the
    other client sees it."""
    last = {'heading': ghost.heading, 'since': a.control[0]}

    def still():
        if heading_apart(ghost.heading, last['heading']) > 0.5:
            last.update(heading=ghost.heading, since=a.control[0])
        return a.control[0] >= last['since'] + 90

    check(pump_all([a, b], still, WAIT), 'the parked car keeps its heading: %.1f' % ghost.heading)


def drive(a, b, a_id, soldier):
    """The first client enters the car by its door (the use button), drives
    it forward for 3 s, the other client sees the car's ghost move, steers
    it, and leaves it: he controls his soldier again, standing beside the
    car, which comes to rest."""
    walk_to_door(a, b)
    press_use_until(a, b, lambda: a.control and a.control[2] != soldier,
                    'the use button by the car\'s door puts the soldier into the car')
    car = a.control[2]
    check(pump_all([a, b], lambda: a.vehicles.get(a_id) == car and b.vehicles.get(a_id) == car, WAIT),
          'both clients are told the player now drives object %d' % car)
    ghost = CarGhost()
    b.track(car, ghost)
    check(pump_all([a, b], lambda: car in b.positions, WAIT), 'the other client sees the car\'s ghost')
    seated = a.control[1]
    start = b.positions[car]
    check(math.hypot(start[0] - seated[0], start[2] - seated[2]) < 1.0,
          'the car\'s ghost stands where the driver\'s own state puts it: %s and %s' % (start, seated))
    first = a.next_number
    a.set_input(axes={THROTTLE: 1.0})
    check(pump_all([a, b], lambda: a.control[0] >= first + 90, WAIT), 'the server applies 3 s of throttle')
    coasts(a, b)

    def moved():
        p = b.positions[car]
        return math.hypot(p[0] - start[0], p[2] - start[2])

    check(pump_all([a, b], lambda: moved() >= 2.0, WAIT),
          'the car\'s ghost drives forward as the other client sees it: from %s to %s' % (start, b.positions[car]))
    end = b.positions[car]
    check(end[0] - start[0] >= 0.7 * moved(), 'forward is the way the car faces (+x): from %s to %s' % (start, end))
    check(pump_all([a, b], lambda: a.control[0] >= a.next_number - 5 and b.ghost_sections > 0, WAIT),
          'the driver lets go')
    steer(a, b, ghost)
    check(pump_all([a, b], lambda: a.control[0] >= a.next_number - 5 and b.ghost_sections > 0, WAIT),
          'and lets go again')
    # What the other client knew of the soldier may date from before he got
    # in: only a record of him from the press on tells where he stands.
    pressed = time.monotonic()
    press_use_until(a, b, lambda: a.control and a.control[2] == soldier,
                    'the use button in the car puts the soldier back on foot')
    check(pump_all([a, b], lambda: a.vehicles.get(a_id) == soldier and b.vehicles.get(a_id) == soldier, WAIT),
          'both clients are told the player left the car and controls his soldier again')
    check(all(any(e == 'ExitVehicle' and v == [0, a_id] for e, v in c.history) for c in (a, b)),
          'as an ordinary exit, not for good')
    parked = b.positions[car]
    # On a lossy line his first record on foot can come before or after the exit.
    check(pump_all([a, b], lambda: b.updated.get(soldier, 0.0) > pressed, WAIT),
          'the other client hears of the soldier again')
    x, _, z = b.positions[soldier]
    check(math.hypot(x - parked[0], z - parked[2]) < 4.0,
          'the soldier stands beside the car he left: %s and %s' % ((x, z), parked))
    comes_to_rest(a, b, ghost)
