"""Runs the server on a copy of the demo mod whose server start-up script
starts the AI with "AI.init 0" once the level is loaded and reads its time
shares, bots and strategic map size, then resets and shuts the AI down; the
script marks each answer that is as expected by copying a file to a name of
its own. The copy's level sets up no AI of its own, so the answers are those
of a fresh AI main object. The line refused after the reset shows on the
server's standard error.

usage: ai_bot_commands.py <gamehost> <repository root>
"""
import os
import shutil
import sys

import startup_checks

# (check name, lines that leave the answer in v_r, expected answer); in
# order, each on the AI as the checks before it left it.
CHECKS = [
    ("init_answers_nothing", ["AI.init 0 -> v_r"], '""'),
    ("quotient_at_start", ["AI.aiSystemQuotient -> v_r"], "0.2"),
    ("quotient_above_one_refused", ["AI.aiSystemQuotient 1.5", "AI.aiSystemQuotient -> v_r"], "0.2"),
    ("quotient_one", ["AI.aiSystemQuotient 1", "AI.aiSystemQuotient -> v_r"], "1"),
    ("bot_share_at_start", ["AI.getBotManagerQuotient -> v_r"], "0.875"),
    ("strategic_share_at_start", ["AI.getSAIQuotient -> v_r"], "0.125"),
    ("shares_by_weight", ["AI.setAISystemComponentsQuotient 3 1", "AI.getBotManagerQuotient -> v_r"], "0.75"),
    ("statistics_speed_positive", ["AI.botStatisticUpdateSpeed -2.5", "AI.botStatisticUpdateSpeed -> v_r"], "2.5"),
    ("add_bot_refused", ["AI.addBot Nobody 1 default m NoEquipment -> v_r"], "-1"),
    ("kill_unknown_bot", ["AI.killBotName x -> v_r"], '"Failed to find bot with name: x. Check caps."'),
    ("no_bots", ["AI.getAllBots -> v_r"], '""'),
    ("strategic_map_size", ["AI.saiMapXDimension -> v_r"], "32"),
    ("reset", ["AI.reset -> v_r"], '"AI reseted."'),
    ("quotient_refused_after_reset", ["AI.aiSystemQuotient -> v_r"], "none"),
    ("kill", ["AI.kill -> v_r"], '"AI shut down."'),
    ("kill_again", ["AI.kill -> v_r"], '"AI shut down."'),
]


def without_ai_setup(mod):
    """Drops what a level may do to set its AI up: its "ai" folder and the
    lines of its scripts that reach an AI group or run a script from that
    folder."""
    levels = os.path.join(mod, "content", "QzTarvish", "Levels")
    for folder, dirs, _ in os.walk(levels):
        for d in [d for d in dirs if d.lower() == "ai"]:
            shutil.rmtree(os.path.join(folder, d))
            dirs.remove(d)
    startup_checks.drop_level_lines(mod, sets_up_ai)


def sets_up_ai(line):
    words = line.split()
    if not words:
        return False
    first = words[0].lower()
    if first.startswith("ai") and "." in first:
        return True
    return first in ("run", "include") and len(words) > 1 and words[1].lower().replace("\\", "/").startswith("ai/")


def refusal_shown(errors):
    return [] if b"Method is not active!" in errors else ["refusal on standard error"]


def main():
    return startup_checks.run_copy_checks(sys.argv[1], sys.argv[2], CHECKS, "ai-bot-commands-", refusal_shown,
                                     edit=without_ai_setup)


if __name__ == "__main__":
    sys.exit(main())
