#!/usr/bin/env python3
"""Measures the real server's longest frame on the demo level with bots:
the longest stretch its main thread runs between two of the pacing's sleeps,
over the first --seconds after the start, read from a system-call trace.

    bench/longest_frame.py [--bots 64] [--runs 3] [--seconds 90]
                           [--binary build/program/gamehost]
                           [--maps <the binary's folder>/demo_path_maps]

The folder is laid out as bench/demo_server.py lays it out (the level's
bots raised to --bots, free ports on 127.0.0.1), and no client joins. Each
run starts the server afresh under strace (`make bench` installs it),
tracing only clock_nanosleep, madvise and write (a seccomp filter stops the
server at those calls alone), and stops it with SIGINT --seconds after the
start.

The main loop sleeps once a frame to the frame's deadline; a frame that
runs past its deadline does not sleep, so the next frame's work joins it.
The longest frame is the longest time from the end of one sleep of the main
thread to the start of its next, the first frames counted from the start's
last log line (written just before the loop); it is given over the whole
run and from 1 s into the loop on, past the first frames' cold start. The
madvise calls are counted by thread: the huge-page advice, and whether it
ran on the main thread.
"""

import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_server import configure, die_with_parent, lay_out, load_average, take_programs  # noqa: E402

START_WAIT = 60.0  # s the server may take to start on a loaded machine
STOP_WAIT = 30.0
# s into the loop after which the frames are counted apart too: the first
# frames find the level's memory and code cold.
LATER = 1.0

LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")
DURATION = re.compile(r"<(\d+\.\d+)>\s*$")


def parse(path, main):
    """The main thread's sleeps as (start, end), the ends of its writes and
    of every write to standard error, and the madvise calls as (thread, start, seconds), from a trace of
    `strace -f -ttt -T`."""
    sleeps, writes, advice, open_calls = [], [], [], {}
    with open(path, errors="replace") as f:
        for raw in f:
            match = LINE.match(raw.rstrip("\n"))
            if not match:
                continue
            tid, at, rest = int(match.group(1)), float(match.group(2)), match.group(3)
            if rest.endswith("<unfinished ...>"):
                open_calls[tid] = (rest.split("(", 1)[0], at, rest)
                continue
            if rest.startswith("<..."):
                name = rest[len("<... "):].split(" ", 1)[0]
                _, start, call = open_calls.pop(tid, (name, at, rest))
            else:
                name = rest.split("(", 1)[0]
                start, call = at, rest
            duration = DURATION.search(rest)
            seconds = float(duration.group(1)) if duration else 0.0
            if name == "clock_nanosleep" and tid == main:
                sleeps.append((start, start + seconds))
            elif name == "write" and (tid == main or call.startswith("write(2,")):
                # Standard error has a writer thread of its own; the main
                # thread writes the log files.
                writes.append(start + seconds)
            elif name == "madvise":
                advice.append((tid, start, seconds))
    sleeps.sort()
    return sleeps, writes, advice


def server_child(pid, binary):
    """The tracer's child once it runs the server (strace forks a probe of
    its own first)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            found = [int(p) for p in f.read().split()]
    except OSError:
        return None
    for child in found:
        try:
            if os.readlink(f"/proc/{child}/exe") == binary:
                return child
        except OSError:
            pass
    return None


def one_run(args, folder, trace):
    output = open(os.path.join(folder, "server.out"), "wb")
    tracer = subprocess.Popen(
        [args.strace, "-f", "--seccomp-bpf", "-qq", "-ttt", "-T", "-s", "0",
         "-e", "trace=clock_nanosleep,madvise,write",
         "-o", trace, "--", args.binary, "+overlayPath", "mods/demo/"],
        cwd=folder, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
        preexec_fn=die_with_parent)
    started = time.monotonic()
    server = None
    while server is None and time.monotonic() - started < START_WAIT and tracer.poll() is None:
        server = server_child(tracer.pid, args.binary)
        time.sleep(0.05)
    if server is None:
        tracer.kill()
        tracer.wait()
        sys.exit("the server did not start under strace")
    time.sleep(max(0.0, args.seconds - (time.monotonic() - started)))
    load = load_average()  # the last minute's, most of the run
    os.kill(server, signal.SIGINT)
    try:
        tracer.wait(timeout=STOP_WAIT)
    except subprocess.TimeoutExpired:
        for process in (server, tracer.pid):
            try:
                os.kill(process, signal.SIGKILL)
            except ProcessLookupError:
                pass
        tracer.wait()
    output.close()
    with open(os.path.join(folder, "server.out"), errors="replace") as f:
        text = f.read()
    if "Server running" not in text:
        sys.exit("the server did not run:\n" + text[-2000:])
    sleeps, writes, advice = parse(trace, server)
    if len(sleeps) < 2:
        sys.exit("no frames in the trace")
    # The loop starts after the start's last line (the level, its ports and
    # bots); its first frames may run before the first sleep.
    before = [w for w in writes if w <= sleeps[0][0]]
    first = before[-1] if before else sleeps[0][0]
    longest, at, later = 0.0, 0.0, 0.0
    for (_, end), (start, _) in zip([(first, first)] + sleeps, sleeps):
        if start - end > longest:
            longest, at = start - end, end - first
        if end - first >= LATER:
            later = max(later, start - end)
    on_main = [a for a in advice if a[0] == server]
    elsewhere = [a for a in advice if a[0] != server]
    return {"ms": longest * 1e3, "at": at, "later_ms": later * 1e3, "frames": len(sleeps), "load": load,
            "main_madvise_ms": sum(a[2] for a in on_main) * 1e3, "main_madvise": len(on_main),
            "other_madvise_ms": sum(a[2] for a in elsewhere) * 1e3, "other_madvise": len(elsewhere),
            "longest_madvise_ms": max((a[2] for a in advice), default=0.0) * 1e3}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bots", type=int, default=64)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=90.0)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))), "build", "program", "gamehost"))
    parser.add_argument("--maps", help="the path-map program; by default the one beside the binary")
    parser.add_argument("--strace", default="strace")
    args = parser.parse_args()
    take_programs(parser, args)

    runs = []
    with tempfile.TemporaryDirectory(prefix="longest_frame.") as scratch:
        folder = os.path.join(scratch, "run")
        lay_out(args.binary, args.maps, folder, args.bots)
        for index in range(args.runs):
            configure(folder, args.bots + 1)
            run = one_run(args, folder, os.path.join(scratch, f"trace.{index}"))
            runs.append(run)
            print(f"run {index + 1}: longest frame {run['ms']:.2f} ms, {run['at']:.1f} s into the loop; "
                  f"from {LATER:.0f} s on {run['later_ms']:.2f} ms; {run['frames']} frames; "
                  f"madvise on the main thread {run['main_madvise']} calls, "
                  f"{run['main_madvise_ms']:.2f} ms; on others {run['other_madvise']} calls, "
                  f"{run['other_madvise_ms']:.2f} ms; longest call {run['longest_madvise_ms']:.2f} ms; "
                  f"load {run['load']}", flush=True)
    for key, span in (("ms", "the first"), ("later_ms", f"{LATER:.0f} s into the loop to")):
        values = [r[key] for r in runs]
        print(f"median (range) of {len(runs)} runs: {statistics.median(values):.2f} "
              f"({min(values):.2f}-{max(values):.2f}) ms, the longest frame of {args.bots} bots "
              f"from {span} {args.seconds:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
