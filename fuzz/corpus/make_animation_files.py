#!/usr/bin/env python3
# Seed files of the animation targets (skeleton_file, bone_animation,
# skin_file, animation_cache), written to fuzz/corpus/<target>/ by the
# fixture writer of the animation library's tests.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "engine", "BoneAnimation", "tests"))
import anim_files  # noqa: E402

TARGETS = {".skl": "skeleton_file", ".baf": "bone_animation", ".skn": "skin_file", ".cache": "animation_cache"}

seeds = {target: {} for target in TARGETS.values()}
for name, data in anim_files.fixtures().items():
    target = TARGETS.get(os.path.splitext(name)[1])
    if target:
        seeds[target][name] = data
for target, items in seeds.items():
    anim_files.write_all(os.path.join(HERE, target), items)
