#!/usr/bin/env python3
"""Writes the seed corpus of the transport_server fuzz target: a list of
datagrams, each a source byte (bits 0-2 the host, bit 3 the port, bit 7 a
receive pass after it), a 16-bit little-endian length and its bytes."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "transport_server")
PASS = 0x80


def header(conn, ptype, seq=0, ack=0, mask=0):
    return struct.pack("<BBBI", conn, (seq & 0x3F) | (ack & 3) << 6, (ack >> 2 & 0xF) | ptype << 4, mask)


def request(password=b"pw", protocol=4098, game=1210, reconnect=b""):
    return (header(0, 0x1) + b"\0" + struct.pack("<II", protocol, game) + password.ljust(64, b"\0")[:64] +
            reconnect.ljust(4, b"\0")[:4])


def ack(conn):
    return header(conn, 0x4) + b"\0"


def data(conn, seq, payload, ack_seq=0, mask=0):
    return header(conn, 0xF, seq, ack_seq, mask) + struct.pack("<H", len(payload)) + payload


def ping(conn, seq, flag, response=False):
    if response:
        return header(conn, 0x8, seq) + b"\0" + struct.pack("<IIB", 5, 6, flag)
    return header(conn, 0x7, seq) + b"\0" + struct.pack("<IB", 5, flag)


def disconnect(conn, reason):
    return header(conn, 0x5) + b"\0" + struct.pack("<i", reason) + b"bye".ljust(512, b"\0")


def frame(*items):
    out = b""
    for source, d in items:
        out += struct.pack("<BH", source, len(d)) + d
    return out


SEEDS = {
    "handshake_and_data": frame((0, request()), (PASS, ack(0)), (0, data(0, 1, b"hello")),
                                (PASS, data(0, 2, b"again", 1, 1)), (0, ping(0, 2, 1)), (PASS, ping(0, 2, 1, True))),
    "denials": frame((1, request(b"wrong")), (2, request(protocol=4097)), (3, request(protocol=4099)),
                     (4, request(game=1209)), (7, request()), (PASS, request(b"vip"))),
    "reconnect_and_reserved": frame((1, request(b"", reconnect=b"4821")), (2, request(b"", reconnect=b"3821")),
                                    (3, request(b"vip")), (PASS, ack(0)), (PASS, ack(1))),
    "live_peer_asks_again": frame((0, request()), (PASS, ack(0)), (PASS, request()), (PASS, ack(0))),
    "disconnect_reasons": frame((0, request()), (1, request()), (PASS, ack(0)), (PASS, ack(1)),
                                (0, disconnect(0, 0)), (PASS, disconnect(1, 1)), (PASS, disconnect(1, 17))),
    "wrong_port_and_sizes": frame((0, request()), (PASS, ack(0)), (8, data(0, 1, b"x")), (0, ack(0)[:7]),
                                  (0, request()[:83]), (0, disconnect(0, 5)[:523]), (PASS, b"\x00" * 6)),
    "info_and_junk": frame((0, header(0, 0x9)), (1, header(0, 0x9) + b"extra"), (2, b"\xff" * 1500),
                           (3, b""), (PASS, header(0, 0xB) + b"\0" * 9)),
    "password_guesses": frame(*((1 | (i & 1) << 3, request(b"guess%d" % i)) for i in range(8)), (PASS, request())),
}

os.makedirs(HERE, exist_ok=True)
for name, payload in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(payload)
