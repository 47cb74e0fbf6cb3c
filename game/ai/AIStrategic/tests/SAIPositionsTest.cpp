// Side 1's bots between cycles over areas A - B - C: bots move to a
// neighbouring area that pulls them harder, run-out orders are renewed, and
// the preparation counts spawns and lets the dead choose where to spawn.

#include <gtest/gtest.h>

#include "engine/world/tests/PlayerFakes.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "SideWorld.h"

namespace vorn::qz::ai {
namespace {

// Each test gets its own fixture and so a fresh world, but within one test the bots of earlier
// loop rounds stay in it. The helpers return or take the bot's id, the key to both the scripted
// bot in world.bots and the AI's own record in getBotInfo.
class Positions : public ::testing::Test {
protected:
    int placed(StrategicArea* at, bool defender = false)
    {
        const int id = world.soldier(at);
        world.sai.addBot(&world.bots[id]);
        // The preparation runs once for every bot placed, so a test that counts something across
        // preparations has to reckon with this one.
        world.prepare();
        if (defender)
            world.sai.getBotInfo(id)->assign(false, world.sai);
        return id;
    }
    // The bot's move-to list has run out.
    void runOut(int id)
    {
        std::list<mox2::Vec3> points{mox2::Vec3()};
        world.bots[id].setWaypoints(new WPMoveTo(5.0f, 2, points, -1));
        world.bots[id].waypoints->m_finished = true;
        // Zeroed last, so a later count of 1 can only be the renewal.
        world.bots[id].orders = 0;
    }

    test::SideWorld world;
};

TEST_F(Positions, ABotMovesToTheNeighbourThatPullsItHarder)
{
    // The first bot gets no role, while the second is assigned as a defender so that the test can
    // follow its role from A to B.
    const int stays = placed(world.A);
    const int moves = placed(world.A, true);
    // Nearer B than A, but still inside A's neighbour list's reach.
    world.bots.record(moves).m_position = mox2::Vec3(60.0f, 0.0f, 0.0f);
    world.bots.record(stays).m_position = mox2::Vec3(40.0f, 0.0f, 0.0f);
    world.sai.updateBotPositions();
    EXPECT_EQ(world.sai.getBotCurrentPos(stays), world.A->getId());
    EXPECT_EQ(world.sai.getBotCurrentPos(moves), world.B->getId());
    EXPECT_TRUE(world.B->getAvailableDefenders(1).count(moves)) << "the role moves with it";
    EXPECT_FALSE(world.A->isPresentUnit(moves, 1));

    // An area that expels the vehicle does not take it (777: a unit
    // template's type unless set).
    world.bots.record(stays).m_position = mox2::Vec3(90.0f, 0.0f, 0.0f);
    // At x = 90 the bot stands further towards B than the 60 that was enough for the other bot, so
    // only the expulsion can keep it in A.
    world.B->addExpelledUnit(777);
    world.sai.updateBotPositions();
    EXPECT_EQ(world.sai.getBotCurrentPos(stays), world.A->getId());
}

TEST_F(Positions, ARunOutOrderIsRenewedAfterItsDelayUnlessTheBotFights)
{
    struct Case {
        float age;
        int spotted;
        bool finished, renewed;
    };
    // The first row meets every condition. Each other row breaks one: two enemies spotted instead
    // of one, an order only 19 s old, or a list that has not finished. The delay on foot thus lies
    // between 19 and 21 s.
    const Case cases[] = {
        {21.0f, 1, true, true},  {21.0f, 2, true, false}, {19.0f, 0, true, false},
        {21.0f, 0, false, false},
    };
    world.timer.gameTime = 100.0f;
    for (const Case& c : cases) {
        // A new bot for each row, so no order time or order count carries over from the row
        // before.
        const int id = placed(world.A);
        world.sai.getBotInfo(id)->assign(true, world.sai);
        runOut(id);
        world.bots[id].waypoints->m_finished = c.finished;
        // The entries are null, so only the length of the list can matter to the update.
        world.bots[id].spotted.assign(static_cast<std::size_t>(c.spotted), nullptr);
        world.sai.getBotInfo(id)->lastOrderTime = 100.0f - c.age;
        world.sai.updateBotPositions();
        EXPECT_EQ(world.bots[id].orders, c.renewed ? 1 : 0) << c.age << " " << c.spotted << " " << c.finished;
        // A renewal stamps the order with the current time, 100. Without one the old stamp must
        // survive, 79 for an age of 21, or the delay would start over at each update.
        EXPECT_EQ(world.sai.getBotInfo(id)->lastOrderTime, c.renewed ? 100.0f : 100.0f - c.age);
    }
}

TEST_F(Positions, ABotInAVehicleWaitsLongerForItsRenewal)
{
    // Nothing below names the template. It is declared before the soldiers, so it is released
    // after them, through release() and not delete.
    std::unique_ptr<mox2::world::QZSoldierTemplate, void (*)(mox2::world::QZSoldierTemplate*)> soldierTemplate{
        new mox2::world::QZSoldierTemplate(), [](mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars soldiers{1, 1};
    const knowledgetest::ScoutCar soldier = soldiers.build(0, mox2::Vec3());
    worldtest::FakePlayer person("person", 1, 1);
    person.soldier = soldier.driver;
    AIPlayer player(&person);
    struct Case {
        bool inVehicle;
        float age;
        bool renewed;
    };
    world.timer.gameTime = 100.0f;
    // The same age of 21 s renews the order on foot but not in a vehicle, where 36 s is enough.
    for (const Case& c : {Case{false, 21.0f, true}, Case{true, 21.0f, false}, Case{true, 36.0f, true}}) {
        const int id = placed(world.A);
        world.sai.getBotInfo(id)->assign(true, world.sai);
        runOut(id);
        // All three bots share this player, so what tells the cases apart is the equipment set
        // below.
        world.bots[id].player = &player;
        // On foot the bot's equipment is its soldier's own record.
        if (!c.inVehicle)
            world.bots[id].setCurrentEquipment(soldier.handle());
        world.sai.getBotInfo(id)->lastOrderTime = 100.0f - c.age;
        world.sai.updateBotPositions();
        EXPECT_EQ(world.sai.getBotInfo(id)->lastOrderTime, c.renewed ? 100.0f : 100.0f - c.age)
            << c.inVehicle << " " << c.age;
    }
}

TEST_F(Positions, ThePreparationCountsSpawnsAnewAndLetsTheDeadChoose)
{
    EXPECT_EQ(world.sai.getSpawnsToPoint(3), 0) << "never counted";
    world.sai.addSpawnToPoint(3);
    world.sai.addSpawnToPoint(3);
    EXPECT_EQ(world.sai.getSpawnsToPoint(3), 2);
    // The only group added for side 1, so a target group of 4 later on can only come from a choice
    // made here.
    world.environment.addGroup(1, 4, 0.0f, 0.0f);
    // The arrays of the settings are indexed by side - 1, so entry 0 is side 1.
    world.settings.respawn[0] = false;
    const int id = placed(world.A);
    EXPECT_EQ(world.sai.getSpawnsToPoint(3), 0) << "cleared by the preparation";

    world.sai.setBotIsDead(id);
    world.prepare();
    EXPECT_EQ(world.bots[id].targetGroup, -99) << "no respawn: no choice";
    EXPECT_FALSE(world.settings.spawned[0]);
    world.settings.respawn[0] = true;
    // Only the respawn flag has changed since the last preparation, so the choice and the spawned
    // flag both follow from it.
    world.prepare();
    EXPECT_EQ(world.bots[id].targetGroup, 4);
    EXPECT_TRUE(world.settings.spawned[0]) << "side 1 has spawned bots now";
    EXPECT_EQ(world.sai.getDeadBots().size(), 1u) << "listed until alive";
}

} // namespace
} // namespace vorn::qz::ai
