#!/usr/bin/env python3
# Seed mesh files of the sm_file target, written to fuzz/corpus/sm_file/ by
# the fixture writer of the mesh template tests.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "engine", "geometry", "tests"))
import sm_files  # noqa: E402

sm_files.cb.write_all(os.path.join(HERE, "sm_file"), sm_files.fixtures())
