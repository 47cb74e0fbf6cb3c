"""Runs the server on a copy of the demo mod whose server start-up script
creates AI weapon and kit templates, reads their values back and switches
the night level on; the script marks each answer that is as expected by
copying a file to a name of its own. A line the console refuses sets no
answer and shows as a script error on standard error.

usage: ai_weapon_kit_commands.py <gamehost> <repository root>
"""
import sys

import startup_checks


def text(answer):
    # An answer of several words, compared as one quoted word.
    return '"%s"' % answer


# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("weapon_created", ["weaponTemplate.create R -> v_r"], text("WeaponTemplate 'R' successfully created")),
    ("weapon_name_taken", ["weaponTemplate.create R -> v_r"], text("Error: Template 'R' already exists")),
    ("weapon_none_active", ["weaponTemplate.burst -> v_r"], "none"),
    ("weapon_deviation", ["weaponTemplate.active R", "weaponTemplate.deviation -> v_r"], "5"),
    ("weapon_strength_by_digit", ["weaponTemplate.setStrength 4 10", "weaponTemplate.getStrength CSTAir -> v_r"],
     "10"),
    ("weapon_fire_input", ["weaponTemplate.weaponFire PIFire", "weaponTemplate.weaponFire -> v_r"], "PIFire"),
    ("weapon_deviation_night", ["game.isNightLevel 1", "weaponTemplate.deviation -> v_r"], "7.5"),
    ("kit_no_kit", ["kitTemplate.create k 9 -> v_r"], text("Error: Template 'k' is of type 'KTNoKit'")),
    ("kit_created", ["kitTemplate.create k 5 -> v_r"], text("KitTemplate 'k' successfully created")),
    ("kit_type", ["kitTemplate.getType -> v_r"], "KTAssaultAlt"),
]

# What the refused line shows on standard error.
REFUSAL = b"): Method is not active!"


def refusal_shown(errors):
    if any(b"Script error in " in l and l.endswith(REFUSAL) for l in errors.splitlines()):
        return []
    return ["shown: " + REFUSAL.decode()]


def main():
    return startup_checks.run_copy_checks(sys.argv[1], sys.argv[2], CHECKS, "ai-weapon-kit-commands-", refusal_shown,
                                     extra_lines=["game.isNightLevel 0"])


if __name__ == "__main__":
    sys.exit(main())
