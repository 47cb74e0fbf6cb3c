#!/usr/bin/env python3
"""A server started with its standard descriptors closed writes nothing of
its output into its own files, serves and stops in order.

  gamehost_closed_descriptors.py <gamehost>

The real program runs on a demo copy, started by the shell with "<&- >&-
2>&-" (all three closed) and again with "2>&-" alone. Were a closed number
handed to the first file opened, the engine log, the process id file or an
archive would become the output. The check asks the system what the
running server's descriptors 0, 1 and 2 are (/proc/<pid>/fd: /dev/null),
reads the process id file (the process id and thread id, nothing else) and
the log file (the log channel's lines only: no line of the debug channel's
"<path>(<line>): <Kind>: " form, "Server stopping." once), has the LAN
server-browser query answered and a client join (written from the wire
format, join_client.py), and stops it with SIGTERM: status 0, the client
hears its disconnect, the process id file is gone.
"""
import os
import re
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

START_BOUND = 120.0
STOP_BOUND = 30.0
DEBUG_LINE = re.compile(r'^\S+\(\d+\): (Debug|Info|Warning|Assert|Error): ', re.MULTILINE)


def wait_for_answer(port, process, timeout):
    """The LAN query's keys once the server answers it; None at the time-out
    or when the process ended."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and process.poll() is None:
        keys = lan_query(port, timeout=1.0, tries=1)
        if keys is not None:
            return keys
    return None


def serves_with_closed(closing):
    folder = tempfile.mkdtemp(prefix='closed-descriptors-')
    process = None
    ok = False
    demo = None
    try:
        demo = DemoFolder(folder)
        # exec: the shell's process becomes the server, with the descriptors
        # closed as the words say.
        process = subprocess.Popen(['sh', '-c', 'exec "$0" +overlayPath mods/demo/ ' + closing,
                                    os.path.abspath(sys.argv[1])], cwd=folder, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        keys = wait_for_answer(demo.lan_port, process, START_BOUND)
        check(keys is not None and 'hostname' in keys, '%s: the LAN server-browser query is answered' % closing)

        targets = [os.readlink('/proc/%d/fd/%d' % (process.pid, n)) for n in range(3)]
        check(targets == ['/dev/null'] * 3, '%s: descriptors 0-2 are /dev/null: %s' % (closing, targets))

        client, _ = join(demo.port, 'Closed', client=Observer)
        with open(demo.pid_file(), encoding='latin-1') as f:
            ids = f.read()
        check(re.fullmatch(r'%d\n\d+' % process.pid, ids) is not None,
              '%s: the process id file holds the process and thread ids only: %r' % (closing, ids[:200]))

        process.send_signal(signal.SIGTERM)
        try:
            process.wait(STOP_BOUND)
        except subprocess.TimeoutExpired:
            check(False, '%s: SIGTERM ends the server' % closing)
        check(process.returncode == 0, '%s: it ends with status 0 (%s)' % (closing, process.returncode))
        check(client.wait_closed(5) is not None, '%s: the joined client heard its disconnect' % closing)
        client.close()
        check(not os.path.lexists(demo.pid_file()), '%s: no process id file is left' % closing)
        log = demo.log_text()
        stray = DEBUG_LINE.findall(log)
        check(not stray, '%s: the log file holds no line of the output (%d found)' % (closing, len(stray)))
        check(log.count('Server stopping.') == 1, '%s: the log file says "Server stopping." once (%d)' %
              (closing, log.count('Server stopping.')))
        ok = True
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        if not ok and demo is not None:
            print(demo.log_text()[-6000:])
        shutil.rmtree(folder, ignore_errors=True)


def main():
    for closing in ('<&- >&- 2>&-', '2>&-'):
        serves_with_closed(closing)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
