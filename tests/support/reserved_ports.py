"""Ports on 127.0.0.1 that a test draws for a server it starts later, kept
its own until the test's process ends.

A port found free and let go can be taken by another test's server before
this one binds it. So every draw takes a reservation first: an exclusive
flock on <folder>/<port>.lock (folder /tmp/gamehost-ports, or
$GAMEHOST_PORTS_DIR), held on a descriptor this process keeps open, and
only then checks that the port (UDP and its TCP twin) is free. Every test
and tool that draws ports for a server draws here (the C++ tests through
tests/support/ReservedPorts.h, which takes the same locks), so no two of
them hold one port at once. The kernel drops the lock when its process
dies, so a crashed test leaves nothing behind; the lock files stay, empty,
since removing one would let two processes lock different files of the
same name.

Ports are drawn from 10000 ($GAMEHOST_PORTS_FROM, make's PORTS_FROM, moves
that) up to the range the system hands out for sockets bound to port 0
(where a client socket of any process could land on them); from a start
with fewer than 1,000 ports below that range, up to 65412, through the
range if the start lies in it. Never the server's own defaults, which a
server started without them set would bind."""
import errno
import fcntl
import os
import random
import socket
import threading

FOLDER = os.environ.get('GAMEHOST_PORTS_DIR') or '/tmp/gamehost-ports'
# The top of the port range, kept for the checks of a status query that
# would lie past 65535.
HIGHEST = 65412


def _lowest():
    """The lowest port drawn: $GAMEHOST_PORTS_FROM (make's PORTS_FROM), or
    10000."""
    text = os.environ.get('GAMEHOST_PORTS_FROM') or '10000'
    if not text.isdigit() or not 1024 <= int(text) <= 65000:
        raise ValueError('GAMEHOST_PORTS_FROM=%s is not a port from 1024 to 65000' % text)
    return int(text)


LOWEST = _lowest()
# What a server binds when its settings leave a port at 0 or out: the game
# port, its status query, the LAN and internet browser queries.
DEFAULTS = frozenset((15567, 15567 + 123, 22000, 23000))
TRIES = 500

_held = {}
_guard = threading.Lock()


def ephemeral_ports():
    """The range the system hands out for sockets bound to port 0."""
    try:
        with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
            low, high = (int(v) for v in f.read().split())
        return low, high
    except (OSError, ValueError):
        return 32768, 60999


def pool(lowest=None, ephemeral=None):
    """The ports draws pick from: from the lowest up to the ephemeral range
    where at least 1,000 lie below it, else from the lowest up to the top,
    through the ephemeral range when the lowest lies in it (the operator's
    choice; a client socket may then take a drawn port before its server
    binds it)."""
    lowest = LOWEST if lowest is None else lowest
    low, high = ephemeral or ephemeral_ports()
    if low - lowest >= 1000:
        return range(lowest, low)
    return range(lowest, HIGHEST + 1)


def is_free(port):
    """Whether the UDP port and its TCP twin are free on 127.0.0.1 now."""
    u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    t = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        u.bind(('127.0.0.1', port))
        t.bind(('127.0.0.1', port))
        return True
    except OSError:
        return False
    finally:
        t.close()
        u.close()


def _folder():
    if not os.path.isdir(FOLDER):
        os.makedirs(FOLDER, exist_ok=True)
        try:
            os.chmod(FOLDER, 0o1777)  # shared by every user's tests
        except OSError:
            pass
    return FOLDER


def take(port):
    """Reserves that port for this process when no other process holds it
    and it is free now; True when this process holds it (also when it
    already did)."""
    with _guard:
        if port in _held:
            return True
        path = os.path.join(_folder(), '%d.lock' % port)
        fd = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_CLOEXEC, 0o666)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            os.close(fd)
            if error.errno in (errno.EWOULDBLOCK, errno.EAGAIN):
                return False
            raise
        if not is_free(port):
            os.close(fd)
            return False
        _held[port] = fd
        return True


def release(port):
    """Gives a port back once the server that had it has stopped."""
    with _guard:
        fd = _held.pop(port, None)
        if fd is not None:
            os.close(fd)


def held():
    """The ports this process holds."""
    with _guard:
        return sorted(_held)


def draw(offsets=(0,), candidates=None):
    """A port p of `candidates` (the pool by default), reserved with p + o
    for every o of `offsets`, for a server that opens those beside it; with
    the pool, every p + o lies in it too."""
    within = range(1, 65536) if candidates is not None else pool()
    candidates = list(candidates) if candidates is not None else pool()
    pick = random.SystemRandom()
    for _ in range(TRIES):
        port = pick.choice(candidates)
        wanted = [port + o for o in offsets]
        if any(p in DEFAULTS or p not in within for p in wanted):
            continue
        if any(p in _held for p in wanted):
            continue
        got = []
        for p in wanted:
            if not take(p):
                break
            got.append(p)
        if len(got) == len(wanted):
            return port
        for p in got:
            release(p)
    raise RuntimeError('no port free and unreserved on 127.0.0.1 (offsets %s)' % (offsets,))


def draw_many(count):
    """`count` different reserved ports."""
    return [draw() for _ in range(count)]
