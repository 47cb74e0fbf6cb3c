#!/usr/bin/env python3
"""Measures what an idle demo server costs an operator: the time from its
start to "Server running", its CPU time over a span (from /proc/<pid>/stat,
all threads, user and system) and its resident memory (VmRSS of
/proc/<pid>/status, sampled every second; the part on huge pages,
AnonHugePages of /proc/<pid>/smaps_rollup, at the span's end), with no
client joined.

    bench/idle_server.py [--runs 3] [--seconds 60] [--settle 8] [--no-bots]
                         [--lock-fps N] [--gamehost build/program/gamehost]
                         [--maps build/program/demo_path_maps] [--folder DIR]

The folder is laid out as `make run` lays out build/run (mods/run_demo.sh
--prepare), in a temporary folder unless --folder names one; its server
listens on 127.0.0.1, its game port and both of its internet queries'
ports (server-browser and status, as the mod's settings have them) chosen
free for each run, so that it meets no other server. --no-bots and
--lock-fps go into settings/serverautoexec.con (`game.autoSpawnBots 0`,
`game.lockFps N`). Each run starts the server
afresh, waits --settle seconds after "Server running" (the round's start
and its bots' spawn), then measures --seconds seconds, and stops it with
SIGINT. The load average before each run is printed beside it.
"""

import argparse
import os
import re
import selectors
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tests", "support"))
import reserved_ports  # noqa: E402
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def free_udp_ports(count):
    """`count` different UDP ports free on 127.0.0.1 now, reserved for this
    process as the tests reserve theirs (tests/support/reserved_ports.py),
    so that no test's server takes one before this one binds it."""
    return reserved_ports.draw_many(count)


def lay_out(gamehost, maps, folder):
    subprocess.run(
        [os.path.join(REPO, "mods", "run_demo.sh"), "--prepare", gamehost, maps, folder],
        check=True, stdout=subprocess.DEVNULL)


def set_ports(folder):
    """127.0.0.1 and fresh ports, before each run: the server writes its
    settings back at a map's end, and a port free at the script's start may
    be taken by the next run."""
    path = os.path.join(folder, "mods", "demo", "settings", "serversettings.con")
    with open(path, encoding="latin-1") as f:
        text = f.read()
    game, listing, status = free_udp_ports(3)
    for key, value in (("serverIP", "127.0.0.1"), ("serverPort", game), ("gameSpyPort", listing),
                       ("ASEPort", status)):
        text, found = re.subn(rf"(?mi)^game\.{key} .*$", f"game.{key} {value}", text)
        if not found:
            text += f"\ngame.{key} {value}\n"
    with open(path, "w", encoding="latin-1") as f:
        f.write(text)


def configure(folder, no_bots, lock_fps):
    settings = os.path.join(folder, "mods", "demo", "settings")
    lines = []
    if no_bots:
        lines.append("game.autoSpawnBots 0")
    if lock_fps is not None:
        lines.append(f"game.lockFps {lock_fps}")
    autoexec = os.path.join(settings, "serverautoexec.con")
    if lines:
        with open(autoexec, "w", encoding="latin-1") as f:
            f.write("\n".join(lines) + "\n")
    elif os.path.exists(autoexec):
        os.remove(autoexec)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; the split drops the first two.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def huge_kib(pid):
    """The process's anonymous memory on huge pages (AnonHugePages of
    /proc/<pid>/smaps_rollup), resident whole."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("AnonHugePages:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Server:
    def __init__(self, gamehost, folder):
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            [gamehost, "+overlayPath", "mods/demo/"], cwd=folder,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        self.output = b""

    def wait_for(self, pattern, timeout):
        """Seconds from the start until the output matches, or None."""
        deadline = time.monotonic() + timeout
        while not re.search(pattern, self.output):
            left = deadline - time.monotonic()
            if left <= 0 or not self.selector.select(left):
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.output += chunk
        return time.monotonic() - self.started

    def drain(self):
        while self.selector.select(0):
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                break
            self.output += chunk

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        asked = time.monotonic()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return time.monotonic() - asked


def one_run(args, folder):
    set_ports(folder)
    load = load_average()
    server = Server(args.gamehost, folder)
    try:
        startup = server.wait_for(rb"Server running", 120)
        if startup is None:
            sys.exit("the server did not print \"Server running\":\n" + server.output.decode(errors="replace"))
        bots_line = server.wait_for(rb"(\d+ bots|no bots)\.", 10)
        bots = re.search(rb"(\d+ bots|no bots)\.", server.output)
        deadline = time.monotonic() + args.settle
        while time.monotonic() < deadline:
            server.drain()
            time.sleep(0.2)
        pid = server.process.pid
        rss = [rss_kib(pid)]
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        while time.monotonic() - t0 < args.seconds:
            time.sleep(1.0)
            server.drain()
            rss.append(rss_kib(pid))
        cpu1, t1 = cpu_seconds(pid), time.monotonic()
        huge = huge_kib(pid)
        if server.process.poll() is not None:
            sys.exit("the server ended during the run:\n" + server.output.decode(errors="replace"))
    finally:
        stop = server.stop() if server.process.poll() is None else None
    return {
        "load": load,
        "startup": startup,
        "bots": bots.group(1).decode() if bots and bots_line is not None else "?",
        "cpu": 100.0 * (cpu1 - cpu0) / (t1 - t0),
        "rss_min": min(rss) / 1024.0,
        "rss_max": max(rss) / 1024.0,
        "huge": huge / 1024.0,
        "stop": stop,
        "status": server.process.returncode,
    }


def spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--settle", type=float, default=8.0)
    parser.add_argument("--no-bots", action="store_true")
    parser.add_argument("--lock-fps", type=float)
    parser.add_argument("--gamehost", default=os.path.join(REPO, "build", "program", "gamehost"))
    parser.add_argument("--maps", default=os.path.join(REPO, "build", "program", "demo_path_maps"))
    parser.add_argument("--folder")
    args = parser.parse_args()
    args.gamehost = os.path.abspath(args.gamehost)
    args.maps = os.path.abspath(args.maps)

    with tempfile.TemporaryDirectory(prefix="idle_server.") as scratch:
        folder = os.path.abspath(args.folder or os.path.join(scratch, "run"))
        lay_out(args.gamehost, args.maps, folder)
        configure(folder, args.no_bots, args.lock_fps)
        runs = []
        for index in range(args.runs):
            run = one_run(args, folder)
            runs.append(run)
            print(f"run {index + 1}: load {run['load']}; {run['bots']}; "
                  f"\"Server running\" after {run['startup']:.2f} s; "
                  f"CPU {run['cpu']:.2f} % of a core over {args.seconds:.0f} s; "
                  f"VmRSS {run['rss_min']:.1f}-{run['rss_max']:.1f} MiB, "
                  f"{run['huge']:.1f} MiB of it on huge pages at the end; "
                  f"stopped {run['stop']:.2f} s after SIGINT with status {run['status']}", flush=True)
    print(f"median (range) of {len(runs)} runs: "
          f"CPU {spread([r['cpu'] for r in runs], 2)} % of a core; "
          f"VmRSS {spread([r['rss_min'] for r in runs], 1)} to {spread([r['rss_max'] for r in runs], 1)} MiB, "
          f"huge pages {spread([r['huge'] for r in runs], 1)} MiB; "
          f"\"Server running\" after {spread([r['startup'] for r in runs], 2)} s; "
          f"stop {spread([r['stop'] for r in runs], 2)} s")


if __name__ == "__main__":
    main()
