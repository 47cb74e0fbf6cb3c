#!/usr/bin/env python3
"""Writes the seed corpus of the console_commands fuzz target: a first line
of mode words ("world" builds the demo level's AI and two bots first,
"after" builds them after the lines and runs the lines again, "frames" runs
the AI for a second at the end), then lines:
"*all K" calls every registered command with hostile argument list K (0 no
arguments, 1 too many, 2 and up one hostile value in every slot, in the
target's order), "*at I K" the command at registry position I, anything
else is typed, "$N" standing for hostile value N."""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "console_commands")

# Argument lists of the target: none, too many, then its hostile values.
LISTS = ["none", "too_many", "empty", "minus_one", "1e308", "minus_1e308", "nan", "inf", "int_max", "2_31",
         "below_int_min", "2_32", "2_63", "2_64", "no_such_name", "zero", "long_number", "very_long",
         "1e30", "minus_1e30", "float_max", "minus_float_max", "1e8", "vector_extremes", "minus_inf", "nan_capital"]

SEEDS = {
    # The two counts that once exhausted memory.
    "max_bots_int_max": "\naiSettings.setMaxNBots 2147483647\n",
    "vehicle_types_int_max": "\naiSettings.setNVehiclesTypes 2147483647\n",
    "world_max_bots_int_max": "world\naiSettings.setMaxNBots 2147483647\naiSettings.setNVehiclesTypes 2147483647\n"
                              "AI.getBotCount\n",
    "reset_then_counts": "after\naiSettings.setMaxNBots $6\naiSettings.setNVehiclesTypes $6\n"
                         "aiSettings.setInformationGridDimension $6\naiSettings.setNSides $6\n",
}
# The float extremes once more before the AI world is built, so that what
# the world's set-up reads of the settings meets them too, and once with the
# AI running a second after them, so that what the bots read meets them.
FLOAT_EXTREMES = {"1e30", "minus_1e30", "float_max", "minus_float_max", "1e8", "vector_extremes"}
for k, name in enumerate(LISTS):
    SEEDS["all_" + name] = "\n*all %d\n" % k
    SEEDS["world_all_" + name] = "world\n*all %d\n" % k
    if name in FLOAT_EXTREMES:
        SEEDS["after_all_" + name] = "after\n*all %d\n" % k
        SEEDS["frames_all_" + name] = "world frames\n*all %d\n" % k


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(HERE, name), "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
