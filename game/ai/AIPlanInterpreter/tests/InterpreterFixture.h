#pragma once
// The interpreter tests' world: a real bot (BotWorld) that is alive and
// past its first step, run through a real interpreter; statements of a
// chosen type and entries that log their runs and answer as scripted.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"

namespace interpretertest {

using namespace vorn::qz::ai;

struct Answer {
    bool success = true;
    bool finished = true;
    bool result = true;
};

// Logs its tag when its own step runs, and the debug level it is asked
// to describe itself at.
class TypedStatement : public BAPAction {
public:
    TypedStatement(BAPStatementType type, char tag, std::string* log) : BAPAction(0, 1), type(type), tag(tag), log(log)
    {
    }
    bool execute(Bot*, bool& success, bool& finished) override
    {
        *log += tag;
        success = answer.success;
        finished = answer.finished;
        return answer.result;
    }
    BAPStatementType getId() override { return type; }
    bool hasDefault() override { return true; }
    void debug(BotScriptDebugger::DebugLevel level, std::string& text) override
    {
        *log += "d" + std::to_string(level);
        text = "typed";
    }

    BAPStatementType type;
    char tag;
    std::string* log;
    Answer answer;
};

class RecordingEntry : public BAPEntry {
public:
    RecordingEntry(int type, char tag, std::string* log) : type(type), tag(tag), log(log) {}
    bool execute(BotScript*, Bot*, bool& success, bool& finished) override
    {
        *log += tag;
        success = answer.success;
        finished = answer.finished;
        return answer.result;
    }
    int getTargetId() override { return type; }

    int type;
    char tag;
    std::string* log;
    Answer answer;
};

class InterpreterTest : public ::testing::Test {
protected:
    InterpreterTest() : world(1)
    {
        world.player.setIsAlive(true);
        bot = world.makeBot(4);
        bot->isJustSpawned(); // the first step after spawning is skipped
        bot->setPlanInterpreter(&interpreter);
    }

    // One step through the bot's interpreter as the bot runs its plan:
    // success preset, finished clear.
    Answer step(BotScript* statement)
    {
        Answer a{true, false, false};
        a.result = bot->getPlanInterpreter()->execute(statement, bot.get(), a.success, a.finished);
        return a;
    }

    bottest::BotWorld world;
    vorn::qz::ai::test::AIMainStub aiMain;
    BAPInterpreter interpreter{32};
    std::unique_ptr<BotMain> bot;
    std::string log;
};

inline bool operator==(const Answer& a, const Answer& b)
{
    return a.success == b.success && a.finished == b.finished && a.result == b.result;
}

inline std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    return out << "{success " << a.success << ", finished " << a.finished << ", result " << a.result << "}";
}

} // namespace interpretertest
