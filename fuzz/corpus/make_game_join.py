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


def vote(vote_type, subject, voter=0):
    """A vote as a client sends it: type 18, subject, two counters, needed,
    voter, voting time (float), state (3 bits), vote type (3 bits)."""
    return bits((18, 7), (subject, 8), (0, 8), (0, 8), (0, 8), (voter, 8),
                (struct.unpack('<I', struct.pack('<f', 60.0))[0], 32), (3, 3), (vote_type, 3))


def radio(message, broadcast, speaker):
    """A radio phrase: type 58, 16-bit message number, broadcast flag, speaker id."""
    return bits((58, 7), (message, 16), (1 if broadcast else 0, 1), (speaker, 8))


def chat(text, first=True, team=False, server=False, total=None, speaker=1):
    """A chat fragment: type 40; a first fragment carries the flags, the
    speaker (unless a server text) and the total length; then a 4-bit length
    and the characters."""
    w = bits((40, 7), (1 if first else 0, 1))
    if first:
        w.u(1 if team else 0, 1)
        w.u(1 if server else 0, 1)
        w.u(0, 1)
        if not server:
            w.u(speaker, 8)
        w.u(len(text) if total is None else total, 8)
    w.u(len(text), 4)
    for c in text:
        w.u(c, 8)
    return w


SEEDS = {
    'ready_votes': seed(2, [vote(0, 3), vote(1, 1, voter=9)], [vote(2, 200), vote(3, 1)]),
    'ready_radio': seed(2, [radio(5, False, 1), radio(65535, True, 7)]),
    'ready_chat_two_fragments': seed(2, [chat(b'hello there, al', total=20)], [chat(b'l you', first=False)]),
    'ready_chat_server_claim': seed(2, [chat(b'\x01admin\x7f', server=True, team=True)]),
    'fresh_chat_vote_radio': seed(0, [chat(b'early'), vote(1, 1), radio(1, True, 1)]),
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
