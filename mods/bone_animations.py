#!/usr/bin/env python3
"""Writes the bone animations that a mod's state script names but its
content does not hold, when the archives are packed: every line
`AnimationStateMachine.addAnimation <file> <speed> <looping>` of
Animations/AnimationStates.con whose file is missing gets a small
animation of one root bone that moves along x over a few frames.

Bone animation file (little-endian, packed), version 3: u32 3, u16 track
count, per track the bone name as a u16 length counting a zero byte, the
name and the zero byte; u32 frame count; u8 precision p; then per track a
u16 total of the words of its channels and seven channels (rotation x, y,
z, w, translation x, y, z), each a u16 word count and that many 16-bit
words. A channel is a chain of runs; a run's header word holds the frame
count (1..127) in bits 0-6, 0x80 for a constant run, and the distance in
words to the next header in the high byte; a constant run then holds one
value, any other run one value per frame. Rotations are stored as
fractions of 32767, translations in units of 2^-p."""
import re
import struct

STATE_SCRIPT = "Animations/AnimationStates.con"
ADD_ANIMATION = re.compile(r"^\s*AnimationStateMachine\.addAnimation\s+(\S+)", re.IGNORECASE | re.MULTILINE)


def _name(text):
    data = text.encode() + b"\0"
    return struct.pack("<H", len(data)) + data


def _run(values, constant):
    words = [values[0]] if constant else list(values)
    frames = len(values)
    header = (frames & 0x7F) | (0x80 if constant else 0) | (((1 + len(words)) & 0xFF) << 8)
    return [header] + words


def _track(frames, step):
    channels = [_run([v] * frames, True) for v in (0, 0, 0, 32767)]
    channels.append(_run([(f * step) & 0xFFFF for f in range(frames)], False))
    channels += [_run([0] * frames, True), _run([0] * frames, True)]
    out = struct.pack("<H", sum(len(c) for c in channels))
    for c in channels:
        out += struct.pack("<H", len(c)) + b"".join(struct.pack("<H", w) for w in c)
    return out


def bone_animation(frames=8, step=64, precision=10, bone="root"):
    """One track `bone`: identity rotation, x moving by step / 2^precision
    per frame."""
    out = struct.pack("<IH", 3, 1) + _name(bone)
    out += struct.pack("<IB", frames, precision)
    return out + _track(frames, step)


def missing_animations(entries):
    """The (path, bytes) entries for the animations that the state script
    among entries names and entries lack; paths compare without case."""
    have = {path.lower() for path, _ in entries}
    script = next((data for path, data in entries if path.lower() == STATE_SCRIPT.lower()), None)
    if script is None:
        return []
    extra, seen = [], set()
    for name in ADD_ANIMATION.findall(script.decode("latin-1")):
        key = name.lower()
        if key in have or key in seen:
            continue
        seen.add(key)
        extra.append((name, bone_animation()))
    return extra
