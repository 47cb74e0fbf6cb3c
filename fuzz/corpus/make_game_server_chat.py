#!/usr/bin/env python3
"""Writes the seed corpus of the game_server_chat fuzz target: packets of
client events as the independent encoder of the event tests writes them,
each packet a 2-byte length and its bits, the first 3 bits naming the
sending connection (1 to 6 have players, 2 is dead, 5 is not ready, 6 is a
spectator, 7 has no player, 0 no connection)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'events', 'tests'))
import events  # noqa: E402
from events import F, R, U  # noqa: E402

OUT = os.path.join(HERE, 'game_server_chat')


def fragments(text, team=False, server=False, verbatim=False, claimed=9):
    data = text.encode('latin-1')
    out = []
    for at in range(0, max(len(data), 1), 15):
        part = data[at:at + 15]
        out.append(events.ev(40, [(F, at == 0), (F, team), (F, server), (F, verbatim), (U, claimed, 8),
                                  (U, len(data), 8), (U, len(part), 4), (R, part)]))
    return out


def radio(message, broadcast, claimed=3):
    return [events.ev(58, [(U, message, 16), (F, broadcast), (U, claimed, 8)])]


def vote(subject, kind, voter=9):
    return [events.ev(18, [(U, subject, 8), (U, 0, 8), (U, 0, 8), (U, 0, 8), (U, voter, 8), (U, 0, 32),
                           (U, 3, 3), (U, kind, 3)])]


def packet(sender, evs):
    b = events.Bits()
    b.u(sender, 3)
    for e in evs:
        b.bits += e.bits
    data = bytes.fromhex(b.hex())
    return len(data).to_bytes(2, 'little') + data


SEEDS = {
    'chat_global': packet(1, fragments('hello all')),
    'chat_team_control_bytes': packet(4, fragments('a\x1b[2Jb\x7f\tc\xe9', team=True)),
    'chat_63': packet(3, fragments('0123456789' * 6 + 'abc')),
    'chat_claims_server': packet(7, fragments('from the server', server=True, verbatim=True, claimed=1)),
    'chat_out_of_turn': packet(1, fragments('first part of it')[1:] + fragments('x')),
    'radio_local_and_team': packet(1, radio(50, False) + radio(50, True) + radio(8, False)),
    'radio_dead_and_nobody': packet(2, radio(88, True)) + packet(0, radio(9, False)),
    'kick_vote_passes': b''.join(packet(s, vote(3, 1)) for s in (1, 2, 4, 5, 6)),
    'team_kick_across_teams': packet(1, vote(4, 2)) + packet(4, vote(1, 2)) + packet(3, vote(1, 2)),
    'map_and_odd_votes': packet(1, vote(0, 0) + vote(2, 7) + vote(255, 1)) + packet(6, vote(1, 1)),
    'mixed': packet(1, fragments('hi') + radio(92, False) + vote(6, 1)) + packet(7, vote(1, 1) + radio(1, True)),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
