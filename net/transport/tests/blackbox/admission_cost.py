#!/usr/bin/env python3
"""The receive thread's work a datagram under a flood of joiners, in
instructions (callgrind, the receive passes only), on transport_host:

  admission_cost.py <transport_host> <acknowledging|challenge|never> [rate] [seconds]

A new client each 1/rate s (400 a second by default) from the next of 1,000
loopback addresses, for `seconds` (20): each acknowledges its accept and
answers pings; with "challenge" each also takes the first of two join steps
(its first payload, as a client answers the challenge) and then stalls;
with "never" each sends its connect request from a socket of its own and
reads nothing, as a forged flood does.
Prints the instructions of the receive passes, the datagrams sent to the
server and their quotient. Written from the wire format.
"""
import glob
import os
import re
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from connect_flood import connect_request  # noqa: E402
from stall_floods import header, is_accept, is_ping, loopback_addresses, ping_answer  # noqa: E402


def never_flood(port, rate, seconds):
    server = ('127.0.0.1', port)
    addresses = loopback_addresses(1000, (4, 1))
    request = connect_request()
    sent = 0
    started = time.monotonic()
    due = started
    while time.monotonic() - started < seconds:
        while due <= time.monotonic():
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((addresses[sent % len(addresses)], 0))
            s.sendto(request, server)
            s.close()
            sent += 1
            due += 1.0 / rate
        time.sleep(max(0.0, min(0.002, due - time.monotonic())))
    return sent


def flood(port, rate, seconds, step):
    server = ('127.0.0.1', port)
    addresses = loopback_addresses(1000, (4, 1))
    clients = {}  # socket -> conn
    sent = 0
    started = time.monotonic()
    due = started
    n = 0
    while time.monotonic() - started < seconds:
        now = time.monotonic()
        if now >= due:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((addresses[n % len(addresses)], 0))
            s.setblocking(False)
            s.sendto(connect_request(), server)
            sent += 1
            clients[s] = None
            n += 1
            due = max(due + 1.0 / rate, now - 0.05)
            # Oldest clients done: the flood holds at most a few hundred sockets.
            while len(clients) > 400:
                old = next(iter(clients))
                old.close()
                del clients[old]
        ready, _, _ = select.select(list(clients), [], [], max(0.0, min(0.005, due - time.monotonic())))
        for s in ready:
            while True:
                try:
                    d = s.recv(2048)
                except OSError:
                    break
                if is_accept(d) and clients[s] is None:
                    clients[s] = d[8]
                    s.sendto(header(d[8], 0x4) + b'\0', server)
                    sent += 1
                    if step:
                        s.sendto(header(d[8], 0xF, seq=1) + struct.pack('<H', 4) + b'step', server)
                        sent += 1
                elif is_ping(d) and clients[s] is not None:
                    s.sendto(ping_answer(clients[s], d), server)
                    sent += 1
    for s in clients:
        s.close()
    return sent


def main():
    exe, kind = sys.argv[1], sys.argv[2]
    rate = float(sys.argv[3]) if len(sys.argv) > 3 else 400.0
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
    out = tempfile.mkdtemp(prefix='admission-cost-')
    host = subprocess.Popen(['valgrind', '--tool=callgrind', '--toggle-collect=*NetServer::receivePass*',
                             '--callgrind-out-file=%s/cg.%%p.out' % out, exe, 'Cost Arena', '', '127.0.0.2', '30000',
                             'join2'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    line = host.stdout.readline()
    if not line.startswith('PORT '):
        print('host did not start:', line)
        return 1
    time.sleep(2.0)
    port = int(line.split()[1])
    sent = never_flood(port, rate, seconds) if kind == 'never' else flood(port, rate, seconds, kind == 'challenge')
    time.sleep(1.0)
    host.stdin.close()
    host.wait(timeout=120)
    total = 0
    for name in glob.glob(os.path.join(out, 'cg.*.out')):
        with open(name) as f:
            for row in f:
                m = re.match(r'(summary|totals): (\d+)', row)
                if m:
                    total = max(total, int(m.group(2)))
    # The admission's own work: the connect requests' handling without the
    # building of the connections it accepts.
    inclusive = {}
    for name in glob.glob(os.path.join(out, 'cg.*.out')):
        text = subprocess.run(['callgrind_annotate', '--inclusive=yes', '--threshold=100', name],
                              capture_output=True, text=True).stdout
        for row in text.splitlines():
            m = re.match(r'\s*([\d,]+) \(\s*[\d.]+%\)\s+\S*?:(.*?) \[', row)
            if m:
                key = m.group(2)
                inclusive[key] = max(inclusive.get(key, 0), int(m.group(1).replace(',', '')))
    requests = inclusive.get('vorn::mox2::io::NetServer::handleConnectRequest(unsigned char const*, unsigned int)', 0)
    building = inclusive.get('vorn::mox2::io::SWConnection::SWConnection(unsigned int (*)())', 0)
    print('%s at %.0f a second: %d instructions in the receive passes, %d datagrams, %.0f a datagram; '
          'the admission without building connections %.0f a datagram; connections built %.0f' %
          (kind, rate, total, sent, total / max(sent, 1), (requests - building) / max(sent, 1), building))
    return 0


if __name__ == '__main__':
    sys.exit(main())
