#!/usr/bin/env python3
"""Black-box run of the level checksum and engine commands in the program.

Usage: levelcheck_blackbox.py <gamehost> <source folder>

Copies the repository's demo mod into a fresh folder, packs its archives,
and gives it a "LevelCheck.con", which the server runs while it mounts the
mod. The script's "md5.addChecksum" lines fill the table and its
"md5.writeToFile" line writes it back. Expected from the script format: a
first line "rem *** automatically generated, do not edit ***"; then for each
level, by lower-cased name, an empty line, "rem *** level: <name>" and one
"md5.addChecksum <name> <ordinal> <32 upper-case hex digits>" line per
ordinal in ascending order; the first digest of a level and ordinal stays;
a digest text that is not 32 characters long stands for 16 zero bytes.
The frame rate limit that the start-up reports is 60 unless the script sets
another with "game.lockFps".
"""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from gamehost_run import free_udp_port, set_settings, strip_ai_level

WAIT = 30.0
HEADER = 'rem *** automatically generated, do not edit ***\n'


def run_server(gamehost, folder):
    """Runs the server until it reports its main loop, then stops it with
    SIGINT; answers its standard error."""
    process = subprocess.Popen([gamehost, '+overlayPath', 'mods/demo/'], cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.set_blocking(process.stderr.fileno(), False)
    output = b''
    end = time.monotonic() + WAIT
    try:
        while b'Server running' not in output and process.poll() is None and time.monotonic() < end:
            chunk = process.stderr.read()
            if chunk:
                output += chunk
            else:
                time.sleep(0.05)
        process.send_signal(signal.SIGINT)
        process.wait(timeout=WAIT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    rest = process.stderr.read()
    process.stderr.close()
    return (output + (rest or b'')).decode('latin-1'), process.returncode


def main():
    gamehost, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    passed = failed = 0

    def check(condition, what):
        nonlocal passed, failed
        if condition:
            passed += 1
        else:
            failed += 1
            print('FAILED: ' + what)

    folder = tempfile.mkdtemp(prefix='levelcheck-blackbox-')
    try:
        shutil.copytree(os.path.join(source, 'mods'), os.path.join(folder, 'mods'))
        strip_ai_level(os.path.join(folder, 'mods', 'demo'))
        # Off the demo's fixed ports, which a server beside this test may hold.
        set_settings(os.path.join(folder, 'mods', 'demo', 'settings', 'serversettings.con'),
                     {'serverIP': '127.0.0.1', 'serverPort': free_udp_port(), 'gameSpyLANPort': free_udp_port(),
                      'serverInternet': 0})
        subprocess.run([sys.executable, os.path.join(folder, 'mods', 'make_archives.py'),
                        os.path.join(folder, 'mods'), os.path.join(folder, 'mods')], check=True)
        script = os.path.join(folder, 'mods', 'demo', 'levelcheck.con')
        outside = os.path.join(os.path.dirname(folder), os.path.basename(folder) + '-outside.con')

        # A plain start: the engine's frame rate limit.
        output, code = run_server(gamehost, folder)
        check(code == 0, 'plain start ends with 0, got %r' % code)
        check('up to 60 frames per second' in output, 'the fresh frame rate limit is 60: ' + output)

        harbour = hashlib.md5(b'harbour archive').hexdigest()      # lower-case digits
        later = hashlib.md5(b'another digest').hexdigest().upper()
        atoll = [(10, hashlib.md5(b'atoll 10').hexdigest().upper()), (-1, hashlib.md5(b'atoll -1').hexdigest()),
                 (0, hashlib.md5(b'atoll 0').hexdigest())]
        lines = ['md5.addChecksum Harbour 3 ' + harbour,
                 'md5.addChecksum harbour 3 ' + later,
                 'MD5.addChecksum Bay 1 ' + 'A' * 31,
                 'mD5.addChecksum Bay 2 ' + 'A' * 33]
        lines += ['md5.addChecksum Atoll %d %s' % pair for pair in atoll]
        lines += ['game.lockFps 30', 'md5.writeToFile written/levelcheck.con', 'md5.writeToFile ' + outside]
        with open(script, 'w') as out:
            out.write('\n'.join(lines) + '\n')

        output, code = run_server(gamehost, folder)
        check(code == 0, 'start with the checksum script ends with 0, got %r' % code)
        check('up to 30 frames per second' in output, 'the script sets the frame rate limit: ' + output)
        expected = HEADER
        expected += '\nrem *** level: atoll\n'
        for ordinal, digest in sorted(atoll):
            expected += 'md5.addChecksum atoll %d %s\n' % (ordinal, digest.upper())
        expected += '\nrem *** level: bay\n'
        expected += 'md5.addChecksum bay 1 ' + '0' * 32 + '\n'
        expected += 'md5.addChecksum bay 2 ' + '0' * 32 + '\n'
        expected += '\nrem *** level: harbour\n'
        expected += 'md5.addChecksum harbour 3 ' + harbour.upper() + '\n'
        written = os.path.join(folder, 'written', 'levelcheck.con')
        text = open(written).read() if os.path.exists(written) else None
        check(text == expected, 'the written table:\n%r\nexpected:\n%r' % (text, expected))
        check(not os.path.exists(outside), 'no file written outside the server folder')
        if os.path.exists(outside):
            os.remove(outside)

        # The written script, run as the mod's script, writes itself again.
        shutil.copy(written, script)
        with open(script, 'a') as out:
            out.write('md5.writeToFile again.con\n')
        output, code = run_server(gamehost, folder)
        again = os.path.join(folder, 'again.con')
        check(code == 0, 'start with the written script ends with 0, got %r' % code)
        check(os.path.exists(again) and open(again).read() == expected, 'the written script reads back the same')
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print('%d passed, %d failed' % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
