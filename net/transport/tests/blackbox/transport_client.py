#!/usr/bin/env python3
"""Black-box client of the transport server, written from the wire format.

Starts the host program given as the first argument, then speaks to it over
loopback from 127.0.0.2, 127.0.0.3, ... as distinct hosts. Every datagram
starts with a 7-byte header: byte 0 connection id; byte 1 bits 0-5 sequence,
bits 6-7 the acknowledged sequence's low bits; byte 2 bits 0-3 its high bits,
bits 4-7 the type; bytes 3-6 the received mask. Fields are little-endian.
"""
import os
import random
import socket
import struct
import sys
import time

from host_process import check, run_with_host

NAME = 'Black Box Arena'
PASSWORD = 'letmein'
BANNED = '127.0.0.2'
TIME_OUT_MS = 2000
WAIT = 30.0  # generous: a slow machine must never fail a check


def header(conn, ptype, seq=0, ack=0, mask=0):
    return struct.pack('<BBBI', conn, (seq & 0x3F) | (ack & 0x03) << 6, (ack >> 2 & 0x0F) | ptype << 4, mask)


def ptype(datagram):
    return datagram[2] >> 4


def connect_request(password=PASSWORD, protocol=4098, game=1210, reconnect=b''):
    pw = password.encode()[:63]
    return (header(0, 0x1) + b'\0' + struct.pack('<II', protocol, game) + pw + b'\0' * (64 - len(pw)) +
            reconnect[:4] + b'\0' * (4 - len(reconnect[:4])))


class Client:
    def __init__(self, host, port):
        self.s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.s.bind((host, 0))
        self.server = ('127.0.0.1', port)
        self.host = host

    def send(self, data):
        self.s.sendto(data, self.server)

    def wait_for(self, accept, timeout=WAIT):
        """The first datagram from the server for which accept() is true,
        or None. Datagrams from anywhere else are dropped: the system hands
        the port of a closed socket out again, and a server of another test
        may still be sending to its last holder."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.s.settimeout(left)
            try:
                data, sender = self.s.recvfrom(2048)
            except socket.timeout:
                return None
            if sender == self.server and accept(data):
                return data

    def close(self):
        self.s.close()


def is_denial(d):
    return len(d) == 16 and ptype(d) == 0x3


def run(port):
    hosts = iter('127.0.0.%d' % n for n in range(3, 250))

    # Server info: 136 bytes with the name; 6 bytes get nothing.
    c = Client(next(hosts), port)
    c.send(header(0, 0x9)[:6])
    c.send(header(0, 0x9))
    d = c.wait_for(lambda d: True)
    check(d is not None and len(d) == 136, 'a 7-byte server-info request is answered with 136 bytes')
    check(d[0] == 1 and d[2] == 0xA0 and d[8:8 + len(NAME)] == NAME.encode() and d[8 + len(NAME)] == 0,
          'the reply carries the name')
    check(c.wait_for(lambda d: True, 1.0) is None, 'the 6-byte request got no reply')
    c.close()

    # Accept, acknowledgement, an echoed payload, a ping.
    c = Client(next(hosts), port)
    c.send(connect_request())
    d = c.wait_for(lambda d: len(d) == 13 and ptype(d) == 0x2)
    check(d is not None and d[0] == 0 and d[7] == 0, 'an 84-byte request is answered by a 13-byte accept')
    conn = d[8]
    c.send(header(conn, 0x4) + b'\0')
    payload = b'hello transport'
    c.send(header(conn, 0xF, seq=1) + struct.pack('<H', len(payload)) + payload)
    d = c.wait_for(lambda d: ptype(d) == 0xF)
    check(d is not None and d[0] == conn and struct.unpack_from('<H', d, 7)[0] == len(payload) and
          d[9:] == payload, 'the payload comes back in a data packet')
    ack = (d[1] >> 6) | (d[2] & 0x0F) << 2
    check(ack == 1, 'the data packet acknowledges sequence 1')
    c.send(header(conn, 0x7, seq=1, ack=d[1] & 0x3F, mask=1) + b'\0' + struct.pack('<I', 0xDEADBEEF) + b'\1')
    d = c.wait_for(lambda d: len(d) == 17 and ptype(d) == 0x8)
    check(d is not None and d[8:12] == struct.pack('<I', 0xDEADBEEF), 'a 13-byte ping is answered by 17 bytes echoing 8-11')
    c.close()

    # Denials.
    for protocol, reason in ((4097, 23), (4099, 24)):
        c = Client(next(hosts), port)
        c.send(connect_request(protocol=protocol))
        d = c.wait_for(is_denial)
        check(d is not None and struct.unpack_from('<I', d, 8)[0] == reason,
              'protocol %d is refused with %d' % (protocol, reason))
        c.close()
    c = Client(next(hosts), port)
    c.send(connect_request(password='wrong'))
    d = c.wait_for(is_denial)
    check(d is not None and struct.unpack_from('<I', d, 8)[0] == 17, 'a wrong password is refused with 17')
    c.close()
    c = Client(BANNED, port)
    c.send(connect_request())
    d = c.wait_for(is_denial)
    check(d is not None and struct.unpack_from('<I', d, 8)[0] == 22, 'the banned address is refused with 22')
    c.close()

    # A client that never acknowledges its accept is sent no more bytes than
    # it sent, and is closed without a word after the time-out.
    c = Client(next(hosts), port)
    request = connect_request()
    c.send(request)
    accept = c.wait_for(lambda d: len(d) == 13 and ptype(d) == 0x2)
    check(accept is not None, 'accepted')
    received = [accept]
    c.wait_for(lambda d: received.append(d) and False, TIME_OUT_MS / 1000.0 + 3.0)
    check(sum(len(d) for d in received) <= len(request),
          'it got %d bytes for the %d it sent' % (sum(len(d) for d in received), len(request)))
    check(not any(len(d) == 524 for d in received), 'no disconnect reflected onto it')
    c.send(header(accept[8], 0x7) + b'\0' * 10)
    check(c.wait_for(lambda d: True, 2.0) is None, 'closed after the time-out: nothing answers its id')
    c.close()

    # A flood of junk while the server keeps answering.
    flood = Client(next(hosts), port)
    rng = random.Random(7)
    probe = Client(next(hosts), port)
    answered = 0
    for i in range(20000):
        size = rng.randrange(0, 120)
        junk = bytes(rng.randrange(256) for _ in range(size))
        if i % 3 == 0 and size >= 7:
            junk = bytes([rng.randrange(4)]) + junk[1:2] + bytes([rng.choice((0x10, 0x40, 0x50, 0x70, 0xF0))]) + junk[3:]
        flood.send(junk)
        if i % 2000 == 0:
            probe.send(header(0, 0x9))
    for _ in range(5):
        probe.send(header(0, 0x9))
        if probe.wait_for(lambda d: len(d) == 136, 5.0) is not None:
            answered += 1
            break
    check(answered == 1, 'server info is still answered during and after a flood of junk')
    flood.close()
    probe.close()


def main():
    return run_with_host([sys.argv[1], NAME, PASSWORD, BANNED, str(TIME_OUT_MS)], run)


if __name__ == '__main__':
    sys.exit(main())
