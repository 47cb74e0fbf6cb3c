#!/usr/bin/env python3
"""Reads the binary settings trees (".wbt") of an emitter template and a
sprite particle template with a reader written from the file format, checks
every value image the effect templates put there, edits values in the image
and has the server's reader load them back.

Usage: effect_tree_reader.py <dump program>

File: the version text and a NUL; N (u32) and N table entries (name, NUL,
creator byte); then the root record: wrapper index (u32), creator index
(u32), name and NUL, L (u32) leaves of index (u32), length S (u16), S bytes
and a set byte, C (u32) child records. Little-endian, unpadded.
"""

import os
import struct
import subprocess
import sys
import tempfile

EMITTER_PROPERTIES = {
    "template", "useCameraOrientation", "looping", "startAtCreation", "intensityAtSpeed",
    "addEmitterSpeed", "emitterSpeedScale", "startProbability", "lodDistance", "intensityOverTime",
    "delay", "timeToLive", "intensity", "relativePositionInDof", "relativePositionInUp",
    "relativePositionInRight", "positionalSpeedInDof", "positionalSpeedInUp", "positionalSpeedInRight",
    "rotationalSpeedInDof", "rotationalSpeedInUp", "rotationalSpeedInRight", "startRotation",
    "hasOverDamage", "noPhysics", "showInFirstPerson", "showInThirdPerson", "addChild",
    "moveToWaterSurface", "forceEmission",
}

FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)
        print("FAIL:", what)


class Cursor:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("image ends at %d, %d more bytes wanted" % (len(self.data), n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack('<H', self.take(2))[0]

    def u32(self):
        return struct.unpack('<I', self.take(4))[0]

    def text(self):
        end = self.data.index(b'\0', self.pos)
        s = self.data[self.pos:end].decode('latin-1')
        self.pos = end + 1
        return s


def read_record(c, table):
    rec = {'wrapper': c.u32(), 'creator': c.u32(), 'name': c.text(), 'leaves': [], 'children': []}
    for _ in range(c.u32()):
        index = c.u32()
        size = c.u16()
        value = c.take(size)
        c.u8()  # set flag
        rec['leaves'].append((index, value))
    for _ in range(c.u32()):
        rec['children'].append(read_record(c, table))
    return rec


def read_tree(path):
    data = open(path, 'rb').read()
    c = Cursor(data)
    version = c.text()
    table = []
    for _ in range(c.u32()):
        table.append((c.text(), c.u8()))
    root = read_record(c, table)
    check(c.pos == len(data), "%s: %d bytes left after the root record" % (path, len(data) - c.pos))
    return data, version, table, root


def leaf_map(rec, table):
    return {table[i][0]: v for i, v in rec['leaves']}


def f32(b):
    return struct.unpack('<f', b)[0]


def curve(b):
    """A 424-byte curve image: default, 101 samples, four key words."""
    check(len(b) == 424, "a curve image has 424 bytes, not %d" % len(b))
    fields = struct.unpack('<f101f4I', b)
    return fields[0], list(fields[1:102]), list(fields[102:106])


def has_key(keys, i):
    return bool(keys[i // 32] >> (i % 32) & 1)


def rand_dist(b):
    """A random distribution: kind name and NUL, two floats, one flag byte."""
    end = b.index(b'\0')
    a, bb, flag = struct.unpack('<ffB', b[end + 1:])
    return b[:end].decode(), a, bb, flag


def find_leaf(data, table, rec, name):
    """Offset of the value bytes of the named leaf in the image."""
    # Walk the image again to learn offsets: header, table, record head.
    c = Cursor(data)
    c.text()
    for _ in range(c.u32()):
        c.text()
        c.u8()
    c.u32(); c.u32(); c.text()
    for _ in range(c.u32()):
        index = c.u32()
        size = c.u16()
        if table[index][0] == name:
            return c.pos, size
        c.take(size)
        c.u8()
    raise KeyError(name)


def run(dump, *args):
    out = subprocess.run([dump] + list(args), capture_output=True, text=True, timeout=60)
    check(out.returncode == 0, "%s %s exited with %d: %s" % (dump, args, out.returncode, out.stderr))
    return dict(line.split('=', 1) for line in out.stdout.splitlines() if '=' in line)


def main():
    dump = sys.argv[1]
    with tempfile.TemporaryDirectory() as d:
        run(dump, 'save', d)

        data, version, table, root = read_tree(os.path.join(d, 'emitter.wbt'))
        check(version == "WrapBinTreeVers-1.4", "version text %r" % version)
        names = [n for n, _ in table]
        check(len(names) == len(set(zip(names, [f for _, f in table]))), "one table entry per wrapper")
        check(table[root['wrapper']] == ("fxEmitter", 0), "root wrapper %r" % (table[root['wrapper']],))
        if root['creator'] < len(table):
            check(table[root['creator']] == ("EmitterTemplate", 1), "root creator %r" % (table[root['creator']],))
        leaves = leaf_map(root, table)
        check(set(leaves) == EMITTER_PROPERTIES, "emitter leaves %s" % sorted(set(leaves) ^ EMITTER_PROPERTIES))
        check(leaves["template"] == b"spark\0", "template %r" % leaves["template"])
        check(leaves["looping"] == b"\x01" and leaves["noPhysics"] == b"\x00", "bools are one byte")
        check(f32(leaves["intensityAtSpeed"]) == 2.5, "intensityAtSpeed")
        check(f32(leaves["startProbability"]) == 0.75, "startProbability")
        check(rand_dist(leaves["delay"]) == ("CRDUniform", 0.25, 4.0, 1), "delay %r" % (rand_dist(leaves["delay"]),))
        default, samples, keys = curve(leaves["intensityOverTime"])
        check(samples[0] == 0.5 and samples[100] == 2.0 and samples[50] == 1.25, "curve samples")
        check([i for i in range(101) if has_key(keys, i)] == [0, 100], "curve keys %r" % keys)
        check(keys[3] >> 5 == 0, "no key bit past 100")
        # The image is exactly as long as its parts.
        size = 20 + 4 + sum(len(n) + 2 for n in names) + len(root['name']) + 17 + \
            sum(len(v) + 7 for _, v in root['leaves'])
        check(size == len(data), "image of %d bytes, parts add up to %d" % (len(data), size))

        sdata, _, stable, sroot = read_tree(os.path.join(d, 'sprite.wbt'))
        sleaves = leaf_map(sroot, stable)
        check(sleaves["srcBlendMode"] == bytes([0x00, 0x01, 0x00, 0x00]), "srcBlendMode %r" % sleaves["srcBlendMode"])
        check(sleaves["destBlendMode"] == struct.pack('<I', 2), "destBlendMode")
        check(sleaves["numAnimationFrames"] == struct.pack('<I', 4), "numAnimationFrames")
        colour = sleaves["colorRGBAOverTime"]
        check(len(colour) == 1696, "a four-channel curve has 1696 bytes, not %d" % len(colour))
        z = curve(colour[2 * 424:3 * 424])[1]
        check(z[0] == 3.0 and z[100] == 7.0, "third channel %r %r" % (z[0], z[100]))
        check(len(sleaves["sizeOverTime"]) == 424, "sizeOverTime")

        # The text tree names the modes.
        text = open(os.path.join(d, 'sprite.wst')).read()
        check('srcBlendMode = "BMDestAlpha"' in text and 'destBlendMode = "BMOne"' in text,
              "blend modes in the text tree")

        # Values edited in the image reach the templates through the server's reader.
        edited = bytearray(data)
        at, n = find_leaf(data, table, root, "startProbability")
        edited[at:at + n] = struct.pack('<f', 0.5)
        at, n = find_leaf(data, table, root, "intensityOverTime")
        samples = [3.0] * 101
        keys = [1, 0, 0, 0]
        edited[at:at + n] = struct.pack('<f101f4I', 3.0, *samples, *keys)
        open(os.path.join(d, 'emitter.wbt'), 'wb').write(edited)
        sedited = bytearray(sdata)
        at, n = find_leaf(sdata, stable, sroot, "srcBlendMode")
        sedited[at:at + n] = struct.pack('<I', 1024)
        open(os.path.join(d, 'sprite.wbt'), 'wb').write(sedited)
        got = run(dump, 'load', d)
        check(got.get("loaded", "").startswith("1 BIN"), "loaded from the binary trees: %r" % got.get("loaded"))
        check(got.get("startProbability") == "0.5", "startProbability read back %r" % got.get("startProbability"))
        check(got.get("intensityOverTime") == "0/3", "curve read back %r" % got.get("intensityOverTime"))
        check(got.get("srcBlendMode") == "1024", "blend mode read back %r" % got.get("srcBlendMode"))
        check(got.get("template") == "spark" and got.get("delay") == "CRD_UNIFORM/0.25/4/1",
              "untouched values read back %r %r" % (got.get("template"), got.get("delay")))

        # A curve cut short: the reader refuses it without harm.
        at, n = find_leaf(data, table, root, "intensityOverTime")
        open(os.path.join(d, 'emitter.wbt'), 'wb').write(bytes(edited[:at + 100]))
        run(dump, 'load', d)

    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("binary effect trees read as written")
    return 0


if __name__ == '__main__':
    sys.exit(main())
