"""Runs the server on a copy of the demo mod whose server start-up script
enables AI scripts and builds one through the console; the script marks
each answer that is as expected by copying a file to a name of its own.

usage: ai_script_commands.py <gamehost> <repository root>
"""
import shutil
import sys
import tempfile

import startup_checks

# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    # Refused before scripts are enabled: the variable stays as it was.
    ("create_before_enable", ["aiScript.createScript s -> v_r"], "none"),
    ("enable_first", ["aiScript.enableScripts -> v_r"], "1"),
    ("enable_second", ["aiScript.enableScripts -> v_r"], "0"),
    ("created", ["aiScript.createScript patrol -> v_r"], "\"Script patrol successfully created.\""),
    ("serial", ["aiScript.Serial -> v_r"], "\"New 3 created and added to previous statement.\""),
    ("serial_left_open", ["aiScript.endScript -> v_r"], "\"ERROR: 1 statements left on the compile stack.\""),
    # The name in another case is taken and no script is active afterwards.
    ("name_taken", ["aiScript.createScript PATROL", "aiScript.endScript -> v_r"],
     "\"ERROR: Could not end script. There is no script set as active.\""),
]
REFUSAL = b"Method is not active!"


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-script-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS)
        status, errors = startup_checks.run(exe, work)
        failed = startup_checks.failed_checks(work, CHECKS)
        if not any(REFUSAL in l and b"aiScript.createScript" in l for l in startup_checks.refusals(errors)):
            failed.append("aiScript.createScript refusal reported")
        if status != 0:
            failed.append("exit status %s" % status)
        for name in failed:
            print("failed:", name)
        if failed:
            print(errors.decode(errors="replace")[-3000:])
        print("%d passed, %d failed" % (len(CHECKS) + 2 - len(failed), len(failed)))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
