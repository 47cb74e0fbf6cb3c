#!/usr/bin/env python3
"""What the game port sends back to addresses that never acknowledge, per
byte they sent, and what such requests cost the receive thread; from
outside, written from the wire format.

  reflection_measure.py bytes <gamehost> <addresses> <rate|max> [seconds] [processes]
      the real server program on the demo mod (32 places, no bots):
      connect requests from <addresses> loopback addresses (127.0.4.1 on),
      each datagram one 84-byte request from the next address in turn and
      from a port of that address it has not sent from yet (ports are used
      again only when the run needs more than the process may hold), never
      acknowledged; <rate> a second for <seconds> (5), or as fast as
      <processes> (2) senders go. The sockets stay open and read on until
      30 s after the flood: every UDP payload byte the server sends to each
      address is counted. Prints bytes sent and received, their quotient
      overall and the greatest for one address, and what kinds came back.

  reflection_measure.py cost <transport_host> <rate> [seconds] [callgrind]
      the receive thread's work a datagram under never-acknowledged
      requests from 1,000 addresses, each from a fresh socket, for
      <seconds> (10): without valgrind the CPU time of the receive thread
      (/proc, user and system) a datagram; with "callgrind" the
      instructions of the receive passes a datagram (as admission_cost.py).
      The datagrams counted are those the server's socket took: sent less
      the socket's drops (/proc/net/udp).

Exit status 0 once the figures are printed.
"""
import collections
import glob
import multiprocessing
import os
import re
import resource
import selectors
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_TESTS = os.path.join(HERE, '..', '..', '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox')
sys.path.insert(0, HERE)
sys.path.insert(0, GAME_TESTS)
from connect_flood import connect_request  # noqa: E402
from stall_floods import loopback_addresses  # noqa: E402

LISTEN_AFTER = 30.0
KINDS = {0x2: 'accept', 0x3: 'denied', 0x5: 'disconnect', 0x7: 'ping', 0x8: 'ping answer', 0xA: 'info',
         0xF: 'data'}


def raise_fd_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    try:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    except (ValueError, OSError):
        pass
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0]


def sender(server, addresses, rate, seconds, ports_each, out):
    """One sending process: its addresses in turn, each datagram from the
    address's next port; reads every socket all along. Sends back
    (sent datagrams, {address: [sent bytes, received bytes]}, kinds,
    elapsed seconds, reuse of a port, {id: accepts})."""
    request = connect_request()
    sel = selectors.DefaultSelector()
    socks = []
    for a in addresses:
        row = []
        for _ in range(ports_each):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((a, 0))
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ, a)
            row.append(s)
        socks.append(row)
    counts = {a: [0, 0] for a in addresses}
    kinds = collections.Counter()
    ids = collections.Counter()

    def drain(timeout):
        for key, _ in sel.select(timeout):
            while True:
                try:
                    d, src = key.fileobj.recvfrom(4096)
                except (BlockingIOError, InterruptedError):
                    break
                if src != server:
                    continue
                counts[key.data][1] += len(d)
                if len(d) == 13 and d[2] >> 4 == 0x2:
                    ids[d[8]] += 1
                kinds[KINDS.get(d[2] >> 4 if len(d) > 2 else -1, 'other')] += len(d)

    n = 0
    began = time.monotonic()
    end = began + seconds
    interval = 1.0 / rate if rate else 0.0
    due = began
    last_drain = began
    while True:
        now = time.monotonic()
        if now >= end:
            break
        burst = 0
        while (not interval or due <= now) and burst < 256:
            i = n % len(addresses)
            s = socks[i][(n // len(addresses)) % ports_each]
            try:
                s.sendto(request, server)
                counts[addresses[i]][0] += len(request)
            except OSError:
                pass
            n += 1
            burst += 1
            due += interval
        if now - last_drain >= 0.01 or burst == 0:
            drain(0)
            last_drain = now
        if interval:
            wait = due - time.monotonic()
            if wait > 0:
                drain(min(wait, 0.005))
    elapsed = time.monotonic() - began
    stop = time.monotonic() + LISTEN_AFTER
    while time.monotonic() < stop:
        drain(0.1)
    reuse = n / float(len(addresses) * ports_each)
    out.send((n, counts, dict(kinds), elapsed, reuse, dict(ids)))
    for row in socks:
        for s in row:
            s.close()


def measure_bytes(exe, addresses, rate, seconds, processes):
    from stall_measure import on_demo_server  # noqa: E402
    limit = raise_fd_limit()
    all_addresses = loopback_addresses(addresses, (4, 1))
    per_proc = [all_addresses[i::processes] for i in range(processes)]
    total_requests = (rate * seconds) if rate else 10 ** 9
    budget = max(1, (limit - 200) // max(len(p) for p in per_proc))
    ports_each = max(1, min(budget, int(-(-total_requests // addresses))))

    def run(server):
        time.sleep(2.0)
        server_addr = ('127.0.0.1', server.port)
        pipes, procs = [], []
        for part in per_proc:
            a, b = multiprocessing.Pipe(False)
            p = multiprocessing.Process(target=sender, args=(server_addr, part, rate / processes if rate else 0,
                                                             seconds, ports_each, b))
            p.start()
            pipes.append(a)
            procs.append(p)
        results = [a.recv() for a in pipes]
        for p in procs:
            p.join()
        sent_n = sum(r[0] for r in results)
        counts = {}
        kinds = collections.Counter()
        for r in results:
            counts.update(r[1])
            kinds.update(r[2])
        elapsed = max(r[3] for r in results)
        sent = sum(v[0] for v in counts.values())
        got = sum(v[1] for v in counts.values())
        worst = max(counts.items(), key=lambda kv: kv[1][1] / max(kv[1][0], 1))
        over = sum(1 for v in counts.values() if v[1] > v[0])
        print('flood: %d requests from %d addresses in %.2f s (%.0f a second), %d ports an address, '
              'each port used %.2f times' % (sent_n, addresses, elapsed, sent_n / elapsed, ports_each,
                                             max(r[4] for r in results)))
        print('bytes sent %d, received %d: x%.3f overall; most to one address x%.3f (%s: %d for %d); '
              '%d of %d addresses got more than they sent' %
              (sent, got, got / max(sent, 1), worst[1][1] / max(worst[1][0], 1), worst[0], worst[1][1],
               worst[1][0], over, addresses))
        print('received by kind (bytes): %s' % ', '.join('%s %d' % kv for kv in sorted(kinds.items())))
        print('received %.1f Mbit/s over the flood for %.1f Mbit/s sent' %
              (got * 8 / elapsed / 1e6, sent * 8 / elapsed / 1e6), flush=True)
        return 0

    return on_demo_server(exe, run, {'serverMaxPlayers': 32})


def udp_socket(port):
    """(bytes waiting, drops) of the UDP socket bound to 127.0.0.1:port."""
    want = '0100007F:%04X' % port
    with open('/proc/net/udp') as f:
        for row in f.readlines()[1:]:
            cols = row.split()
            if cols[1] == want:
                return int(cols[4].split(':')[1], 16), int(cols[-1])
    return 0, 0


def udp_drops(port):
    return udp_socket(port)[1]


def thread_ticks(pid):
    out = {}
    for task in glob.glob('/proc/%d/task/*' % pid):
        try:
            with open(task + '/stat') as f:
                cols = f.read().rsplit(')', 1)[1].split()
            out[int(os.path.basename(task))] = int(cols[11]) + int(cols[12])
        except (OSError, IndexError, ValueError):
            pass
    return out


def fresh_flood(port, addresses, rate, seconds, out):
    """Never-acknowledged requests, each from a socket of its own."""
    server = ('127.0.0.1', port)
    request = connect_request()
    sent = 0
    began = time.monotonic()
    due = began
    interval = 1.0 / rate
    while time.monotonic() - began < seconds:
        now = time.monotonic()
        while due <= now:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                s.bind((addresses[sent % len(addresses)], 0))
                s.sendto(request, server)
            except OSError:
                pass
            s.close()
            sent += 1
            due += interval
        time.sleep(max(0.0, min(0.002, due - time.monotonic())))
    out.send((sent, time.monotonic() - began))


def measure_cost(exe, rate, seconds, callgrind):
    outdir = tempfile.mkdtemp(prefix='reflection-cost-')
    command = [exe, 'Cost Arena', '', '127.0.0.2', '30000', 'join2']
    if callgrind:
        command = ['valgrind', '--tool=callgrind', '--toggle-collect=*NetServer::receivePass*',
                   '--callgrind-out-file=%s/cg.%%p.out' % outdir] + command
    host = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    line = host.stdout.readline()
    if not line.startswith('PORT '):
        print('host did not start:', line)
        return 1
    port = int(line.split()[1])
    time.sleep(2.0)
    addresses = loopback_addresses(1000, (4, 1))
    processes = max(1, min(3, int(rate // 7000) + 1))
    drops0 = udp_drops(port)
    ticks0 = thread_ticks(host.pid)
    pipes, procs = [], []
    for i in range(processes):
        a, b = multiprocessing.Pipe(False)
        p = multiprocessing.Process(target=fresh_flood, args=(port, addresses[i::processes], rate / processes,
                                                              seconds, b))
        p.start()
        pipes.append(a)
        procs.append(p)
    results = [a.recv() for a in pipes]
    for p in procs:
        p.join()
    # Until the server has read what its socket holds.
    deadline = time.monotonic() + 120.0
    while udp_socket(port)[0] > 0 and time.monotonic() < deadline:
        time.sleep(0.2)
    time.sleep(1.0)
    ticks1 = thread_ticks(host.pid)
    drops = udp_drops(port) - drops0
    sent = sum(r[0] for r in results)
    elapsed = max(r[1] for r in results)
    taken = max(sent - drops, 1)
    host.stdin.close()
    host.wait(timeout=180)
    hz = os.sysconf('SC_CLK_TCK')
    if not callgrind:
        deltas = sorted(((ticks1.get(t, 0) - ticks0.get(t, 0), t) for t in ticks1 if t != host.pid), reverse=True)
        busiest = deltas[0][0] if deltas else 0
        main = ticks1.get(host.pid, 0) - ticks0.get(host.pid, 0)
        print('never at %.0f a second (reached %.0f): %d sent, %d dropped at the socket; receive thread %.2f s CPU, '
              '%.1f us a datagram taken; main thread %.2f s' %
              (rate, sent / elapsed, sent, drops, busiest / hz, busiest / hz * 1e6 / taken, main / hz))
        return 0
    total = 0
    for name in glob.glob(os.path.join(outdir, 'cg.*.out')):
        with open(name) as f:
            for row in f:
                m = re.match(r'(summary|totals): (\d+)', row)
                if m:
                    total = max(total, int(m.group(2)))
    print('never at %.0f a second (reached %.0f) under callgrind: %d sent, %d dropped at the socket; '
          '%d instructions in the receive passes, %.0f a datagram taken, %.0f a datagram sent' %
          (rate, sent / elapsed, sent, drops, total, total / taken, total / max(sent, 1)))
    return 0


def main():
    mode = sys.argv[1]
    if mode == 'bytes':
        exe, addresses = sys.argv[2], int(sys.argv[3])
        rate = 0.0 if sys.argv[4] == 'max' else float(sys.argv[4])
        seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 5.0
        processes = int(sys.argv[6]) if len(sys.argv) > 6 else 2
        return measure_bytes(exe, addresses, rate, seconds, processes)
    if mode == 'cost':
        exe, rate = sys.argv[2], float(sys.argv[3])
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
        return measure_cost(exe, rate, seconds, len(sys.argv) > 5 and sys.argv[5] == 'callgrind')
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
