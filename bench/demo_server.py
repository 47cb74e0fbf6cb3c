#!/usr/bin/env python3
"""Measures the real server's tick on the demo level with many bots, alone
or beside outside clients that watch: its CPU time (user and system of all
its threads, from /proc/<pid>/stat) over a span, divided by the ticks of
that span at the server's 30 ticks a second.

    bench/demo_server.py --bots 64 [--runs 3]
    bench/demo_server.py --bots 32 --observers 32 [--runs 3]
                         [--seconds 60] [--settle 25]
                         [--binary build/program/gamehost]
                         [--maps <the binary's folder>/demo_path_maps]

The folder is laid out as `make run` lays out build/run (mods/run_demo.sh
--prepare) in a temporary folder, removed at the end. The level's
`aiSettings.setMaxNBots` is set to --bots and the mod packed again
(mods/make_archives.py); the server settings get a place for every bot and
observer (and one for the count below when there is no observer), a round
of 60 minutes, 127.0.0.1 for every port it opens and ports chosen free now
(no internet listing).

Each run starts the server afresh. Observers connect, join a team (half on
each) and stay without spawning, acknowledging every data packet and
answering every ping as a client must to be kept; they are the black-box
tests' clients (join_client.py), run in this process so that their CPU is
not the server's. The CPU is read --settle seconds after the start and
again --seconds later; then the server is stopped with SIGINT.

Each run checks what was measured: the observers all joined before the span
and were kept to its end (no close, packets until the end, still players),
the round ran through it, and every bot played: the server had --bots bot
players, each seen with a soldier (by the observers over the run, or with
no observer by a client that joins after the span and watches until every
bot has been seen alive). A run that fails a check says so, and the script
ends with status 1.
"""

import argparse
import ctypes
import os
import re
import select
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "game", "QZMainNewRend", "tests", "blackbox"))
from gamehost_run import free_udp_port, set_settings  # noqa: E402
from join_client import (GameClient, challenge_response, connect_request, connection_type,  # noqa: E402
                         create_player, database_ack, header, name_of)
from play_client import SCORE_KILL, SCORE_SPAWNED  # noqa: E402  (its import adds the events of play)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
TICKS_A_SECOND = 30
LEVEL_INIT = os.path.join("mods", "demo", "content", "QzTarvish", "Levels", "training_grounds", "Init.con")
LAN_CONNECTION = 5
PLAYING = 1  # the game status of a running round
JOIN_WAIT = 60.0  # s a client may take to join on a loaded machine
CENSUS_WAIT = 30.0  # s the count after the span waits for every bot to be seen alive
KEPT = 5.0  # s: a client kept to the end had a packet this close to it


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split drops the first two.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def lay_out(binary, maps, folder, bots):
    subprocess.run([os.path.join(REPO, "mods", "run_demo.sh"), "--prepare", binary, maps, folder],
                   check=True, stdout=subprocess.DEVNULL)
    path = os.path.join(folder, LEVEL_INIT)
    with open(path, encoding="latin-1") as f:
        text = f.read()
    text, count = re.subn(r"(?mi)^aiSettings\.setMaxNBots\s+\S+", f"aiSettings.setMaxNBots {bots}", text)
    if count != 1:
        sys.exit(f"{path}: {count} lines of aiSettings.setMaxNBots, not one")
    with open(path, "w", encoding="latin-1") as f:
        f.write(text)
    mods = os.path.join(folder, "mods")
    subprocess.run([sys.executable, os.path.join(REPO, "mods", "make_archives.py"), mods, mods],
                   check=True, stdout=subprocess.DEVNULL)


def configure(folder, places):
    """Fresh ports each run; the server writes its settings back at a map's end."""
    port = free_udp_port()
    query = free_udp_port()
    while query == port:
        query = free_udp_port()
    set_settings(os.path.join(folder, "mods", "demo", "settings", "serversettings.con"), {
        "serverIP": "127.0.0.1", "serverPort": port, "gameSpyLANPort": query, "serverInternet": 0,
        "serverMaxPlayers": places, "serverGameTime": 60})
    return port


def die_with_parent():
    # The server goes too should this script be killed outright.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Server:
    def __init__(self, binary, folder):
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [binary, "+overlayPath", "mods/demo/"], cwd=folder, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.output = b""

    def fileno(self):
        return self.process.stdout.fileno()

    def read(self):
        chunk = os.read(self.fileno(), 65536)
        self.output += chunk
        return bool(chunk)

    def text(self):
        return self.output.decode(errors="replace")

    def stop(self):
        if self.process.poll() is not None:
            return
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Watcher(GameClient):
    """A client that joins a team without spawning and keeps what the
    server's events tell of the players: who they are, which are bots, and
    which were seen with a soldier."""

    def __init__(self, port, name, team):
        super().__init__(port, name)
        self.team = team
        self.stage = "connect"
        self.ask_at = 0.0
        self.deadline = time.monotonic() + JOIN_WAIT
        self.failed = None
        self.joined_at = None
        self.last_packet = None
        self.player_id = None
        self.database = False
        self.objects = set()
        self.players = {}  # player id -> whether a bot
        self.soldier_ids = {}  # player id -> (default vehicle, camera) as the database tells
        self.spawned = set()  # players seen with a soldier
        self.statuses = []  # (time, game status)
        self.counting = False  # spawns and kills are counted while the span runs
        self.spawns = self.kills = 0

    def receive(self, data, now):
        if self.stage == "connect":
            if len(data) == 16 and data[2] >> 4 == 0x3:
                self.failed = "denied by the server, reason %d" % struct_int(data, 8)
            elif len(data) == 13 and data[2] >> 4 == 0x2:
                self.conn = data[8]
                self.s.sendto(header(self.conn, 0x4) + b"\0", self.server)
                self.stage = "challenge"
            return
        self.last_packet = now
        self.take(data)

    def next_event(self, name, accept=lambda values: True):
        for i, (event, values) in enumerate(self.events):
            if event == name and accept(values):
                del self.events[:i + 1]
                return values
        return None

    def advance(self, now):
        """Takes the next step of the join once its answer has come, and
        reads what the events told."""
        if self.failed:
            return
        stage = self.stage
        if stage == "connect" and now >= self.ask_at:
            self.s.sendto(connect_request(), self.server)
            self.ask_at = now + 1.0
        elif stage == "challenge":
            challenge = self.next_event("Challenge")
            if challenge is not None:
                self.send([challenge_response(challenge[0]), connection_type(LAN_CONNECTION)])
                self.stage = "rules"
        elif stage == "rules":
            if self.next_event("GameRules") is not None:
                self.send([create_player(self.name, self.team)])
                self.stage = "player"
        elif stage == "player":
            own = self.next_event("CreatePlayer", lambda v: name_of(v) == self.name and v[3] == 0)
            if own is not None:
                self.player_id = own[4]
                self.send([database_ack()])
                self.stage = "simulation"
        elif stage == "simulation":
            if self.next_event("Simulation", lambda v: v[0] == 1) is not None:
                self.stage = "joined"
                self.joined_at = now
        if self.stage == "joined":
            self.events.clear()
        elif now > self.deadline:
            self.failed = "not joined within %g s (at the step %s)" % (JOIN_WAIT, self.stage)
        self.read_history(now)
        if self.closed is not None and not self.failed:
            self.failed = "closed by the server, reason %d" % self.closed

    def read_history(self, now):
        for event, v in self.history:
            if event == "CreateObject":
                self.objects.add(v[1])
            elif event == "DestroyObject":
                self.objects.discard(v[0])
            elif event == "CreatePlayer":
                self.players[v[4]] = bool(v[9])
                if not self.database:
                    self.soldier_ids[v[4]] = (v[6], v[7])
            elif event == "DestroyPlayer":
                self.players.pop(v[0], None)
            elif event == "DataBaseComplete":
                # A player whose own object in the database is no camera has a soldier.
                self.database = True
                self.spawned |= {p for p, (own, camera) in self.soldier_ids.items()
                                 if own and own != camera and own in self.objects}
                self.objects.clear()
            elif event == "ScoreMsg" and self.database:
                if v[0] == SCORE_SPAWNED:
                    self.spawned.add(v[1])
                    self.spawns += self.counting
                elif v[0] == SCORE_KILL:
                    self.kills += self.counting
            elif event == "GameStatus":
                self.statuses.append((now, v[0]))
        self.history.clear()

    def bots(self):
        return {p for p, bot in self.players.items() if bot}

    def humans(self):
        return {p for p, bot in self.players.items() if not bot}


def struct_int(data, at):
    return int.from_bytes(data[at:at + 4], "little", signed=True)


def pump(server, clients, until):
    """Reads the server's output and every client's datagrams, answering
    them, until until(now) holds; False when the server ended first."""
    while True:
        now = time.monotonic()
        for c in clients:
            c.advance(now)
        if until(now):
            return True
        if server.process.poll() is not None:
            return False
        sockets = [c.s for c in clients if not c.failed]
        ready, _, _ = select.select([server] + sockets, [], [], 0.05)
        now = time.monotonic()
        for item in ready:
            if item is server:
                if not server.read():
                    server.process.wait()
                continue
            c = next(c for c in clients if c.s is item)
            while not c.failed:
                try:
                    data, _ = item.recvfrom(4096, socket.MSG_DONTWAIT)
                except (BlockingIOError, InterruptedError):
                    break
                c.receive(data, now)


def one_run(args, folder, port):
    faults = []
    server = Server(args.binary, folder)
    clients = []
    try:
        if not pump(server, [], lambda now: b"Server running" in server.output and
                    re.search(rb"(\d+ bots?|no bots)\.", server.output) or now - server.started > 120):
            sys.exit("the server ended at its start:\n" + server.text())
        said = re.search(rb"(\d+) bots?\.", server.output)
        if not said or int(said.group(1)) != args.bots:
            faults.append("the server's start line names %s, not %d bots"
                          % (said.group(1).decode() if said else "no", args.bots))
        clients = [Watcher(port, "Observer%02d" % (i + 1), 1 + i % 2) for i in range(args.observers)]
        t0 = server.started + args.settle
        if not pump(server, clients, lambda now: now >= t0):
            sys.exit("the server ended before the span:\n" + server.text())
        pid = server.process.pid
        load0, cpu0, own0, t0 = load_average(), cpu_seconds(pid), os.times(), time.monotonic()
        for c in clients:
            c.counting = True
        joined = [c for c in clients if c.stage == "joined"]
        if len(joined) < len(clients):
            faults.append("%d of %d observers joined before the span: %s" % (
                len(joined), len(clients), "; ".join("%s %s" % (c.name, c.failed or "at " + c.stage)
                                                    for c in clients if c.stage != "joined")[:400]))
        if not pump(server, clients, lambda now: now - t0 >= args.seconds):
            sys.exit("the server ended during the span:\n" + server.text())
        cpu1, own1, t1, load1 = cpu_seconds(pid), os.times(), time.monotonic(), load_average()
        for c in clients:
            c.counting = False

        kept = [c for c in joined if not c.failed and c.last_packet is not None and t1 - c.last_packet < KEPT]
        if joined and len(kept) < len(joined):
            faults.append("%d of the %d observers joined were kept to the end: %s" % (
                len(kept), len(joined), "; ".join("%s %s" % (c.name, c.failed or "silent for %.1f s"
                                                             % (t1 - (c.last_packet or t0)))
                                                 for c in joined if c not in kept)[:400]))
        if clients:
            view = kept[0] if kept else clients[0]
            humans = view.humans()
            if kept and not {c.player_id for c in kept} <= humans:
                faults.append("the server no longer has %d of the observers' players"
                              % len({c.player_id for c in kept} - humans))
            # The status the span started in, and every one told during it.
            before = [s for at, s in view.statuses if at < t0][-1:]
            statuses = before + [s for c in clients for at, s in c.statuses if at >= t0]
            if any(s != PLAYING for s in statuses):
                faults.append("the round did not run through the span: game status %s"
                              % ", ".join(str(s) for s in statuses))
        else:
            # Nothing watched the span: a client joins now and counts.
            view = Watcher(port, "Census", 1)
            pump(server, [view], lambda now: view.failed or view.stage == "joined")
            pump(server, [view], lambda now: view.failed or (view.bots() and view.bots() <= view.spawned)
                 or now - t1 > CENSUS_WAIT)
            if view.failed:
                faults.append("the client that counts the bots after the span: %s" % view.failed)
            statuses = [s for _, s in view.statuses if s != PLAYING]
            if statuses:
                faults.append("the round was not running after the span: game status %s" % statuses[0])
            view.close()
        bots = view.bots()
        alive = bots & view.spawned
        if len(bots) != args.bots:
            faults.append("%d bot players, not %d" % (len(bots), args.bots))
        if len(alive) < len(bots):
            faults.append("%d of the %d bots seen with a soldier" % (len(alive), len(bots)))
        joined_by = max((c.joined_at - server.started for c in joined), default=None)
        own_cpu = (own1.user + own1.system - own0.user - own0.system) / (t1 - t0)
    finally:
        server.stop()
        for c in clients:
            c.close()
    return {
        "ms": 1000.0 * (cpu1 - cpu0) / ((t1 - t0) * TICKS_A_SECOND),
        "span": t1 - t0,
        "load0": load0,
        "load1": load1,
        "bots": len(bots),
        "alive": len(alive),
        "seen_by": "the observers" if clients else "a client after the span",
        "observers": len(clients),
        "joined": len(joined),
        "kept": len(kept),
        "joined_by": joined_by,
        "spawns": view.spawns if clients else None,
        "kills": view.kills if clients else None,
        "clients_cpu": 100.0 * own_cpu,
        "status": server.process.returncode,
        "faults": faults,
    }


def describe(index, run):
    text = (f"run {index}: {run['ms']:.2f} ms of CPU a tick over {run['span']:.1f} s; "
            f"load {run['load0']} at the start, {run['load1']} at the end; "
            f"{run['bots']} bots, {run['alive']} seen with a soldier by {run['seen_by']}; ")
    if run["observers"]:
        by = f" (by {run['joined_by']:.1f} s)" if run["joined_by"] is not None else ""
        text += (f"{run['joined']} of {run['observers']} observers joined{by}, "
                 f"{run['kept']} kept to the end; {run['spawns']} spawns and {run['kills']} kills in the span; "
                 f"the clients' process {run['clients_cpu']:.0f} % of a core; ")
    else:
        text += "no client in the span; "
    text += f"the server ended with status {run['status']}"
    for fault in run["faults"]:
        text += f"\n  FAULT: {fault}"
    return text


def take_programs(parser, args):
    """Makes the server and path-map programs' paths absolute (the maps
    program by default beside the server) and checks both run; a stop from
    outside then ends the script by its exit, so that the server is stopped
    and the folder removed."""
    args.binary = os.path.abspath(args.binary)
    args.maps = os.path.abspath(args.maps or os.path.join(os.path.dirname(args.binary), "demo_path_maps"))
    for path in (args.binary, args.maps):
        if not os.access(path, os.X_OK):
            parser.error(f"{path} is no program")
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, frame: sys.exit(128 + number))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bots", type=int, required=True)
    parser.add_argument("--observers", type=int, default=0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--settle", type=float, default=25.0)
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "program", "gamehost"))
    parser.add_argument("--maps", help="the path-map program; by default the one beside the binary")
    args = parser.parse_args()
    if not 0 < args.bots <= 255 or not 0 <= args.observers <= 255 - args.bots:
        parser.error("--bots 1 to 255, and at most 255 players with the observers")
    if args.runs < 1 or args.seconds <= 0 or args.settle < 0:
        parser.error("--runs, --seconds and --settle must be positive")
    take_programs(parser, args)

    places = args.bots + args.observers + (0 if args.observers else 1)
    runs = []
    with tempfile.TemporaryDirectory(prefix="demo_server.") as scratch:
        folder = os.path.join(scratch, "run")
        lay_out(args.binary, args.maps, folder, args.bots)
        for index in range(args.runs):
            port = configure(folder, places)
            run = one_run(args, folder, port)
            runs.append(run)
            print(describe(index + 1, run), flush=True)
    values = [r["ms"] for r in runs]
    faulty = sum(1 for r in runs if r["faults"] or r["status"] != 0)
    case = f"{args.bots} bots" + (f" and {args.observers} observers" if args.observers else "")
    verdict = f"{faulty} of them with a fault" if faulty else "every run checked"
    print(f"median (range) of {len(runs)} runs: {statistics.median(values):.2f} "
          f"({min(values):.2f}-{max(values):.2f}) ms of CPU a tick, {case}; {verdict}")
    return 1 if faulty else 0


if __name__ == "__main__":
    sys.exit(main())
