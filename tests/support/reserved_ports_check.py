#!/usr/bin/env python3
"""The tests' port reservation (reserved_ports.py), seen from processes that
draw at once, in a folder of the check's own:

- Eight processes draw at once from four free ports and hold what they got:
  four get one each, all different, and the other four get none.
- A port held by a live process is refused to another; once the holder is
  killed, the port can be taken again.
- A port some socket holds (UDP, or its TCP twin alone) is not taken, and a
  process never draws a port it already holds.
- The pool starts at the lowest port set, wherever it lies against the
  range the system hands out for port 0.

The candidates lie in the range the system hands out for port 0, where no
test draws, so this check's probes never touch a port a test reserved.

  reserved_ports_check.py"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WAIT = 60.0

# A child: draws one port of the candidates, prints it (or "none"), holds
# it until its standard input closes.
CHILD = r'''
import sys
sys.path.insert(0, sys.argv[1])
import reserved_ports
candidates = [int(p) for p in sys.argv[2].split(',')]
try:
    print(reserved_ports.draw(candidates=candidates), flush=True)
except RuntimeError:
    print('none', flush=True)
sys.stdin.read()
'''


def check(ok, what):
    print(('ok: ' if ok else 'FAILED: ') + what)
    if not ok:
        raise AssertionError(what)


def free_ephemeral_ports(count):
    """Different ports the system hands out for port 0, free now with their
    TCP twins."""
    probes, ports = [], []
    try:
        while len(ports) < count:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            probes.append(s)
            s.bind(('127.0.0.1', 0))
            port = s.getsockname()[1]
            with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as t:
                try:
                    t.bind(('127.0.0.1', port))
                except OSError:
                    continue
            ports.append(port)
    finally:
        for s in probes:
            s.close()
    return ports


def start(candidates, env):
    return subprocess.Popen([sys.executable, '-c', CHILD, HERE, ','.join(map(str, candidates))], env=env,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def main():
    folder = tempfile.mkdtemp(prefix='reserved-ports-')
    try:
        return check_in(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def check_in(folder):
    os.environ['GAMEHOST_PORTS_DIR'] = folder
    sys.path.insert(0, HERE)
    import reserved_ports
    env = dict(os.environ)

    candidates = free_ephemeral_ports(4)
    children = [start(candidates, env) for _ in range(8)]
    try:
        answers = [c.stdout.readline().strip() for c in children]
        got = [int(a) for a in answers if a != 'none']
        check(sorted(got) == sorted(candidates),
              'eight processes drawing at once from four ports: each port went to one (%s)' % answers)
        check(answers.count('none') == 4, 'the other four drew none while the four hold theirs')
        held = got[0]
        check(not reserved_ports.take(held), 'a port a live process holds is refused to another')
        holder = children[answers.index(str(held))]
        holder.send_signal(signal.SIGKILL)
        holder.wait(timeout=WAIT)
        check(reserved_ports.take(held), 'the port of a killed holder can be taken again')
        check(reserved_ports.take(held) and reserved_ports.held() == [held],
              'taking a port held already keeps it held once')
    finally:
        for c in children:
            if c.poll() is None:
                c.stdin.close()
                c.wait(timeout=WAIT)
    drawn = []
    try:
        for _ in candidates:
            drawn.append(reserved_ports.draw(candidates=candidates))
    except RuntimeError:
        pass
    check(sorted(drawn + [held]) == sorted(candidates),
          'a process never draws a port it holds: its draws gave the other three, then none (%s)' % drawn)

    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        udp.bind(('127.0.0.1', 0))
        check(not reserved_ports.take(udp.getsockname()[1]), 'a port a UDP socket holds is not taken')
        tcp.bind(('127.0.0.1', 0))
        tcp_port = tcp.getsockname()[1]
        check(not reserved_ports.take(tcp_port), 'a port whose TCP twin is held is not taken')
    finally:
        udp.close()
        tcp.close()
    for port in reserved_ports.held():
        reserved_ports.release(port)
    check(reserved_ports.held() == [], 'released ports are held no more')
    low, high = reserved_ports.ephemeral_ports()
    if reserved_ports.LOWEST + 1000 <= low:
        check(not set(reserved_ports.pool()) & set(range(low, high + 1)),
              'the pool lies outside the range the system hands out for port 0')
    # Drawn from the lowest up: below the port-0 range while 1,000 lie
    # there, else up to the top, through the range if the lowest is in it.
    for lowest, first, last in ((10000, 10000, 32767), (31768, 31768, 32767), (31769, 31769, 65412),
                                (49000, 49000, 65412), (62000, 62000, 65412)):
        drawn = reserved_ports.pool(lowest, (32768, 60999))
        check((drawn[0], drawn[-1]) == (first, last), 'from %d the pool is %d-%d: %d-%d' %
              (lowest, first, last, drawn[0], drawn[-1]))
    try:
        reserved_ports.draw(candidates=sorted(reserved_ports.DEFAULTS))
        defaults_drawn = True
    except RuntimeError:
        defaults_drawn = False
    check(not defaults_drawn, "the server's default ports are never drawn")
    return 0


if __name__ == '__main__':
    sys.exit(main())
