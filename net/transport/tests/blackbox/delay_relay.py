"""A relay that gives clients a real round trip: it forwards UDP datagrams
between each client and the server, holding every datagram the same time
each way (half the round trip), and speaks to the server from an address
of the client's own. For the black-box tests and measurements of the
admission; it knows nothing of the datagrams it carries.

    relay = DelayRelay(('127.0.0.1', server_port)).start()
    port = relay.endpoint('127.0.2.1', 0.300)   # a client at 300 ms
    ... the client sends to ('127.0.0.1', port) ...
    relay.stop()

joins_at_once() starts joiners, each at its own round trip, all at once.
"""
import collections
import heapq
import itertools
import select
import socket
import threading
import time


class DelayRelay:
    def __init__(self, server):
        self.server = server
        self.lock = threading.Lock()
        self.ends = {}  # the client side's socket -> [upstream socket, delay, client address]
        self.ups = {}  # upstream socket -> the client side's socket
        self.due = []  # (time, order, socket, datagram, to)
        self.order = itertools.count()
        self.forwarded = 0
        self.accepted_ids = collections.Counter()  # ids of the accepts carried back to clients
        self._stop = threading.Event()
        self._wake_r, self._wake_w = socket.socketpair()
        self._wake_r.setblocking(False)
        self.thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self.thread.start()
        return self

    def endpoint(self, source, round_trip):
        """A port on 127.0.0.1 for one client: what it sends there reaches
        the server from `source` half `round_trip` seconds later, and the
        server's answers reach it as late again."""
        near = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        near.bind(('127.0.0.1', 0))
        near.setblocking(False)
        far = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        far.bind((source, 0))
        far.setblocking(False)
        with self.lock:
            self.ends[near] = [far, round_trip / 2.0, None]
            self.ups[far] = near
        self._wake_w.send(b'x')
        return near.getsockname()[1]

    def close_endpoint(self, port):
        with self.lock:
            for near in list(self.ends):
                if near.getsockname()[1] == port:
                    far = self.ends.pop(near)[0]
                    del self.ups[far]
                    near.close()
                    far.close()

    def stop(self):
        self._stop.set()
        self._wake_w.send(b'x')
        self.thread.join(10)
        with self.lock:
            for near, (far, _, _) in self.ends.items():
                near.close()
                far.close()
            self.ends.clear()
            self.ups.clear()
        self._wake_r.close()
        self._wake_w.close()

    def _hold(self, delay, out, d, to):
        heapq.heappush(self.due, (time.monotonic() + delay, next(self.order), out, d, to))

    def _run(self):
        while not self._stop.is_set():
            with self.lock:
                sockets = list(self.ends) + list(self.ups)
                wait = max(0.0, self.due[0][0] - time.monotonic()) if self.due else 0.5
            try:
                ready, _, _ = select.select(sockets + [self._wake_r], [], [], min(wait, 0.5))
            except (OSError, ValueError):  # an endpoint closed meanwhile
                continue
            with self.lock:
                for s in ready:
                    if s is self._wake_r:
                        try:
                            while self._wake_r.recv(64):
                                pass
                        except OSError:
                            pass
                        continue
                    while True:
                        try:
                            d, sender = s.recvfrom(4096)
                        except OSError:  # nothing more, or closed meanwhile
                            break
                        if s in self.ends:
                            end = self.ends[s]
                            end[2] = sender
                            self._hold(end[1], end[0], d, self.server)
                        elif s in self.ups and sender == self.server:
                            # (Not another check's server, still sending to
                            # a port this socket was given.)
                            near = self.ups[s]
                            end = self.ends.get(near)
                            if end is not None and end[2] is not None:
                                if len(d) == 13 and d[2] >> 4 == 0x2:
                                    self.accepted_ids[d[8]] += 1
                                self._hold(end[1], near, d, end[2])
                now = time.monotonic()
                while self.due and self.due[0][0] <= now:
                    _, _, out, d, to = heapq.heappop(self.due)
                    try:
                        out.sendto(d, to)
                        self.forwarded += 1
                    except OSError:
                        pass


def joins_at_once(joiners, join):
    """join(i, round trip, source) for each (round trip, source) of
    `joiners`, all at once, each in a thread of its own; their answers in
    order."""
    results = [None] * len(joiners)

    def one(i):
        results[i] = join(i, *joiners[i])

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(joiners))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results
