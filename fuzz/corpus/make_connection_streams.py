#!/usr/bin/env python3
"""Writes the seed corpora of the stream_events, stream_actions,
stream_downloads and stream_chat fuzz targets from the client sections of
the connection tests' independent encoder: each seed is a run of packets,
each a 16-bit little-endian length and the section's bytes."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'connection', 'tests'))
import sections  # noqa: E402


def run(*names):
    out = b''
    for name in names:
        data = bytes.fromhex(sections.SECTIONS[name].hex())
        out += struct.pack('<H', len(data)) + data
    return out


TARGETS = {
    'stream_events': {
        'blocks_0_1': run('events_255', 'events_45'),
        'block_1_first': run('events_45', 'events_255'),
        'block_1_twice': run('events_45', 'events_45'),
        'resend_3': run('events_resend_3'),
        'unknown_type': run('events_unknown_type'),
        'cut': run('events_cut'),
    },
    'stream_actions': {name: run(name) for name in sections.SECTIONS if name.startswith('actions_')},
    'stream_downloads': {name: run(name) for name in sections.SECTIONS if name.startswith('download_')},
    'stream_chat': {name: run(name) for name in sections.SECTIONS if name.startswith('chat_')},
}
TARGETS['stream_actions']['two_packets'] = run('actions_348', 'actions_101')
TARGETS['stream_downloads']['out_of_order'] = run('download_block_1', 'download_block_2', 'download_block_0')
TARGETS['stream_chat']['two_messages'] = run('chat_63', 'chat_16')

for target, seeds in TARGETS.items():
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
