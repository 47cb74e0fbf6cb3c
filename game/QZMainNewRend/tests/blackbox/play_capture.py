"""The capture step of the demo level's play test: the first client's
soldier goes to a control point and stands within its radius until his
team holds it; both clients see the point's team change in its records,
the event log names him with the capture, and the losing team's tickets
bleed as both clients see them while the winning team's stay.

The control points and their radius, and the flags on their bases, are
read from the test mod's own scripts; the clients find each point's record
by the position the server created it at, and are told of both flags.
"""
import math
import os
import re

from gamehost_run import event_log
from join_client import check
from play_client import THROTTLE, YAW, control_point_state, pump_all

WAIT = 60.0
POINT = 'DemoControlPoint'  # the point the first soldier takes
CONVERSION_TIME = 3  # in the test mod: a lone soldier takes the point in 2 s
TICKET_LOSS_PER_MIN = 240  # in the test mod: 60 a minute on a 4-player server
TICKETS = 200  # in the test mod: 50 a team on a 4-player server


def _scripts(mod):
    for root, _, files in os.walk(os.path.join(mod, 'content')):
        for f in sorted(files):
            if f.lower().endswith('.con'):
                yield os.path.join(root, f)


def control_points(mod):
    """{template: (position, radius)} of the control points the mod's
    scripts place."""
    radius, placed, template = {}, {}, None
    for path in _scripts(mod):
        for line in open(path, encoding='latin-1'):
            words = line.split()
            if len(words) >= 3 and words[0].lower() == 'objecttemplate.create':
                template = words[2] if words[1] == 'ControlPoint' else None
                if template:
                    radius[template] = 10.0
            elif len(words) >= 2 and words[0].lower() == 'objecttemplate.radius' and template:
                radius[template] = float(words[1])
            elif len(words) >= 3 and words[0].lower() == 'game.spawnobjectat':
                placed.setdefault(words[1], tuple(float(v) for v in words[2].split('/')))
    return {t: (placed[t], r) for t, r in radius.items() if t in placed}


def flags(mod):
    """Where the mod's flag bases set their flags: base position plus the
    base template's flag location."""
    offset, placed, template = {}, [], None
    for path in _scripts(mod):
        for line in open(path, encoding='latin-1'):
            words = line.split()
            if len(words) >= 3 and words[0].lower() == 'objecttemplate.create':
                template = words[2] if words[1] == 'FlagBase' else None
            elif len(words) >= 2 and words[0].lower() == 'objecttemplate.setflaglocation' and template:
                offset[template] = tuple(float(v) for v in words[1].split('/'))
            elif len(words) >= 3 and words[0].lower() == 'game.spawnobjectat':
                placed.append((words[1], tuple(float(v) for v in words[2].split('/'))))
    return [tuple(p + o for p, o in zip(at, offset[t])) for t, at in placed if t in offset]


def quick_capture(mod):
    """The test mod's point is taken in 2 s and its holder's enemy bleeds a
    ticket a second, so that the step takes seconds; each team has
    TICKETS at 16 players (50 on the 4-player server), so that the bleed
    does not end the round before the test is done."""
    rounds = os.path.join(mod, 'content', 'objects', 'rounds.con')
    text = open(rounds, encoding='latin-1').read()
    head, sep, tail = text.partition('ObjectTemplate.create ControlPoint %s\n' % POINT)
    check(sep != '', 'the demo mod has the control point %s' % POINT)
    tail = re.sub(r'(?im)^(ObjectTemplate\.conversionTime) .*$', r'\1 %d' % CONVERSION_TIME, tail, count=1)
    with open(rounds, 'w', encoding='latin-1') as f:
        f.write(head + sep + tail)
    conquest = os.path.join(mod, 'content', 'QzTarvish', 'Levels', 'training_grounds', 'conquest.con')
    text = open(conquest, encoding='latin-1').read()
    text = re.sub(r'(?im)^(game\.setTicketLostPerMin [12]) .*$', r'\1 %d' % TICKET_LOSS_PER_MIN, text)
    text = re.sub(r'(?im)^(game\.setNumberOfTickets [12]) .*$', r'\1 %d' % TICKETS, text)
    with open(conquest, 'w', encoding='latin-1') as f:
        f.write(text)


def flat(p, q):
    return math.hypot(p[0] - q[0], p[2] - q[2])


def go_to(a, b, soldier, target, within):
    """Walks the first client's soldier to the target without turning him:
    forward or back along the way he faces, then sideways, each until he
    is within 2.5 m of the target along that line, as his own control
    state tells. The side a positive strafe axis takes him is learnt from
    the first steps."""
    clients = [a, b]
    # A soldier record's heading turns the other way round the up axis:
    # -90 faces +x.
    h = math.radians(b.headings[soldier])
    lines = ((THROTTLE, (-math.sin(h), math.cos(h))), (YAW, (math.cos(h), math.sin(h))))
    sign = {THROTTLE: 1.0, YAW: None}

    def along(line):
        p = a.control[1]
        return (target[0] - p[0]) * line[0] + (target[2] - p[2]) * line[1]

    for axis, line in lines * 2:
        error = along(line)
        if abs(error) <= 2.5:
            continue
        way = 1.0 if error > 0 else -1.0
        start = a.control[1]
        if sign[axis] is None:
            # Learn the side: push one way until he has moved a metre.
            a.set_input(axes={axis: 1.0})
            check(pump_all(clients, lambda: flat(a.control[1], start) >= 1.0, WAIT),
                  'the strafe axis moves the soldier')
            sign[axis] = 1.0 if along(line) < error else -1.0
            error = along(line)
            way = 1.0 if error > 0 else -1.0
        a.set_input(axes={axis: way * sign[axis]})
        check(pump_all(clients, lambda: way * along(line) <= 1.0, WAIT),
              'the soldier closes in on the point: %s, the point at %s' % (a.control[1], target))
        a.set_input(axes={})
        last = a.next_number
        check(pump_all(clients, lambda: a.control[0] >= last + 10, WAIT), 'the soldier stops')
    return flat(a.control[1], target) <= within


def event_log_captures(server):
    """Player ids of the "scoreEvent" records of kind "FlagCapture" that the
    event log holds so far."""
    out = []
    for _, params in event_log(server, 'scoreEvent'):
        if params.get('score_type') == 'FlagCapture':
            try:
                out.append(int(params['player_id']))
            except (KeyError, ValueError):
                pass
    return out


def capture(server, mod, a, b, a_id, soldier):
    """The first client's soldier (team 1) takes the point: both clients see
    its team become 1 and the event log records the capture by him; then
    team 2's tickets bleed, team 1's do not."""
    clients = [a, b]
    points = control_points(mod)
    check(len(points) >= 3, 'the level places three control points: %s' % sorted(points))
    position, radius = points[POINT]

    def record_of(c):
        for net_id, (_, at) in c.objects.items():
            if flat(at, position) < 0.5 and abs(at[1] - position[1]) < 0.5:
                return net_id
        return None

    check(pump_all(clients, lambda: all(record_of(c) is not None for c in clients), WAIT),
          'both clients are told of the control point at %s' % (position,))
    bases = flags(mod)
    check(len(bases) == 2, 'the level sets a flag on a base in each camp: %s' % bases)
    check(pump_all(clients, lambda: all(any(flat(at, f) < 0.5 and abs(at[1] - f[1]) < 0.5
                                            for _, at in c.objects.values()) for c in clients for f in bases),
                   WAIT), 'both clients are told of both flags at their bases: %s' % bases)
    ids = {c: record_of(c) for c in clients}

    def team(c):
        return control_point_state(c.records.get(ids[c], [])).get('team')

    check(pump_all(clients, lambda: all(team(c) == 0 for c in clients), WAIT),
          'both clients see the point held by nobody: %s' % [team(c) for c in clients])
    logged = event_log_captures(server).count(a_id)
    check(go_to(a, b, soldier, position, radius - 4.0),
          'the soldier walks into the point\'s radius: %s, the point at %s' % (a.control[1], position))
    check(pump_all(clients, lambda: all(team(c) == 1 for c in clients), WAIT),
          'standing within its radius takes the point for team 1, as both clients see: %s'
          % [control_point_state(c.records.get(ids[c], [])) for c in clients])
    check(pump_all(clients, lambda: event_log_captures(server).count(a_id) > logged, WAIT),
          'the event log records the capture by player %d' % a_id)

    check(pump_all(clients, lambda: all(c.tickets(1) is not None and c.tickets(2) is not None for c in clients),
                   WAIT), 'both clients know both teams\' tickets')
    start = {c: (c.tickets(1), c.tickets(2)) for c in clients}
    check(pump_all(clients, lambda: all(c.tickets(2) <= start[c][1] - 2 for c in clients), WAIT),
          'team 2 bleeds tickets while team 1 holds the point: %s, then %s'
          % ([start[c] for c in clients], [(c.tickets(1), c.tickets(2)) for c in clients]))
    check(all(c.tickets(1) == start[c][0] for c in clients),
          'team 1 loses none: %s' % [c.tickets(1) for c in clients])
