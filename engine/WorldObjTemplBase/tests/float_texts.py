"""Prints, one per line, the text a float setting answers for each decimal
argument: the value rounded to a 32-bit float, then written with six
significant digits as C's %g writes it.

usage: float_texts.py <decimal>...
"""
import struct
import sys

for text in sys.argv[1:]:
    single = struct.unpack('<f', struct.pack('<f', float(text)))[0]
    print('%g' % single)
