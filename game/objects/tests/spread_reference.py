#!/usr/bin/env python3
"""Writes the spread reference of a shot, independently of the server code.

The seed table holds the first 1024 outputs of x <- x * 214013 + 2531011
(mod 2^32) from x = 1, each (x >> 16) & 0x7fff. A spread value for input
index i starts from (seed[i] + i) & 0x7fffffff, takes two Lehmer steps
(x 24112, then x 26143, modulo 2^31 - 1) and forms k = ((s >> 7) | 1) + 1,
the uniform value being k / 2^24. The second value of a shot uses index
i + 512 below 512, else i - 512.

Output (spread.txt): a line "seeds" with the first eight seeds, then one
line per input index: the index masked to 0x3ff, k for the first value and
k for the second."""
import os
import sys

MOD = 2**31 - 1


def seeds():
    out = []
    x = 1
    for _ in range(1024):
        x = (x * 214013 + 2531011) % 2**32
        out.append((x >> 16) & 0x7FFF)
    return out


def k_value(table, i):
    s = (table[i] + i) & 0x7FFFFFFF
    s = s * 24112 % MOD
    s = s * 26143 % MOD
    return ((s >> 7) | 1) + 1


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    table = seeds()
    lines = ["seeds " + " ".join(str(v) for v in table[:8])]
    for index in (0, 1, 7, 511, 512, 513, 1023, 1024, 1500, 70000):
        i = index & 0x3FF
        j = i + 512 if i < 512 else i - 512
        lines.append("%d %d %d %d" % (index, i, k_value(table, i), k_value(table, j)))
    with open(os.path.join(folder, "spread.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
