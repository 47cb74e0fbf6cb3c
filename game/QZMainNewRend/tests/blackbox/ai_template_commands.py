"""Runs the server on a copy of the demo mod whose server start-up script
makes AI templates and template plug-ins through the console and reads the
answers back; the script marks each answer that is as expected by copying
a file to a name of its own.

usage: ai_template_commands.py <gamehost> <repository root>
"""
import sys

import startup_checks

# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("template_created", ["AITemplate.create t1 -> v_r"], "\"AITemplate 't1' successfully created\""),
    ("template_active", ["AITemplate.active -> v_r"], "t1"),
    ("template_taken", ["AITemplate.create t1 -> v_r"], "\"Error: Template 't1' already exists\""),
    ("template_none_active", ["AITemplate.addPlugIn x -> v_r"], "\"Error: No active template\""),
    ("template_side", ["AITemplate.active t1", "AITemplate.side 2", "AITemplate.side -> v_r"], "2"),
    ("template_types", ["AITemplate.addType ITGround", "AITemplate.addType ITUnit", "AITemplate.types -> v_r"],
     "5"),
    ("plugin_created", ["AITemplatePlugIn.create Mobile m1 -> v_r"], "\"AITemplatePlugIn 'm1' successfully created\""),
    ("plugin_speed", ["AITemplatePlugIn.maxSpeed 25", "AITemplatePlugIn.maxSpeed -> v_r"], "25"),
    ("plugin_added", ["AITemplate.addPlugIn m1 -> v_r"], "\"Successfully added plugin m1\""),
    ("plugin_kind_case", ["AITemplatePlugIn.create mobile m2 -> v_r"], "\"TemplatePlugIn type 'mobile' doesn't exist\""),
    ("unit_equipment", ["AITemplatePlugIn.create Unit u1", "AITemplatePlugIn.equipmentType -> v_r"], "777"),
    ("unit_select_key", ["AITemplatePlugIn.selectKey -> v_r"], "PIMenuSelect1"),
    ("control_masks", ["AITemplatePlugIn.create ControlInfo c1", "AITemplatePlugIn.driveThrottleControl PIThrottle",
                       "AITemplatePlugIn.driveTurnControl PIYaw", "AITemplatePlugIn.driveControls -> v_r"], "9"),
    ("control_fresh_mask", ["AITemplatePlugIn.aimControls -> v_r"], "0"),
    # A refused line leaves its variable as it was; the refusal is reported.
    ("ai_side_inactive", ["Object.active __QZ_NONE__", "Object.aiSide -> v_r"], "none"),
]
REFUSAL = b"Method is not active!"


def refusal_reported(errors):
    if any(REFUSAL in l and b"Object.aiSide" in l for l in startup_checks.refusals(errors)):
        return []
    return ["Object.aiSide refusal reported"]


def main():
    return startup_checks.run_copy_checks(sys.argv[1], sys.argv[2], CHECKS, "ai-template-commands-", refusal_reported)


if __name__ == "__main__":
    sys.exit(main())
