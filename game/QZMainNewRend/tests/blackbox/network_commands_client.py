#!/usr/bin/env python3
"""Black-box check of the game's network commands, from the outside.

Starts the host program given as the first argument: it prints "PORT n",
runs each line written to its standard input on its console and answers
"= " and the result. Clients knock with the transport's connect request
(see join_client.py for the datagram layout): the accept reply shows
whether the server's outgoing datagrams leave. Checked: the prediction
delays and the process-wide counts of a fresh server, the connection type
that always reads CTLanT1, the drop ratio that loses the server's replies
at 1 and none at 0, and the disconnect that closes the port while the game
and its console go on.
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from join_client import header  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'net',
                                'transport', 'tests', 'blackbox'))
from host_process import check  # noqa: E402


class Host:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith('PORT '):
            raise AssertionError('host did not start: %r' % line)
        self.port = int(line.split()[1])

    def run(self, line):
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()
        while True:
            answer = self.process.stdout.readline()
            if not answer:
                raise AssertionError('host ended during %r' % line)
            if answer.startswith('= '):
                return answer[2:].rstrip('\n')

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return self.process.returncode


# Each client from an address of its own: one address has only two places
# waiting for their acknowledgement at a time.
CLIENT_HOSTS = iter('127.0.0.%d' % n for n in range(2, 250))


def accepted(port, seconds):
    """One connect request from a new client; whether the accept arrives."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((next(CLIENT_HOSTS), 0))
    request = header(0, 0x1) + b'\0' + (4098).to_bytes(4, 'little') + (1210).to_bytes(4, 'little') + b'\0' * 68
    try:
        s.sendto(request, ('127.0.0.1', port))
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            s.settimeout(max(deadline - time.monotonic(), 0.01))
            try:
                data, sender = s.recvfrom(4096)
            except (socket.timeout, ConnectionRefusedError):
                continue
            if sender == ('127.0.0.1', port) and len(data) == 13 and data[2] >> 4 == 0x2:
                return True
        return False
    finally:
        s.close()


def checks(host):
    check(host.run('game.interpolationTime') == '100', 'a fresh server interpolates over 100 ms')
    check(host.run('game.extrapolationTime') == '1200', 'and extrapolates over 1200 ms')
    check(host.run('game.numDeltasPerBaseLine') == '5', 'five deltas follow each full record')
    check(host.run('game.connectionType CTModem28Kbps') == '', 'a connection type is taken without an answer')
    check(host.run('game.connectionType') == 'CTLanT1', 'and the server game still reads CTLanT1')

    check(accepted(host.port, 10.0), 'a client is accepted while nothing is dropped')
    check(host.run('game.packetDropRatio 2') == '', 'a drop ratio of 2 is taken')
    check(host.run('game.packetDropRatio') == '1', 'and clamped to 1')
    # At ratio 1 a datagram still leaves when the loss draw is 0, one in a
    # hundred, so now and then one or two of the eight accepts arrive.
    answered = sum(accepted(host.port, 0.5) for _ in range(8))
    check(answered <= 4, 'at ratio 1 the server\'s replies are lost (%d of 8 arrived)' % answered)
    check(host.run('game.packetDropRatio 0') == '', 'the ratio goes back to 0')
    check(accepted(host.port, 10.0), 'and a client is accepted again')

    check(host.run('game.disconnect') == '', 'disconnect answers nothing')
    check(host.run('game.disconnect') == '', 'and so does a second one')
    check(not accepted(host.port, 1.0), 'after the disconnect nobody is answered')
    check(host.run('game.packetDropRatio') == '0', 'the drop ratio reads 0 without a network')
    check(host.run('game.isAiLevel') == '0', 'the game and its console go on')


def main():
    host = Host([sys.argv[1]])
    try:
        checks(host)
    finally:
        status = host.close()
    check(status == 0, 'the host ends cleanly')
    return 0


if __name__ == '__main__':
    sys.exit(main())
