"""Runs the server on a copy of the demo mod whose server start-up script
reads and sets helicopter tuning values through the reflected tree under
"AI" and runs a tree file by its name without extension; the script marks
each answer that is as expected by copying a file to a name of its own.
While the server runs, the remote console's login, which has end-user
access only, is refused the same path.

Tree file: a text tree, root element "WRAPPER_TREE" with VERS "1.1", whose
elements name the path from the root and whose attributes set values.
Remote console wire: see remote_console_client.py.

usage: ai_tree_commands.py <gamehost> <repository root>
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile

import startup_checks
from remote_console_client import PASSWORD, USER, RemoteConsole, accepts, free_port, stop, wait_until

FORWARD = "AI.HeliControlerLight.Behaviours.Forward.ProjScale1"

# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("light_forward_at_start", [FORWARD + " -> v_r"], "0.5"),
    ("light_forward_set", [FORWARD + " 0.7", FORWARD + " -> v_r"], "0.7"),
    ("heavy_forward_unchanged", ["AI.HeliControlerHeavy.Behaviours.Forward.ProjScale1 -> v_r"], "0.5"),
    ("assault_stop_from_tree", ["run helituning", "AI.HeliControlerAssault.Behaviours.Stop.StopSpeed -> v_r"], "6"),
]

TREE = """<?xml version="1.0"?>
<WRAPPER_TREE VERS = "1.1">
<AI><HeliControlerAssault><Behaviours>
  <Stop StopSpeed = "6"></Stop>
</Behaviours></HeliControlerAssault></AI>
</WRAPPER_TREE>
"""


def remote_checks(console_port):
    failed = []
    if not wait_until(lambda: accepts(console_port)):
        return ["remote console port"]
    remote = RemoteConsole(console_port)
    try:
        if remote.login(USER, PASSWORD) != 1:
            return ["remote console login"]
        if remote.run(FORWARD) != ["Unauthorized method!"]:
            failed.append("end-user read refused")
        if remote.run(FORWARD + " 0.1") != ["Unauthorized method!"]:
            failed.append("end-user set refused")
    finally:
        remote.close()
    return failed


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-tree-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS)
        settings = os.path.join(work, "mods", "demo", "settings")
        with open(os.path.join(settings, "helituning.wst"), "w") as f:
            f.write(TREE)
        console_port = free_port(socket.SOCK_STREAM)
        with open(os.path.join(settings, "adminsettings.con"), "w") as f:
            f.write("admin.enableRemoteConsole %s %s %d\n" % (USER, PASSWORD, console_port))
        server = subprocess.Popen([exe, "+overlayPath", "mods/demo/"], cwd=work, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            failed = remote_checks(console_port)
        finally:
            errors = stop(server)
        failed += startup_checks.failed_checks(work, CHECKS)
        if server.returncode != 0:
            failed.append("exit status %s" % server.returncode)
        for name in failed:
            print("failed:", name)
        if failed:
            print(errors.decode(errors="replace")[-3000:])
        print("%d failed" % len(failed))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
