#!/usr/bin/env python3
"""The demo level's camps are hidden from the field: read from the level's
height map and scripts, no place of the ground more than 20 m in front of
a camp's front row of spawn points, up to the rifle's 200 m, sees a
soldier standing on one of them (eyes 3 m up, as a gunner's in a turret,
to the soldier's head 1.6 m up). In front means nearer the Crossroads
along the line between the camps. A camp's own soldiers and its back are
not the field: it is seen from behind and from within.

  demo_camp_cover_check.py <repository>
"""
import math
import os
import struct
import sys

LEVEL = os.path.join('mods', 'demo', 'content', 'QzTarvish', 'Levels', 'training_grounds')
SIDE = 128  # height samples a row
SPACING = 4.0  # m between samples
UNIT = 0.2 / 256  # m a height step
EYE = 3.0
HEAD = 1.6
REACH = 200.0
FRONT = 20.0
STEP = 4.0  # m between the places looked from
MARCH = 0.5  # m between the points a line is tested at
CAMPS = {'TrainingSpawnTeam1': 1, 'TrainingSpawnTeam2': 2}


def heights(root):
    data = open(os.path.join(root, LEVEL, 'Heightmap.raw'), 'rb').read()
    if len(data) != SIDE * SIDE * 2:
        raise ValueError('Heightmap.raw holds %d bytes' % len(data))
    samples = struct.unpack('<%dH' % (SIDE * SIDE), data)

    def sample(i, j):
        return samples[(j % SIDE) * SIDE + (i % SIDE)] * UNIT

    def at(x, z):
        u, w = x / SPACING, z / SPACING
        i, j = int(math.floor(u)), int(math.floor(w))
        fu, fw = u - i, w - j
        return (sample(i, j) * (1 - fu) * (1 - fw) + sample(i + 1, j) * fu * (1 - fw) +
                sample(i, j + 1) * (1 - fu) * fw + sample(i + 1, j + 1) * fu * fw)
    return at


def spawn_points(root):
    """{team: [(x, z)]} of the camps' spawn points."""
    out = {}
    for line in open(os.path.join(root, LEVEL, 'StaticObjects.con'), encoding='latin-1'):
        words = line.split()
        if len(words) >= 3 and words[0] == 'game.spawnObjectAt' and words[1] in CAMPS:
            x, _, z = (float(v) for v in words[2].split('/'))
            out.setdefault(CAMPS[words[1]], []).append((x, z))
    return out


def sees(height, a, b):
    ya = height(*a) + EYE
    yb = height(*b) + HEAD
    n = int(math.hypot(b[0] - a[0], b[1] - a[1]) / MARCH) + 1
    for k in range(1, n):
        t = k / n
        if height(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) > ya + (yb - ya) * t:
            return False
    return True


def main():
    root = sys.argv[1]
    height = heights(root)
    camps = spawn_points(root)
    if sorted(camps) != [1, 2]:
        print('FAILED: spawn points of teams %s only' % sorted(camps))
        return 1
    failures = []
    for team, points in sorted(camps.items()):
        other = camps[3 - team]
        # The unit vector from this camp toward the other one.
        cx, cz = (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))
        ox, oz = (sum(p[0] for p in other) / len(other), sum(p[1] for p in other) / len(other))
        d = math.hypot(ox - cx, oz - cz)
        ux, uz = (ox - cx) / d, (oz - cz) / d
        front = max((p[0] - cx) * ux + (p[1] - cz) * uz for p in points) + FRONT
        seen, looked = [], 0
        steps = int(2 * REACH / STEP) + 1
        for i in range(steps):
            for j in range(steps):
                place = (cx - REACH + i * STEP, cz - REACH + j * STEP)
                if not (0.0 <= place[0] < SIDE * SPACING and 0.0 <= place[1] < SIDE * SPACING):
                    continue
                if (place[0] - cx) * ux + (place[1] - cz) * uz <= front:
                    continue
                near = [p for p in points if math.hypot(p[0] - place[0], p[1] - place[1]) <= REACH]
                if not near:
                    continue
                looked += 1
                if any(sees(height, place, p) for p in near):
                    seen.append((round(place[0]), round(place[1]),
                                 round(min(math.hypot(p[0] - place[0], p[1] - place[1]) for p in near))))
        seen.sort(key=lambda s: s[2])
        print('team %d: %d places in front of the camp looked from, %d see a spawn point%s' % (
            team, looked, len(seen), (', nearest (x, z, m) %s' % seen[:5]) if seen else ''))
        if seen:
            failures.append('team %d\'s spawn points are seen from %d places in front of the camp' % (team, len(seen)))
    for f in failures:
        print('FAILED:', f)
    print('%d passed, %d failed' % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
