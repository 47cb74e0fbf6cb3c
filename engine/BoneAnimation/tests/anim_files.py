#!/usr/bin/env python3
"""Writer of the animation library's files, from their formats (all
little-endian, packed):

skeleton (versions 1 and 2): u32 version, u32 bone count, per bone a u16
name length counting a zero byte, the name and its zero byte, a u16 parent
(0xffff for a root), then version 1: 12 floats, the local matrix's columns
0, 1 and 2, each rows 0 to 3; version 2: a quaternion x, y, z, w and a
position x, y, z.

bone animation (version 3): u32 3, u16 track count, the names as above,
u32 frame count, u8 precision p, per track a u16 word total and seven
channels (u16 word count, the 16-bit words). A channel is a chain of runs:
header word = flags and frames in the low byte (0x80 constant, 1..127
frames), distance to the next header in the high byte; then one value
(constant) or one per frame.

skin (version 1): u32 1, u32 vertex count, per vertex 3 floats, u8
influence count, per influence u16 bone, float weight, 3 floats offset;
u16 bone count and the names as above.

animation cache: int32 count, per entry int32 length and the bytes.

A mesh file without geometry (version 9 header: u32 version, u32 word, the
box's two corners as 6 floats; u32 collision slot count; u32 LOD count and
per LOD a u32 block count) carries the skins to the mesh templates.

Run as `anim_files.py <folder>` to write every fixture there."""
import math
import os
import struct
import sys

ROOT = 0xFFFF


def name_bytes(name):
    data = name.encode() + b"\0"
    return struct.pack("<H", len(data)) + data


def raw_name(data):
    return struct.pack("<H", len(data)) + data


# --- skeletons -------------------------------------------------------------

def identity_at(x, y, z):
    """Rows 0-2 the axes, row 3 the position."""
    return [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [x, y, z, 1]]


def skeleton(bones, version=1, count=None):
    """bones: (name, parent, matrix rows) for version 1, (name, parent,
    quaternion, position) for version 2; name may be raw bytes with its
    length already counted."""
    out = struct.pack("<II", version, len(bones) if count is None else count)
    for bone in bones:
        name, parent = bone[0], bone[1]
        out += raw_name(name) if isinstance(name, bytes) else name_bytes(name)
        out += struct.pack("<H", parent)
        if version == 2:
            out += struct.pack("<4f", *bone[2]) + struct.pack("<3f", *bone[3])
        else:
            rows = bone[2]
            out += b"".join(struct.pack("<4f", *(rows[r][c] for r in range(4))) for c in range(3))
    return out


def chain(count, prefix="bone", step=(1, 0, 0)):
    """A chain of bones, each one step along its parent."""
    return [("%s%d" % (prefix, i), ROOT if i == 0 else i - 1,
             identity_at(0, 0, 0) if i == 0 else identity_at(*step)) for i in range(count)]


def quarter_turn_y():
    half = math.sqrt(0.5)
    return (0.0, half, 0.0, half)


# --- bone animations -------------------------------------------------------

def run(values, constant=False, frames=None, distance=None):
    """One run: a constant run of `frames` frames holds values[0]."""
    n = frames if frames is not None else len(values)
    words = [values[0]] if constant else list(values)
    d = distance if distance is not None else 1 + len(words)
    header = (n & 0x7F) | (0x80 if constant else 0) | ((d & 0xFF) << 8)
    return [header] + words


def channel_words(runs):
    return [w for r in runs for w in r]


def track(channels, total=None):
    """channels: seven word lists."""
    words = sum(len(c) for c in channels)
    out = struct.pack("<H", words if total is None else total)
    for c in channels:
        out += struct.pack("<H", len(c)) + b"".join(struct.pack("<H", w & 0xFFFF) for w in c)
    return out


def animation(names, frames, tracks, precision=15, version=3, count=None):
    out = struct.pack("<IH", version, len(names) if count is None else count)
    for name in names:
        out += raw_name(name) if isinstance(name, bytes) else name_bytes(name)
    out += struct.pack("<IB", frames, precision)
    return out + b"".join(tracks)


def constant_track(frames, quat=(0, 0, 0, 32767), trans=(0, 0, 0)):
    return track([channel_words([run([v], True, frames)]) for v in tuple(quat) + tuple(trans)])


def counting_track(frames, step=1000):
    """Identity rotation; translation x counts frames (frame * step)."""
    chans = [channel_words([run([v], True, frames)]) for v in (0, 0, 0, 32767)]
    chans.append(channel_words([run([f * step for f in range(frames)])]))
    chans += [channel_words([run([0], True, frames)])] * 2
    return track(chans)


# --- skins -----------------------------------------------------------------

def skin(vertices, names, version=1, count=None):
    """vertices: (position, [(bone, weight, offset), ...])."""
    out = struct.pack("<II", version, len(vertices) if count is None else count)
    for position, influences in vertices:
        out += struct.pack("<3fB", *position, len(influences))
        for bone, weight, offset in influences:
            out += struct.pack("<Hf3f", bone, weight, *offset)
    out += struct.pack("<H", len(names))
    for name in names:
        out += raw_name(name) if isinstance(name, bytes) else name_bytes(name)
    return out


# --- caches ----------------------------------------------------------------

def cache(names, count=None):
    out = struct.pack("<i", len(names) if count is None else count)
    for name in names:
        data = name.encode() if isinstance(name, str) else name
        out += struct.pack("<i", len(data)) + data
    return out


def empty_mesh(lods=1):
    return struct.pack("<II6f", 9, 0, -1, -1, -1, 1, 1, 1) + struct.pack("<II", 0, lods) + struct.pack("<I", 0) * lods


def fixtures():
    f = {}
    # Skeletons.
    arm = [("Shoulder  ", ROOT, identity_at(0, 0, 0)), ("UPPERARM", 0, identity_at(0, 1, 0)),
           ("ForeArm ", 1, identity_at(1, 0, 0)), ("hand", 2, identity_at(1, 0, 0)),
           ("Finger", 3, identity_at(0.25, 0, 0))]
    f["arm_v1.skl"] = skeleton(arm)
    f["arm_v2.skl"] = skeleton([(n, p, (0, 0, 0, 1), m[3][:3]) for n, p, m in arm], version=2)
    f["turned_v2.skl"] = skeleton([("Root", ROOT, quarter_turn_y(), (5, 0, 0)),
                                    ("Child", 0, (0, 0, 0, 1), (1, 0, 0))], version=2)
    f["bones10.skl"] = skeleton(chain(10, "small"))
    f["bones11.skl"] = skeleton(chain(11, "large"))
    f["bones80.skl"] = skeleton(chain(80, "big"))
    f["bones81.skl"] = skeleton(chain(81, "over"))
    f["empty.skl"] = skeleton([])
    f["self_parent.skl"] = skeleton([("a", ROOT, identity_at(0, 0, 0)), ("b", 1, identity_at(0, 0, 0))])
    f["later_parent.skl"] = skeleton([("a", 1, identity_at(0, 0, 0)), ("b", ROOT, identity_at(0, 0, 0))])
    f["version3.skl"] = skeleton(chain(2), version=3)
    f["name257.skl"] = skeleton([(b"n" * 256 + b"\0", ROOT, identity_at(0, 0, 0))])
    f["name256.skl"] = skeleton([(b"m" * 255 + b"\0", ROOT, identity_at(0, 0, 0))])
    f["count_past_end.skl"] = skeleton(chain(3), count=60)
    f["truncated.skl"] = skeleton(chain(3))[:-5]

    # Bone animations.
    f["const127.baf"] = animation(["Bone1  "], 127, [constant_track(127, (0, 0, 0, 32767), (16384, -32767, 0))])
    mixed_x = channel_words([run([1000, 2000, 3000]), run([-32767], True, 2), run([32767])])
    mixed = [channel_words([run([0], True, 6)])] * 3 + [channel_words([run([32767], True, 6)])]
    mixed += [mixed_x, channel_words([run([0], True, 6)]), channel_words([run([0], True, 6)])]
    f["mixed.baf"] = animation(["bone1"], 6, [track(mixed)])
    f["count10.baf"] = animation(["bone1", "bone2"], 10, [counting_track(10), counting_track(10, 10)])
    f["one_frame.baf"] = animation(["bone1"], 1, [counting_track(1)])
    f["arm_pose.baf"] = animation(["UpperArm", "forearm", "nosuchbone"], 2,
                                  [counting_track(2, 3000), counting_track(2, 3000), counting_track(2)])
    f["version2.baf"] = animation(["bone1"], 2, [counting_track(2)], version=2)
    f["no_frames_run.baf"] = animation(["bone1"], 4, [track([channel_words([run([0], True, 4, 2)])] * 6 +
                                                            [channel_words([run([0], True, 0)])])])
    f["zero_distance.baf"] = animation(["bone1"], 4, [track([channel_words([run([0], True, 4)])] * 6 +
                                                            [channel_words([run([0], True, 2, 0)])])])
    f["leaves_channel.baf"] = animation(["bone1"], 4, [track([channel_words([run([0], True, 4)])] * 6 +
                                                             [channel_words([run([1, 2, 3, 4])])[:-1]])])
    f["short_runs.baf"] = animation(["bone1"], 4, [track([channel_words([run([0], True, 4)])] * 6 +
                                                         [channel_words([run([0], True, 3)])])])
    f["words_past_total.baf"] = animation(["bone1"], 2, [track([channel_words([run([0], True, 2)])] * 7, total=13)])
    f["words_past_file.baf"] = animation(["bone1"], 2, [counting_track(2)])[:-3]
    f["tracks255.baf"] = animation(["t%d" % i for i in range(255)], 1, [constant_track(1)] * 255)
    f["tracks256.baf"] = animation(["t%d" % i for i in range(256)], 1, [constant_track(1)] * 256)
    f["name257.baf"] = animation([b"x" * 256 + b"\0"], 1, [constant_track(1)])
    f["precision0.baf"] = animation(["bone1"], 1, [constant_track(1)], precision=32)
    f["high_frames.baf"] = animation(["bone1"], 0x10002, [counting_track(2)])

    # Skins.
    six = [(0, w, (float(i), 0, 0)) for i, w in enumerate([0.1, 0.5, 0.2, 0.05, 0.1, 0.9])]
    f["six.skn"] = skin([((0, 0, 0), six)], ["Bone0"])
    f["blend.skn"] = skin([((0, 0, 0), [(0, 0.3, (1, 2, 3))]),
                           ((0, 0, 0), [(0, 0.5, (1, 0, 0)), (1, 0.25, (0, 1, 0)), (2, 0.25, (0, 0, 1))]),
                           ((0, 0, 0), [(1, 0.6, (0, 0, 0)), (5, 0.4, (0, 0, 0))]),
                           ((0, 0, 0), [])],
                          ["UPPERARM", "forearm", "Unknown Bone"])
    f["blanks.skn"] = skin([((0, 0, 0), [(0, 1.0, (0, 0, 0))])], ["forearm "])
    f["vertices_past_end.skn"] = skin([((0, 0, 0), [])], ["a"], count=0x10000000)
    f["version2.skn"] = skin([((0, 0, 0), [])], [], version=2)
    f["name257.skn"] = skin([((0, 0, 0), [])], [b"s" * 256 + b"\0"])
    f["truncated.skn"] = skin([((0, 0, 0), [(0, 1.0, (0, 0, 0))])], ["a"])[:20]

    # Caches.
    f["two.cache"] = cache(["Animations/walk.baf", "Animations/run.baf"])
    f["count_past_end.cache"] = cache(["a"], count=1000000)
    f["negative_count.cache"] = cache([], count=-1)
    f["length_past_end.cache"] = cache(["walk"])[:-1]
    f["empty_mesh.sm"] = empty_mesh()
    return f


def write_all(folder, items):
    os.makedirs(folder, exist_ok=True)
    for name, data in items.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write_all(sys.argv[1], fixtures())
