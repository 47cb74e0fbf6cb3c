#pragma once
// The pattern tests' world over the avoid world's vehicles: a bot's own
// vehicle (or soldier) with a control-info view, a cover object with a
// cover view, a third vehicle as danger or patient, and path finding whose
// traces stop where the test says. The bot counts its plan as valid while
// it has one.

#include <cmath>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "AvoidWorld.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/BAPObjectConditions.h"
#include "game/ai/AIBotBehaviour/BBPPattern.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace covertest {

using namespace vorn::qz::ai;
using avoidtest::Car;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

inline BAPStatement* child(BAPStatement* combiner, int n)
{
    const auto& children = dynamic_cast<BAPCombiner*>(combiner)->getChildren();
    return *std::next(children.begin(), n);
}

inline BAPCondition* operand(BAPCondition* op, int n)
{
    const auto& conditions = dynamic_cast<BAPBoleanOp*>(op)->getConditions();
    return *std::next(conditions.begin(), n);
}

inline float radiusOf(BAPCondition* position)
{
    return std::sqrt(dynamic_cast<BAPConPosition*>(position)->m_radiusSquared);
}

// Traces stop at reached; a valid point is found when valid is set.
class TracePaths : public avoidtest::OpenGround {
public:
    bool trace(int, const Pos2& start, const Pos2& end, Pos2* out) override
    {
        ++traces;
        from = start;
        to = end;
        *out = reached;
        return true;
    }
    bool traceValidPoint(int, const Pos2& start, const Pos2& end, Pos2& out) override
    {
        validFrom = start;
        validTo = end;
        if (valid)
            out = validPoint;
        return valid;
    }
    Pos2 reached{30.0f, 5.0f};
    Pos2 from, to, validFrom, validTo, validPoint;
    bool valid = false;
    int traces = 0;
};

// Its plan counts as valid while it has one, as once its decision adopted it.
class PlanningBot : public BotMain {
public:
    using BotMain::BotMain;
    bool hasPlan() override { return getPlan() != nullptr; }
};

class CoverTest : public ::testing::Test, public avoidtest::AvoidWorld {
protected:
    CoverTest() : AvoidWorld(4)
    {
        own.record.addPlugIn(new IPIControlInfo(&own.record));
        cover.record.addPlugIn(new IPICover(&cover.record));
        bot = world.makeBot<PlanningBot>();
        bot->setCurrentEquipment(own.handle);
    }
    ~CoverTest() override { BBPPattern::dropPlan(bot.get()); }
    BAPStatement* plan(PlanGenerator& pattern)
    {
        BotScript* root = pattern.createPlan(bot.get());
        bot->setPlan(root);
        return dynamic_cast<BAPStatement*>(root);
    }

    Car& own = car(Vec3(0, 0, 0), Vec3());
    Car& cover = car(Vec3(30, 0, 0), Vec3());
    Car& enemy = car(Vec3(80, 0, 0), Vec3());
    TracePaths traces;
    std::unique_ptr<PlanningBot> bot;
    const Vec3 coverPoint{25.0f, 0.0f, 2.0f};
};

} // namespace covertest
