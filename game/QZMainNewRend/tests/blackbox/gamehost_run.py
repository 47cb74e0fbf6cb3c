"""Runs the real server program on a mod in a folder of its own, as an
operator would: the mod's folder is copied to <folder>/mods/<mod>/, its
content packed into archives with mods/make_archives.py, the server
settings script rewritten to listen on 127.0.0.1 at ports chosen free now
and reserved for the test (game port and LAN query port), and the program
started there with "+overlayPath mods/<mod>/". Its output is collected in the background."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..'))
sys.path.insert(0, os.path.join(REPO, 'tests', 'support'))
import reserved_ports  # noqa: E402


def both_free(port):
    """Whether the UDP port and its TCP twin are free on 127.0.0.1 now."""
    return reserved_ports.is_free(port)


def receive_from(s, sender, timeout, size=65536):
    """The next datagram from `sender` on the socket within `timeout` s
    (else socket.timeout). Others are dropped: the system may give this
    socket a port that another check's client had, and that check's server
    may still be sending to it."""
    deadline = time.monotonic() + timeout
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            raise socket.timeout()
        s.settimeout(left)
        data, source = s.recvfrom(size)
        if source == sender:
            return data


def free_udp_port():
    """A UDP port free on 127.0.0.1, whose TCP twin is free too, reserved
    for this test until its process ends (tests/support/reserved_ports.py):
    the server binds it seconds later, and no other test draws it
    meanwhile."""
    return reserved_ports.draw()


# The top of the port range, kept for the checks of a status query that
# would lie past 65535.
HIGH_PORTS = reserved_ports.HIGHEST + 1


def free_port_and_offset(offset):
    """A UDP port free on 127.0.0.1 with its TCP twin, reserved with the
    port `offset` above it, for a server that opens the second by itself."""
    return reserved_ports.draw((0, offset))


def set_settings(path, values):
    """Replaces (or appends) "game.<key> <value>" lines of a settings script."""
    lines = open(path, encoding='latin-1').read().splitlines() if os.path.exists(path) else []
    done = set()
    out = []
    for line in lines:
        words = line.split(None, 1)
        key = words[0][len('game.'):] if words and words[0].startswith('game.') else None
        match = next((k for k in values if key is not None and k.lower() == key.lower()), None)
        if match is not None:
            out.append('game.%s %s' % (match, values[match]))
            done.add(match)
        else:
            out.append(line)
    out += ['game.%s %s' % (k, v) for k, v in values.items() if k not in done]
    with open(path, 'w', encoding='latin-1') as f:
        f.write('\n'.join(out) + '\n')


AI_LEVEL_START = 'rem --- The AI level'
AI_LEVEL_END = 'rem --- End of the AI level.'


def strip_ai_level(mod):
    """Makes the training grounds of a demo copy (the mod folder) a level
    without bots, as the demo was before it became an AI level: cuts the AI
    block from its Init.con and removes the scripts only an AI level runs
    (ObjectTemplateTweaks.con, SinglePlayer/). Its AI/ scripts stay for the
    checks that run them themselves. A copy without the block is left as
    it is."""
    level = os.path.join(mod, 'content', 'QzTarvish', 'Levels', 'training_grounds')
    init = os.path.join(level, 'Init.con')
    if not os.path.isfile(init):
        return
    lines = open(init, encoding='latin-1').read().splitlines()
    starts = [i for i, l in enumerate(lines) if l.startswith(AI_LEVEL_START)]
    ends = [i for i, l in enumerate(lines) if l.startswith(AI_LEVEL_END)]
    if not starts or not ends or ends[0] < starts[0]:
        return
    kept = lines[:starts[0]] + lines[ends[0] + 1:]
    with open(init, 'w', encoding='latin-1') as f:
        f.write('\n'.join(kept) + '\n')
    tweaks = os.path.join(level, 'ObjectTemplateTweaks.con')
    if os.path.exists(tweaks):
        os.remove(tweaks)
    shutil.rmtree(os.path.join(level, 'SinglePlayer'), ignore_errors=True)


def event_log(server, name):
    """(timestamp, {param: value}) of every event of that name the event log
    holds so far, in the order written."""
    out = []
    for root, _, files in os.walk(server.mod_dir):
        for f in sorted(files):
            if not (f.startswith('ev_') and f.endswith('.xml')):
                continue
            text = open(os.path.join(root, f), encoding='latin-1').read()
            for stamp, body in re.findall(r'<qz:event name="%s" timestamp="([^"]*)">(.*?)</qz:event>' % name,
                                          text, re.S):
                params = dict(re.findall(r'name="([a-z_]+)">([^<]*)<', body))
                try:
                    out.append((float(stamp), params))
                except ValueError:
                    pass
    return out


class Watched:
    """A started program whose output is read in the background: `output`
    is everything it printed so far."""

    def __init__(self, process):
        self.process = process
        self.output = ''
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self.output += line

    def wait_for_output(self, text, timeout=30.0, start=0):
        """Waits until `text` appears in the output after offset `start`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                at = self.output.find(text, start)
            if at >= 0:
                return at
            if self.process.poll() is not None and not self._reader.is_alive():
                return -1
            time.sleep(0.05)
        return -1

    def end(self, signal_number, timeout):
        """Sends the signal (None: none) unless the program has ended, kills
        it when it has not ended `timeout` s later, and reads the rest of its
        output; its exit status."""
        if self.process.poll() is None:
            if signal_number is not None:
                self.process.send_signal(signal_number)
            try:
                self.process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._reader.join(timeout=5)
        return self.process.returncode


class Server(Watched):
    """One running server program; `output` is everything it printed. With
    `console` its standard input stays open for command() lines."""

    def __init__(self, exe, mod_source, mod, settings=None, folder=None, extra_args=(), console=False,
                 ai_level=False):
        self.folder = folder or tempfile.mkdtemp(prefix='gamehost-')
        self.mod = mod
        self.mod_dir = os.path.join(self.folder, 'mods', mod)
        shutil.copytree(mod_source, self.mod_dir)
        if not ai_level:
            strip_ai_level(self.mod_dir)
        self.port = free_udp_port()
        values = {'serverIP': '127.0.0.1', 'serverPort': self.port, 'gameSpyLANPort': free_udp_port(),
                  'serverInternet': 0}
        values.update(settings or {})
        if isinstance(values['serverPort'], int):
            self.port = values['serverPort']
        self.settings = values
        set_settings(os.path.join(self.mod_dir, 'settings', 'serversettings.con'), values)
        subprocess.check_call([sys.executable, os.path.join(REPO, 'mods', 'make_archives.py'),
                               os.path.join(self.folder, 'mods'), os.path.join(self.folder, 'mods')])
        super().__init__(subprocess.Popen([exe, '+overlayPath', 'mods/%s/' % mod] + list(extra_args),
                                          cwd=self.folder, stdin=subprocess.PIPE if console else subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                          errors='replace'))

    def command(self, line):
        """Writes one line to the program's standard input."""
        self.process.stdin.write(line + '\n')
        self.process.stdin.flush()

    def start_line(self, timeout=60.0):
        """The text of the line the server prints after its first "Server
        running" line (level, mode, ports, bots), or None."""
        at = self.wait_for_output('Server running', timeout)
        end = self.wait_for_output('\n', timeout, at) if at >= 0 else -1
        marker = 'Info: gamehost: '
        start = self.wait_for_output(marker, timeout, end) if end >= 0 else -1
        end = self.wait_for_output('\n', timeout, start) if start >= 0 else -1
        if end < 0:
            return None
        with self._lock:
            return self.output[start + len(marker):end]

    def stop(self, runs_may_stop=False):
        """Ends the program as Ctrl-C does; True when it ended with status 0
        and, unless `runs_may_stop`, no script of the mod was stopped for
        its limits (an ordinary mod's scripts run whole)."""
        self.end(2, 20)
        if not runs_may_stop and 'Run stopped after' in self.output:
            print('a script run was stopped for its limits', file=sys.stderr)
            return False
        return self.process.returncode == 0

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def serve(server, play, started, on_failure=None):
    """Waits until the server runs (started names that check), runs
    play(server) and stops the server, printing its output when anything
    failed and calling on_failure() when play did. True when it stopped
    cleanly."""
    ok = False
    try:
        if server.wait_for_output('Server running') < 0:
            raise AssertionError(started)
        play(server)
        ok = True
    finally:
        clean = server.stop()
        if not ok or not clean:
            print(server.output[-6000:])
        if not ok and on_failure:
            on_failure()
        server.remove()
    return clean


def play_demo_copy(exe, prepare, play, settings=None, on_failure=None, console=False, ai_level=False,
                   extra_args=()):
    """Starts the server on a copy of the repository's demo mod that
    prepare(mod folder) has changed, runs play(server, mod folder), and
    stops the server as serve() does. The copy's level plays without bots
    unless ai_level; extra_args follow on the command line. True when it
    stopped cleanly."""
    source = tempfile.mkdtemp(prefix='gamehost-demo-')
    mod = os.path.join(source, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
    if not ai_level:
        strip_ai_level(mod)
    try:
        prepare(mod)
        server = Server(exe, mod, 'demo', settings, console=console, ai_level=ai_level, extra_args=extra_args)
        return serve(server, lambda s: play(s, mod), 'the server starts on the demo mod', on_failure)
    finally:
        shutil.rmtree(source, ignore_errors=True)
