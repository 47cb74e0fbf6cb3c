// The vehicle actions: the equipment refresh, and physics switched only on
// a primary vehicle and only when it differs from what is asked.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPVehicleActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"

namespace plantest {
namespace {

namespace world = vorn::mox2::world;

TEST_F(PlanTest, UpdateVehicleAsksTheBotToRefreshItsEquipment)
{
    BAPAUpdateVehicle update(3);
    EXPECT_EQ(update.getControls(), 0u);
    EXPECT_EQ(update.getId(), BAPSTUpdateVehicle);
    EXPECT_TRUE(update.hasDefault());
    EXPECT_EQ(update.getBehaviourId(), 3);
    EXPECT_FALSE(bot->getUpdateCurrentEquipment());
    EXPECT_EQ(step(&update), std::make_pair(true, true));
    EXPECT_TRUE(bot->getUpdateCurrentEquipment());
}

// A vehicle of the bot's side: a world object with a point physics node
// and an AI object with a physical part.
class PhysicsActions : public PlanTest {
protected:
    PhysicsActions() : aiTemplate("vehicle")
    {
        aiTemplate.addPlugIn(new AITemplatePhysical());
        object = new world::SimpleObject(bottest::Vehicle::objectTemplate());
        auto* node = new world::PointPhysicsNode();
        object->setComponent(world::IID_IPhysicsNode, node);
        node->release();
        ai = aiTemplate.createObject(bot->getSide(), object);
        object->setComponent(IID_IAIObject, ai);
        ai->release();
        ai->init();
        bot->setCurrentEquipment(static_cast<AIHandle>(ai->getInformation(bot->getSide())));
    }
    ~PhysicsActions() override { object->release(); }
    world::IPhysicsNode& node() { return *object->m_physicsNode; }

    AITemplate aiTemplate;
    world::SimpleObject* object;
    AIObject* ai;
};

TEST_F(PhysicsActions, PhysicsIsSwitchedOnlyWhenItDiffers)
{
    ASSERT_TRUE(ai->isPrimary());
    BAPAPhysicsEnable off(false);
    BAPAPhysicsEnable on(true);
    EXPECT_EQ(off.getId(), BAPSTPhysicsEnable);
    EXPECT_TRUE(off.hasDefault());
    EXPECT_EQ(off.getControls(), 0u);

    node().setSleepiness(7); // awake
    EXPECT_EQ(step(&on), std::make_pair(true, true));
    EXPECT_EQ(node().getSleepiness(), 7); // already on: untouched
    EXPECT_EQ(step(&off), std::make_pair(true, true));
    EXPECT_TRUE(node().isSleeping());
    node().setSleepiness(0); // asleep
    EXPECT_EQ(step(&off), std::make_pair(true, true));
    EXPECT_EQ(node().getSleepiness(), 0); // already off: untouched
    EXPECT_EQ(step(&on), std::make_pair(true, true));
    EXPECT_FALSE(node().isSleeping());

    // No vehicle: nothing to switch, still a success.
    bot->setCurrentEquipment(kNoHandle);
    node().setSleepiness(0);
    EXPECT_EQ(step(&on), std::make_pair(true, true));
    EXPECT_TRUE(node().isSleeping());
}

} // namespace
} // namespace plantest
