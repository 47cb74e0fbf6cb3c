#!/usr/bin/env python3
"""Writes lexicon files for the tests, from the file format alone.

Layout: uint32 LE row count R (header row included) and column count C;
R x C cells row by row, each cell UTF-16LE units ending with unit 0; then
C uint32 LE entries: the bytes each column's data cells take in memory
(keys, column 0: one byte per character plus the terminator; texts: two
bytes per unit plus the terminator unit).

    lexicon_writer.py OUTDIR          writes the test cases into OUTDIR
    lexicon_writer.py --bench OUTDIR  writes the benchmark's 20,000-row file
"""
import os
import struct
import sys


def units(text):
    data = text.encode('utf-16-le')
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]


def cell(text):
    return text.encode('utf-16-le') + b'\x00\x00'


def column_sizes(rows):
    columns = len(rows[0])
    sizes = [0] * columns
    for row in rows[1:]:
        for c, text in enumerate(row):
            n = len(units(text))
            sizes[c] += n + 1 if c == 0 else 2 * (n + 1)
    return sizes


def lexicon(rows, row_count=None, sizes=None, data_rows=None):
    """rows[0] is the header. row_count overrides R; data_rows keeps only
    the first rows' cells (the size table still counts every row)."""
    if sizes is None:
        sizes = column_sizes(rows)
    kept = rows if data_rows is None else rows[:1 + data_rows]
    parts = [struct.pack('<II', len(rows) if row_count is None else row_count, len(rows[0]))]
    parts += [cell(text) for row in kept for text in row]
    parts += [struct.pack('<I', s) for s in sizes]
    return b''.join(parts)


HEADER = ['Key', 'English', 'GerMan']
ROWS = [HEADER,
        ['HELLO_KEY', 'Hello', 'Hallo'],
        ['dup', 'first', 'erste'],
        ['DUP', 'second', 'zweite'],
        ['greeting', 'Gr\u00fc\u00dfe \u20ac', 'Gr\u00fc\u00dfe'],
        ['emoji', 'a\U0001F600', 'b'],
        ['empty', '', '']]


def cases():
    sizes = column_sizes(ROWS)
    yield 'basic.dat', lexicon(ROWS)
    for c in range(3):
        short = list(sizes)
        short[c] -= 1
        yield 'short_size_%d.dat' % c, lexicon(ROWS, sizes=short)
    # R counts six data rows, the file holds two (and the size table).
    yield 'fewer_rows.dat', lexicon(ROWS, data_rows=2)
    yield 'header_only.dat', lexicon([HEADER])
    yield 'key_named_english.dat', lexicon([['English', 'French'], ['k', 'v']])
    yield 'no_language_row.dat', lexicon([['Key', 'French'], ['k', 'v']])
    # A text of 8191 units fills a cell buffer of 16384 bytes exactly; one
    # unit more does not fit.
    yield 'cell_fits.dat', lexicon([['Key', 'English'], ['long', 'x' * 8191]])
    yield 'cell_too_long.dat', lexicon([['Key', 'English'], ['long', 'x' * 8192]])
    yield 'key_too_long.dat', lexicon([['Key', 'English'], ['k' * 16384, 'v']])
    whole = lexicon(ROWS)
    yield 'huge_size.dat', lexicon(ROWS, sizes=[sizes[0], 2 * len(whole) + 1, sizes[2]])
    yield 'huge_columns.dat', struct.pack('<II', 2, 0x40000000) + whole[8:]
    yield 'no_columns.dat', struct.pack('<II', 2, 0) + whole[8:]
    yield 'cut.dat', whole[:len(whole) // 2 + 1]
    yield 'tiny.dat', b'\x01\x00'


def bench_cases():
    # Twenty thousand rows for the benchmark.
    many = [HEADER] + [['KEY_%05d' % i, 'English text %d' % i, 'Deutscher Text %d' % i]
                       for i in range(20000)]
    yield 'many.dat', lexicon(many)


def main():
    bench = sys.argv[1] == '--bench'
    out = sys.argv[-1]
    os.makedirs(out, exist_ok=True)
    for name, data in (bench_cases() if bench else cases()):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
