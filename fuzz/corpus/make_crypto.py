#!/usr/bin/env python3
"""Writes the seed corpora of the crypto_texts and secure_receive fuzz
targets. Key texts use toy numbers: no real key is kept here."""
import base64
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))


def b64(data):
    return base64.b64encode(data).decode()


def num(value, width):
    return value.to_bytes(width, "big")


def public_text(bits, n, e):
    return "@".join([b64(struct.pack(">I", bits)), b64(num(n, 128)), b64(num(e, 128))])


def private_text(bits, p, q, e):
    n = p * q
    d = pow(e, -1, (p - 1) * (q - 1))
    fields = [num(d, 128), num(p, 64), num(q, 64), num(d % (p - 1), 64), num(d % (q - 1), 64), num(pow(q, -1, p), 64)]
    return public_text(bits, n, e) + "@" + "@".join(b64(f) for f in fields)


# Toy primes: 2^61 - 1 and 2^31 - 1, and two just above 2^127.
P1, Q1 = 2**61 - 1, 2**31 - 1
P2, Q2 = 2**127 - 1, 2**89 - 1

TEXTS = {
    "b64_short": b"\x00\x03dDIA",
    "b64_too_long": b"\x00\x05Zm9vYmFy",
    "b64_breaks": b"\x00\x10Zm9v\r\nYmFy\n====",
    "b64_unpadded": b"\x00\x03QQ",
    "b64_junk": b"\x00\x08 \t~\x7f\x80!",
    "public_toy": b"\x01\x00" + public_text(92, P1 * Q1, 65537).encode() + b"#" + b"\x00\x01" + b"\xff" * 8,
    "public_bits_lie": b"\x01\x00" + public_text(1024, P2 * Q2, 3).encode() + b"#" + b"A" * 120,
    "public_short": b"\x01\x00" + public_text(512, 0, 0).encode().rsplit(b"@", 1)[0],
    "public_huge_field": b"\x01\x00" + public_text(512, 5, 3).encode() + b"AAAA",
    "private_toy": b"\x02\x00" + private_text(216, P2, Q2, 65537).encode() + b"#" + bytes(range(27)),
    "private_swapped": b"\x02\x00" + private_text(216, Q2, P2, 65537).encode() + b"#\x00\x02",
    "private_zero": b"\x02\x00" + "@".join(["AAAA"] * 9).encode(),
}

def frame(flags, payload):
    return bytes([flags]) + struct.pack("<H", len(payload)) + payload


CONNECT_OK = bytes([2, 0, 1, 0, 7, 0, 0, 0, 0])
SECURE = {
    # Listening, no handshake: strangers and would-be peers.
    "listen_handshake": bytes([1]) + frame(0, b"chal") + frame(1, b"abcd") + frame(0, CONNECT_OK)
    + frame(0, bytes([2, 0, 2, 0, 7, 1, 2, 3, 4])) + frame(0, bytes([2, 0, 1, 0, 8, 1, 2, 3, 4]))
    + frame(2, bytes([5]) + bytes(64)) + frame(0, b"") + frame(1, b"x" * 1700),
    # Connecting, no handshake: answers in every state.
    "connect_handshake": bytes([0]) + frame(0, bytes([1, 9, 9, 9, 9])) + frame(0, bytes([4]) + bytes(range(64)))
    + frame(0, bytes([3, 5])) + frame(2, bytes([6]) + bytes(8)) + frame(3, b"chal"),
    "connect_timeouts": bytes([0]) + b"".join(frame(2, b"") for _ in range(40)),
    # Both roles after a real handshake: data of every length, repeats.
    "listen_established": bytes([3]) + frame(0, bytes(8)) + frame(0, bytes(16)) + frame(4, bytes(13))
    + frame(0, bytes([5]) + bytes(64)) + frame(6, bytes(1536)) + frame(1, b"chal"),
    "connect_established": bytes([2]) + frame(0, bytes(24)) + frame(4, b"\xff" * 8) + frame(0, bytes([6]) + bytes(8))
    + frame(2, bytes([4]) + bytes(64)) + frame(6, bytes(7)),
}

for name, corpus in (("crypto_texts", TEXTS), ("secure_receive", SECURE)):
    folder = os.path.join(ROOT, name)
    os.makedirs(folder, exist_ok=True)
    for seed, payload in corpus.items():
        with open(os.path.join(folder, seed), "wb") as f:
            f.write(payload)
