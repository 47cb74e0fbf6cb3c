// Look and turn actions: the placeholder step, the break condition they own,
// and the directions they give for records that resolve and that do not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PlanFixture.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"

namespace plantest {
namespace {

using vorn::mox2::Vec3;
using Flags = std::pair<bool, bool>;

// The bot in a tank at (10, 0, 20) facing +x; an enemy at (40, 2, 60).
class LookActions : public PlanTest {
protected:
    LookActions() : tank(world.pool, 1u << ITGround, 1), enemy(world.pool, 1u << ITSoldier, 0)
    {
        tank.ai.transformation.setRow(2, Vec3(1, 0, 0));
        enemy.ai.position = Vec3(40, 2, 60);
        bot->setCurrentEquipment(tank.handle);
    }
    // What a look or turn action answers, as (direction, valid).
    static std::pair<Vec3, bool> look(BAPALook& action)
    {
        bool valid = false;
        const Vec3 d = action.getLookDirection(valid);
        return {d, valid};
    }
    static std::pair<Vec3, bool> turn(BAPATurn& action)
    {
        bool valid = false;
        const Vec3 d = action.getDirection(valid);
        return {d, valid};
    }

    bottest::Vehicle tank, enemy;
};

TEST_F(LookActions, TheyHoldOnlyTheGoalAndOwnTheirBreakCondition)
{
    int deaths = 0;
    {
        BAPALookInDir lookInDir(Vec3(0, 0, 1), 0.3f, new ScriptedCondition({true}, &deaths), 0x6, 2);
        BAPATurnTowardsDirection turnTo(Vec3(0, 0, 1), 0.4f, new ScriptedCondition({true}, &deaths), 0x6, 2);
        EXPECT_EQ(lookInDir.getId(), BAPSTLookAt);
        EXPECT_EQ(turnTo.getId(), BAPSTTurn);
        for (BAPStatement* s : std::initializer_list<BAPStatement*>{&lookInDir, &turnTo}) {
            EXPECT_FALSE(s->hasDefault());
            EXPECT_EQ(s->getControls(), 0x6u);
            EXPECT_EQ(step(s), Flags(false, true)) << "the entries look and turn, not the step";
        }
        EXPECT_EQ(lookInDir.m_breakCondition->owner, &lookInDir);
        EXPECT_EQ(lookInDir.m_lookValue, 0.3f);
        EXPECT_EQ(turnTo.m_turnValue, 0.4f);
    }
    EXPECT_EQ(deaths, 2);
}

TEST_F(LookActions, DirectionsAndTheirFallbacks)
{
    BAPALookAtObject lookAt(bot.get(), enemy.handle, 1.0f, new BAPConTrue(), 0, 2);
    BAPATurnTowardsObject turnAt(bot.get(), enemy.handle, 1.0f, new BAPConTrue(), 0, 2);
    BAPALookAtObject lookAtGone(bot.get(), kNoHandle - 1, 1.0f, new BAPConTrue(), 0, 2);
    BAPATurnTowardsObject turnAtGone(bot.get(), kNoHandle - 1, 1.0f, new BAPConTrue(), 0, 2);
    BAPALookInDir lookInDir(Vec3(), 1.0f, new BAPConTrue(), 0, 2);
    BAPATurnTowardsDirection turnTo(Vec3(0, 0, -3), 1.0f, new BAPConTrue(), 0, 2);
    BAPALookAhead ahead(bot.get(), 1.0f, new BAPConTrue(), 0, 2);
    using Answer = std::pair<Vec3, bool>;
    EXPECT_EQ(look(lookAt), Answer(Vec3(30, 2, 40), true)) << "from the equipment to the target";
    EXPECT_EQ(turn(turnAt), Answer(Vec3(30, 2, 40), true));
    EXPECT_EQ(look(lookAtGone), Answer(Vec3(1, 0, 0), false));
    EXPECT_EQ(turn(turnAtGone), Answer(Vec3(1, 0, 0), false));
    EXPECT_EQ(look(lookInDir), Answer(Vec3(), true)) << "not normalised";
    EXPECT_EQ(turn(turnTo), Answer(Vec3(0, 0, -3), true));
    EXPECT_EQ(look(ahead), Answer(Vec3(1, 0, 0), true));

    // Out of the tank: looking ahead keeps to the tank, the object actions
    // measure from the equipment of the moment.
    bottest::Vehicle soldier(world.pool, 1u << ITSoldier, 1);
    soldier.ai.position = Vec3(40, 2, 50);
    bot->setCurrentEquipment(soldier.handle);
    EXPECT_EQ(look(ahead), Answer(Vec3(1, 0, 0), true));
    EXPECT_EQ(look(lookAt), Answer(Vec3(0, 0, 10), true));

    // An equipment that does not resolve gives no direction.
    bot->setCurrentEquipment(kNoHandle - 1);
    EXPECT_EQ(look(lookAt), Answer(Vec3(1, 0, 0), false));
    EXPECT_EQ(turn(turnAt), Answer(Vec3(1, 0, 0), false));

    // The tank gone, looking ahead has nothing to follow.
    world.pool.pool().freeHandle(tank.handle);
    EXPECT_EQ(look(ahead), Answer(Vec3(), false));
}

} // namespace
} // namespace plantest
