#!/usr/bin/env python3
"""Writes the seed corpus of the client_soldier_report fuzz target: runs of
packets (a 16-bit little-endian length and the bytes), each a ghost section
whose control-object state carries the client's own soldier (network id
600) as a full record with a raw position, from the ghost and soldier
tests' independent encoders."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'connection', 'tests'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'networkables', 'tests'))
import ghost_sections  # noqa: E402
import soldier_records  # noqa: E402
from bit_writer import BitWriter  # noqa: E402

OWN = 600
START = (30.0, 2.0, 50.0)  # where the target's soldier stands


def soldier(position=None, speed=None):
    record = {'mask': 0, 'support': 0}
    if position is not None:
        record['mask'] |= 0x0001
        record['position'], record['base'] = list(position), None
    if speed is not None:
        record['mask'] |= 0x0002
        record['speed'] = list(speed)
    w = BitWriter()
    soldier_records.soldier(record, w)
    b = ghost_sections.Bits()
    b.bits = list(w.bits)
    return b


def packet(tick, action, state, reference=START):
    b = ghost_sections.header(tick, 0, True)
    ghost_sections.control_state(b, action, OWN, False, 1, state, position=reference)
    data = bytes.fromhex(b.hex())
    return struct.pack('<H', len(data)) + data


def run(*states):
    return b''.join(packet(60 + i, 100 + i, s) for i, s in enumerate(states))


SEEDS = {
    'far_1e30': run(soldier((1e30, 1e30, 1e30))),
    'jump_470': run(soldier((500.0, 2.0, 66.0))),
    'outside_grid': run(soldier((-1000.0, 2.0, -1000.0))),
    'up_300': run(soldier((40.0, 300.0, 60.0))),
    'jump_400': run(soldier((30.0, 2.0, 450.0))),
    'walk': run(*(soldier((30.0 + 0.2 * i, 2.0, 50.0)) for i in range(8))),
    'walk_then_jump': run(soldier((31.0, 2.0, 50.0)), soldier((31.0, 2.0, 451.0)), soldier((32.0, 2.0, 50.0))),
    'speed_500': run(soldier(speed=(500.0, 0.0, 0.0))),
    'speed_and_step': run(soldier((30.5, 2.0, 50.0), (3.0, 0.0, 0.0))),
    'steps_1m': run(*(soldier((31.0 + i, 2.0, 50.0)) for i in range(60))),
    'quiet_then_59m': run(*([soldier()] * 30 + [soldier((0.0, 3.0, 0.0))])),
    'edge_then_8m_out': run(*([soldier((30.0 - 4.0 * i, 2.0, 50.0)) for i in range(1, 9)] +
                              [soldier((-8.0, 2.0, 50.0))])),
    'rise_then_fall': run(soldier((30.0, 7.0, 50.0)), soldier((30.0, 2.0, 50.0)), soldier((60.0, 2.0, 50.0))),
    'speed_across_20': run(soldier((30.2, 2.0, 50.0), (20.0, 0.0, 0.0)), soldier(speed=(0.0, -50.0, 0.0))),
}

folder = os.path.join(HERE, 'client_soldier_report')
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
