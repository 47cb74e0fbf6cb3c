"""The destroy step of the demo level's play test: the second soldier
drives his team's scout car, the first takes the gunner's seat of his
team's armoured car, tilts the cannon down and fires until the shells
bursting on the ground beside the car destroy it. The shooter's client
sees the car's hit points fall, the car is destroyed and its driver dies (both clients are told of the kill, the event log records
the destroyed vehicle and the kill), and the car's spawner brings a new
car once its delay has passed, which both clients are told of.

The test mod (set_up) places team 1's armoured car behind the first
soldier's spawn point, its turret's hatch within his reach, and team 2's
scout car where the lowered cannon's shells land, its driver's door on
the second soldier's line; both come a second into the round, and a lost
car comes again after RESPAWN_DELAY.
"""
import os
import re

from gamehost_run import event_log
from join_client import check
from play_capture import flat
from play_client import FIRE, MOUSE_Y, SCORE_KILL, THROTTLE, USE, pump_all, simple_object_hit_points
from play_fire import logged_kills

WAIT = 60.0
LEVEL = os.path.join('content', 'QzTarvish', 'Levels', 'training_grounds')
# Team 1's armoured car faces +x with its turret's hatch 2.5 m behind its
# centre, beside the first soldier's spawn point (30/2/50).
TANK_SPAWNER = ('DemoTankSpawnerTeam1', (33.0, 2.0, 50.0), 90)
# Team 2's scout car faces -x, its driver's door (1.2 m to its left, -z)
# on the second soldier's line (z = 50), behind him, half a metre past
# where the shells of the cannon, tilted fully down (5 degrees), hit the
# ground (x 61.6).
CAR_SPAWNER = ('DemoScoutCarSpawnerTeam2', (62.2, 2.0, 51.2), -90)
CAR_DOOR_X = 62.2
SPAWN_OFFSET = 0.5  # the spawners' own offset up
RESPAWN_DELAY = 4  # seconds, in the test mod
CAR_HIT_POINTS = 300
GUNNER_SEAT = 1 << (16 - 8)  # the third menu choice (input 16) asks for seat 2, the turret


def set_up(mod):
    """Moves the two spawners and makes both come a second into the round,
    the car again RESPAWN_DELAY after it was lost."""
    path = os.path.join(mod, LEVEL, 'StaticObjects.con')
    lines = open(path, encoding='latin-1').read().splitlines()
    for i, line in enumerate(lines):
        words = line.split()
        for name, (x, y, z), yaw in (TANK_SPAWNER, CAR_SPAWNER):
            if len(words) >= 2 and words[0].lower() == 'game.spawnobjectat' and words[1] == name:
                lines[i] = 'game.spawnObjectAt %s %g/%g/%g %d/0/0' % (name, x, y, z, yaw)
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(lines) + '\n')
    rounds = os.path.join(mod, 'content', 'objects', 'rounds.con')
    text = open(rounds, encoding='latin-1').read()
    for name, _, _ in (TANK_SPAWNER, CAR_SPAWNER):
        head, sep, tail = text.partition('ObjectTemplate.create ObjectSpawner %s\n' % name)
        check(sep != '', 'the demo mod has the spawner %s' % name)
        body, nxt, rest = tail.partition('ObjectTemplate.create ')
        body = re.sub(r'(?im)^(ObjectTemplate\.spawnDelayAtStart) .*$', r'\1 1', body)
        body = re.sub(r'(?im)^(ObjectTemplate\.(?:min|max)SpawnDelay) .*$', r'\1 %d' % RESPAWN_DELAY, body)
        text = head + sep + body + nxt + rest
    with open(rounds, 'w', encoding='latin-1') as f:
        f.write(text)


def created_at(c, spawner, after=()):
    """Network id of the object the server told this client it created at
    the spawner's place (other than those in after), or None."""
    _, (x, y, z), _ = spawner
    at = (x, y + SPAWN_OFFSET, z)
    for net_id, (_, position) in c.objects.items():
        if net_id not in after and flat(position, at) < 0.5 and abs(position[1] - at[1]) < 0.5:
            return net_id
    return None


def hold(a, clients, buttons, done, what, axes=None):
    """Holds the buttons (and axes) until done() holds, then lets go."""
    a.set_input(axes=axes or {}, buttons=buttons)
    ok = pump_all(clients, done, WAIT)
    a.set_input(axes={}, buttons=0)
    check(ok, what)


def walk_to(c, clients, x, facing):
    """Walks the client's soldier, who faces +x (facing 1) or -x (-1),
    along his line until he stands within a metre of x, then stops."""
    c.set_input(axes={THROTTLE: 1.0 if (x - c.control[1][0]) * facing > 0 else -1.0})
    ok = pump_all(clients, lambda: abs(c.control[1][0] - x) <= 1.0, WAIT)
    c.set_input(axes={})
    check(ok, '%s walks to x %.1f: %s' % (c.name, x, c.control[1]))
    last = c.next_number
    check(pump_all(clients, lambda: c.control[0] >= last + 5, WAIT), 'and stops there')


def destroy(server, a, b, a_id, b_id, soldiers):
    """The second client drives his team's car; the first fires the
    armoured car's cannon at it until it is destroyed and its driver dies;
    the spawner brings a new car after its delay."""
    clients = [a, b]
    check(pump_all(clients, lambda: all(created_at(c, TANK_SPAWNER) and created_at(c, CAR_SPAWNER) for c in clients),
                   WAIT), 'both clients are told of the armoured car and the scout car at their spawners')
    tank = created_at(a, TANK_SPAWNER)
    car = created_at(a, CAR_SPAWNER)
    car_template = a.objects[car][0]

    # The driver gets into the car by its door.
    walk_to(b, clients, CAR_DOOR_X, -1.0)
    hold(b, clients, USE, lambda: b.control and b.control[2] == car,
         'the use button by the car\'s door puts the second soldier into the car')
    check(pump_all(clients, lambda: all(c.vehicles.get(b_id) == car for c in clients), WAIT),
          'both clients are told he drives it')

    # The gunner gets in by the turret's hatch, into the turret's seat; from
    # the driver's seat the third seat choice would take him there.
    hold(a, clients, USE, lambda: a.control and a.control[2] != soldiers[0],
         'the use button by the hatch puts the first soldier into the armoured car')
    if a.control[2] == tank:
        hold(a, clients, GUNNER_SEAT, lambda: a.control and a.control[2] not in (tank, soldiers[0]),
             'the third seat choice moves him from the driver\'s seat to the gunner\'s')
    check(a.control[2] != tank and pump_all(clients, lambda: all(c.vehicles.get(a_id) == a.control[2]
                                                                 for c in clients), WAIT),
          'both clients are told he sits in the turret, object %d of the armoured car %d' % (a.control[2], tank))

    # The shooter's client follows the car's hit points.
    seen = []
    a.watchers[car] = lambda bits: seen.append(simple_object_hit_points(bits, CAR_HIT_POINTS))
    a.set_input(axes={MOUSE_Y: 4.0})
    last = a.next_number
    check(pump_all(clients, lambda: a.control[0] >= last + 60, WAIT), 'the gunner lowers the cannon fully')

    def destroyed():
        return [t for t, p in event_log(server, 'destroyVehicle') if p.get('vehicle') == 'DemoScoutCar']

    a.set_input(axes={MOUSE_Y: 4.0}, buttons=FIRE)
    ok = pump_all(clients, destroyed, WAIT)
    a.set_input(axes={}, buttons=0)
    points = [h for h in seen if h is not None]
    check(ok, 'the gunner fires until the event log records the car destroyed: hit points %s' % points[-10:])
    check(any(0 < h < CAR_HIT_POINTS for h in points),
          'the shooter\'s client sees the car\'s hit points fall shot by shot: %s' % points[-10:])
    check(points == sorted(points, reverse=True), 'and never rise: %s' % points)
    check(pump_all(clients, lambda: car in a.removed or (seen and seen[-1] == 0), WAIT),
          'the shooter\'s client sees the car destroyed: hit points %s' % points[-10:])
    check(pump_all(clients, lambda: all(any(v[1] == a_id and v[2] == b_id for v in c.scores(SCORE_KILL))
                                        for c in clients), WAIT),
          'its driver dies: both clients are told the gunner killed him')
    check(pump_all(clients, lambda: logged_kills(server, a_id, b_id), WAIT),
          'the event log records the kill with the gunner and the driver')
    check(pump_all(clients, lambda: all(c.vehicles.get(b_id) not in (car, None) for c in clients), WAIT),
          'both clients are told the dead driver is out of the car: %s' % [c.vehicles.get(b_id) for c in clients])
    lost = min(destroyed())

    # The spawner brings a new car after its delay.
    check(pump_all(clients, lambda: all(created_at(c, CAR_SPAWNER, after=(car,)) for c in clients), WAIT),
          'both clients are told of a new car at the spawner')
    again = created_at(a, CAR_SPAWNER, after=(car,))
    check(a.objects[again][0] == car_template, 'of the same template')
    made = [t for t, p in event_log(server, 'createVehicle') if p.get('type') == 'DemoScoutCar' and t > lost]
    check(made, 'the event log records the new car')
    # The log stamps wall-clock times; a server catching up on late ticks
    # may run a little of the wait faster than the clock.
    check(min(made) - lost >= RESPAWN_DELAY - 0.5,
          'it comes after the spawner\'s delay: %.2f s after the car was lost' % (min(made) - lost))
