#!/usr/bin/env python3
"""Writes the seed corpus of the transport_receive fuzz target: a list of
datagrams, each a 16-bit little-endian length and its bytes."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "transport_receive")


def header(conn, seq, ack, ptype, mask):
    return struct.pack("<BBBI", conn, (seq & 0x3F) | (ack & 3) << 6, (ack >> 2 & 0xF) | ptype << 4, mask)


def data(seq, payload, ack=0, mask=0, length=None):
    n = len(payload) if length is None else length
    return header(1, seq, ack, 0xF, mask) + struct.pack("<H", n) + payload


def ping(seq, ack, mask, flag, response=False):
    if response:
        return header(1, seq, ack, 0x8, mask) + b"\0" + struct.pack("<IIB", 5, 6, flag)
    return header(1, seq, ack, 0x7, mask) + b"\0" + struct.pack("<IB", 5, flag)


def frame(*datagrams):
    return b"".join(struct.pack("<H", len(d)) + d for d in datagrams)


SEEDS = {
    "in_order": frame(*(data(s, bytes([s]) * 5) for s in range(1, 9))),
    "gap_and_stale": frame(data(10, b"a"), data(12, b"b"), data(11, b"c"), data(42, b"d"), data(41, b"e")),
    "lying_lengths": frame(data(1, b"abcd", length=5), data(2, b"", length=0), data(3, b"x" * 1464)),
    "full_payload": frame(data(1, b"p" * 1463), data(2, b"q" * 1463)),
    "pings": frame(data(12, b"z"), ping(15, 0, 0, 1), data(15, b"late"), ping(20, 3, 7, 0, True)),
    "acknowledges_unsent": frame(data(1, b"a", ack=31, mask=0xFFFFFFFF), data(2, b"b", ack=40, mask=1)),
    "short_and_long": frame(b"\x01\x02", header(1, 1, 0, 0xF, 0), b"\xff" * 1600),
    "wrap": frame(*(data(s & 63, b"w", ack=0) for s in range(1, 140))),
}

os.makedirs(HERE, exist_ok=True)
for name, payload in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(payload)
