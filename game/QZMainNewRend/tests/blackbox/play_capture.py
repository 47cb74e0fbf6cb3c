"""The capture step of the demo level's play test: the first client's
soldier goes to a control point and stands within its radius until his
team holds it; both clients see the point's team change in its records,
the event log names him with the capture, and the losing team's tickets
bleed as both clients see them while the winning team's stay.

The control points and their radius are read from the test mod's own
scripts; the clients find each point's record by the position the server
created it at.
"""
import math
import os
import re

from join_client import check
from play_client import MOUSE_X, THROTTLE, control_point_state, pump_all

WAIT = 60.0
POINT = 'DemoControlPoint'  # the point the first soldier takes
CONVERSION_TIME = 3  # in the test mod: a lone soldier takes the point in 2 s
TICKET_LOSS_PER_MIN = 240  # in the test mod: 60 a minute on a 4-player server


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


def quick_capture(mod):
    """The test mod's point is taken in 2 s and its holder's enemy bleeds a
    ticket a second, so that the step takes seconds."""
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
    with open(conquest, 'w', encoding='latin-1') as f:
        f.write(text)


def heading_to(frm, to):
    """The heading (degrees, as the soldier records give it) from one
    position towards another: 0 along +z, 90 along +x."""
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def off(p, q):
    """Signed smallest turn from heading q to heading p, -180 to 180."""
    return (p - q + 180.0) % 360.0 - 180.0


def flat(p, q):
    return math.hypot(p[0] - q[0], p[2] - q[2])


def go_to(a, b, soldier, target, within):
    """Turns the first client's soldier towards the target with the look
    axis and walks it there, legs at a time, until it stands within the
    given distance of it as its own control state tells."""
    clients = [a, b]

    def where():
        return a.control[1]

    turn_sign = None  # which way a positive look axis turns the heading
    for leg in range(12):
        if flat(where(), target) <= within:
            return True
        # Turn until he faces the target within 10 degrees.
        for _ in range(8):
            error = off(heading_to(where(), target), b.headings[soldier])
            if abs(error) <= 10.0:
                break
            start = b.headings[soldier]
            if turn_sign is None:
                a.set_input(axes={MOUSE_X: 4.0})
                turned = pump_all(clients, lambda: abs(off(b.headings[soldier], start)) >= 5.0, WAIT)
            else:
                way = 1.0 if error > 0 else -1.0
                a.set_input(axes={MOUSE_X: 4.0 * turn_sign * way})
                turned = pump_all(clients, lambda: way * off(heading_to(where(), target), b.headings[soldier]) <= 5.0,
                                  WAIT)
            a.set_input(axes={})
            check(turned, 'the look axis turns the soldier towards the point')
            if turn_sign is None:
                turn_sign = 1.0 if off(b.headings[soldier], start) > 0 else -1.0
            # Let the turn settle before the heading is read again.
            settled = b.ghost_sections
            pump_all(clients, lambda: b.ghost_sections >= settled + 10, WAIT)
        # Walk until there or until he stops closing in.
        best = [flat(where(), target)]

        def arrived_or_past():
            d = flat(where(), target)
            best[0] = min(best[0], d)
            return d <= within or d > best[0] + 1.0

        first = a.next_number
        a.set_input(axes={THROTTLE: 1.0})
        pump_all(clients, lambda: a.control[0] > first and arrived_or_past(), WAIT)
        a.set_input(axes={})
        last = a.next_number
        check(pump_all(clients, lambda: a.control[0] >= last + 10, WAIT), 'the soldier stops')
    return flat(where(), target) <= within


def event_log_captures(server):
    """Player ids of the "scoreEvent" records of kind "FlagCapture" that the
    event log holds so far."""
    out = []
    for root, _, files in os.walk(server.mod_dir):
        for f in files:
            if not (f.startswith('ev_') and f.endswith('.xml')):
                continue
            text = open(os.path.join(root, f), encoding='latin-1').read()
            for event in re.findall(r'<qz:event name="scoreEvent".*?</qz:event>', text, re.S):
                params = dict(re.findall(r'name="([a-z_]+)">([^<]*)<', event))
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
