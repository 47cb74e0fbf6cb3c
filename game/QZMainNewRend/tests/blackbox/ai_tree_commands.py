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
import sys
import tempfile

import startup_checks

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


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-tree-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS)
        with open(os.path.join(work, "mods", "demo", "settings", "helituning.wst"), "w") as f:
            f.write(TREE)
        failed, errors = startup_checks.run_checks(exe, work, CHECKS, [FORWARD, FORWARD + " 0.1"])
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
