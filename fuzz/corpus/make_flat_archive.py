#!/usr/bin/env python3
"""Writes the seed corpus of the flat_archive fuzz target: small plain and
LZO archives. LZO blocks are written as literal-only LZO1X streams, which
need no compressor library."""
import os
import struct

ACCEPT = 0x4D584131  # the first of the two header acceptance values
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "flat_archive")


def lzo1x_literals(data):
    # One literal run (at most 238 bytes) followed by the end marker.
    assert 4 <= len(data) <= 238
    return bytes([17 + len(data)]) + data + b"\x11\x00\x00"


def lzo_entry(data):
    pieces = [data[i:i + 200] for i in range(0, len(data), 200)]
    records, blobs, offset = [], b"", 0
    for piece in pieces:
        block = lzo1x_literals(piece)
        records.append(struct.pack("<III", len(block), len(piece), offset))
        blobs += block
        offset += len(block)
    return struct.pack("<I", len(pieces)) + b"".join(records) + blobs


def archive(entries, compression=0, free=0):
    header = bytearray(156)
    for i in range(8, 152):
        header[i] = (i * 37 + 11) & 0xFF
    body, records = b"", []
    for path, data in entries:
        stored = lzo_entry(data) if compression == 1 and data else (struct.pack("<I", 0) if compression == 1 else data)
        records.append((path, len(stored), len(data), 156 + len(body)))
        body += stored
    listing = struct.pack("<I", len(entries))
    for path, stored, size, offset in records:
        raw = path.encode()
        listing += struct.pack("<I", len(raw)) + raw + struct.pack("<IIIQI", stored, size, offset, 1234, 0)
    listing += struct.pack("<I", free) + b"\x00" * (24 * free)
    struct.pack_into("<II", header, 0, 156 + len(body), compression)
    total = sum(header[8:151])
    struct.pack_into("<I", header, 152, (ACCEPT + total) & 0xFFFFFFFF)
    return bytes(header) + body + listing


def main():
    os.makedirs(HERE, exist_ok=True)
    text = b"".join(b"line %d of the object script\n" % i for i in range(40))
    seeds = {
        "plain": archive([("objects/a.con", b"alpha"), ("objects/sub/b.con", text), ("objects/empty", b"")]),
        "lzo": archive([("objects/a.con", text), ("objects/b.con", b"bravo bravo"), ("objects/e", b"")], 1),
        "free_records": archive([("objects/a.con", b"alpha")], 0, 2),
        "outside": archive([("objects/a.con", b"alpha"), ("weapons/b.con", b"b"), ("top", b"t")]),
        "duplicates": archive([("objects/A.con", b"one"), ("objects/a.CON", b"two"), ("objects\\c.con", b"c")]),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
