#!/usr/bin/env python3
"""A damaged objects archive that loses the script defining what every
player is made from: the server says in one warning that no player can be
made, serves on as it does with other content that did not load, and its
start line counts no bots.

  gamehost_damaged_objects.py <gamehost>

The demo copy's archives/objects.mxa is written anew here, its entry
objects/demo.con (which defines the MultiPlayerFreeCamera template) damaged
in one of three ways: its data past the end of the file, an offset that
wraps 32 bits onto the file's start, or a name that leaves the mount path
("objects/../demo.con"). Each start warns that the entry was skipped and
gives one warning that no player can be made, before "Server running"; the
LAN server-browser query is answered and SIGINT stops the server with
status 0. The intact archive, written by the same writer, gives neither
warning and plays its bots.

Flat archive: a 156-byte header (32-bit little-endian list offset at 0,
compression 0 at 4, at 152 the acceptance value 0x4D584131 plus the byte
sum of bytes 8 to 150), the entries' data, then the list: a 32-bit count,
per entry a 32-bit name length, the name, its size, its stored size, its
data offset (32 bits each), 12 zero bytes; then a 32-bit count of free
records, 0.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_folder import DemoFolder, lan_query  # noqa: E402
from join_client import check  # noqa: E402

HEADER = 156
ACCEPT = 0x4D584131
PLAYER_SCRIPT = 'objects/demo.con'
NO_PLAYER = 'No player can be made: the content defines no object template MultiPlayerFreeCamera'
SUMMARY = 'Info: gamehost: Level '


def flat_archive(entries, damage):
    """The archive of [(name, bytes)], the entry PLAYER_SCRIPT damaged as
    `damage` says (None: intact)."""
    body = b''
    records = []
    for name, data in entries:
        records.append([name, len(data), HEADER + len(body)])
        body += data
    end = HEADER + len(body)
    for record in records:
        if record[0] != PLAYER_SCRIPT:
            continue
        if damage == 'past the end':
            record[2] = end + 4096
        elif damage == 'wrapped offset':
            # offset + size wraps to the start of the file's data
            record[2] = (1 << 32) - record[1] + HEADER
        elif damage == 'name outside':
            record[0] = 'objects/../demo.con'
    listing = struct.pack('<I', len(records))
    for name, size, offset in records:
        raw = name.encode()
        listing += struct.pack('<I', len(raw)) + raw + struct.pack('<III', size, size, offset) + b'\0' * 12
    listing += struct.pack('<I', 0)
    header = bytearray(HEADER)
    struct.pack_into('<II', header, 0, end, 0)
    struct.pack_into('<I', header, 152, (ACCEPT + sum(header[8:151])) & 0xFFFFFFFF)
    return bytes(header) + body + listing


def object_scripts(mod):
    folder = os.path.join(mod, 'content', 'objects')
    entries = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), 'rb') as f:
            entries.append(('objects/' + name, f.read()))
    check(any(name == PLAYER_SCRIPT for name, _ in entries), 'the demo has %s' % PLAYER_SCRIPT)
    return entries


class Output:
    """All the program writes on the pipe, read as it comes."""

    def __init__(self, stream):
        self.text = ''
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.reader.start()

    def _read(self, stream):
        for line in iter(stream.readline, b''):
            with self.lock:
                self.text += line.decode('latin-1')

    def until(self, text, timeout):
        """What was written until the line holding `text` ended (all so
        far, should the program end first or the time run out)."""
        deadline = time.monotonic() + timeout
        while True:
            with self.lock:
                seen = self.text
            at = seen.find(text)
            if (at >= 0 and '\n' in seen[at:]) or not self.reader.is_alive() or time.monotonic() > deadline:
                return seen
            time.sleep(0.05)


def start_with(exe, damage):
    label = damage or 'intact'
    folder = tempfile.mkdtemp(prefix='damaged-objects-')
    process = None
    output = ''
    ok = False
    try:
        demo = DemoFolder(folder, ai_level=True)
        with open(demo.archive('objects.mxa'), 'wb') as f:
            f.write(flat_archive(object_scripts(demo.mod_dir), damage))
        process = demo.start(exe, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = Output(process.stdout).until(SUMMARY, 120)
        summary = output[output.find(SUMMARY):].split('\n')[0] if SUMMARY in output else None
        check(summary is not None, '%s: the server starts' % label)
        running = output.find('Server running')
        if damage is None:
            check('skipped' not in output and NO_PLAYER not in output, 'intact: no warning of either kind')
            check(not summary.endswith('no bots.'), 'intact: the start line counts bots (%s)' % summary)
        else:
            skipped = [line for line in output.split('\n') if 'skipped' in line]
            # Each mount of the archive reads its list again, and says so again.
            check(skipped and all('demo.con' in line for line in skipped),
                  '%s: the warnings of the archive name the skipped entry: %s' % (label, skipped[:1]))
            check(output.count(NO_PLAYER) == 1 and output.find(NO_PLAYER) < running,
                  '%s: one warning before "Server running" says that no player can be made' % label)
            check(summary.endswith('no bots.'), '%s: the start line counts no bots (%s)' % (label, summary))
        check(lan_query(demo.lan_port) is not None, '%s: the LAN server-browser query is answered' % label)
        process.send_signal(signal.SIGINT)
        process.wait(30)
        check(process.returncode == 0, '%s: SIGINT stops the server with status 0 (%s)' % (label, process.returncode))
        ok = True
    finally:
        if process is not None:
            if process.poll() is None:
                process.kill()
                process.wait()
            if not ok:
                print(output[-6000:])
        shutil.rmtree(folder, ignore_errors=True)


def main():
    exe = os.path.abspath(sys.argv[1])
    for damage in (None, 'past the end', 'wrapped offset', 'name outside'):
        start_with(exe, damage)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
