#!/usr/bin/env python3
"""Black-box join of the real server program on the demo mod, written from
the wire formats alone (the client pieces of join_client.py).

  gamehost_join.py <gamehost>

A second server plays the level in the custom-combat play mode: right
after the challenge a new client gets the custom-combat event (type 29:
two counted team names, then the kit, skin and weapon sets of teams 1
and 2, 8 bits each).

The server runs in a folder of its own on a port chosen free now; the
client connects from 127.0.0.2. Besides the event section (8-bit count,
5-bit index, resend flag), packets carry a ghost section: 32-bit tick,
8-bit record count, a flag for the control-object state (12-bit length,
then that many bits), then records of a 2-bit action (1 update, 3 remove)
and a 16-bit network id; an update adds a new flag and an 11-bit length of
the state bits that follow. A client's download section is an 8-bit count
and a 5-bit block index, then block events: first flag, on a first event
a 3-bit type and a 32-bit size, an 8-bit length and that many bytes (the
file name on a first event).
"""
import hashlib
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server  # noqa: E402
from join_client import (BitReader, BitWriter, GameClient, challenge_response, check, connection_type,  # noqa: E402
                         create_player, database_ack, header, name_of, read_event, set_player_name)

SERVER_NAME = 'Blackbox'
WAIT = 30.0


class Client(GameClient):
    def __init__(self, port, name, source):
        super().__init__(port, name, source)
        self.blocks = []  # (index, resend flag, [event names]) of every event section, in arrival order
        self.event_bits = {}  # event name -> bits its last copy took
        self.ticks = []
        self.ghost_updates = set()
        # Each ghost's update records, as lists of bits.
        self.ghost_records = {}
        self.ghost_faults = []
        self.disconnect_reason = None
        self.withhold = False
        self.withheld = None
        self.sections_seen = 0
        self.pending = {}

    def take(self, d):
        if len(d) == 524 and d[2] >> 4 == 0x5:
            self.disconnect_reason = struct.unpack_from('<i', d, 8)[0]
            return
        if len(d) < 9 or d[0] != self.conn or d[2] >> 4 != 0xF:
            return
        length = struct.unpack_from('<H', d, 7)[0]
        payload = d[9:9 + length]
        r = BitReader(payload)
        try:
            sections = r.u(6)
            self.sections_seen |= sections
            if sections & 1:
                self.ghost_faults.append('a player action section from the server')
                return
            if self.withhold and sections & 2:
                # Not acknowledged and not read: to the server this packet is lost.
                self.withhold = False
                self.withheld = BitReader(payload)
                self.withheld.u(6)
                self.withheld = (self.withheld.u(8), self.withheld.u(5))
                return
            self.acknowledge(d)
            if sections & 2:
                self.read_events(r)
            if sections & 4:
                self.read_ghosts(r)
            if sections & 8:
                self.ghost_faults.append('a download section from the server')
                return
            left = len(payload) * 8 - r.at
            if left >= 8 or (left and r.u(left)):
                self.ghost_faults.append('%d bits after the last section' % left)
        except (EOFError, ValueError) as error:
            self.ghost_faults.append('packet not read: %s' % error)

    def acknowledge(self, d):
        s = d[1] & 0x3F
        gap = (s - self.last) & 0x3F
        if 1 <= gap <= 31:
            self.mask = ((self.mask << gap) | 1) & 0xFFFFFFFF
            self.last = s
        self.send([])

    def read_events(self, r):
        count, index, resend = r.u(8), r.u(5), r.u(1)
        events = []
        for _ in range(count):
            at = r.at
            event = read_event(r)
            self.event_bits[event[0]] = r.at - at
            events.append(event)
        self.blocks.append((index, resend, [e for e, _ in events]))
        # Blocks are read in index order: one that runs ahead waits for the missing ones.
        if (index - self.expected_block) & 31 < 16:
            self.pending.setdefault(index, events)
        while self.expected_block in self.pending:
            ready = self.pending.pop(self.expected_block)
            self.events += ready
            self.history += ready
            self.expected_block = (self.expected_block + 1) & 31

    def read_ghosts(self, r):
        tick, count, control = r.u(32), r.u(8), r.u(1)
        if self.ticks and tick < self.ticks[-1]:
            self.ghost_faults.append('tick %d after %d' % (tick, self.ticks[-1]))
        self.ticks.append(tick)
        if control:
            for _ in range(r.u(12)):
                r.u(1)
        for _ in range(count):
            action, net_id = r.u(2), r.u(16)
            if action == 1:
                r.u(1)
                bits = r.u(11)
                self.ghost_records.setdefault(net_id, []).append([r.u(1) for _ in range(bits)])
                self.ghost_updates.add(net_id)
            elif action != 3:
                raise ValueError('ghost action %d' % action)

    def send_payload(self, payload):
        self.seq = (self.seq + 1) & 0x3F
        self.s.sendto(header(self.conn, 0xF, self.seq, self.last, self.mask) + struct.pack('<H', len(payload)) +
                      payload, self.server)

    def wait_until(self, condition, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while not condition():
            d = self.recv(deadline)
            if d is None:
                return False
            self.take(d)
        return True


def spawn_groups(bits):
    """The groups of a spawn group record: 12-bit lowest rolling group,
    6-bit count, then per group the number (8), team sign (1) and magnitude
    (3), active (1), x and z bytes; answers {group: (team, active)}."""
    def take(count):
        value = sum(bits.pop(0) << i for i in range(count))
        return value
    take(12)
    groups = {}
    for _ in range(take(6)):
        number, negative, magnitude, active = take(8), take(1), take(3), take(1)
        take(16)
        groups[number] = (-magnitude if negative else magnitude, active)
    return groups


def download_section(name, data):
    """A packet with only a download section: one transfer of a file."""
    w = BitWriter().u(8, 6).u(2, 8).u(0, 5)
    raw = name.encode('latin-1')
    w.u(1, 1).u(0, 3).u(len(data), 32).u(len(raw), 8)
    for byte in raw:
        w.u(byte, 8)
    w.u(0, 1).u(len(data), 8)
    for byte in data:
        w.u(byte, 8)
    return w.bytes()


def files_below(folder):
    """The server's files and their digests; its logs aside, which it writes as it runs."""
    out = {}
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d.lower() != 'logs']
        for f in files:
            full = os.path.join(root, f)
            with open(full, 'rb') as handle:
                out[os.path.relpath(full, folder)] = hashlib.sha256(handle.read()).hexdigest()
    return out


def run(server):
    c = Client(server.port, 'Alpha', '127.0.0.2')
    check(c.connect(), 'a client from 127.0.0.2 is accepted by the transport')
    challenge = c.wait_for('Challenge')
    check(challenge is not None, 'it gets a challenge')
    names = [e for e, _ in c.history]
    check(names[:3] == ['ServerInfo', 'ServerInfo2', 'Challenge'], 'server information, then the challenge: %s' % names)
    check(c.history[1][1][0] == SERVER_NAME.encode(), 'the second server information names the configured server')
    check([b[0] for b in c.blocks[:3]] == sorted(b[0] for b in c.blocks[:3]), 'event blocks come in index order')

    c.send([challenge_response(challenge[0]), connection_type(5)])
    check(c.wait_for('GameRules') is not None, 'the checksum is accepted: the world database and the rules follow')
    names = [e for e, _ in c.history]
    expected = ['SetLevel', 'SessionId', 'Map', 'DataBaseComplete', 'GameStatus', 'GameRules']
    order = [n for n in names if n in expected]
    check(order[:2] == expected[:2] and order[-3:] == expected[-3:] and 'Map' in order,
          'level, session, maps, database complete, status, rules: %s' % order)
    check(c.event_bits.get('SetLevel') == 1175, 'the level event takes 1175 bits')
    session = next(v for e, v in c.history if e == 'SessionId')[0].rstrip(b'\0')
    check(session.endswith(b'_ClientID_%d' % c.conn), 'the session id ends with "_ClientID_" and the id: %r' % session)

    c.send([create_player('Alpha')])
    own = c.wait_for('CreatePlayer', lambda v: name_of(v) == 'Alpha' and v[3] == 0)
    check(own is not None, 'the client receives its own player record')
    c.send([database_ack()])
    check(c.wait_for('Simulation', lambda v: v[0] == 1) is not None, 'the client is told the simulation runs')
    record = 2 * own[4] + 1
    check(c.wait_until(lambda: record in c.ghost_updates, 15.0),
          'ghost sections carry an update of its player record (network id %d)' % record)
    spawns = next(v for e, v in c.history if e == 'DataBaseComplete')[0]
    check(spawns != 0, 'the world database names the spawn point manager (network id %d)' % spawns)
    check(c.wait_until(lambda: spawns in c.ghost_records, 15.0), 'its group record comes as a ghost update')
    groups = spawn_groups(list(c.ghost_records[spawns][0]))
    check(groups.get(1, (None,))[0] == 1 and groups.get(2, (None,))[0] == 2,
          'the demo level\'s groups 1 and 2 belong to teams 1 and 2: %s' % groups)
    c.pump(1.0)
    check(len(c.ticks) > 1, 'ghost sections keep coming (%d)' % len(c.ticks))
    check(not c.ghost_faults, 'every ghost section reads exactly, its tick never going back: %s' % c.ghost_faults)

    c.withhold = True
    c.send([set_player_name('Alpha2')])
    check(c.wait_until(lambda: c.withheld is not None, 10.0), 'an event block arrives and is not acknowledged')
    before = len(c.blocks)
    count, lost = c.withheld
    check(c.wait_until(lambda: any(i == lost for i, _, _ in c.blocks[before:]), 15.0),
          'the withheld block comes again')
    again = next(b for b in c.blocks[before:] if b[0] == lost)
    check(again[1] == 1 and len(again[2]) == count, 'under the same index %d, resend bit 1' % lost)
    # Blocks already on their way when the loss was noticed may come before it; no new block passes it.
    ahead = c.blocks[before:c.blocks.index(again, before)]
    check(all((i - lost) & 31 < 16 and not resend for i, resend, _ in ahead),
          'only new blocks already on their way come before it: %s' % [i for i, _, _ in ahead])
    check(any(e == 'SetPlayerName' for e, _ in c.history), 'its events are read once it arrives')

    files = files_below(server.folder)
    c.send_payload(download_section('Settings/ServerSettings.con', b'game.serverName "Overwritten"\n'))
    c.pump(1.5)
    check(c.disconnect_reason is None, 'the client stays joined after its download section')
    check(files_below(server.folder) == files, 'the download leaves every file of the server untouched')

    c.send_payload(BitWriter().u(2, 6).u(1, 8).u(c.block & 31, 5).u(0, 1).u(0, 7).bytes())
    check(c.wait_until(lambda: c.disconnect_reason is not None, 10.0) and c.disconnect_reason == 29,
          'an event of type 0 ends in a disconnect with reason 29 (%s)' % c.disconnect_reason)
    c.close()


def run_custom_combat(server):
    c = Client(server.port, 'Bravo', '127.0.0.2')
    check(c.connect(), 'a client joins the custom-combat server')
    check(c.wait_for('CustomCombat') is not None, 'it gets the custom-combat event')
    names = [e for e, _ in c.history]
    check(names[:4] == ['ServerInfo', 'ServerInfo2', 'Challenge', 'CustomCombat'],
          'server information, the challenge, then custom combat: %s' % names)
    values = next(v for e, v in c.history if e == 'CustomCombat')
    check(len(values) == 8 and all(0 <= v <= 255 for v in values[2:]), 'two names and six 8-bit sets: %r' % values)
    c.close()


def custom_combat_mod():
    """A copy of the demo mod whose map list plays its level in custom combat."""
    source = tempfile.mkdtemp(prefix='gamehost-cc-')
    mod = os.path.join(source, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
    with open(os.path.join(mod, 'settings', 'maplist.con'), 'w', encoding='latin-1') as f:
        f.write('game.setCurrentLevel training_grounds gpm_ccombat demo\n'
                'game.addLevel training_grounds gpm_ccombat demo\n')
    return source, mod


def serve(server, what, body):
    ok = False
    try:
        check(server.wait_for_output('Server running') >= 0, 'the server starts on %s' % what)
        body(server)
        ok = True
    finally:
        clean = server.stop()
        if not ok or not clean:
            print(server.output[-4000:])
        server.remove()
    check(clean, 'the server stops cleanly on SIGINT')


def main():
    exe = sys.argv[1]
    serve(Server(exe, os.path.join(REPO, 'mods', 'demo'), 'demo', {'serverName': SERVER_NAME}), 'the demo mod', run)
    source, mod = custom_combat_mod()
    try:
        serve(Server(exe, mod, 'demo', {'serverName': SERVER_NAME}), 'the demo mod in custom combat',
              run_custom_combat)
    finally:
        shutil.rmtree(source, ignore_errors=True)
    print('2 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
