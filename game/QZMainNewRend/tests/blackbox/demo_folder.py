"""A copy of the demo mod laid out as gamehost_run.Server lays it out (in a
folder of its own, on 127.0.0.1 at ports chosen free now, its content
packed), for checks that start the program themselves: to change the
packed archives before the start, or to hold its output pipes."""
import glob
import os
import shutil
import socket
import subprocess
import sys
import time

from gamehost_run import REPO, free_udp_port, receive_from, set_settings, strip_ai_level


class DemoFolder:
    """`folder`/mods/demo/, packed; `port` and `lan_port` are the game port
    and the LAN server-browser query port. With ai_level the level keeps its
    bots. edit(mod folder), when given, runs before the packing."""

    def __init__(self, folder, ai_level=False, settings=None, edit=None):
        self.folder = folder
        self.mod_dir = os.path.join(folder, 'mods', 'demo')
        shutil.copytree(os.path.join(REPO, 'mods', 'demo'), self.mod_dir)
        if not ai_level:
            strip_ai_level(self.mod_dir)
        if edit:
            edit(self.mod_dir)
        self.port = free_udp_port()
        self.lan_port = free_udp_port()
        values = {'serverIP': '127.0.0.1', 'serverPort': self.port, 'gameSpyLANPort': self.lan_port,
                  'serverInternet': 0}
        values.update(settings or {})
        set_settings(os.path.join(self.mod_dir, 'settings', 'serversettings.con'), values)
        mods = os.path.join(folder, 'mods')
        subprocess.check_call([sys.executable, os.path.join(REPO, 'mods', 'make_archives.py'), mods, mods])

    def archive(self, name):
        return os.path.join(self.mod_dir, 'archives', name)

    def start(self, exe, **popen):
        """The program started in the folder on the copy; popen names its
        standard input and outputs (subprocess.Popen's keywords)."""
        popen.setdefault('stdin', subprocess.DEVNULL)
        return subprocess.Popen([exe, '+overlayPath', 'mods/demo/'], cwd=self.folder, **popen)

    def pid_file(self):
        return os.path.join(self.mod_dir, 'qztarvish.pid')

    def log_text(self):
        """The server's log file (logs/qzlog_<host name>.log), '' while
        there is none."""
        texts = []
        for path in glob.glob(os.path.join(self.mod_dir, 'logs', 'qzlog_*.log')):
            with open(path, encoding='latin-1') as f:
                texts.append(f.read())
        return ''.join(texts)

    def wait_for_log(self, text, timeout, process=None):
        """Waits until the log file holds `text`; False at the time-out or
        once the process ended without it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.log_text():
                return True
            if process is not None and process.poll() is not None:
                return text in self.log_text()
            time.sleep(0.05)
        return False


def lan_query(port, timeout=2.0, tries=10):
    """The LAN server-browser query's key-value answer for the server keys
    (FE FD 00, a 4-byte id, FF 00 00), as a dict; None without an answer."""
    ident = b'PIPE'
    for _ in range(tries):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.sendto(b'\xfe\xfd\x00' + ident + b'\xff\x00\x00', ('127.0.0.1', port))
            answer = receive_from(s, ('127.0.0.1', port), timeout)
        except socket.timeout:
            continue
        finally:
            s.close()
        if answer[:5] != b'\x00' + ident:
            return None
        fields = answer[5:].split(b'\x00')
        keys = {}
        for i in range(0, len(fields) - 1, 2):
            if not fields[i]:
                break
            keys[fields[i].decode('latin-1')] = fields[i + 1].decode('latin-1')
        return keys
    return None
