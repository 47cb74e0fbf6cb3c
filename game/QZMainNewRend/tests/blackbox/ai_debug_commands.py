"""Runs the server on a copy of the demo mod whose server start-up script
marks the level an AI level, starts the AI with "AI.init 0" (nothing more
where the level has done both), reads the bot manager's tuning, the debug
display switches and the render camera, and gives a cheat code; the script
marks each answer that is as expected by copying a file to a name of its
own. The copy's level scripts set no bot manager or display row, so the
answers are those of a fresh bot manager and AI main object. While the server runs, the remote console's login, which has
end-user access only, is refused the tuning and given the cheat code's
answer: the server has no local player.

Remote console wire: see remote_console_client.py.

usage: ai_debug_commands.py <gamehost> <repository root>
"""
import shutil
import sys
import tempfile

import startup_checks

NO_LOCAL_PLAYER = "Error, could not find local player."

# (check name, lines that leave the answer in v_r, expected answer); in
# order, each on the AI as the checks before it left it.
CHECKS = [
    ("system_sensing_share", ["game.isAiLevel 1", "AI.init 0", "AIBotManager.getSystemSensingQuotient -> v_r"],
     "0.4"),
    ("full_ticks", ["AIBotManager.getLodLevelFullTicks -> v_r"], "3"),
    ("sensing_by_weights", ["AIBotManager.setSensingQuotient 1 2", "AIBotManager.getSensingQuotient -> v_r"],
     "0.333333"),
    ("memory_update_by_weights", ["AIBotManager.getMemoryUpdateQuotient -> v_r"], "0.666667"),
    ("zero_weights_change_nothing", ["AIBotManager.setSensingQuotient 0 0",
                                     "AIBotManager.getSensingQuotient -> v_r"], "0.333333"),
    ("thresholds_keep_their_size", ["AIBotManager.setPlannedDecisionMakingThreshold -1 2 -3",
                                    "AIBotManager.getPlannedDecisionMakingThresholdLight -> v_r"], "3"),
    ("strategies_shown", ["AI.showStrategies -> v_r"], "1"),
    ("urgencies_hidden", ["AI.showBotUrgencies -> v_r"], "0"),
    ("render_side", ["AI.renderSide -> v_r"], "1"),
    ("group_switch", ["AI.showStrategic 0", "AI.showStrategicAreas -> v_r"], "0"),
    ("group_leaves_bot_rows", ["AI.showBotStats -> v_r"], "1"),
    ("no_player_camera", ["AI.getRendCameraPosition -> v_r"], '"0/0/0"'),
    ("cheat_without_local_player", ["aiCheats.code SoLongPal -> v_r"], '"%s"' % NO_LOCAL_PLAYER),
]

REMOTE_ANSWERS = [("AIBotManager.getSensingQuotient", "Unauthorized method!"),
                  ("AI.showStrategies", "Unauthorized method!"),
                  ("aiCheats.code x", NO_LOCAL_PLAYER)]

# The "AI" group's display and camera rows, in lower case.
DISPLAY_ROWS = {"renderside", "snoopbot", "validatedatastructuresenabled", "showboturgencies", "showbotspawncoord",
                "showstrategies", "showsaistats", "showbotstats", "showbotsense", "showstrategicareas", "showall",
                "showstrategic", "showbot", "attachcamera", "attachcameracycle"}


def sets_tuning_or_display(line):
    """A line of the "AIBotManager" group or a display or camera row."""
    words = line.split()
    if not words or "." not in words[0]:
        return False
    group, name = words[0].lower().split(".", 1)
    return group == "aibotmanager" or (group == "ai" and name in DISPLAY_ROWS)


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-debug-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS,
                               edit=lambda mod: startup_checks.drop_level_lines(mod, sets_tuning_or_display))
        failed, errors = startup_checks.run_checks(exe, work, CHECKS, [], remote_answers=REMOTE_ANSWERS)
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
