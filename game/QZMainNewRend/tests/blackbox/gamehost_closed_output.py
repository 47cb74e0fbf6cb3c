#!/usr/bin/env python3
"""A server whose output pipe closes serves on, and a stop signal still
ends it in order, as after "gamehost ... 2>&1 | head -1" or
"make run 2>&1 | tee run.log" and Ctrl-C (tee ends first).

  gamehost_closed_output.py <gamehost>

The real program runs on a demo copy with its standard output and error on
one pipe. The check reads the pipe up to the line after "Server running",
closes it, and then has the server write more: a client joins (written
from the wire format, join_client.py) and the LAN server-browser query is
answered. The server is still running, and the signal (SIGTERM, SIGINT, SIGHUP) ends it with
status 0: the client hears its disconnect, the log file, written on after
the close, says "Server stopping.", the process id file is gone.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_folder import DemoFolder, lan_query  # noqa: E402
from gamehost_stop import Observer  # noqa: E402
from join_client import check, join  # noqa: E402

START_BOUND = 60.0
STOP_BOUND = 30.0


def read_until(descriptor, text, timeout):
    """Reads the pipe until `text` and the end of its line arrived; the
    text read (None at the time-out or at the pipe's end)."""
    seen = b''
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        at = seen.find(text)
        if at >= 0 and b'\n' in seen[at:]:
            return seen.decode('latin-1')
        chunk = os.read(descriptor, 65536)
        if not chunk:
            return None
        seen += chunk
    return None


def serves_on_and_stops(exe, number):
    folder = tempfile.mkdtemp(prefix='closed-output-')
    process = None
    ok = False
    try:
        demo = DemoFolder(folder)
        reader, writer = os.pipe()
        process = demo.start(exe, stdout=writer, stderr=writer)
        os.close(writer)
        try:
            # The line after "Server running" names the level.
            seen = read_until(reader, b'Info: gamehost: Level ', START_BOUND)
        finally:
            os.close(reader)
        check(seen is not None and 'Server running' in seen, 'the server starts and says so on the pipe')

        client, _ = join(demo.port, 'PipeCloser', client=Observer)
        keys = lan_query(demo.lan_port)
        check(keys is not None and 'hostname' in keys, 'the LAN server-browser query is answered after the close')
        check(process.poll() is None, 'the server still runs with its output pipe closed')

        name = signal.Signals(number).name
        process.send_signal(number)
        try:
            process.wait(STOP_BOUND)
        except subprocess.TimeoutExpired:
            check(False, '%s ends the server' % name)
        check(process.returncode == 0, '%s ends it with status 0 (%s)' % (name, process.returncode))
        check(client.wait_closed(5) is not None, 'the joined client heard its disconnect')
        client.close()
        check(not os.path.lexists(demo.pid_file()), 'no process id file is left')
        check('Server stopping.' in demo.log_text(), 'the log file says "Server stopping."')
        ok = True
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        if not ok and os.path.isdir(folder):
            print(open_log(folder)[-6000:])
        shutil.rmtree(folder, ignore_errors=True)


def open_log(folder):
    text = ''
    for root, _, files in os.walk(folder):
        for f in files:
            if f.startswith('qzlog_'):
                with open(os.path.join(root, f), encoding='latin-1') as log:
                    text += log.read()
    return text


def main():
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        serves_on_and_stops(os.path.abspath(sys.argv[1]), number)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
