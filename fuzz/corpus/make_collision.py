#!/usr/bin/env python3
# Seed blocks of the collision targets, written to fuzz/corpus/collision_*/
# by the fixture writer of the collision mesh tests.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "engine", "GeomCollision", "tests"))
import collision_blocks as cb  # noqa: E402

blocks = cb.fixtures()
targets = {"collision_simple": ("simple_", "bad_simple_"), "collision_grid": ("grid_", "bad_grid_"),
           "collision_portal": ("portal_", "bad_portal_")}
for target, prefixes in targets.items():
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in blocks.items():
        # Seeds stay small: the deep-tree fixture is for the tests only.
        if name.startswith(prefixes) and len(data) <= 65536:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)

# Bare trees: a leaf, a split with a shared triangle, and damaged ones.
square, tris = cb.square(0.0, 2.0)
positions = square + [(x, y + 1.0, z) for x, y, z in square]
triangles = [t + (7,) for t in tris] + [(a + 4, b + 4, c + 4, 9) for a, b, c in tris]
tree = cb.split((0, 0.5, 0), (0, 1, 0), cb.leaf([2, 3, 0]), cb.split((0, 0, 0), (1, 0, 0), cb.leaf([0, 1]), None))
trees = {
    "leaf.bin": cb.bsp_block(positions, triangles),
    "split.bin": cb.bsp_block(positions, triangles, tree, ref_total=12),
    "empty.bin": cb.bsp_block([], []),
    "bad_reference.bin": cb.bsp_block(positions, triangles, cb.leaf([0, 4])),
    "bad_nodes.bin": cb.bsp_block(positions, triangles, tree, node_count=1),
    "bad_pool.bin": cb.bsp_block(positions, triangles, tree, ref_total=2),
}
trees["cut.bin"] = trees["split.bin"][:-3]
folder = os.path.join(HERE, "collision_bsp")
os.makedirs(folder, exist_ok=True)
for name, data in trees.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
