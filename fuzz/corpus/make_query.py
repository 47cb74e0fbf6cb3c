#!/usr/bin/env python3
"""Writes the seed corpora of the query_keyvalue and query_status fuzz
targets: a datagram, a newline, then newline-separated values."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def kv(ident, s, p, t):
    return b"\xfe\xfd\x00" + ident + bytes([s, p, t])


SEEDS = {
    "query_keyvalue": {
        "all": kv(b"ABCD", 0xFF, 0xFF, 0xFF) + b"\n3\nserver\x01name\nisland\nAl\x00ice",
        "none": kv(b"\x00\x00\x00\x00", 0, 0, 0) + b"\n",
        "players_many": kv(b"\xff\xff\xff\xff", 0, 0xFF, 0) + b"\n99999\n" + b"n" * 300,
        "negative_count": kv(b"1234", 0xFF, 0xFF, 0) + b"\n-5\nx",
        "short": b"\xfe\xfd\x00AB\n1",
        "long": kv(b"ABCD", 0xFF, 0xFF, 0xFF) + b"x\n1",
        "bad_flag": kv(b"ABCD", 0xFF, 0x01, 0xFF) + b"\n1",
        "status_byte": b"s\n1",
    },
    "query_status": {
        "plain": b"s\n3\nTest server\n16\n1\nAlice\nBob\nCarol",
        "many_players": b"s\n70\n" + b"x" * 400 + b"\n64\n0\n" + b"\n".join(b"p%d" % i for i in range(70)),
        "controls": b"s\n2\n\x01\x02\x7f\n-1\n\x00\n\t\n",
        "no_values": b"s",
        "not_status": b"ss\n1",
        "key_value": kv(b"ABCD", 0xFF, 0xFF, 0xFF) + b"\n1",
    },
}

for target, seeds in SEEDS.items():
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
