// The unarmed and artillery driver fire behaviours over real bots: what an
// unarmed soldier makes of the enemies around it, how the driver of an
// artillery car scores for its gunner position, empty or taken, and the
// registry's large-bore, driver and unarmed kinds.
#include "game/ai/AIBotBehaviour/behaviours/BBFireDriver.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GunnerWorld.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"

namespace infantrytest {
namespace {

// ------------------------------------------------------------- Unarmed

class Unarmed : public ::testing::Test, public GunnerWorld {
protected:
    Unarmed()
    {
        gun->armament->weapons.clear();
        bot->setFiringTarget(0x1234u);
    }
    float step(bool full = true) { return unarmed.calculateUrgency(bot, full, 2.0f); }

    BBFireUnarmed unarmed{5, 0};
};

// An occupied enemy car in sight scores (1 + 1) x 0.01 / K with K = 0.3 d
// (no strength of the bot's own); within 250 it feeds the fire inclination
// by the curve of twice that times the weight. The urgency stays 0 and the
// firing target is left alone; nothing within 250 leaves no target.
TEST_F(Unarmed, WeighsTheThreatsWithin250)
{
    struct Case {
        float d;
        bool weighed;
    };
    for (const Case& c : {Case{100, true}, Case{250, true}, Case{251, false}}) {
        forget();
        unarmed.reset(bot);
        bot->inclination = 0.0f;
        bot->setFiringTarget(0x1234u);
        const Car e = car(Vec3(0, 0, c.d));
        see(e);
        EXPECT_EQ(step(), 0.0f) << c.d;
        EXPECT_EQ(unarmed.urgencies[0], 0.0f);
        if (!c.weighed) {
            EXPECT_EQ(unarmed.threatUrgencies[0], 0.0f);
            EXPECT_EQ(bot->inclination, 0.0f);
            EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
            continue;
        }
        const float expected = mainUrgency(0.02f / (0.3f * c.d), 2.0f);
        EXPECT_NEAR(unarmed.threatUrgencies[0], expected, 1e-7f) << c.d;
        EXPECT_FLOAT_EQ(bot->inclination, unarmed.threatUrgencies[0]);
        EXPECT_EQ(bot->getFiringTarget(), 0x1234u);
        EXPECT_EQ(unarmed.targets[0], static_cast<std::int32_t>(e.handle));
        EXPECT_EQ(unarmed.targetChanged[0], 1);
    }
}

// The cheap step feeds the inclination again while the choice lives, and
// forgets it when it is gone.
TEST_F(Unarmed, CheapStepFollowsTheChoice)
{
    const Car e = car(Vec3(0, 0, 100));
    see(e);
    step();
    const float threat = unarmed.threatUrgencies[0];
    ASSERT_GT(threat, 0.0f);
    bot->inclination = 0.0f;
    EXPECT_EQ(step(false), 0.0f);
    EXPECT_FLOAT_EQ(bot->inclination, threat);
    EXPECT_EQ(unarmed.targetChanged[0], 0);

    unarmed.targets[0] = 0xDEAD;
    EXPECT_EQ(step(false), 0.0f);
    EXPECT_EQ(unarmed.threatUrgencies[0], 0.0f);
    EXPECT_EQ(unarmed.targetChanged[0], 1);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
}

// Without its equipment the bot has nothing to weigh the threats against.
TEST_F(Unarmed, UnresolvedEquipmentWeighsNothing)
{
    see(car(Vec3(0, 0, 100)));
    ASSERT_EQ(step(), 0.0f);
    ASSERT_GT(unarmed.threatUrgencies[0], 0.0f);
    bot->setCurrentEquipment(0xDEADu);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(unarmed.threatUrgencies[0], 0.0f);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
}

// --------------------------------------------------------------- Driver

// Side 1's artillery car: the driver's bot sits in the vehicle (mobile),
// the gun is worked from its first passenger position, which has the
// cannon and strength 5 against the targets' type.
class Driver : public ::testing::Test, public GunnerWorld {
protected:
    Driver() : GunnerWorld(1)
    {
        artillery = fleet.build(2);
        artillery.record->addPlugIn(new Mobile(artillery.record));
        Information* gunner = artillery.seatRecords[0];
        gunner->addPlugIn(new Physical());
        auto* armament = new Armament(gunner);
        armament->weapons.push_back(&cannonArm);
        gunner->addPlugIn(armament);
        gunnerUnit = static_cast<IPIUnit*>(gunner->getPlugIn(IPTUnit));
        bots.clear();
        bots.push_back(w.world.makeBot<FireBot>(0));
        bot = bots.back().get();
        bot->setCurrentEquipment(artillery.handle());
    }
    float step() { return driver.calculateUrgency(bot, true, 1.0f); }

    knowledgetest::ScoutCar artillery;
    Arm cannonArm{&cannon};
    IPIUnit* gunnerUnit = nullptr;
    BBPFire2dDriver pattern{6};
    BBFireArtilleryDriver driver{6, 0, &pattern, {}, nullptr, weights};
};

// Empty gunner position (or only the second one taken): urgency 0,
// targetChanged 0, no fire. With a gunner the large-bore scoring from his
// position fires at the spotted soldier (the fallback), through the
// pattern the driver feeds.
TEST_F(Driver, ScoresForTheGunnerPositionWhileItIsTaken)
{
    EXPECT_EQ(pattern.urgencyGenerator, &driver);
    EXPECT_EQ(driver.planGenerator, &pattern);
    Thing& s = soldier(Vec3(0, 0, 100));
    see(s);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(driver.targetChanged[0], 0);
    fleet.occupy(artillery.passengers[1]);
    EXPECT_EQ(step(), 0.0f) << "the second position is not the gunner's";
    EXPECT_EQ(driver.targetChanged[0], 0);
    EXPECT_FALSE(pattern.isInitiated(bot));

    fleet.occupy(artillery.passengers[0]);
    gunnerUnit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
    const float score = (1.0f - 1.5f * 100.0f / 300.0f) * 7.5f * 0.05f;
    EXPECT_NEAR(step(), fallbackUrgency(score), 1e-6f);
    EXPECT_NEAR(driver.urgencies[0], fallbackUrgency(score), 1e-6f);
    EXPECT_EQ(driver.targetChanged[0], 1);
    EXPECT_TRUE(pattern.isInitiated(bot));
    EXPECT_EQ(pattern.targets[0], s.handle);
    EXPECT_EQ(driver.largeBore->targets[0], static_cast<std::int32_t>(s.handle));
    EXPECT_EQ(driver.targets[0], -1) << "the components choose";
    EXPECT_EQ(driver.getBBPFeedback(0, s.handle), driver.largeBore->getBBPFeedback(0, s.handle));
}

// A vehicle that does not resolve has no gunner: the position counts as
// empty.
TEST_F(Driver, UnresolvedVehicleCountsAsEmpty)
{
    fleet.occupy(artillery.passengers[0]);
    see(soldier(Vec3(0, 0, 100)));
    bot->setCurrentEquipment(0xDEADu);
    EXPECT_EQ(step(), 0.0f);
    EXPECT_EQ(driver.targetChanged[0], 0);
}

// ------------------------------------------------------------- Registry

TEST(FireKindsOfGuns, RegistryBuildsTheKindsWithTheirPatterns)
{
    bottest::BotWorld world{1};
    world.settings.maxBots = 4;
    struct Case {
        const char* kind;
        const char* pattern;
        int implementation; // -1: no pattern
    };
    const Case cases[] = {
        {"BBFireLargeBore", "BBPFire2d", 2},   {"BBFireLargeBore", "BBPFireInfantery", 5},
        {"BBFireLargeBore", "BBPFire2dDriver", -1}, {"BBFireDriver", "BBPFire2dDriver", 3},
        {"BBFireDriver", "BBPFire2d", -1},     {"BBFireUnarmed", "BBPFire2d", -1},
    };
    BotBehaviourManager registry;
    registry.setBehaviourName(0, "guns");
    for (const Case& c : cases) {
        std::string error;
        float weights[2] = {1.0f, 1.0f};
        std::unique_ptr<BotBehaviour> behaviour(registry.create("guns", c.kind, c.pattern, 0, 0, "", weights, error));
        ASSERT_NE(behaviour, nullptr) << c.kind << " " << error;
        const std::string kind = c.kind;
        EXPECT_EQ(kind == "BBFireLargeBore", dynamic_cast<BBFireLargeBore*>(behaviour.get()) != nullptr);
        EXPECT_EQ(kind == "BBFireDriver", dynamic_cast<BBFireArtilleryDriver*>(behaviour.get()) != nullptr);
        EXPECT_EQ(kind == "BBFireUnarmed", dynamic_cast<BBFireUnarmed*>(behaviour.get()) != nullptr);
        auto* pattern = dynamic_cast<BBPFire*>(behaviour->planGenerator);
        if (c.implementation < 0) {
            EXPECT_EQ(behaviour->planGenerator, nullptr) << c.kind << " " << c.pattern;
            auto b = world.makeBot(0);
            EXPECT_EQ(behaviour->calculateUrgency(b.get(), true, 1.0f), 0.0f);
            EXPECT_EQ(behaviour->generatePlan(b.get()), nullptr);
            continue;
        }
        ASSERT_NE(pattern, nullptr) << c.kind << " " << c.pattern;
        EXPECT_EQ(pattern->getImplementationType(), c.implementation);
        EXPECT_EQ(pattern->urgencyGenerator, behaviour.get());
        behaviour.reset();
        delete pattern;
    }
}

} // namespace
} // namespace infantrytest
