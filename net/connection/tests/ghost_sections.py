#!/usr/bin/env python3
"""Encodes ghost sections and whole client packets from the wire format
alone (fields least significant bit first). The replicated state of the
test networkables is a plain value of a fixed bit count; a delta is that
value XOR the baseline's. Prints "name bits hex" per entry."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sections  # noqa: E402

Bits = sections.Bits

UPDATE, INVALID, REMOVE = 1, 2, 3
OWN = 600        # the client's own controlled object in the tests
OTHER = 601      # somebody else's object
VALUE_BITS = 8


def header(tick, records, control):
    return Bits().u(tick, 32).u(records, 8).u(1 if control else 0, 1)


def update(b, network_id, state_bits, is_new=0, length=None):
    b.u(UPDATE, 2).u(network_id, 16).u(is_new, 1)
    b.u(len(state_bits.bits) if length is None else length, 11)
    b.bits += state_bits.bits
    return b


def removal(b, network_id):
    return b.u(REMOVE, 2).u(network_id, 16)


def value(v, n=VALUE_BITS):
    return Bits().u(v, n)


def float_bits(f):
    return struct.unpack('<I', struct.pack('<f', f))[0]


def control_state(b, action, network_id, delta, slot, state_bits, position=(1.5, -2.0, 3.25), flag=0):
    body = Bits()
    body.u(1 if action < 0 else 0, 1).u(abs(action), 31).u(flag, 1)
    body.u(0, 2)
    for c in position:
        body.u(float_bits(c), 32)
    body.u(network_id, 16).u(1 if delta else 0, 1).u(slot, 3)
    body.bits += state_bits.bits
    b.u(len(body.bits), 12)
    b.bits += body.bits
    return b


def section_updates():
    b = header(90, 3, False)
    update(b, OWN, value(0xAB))
    update(b, OTHER, value(0x5A5, 11))   # another's object: skipped by length
    removal(b, OWN)                       # a client's removal changes nothing
    return b


SECTIONS = {
    'ghost_updates': section_updates(),
    'ghost_control_baseline': control_state(header(60, 0, True), 77, OWN, False, 1, value(0x3C)),
    'ghost_control_delta': control_state(header(61, 0, True), 78, OWN, True, 1, value(0x3C ^ 0x41)),
    'ghost_control_other': control_state(header(62, 1, True), 79, OTHER, False, 2, value(0x11, 13)),
    'ghost_control_nan': control_state(header(63, 0, True), 80, OWN, False, 1, value(0x22),
                                       position=(math.nan, 0.0, 0.0)),
    'ghost_action_2': header(64, 1, False).u(INVALID, 2).u(OWN, 16),
    'ghost_length_short': update(header(65, 1, False), OWN, value(0x10), length=VALUE_BITS - 1),
    'ghost_length_past_end': update(header(66, 1, False), OTHER, Bits(), length=40),
    'ghost_cut_header': Bits().u(7, 32).u(1, 5),
    'ghost_records_missing': header(67, 2, False).u(REMOVE, 2).u(OTHER, 16),
}
SECTIONS['ghost_control_other'].bits += removal(Bits(), OTHER).bits


def packet(mask, parts):
    b = Bits().u(mask, 6)
    for part in parts:
        b.bits += part.bits
    return b


PACKETS = {
    'packet_events_only': packet(2, [sections.event_block(0, [sections.ack()])]),
    'packet_four': packet(15, [
        sections.action_section(41, [sections.action(sections.A, 0x5)]),
        sections.event_block(1, [sections.ack()]),
        update(header(70, 1, False), OWN, value(0x99)),
        sections.download_block(0, [sections.first_block_event(3, 4), sections.continuation(b'abcd')]),
    ]),
    'packet_cut': Bits().u(3, 5),
}

if __name__ == '__main__':
    for name, bits in list(SECTIONS.items()) + list(PACKETS.items()):
        print(name, len(bits.bits), bits.hex())
