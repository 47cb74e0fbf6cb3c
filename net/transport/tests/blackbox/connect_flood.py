"""Connect requests that are never acknowledged, sent from loopback addresses
other than the players' (127.0.0.20 and up; on Linux all of 127.0.0.0/8 is
local), for the black-box tests of the transport and of the real server.

A request is the 84-byte datagram: the 7-byte header with type 0x1 in the
high bits of byte 2, a zero byte, protocol 4098 and the game version as
32-bit little-endian words, a 64-byte password field and 4 reconnect
characters. The flood reads nothing: accepts and disconnects pile up
unread in its sockets, as they would at a spoofed address.
"""
import socket
import struct
import threading
import time

PROTOCOL = 4098
GAME = 1210


def connect_request(password=b'', game=GAME):
    header = struct.pack('<BBBI', 0, 0, 0x1 << 4, 0)
    return header + b'\0' + struct.pack('<II', PROTOCOL, game) + password[:63].ljust(64, b'\0') + b'\0' * 4


class Source:
    """One address sending from `ports` sockets in turn, `rate` requests a
    second."""

    def __init__(self, address, ports, rate):
        self.address = address
        self.sockets = []
        for _ in range(ports):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((address, 0))
            self.sockets.append(s)
        self.interval = 1.0 / rate
        self.next = 0
        self.due = 0.0

    def send_due(self, now, request, server):
        sent = 0
        while self.due <= now:
            try:
                self.sockets[self.next].sendto(request, server)
            except OSError:
                pass
            self.next = (self.next + 1) % len(self.sockets)
            self.due = (self.due or now) + self.interval
            sent += 1
        return sent

    def close(self):
        for s in self.sockets:
            s.close()


class Flood:
    """The floods of the report: one address with 200 source ports at 5
    requests a second, and 40 addresses at 2 a second, 5 ports each; all
    from a background thread until stop(). Bounded: it stops by itself after
    `limit` seconds."""

    def __init__(self, port, password=b'', first=20, addresses=40, limit=120.0):
        self.server = ('127.0.0.1', port)
        self.request = connect_request(password)
        self.sources = [Source('127.0.0.%d' % first, 200, 5.0)]
        self.sources += [Source('127.0.0.%d' % (first + 1 + i), 5, 2.0) for i in range(addresses)]
        self.limit = limit
        self.sent = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def _run(self):
        end = time.monotonic() + self.limit
        while not self._stop.is_set() and time.monotonic() < end:
            now = time.monotonic()
            for source in self.sources:
                self.sent += source.send_due(now, self.request, self.server)
            self._stop.wait(0.01)

    def stop(self):
        self._stop.set()
        self._thread.join()
        for source in self.sources:
            source.close()
