#!/usr/bin/env python3
"""The sides' strategy choice with play, seen from outside: the test host
(bot_join_host) serves a packed copy of the demo mod whose level it makes an
AI level in code (the path-finding maps built first by the map program);
once it is ready, its console gets the level's strategy lines (strategy A
without a prerequisite, B whose prerequisite holds a condition that always
holds, both for side 1) and switches the strategic AI on.

  ai_strategy_play.py <bot_join_host> <demo_path_maps>

Checks, each waiting on the host's console answers with a generous bound:
side 1 changes from A to B once it has chosen (A rates 0 and B 1, so the
draw picks B) and the heat of B is then 1/1; forcing A answers "Strategy is
activated : A" and side 1 runs A at its next choice.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ai_strategy_choice import LEVEL_AI_SCRIPT  # noqa: E402
from bot_join import play_on_ai_host  # noqa: E402
from join_client import check  # noqa: E402

WAIT = 60.0
SETTINGS = {'serverName': 'StrategyCheck', 'serverMaxPlayers': 8, 'serverInternet': 0}

# The host has made the AI main object of two sides.
LEVEL_LINES = [line for line in LEVEL_AI_SCRIPT if line not in ("aiSettings.setNSides 2", "AI.init 0")]


def answer(server, line, lines=1):
    """Runs the line on the host's console; the first lines of its answer,
    each ended by a line feed but the only one, or None."""
    start = len(server.output)
    server.command(line)
    prefix = "console: %s -> " % line
    at = server.wait_for_output(prefix, WAIT, start)
    if at < 0:
        return None
    end = at
    for _ in range(lines):
        end = server.wait_for_output("\n", WAIT, end + 1)
        if end < 0:
            return None
    text = server.output[at + len(prefix):end + 1]
    return text if lines > 1 else text[:-1]


def answers_in_time(server, line, expected):
    """Asks again until the answer is the expected one, within the bound."""
    deadline = time.monotonic() + WAIT
    got = None
    while time.monotonic() < deadline:
        got = answer(server, line)
        if got == expected:
            return True
    print("%s answered %r, not %r" % (line, got, expected))
    return False


def run(server):
    check(server.wait_for_output('AI level ready', WAIT) >= 0, 'the host makes the level an AI level')
    for line in LEVEL_LINES:
        check(answer(server, line) is not None, 'the host runs ' + line)
    check(answer(server, "AI.listSAIStrategies 1", 2) == "0 A\n1 B\n", 'side 1 holds A first, then B')
    check(answers_in_time(server, "AI.getActiveStrategy 1", "B"), 'side 1 chooses B with play')
    check(answer(server, "AI.getStrategyHeat 1 1") == "1/1", 'B rates 1')
    check(answer(server, "aiStrategy.forceStrategy A 1") == "Strategy is activated : A", 'A is forced')
    check(answers_in_time(server, "AI.getActiveStrategy 1", "A"), 'side 1 runs the forced A')


def main():
    return play_on_ai_host(sys.argv[1], sys.argv[2], run, SETTINGS)


if __name__ == '__main__':
    sys.exit(main())
