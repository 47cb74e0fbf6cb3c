"""Runs the server on a copy of the demo mod whose server start-up script
reads the AI settings as they are at start, creates the bot level-of-detail
manager, runs the demo's AI defaults script and reads its values back; the
script marks each answer that is as expected by copying a file to a name of
its own. A line the console refuses sets no answer and shows as a script
error on standard error. While the server runs, the remote console's login,
which has end-user access only, is refused the settings.

Remote console wire: see remote_console_client.py.

usage: ai_settings_commands.py <gamehost> <repository root>
"""
import shutil
import sys
import tempfile

import startup_checks


def empty(line):
    # An empty answer in v_r shows as "ab" between two letters; none as "anoneb".
    return [line + " -> v_r", "echo a v_r b -> v_r"]


# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("view_distance_at_start", ["aiSettings.getViewDistance -> v_r"], "600"),
    ("bot_skill_at_start", ["aiSettings.getBotSkill -> v_r"], "0.75"),
    ("sides_at_start", ["aiSettings.getNSides -> v_r"], "0"),
    ("lod_before_manager", ["aiSettings.lodEnable -> v_r"], "none"),
    ("radio_before_bot_count", ["AIRadio.subscribeToMessage RMRoger -> v_r"], "none"),
    ("lod_manager_created", empty("aiSettings.createLODManager 100 2"), "ab"),
    ("lod_manager_again", empty("aiSettings.createLODManager 50 1"), "ab"),
    ("lod_enabled", ["aiSettings.lodEnable -> v_r"], "1"),
    ("demo_defaults_vehicle", ["run /QzTarvish/Game/AIDefault.con", "aiSettings.getVehicle 2 -> v_r"], "Tank"),
    ("demo_defaults_behaviour", ["aiSettings.getBehaviour 1 -> v_r"], "Attack"),
    ("demo_defaults_sides", ["aiSettings.getNSides -> v_r"], "2"),
    ("demo_defaults_view_distance", ["aiSettings.getViewDistance -> v_r"], "400"),
    ("demo_defaults_groups", ["aiSettings.getNumberOfVehicleGroups -> v_r"], "2"),
    ("demo_defaults_group_of_tank", ["aiSettings.getVehicleGroup 2 -> v_r"], "1"),
    ("radio_after_bot_count", empty("AIRadio.subscribeToMessage2 RMPickup 4"), "ab"),
    ("radio_one_argument_form_first", ["AIRadio.subscribeToMessage RMPickup 5 0.5 -> v_r"], "none"),
]

# What the refused lines show on standard error.
REFUSALS = [b"): Method is not active!", b"): Too many arguments, the max no of arguments is 1!"]


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-settings-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS)
        failed, errors = startup_checks.run_checks(exe, work, CHECKS, ["aiSettings.getViewDistance"])
        failed += ["shown: " + r.decode() for r in REFUSALS if not any(
            b"Script error in " in l and l.endswith(r) for l in errors.splitlines())]
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
