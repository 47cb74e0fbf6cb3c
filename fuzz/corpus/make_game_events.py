#!/usr/bin/env python3
"""Writes the seed corpus of the game_events fuzz target: every event type
as the independent encoder of the event tests writes it, a whole admission
sequence back to back, and hostile texts, counts and cut-off events."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'events', 'tests'))
import events  # noqa: E402

OUT = os.path.join(HERE, 'game_events')


def joined(names):
    b = events.Bits()
    for name in names:
        b.bits += events.EVENTS[name].bits
    return bytes.fromhex(b.hex())


def hostile(number, fields):
    return bytes.fromhex(events.ev(number, fields).hex())


# Seeds are named after their event, except where a name reads badly as a
# file name.
FILE_NAMES = {'SpecialGame': 'game_mode_event'}
SEEDS = {FILE_NAMES.get(name, name.lower()): bytes.fromhex(bits.hex()) for name, bits in events.EVENTS.items()}
SEEDS.update({
    'admission_sequence': joined(['ServerInfo', 'ServerInfo2', 'Challenge', 'CustomCombat', 'SetLevel',
                                  'SessionId', 'Map', 'CreateObject', 'CreatePlayer', 'DataBaseComplete',
                                  'GameStatus', 'WelcomeMsg', 'GameRules']),
    'client_sequence': joined(['ChallengeResponse', 'Ack', 'CreatePlayer', 'CreatePlayerAck',
                               'DatabaseCompleteAck', 'ChatFragment', 'Vote', 'RemoteCommand', 'Suicide']),
    'welcome_length_255': hostile(23, [('u', 255, 8), ('raw', b'w' * 255), ('u', 1, 8)]),
    'name_length_34': hostile(13, [('u', 34, 8), ('raw', b'n' * 34), ('u', 1, 8)]),
    'game_id_length_16': hostile(20, [('raw', b'abcdefghi\0'), ('u', 0, 32), ('u', 16, 8), ('raw', b'g' * 16)]),
    'stats_count_200': hostile(48, [('u', 200, 8), ('u', 1, 8), ('raw', bytes(60))]),
    'unterminated_blocks': hostile(61, [('raw', b'x' * 9), ('raw', b'y' * 64)]),
    'connection_type_7': hostile(15, [('u', 7, 3)]),
    'vote_out_of_range': hostile(18, [('raw', bytes(9)), ('u', 7, 3), ('u', 7, 3)]),
    'cut_set_level': joined(['SetLevel'])[:70],
    'unknown_type': hostile(33, [('u', 0, 8)]),
})

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
