#!/usr/bin/env python3
"""Packs each folder mods/<mod>/content/<name>/ into the flat archive
<out>/<mod>/archives/<name>.mxa (the server keeps file names in lower case
on disk), entries named <name>/<path inside>; the folders of
content/QzTarvish/ go to archives/qztarvish/ likewise, except that each level
folder content/QzTarvish/Levels/<level>/ becomes its own archive
archives/qztarvish/levels/<level>.mxa, entries named
QzTarvish/Levels/<level>/<path inside>, which the server mounts for that
level alone. The two folders may be the
same: `make run` packs the run folder's own copy of the mods in place.

Usage: make_archives.py <mods folder> <output mods folder>"""
import os
import struct
import sys

import bone_animations
import skeletons

ACCEPT = 0x4D584131  # the first of the reader's two header acceptance values
HEADER = 156


def flat_archive(entries):
    """A flat archive of stored (uncompressed) entries: [(path, bytes)]."""
    header = bytearray(HEADER)
    body, records = b"", []
    for path, data in entries:
        records.append((path, len(data), HEADER + len(body)))
        body += data
    listing = struct.pack("<I", len(entries))
    for path, size, offset in records:
        raw = path.encode()
        listing += struct.pack("<I", len(raw)) + raw + struct.pack("<IIIQI", size, size, offset, 0, 0)
    listing += struct.pack("<I", 0)
    struct.pack_into("<II", header, 0, HEADER + len(body), 0)
    struct.pack_into("<I", header, 152, (ACCEPT + sum(header[8:151])) & 0xFFFFFFFF)
    return bytes(header) + body + listing


GAME_FOLDER = "QzTarvish"
LEVELS = "Levels"


def pack(folder, name, archive):
    """The files below folder as the flat archive `archive`, entries named
    <name>/<path inside>."""
    entries = []
    for root, _, files in sorted(os.walk(folder)):
        for file in sorted(files):
            full = os.path.join(root, file)
            inside = os.path.relpath(full, folder).replace(os.sep, "/")
            with open(full, "rb") as f:
                entries.append((name + "/" + inside, f.read()))
    entries += bone_animations.missing_animations(entries)
    entries += skeletons.missing_skeletons(entries)
    os.makedirs(os.path.dirname(archive), exist_ok=True)
    with open(archive, "wb") as f:
        f.write(flat_archive(entries))


def main(source, target):
    for mod in sorted(os.listdir(source)):
        content = os.path.join(source, mod, "content")
        if not os.path.isdir(content):
            continue
        out_dir = os.path.join(target, mod.lower(), "archives")
        for name in sorted(os.listdir(content)):
            folder = os.path.join(content, name)
            if not os.path.isdir(folder):
                continue
            if name != GAME_FOLDER:
                pack(folder, name, os.path.join(out_dir, name.lower() + ".mxa"))
                continue
            # The game's own archives sit one folder down: content/QzTarvish/Game/
            # becomes archives/qztarvish/game.mxa, mounted at QzTarvish/Game/.
            for inner in sorted(os.listdir(folder)):
                if inner == LEVELS:
                    levels = os.path.join(folder, inner)
                    for level in sorted(os.listdir(levels)):
                        if os.path.isdir(os.path.join(levels, level)):
                            pack(os.path.join(levels, level), name + "/" + inner + "/" + level,
                                 os.path.join(out_dir, name.lower(), inner.lower(), level.lower() + ".mxa"))
                elif os.path.isdir(os.path.join(folder, inner)):
                    pack(os.path.join(folder, inner), name + "/" + inner,
                         os.path.join(out_dir, name.lower(), inner.lower() + ".mxa"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
