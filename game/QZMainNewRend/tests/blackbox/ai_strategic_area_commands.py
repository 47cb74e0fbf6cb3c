"""Runs the server on a copy of the demo mod whose server start-up script
starts the AI with "AI.init 0", runs the training grounds' strategic-area
script, selects each of its areas and saves the set-up again; the script
marks each answer that is as expected by copying a file to a name of its
own. The file saved must equal the one the level began with, which the
script format's own writer made.

usage: ai_strategic_area_commands.py <gamehost> <repository root>
"""
import os
import shutil
import subprocess
import sys
import tempfile

import startup_checks

LEVEL = "QzTarvish/Levels/training_grounds/"
AREAS = ["Base1", "Base2", "Beacon", "Crossroads", "Quarry"]

# (check name, lines that leave the answer in v_r, expected answer), in
# order. The level's script runs after the AI starts, as the level will run
# it.
CHECKS = [
    ("no_area_before_the_script", ["AI.init 0", "AIStrategicArea.setActive Quarry -> v_r"], "0"),
] + [
    ("area_" + name, (["run /%sAI/StrategicAreas.con" % LEVEL] if name == AREAS[0] else []) +
     ["AIStrategicArea.setActive %s -> v_r" % name], "1") for name in AREAS
] + [
    ("unknown_area", ["AIStrategicArea.setActive Nowhere -> v_r"], "0"),
    ("crossroads_flags", ["AIStrategicArea.setActive Crossroads", "AIStrategicArea.getObjectTypeFlags -> v_r"],
     "65536"),
    ("base_side", ["AIStrategicArea.setActive Base2", "AIStrategicArea.getSide -> v_r"], "2"),
    ("save_all", ["AIStrategicArea.saveAll -> v_r"], "1"),
]


def main():
    exe, root = sys.argv[1], sys.argv[2]
    writer = os.path.join(root, "game", "ai", "AI", "tests", "strategic_areas_script.py")
    expected = subprocess.run([sys.executable, writer, "--setup", "training_grounds"], check=True,
                              stdout=subprocess.PIPE).stdout
    work = tempfile.mkdtemp(prefix="ai-strategic-areas-")
    try:
        checks = CHECKS
        startup_checks.prepare(root, work, checks)
        status, errors = startup_checks.run(exe, work)
        failed = startup_checks.failed_checks(work, checks)
        if status != 0:
            failed.append("exit status %s" % status)
        saved = [os.path.join(folder, name) for folder, _, names in os.walk(work) for name in names
                 if name.lower() == "strategicareas.con" and "content" not in folder]
        if not saved:
            failed.append("no script saved")
        for path in saved:
            if open(path, "rb").read() != expected:
                failed.append("saved script differs: " + os.path.relpath(path, work))
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
