#!/usr/bin/env python3
"""Writes the seed corpus of the zip_archive fuzz target with zipfile."""
import io
import os
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zip_archive")


def build(entries, comment=b""):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = method
            z.writestr(info, data)
        z.comment = comment
    return out.getvalue()


def main():
    os.makedirs(HERE, exist_ok=True)
    text = b"".join(b"texture line %d\n" % i for i in range(200))
    seeds = {
        "mixed": build([("a/dir/", b"", zipfile.ZIP_STORED), ("a/b.txt", b"stored", zipfile.ZIP_STORED),
                        ("a/c/d.txt", text, zipfile.ZIP_DEFLATED)]),
        "comment": build([("x.txt", text, zipfile.ZIP_DEFLATED)], b"c" * 300),
        "directories": build([("d/", b"", zipfile.ZIP_STORED)]),
        "empty_file": build([("a/empty", b"", zipfile.ZIP_DEFLATED)]),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
