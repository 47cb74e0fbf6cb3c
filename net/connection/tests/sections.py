#!/usr/bin/env python3
"""Encodes game-packet sections as a client writes them, from the wire
format alone (fields least significant bit first): event blocks, player
action sections, download blocks and chat fragment events, including
malformed ones. Prints "name bits hex" per section."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'events', 'tests'))
import events  # noqa: E402


class Bits(events.Bits):
    """The event encoder's bit writer, with chained calls."""

    def u(self, value, n):
        super().u(value, n)
        return self

    def raw(self, data):
        super().raw(data)
        return self


DATABASE_COMPLETE_ACK = 53
DESTROY_OBJECT = 6
CHAT_FRAGMENT = 40


def event_block(index, events, resend=0):
    b = Bits().u(len(events), 8).u(index, 5).u(resend, 1)
    for event in events:
        b.bits += event.bits
    return b


def ack():
    return Bits().u(DATABASE_COMPLETE_ACK, 7)


def destroy(network_id):
    return Bits().u(DESTROY_OBJECT, 7).u(network_id, 16)


def action(axes, buttons):
    b = Bits()
    for axis in axes:
        b.u(axis, 12)
    return b.u(buttons, 32)


def action_section(first, actions, count=None):
    b = Bits().u(len(actions) if count is None else count, 4)
    b.u(1 if first < 0 else 0, 1).u(abs(first), 31)
    for a in actions:
        b.bits += a.bits
    return b


def first_block_event(kind, total, data=b''):
    return Bits().u(1, 1).u(kind, 3).u(total, 32).u(len(data), 8).raw(data)


def continuation(data, length=None):
    return Bits().u(0, 1).u(len(data) if length is None else length, 8).raw(data)


def download_block(index, events):
    b = Bits().u(len(events), 8).u(index, 5)
    for event in events:
        b.bits += event.bits
    return b


def fragment(first, text, total=0, player=7, team=0, server=0, verbatim=0, length=None):
    b = Bits().u(CHAT_FRAGMENT, 7).u(1 if first else 0, 1)
    if first:
        b.u(team, 1).u(server, 1).u(verbatim, 1)
        if not server:
            b.u(player, 8)
        b.u(total, 8)
    data = text.encode('latin-1')
    return b.u(len(data) if length is None else length, 4).raw(data)


def fragment_run(text, player=9, team=0):
    """The fragments of one message, 15 characters each, back to back."""
    b = Bits()
    pieces = [text[i:i + 15] for i in range(0, len(text), 15)] or ['']
    for i, piece in enumerate(pieces):
        b.bits += fragment(i == 0, piece, len(text), player, team).bits
    return b


A = [100, 200, 300, 400, 500, 4095]
B = [2047] * 6
C = [0, 1, 2, 3, 4, 5]
DATA = bytes(range(256)) + bytes(range(44))

SECTIONS = {
    'events_255': event_block(0, [ack()] * 255),
    'events_45': event_block(1, [ack()] * 45),
    'events_resend_3': event_block(3, [destroy(3000), destroy(3001)], resend=1),
    'events_unknown_type': event_block(0, [Bits().u(33, 7)]),
    'events_cut': Bits().u(2, 8).u(0, 5).u(0, 1).u(DESTROY_OBJECT, 7).u(5, 16),
    'actions_348': action_section(100, [action(A, 0x1), action(B, 0x2000000), action(C, 0xFFFFFFFF)]),
    'actions_101': action_section(101, [action(B, 0), action(C, 0), action(A, 4)]),
    'actions_negative': action_section(-5, [action(B, 0)]),
    'actions_count_7': action_section(1, [action(B, 0)] * 7),
    'actions_count_6': action_section(1, [action(B, 0)] * 6),
    'actions_wrap': action_section(0x7FFFFFFE, [action(A, 0), action(B, 0), action(C, 0)]),
    'actions_top': action_section(0x7FFFFFFF, [action(A, 0), action(B, 0)]),
    'actions_cut': action_section(1, [action(B, 0)], count=3),
    'download_300': download_block(0, [first_block_event(3, 300), continuation(DATA[:128]),
                                       continuation(DATA[128:256]), continuation(DATA[256:300])]),
    'download_file_then_data': download_block(0, [first_block_event(0, 5, b'maps/x.txt'),
                                                  continuation(b'hello')]),
    'download_length_200': download_block(0, [first_block_event(3, 300), continuation(bytes(200))]),
    'download_type_5': download_block(0, [first_block_event(5, 10)]),
    'download_past_total': download_block(0, [first_block_event(3, 10), continuation(bytes(11))]),
    'download_block_1': download_block(1, [first_block_event(3, 4), continuation(b'abcd')]),
    'download_block_2': download_block(2, [first_block_event(3, 2), continuation(b'xy')]),
    'download_block_0': download_block(0, [first_block_event(3, 1), continuation(b'z')]),
    'download_cut': Bits().u(1, 8).u(0, 5).u(1, 1),
    'chat_63': fragment_run('0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!'),
    'chat_16': fragment_run('sixteen chars!!!'),
    'chat_server_flags': fragment(True, 'hi', 2, server=1, verbatim=1),
    'chat_past_total': Bits().u(0, 0),
    'chat_continuation_first': fragment(False, 'orphan'),
}
SECTIONS['chat_past_total'].bits = fragment(True, 'abcde', 8).bits + fragment(False, 'fghij').bits

if __name__ == '__main__':
    for name, bits in SECTIONS.items():
        print(name, len(bits.bits), bits.hex())
