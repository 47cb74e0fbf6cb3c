#!/usr/bin/env python3
"""The demo level plays the same from either camp: read from its scripts,
every object of one team has its other team's twin turned half round the
Crossroads (the same place mirrored through the point, a spawn point's or
spawner's heading turned by 180 degrees), every object of neither team a twin of the same kind (the
Quarry's is the Beacon; a spawn point's heading turned as a team's is), every strategic area a twin of the same size, kind
and neighbours, with the sides swapped; the ground within the square the
half turn keeps on the level (0 to twice the point) has the same height
sample and material at every place and its twin, banks about the camps
included; and the point lies where the path
maps' cells of every size up to 64 m lie alike about it, so that the two
sides' paths are alike too.

  demo_level_symmetry_check.py <repository>
"""
import os
import sys

LEVEL = os.path.join('mods', 'demo', 'content', 'QzTarvish', 'Levels', 'training_grounds')
CENTRE = 'DemoControlPoint'
TWINS = {'Quarry': 'Beacon', 'Base1': 'Base2'}
CELLS = (1, 2, 4, 8, 16, 32, 64)  # m
NEAR = 0.01
# The ground's files as the level's script reads them: 128 x 128 16-bit
# height samples and 64 x 64 material bytes over 512 m, rows along z.
WORLD = 512.0
HEIGHTS = ('Heightmap.raw', 128, 2)
MATERIALS = ('Materialmap.raw', 64, 1)


def twin(name):
    for a, b in list(TWINS.items()) + [('Team1', 'Team2')]:
        if a in name:
            return name.replace(a, b)
        if b in name:
            return name.replace(b, a)
    return name


def numbers(text):
    return [float(v) for v in text.split('/')]


def objects(path):
    """[(template, x, z, heading or None)] of the level's placed objects."""
    out, created = [], None
    for line in open(path, encoding='latin-1'):
        words = line.split()
        if len(words) >= 4 and words[0] == 'game.spawnObjectAt':
            x, _, z = numbers(words[2])
            out.append((words[1], x, z, numbers(words[3])[0]))
        elif len(words) >= 2 and words[0] == 'Object.create':
            created = words[1]
        elif len(words) >= 2 and words[0] == 'object.absolutePosition' and created:
            x, _, z = numbers(words[1])
            out.append((created, x, z, None))
    return out


def areas(path):
    """{name: (centre, half extent, side, kinds, neighbours)} of the level's strategic areas."""
    out, active = {}, None
    for line in open(path, encoding='latin-1'):
        words = line.split()
        if not words:
            continue
        command = words[0].lower()
        if command == 'aistrategicarea.create':
            corner, centre = numbers(words[2]), numbers(words[3])
            out[words[1]] = [tuple(centre), (centre[0] - corner[0], centre[1] - corner[1]), 0, set(), set()]
        elif command == 'aistrategicarea.setactive':
            active = out[words[1]]
        elif command == 'aistrategicarea.addneighbour':
            active[4].add(words[1])
        elif command == 'aistrategicarea.addobjecttypeflag':
            active[3].add(words[1])
        elif command == 'aistrategicarea.setside':
            active[2] = int(words[1])
    return out


def ground(root, cx, cz):
    """Failures of the ground's samples whose twins differ: height samples
    lie on the grid's lines, material texels at their squares' centres."""
    failures = []
    for name, side, width in (HEIGHTS, MATERIALS):
        data = open(os.path.join(root, LEVEL, name), 'rb').read()
        if len(data) != side * side * width:
            failures.append('%s holds %d bytes, not %d' % (name, len(data), side * side * width))
            continue
        spacing = WORLD / side
        offset = 0.0 if width == 2 else 0.5
        # The samples of the square from 0 to twice the point each way.
        last = int(2 * min(cx, cz) / spacing - offset)
        differ = []
        for j in range(last + 1):
            for i in range(last + 1):
                ti = int(round((2 * cx) / spacing - 2 * offset - i))
                tj = int(round((2 * cz) / spacing - 2 * offset - j))
                if not (0 <= ti < side and 0 <= tj < side):
                    continue
                at = (j * side + i) * width
                twin_at = (tj * side + ti) * width
                if data[at:at + width] != data[twin_at:twin_at + width]:
                    differ.append(((i + offset) * spacing, (j + offset) * spacing))
        if differ:
            failures.append('%s differs from its twin at %d places, first at %s' % (name, len(differ), differ[:3]))
    return failures


def main():
    root = sys.argv[1]
    failures = []
    placed = objects(os.path.join(root, LEVEL, 'StaticObjects.con'))
    centres = [(x, z) for name, x, z, _ in placed if name == CENTRE]
    if len(centres) != 1:
        print('FAILED: %d objects %s' % (len(centres), CENTRE))
        return 1
    cx, cz = centres[0]
    print('the Crossroads at %g, %g; %d objects placed' % (cx, cz, len(placed)))
    for size in CELLS:
        if (2 * cx / size) % 1 or (2 * cz / size) % 1:
            failures.append('cells of %g m lie differently about %g, %g' % (size, cx, cz))
    for name, x, z, heading in placed:
        want = (twin(name), 2 * cx - x, 2 * cz - z)
        found = [h for n, u, w, h in placed
                 if n == want[0] and abs(u - want[1]) < NEAR and abs(w - want[2]) < NEAR]
        if not found:
            failures.append('%s at %g, %g has no %s at %g, %g' % ((name, x, z) + want))
        elif 'Spawn' in name and not any((h - heading) % 360 == 180 for h in found):
            failures.append('%s at %g, %g heads %g, its twin %s' % (name, x, z, heading, found))
    failures += ground(root, cx, cz)
    level_areas = areas(os.path.join(root, LEVEL, 'AI', 'StrategicAreas.con'))
    for name, (centre, half, side, kinds, neighbours) in level_areas.items():
        other = level_areas.get(twin(name))
        want = (2 * cx - centre[0], 2 * cz - centre[1])
        if other is None or abs(other[0][0] - want[0]) > NEAR or abs(other[0][1] - want[1]) > NEAR:
            failures.append('area %s has no twin %s at %g, %g' % ((name, twin(name)) + want))
            continue
        if other[1] != half or other[3] != kinds or other[4] != {twin(n) for n in neighbours} or \
                other[2] != {0: 0, 1: 2, 2: 1}[side]:
            failures.append('area %s %s and its twin %s differ' % (name, level_areas[name], other))
    for f in failures:
        print('FAILED:', f)
    print('%d passed, %d failed' % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
