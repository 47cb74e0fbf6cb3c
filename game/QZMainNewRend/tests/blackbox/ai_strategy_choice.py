"""Runs the server on a copy of the demo mod whose level sets up two sides'
strategic AIs from an AI script of its own: strategy A without a
prerequisite and strategy B whose prerequisite holds one condition, both for
side 1. The server start-up script, which runs after the level load, reads
side 1's strategies before any play has let it choose, then runs the demo's
strategies script on a fresh AI and lists what it made; the script marks
each answer that is as expected by copying a file to a name of its own.
While the server runs, the remote console's login, which has end-user access
only, is refused the strategy commands.

usage: ai_strategy_choice.py <gamehost> <repository root>
"""
import os
import shutil
import sys
import tempfile

import startup_checks

LEVEL = "/QzTarvish/Levels/training_grounds"

LEVEL_AI_SCRIPT = [
    "aiSettings.setNSides 2",
    "AI.init 0",
    "AI.createSAI",
    "aiStrategy.createStrategy A",
    "aiStrategy.createConstantCondition C Crisp Equal Friendly UnitConstant 1",
    "aiStrategy.createPrerequisite P",
    "aiStrategy.addCondition C",
    "aiStrategy.createStrategy B",
    "aiStrategy.setPrerequisite P",
    "AI.addSAIStrategy 1 A",
    "AI.addSAIStrategy 1 B",
    "AI.saiEnable 1",
]

# (check name, lines that leave the answer in v_r, expected answer); in
# order. A list ends each name with a line feed, which no script word can
# hold: it is compared with a list of the manager's that holds the expected
# lines (strategies, or conditions, named as them).
CHECKS = [
    ("first_strategy_active", ["var v_s = none", "var v_e = none", "AI.getActiveStrategy 1 -> v_r"], "A"),
    ("no_heat_before_play", ["AI.getStrategyHeat 1 1 -> v_r"], '"0/0"'),
    ("side_two_has_none", ["AI.getActiveStrategy 2 -> v_r"], "0"),
    ("force_unknown_side", ["aiStrategy.forceStrategy A 3 -> v_r"], '"Side must be 1 or 2, current side: 3"'),
    ("side_strategies_listed",
     ["aiStrategy.listStrategies -> v_s",
      'aiStrategy.createStrategy "0 A"', 'aiStrategy.createStrategy "1 B"',
      "aiStrategy.listStrategies -> v_e",
      "AI.listSAIStrategies 1 -> v_r", "echo v_r v_s -> v_r",
      "if v_r == v_e", "v_r = listed", "endIf"], "listed"),
    ("demo_strategies_after_init",
     ["AI.reset", "aiStrategy.createAreaCondition Attack nowhere Owned",
      "aiStrategy.createAreaCondition Hold nowhere Owned", "aiStrategy.listConditions -> v_e",
      "aiSettings.setNSides 2", "AI.init 0", "AI.createSAI", "run %s/AI/Strategies.con" % LEVEL,
      "aiStrategy.listStrategies -> v_s", "if v_s == v_e", "v_r = listed", "endIf"], "listed"),
    ("demo_attack_aggression", ["aiStrategy.setActiveStrategy Attack", "aiStrategy.aggression -> v_r"], "0.8"),
    ("demo_hold_aggression", ["aiStrategy.setActiveStrategy Hold", "aiStrategy.aggression -> v_r"], "0.5"),
    ("demo_side_two_takes_them", ["AI.getActiveStrategy 2 -> v_r"], "Attack"),
]

REMOTE_LINES = ["aiStrategy.listStrategies", "aiStrategy.forceStrategy A 1", "AILandingZone.listZones"]


def with_level_ai_script(mod):
    """Gives the copy's level the AI script above, run by its first script."""
    level = os.path.join(mod, "content", "QzTarvish", "Levels", "training_grounds")
    with open(os.path.join(level, "AI", "FirstChoice.con"), "w") as f:
        f.write("\n".join(LEVEL_AI_SCRIPT) + "\n")
    with open(os.path.join(level, "Init.con"), "a") as f:
        f.write("run %s/AI/FirstChoice.con\n" % LEVEL)


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ai-strategy-choice-")
    try:
        startup_checks.prepare(root, work, CHECKS, edit=with_level_ai_script)
        failed, errors = startup_checks.run_checks(exe, work, CHECKS, REMOTE_LINES)
        return startup_checks.report(failed, errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
