"""Runs the server on a copy of the demo mod whose server start-up script
enables AI scripts and builds one through the console; the script marks
each answer that is as expected by copying a file to a name of its own.

usage: ai_script_commands.py <gamehost> <repository root>
"""
import sys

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


def refusal_reported(errors):
    if any(REFUSAL in l and b"aiScript.createScript" in l for l in startup_checks.refusals(errors)):
        return []
    return ["aiScript.createScript refusal reported"]


def main():
    return startup_checks.run_copy_checks(sys.argv[1], sys.argv[2], CHECKS, "ai-script-commands-", refusal_reported)


if __name__ == "__main__":
    sys.exit(main())
