"""A black-box client that plays: it asks to spawn, sends player actions
and reads the ghost section, written from the wire formats alone.

Player-action section (section bit 0, ahead of the events): a 4-bit count
n (1 to 3), the first action's number as a sign bit and 31-bit magnitude,
then n actions of six 12-bit axes and a 32-bit button word; action i has
number first + i. An axis v packs to trunc((clamp(v / 16, -1, 1) + 1) / 2
* 4095), so 0 is 2047. Every packet repeats the last three actions.

Ghost section (section bit 2): 32-bit tick, 8-bit record count, a control
flag; the control-object state is a 12-bit length, the last applied action
(sign and 31 bits), a special-event bit, the controlled object's position
(2-bit index 0 and three 32-bit floats), its 16-bit network id, then its
state. That position is the reference of the records that follow: 2-bit
action (1 update, 3 remove), 16-bit id; an update adds a new flag and an
11-bit length of its state bits. A soldier's state starts with a 14-bit
mask, a moving-support bit, an 8-bit stance (mask 0x2000) and its position
(mask 0x0001) as a compressed vector: a 2-bit index k, k 0 three raw
floats, else three signed components of 20, 16 or 12 bits (k 1, 2, 3) in
thousandths, relative to the reference; then its rotation (mask 0x0004) as
a unit quaternion: the sign of w, then x, y and z as 32-bit normalised
floats (raw / (2^32 - 1) * 2 - 1), w rebuilt from them. A vehicle's
record starts with its body's state as a simple object: an 11-bit mask and,
with mask 0x002, its position as a compressed vector in half-thousandths;
with 0x001 its rotation (a sign bit and three 32-bit components); for an
object that moves by its physics, its speeds, accelerations and frictions
(0x004, 0x020, 0x008, 0x040, 0x100, 0x200, compressed vectors in that
order) and its sleeping bit (0x080); then, with 0x010, its hit points as a
whole number in the fewest bits that hold its maximum plus one.

A control point's state starts with a 5-bit mask: its team (0x01) as a
sign bit and a 3-bit magnitude, held (0x02) one bit, the capture meter
(0x04) in 16 bits as (raw / 65535 * 2 - 1) * 1800, the players' margin
(0x08) and the attacking team (0x10) as the team. The score manager's
state is a 20-bit mask, then for each set bit 0-17 a sign bit and a 15-bit
magnitude (bit 7 team 1's tickets, bit 16 team 2's), then for bits 18 and
19 a 0 bit and the winner in 2 bits, the victory type in 3. Only changed
values come, so a record folds into the state read before.
"""
import math
import struct
import time

from join_client import (F, SERVER_EVENTS, U, BitReader, BitWriter, GameClient, client_event_names, header,
                         read_event)

# Events of play, besides those of the join.
SERVER_EVENTS.setdefault(9, ('SetDefaultVehicle', [(U, 8), (U, 16)]))
SERVER_EVENTS.setdefault(30, ('FlagHolder', [(F,), (U, 8)]))
SERVER_EVENTS.setdefault(31, ('SetTempCamera', [(U, 16)]))
SERVER_EVENTS.setdefault(35, ('HandlePickup', [(U, 8), (U, 16)]))
SERVER_EVENTS.setdefault(37, ('ControlPointCaptured', [(U, 8), (U, 8)]))
SERVER_EVENTS.setdefault(58, ('RadioMessage', [(U, 16), (F,), (U, 8)]))
SERVER_EVENTS.setdefault(59, ('TriggerObjectSpawner', [(U, 8)]))
SERVER_EVENTS.setdefault(60, ('HitFromPos', [(U, 3), (U, 8)]))

SCORE_SPAWNED = 7
SCORE_KILL = 3

# Inputs 0-5 are the axes; buttons are inputs 8 and up, bit k holding input k + 8.
YAW, PITCH, ROLL, THROTTLE, MOUSE_X, MOUSE_Y = range(6)
FIRE, ACTION, USE = 1 << 0, 1 << 1, 1 << 2

VECTOR_BITS = (32, 20, 16, 12)
SOLDIER_POSITION = 0x0001
SOLDIER_ROTATION = 0x0004
SOLDIER_STANCE = 0x2000


def pack_axis(value):
    e = max(-1.0, min(1.0, value / 16.0))
    return int((e + 1.0) * 0.5 * 4095)


def action_bits(axes, buttons):
    w = BitWriter()
    for value in axes:
        w.u(pack_axis(value), 12)
    return w.u(buttons & 0xFFFFFFFF, 32)


def read_vector(r, reference, precision):
    """A compressed vector; None when it is relative and there is no reference."""
    k = r.u(2)
    if k == 0:
        return tuple(r.f() for _ in range(3))
    d = [r.s(VECTOR_BITS[k]) * precision for _ in range(3)]
    if reference is None:
        return None
    return tuple(b + v for b, v in zip(reference, d))


def read_control(r):
    """The control-object state at r: (last applied action, the controlled
    object's position, its network id); r is left past the state."""
    length = r.u(12)
    end = r.at + length
    negative, magnitude = r.u(1), r.u(31)
    r.u(1)
    position = read_vector(r, None, 1.0)
    control = (-magnitude if negative else magnitude, position, r.u(16))
    r.at = end
    return control


def bit_reader(bits):
    return BitReader(bytes(sum(b << i for i, b in enumerate(bits[j:j + 8])) for j in range(0, len(bits), 8)))


CONTROL_POINT_FIELDS = ((0x01, 'team'), (0x02, 'held'), (0x04, 'meter'), (0x08, 'margin'), (0x10, 'attacker'))
SCORE_TICKETS = {1: 7, 2: 16}  # team -> its tickets' bit in the score record


def control_point_state(records):
    """{'team', 'held', 'meter', 'margin', 'attacker'} as far as the
    records (bit lists, oldest first) of one control point tell."""
    state = {}
    for bits in records:
        r = bit_reader(bits)
        mask = r.u(5)
        for bit, name in CONTROL_POINT_FIELDS:
            if not mask & bit:
                continue
            if name == 'held':
                state[name] = bool(r.u(1))
            elif name == 'meter':
                state[name] = (r.u(16) / 65535.0 * 2.0 - 1.0) * 1800.0
            else:
                state[name] = r.s(4)
    return state


def score_state(records):
    """{bit: value} of the score manager's records (bit lists, oldest
    first): counters by their mask bit, 18 the winner, 19 the victory type."""
    state = {}
    for bits in records:
        r = bit_reader(bits)
        mask = r.u(20)
        for bit in range(18):
            if mask & (1 << bit):
                state[bit] = r.s(16)
        for bit, width in ((18, 2), (19, 3)):
            if mask & (1 << bit):
                r.u(1)
                state[bit] = r.u(width)
    return state


def soldier_position(bits, reference):
    """The position at the start of a soldier record, or None when the
    record does not carry one."""
    r = BitReader(bytes(sum(b << i for i, b in enumerate(bits[j:j + 8])) for j in range(0, len(bits), 8)))
    mask = r.u(14)
    r.u(1)
    if mask & SOLDIER_STANCE:
        r.u(8)
    if not mask & SOLDIER_POSITION:
        return None
    return read_vector(r, reference, 0.001)


def soldier_heading(bits, reference):
    """The turn about the up axis in degrees (-180 to 180) of a soldier
    record that carries its rotation, or None."""
    r = BitReader(bytes(sum(b << i for i, b in enumerate(bits[j:j + 8])) for j in range(0, len(bits), 8)))
    mask = r.u(14)
    r.u(1)
    if mask & SOLDIER_STANCE:
        r.u(8)
    if mask & SOLDIER_POSITION:
        read_vector(r, reference, 0.001)
    if not mask & SOLDIER_ROTATION:
        return None
    return read_heading(r)


def read_heading(r):
    """The turn about the up axis in degrees (-180 to 180) of a unit
    quaternion: the sign of w, then x, y and z as 32-bit normalised floats."""
    negative = r.u(1)
    x, y, z = (r.u(32) / 4294967295.0 * 2.0 - 1.0 for _ in range(3))
    w = math.sqrt(1.0 - min(x * x + y * y + z * z, 1.0))
    angle = math.degrees(2.0 * math.atan2(y, -w if negative else w))
    return (angle + 180.0) % 360.0 - 180.0


def heading_apart(p, q):
    """The smaller angle in degrees between two headings."""
    return abs((p - q + 180.0) % 360.0 - 180.0)


SIMPLE_POSITION = 0x002
# A simple object's mask bits in the order their fields follow the position
# (0x002) and rotation (0x001); the speeds and frictions, compressed vectors,
# and the sleeping bit come only for an object that moves by its physics.
SIMPLE_MOVING_VECTORS = (0x004, 0x020, 0x008, 0x040, 0x100, 0x200)
SIMPLE_SLEEPING = 0x080
SIMPLE_HIT_POINTS = 0x010


def simple_object_position(bits, reference):
    """The position in the first record of an object replicated as a simple
    object (a vehicle's body): an 11-bit mask, then, with bit 0x002, the
    position as a compressed vector in half-thousandths; None without it."""
    r = BitReader(bytes(sum(b << i for i, b in enumerate(bits[j:j + 8])) for j in range(0, len(bits), 8)))
    if not r.u(11) & SIMPLE_POSITION:
        return None
    return read_vector(r, reference, 0.0005)


def simple_object_heading(bits):
    """The heading (as read_heading) in a record of an object replicated as
    a simple object that carries its rotation (mask bit 0x001), or None."""
    r = bit_reader(bits)
    mask = r.u(11)
    if mask & SIMPLE_POSITION:
        skip_vector(r)
    if not mask & 0x001:
        return None
    return read_heading(r)


def skip_vector(r):
    k = r.u(2)
    for _ in range(3):
        r.u(VECTOR_BITS[k])


def magnitude_bits(maximum):
    """The width of a field that holds 0 to maximum + 1."""
    bits = 1
    while bits < 32 and (1 << bits) - 1 < maximum + 1:
        bits += 1
    return bits


def simple_object_hit_points(bits, max_hit_points, moving=True):
    """The hit points in a record of an object replicated as a simple object
    with armour of max_hit_points (whole), sent in the width of that
    maximum; None when the record does not carry them."""
    r = bit_reader(bits)
    mask = r.u(11)
    if mask & SIMPLE_POSITION:
        skip_vector(r)
    if mask & 0x001:
        r.u(1)
        for _ in range(3):
            r.u(32)
    if moving:
        for bit in SIMPLE_MOVING_VECTORS:
            if mask & bit:
                skip_vector(r)
        if mask & SIMPLE_SLEEPING:
            r.u(1)
    if not mask & SIMPLE_HIT_POINTS:
        return None
    return r.u(magnitude_bits(int(max_hit_points)))


class PlayClient(GameClient):
    """Reads events and ghosts; sends its current input as player actions
    with every packet, a new action every 1 / rate seconds."""

    def __init__(self, port, name, source='127.0.0.1', rate=30.0):
        super().__init__(port, name, source)
        self.rate = rate
        self.axes = [0.0] * 6
        self.buttons = 0
        self.playing = False
        self.actions = []  # (number, bits) of the last three actions
        self.next_number = 0
        self.next_action = 0.0
        self.faults = []
        self.control = None  # (applied action, position, network id) of the last control-object state
        self.positions = {}  # network id -> last position read from its ghost record
        self.updated = {}  # network id -> when its last record with a position came
        self.headings = {}  # network id -> last heading read from its ghost record
        self.removed = set()
        self.ghost_sections = 0
        self.vehicles = {}  # player id -> network id of the object it controls
        self.objects = {}  # network id -> (template id, position) of the objects the server created
        self.records = {}  # network id -> state bits of every record of an object that is no soldier
        self.score_manager = None  # network id of the score manager's record
        self.soldiers = {}  # player id -> network id of its default vehicle, its soldier
        self.decoders = {}  # network id -> reader of the position in its records, for objects other than soldiers
        self.recent = {}  # network id -> its last few records (bits, reference, when) that nothing read
        self.watchers = {}  # network id -> a reader handed every record of that object as it comes

    # Sending.
    def set_input(self, axes=None, buttons=None):
        if axes is not None:
            self.axes = [0.0] * 6
            for index, value in axes.items():
                self.axes[index] = value
        if buttons is not None:
            self.buttons = buttons

    def action_section(self):
        # One action per tick of the client's rate, whenever the packets go.
        now = time.monotonic()
        if not self.actions or now - self.next_action > 3.0 / self.rate:
            self.next_action = now
        while now >= self.next_action:
            self.actions = (self.actions + [(self.next_number, action_bits(self.axes, self.buttons))])[-3:]
            self.next_number += 1
            self.next_action += 1.0 / self.rate
        first = self.actions[0][0]
        w = BitWriter().u(len(self.actions), 4).flag(first < 0).u(abs(first), 31)
        for _, bits in self.actions:
            w.append(bits)
        return w

    def send(self, events, ghosts=None):
        """With ghosts (a BitWriter), a ghost section follows the events."""
        if not self.playing:
            return super().send(events)
        w = BitWriter().u(1 | (2 if events else 0) | (4 if ghosts else 0), 6).append(self.action_section())
        if events:
            self.note('tx s%d block %d: %s, behind actions up to %d' % (
                (self.seq + 1) & 0x3F, self.block & 31, client_event_names(events), self.actions[-1][0]))
            w.u(len(events), 8).u(self.block & 31, 5).u(0, 1)
            for event in events:
                w.append(event)
            self.block += 1
        if ghosts:
            w.append(ghosts)
        payload = w.bytes()
        self.seq = (self.seq + 1) & 0x3F
        self.s.sendto(header(self.conn, 0xF, self.seq, self.last, self.mask) + struct.pack('<H', len(payload)) +
                      payload, self.server)

    # Receiving.
    def take(self, d):
        if not (len(d) >= 9 and d[0] == self.conn and d[2] >> 4 == 0xF):
            return super().take(d)  # a ping, a close or a stray datagram
        s, gap = self.sequence(d)
        length = struct.unpack_from('<H', d, 7)[0]
        r = BitReader(d[9:9 + length])
        try:
            sections = r.u(6)
            if sections & 1:
                raise ValueError('a player-action section from the server')
            if sections & 2:
                self.note_data(s, gap)
                self.read_events(r)
            else:
                self.note_quiet(s, gap)
            if sections & 4:
                self.read_ghosts(r)
        except (EOFError, ValueError) as error:
            self.faults.append('%s: packet not read: %s' % (self.name, error))
            self.note('  packet s%d not read: %s' % (s, error))
        self.send([])

    def read_events(self, r):
        count, index, resend = r.u(8), r.u(5), r.u(1)
        events = [read_event(r) for _ in range(count)]
        for ready in self.accept_block(index, resend, events):
            for name, values in ready:
                if name in ('SetVehicle', 'SetDefaultVehicle'):
                    self.vehicles[values[0]] = values[1]
                elif name == 'CreateObject':
                    self.objects[values[1]] = (values[0], tuple(values[3:6]))
                elif name == 'DataBaseComplete':
                    self.score_manager = values[1]
                if name == 'SetDefaultVehicle':
                    soldier = values[1]
                    self.soldiers[values[0]] = soldier
                    # A soldier's first records can come before the event
                    # that says whose he is: read those as his. One who
                    # stands still sends no place in his records, so until
                    # he moves he stands where he was created.
                    self.read_recent(soldier)
                    if soldier not in self.positions and soldier in self.objects:
                        self.positions[soldier] = self.objects[soldier][1]
                        self.updated[soldier] = time.monotonic()
                elif name == 'ExitVehicle' and values[1] in self.soldiers:
                    # Out of a vehicle, the player controls his soldier again.
                    soldier = self.soldiers[values[1]]
                    self.vehicles[values[1]] = soldier
                    # On a lossy line the event can be resent after the
                    # soldier's first records on foot: read those as his.
                    self.read_recent(soldier)
            self.events += ready
            self.history += ready

    def read_ghosts(self, r):
        self.ghost_sections += 1
        r.u(32)
        count, control = r.u(8), r.u(1)
        reference = None
        if control:
            self.control = read_control(r)
            reference = self.control[1]
        now = time.monotonic()
        for _ in range(count):
            action, net_id = r.u(2), r.u(16)
            if action == 1:
                r.u(1)
                bits = [r.u(1) for _ in range(r.u(11))]
                self.removed.discard(net_id)
                if net_id in self.watchers:
                    self.watchers[net_id](bits)
                if net_id in self.decoders:
                    self.read_position(net_id, bits, reference, now)
                    continue
                self.recent[net_id] = self.recent.get(net_id, [])[-63:] + [(bits, reference, now)]
                if net_id in self.vehicles.values() or (self.control and net_id == self.control[2]):
                    self.read_player_record(net_id, bits, reference, now)
                else:
                    self.records.setdefault(net_id, []).append(bits)
            elif action == 3:
                self.removed.add(net_id)
                # The server hands a removed object's id to a later one: a
                # soldier who comes alive under it and stands still sends no
                # place, and must not be read where the last holder was.
                for kept in (self.positions, self.updated, self.headings, self.recent):
                    kept.pop(net_id, None)
            else:
                raise ValueError('ghost action %d' % action)

    def read_recent(self, net_id):
        """Reads the records of a player's object that came before the event
        naming it."""
        for bits, reference, when in self.recent.pop(net_id, []):
            self.read_player_record(net_id, bits, reference, when)

    def read_player_record(self, net_id, bits, reference, now):
        """The place and heading in a record of an object a player controls."""
        self.read_position(net_id, bits, reference, now, soldier_position)
        try:
            heading = soldier_heading(bits, reference)
        except EOFError:
            heading = None
        if heading is not None:
            self.headings[net_id] = heading

    def read_position(self, net_id, bits, reference, now, decode=None):
        """Reads the position in a record of the object, with its own
        decoder unless another is given."""
        try:
            position = (decode or self.decoders[net_id])(bits, reference)
        except EOFError:
            position = None
        if position is not None:
            self.positions[net_id] = position
            self.updated[net_id] = now

    def track(self, net_id, decode):
        """Reads the positions of an object that is not a soldier with
        decode, from the records kept of it so far on."""
        self.decoders[net_id] = decode
        self.positions.pop(net_id, None)
        for bits, reference, _ in self.recent.pop(net_id, []):
            self.read_position(net_id, bits, reference, time.monotonic())

    # Driving.
    def scores(self, kind):
        return [v for e, v in self.history if e == 'ScoreMsg' and v[0] == kind]

    def tickets(self, team):
        """A team's tickets as the score manager's records tell, or None."""
        return score_state(self.records.get(self.score_manager, [])).get(SCORE_TICKETS[team])


def spawn_request(group, kit=0):
    """A spawn request (type 47): the spawn group and the kit, 8 bits each."""
    return BitWriter().u(47, 7).u(group, 8).u(kit, 8)


def pump_all(clients, until, timeout):
    """Reads and answers every client's datagrams until `until()` holds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for c in clients:
            if c.closed is None:
                c.pump(0.02)
                if c.playing:
                    c.send([])
        if until():
            return True
    return False



def told_teams(clients, bots_only=False):
    """{player id: team} of every player (or only every bot) the clients
    were told of by a CreatePlayer."""
    out = {}
    for c in clients:
        for e, v in c.history:
            if e == 'CreatePlayer' and (not bots_only or v[9] == 1):
                out[v[4]] = v[0]
    return out


def told_bots(clients):
    """The ids of the bots the clients were told of."""
    return set(told_teams(clients, bots_only=True))
