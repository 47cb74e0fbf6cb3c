#!/usr/bin/env python3
"""Writes the seed corpus of the player_record fuzz target: the golden
records of the player record tests, as their independent writer makes them,
alone and back to back, and cut-off and all-ones streams."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'game', 'objects', 'tests'))
import player_record  # noqa: E402

OUT = os.path.join(HERE, 'player_record')


def values(mask, **kw):
    order = ['group', 'tagged', 'deaths', 'kills', 'captures', 'defences', 'attacks', 'tks', 'score',
             'medic', 'fire', 'alt', 'spectator', 'ping', 'delay', 'view', 'hud', 'outside',
             'm1', 'm2', 'm3', 'kit', 'connected']
    return [mask] + [kw.get(name, 0) for name in order]


def record(v):
    _, hexed = player_record.record(v)
    return bytes.fromhex(hexed)


FULL = values(0x7F7FFE, group=300, tagged=1, deaths=7, kills=12, captures=3, defences=2, attacks=1, tks=4,
              score=99, fire=1, alt=1, spectator=1, ping=250, delay=12.7, view=19, hud=1, outside=3.0,
              m1=1, m2=2, m3=255, kit=7, connected=1)
SEEDS = {
    'mask_0': record(values(0, connected=1)),
    'score_minus_5': record(values(0x200, score=-5)),
    'score_40000': record(values(0x200, score=40000)),
    'kills_1023': record(values(0x10, kills=1023)),
    'kills_1024': record(values(0x10, kills=1024)),
    'spawn_delay': record(values(0x800, delay=0.9)),
    'time_outside_300_5': record(values(0x20000, outside=300.5)),
    'every_field': record(FULL),
    'back_to_back': record(FULL) + record(values(0x200, score=-5)) + record(values(0, connected=1)),
    'cut_every_field': record(FULL)[:5],
    'all_ones': b'\xff' * 32,
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
