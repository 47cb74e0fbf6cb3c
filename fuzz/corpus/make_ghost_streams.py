#!/usr/bin/env python3
"""Writes the seed corpora of the ghost_section and client_packet fuzz
targets from the ghost tests' independent encoder: each seed is a run of
packets, each a 16-bit little-endian length and the bytes."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'connection', 'tests'))
import ghost_sections  # noqa: E402


def run(table, *names):
    out = b''
    for name in names:
        data = bytes.fromhex(table[name].hex())
        out += struct.pack('<H', len(data)) + data
    return out


S, P = ghost_sections.SECTIONS, ghost_sections.PACKETS
TARGETS = {
    'ghost_section': {name: run(S, name) for name in S},
    'client_packet': {name: run(P, name) for name in P},
}
TARGETS['ghost_section']['baseline_then_delta'] = run(S, 'ghost_control_baseline', 'ghost_control_delta')
TARGETS['client_packet']['events_then_four'] = run(P, 'packet_events_only', 'packet_four')

for target, seeds in TARGETS.items():
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
