#!/usr/bin/env python3
"""Writes the seed corpus of the game_join fuzz target from the black-box
join client's packet writer: byte 0 the join state (0 fresh, 1 content
check passed, 2 player created and ready), then packets, each a 16-bit
little-endian length and the game packet's bytes."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox'))
import join_client as jc  # noqa: E402


def seed(state, *packets):
    out = bytes([state])
    for index, events in enumerate(packets):
        data = jc.make_packet(index, events)
        out += struct.pack('<H', len(data)) + data
    return out


def bits(*fields):
    w = jc.BitWriter()
    for value, n in fields:
        w.u(value, n)
    return w


SEEDS = {
    'fresh_wrong_response': seed(0, [jc.challenge_response(b'abcdefghi\0'), jc.connection_type(5)]),
    'fresh_player_first': seed(0, [jc.create_player('Early'), jc.database_ack()]),
    'accepted_join': seed(1, [jc.create_player('Joiner', 2)], [jc.database_ack()]),
    'accepted_type_seven': seed(1, [jc.connection_type(7), jc.create_player('x' * 40, 9)]),
    'ready_rename_team': seed(2, [jc.set_player_name('Renamed'), bits((57, 7), (3, 8), (9, 8)),
                                  bits((56, 7), (2, 8), (1, 8))]),
    'ready_spawn_kit_suicide': seed(2, [bits((47, 7), (4, 8), (2, 8)), bits((62, 7), (3, 8)), bits((51, 7))]),
    'ready_remote_command': seed(2, [bits((61, 7)).block(b'secret', 9).block(b'game.serverName', 64)]),
    'ready_second_player': seed(2, [jc.create_player('Second')], [jc.create_player('Third')]),
    'ready_empty_packets': seed(2, [], [], [jc.connection_type(1)]),
}

folder = os.path.join(HERE, 'game_join')
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
