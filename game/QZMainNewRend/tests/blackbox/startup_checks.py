"""Shared by the start-up script checks: a copy of the demo mod whose server
start-up script runs (check name, lines, expected answer) rows and marks each
answer that is as expected by copying a file to "ok_<name>", and a server run
that stops once it is up."""
import os
import shutil
import signal
import subprocess
import sys
import time

from gamehost_run import free_udp_port


def prepare(root, work, checks, extra_lines=(), edit=None):
    """edit, when given, is called with the copy's folder before its content
    is packed."""
    shutil.copytree(os.path.join(root, "mods", "demo"), os.path.join(work, "mods", "demo"))
    if edit:
        edit(os.path.join(work, "mods", "demo"))
    subprocess.run([sys.executable, os.path.join(root, "mods", "make_archives.py"),
                    os.path.join(work, "mods"), os.path.join(work, "mods")], check=True)
    settings = os.path.join(work, "mods", "demo", "settings")
    path = os.path.join(settings, "serversettings.con")
    lines = open(path).read().splitlines()
    lines = [l for l in lines if not l.lower().startswith(("game.serverip ", "game.serverport "))]
    lines += ["game.serverIP 127.0.0.1", "game.serverPort %d" % free_udp_port()]
    open(path, "w").write("\n".join(lines) + "\n")
    script = ["var v_r = none"]
    for name, commands, expected in checks:
        script += ["v_r = none"] + commands
        script += ["if v_r == %s" % expected, "fileManager.copyFile mods/demo/init.con ok_%s" % name, "endIf"]
    script += list(extra_lines)
    open(os.path.join(settings, "serverautoexec.con"), "w").write("\n".join(script) + "\n")


def failed_checks(work, checks):
    return [name for name, _, _ in checks if not os.path.exists(os.path.join(work, "ok_" + name))]


def run(exe, work):
    """Starts the server on the demo copy, stops it once it is running (its
    start-up script has run by then); answers its exit status and standard
    error."""
    server = subprocess.Popen([exe, "+overlayPath", "mods/demo/"], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seen = b""
    end = time.monotonic() + 60
    os.set_blocking(server.stderr.fileno(), False)
    while b"Server running" not in seen and time.monotonic() < end and server.poll() is None:
        chunk = server.stderr.read()
        if chunk:
            seen += chunk
        else:
            time.sleep(0.05)
    if server.poll() is None:
        server.send_signal(signal.SIGINT)
    try:
        server.wait(30)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
    rest = server.stderr.read()
    return server.returncode, seen + (rest or b"")
