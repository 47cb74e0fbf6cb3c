"""Shared by the start-up script checks: a copy of the demo mod whose server
start-up script runs (check name, lines, expected answer) rows and marks each
answer that is as expected by copying a file to "ok_<name>", a server run
that stops once it is up, and lines the remote console's end-user login must
be refused (remote console wire: see remote_console_client.py)."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from gamehost_run import free_udp_port, set_settings, strip_ai_level
from remote_console_client import PASSWORD, USER, RemoteConsole, accepts, wait_until


def prepare(root, work, checks, extra_lines=(), edit=None):
    """The copy's level plays without bots, so the checks see the AI as the
    start-up script alone sets it up. edit, when given, is called with the
    copy's folder before its content is packed."""
    shutil.copytree(os.path.join(root, "mods", "demo"), os.path.join(work, "mods", "demo"))
    strip_ai_level(os.path.join(work, "mods", "demo"))
    if edit:
        edit(os.path.join(work, "mods", "demo"))
    subprocess.run([sys.executable, os.path.join(root, "mods", "make_archives.py"),
                    os.path.join(work, "mods"), os.path.join(work, "mods")], check=True)
    settings = os.path.join(work, "mods", "demo", "settings")
    path = os.path.join(settings, "serversettings.con")
    # Every port it opens is drawn here: the shipped settings serve the
    # internet queries, at a fixed port and one derived from the game port,
    # either of which another test may have drawn meanwhile.
    set_settings(path, {"serverIP": "127.0.0.1", "serverPort": free_udp_port(), "serverInternet": 0,
                        "gameSpyLANPort": free_udp_port()})
    script = ["var v_r = none"]
    for name, commands, expected in checks:
        script += ["v_r = none"] + commands
        script += ["if v_r == %s" % expected, "fileManager.copyFile mods/demo/init.con ok_%s" % name, "endIf"]
    script += list(extra_lines)
    open(os.path.join(settings, "serverautoexec.con"), "w").write("\n".join(script) + "\n")


def drop_level_lines(mod, unwanted):
    """Drops the lines of the levels' scripts for which unwanted(line) holds."""
    levels = os.path.join(mod, "content", "QzTarvish", "Levels")
    for folder, _, files in os.walk(levels):
        for name in files:
            if not name.lower().endswith(".con"):
                continue
            path = os.path.join(folder, name)
            lines = open(path).read().splitlines()
            kept = [l for l in lines if not unwanted(l)]
            if kept != lines:
                open(path, "w").write("\n".join(kept) + "\n")


def failed_checks(work, checks):
    return [name for name, _, _ in checks if not os.path.exists(os.path.join(work, "ok_" + name))]


def refusals(errors):
    """Each script error joined with the line it names."""
    lines = errors.splitlines()
    return [a + b" " + b for a, b in zip(lines, lines[1:] + [b""]) if b"Script error" in a]


def start(exe, work):
    """Starts the server on the demo copy, its standard error read as it
    comes (see stop_when_running)."""
    server = subprocess.Popen([exe, "+overlayPath", "mods/demo/"], cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.set_blocking(server.stderr.fileno(), False)
    return server


def stop_when_running(server):
    """Waits until the server is running (its start-up script has run by
    then), stops it; answers its exit status and standard error."""
    seen = b""
    end = time.monotonic() + 60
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


def run(exe, work):
    """Starts the server on the demo copy and stops it once it is running;
    answers its exit status and standard error."""
    return stop_when_running(start(exe, work))


def open_remote_console(work):
    """Has the copy's administration script open the remote console at a
    free port; answers the port."""
    port = free_udp_port()
    with open(os.path.join(work, "mods", "demo", "settings", "adminsettings.con"), "w") as f:
        f.write("admin.enableRemoteConsole %s %s %d\n" % (USER, PASSWORD, port))
    return port


def answered_remotely(port, answers):
    """Logs in (end-user access) and runs each (line, answer); answers the
    failures."""
    if not wait_until(lambda: accepts(port)):
        return ["remote console port"]
    remote = RemoteConsole(port)
    try:
        if remote.login(USER, PASSWORD) != 1:
            return ["remote console login"]
        return ["end-user line answered: " + l for l, answer in answers if remote.run(l) != [answer]]
    finally:
        remote.close()


def run_checks(exe, work, checks, remote_lines, remote_answers=()):
    """Runs the server with the remote console open, has each remote line
    refused to the end-user login and each (line, answer) of remote_answers
    answered so, and stops the server once it is running; answers the
    failures (remote lines, checks, exit status) and standard error."""
    port = open_remote_console(work)
    server = start(exe, work)
    try:
        failed = answered_remotely(port, [(l, "Unauthorized method!") for l in remote_lines] + list(remote_answers))
    finally:
        status, errors = stop_when_running(server)
    failed += failed_checks(work, checks)
    if status != 0:
        failed.append("exit status %s" % status)
    return failed, errors


def report(failed, errors):
    """Prints the failures (with the server's last errors); answers the exit
    status."""
    for name in failed:
        print("failed:", name)
    if failed:
        print(errors.decode(errors="replace")[-3000:])
    print("%d failed" % len(failed))
    return 1 if failed else 0


def run_copy_checks(exe, root, checks, prefix, extra_checks, **prepare_options):
    """Prepares a demo copy with the checks, runs the server once and
    reports: the failed checks, those extra_checks(errors) names, and a
    non-zero exit status. Answers the process exit code."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        prepare(root, work, checks, **prepare_options)
        status, errors = run(exe, work)
        failed = failed_checks(work, checks) + extra_checks(errors)
        if status != 0:
            failed.append("exit status %s" % status)
        for name in failed:
            print("failed:", name)
        if failed:
            print(errors.decode(errors="replace")[-3000:])
        print("%d checks, %d failed" % (len(checks), len(failed)))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)
