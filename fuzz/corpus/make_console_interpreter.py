#!/usr/bin/env python3
"""Writes the seed corpus of the console_interpreter fuzz target: a first line
of mode words, typed lines, then "#file NAME" sections of script files
(names below "arc/" are served as from an archive)."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console_interpreter")


def seed(modes, typed=(), files=()):
    text = modes + "\n"
    text += "".join(line + "\n" for line in typed)
    for name, body in files:
        text += "#file " + name + "\n" + body
    return text


DOUBLING = "echo v_a v_a -> v_a"

SEEDS = {
    # An archive script's permission must end with its run.
    "archive_permission": seed("script full", ["Archived.record after", "run arc/a.con", "Archived.record again"], [
        ("main.con", "run arc/a.con\nArchived.record main\nrun disk.con\n"),
        ("arc/a.con", "Archived.record a\nrun disk.con\nArchived.record c\ninclude arc/b.inc\n"),
        ("disk.con", "Archived.record b\n"),
        ("arc/b.inc", "Archived.record inc\n"),
    ]),
    # A script that runs itself twice, and one that includes itself twice.
    "runs_itself_twice": seed("script", files=[("main.con", "Fuzz.record x\nrun main.con\nrun main.con\n")]),
    "includes_itself_twice": seed("script", files=[
        ("main.con", "include self.inc\n"),
        ("self.inc", "Fuzz.record x\ninclude self.inc\ninclude self.inc\n"),
    ]),
    # Three nested endless loops.
    "nested_endless_loops": seed("script", files=[
        ("main.con", "while 1\nwhile 1\nwhile 1\nFuzz.record x\nendWhile\nendWhile\nendWhile\necho after\n"),
    ]),
    # A value doubled by typed lines at end-user access, and in a loop.
    "doubling_typed": seed("", ["var v_a = " + "a" * 64] + [DOUBLING] * 11 + ["v_a"]),
    "doubling_loop": seed("script", files=[
        ("main.con", "var v_a = x\nwhile 1\n" + " ".join(["echo"] + ["v_a"] * 11) + " -> v_a\nendWhile\n"),
    ]),
    # The statements a typed line and a script meet most.
    "statements": seed("full relative", [
        "alias go \"run sub/s.con one two\"", "go", "listalias", "unalias go",
        "var v_x = 1", "v_x = 2", "const c_k = 3", "c_k", "echo v_x c_k \"a b\"", "Admin.record typed",
        "Unknown.path 1", "softRun missing", "include sub/t", "quit",
    ], [
        ("sub/s.con", "if v_arg1 == one\nbeginRem\nignored\nendRem\nelseIf 1\nelse\nendIf\n"
                      "beginNoExecution\nFuzz.record skipped\nendNoExecution\nvar v_n = 0\n"
                      "while v_n < 3\nv_n = 3\nendWhile\nv_result = v_n\nreturn\nFuzz.record never\n"),
        ("sub/t.inc", "var v_inc = 1\nbeginRem\n"),
    ]),
}

os.makedirs(HERE, exist_ok=True)
for name, text in SEEDS.items():
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
