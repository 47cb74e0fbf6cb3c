#!/usr/bin/env python3
"""Writes the seed corpus of the spawn_group_record fuzz target: records of
the spawn group tests' independent writer behind an options byte, alone and
back to back, and cut-off and all-ones streams."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'game', 'QZSpawnSystem', 'tests'))
import spawn_record  # noqa: E402

OUT = os.path.join(HERE, 'spawn_group_record')


def record(lowest, groups):
    return bytes.fromhex(spawn_record.record(lowest, groups).hex())


TWO = record(0, [[1, 1, 1, 127, 0], [2, -1, 0, 255, 255]])
ROLLING = record(140, [[1, 2, 1, 10, 20], [130, 1, 1, 0, 0], [141, -7, 1, 255, 1]])
FULL = record(128, [[n, n % 8 - 4, n % 2, n, 255 - n] for n in range(63)])
SEEDS = {
    'empty_update': bytes([0]) + record(0, []),
    'two_groups': bytes([2]) + TWO,
    'two_groups_reset': bytes([3]) + TWO,
    'rolling_locked': bytes([6]) + ROLLING,
    'sixty_three': bytes([2]) + FULL,
    'back_to_back': bytes([0]) + TWO + ROLLING,
    'cut_two_groups': bytes([2]) + TWO[:5],
    'all_ones': bytes([7]) + b'\xff' * 64,
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
