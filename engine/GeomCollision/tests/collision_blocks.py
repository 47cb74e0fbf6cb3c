#!/usr/bin/env python3
"""Writer of the collision blocks a mesh file carries, from their format:
the simple collision mesh (version 5), the collision tree, the grid
collision mesh (version 2) and the portal mesh (versions 0 to 4), plus
damaged variants. Little-endian throughout; floats are IEEE single.

Triangle normals follow the tree's winding rule, normalize((C - A) x (B - A)):
a segment hits a triangle only when it runs from that normal's side to the
other.

Run as `collision_blocks.py <folder>` to write the test fixtures there."""
import math
import os
import struct
import sys


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normal_of(a, b, c):
    if a is None or b is None or c is None:
        return (0.0, 0.0, 0.0)
    n = cross(sub(c, a), sub(b, a))
    length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
    return (0.0, 0.0, 0.0) if length == 0 else (n[0] / length, n[1] / length, n[2] / length)


def at(values, index):
    """The entry, or None for an index a damaged fixture puts out of range."""
    return values[index] if index < len(values) else None


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def vec(v):
    return struct.pack("<3f", *v)


# --- collision tree ---------------------------------------------------------
# A tree is ("leaf", [triangle indexes]) or
# ("split", plane point, plane normal, front tree or None, back tree or None).

def leaf(indexes):
    return ("leaf", list(indexes))


def split(point, normal, front, back):
    return ("split", point, normal, front, back)


def _count_nodes(tree):
    if tree is None:
        return 0
    if tree[0] == "leaf":
        return 1
    return 1 + _count_nodes(tree[3]) + _count_nodes(tree[4])


def _count_refs(tree):
    if tree is None:
        return 0
    if tree[0] == "leaf":
        return len(tree[1])
    return _count_refs(tree[3]) + _count_refs(tree[4])


def _node(tree):
    if tree[0] == "leaf":
        out = vec((0, 0, 0)) + vec((0, 0, 0)) + u32(len(tree[1]), *tree[1])
        return out + b"\0" + b"\0"
    _, point, normal, front, back = tree
    out = vec(point) + vec(normal) + u32(0)
    out += (b"\1" + _node(front)) if front else b"\0"
    out += (b"\1" + _node(back)) if back else b"\0"
    return out


def bsp_block(positions, triangles, tree=None, ref_total=None, node_count=None, last_check=0):
    """triangles: (i0, i1, i2, material); the tree defaults to one leaf."""
    if tree is None:
        tree = leaf(range(len(triangles)))
    refs = _count_refs(tree) if ref_total is None else ref_total
    nodes = _count_nodes(tree) - 1 if node_count is None else node_count
    out = u32(refs, nodes, len(triangles))
    for i0, i1, i2, material in triangles:
        n = normal_of(*(at(positions, i) for i in (i0, i1, i2)))
        out += vec(n) + u32(last_check, i0, i1, i2, material)
    return out + _node(tree)


def bsp_chain(positions, triangles, depth):
    """A tree of `depth` nodes below the root, each the front child of the
    one before, the last a leaf of every triangle: as deep as a block can
    make it, written without recursion."""
    out = u32(len(triangles), depth, len(triangles))
    for i0, i1, i2, material in triangles:
        out += vec(normal_of(*(at(positions, i) for i in (i0, i1, i2)))) + u32(0, i0, i1, i2, material)
    step = vec((0, -1000, 0)) + vec((0, 1, 0)) + u32(0) + b"\1"
    out += step * depth
    out += vec((0, 0, 0)) + vec((0, 0, 0)) + u32(len(triangles), *range(len(triangles))) + b"\0\0"
    return out + b"\0" * depth


# --- simple collision mesh ---------------------------------------------------

def simple_block(positions, triangles, tree=None, vertex_materials=None, padding=0, version=5, **bsp):
    out = u32(version, len(positions))
    for i, p in enumerate(positions):
        material = vertex_materials[i] if vertex_materials else 0
        out += vec(p) + struct.pack("<HH", material, padding)
    out += u32(len(triangles))
    for i0, i1, i2, material in triangles:
        out += struct.pack("<4H", i0, i1, i2, material)
    if "chain" in bsp:
        return out + bsp_chain(positions, triangles, bsp["chain"])
    return out + bsp_block(positions, triangles, tree, **bsp)


# --- grid collision mesh -----------------------------------------------------

def _lists(cells, size, end, fmt):
    """cells: {(x, z): [entries]} -> (start offsets, packed list array)."""
    starts, entries = [], []
    for index in range(size * size):
        x, z = divmod(index, size)  # cell (x, z) sits at z + x * size
        starts.append(len(entries))
        entries.extend(cells.get((x, z), []))
        entries.append(end)
    return starts, entries


def _vector(fmt, values):
    return u32(len(values)) + b"".join(struct.pack("<" + fmt, v) for v in values)


def _vec_vector(values):
    return u32(len(values)) + b"".join(vec(v) for v in values)


def grid_leaf(rect, cells_per_unit, size, cells, use16=True, starts=None, lists=None):
    """rect: (xmin, zmin, xmax, zmax); cells: {(x, z): [triangles]}."""
    end = 0xFFFF if use16 else 0xFFFFFFFF
    s, entries = _lists(cells, size, end, "H" if use16 else "I")
    starts = s if starts is None else starts
    entries = entries if lists is None else lists
    out = struct.pack("<4ffI", rect[0], rect[1], rect[2], rect[3], cells_per_unit, size) + (b"\1" if use16 else b"\0")
    out += _vector("I", starts)
    out += _vector("H", entries if use16 else [])
    out += _vector("I", [] if use16 else entries)
    return out


def grid_block(rect, size, top_cells, positions, triangles, materials, leaves, vertex_normals=None,
               normal_indexes=None, face_normals=None, version=2, top_starts=None, top_lists=None):
    """top_cells: {(x, z): [leaf indexes]}; triangles: (i0, i1, i2);
    leaves: bytes from grid_leaf."""
    s, entries = _lists(top_cells, size, 0xFFFF, "H")
    starts = s if top_starts is None else top_starts
    entries = entries if top_lists is None else top_lists
    if face_normals is None:
        face_normals = [normal_of(*(at(positions, i) for i in t)) for t in triangles]
    if vertex_normals is None:
        vertex_normals = face_normals
        normal_indexes = [k for k in range(len(triangles)) for _ in range(3)]
    out = u32(version) + struct.pack("<4f", rect[0], rect[1], rect[2], rect[3]) + u32(size)
    out += _vector("I", starts) + _vector("H", entries)
    out += _vec_vector(positions)
    out += _vector("I", [i for t in triangles for i in t])
    out += _vec_vector(vertex_normals)
    out += _vector("I", normal_indexes)
    out += _vector("B", materials)
    out += _vec_vector(face_normals)
    out += u32(len(leaves)) + b"".join(leaves)
    return out


def cells_under(positions, triangles, rect, cells_per_unit, size):
    """Leaf cells each triangle's x-z box overlaps."""
    cells = {}
    for t, tri in enumerate(triangles):
        xs = [positions[i][0] for i in tri]
        zs = [positions[i][2] for i in tri]
        x0 = max(0, int((min(xs) - rect[0]) * cells_per_unit))
        x1 = min(size - 1, int((max(xs) - rect[0]) * cells_per_unit))
        z0 = max(0, int((min(zs) - rect[1]) * cells_per_unit))
        z1 = min(size - 1, int((max(zs) - rect[1]) * cells_per_unit))
        for x in range(x0, x1 + 1):
            for z in range(z0, z1 + 1):
                cells.setdefault((x, z), []).append(t)
    return cells


def one_leaf_grid(positions, triangles, materials, rect, top_size, leaf_size, use16=True, **extra):
    """A grid whose single leaf covers the whole rectangle."""
    per_unit = leaf_size / (rect[2] - rect[0])
    cells = cells_under(positions, triangles, rect, per_unit, leaf_size)
    top = {(x, z): [0] for x in range(top_size) for z in range(top_size)}
    the_leaf = grid_leaf(rect, per_unit, leaf_size, cells, use16)
    return grid_block(rect, top_size, top, positions, triangles, materials, [the_leaf], **extra)


def hills(quads=32, step=2.0, top_size=4):
    """Rolling ground of quads x quads squares of side `step`, two upward
    triangles each, over a top grid of top_size x top_size cells, one leaf
    per top cell with one leaf cell per square. Each triangle is listed in
    its own square's cell only, so cells nearer along a segment hold only
    nearer triangles. Returns the block and the triangle soup: a count, then
    per triangle its three corners and the face normal the block carries."""
    def height(x, z):
        return 3.0 * math.sin(0.37 * x) * math.cos(0.29 * z) + 1.5 * math.sin(0.11 * (x + z))

    positions = [(i * step, height(i * step, j * step), j * step) for i in range(quads + 1) for j in range(quads + 1)]

    def at(i, j):
        return i * (quads + 1) + j

    triangles, square_of = [], []
    for i in range(quads):
        for j in range(quads):
            triangles += [(at(i, j), at(i + 1, j), at(i + 1, j + 1)), (at(i, j), at(i + 1, j + 1), at(i, j + 1))]
            square_of += [(i, j), (i, j)]
    side = quads * step
    rect = (0.0, 0.0, side, side)
    fine = quads // top_size
    leaf_side = side / top_size
    leaves = []
    for lx in range(top_size):
        for lz in range(top_size):
            cells = {}
            for t, (i, j) in enumerate(square_of):
                if i // fine == lx and j // fine == lz:
                    cells.setdefault((i % fine, j % fine), []).append(t)
            leaf_rect = (lx * leaf_side, lz * leaf_side, (lx + 1) * leaf_side, (lz + 1) * leaf_side)
            leaves.append(grid_leaf(leaf_rect, 1.0 / step, fine, cells))
    top = {(x, z): [x * top_size + z] for x in range(top_size) for z in range(top_size)}
    materials = [t % 5 for t in range(len(triangles))]
    block = grid_block(rect, top_size, top, positions, triangles, materials, leaves)
    soup = u32(len(triangles))
    for t in triangles:
        corners = [positions[i] for i in t]
        soup += b"".join(vec(c) for c in corners) + vec(normal_of(*corners))
    return block, soup


# --- portal mesh -------------------------------------------------------------

def portal_fan(portals):
    """The tree's vertices and triangles of the portals, as the mesh makes them."""
    positions, triangles = [], []
    for p, portal in enumerate(portals):
        base = len(positions)
        positions.extend(portal)
        for i in range(1, len(portal) - 1):
            triangles.append((base, base + i, base + i + 1, p))
    return positions, triangles


def portal_block(version, portals, tree=None, triangles=None):
    out = u32(version, len(portals))
    for portal in portals:
        out += u32(len(portal)) + b"".join(vec(v) for v in portal)
    if version >= 2:
        positions, fan = portal_fan(portals)
        out += bsp_block(positions, fan if triangles is None else triangles, tree)
    return out


# --- fixtures ----------------------------------------------------------------

def square(y, size=1.0, cx=0.0, cz=0.0):
    """Two triangles of a horizontal square facing up (+y) under the rule."""
    h = size / 2
    pos = [(cx - h, y, cz - h), (cx + h, y, cz - h), (cx + h, y, cz + h), (cx - h, y, cz + h)]
    # Corner orders for which (C - A) x (B - A) points up.
    return pos, [(0, 1, 2), (0, 2, 3)]


def fixtures():
    f = {}
    # Simple mesh: an upward floor square at y 0 (material 7) and an
    # upward square at y 1 (material 90), split by the plane y = 0.5.
    lower, tris = square(0.0, 2.0)
    upper, _ = square(1.0, 2.0)
    positions = lower + upper
    triangles = [t + (7,) for t in tris] + [(a + 4, b + 4, c + 4, 90) for a, b, c in tris]
    tree = split((0, 0.5, 0), (0, 1, 0), leaf([2, 3]), leaf([0, 1]))
    f["simple_two_floors.bin"] = simple_block(positions, triangles, tree, vertex_materials=[7] * 4 + [90] * 4,
                                              padding=0xBEEF, ref_total=9, last_check=3)
    f["simple_empty.bin"] = simple_block([], [])
    f["simple_deep_chain.bin"] = simple_block(positions, triangles, chain=60000)
    f["simple_version4.bin"] = simple_block(positions, triangles, version=4)
    f["simple_version6.bin"] = simple_block(positions, triangles, version=6)
    good = f["simple_two_floors.bin"]
    # Damaged variants: each must be refused.
    f["bad_simple_vertex_index.bin"] = simple_block(positions, triangles[:3] + [(0, 1, 8, 90)], tree, ref_total=9)
    f["bad_simple_face_reference.bin"] = simple_block(positions, triangles,
                                                      split((0, 0.5, 0), (0, 1, 0), leaf([2, 4]), leaf([0, 1])))
    f["bad_simple_pool.bin"] = simple_block(positions, triangles, tree, ref_total=3)
    f["bad_simple_too_few_nodes.bin"] = simple_block(positions, triangles, tree, node_count=1)
    f["bad_simple_too_many_nodes.bin"] = simple_block(positions, triangles, tree, node_count=3)
    f["bad_simple_vertex_count.bin"] = u32(5, 0x10000000) + good[8:]
    f["bad_simple_face_count.bin"] = simple_block(positions, triangles[:3], tree)
    for cut in (3, 9, 8 + 16 * 8 + 2, len(good) - 40, len(good) - 1):
        f["bad_simple_cut_%d.bin" % cut] = good[:cut]

    # Grid mesh: a 4 x 4 rectangle from (0, 0), a top grid of 2 x 2 cells,
    # one leaf with 4 x 4 cells; two upward floors, at y 0 (material 3,
    # listed first) and at y 1 (material 4).
    lower, tris = square(0.0, 4.0, 2.0, 2.0)
    upper, _ = square(1.0, 4.0, 2.0, 2.0)
    g_pos = lower + upper
    g_tris = [tuple(t) for t in tris] + [(a + 4, b + 4, c + 4) for a, b, c in tris]
    rect = (0.0, 0.0, 4.0, 4.0)
    f["grid_floors.bin"] = one_leaf_grid(g_pos, g_tris, [3, 3, 4, 4], rect, 2, 4)
    f["grid_floors32.bin"] = one_leaf_grid(g_pos, g_tris, [3, 3, 4, 4], rect, 2, 4, use16=False)
    # Corner normals all (0.6, 0.8, 0) for the interpolation.
    f["grid_tilted_normals.bin"] = one_leaf_grid(g_pos, g_tris, [3, 3, 4, 4], rect, 2, 4,
                                                 vertex_normals=[(0.6, 0.8, 0.0)],
                                                 normal_indexes=[0] * 12)
    f["grid_version1.bin"] = one_leaf_grid(g_pos, g_tris, [3, 3, 4, 4], rect, 2, 4, version=1)
    per_unit = 1.0
    cells = cells_under(g_pos, g_tris, rect, per_unit, 4)
    good_leaf = grid_leaf(rect, per_unit, 4, cells)
    top = {(x, z): [0] for x in range(2) for z in range(2)}

    def grid(**kw):
        leaves = kw.pop("leaves", [good_leaf])
        r = kw.pop("rect", rect)
        return grid_block(r, 2, top, g_pos, g_tris, [3, 3, 4, 4], leaves, **kw)

    f["bad_grid_no_width.bin"] = grid(rect=(0.0, 0.0, 0.0, 4.0))
    f["bad_grid_no_depth.bin"] = grid(rect=(0.0, 4.0, 4.0, 4.0))
    f["bad_grid_cell_offset.bin"] = grid(top_starts=[0, 2, 4, 99])
    f["bad_grid_cell_count.bin"] = grid(top_starts=[0, 2, 4])
    f["bad_grid_no_end_marker.bin"] = grid(top_starts=[0, 2, 4, 6], top_lists=[0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0])
    f["bad_grid_leaf_index.bin"] = grid(top_lists=[0, 0xFFFF, 1, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF])
    f["bad_grid_triangle_index.bin"] = grid(leaves=[grid_leaf(rect, per_unit, 4, {(0, 0): [0, 4]})])
    f["bad_grid_leaf_offset.bin"] = grid(leaves=[grid_leaf(rect, per_unit, 4, cells, starts=[0] * 15 + [500])])
    f["bad_grid_leaf_no_end.bin"] = grid(leaves=[grid_leaf(rect, per_unit, 1, {}, starts=[0], lists=[0, 1])])
    f["bad_grid_vertex_index.bin"] = grid_block(rect, 2, top, g_pos, g_tris[:3] + [(0, 1, 8)], [3, 3, 4, 4],
                                                [good_leaf])
    f["bad_grid_materials.bin"] = grid_block(rect, 2, top, g_pos, g_tris, [3, 3, 4], [good_leaf])
    f["bad_grid_normal_index.bin"] = grid(vertex_normals=[(0, 1, 0)], normal_indexes=[0] * 11 + [1])
    f["bad_grid_leaf_count.bin"] = grid()[:-len(good_leaf) - 4] + u32(0x7FFFFFFF) + good_leaf
    f["grid_hills.bin"], f["grid_hills_triangles.bin"] = hills()
    g = f["grid_floors.bin"]
    for cut in (2, 30, len(g) // 2, len(g) - 1):
        f["bad_grid_cut_%d.bin" % cut] = g[:cut]

    # Portal mesh: two unit squares in the planes z = 0 and z = 2, facing
    # -z (a segment along +z crosses them front to back).
    def door(z):
        return [(0.0, 0.0, z), (1.0, 0.0, z), (1.0, 1.0, z), (0.0, 1.0, z)]

    doors = [door(0.0), door(2.0), [(5.0, 5.0, 5.0), (6.0, 5.0, 5.0)]]
    for version in range(5):
        f["portal_v%d.bin" % version] = portal_block(version, doors)
    positions, fan = portal_fan(doors)
    f["portal_v4_split.bin"] = portal_block(4, doors, split((0, 0, 1), (0, 0, 1), leaf([2, 3]), leaf([0, 1])))
    f["bad_portal_material.bin"] = portal_block(4, doors, triangles=fan[:3] + [(4, 5, 6, 3)])
    f["bad_portal_corner.bin"] = portal_block(4, doors, triangles=fan[:3] + [(4, 1, 2, 1)])
    f["bad_portal_count.bin"] = u32(4, 0x40000000) + portal_block(4, doors)[8:]
    f["bad_portal_vertex_count.bin"] = u32(0, 1, 0x20000000) + vec((0, 0, 0))
    p4 = f["portal_v4.bin"]
    for cut in (6, 40, len(p4) - 1):
        f["bad_portal_cut_%d.bin" % cut] = p4[:cut]
    f["bad_portal_v3_tree.bin"] = portal_block(3, doors, split((0, 0, 1), (0, 0, 1), leaf([2, 9]), None))
    return f


def write_all(folder, files):
    """Writes each named fixture into folder."""
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    write_all(sys.argv[1], fixtures())


if __name__ == "__main__":
    main()
