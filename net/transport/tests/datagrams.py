#!/usr/bin/env python3
"""Builds the transport's datagrams from the wire format, one per line as
hex, for comparison with the server's builders. All fields little-endian.

Header: byte 0 connection id; byte 1 bits 0-5 sequence, bits 6-7 the low two
bits of the acknowledged sequence; byte 2 bits 0-3 its high four bits, bits
4-7 the type; bytes 3-6 the received mask.
"""
import struct


def header(conn, seq, ack, ptype, mask):
    return struct.pack('<BBBI', conn, (seq & 0x3F) | (ack & 0x03) << 6,
                       (ack >> 2 & 0x0F) | ptype << 4, mask)


def field(text, width):
    raw = text.encode('latin-1')[:width]
    return raw + b'\0' * (width - len(raw))


packets = [
    # connect request: version 4098, game 1210, password, reconnect password
    header(0, 0, 0, 0x1, 0) + b'\0' + struct.pack('<II', 4098, 1210) + field('secret', 64) + field('12', 4),
    # accept: id 7 at byte 8, server time at bytes 9-12
    header(0, 0, 0, 0x2, 0) + b'\0' + struct.pack('<BI', 7, 0x12345678),
    # denied: reason 23, four zero bytes
    header(0, 0, 0, 0x3, 0) + b'\0' + struct.pack('<iI', 23, 0),
    # accept ack from connection 7
    header(7, 0, 0, 0x4, 0) + b'\0',
    # disconnect: reason 13 and a text
    header(0, 0, 0, 0x5, 0) + b'\0' + struct.pack('<i', 13) + field('Server shutting down', 512),
    # ping request from connection 3: last sent 5, ack 37, mask, time, flag 1
    header(3, 5, 37, 0x7, 0xDEADBEEF) + b'\0' + struct.pack('<IB', 1000, 1),
    # ping response: request time, own time, flag 0
    header(3, 63, 0, 0x8, 0) + b'\0' + struct.pack('<IIB', 1000, 1234, 0),
    # server info: byte 0 is 1, the name in 128 bytes
    struct.pack('<BBBI', 1, 0, 0xA0, 0) + b'\0' + field('demo server', 128),
    # data from connection 9, sequence 1, payload of three bytes
    header(9, 1, 0, 0xF, 0) + struct.pack('<H', 3) + b'abc',
]
for p in packets:
    print(p.hex())
