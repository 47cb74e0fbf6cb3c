#!/usr/bin/env python3
# Seed images of the binary tree reader, written to fuzz/corpus/wbt_reader/.
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wbt_reader")
NONE, NIL = 0xFFFFFFFF, 0xFFFFFFFE


def table(entries):
    out = struct.pack("<I", len(entries))
    for name, creator in entries:
        out += name.encode() + b"\0" + bytes([1 if creator else 0])
    return out


def record(wrapper, creator, name, leaves, children):
    out = struct.pack("<II", wrapper, creator) + name.encode() + b"\0"
    out += struct.pack("<I", len(leaves))
    for idx, value in leaves:
        out += struct.pack("<IH", idx, len(value)) + value + b"\1"
    out += struct.pack("<I", len(children))
    for c in children:
        out += c
    return out


def image(entries, root):
    return b"WrapBinTreeVers-1.4\0" + table(entries) + root


entries = [("testRoot", False), ("test_val", False), ("test_vec", False), ("TestStruct", True),
           ("num", False), ("name", False), ("vec", False), ("Test_Struct_Inh", True), ("new_val", False),
           ("randDist", False), ("testComplexEnum", False)]
item = record(NONE, 3, "rec", [(4, struct.pack("<i", 42)), (5, b"renamed\0"),
                               (6, struct.pack("<4f", 1, 2, 3, 4))], [])
inh = record(NONE, 7, "inh", [(8, struct.pack("<i", 5)), (9, b"CRDNormal\0" + struct.pack("<2f?", 2, .5, True)),
                              (10, b"Value3\0")], [])
nil = record(NONE, NIL, "gone", [], [])
lst = record(2, NONE, "", [], [item, inh, nil])
full = image(entries, record(0, NONE, "", [(1, struct.pack("<f", 2.5))], [lst]))

os.makedirs(HERE, exist_ok=True)
seeds = {
    "full.wbt": full,
    "truncated.wbt": full[:-5],
    "badindex.wbt": image(entries, record(40, NONE, "", [], [])),
    "empty_table.wbt": image([], record(NONE, NONE, "", [], [])),
}
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
