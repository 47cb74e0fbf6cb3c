/*
 * Drives one BotMain at a time through a BotWorld that holds the player, clock, settings and
 * profile the bot reads. The usual path is to set world.player.vehicle, make the bot, call
 * updateBotVehicle so that it takes up the vehicle's handle, and then call the method under test
 * and read the getters. Time stamps and waits are checked to exact values because the tests write
 * world.timer.gameTime themselves. The basic weights and the factories belong to the BotMain class
 * and not to one bot, so a test that sets them also clears them before it ends.
 */
#include "game/ai/AIBot/BotMain.h"

#include <limits>

#include <gtest/gtest.h>

#include "BotWorld.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"
#include "game/ai/AIBot/WaypointList.h"

namespace bottest {
namespace {

namespace io = vorn::mox2::io;
using test::BehaviourDouble;
using test::InterpreterDouble;
using test::PlanDouble;
using test::PlanGeneratorDouble;

// lowest() is the most negative finite float, while min() would be the smallest positive one. A
// time stamp with this value lies before every game time a test sets.
constexpr float kLowest = std::numeric_limits<float>::lowest();

class BotMainTest : public ::testing::Test {
protected:
    // The 5 has to agree with the five-entry arrays and the loops up to 5 in the tests below.
    BotMainTest() : world(5) {}

    // Behaviours 0 to 2 in group 0, 3 in group 1, 4 in group 2, each with a
    // plan generator of its own id.
    void addBehaviours(std::vector<float> bases)
    {
        const std::uint8_t groups[] = {0, 0, 0, 1, 2};
        // bases is indexed without a check, so a caller has to pass at least five values.
        for (std::uint8_t i = 0; i < 5; ++i)
            set.add(world, i, groups[i], bases[i], &calls);
    }
    // The bot in the vehicle, its behaviours set.
    std::unique_ptr<BotMain> botIn(Vehicle& v)
    {
        // The order matters: updateBotVehicle takes the vehicle from the player, and updateBot
        // then picks behaviours by the kind of that vehicle. Behaviours, settings and the like
        // must therefore be set up before this helper is called.
        world.player.vehicle = v.object;
        world.player.setIsAlive(true);
        auto bot = world.makeBot();
        bot->updateBotVehicle(nullptr);
        bot->updateBot();
        return bot;
    }

    BotWorld world;
    BehaviourSet set;
    // This and the next member are short names for lists that set owns. Members are initialised in
    // the order of declaration, so set has to stay above them.
    std::vector<std::unique_ptr<PlanGeneratorDouble>>& generators = set.generators;
    std::vector<std::unique_ptr<BehaviourDouble>>& behaviours = set.behaviours;
    std::vector<BehaviourDouble::Call> calls;
};

TEST_F(BotMainTest, ANewBotStartsAsItShould)
{
    auto bot = world.makeBot(3);
    io::PlayerInput& input = bot->getInput();
    // The loop compares every input with this list in both directions, so an input enabled by
    // mistake fails just like a missing one: 5 and 8 must be on, 6 and 7 must be off.
    const int enabled[] = {0, 1, 2, 3, 4, 5, 8, 10, 14, 15, 16, 17, 18, 19, 22, 23, 24, 28, 29};
    for (int i = 0; i < io::kPlayerInputCount; ++i)
        EXPECT_EQ(input.isEnabled(i), std::find(std::begin(enabled), std::end(enabled), i) != std::end(enabled))
            << "input " << i;
    EXPECT_FALSE(bot->hasPlan());
    EXPECT_FALSE(bot->hasDefaultPlan());
    EXPECT_EQ(bot->getBotId(), 3u);
    EXPECT_EQ(bot->getBotType(), 0);
    EXPECT_EQ(bot->getAttention(), 0.01f);
    EXPECT_EQ(bot->getCurrentEquipment(), kNoHandle);
    EXPECT_EQ(bot->getFiringTarget(), kNoHandle);
    EXPECT_EQ(bot->getHadPrecisionTimeStamp(), kLowest);
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObjectTime(), kLowest);
    EXPECT_EQ(bot->getRequestedSoldierPose(), SPStanding);
    EXPECT_EQ(bot->getMemory()->behaviour, -1);
    EXPECT_EQ(bot->getMemory()->time, 0.0);
    // The profile's first update picked band 0 and its one mode.
    EXPECT_EQ(bot->getMode(), 0);
    EXPECT_TRUE(bot->isTakingOrders());
    EXPECT_TRUE(bot->isOrderedBehaviour(0));
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(bot->getCurrentOrders()[i], 1.0f);
        EXPECT_EQ(bot->getCurrentBehaviourMods()[i], 1.0f);
    }
}

TEST_F(BotMainTest, ABotWithoutProfileOrOrderHasOrdersOfOne)
{
    // The trailing () sets all five pointers to null. Without it the merger and the bot, which are
    // both given this array, would start with indeterminate pointers.
    auto** generators = new UrgencyGenerator*[5]();
    BotMain bot(new AIPlayer(), 0, nullptr, 1.0f, 1.0f, 0, 0.5f, nullptr, nullptr, new BotMemory(), nullptr, 0,
                new UrgencyMerger(5, nullptr, generators), generators);
    // Without a profile the mode reads 255, where a bot made with one starts at 0. The ordered
    // behaviour is 255 as well, so 255 is not usable as the id of a real behaviour.
    EXPECT_EQ(bot.getMode(), 255);
    EXPECT_FALSE(bot.isTakingOrders());
    EXPECT_TRUE(bot.isOrderedBehaviour(255));
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(bot.getCurrentOrders()[i], 1.0f);
    EXPECT_TRUE(bot.isDead()); // no game player
}

TEST_F(BotMainTest, OrdersAreTakenOnlyWhenTheBotTakesThem)
{
    auto bot = world.makeBot();
    float weights[5] = {1.0f, 2.0f, 1.0f, 1.0f, 1.0f};
    float basic[5] = {1.0f, 1.0f, 3.0f, 1.0f, 1.0f};
    bot->setBasicBehaviourMods(weights);
    // These weights are set on the class, so they would reach the bots of later tests too. The
    // call with null at the end of this test takes them away again.
    BotMain::setBasicWeights(basic);
    float modifiers[5] = {0.5f, 0.5f, 0.5f, 0.5f, 4.0f};
    // The order names behaviour 4 and carries one modifier for each of the five behaviours, not
    // just for the one it names.
    BotOrder order{modifiers, 4};
    Bot::Handles none;
    Bot::Handles objects{7, 9};

    EXPECT_FALSE(bot->recieveOrder(&order, none)); // no objects
    ASSERT_TRUE(bot->recieveOrder(&order, objects));
    EXPECT_TRUE(bot->isOrderedBehaviour(4));
    EXPECT_EQ(bot->getOrderList(4), objects);
    EXPECT_TRUE(bot->getOrderList(3).empty());
    // Neither double belongs to the bot. They differ in their id, 4 against 3, and that alone
    // decides whether handle 9 counts as ordered, so no pointer comparison can be involved.
    BehaviourDouble ordered(4, 0, 1.0f, nullptr, nullptr, nullptr);
    BehaviourDouble other(3, 0, 1.0f, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bot->isOrderedObject(9, &ordered));
    EXPECT_FALSE(bot->isOrderedObject(9, &other)); // right handle, other behaviour
    EXPECT_FALSE(bot->isOrderedObject(8, &ordered));
    // morale 1 x basic x order x basic weight
    const float expected[5] = {0.5f, 1.0f, 1.5f, 0.5f, 4.0f};
    // Behaviour 1 gives 2.0 x 0.5 x 1.0 = 1.0 and behaviour 2 gives 1.0 x 0.5 x 3.0 = 1.5. The two
    // sets of weights raise different behaviours, so leaving out either one would show.
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(bot->getCurrentBehaviourMods()[i], expected[i]) << i;

    // Not taking orders: refused, and the modifiers drop the order factor.
    bot->setTakingOrders(false);
    float other5[5] = {9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    BotOrder refused{other5, 1};
    EXPECT_FALSE(bot->recieveOrder(&refused));
    // The refused order leaves the earlier one in place: the factor is still 0.5 and not 9, and
    // the ordered behaviour is still 4 and not 1. The ordered objects, however, no longer count
    // while orders are not taken.
    EXPECT_EQ(bot->getCurrentOrders()[0], 0.5f);
    EXPECT_TRUE(bot->isOrderedBehaviour(4));
    EXPECT_FALSE(bot->isOrderedObject(9, &ordered));
    bot->calculateMods();
    // This is 2.0 x 1.0 without the order's 0.5; the same entry was 1.0 while the order applied.
    EXPECT_FLOAT_EQ(bot->getCurrentBehaviourMods()[1], 2.0f);
    BotMain::setBasicWeights(nullptr);
}

TEST_F(BotMainTest, VehicleChangesMoveTemperatureAndEquipment)
{
    Vehicle tank(world.pool, 1u << ITGround, 0);
    Vehicle jeep(world.pool, 1u << ITGround, 0);
    world.player.setIsAlive(true);
    auto bot = world.makeBot();

    bool noVehicle = false;
    // Having no vehicle also returns true here, so the return value alone does not mean that the
    // bot has equipment. The flag passed in tells the two cases apart.
    EXPECT_TRUE(bot->updateBotVehicle(&noVehicle));
    EXPECT_TRUE(noVehicle);
    EXPECT_EQ(bot->getCurrentEquipment(), kNoHandle);

    world.player.vehicle = tank.object;
    EXPECT_TRUE(bot->updateBotVehicle(&noVehicle));
    EXPECT_FALSE(noVehicle);
    EXPECT_EQ(bot->getCurrentEquipment(), tank.handle);
    // Boarding multiplies the record's temperature by 4/3, so 3.0 becomes about 4.0. Leaving
    // multiplies it by 0.75, which brings the tank back to about 3.0 further down.
    EXPECT_FLOAT_EQ(tank.record.m_temperature, 3.0f * 1.3333334f);

    // The same vehicle: no change, but the plan state is reset all the same.
    bot->setPlanLock(true);
    EXPECT_FALSE(bot->updateBotVehicle(&noVehicle));
    EXPECT_FALSE(bot->hasPlan());
    EXPECT_FALSE(bot->hasDefaultPlan());
    EXPECT_TRUE(bot->getPlanLock());

    world.player.vehicle = jeep.object;
    // The flag is optional, so a caller that does not need it may pass null.
    EXPECT_TRUE(bot->updateBotVehicle(nullptr));
    EXPECT_EQ(bot->getCurrentEquipment(), jeep.handle);
    EXPECT_FLOAT_EQ(tank.record.m_temperature, 3.0f * 1.3333334f * 0.75f);
    // A real change of vehicle clears the plan lock, whereas the repeated update with the same
    // tank left it set.
    EXPECT_FALSE(bot->getPlanLock());
}

TEST_F(BotMainTest, UpdateBotTakesTheApplicableBehavioursOfTheVehicleKind)
{
    addBehaviours({1, 1, 1, 1, 1});
    behaviours[2]->applicable = false;
    // Declared before the bot, so it is destroyed after it; the bot keeps a pointer to it.
    InterpreterDouble interpreter;
    world.settings.interpreter = &interpreter;
    Vehicle tank(world.pool, 1u << ITGround, 0);
    auto bot = botIn(tank);

    EXPECT_EQ(bot->getPlanInterpreter(), &interpreter);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(bot->getBehaviour(i), i == 2 ? nullptr : behaviours[i].get()) << i;
        // The urgency table holds the same objects as the behaviour table, index by index. An
        // inapplicable behaviour leaves null in both, so the indexes of the others do not shift.
        EXPECT_EQ(bot->getBehaviourUrgencyGenerators()[i], bot->getBehaviour(i)) << i;
        EXPECT_EQ(generators[i]->unInits, i == 2 ? 0 : 2) << i; // reset and updateBot
    }
    const auto& groups = bot->getBehaviourGroups();
    ASSERT_EQ(groups.size(), 3u);
    // Behaviour 2 belongs to this group too, but it is not applicable and is therefore left out of
    // the list.
    EXPECT_EQ(groups[0], (std::list<unsigned short>{0, 1}));
    EXPECT_EQ(groups[1], (std::list<unsigned short>{3}));
    EXPECT_EQ(groups[2], (std::list<unsigned short>{4}));
    EXPECT_EQ(bot->getMemory()->behaviour, 0); // the memory was reset
    ASSERT_NE(bot->getWaypoints(), nullptr);
    // A list of the empty kind still answers with a goal point, so callers cannot take its id as a
    // sign that there is none.
    EXPECT_EQ(bot->getWaypoints()->getId(), WPIdEmpty);
    Vec3 goal;
    ASSERT_TRUE(bot->getWaypoints()->getGoalPoint(goal));
    EXPECT_EQ(goal.x, 10.0f);
    EXPECT_EQ(goal.z, 20.0f);
}

TEST_F(BotMainTest, FiringTargetAndTrackedShot)
{
    auto bot = world.makeBot();
    world.timer.gameTime = 5.0f;
    bot->setFiringTarget(42);
    EXPECT_EQ(bot->getFiringTarget(), 42u);
    EXPECT_EQ(bot->getFiringTargetTime(), 5.0f);
    world.timer.gameTime = 9.0f;
    bot->setFiringTarget(42); // the same target changes nothing
    EXPECT_EQ(bot->getFiringTargetTime(), 5.0f);

    bool fired = false;
    const Vec3 muzzle(1.0f, 2.0f, 3.0f);
    // The first argument is an output: it tells whether this shot became the tracked one.
    bot->event_firing(fired, 11, muzzle);
    EXPECT_TRUE(fired);
    // This is a reference into the bot, so the checks after the second shot see the current data
    // and not a copy from before it.
    FireCorrectionData& data = bot->getFireCorrectionData();
    EXPECT_EQ(data.shot, 11);
    EXPECT_FALSE(data.resultKnown);
    EXPECT_EQ(data.firePosition.y, 2.0f);
    EXPECT_EQ(bot->getLastFiringTime(), 9.0f);
    // The tracked shot's result is not known yet: the next shot is not
    // tracked.
    bot->event_firing(fired, 12, muzzle);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(data.newShot);
    EXPECT_EQ(data.shot, 11);
}

TEST_F(BotMainTest, PoseKeysFollowTheTableAndWaitBetweenChanges)
{
    Vehicle soldier(world.pool, 1u << ITSoldier, 0);
    // current is what the soldier reports, with 1, 2 and 3 for standing, crouching and lying.
    // crouch and lie are the key values expected after one poll, and stamped says whether that
    // poll began a change.
    struct Case {
        int current;
        SoldierPose requested;
        float crouch;
        float lie;
        bool stamped;
    };
    // The two keys work differently. Crouching lasts while its key is held, so going from 2 to
    // standing just lets go of it. Lying is switched by a press, so going from 3 to standing
    // presses the lie key once more, and staying down at 3 needs no key at all.
    const Case cases[] = {
        {1, SPStanding, 0, 0, false}, {1, SPCrouching, 1, 0, true}, {1, SPLying, 0, 1, true},
        {2, SPStanding, 0, 0, true},  {2, SPCrouching, 1, 0, false}, {2, SPLying, 0, 1, true},
        {3, SPStanding, 0, 1, true},  {3, SPCrouching, 1, 0, true},  {3, SPLying, 0, 0, false},
    };
    struct PoseObject : FakeAIObject {
        int pose = 1;
        int getSoldierPose() override { return pose; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.requested);
        PoseObject ai;
        ai.m_aiTemplate = &soldier.aiTemplate;
        ai.pose = c.current;
        // The object and the record each have their own pointer to the AI object. Both are changed
        // to the one with the settable pose, so that the bot meets the same soldier by either way.
        soldier.record.m_object = &ai;
        world.player.vehicle = soldier.object;
        soldier.object->m_aiObject = &ai;
        // Slot 1 belongs to the bot's side. updateBotVehicle needs a valid handle here to take the
        // soldier as its equipment.
        ai.handles[1] = static_cast<int>(soldier.handle);
        auto bot = world.makeBot();
        world.player.setIsAlive(true);
        bot->updateBotVehicle(nullptr);
        world.timer.gameTime = 100.0f;
        bot->requestSoldierPose(c.requested);
        // Both keys start at 0.5, a value the table never expects, so reading 0 or 1 proves that
        // the poll wrote them even where it asks for no key.
        bot->getInput().setInput(io::PICrouch, 0.5f);
        bot->getInput().setInput(io::PILie, 0.5f);
        bot->pollRequestedSoldierPose();
        EXPECT_EQ(bot->getInput().value(io::PICrouch), c.crouch);
        EXPECT_EQ(bot->getInput().value(io::PILie), c.lie);
        // A change stays pending: a new request waits for it.
        bot->requestSoldierPose(c.requested == SPLying ? SPStanding : SPLying);
        // From 1 with crouching asked for, the later request to lie is not taken up and crouching
        // remains. From 1 with standing asked for nothing was begun, so the request to lie
        // replaces it at once.
        EXPECT_EQ(bot->getRequestedSoldierPose(), c.stamped ? c.requested
                                                            : (c.requested == SPLying ? SPStanding : SPLying));
        // The soldier outlives ai, which ends with this pass of the loop, so both pointers have to
        // go back or they would dangle.
        soldier.object->m_aiObject = &soldier.ai;
        soldier.record.m_object = &soldier.ai;
    }

    // Standing and crouching wait 4 s after a change; lying does not.
    PoseObject ai;
    ai.m_aiTemplate = &soldier.aiTemplate;
    ai.handles[1] = static_cast<int>(soldier.handle);
    soldier.record.m_object = &ai;
    soldier.object->m_aiObject = &ai;
    // The player still sits in the soldier the loop gave it, which is why no vehicle is set here.
    auto bot = world.makeBot();
    bot->updateBotVehicle(nullptr);
    world.timer.gameTime = 200.0f;
    bot->requestSoldierPose(SPCrouching);
    bot->pollRequestedSoldierPose(); // stamps at 200
    ai.pose = 2;
    // The soldier now reports crouching, so this poll ends the pending change. Without it the
    // request to stand on the next line would not be taken up.
    bot->pollRequestedSoldierPose(); // done
    bot->requestSoldierPose(SPStanding);
    // Only 3.9 s have passed since the stamp at 200, just short of the 4 s, so the crouch key must
    // still be held.
    world.timer.gameTime = 203.9f;
    bot->pollRequestedSoldierPose();
    EXPECT_EQ(bot->getInput().value(io::PICrouch), 1.0f); // still waiting
    bot->requestSoldierPose(SPLying);
    bot->pollRequestedSoldierPose();
    EXPECT_EQ(bot->getInput().value(io::PILie), 1.0f); // lying at once
    soldier.object->m_aiObject = &soldier.ai;
    soldier.record.m_object = &soldier.ai;
}

TEST_F(BotMainTest, JustSpawnedLatchAndInclinations)
{
    auto bot = world.makeBot();
    world.player.setIsAlive(false);
    // Asking changes the answer. Calls 0 and 1 find the player dead, call 2 is the first to find
    // it alive and still says true, and from call 3 on it is false. A second caller in the same
    // frame could therefore miss the spawn.
    const bool expected[] = {true, true, true, false, false};
    const bool alive[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        world.player.setIsAlive(alive[i]);
        EXPECT_EQ(bot->isJustSpawned(), expected[i]) << i;
    }

    bot->clearMoveInclination();
    // The values fit a step that keeps 0.8 of the inclination and adds 0.2 of what came in since
    // the last step: 0.2 x 5.0 = 1.0, then 0.8 x 1.0 = 0.8 with nothing new.
    bot->addToMoveInclination(5.0f);
    bot->stepMoveInclination();
    EXPECT_FLOAT_EQ(bot->getMoveInclination(), 1.0f);
    bot->stepMoveInclination();
    EXPECT_FLOAT_EQ(bot->getMoveInclination(), 0.8f);
    // A new bot's fire increment starts at 1.
    bot->stepFireInclination();
    EXPECT_FLOAT_EQ(bot->getFireInclination(), 0.2f);
}

TEST_F(BotMainTest, TeamMatesAskForTheBotsVehicleButNotItsSoldier)
{
    Vehicle tank(world.pool, 1u << ITGround, 0);
    Vehicle soldier(world.pool, 1u << ITSoldier, 0);
    auto bot = world.makeBot();
    vorn::qz::QZPlayer mate;
    mate.setTeam(1);
    vorn::qz::QZPlayer enemy;
    enemy.setTeam(2);
    world.timer.gameTime = 7.0f;

    world.player.vehicle = soldier.object;
    bot->playerRequestPlayerControlObject(&mate);
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObject(), kNoHandle);
    world.player.vehicle = tank.object;
    bot->playerRequestPlayerControlObject(&enemy);
    bot->playerRequestPlayerControlObject(nullptr);
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObject(), kNoHandle);
    bot->playerRequestPlayerControlObject(&mate);
    // The bot was made before the player had a vehicle and has not been updated since, so the
    // handle has to come from the player's present vehicle and not from the bot's equipment.
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObject(), tank.handle);
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObjectTime(), 7.0f);
    bot->resetPlayerControlObject();
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObject(), kNoHandle);
    // A reset writes -1000, not the lowest float a new bot starts with, so neither value alone
    // identifies a bot that has no request.
    EXPECT_EQ(bot->getPlayerRequestedPlayerControlObjectTime(), -1000.0f);
}

// Boarding a seat the bot's side has no record of yet: the "use" that
// boarded it is let go all the same, or the player would get out again.
TEST_F(BotMainTest, BoardingASeatNotYetKnownLetsGoOfUse)
{
    Vehicle soldier(world.pool, 1u << ITSoldier, 0);
    Vehicle seat(world.pool, 1u << ITGround, 3);
    // A handle of -1 in the slot of side 1 means that this side has no record of the seat, so the
    // change ends without equipment although it is reported as one.
    seat.ai.handles[1] = -1;
    auto bot = botIn(soldier);
    io::PlayerInput& input = bot->getInput();
    input.setInput(io::PIUse, 1.0f);
    input.setInput(io::PIFire, 1.0f);
    world.player.vehicle = seat.object;
    EXPECT_TRUE(bot->updateBotVehicle(nullptr));
    EXPECT_EQ(bot->getCurrentEquipment(), kNoHandle);
    EXPECT_EQ(input.value(io::PIUse), 0.0f);
    EXPECT_EQ(input.value(io::PIFire), 0.0f);
}

TEST_F(BotMainTest, ControlGroupsKeepAnAircraftsThrottleAndASoldiersPose)
{
    struct Case {
        std::uint32_t types;
        bool alive;
        bool throttleKept;
        bool poseKept;
    };
    const Case cases[] = {
        {1u << ITGround, true, false, false},
        {1u << ITAir, true, true, false},
        {1u << ITSoldier, true, false, true},
        {1u << ITSoldier, false, false, false}, // a dead soldier lets go
    };
    for (const Case& c : cases) {
        Vehicle v(world.pool, c.types, 0);
        world.player.vehicle = v.object;
        world.player.setIsAlive(true);
        auto bot = world.makeBot();
        bot->updateBotVehicle(nullptr);
        // The player dies after the vehicle update, so the release has to look at whether it is
        // alive at the time of the call.
        world.player.setIsAlive(c.alive);
        io::PlayerInput& input = bot->getInput();
        // Every input is pressed first, so a 0 below can only come from the release.
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            input.setInput(static_cast<io::PlayerInputMap>(i), 1.0f);
        bot->resetAllControls(true, true, true);
        EXPECT_EQ(input.value(io::PIThrottle), c.throttleKept ? 1.0f : 0.0f) << c.types;
        EXPECT_EQ(input.value(io::PICrouch), c.poseKept ? 1.0f : 0.0f) << c.types;
        EXPECT_EQ(input.value(io::PIYaw), 0.0f);
        EXPECT_EQ(input.value(io::PIMenuSelect6), 0.0f);
        EXPECT_EQ(input.value(io::PIMenuSelect9), 1.0f); // not a control group
        // Only movement: the actions stay.
        input.setInput(io::PIFire, 1.0f);
        bot->resetAllControls(true, false, false);
        EXPECT_EQ(input.value(io::PIFire), 1.0f);
    }
}

// The plan context and the debugger come from the libraries above and go
// back to them; without their makers the bot holds none.
TEST_F(BotMainTest, ContextAndDebuggerComeFromTheirFactories)
{
    // Being static, the log can be used in lambdas that capture nothing. It also outlives the
    // test, hence the clear for repeated runs.
    static std::vector<std::string> log;
    log.clear();
    {
        auto bare = world.makeBot();
        EXPECT_EQ(bare->getScriptContext(), nullptr);
        bare->enableBotScriptDebugger(true);
        EXPECT_EQ(bare->getDebugger(), nullptr);
    }
    // Only the addresses of these two are used, as distinct pointers that are not null. Nothing
    // here may look through them, since no real context or debugger lies behind them.
    static char context, debugger;
    BotMain::factories.makeContext = [](BotMain*) {
        log.push_back("context");
        return reinterpret_cast<BAPContext*>(&context);
    };
    BotMain::factories.destroyContext = [](BAPContext*) { log.push_back("~context"); };
    BotMain::factories.makeDebugger = [](BotMain*) {
        log.push_back("debugger");
        return reinterpret_cast<BAPDebugger*>(&debugger);
    };
    BotMain::factories.destroyDebugger = [](BAPDebugger*) { log.push_back("~debugger"); };
    {
        auto bot = world.makeBot();
        EXPECT_EQ(bot->getScriptContext(), reinterpret_cast<BAPContext*>(&context));
        bot->enableBotScriptDebugger(true);
        bot->enableBotScriptDebugger(true); // one is enough
        bot->enableBotScriptDebugger(false);
        bot->enableBotScriptDebugger(true);
    }
    // The factories are cleared after the bot's scope has ended, because the bot calls them on its
    // way out. Clearing them earlier would lose the last two entries of the log, where the
    // debugger goes before the context.
    BotMain::factories = {};
    EXPECT_EQ(log, (std::vector<std::string>{"context", "debugger", "~debugger", "debugger", "~debugger",
                                             "~context"}));
}

TEST_F(BotMainTest, ABeachListTellsTheBotItsZone)
{
    auto bot = world.makeBot();
    AILandingZone zone("beach", 1, {0.0f, 0.0f}, {10.0f, 10.0f}, LZXMin);
    // Constructing the list is enough to set the bot's zone. It is declared last and so goes
    // first, while the zone and the bot it was given still exist.
    WPBeachLanding list(&zone, 1.0f, 0, bot.get());
    EXPECT_EQ(bot->getLandingZone(), &zone);
}

} // namespace
} // namespace bottest
