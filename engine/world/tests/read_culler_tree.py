#!/usr/bin/env python3
"""Reads a culler tree file and prints it as text, one item a line.

Layout (little-endian): a string is a 32-bit length and its bytes.
  "Ver 0.7", int32 count of grouped leaves, then groups of
  (name string, int32 n, n int32 leaf numbers) until "END OF FILE",
  then the tree in pre-order: int32 -1 and four floats for an inner
  node (followed by its two subtrees), or a leaf number and four floats.
Exits with status 1 on any structural error.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("cut short at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def int32(self):
        return struct.unpack("<i", self.take(4))[0]

    def floats(self, n):
        return struct.unpack("<%df" % n, self.take(4 * n))

    def string(self):
        n = self.int32()
        if n < 0:
            raise ValueError("negative string length")
        return self.take(n).decode("latin-1")


def node(reader, out, leaves):
    number = reader.int32()
    x, y, z, r = reader.floats(4)
    if number == -1:
        out.append("inner %.3f %.3f %.3f %.3f" % (x, y, z, r))
        node(reader, out, leaves)
        node(reader, out, leaves)
    else:
        if number < 0 or number in leaves:
            raise ValueError("bad leaf number %d" % number)
        leaves.add(number)
        out.append("leaf %d %.3f %.3f %.3f %.3f" % (number, x, y, z, r))


def main():
    data = open(sys.argv[1], "rb").read()
    reader = Reader(data)
    out = []
    version = reader.string()
    if version != "Ver 0.7":
        raise ValueError("version %r" % version)
    out.append(version)
    count = reader.int32()
    out.append("count %d" % count)
    grouped = 0
    while True:
        name = reader.string()
        if name == "END OF FILE":
            break
        n = reader.int32()
        if n < 0 or grouped + n > count:
            raise ValueError("group size %d" % n)
        numbers = [reader.int32() for _ in range(n)]
        if numbers != sorted(numbers):
            raise ValueError("leaf numbers not ascending")
        grouped += n
        out.append("group %s %s" % (name, " ".join(str(v) for v in numbers)))
    if grouped != count:
        raise ValueError("groups hold %d of %d" % (grouped, count))
    out.append("END OF FILE")
    leaves = set()
    if reader.pos < len(data):
        node(reader, out, leaves)
    if reader.pos != len(data):
        raise ValueError("trailing bytes")
    if leaves and leaves != set(range(len(leaves))):
        raise ValueError("leaf numbers are not 0..n-1")
    print("\n".join(out))


if __name__ == "__main__":
    try:
        main()
    except (ValueError, struct.error) as e:
        print("error: %s" % e)
        sys.exit(1)
