/*
 * Exercises the text and vector answers that SmartFunctionContainer gives about bots and about a
 * side's strategic AI. A bot query looks its id up through IBotManager::instance and reads the
 * bot, its memory or its player; a side query goes through IAIMain::instance to that side's ISAI.
 * The fixture publishes its own manager in the first pointer and clears both when a test ends,
 * while the test about strategies publishes its main itself. Bots, players and strategies are
 * locals of the tests, reached by plain pointers, so they have to outlive the queries.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIStrategic/SmartFunctionContainer.h"
#include "game/ai/AIStrategic/Strategy.h"

namespace {

using namespace vorn::qz::ai;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

// Bots by id and a count the test sets apart from them.
class BotsById : public test::NullBotManager {
public:
    unsigned getBotCount() const override { return count; }
    Bot* getBotFromId(unsigned id) const override
    {
        // An id without an entry gives null instead of an exception, even when it lies below
        // count; the tests use such gaps to stand for missing bots.
        const auto it = bots.find(id);
        return it == bots.end() ? nullptr : it->second;
    }
    unsigned count = 0;
    std::map<unsigned, Bot*> bots;
};

// The strategy list of one side.
class StrategiesSAI : public test::NeutralSAI {
public:
    Vec2 getStrategyHeat(unsigned index) override
    {
        return index < heats.size() ? heats[index] : Vec2();
    }
    std::string listStrategies() override { return "0 A\n1 B\n"; }
    Strategy* getActiveStrategy() override { return active; }
    std::vector<Vec2> heats;
    Strategy* active = nullptr;
};

class SidesMain : public test::AIMainStub {
public:
    // Side 1 reads sai[0] and side 2 reads sai[1]; another side gets null, as does a side whose
    // entry was not filled in.
    ISAI* getSAI(int side) override { return side == 1 || side == 2 ? sai[side - 1] : nullptr; }
    ISAI* sai[2] = {nullptr, nullptr};
};

// An AI object whose type name the test gives.
class NamedAIObject : public knowledgetest::FakeAIObject {
public:
    explicit NamedAIObject(const std::string& name) : name(name) {}
    const std::string& getObjectTypeName() const override { return name; }
    std::string name;
};

// A world object carrying an AI object.
struct Carried {
    explicit Carried(AIObject* ai) : object(new vorn::mox2::world::SimpleObject(bottest::Vehicle::objectTemplate()))
    {
        object->m_aiObject = ai;
    }
    ~Carried()
    {
        // The AI object belongs to the test, so the link is cut before the world object's
        // reference is given up.
        object->m_aiObject = nullptr;
        object->release();
    }
    vorn::mox2::world::SimpleObject* object;
};

// As a pair, gtest compares both components and can print them when a check fails.
std::pair<float, float> xy(const Vec2& v)
{
    return {v.x, v.y};
}

class SmartFunctionContainerTest : public ::testing::Test {
protected:
    SmartFunctionContainerTest() { IBotManager::instance = &manager; }
    ~SmartFunctionContainerTest() override
    {
        // A main published by a test body is already destroyed when this runs, so neither pointer
        // may survive into the next test.
        IBotManager::instance = nullptr;
        IAIMain::instance = nullptr;
    }

    BotsById manager;
    SmartFunctionContainer queries;
};

TEST_F(SmartFunctionContainerTest, AnUnknownBotGivesTheNeutralAnswers)
{
    test::BotStub known(1);
    manager.count = 3;
    manager.bots[1] = &known;
    for (bool withManager : {true, false}) {
        IBotManager::instance = withManager ? &manager : nullptr;
        // Id 2 lies below the count of 3 but has no bot, so in the first pass the neutral answer
        // comes from the failed lookup; in the second there is no manager to ask.
        const unsigned id = 2;
        EXPECT_EQ(queries.getBotVehicle(id), "NoBot");
        EXPECT_EQ(queries.getBotBehaviourList(id), "NoBot");
        EXPECT_EQ(queries.getBehaviourInfo(0, id), "NoBot");
        EXPECT_EQ(queries.getBotPosition(id), Vec3());
        EXPECT_EQ(queries.getBotGoalPosition(id), Vec3());
        EXPECT_EQ(queries.getBotKit(id), 0);
        EXPECT_EQ(queries.getBotSide(id), 0);
        EXPECT_FALSE(queries.getBotVitals(id));
        EXPECT_EQ(queries.getActiveBehaviour(id), 0);
    }
    IBotManager::instance = &manager;
    EXPECT_EQ(queries.getBotSide(1), 1);
    // A living bot answers false here just as an unknown one does, so this answer alone does not
    // tell whether the bot exists.
    EXPECT_FALSE(queries.getBotVitals(1)) << "alive";
}

TEST_F(SmartFunctionContainerTest, ListsTheBotsBelowTheCount)
{
    bottest::PlayerDouble alpha;
    bottest::PlayerDouble gamma;
    alpha.setName("Alpha");
    gamma.setName("Gamma");
    AIPlayer alphaAI(&alpha);
    AIPlayer gammaAI(&gamma);
    test::BotStub first(0);
    test::BotStub third(2);
    first.player = &alphaAI;
    third.player = &gammaAI;
    manager.bots = {{0, &first}, {2, &third}};
    // The listing walks the ids below the count and skips those without a bot. A count of 2 covers
    // ids 0 and 1, which leaves Alpha; with 3, id 2 is reached as well.
    manager.count = 2;
    EXPECT_EQ(queries.getAllBots(), "0 Alpha\n");
    manager.count = 3;
    EXPECT_EQ(queries.getAllBots(), "0 Alpha\n2 Gamma\n");
    manager.count = 0;
    EXPECT_EQ(queries.getAllBots(), "");
}

TEST_F(SmartFunctionContainerTest, TellsTheVehicleAndWhereItStands)
{
    bottest::BotWorld world(1);
    bottest::Vehicle jeep(world.pool, 0, 0);
    jeep.ai.world = jeep.object;
    jeep.object->setAbsolutePosition(Vec3(4.0f, 5.0f, 6.0f));
    NamedAIObject soldierAI("Soldier");
    NamedAIObject jeepAI("Jeep");
    Carried soldier(&soldierAI);
    Carried jeepObject(&jeepAI);
    // The player's own soldier counts as no vehicle. It has to be known as such before the bot is
    // asked, or the on-foot case would answer "Soldier".
    world.player.setSoldierVehicle(soldier.object);

    auto bot = world.makeBot(0);
    manager.bots[0] = bot.get();
    manager.count = 1;
    EXPECT_EQ(queries.getBotVehicle(0), "NoVehicle") << "no vehicle at all";
    world.player.vehicle = soldier.object;
    EXPECT_EQ(queries.getBotVehicle(0), "NoVehicle") << "on foot";
    world.player.vehicle = jeepObject.object;
    EXPECT_EQ(queries.getBotVehicle(0), "Jeep");

    // The position follows the bot's equipment handle, not the player's vehicle: the player
    // already sits in a vehicle here, yet the answer stays the default vector until the handle is
    // set.
    EXPECT_EQ(queries.getBotPosition(0), Vec3()) << "no record for the equipment";
    bot->setCurrentEquipment(jeep.handle);
    EXPECT_EQ(queries.getBotPosition(0), Vec3(4.0f, 5.0f, 6.0f));

    EXPECT_EQ(queries.getBotGoalPosition(0), Vec3());
    std::list<Vec3> points{Vec3(7.0f, 0.0f, 8.0f)};
    bot->setWaypoints(new WPMoveTo(5.0f, 2, points, -1));
    EXPECT_EQ(queries.getBotGoalPosition(0), Vec3(7.0f, 0.0f, 8.0f));
}

TEST_F(SmartFunctionContainerTest, ReadsTheBotsBehaviours)
{
    bottest::BotWorld world(2);
    BotBehaviourManager behaviours;
    behaviours.setBehaviourName(0, "Idle");
    behaviours.setBehaviourName(1, "Attack");
    test::BehaviourDouble attack(1, 0, 0.25f, nullptr, nullptr, nullptr);
    auto bot = world.makeBot(0);
    manager.bots[0] = bot.get();
    manager.count = 1;
    // A stored behaviour of -1 is reported as 0, the same answer that an active behaviour 0 would
    // give.
    bot->getMemory()->behaviour = -1;
    EXPECT_EQ(queries.getActiveBehaviour(0), 0) << "no decision yet";
    // The names come from the behaviour manager, so both are listed although the bot has no
    // generator yet.
    EXPECT_EQ(queries.getBotBehaviourList(0), "0 Idle\n1 Attack\n");

    bot->addBehaviour(&attack, 1);
    attack.calculateUrgency(bot.get(), true, 1.0f);
    bot->getCurrentBehaviourMods()[0] = 2.0f;
    bot->getCurrentBehaviourMods()[1] = 1.5f;
    // The line holds the generator's urgency, then the bot's modifier. Behaviour 0 has no
    // generator, so its urgency reads 0 while its modifier 2 still shows; behaviour 1 gives 0.25
    // and 1.5.
    EXPECT_EQ(queries.getBehaviourInfo(0, 0), "0 2\n") << "no generator";
    EXPECT_EQ(queries.getBehaviourInfo(1, 0), "0.25 1.5\n");
    EXPECT_EQ(queries.getBehaviourInfo(2, 0), "0 0\n") << "past the behaviours";
    bot->getMemory()->behaviour = 1;
    EXPECT_EQ(queries.getActiveBehaviour(0), 1);

    // A bot whose decision state has no tables answers zeros.
    test::BotStub stub(1);
    manager.bots[1] = &stub;
    EXPECT_EQ(queries.getBehaviourInfo(0, 1), "0 0\n");
    EXPECT_EQ(queries.getActiveBehaviour(1), 0);
}

TEST_F(SmartFunctionContainerTest, AsksTheSidesStrategicAI)
{
    // No AI main, then a side without strategic AI.
    EXPECT_EQ(queries.listSAIStrategies(1), "0");
    EXPECT_EQ(queries.getActiveStrategy(1), "0");
    EXPECT_EQ(xy(queries.getStrategyHeat(0, 1)), xy(Vec2()));
    SidesMain main;
    IAIMain::instance = &main;
    // Side 2 never receives an AI in this test, so it stands for a side without one even while a
    // main exists.
    EXPECT_EQ(queries.listSAIStrategies(2), "0");
    EXPECT_EQ(xy(queries.getStrategyHeat(0, 2)), xy(Vec2()));

    StrategiesSAI sai;
    main.sai[0] = &sai;
    sai.heats = {Vec2(0.5f, 1.0f), Vec2(0.25f, 2.0f)};
    EXPECT_EQ(xy(queries.getStrategyHeat(1, 1)), xy(Vec2(0.25f, 2.0f)));
    // Two heats are stored, so index 2 is the first one outside and falls back to the default
    // vector.
    EXPECT_EQ(xy(queries.getStrategyHeat(2, 1)), xy(Vec2())) << "past the end";
    EXPECT_EQ(queries.listSAIStrategies(1), "0 A\n1 B\n");
    EXPECT_EQ(queries.getActiveStrategy(1), "0") << "no active strategy";
    Strategy a("A");
    sai.active = &a;
    EXPECT_EQ(queries.getActiveStrategy(1), "A");
    EXPECT_EQ(queries.getActiveStrategy(3), "0");
}

TEST(SmartFunctionContainerInstanceTest, OneContainerForTheProgram)
{
    SmartFunctionContainer* program = SmartFunctionContainer::programInstance();
    // The static member and the global must name the same object that the call returns, and a
    // second call must not make another.
    EXPECT_EQ(SmartFunctionContainer::m_instance, program);
    EXPECT_EQ(smartFunctionContainer, program);
    EXPECT_EQ(SmartFunctionContainer::programInstance(), program);
}

} // namespace
