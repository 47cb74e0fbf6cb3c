#!/usr/bin/env python3
"""Builds the demo level's path-finding maps into a copy of the mod, as make
run does, and runs the bots' training_grounds test on them.

Usage: training_grounds_paths.py <demo_path_maps program> <AIBot_tests> <checkout>"""
import os
import shutil
import subprocess
import sys
import tempfile


def main(program, tests, checkout):
    with tempfile.TemporaryDirectory() as folder:
        mod = os.path.join(folder, "demo")
        shutil.copytree(os.path.join(checkout, "mods", "demo"), mod)
        built = subprocess.run([sys.executable, os.path.join(checkout, "mods", "demo_maps.py"), program, mod],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
        print(built.stdout)
        if built.returncode != 0:
            return 1
        maps = os.path.join(mod, "content", "QzTarvish", "Levels", "training_grounds", "Pathfinding")
        env = dict(os.environ, GAMEHOST_TRAINING_MAPS=maps)
        return subprocess.run([tests, "--gtest_filter=BotTrainingGroundsTest.*"], env=env, timeout=600).returncode


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
