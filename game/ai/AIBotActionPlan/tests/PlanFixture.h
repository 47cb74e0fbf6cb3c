#pragma once
// The plan tests' world: a real bot (BotWorld) whose plan interpreter runs
// every statement's own step, the AI main object with a generator reset per
// test, the engine's shared generator reset, and statements and conditions
// that answer as the test scripts them and count their runs.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/tests/PassThroughInterpreter.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace plantest {

using namespace vorn::qz::ai;

// Reports the scripted (success, finished) pairs in turn, the last one
// again once they are used up; logs its tag at every run.
class ScriptedStatement : public BAPAction {
public:
    using Step = std::pair<bool, bool>;

    ScriptedStatement(std::vector<Step> steps, std::uint64_t controls = 0, char tag = '?',
                      std::string* log = nullptr, int* deaths = nullptr)
        : BAPAction(controls, 7), steps(std::move(steps)), tag(tag), log(log), deaths(deaths)
    {
    }
    ~ScriptedStatement() override
    {
        if (deaths)
            ++*deaths;
    }
    bool execute(Bot*, bool& success, bool& finished) override
    {
        const Step& step = steps[std::min(runs, steps.size() - 1)];
        ++runs;
        if (log)
            *log += tag;
        success = step.first;
        finished = step.second;
        return true;
    }
    BAPStatementType getId() override { return BAPSTIdle; }
    bool hasDefault() override { return true; }
    void setControls(std::uint64_t controls) { m_controls = controls; }

    std::vector<Step> steps;
    std::size_t runs = 0;
    char tag;
    std::string* log;
    int* deaths;
};

// Answers the scripted values in turn, the last one again afterwards.
class ScriptedCondition : public BAPCondition {
public:
    explicit ScriptedCondition(std::vector<bool> answers, int* deaths = nullptr)
        : answers(std::move(answers)), deaths(deaths)
    {
    }
    ~ScriptedCondition() override
    {
        if (deaths)
            ++*deaths;
    }
    bool evaluate(Bot*) override { return answers[std::min(evaluations++, answers.size() - 1)]; }
    int getConditionType() const override { return -1; }

    std::vector<bool> answers;
    std::size_t evaluations = 0;
    int* deaths;
};

// One bot with the pass-through interpreter, the AI clock at 0 and both
// generators at their starting state.
class PlanTest : public ::testing::Test {
protected:
    PlanTest() : world(1)
    {
        vorn::mox2::Rand.mState = vorn::mox2::Random::kDefaultState;
        aiMain.random.mState = vorn::mox2::Random::kDefaultState;
        bot = world.makeBot();
        bot->setPlanInterpreter(&interpreter);
    }

    // One step of statement through the interpreter, flags preset as the
    // bot presets them.
    std::pair<bool, bool> step(BAPStatement* statement)
    {
        bool success = true;
        bool finished = false;
        interpreter.execute(statement, bot.get(), success, finished);
        return {success, finished};
    }
    void setTime(float seconds) { world.timer.gameTime = seconds; }

    bottest::BotWorld world;
    test::AIMainStub aiMain;
    test::PassThroughInterpreter interpreter;
    std::unique_ptr<BotMain> bot;
};

} // namespace plantest
