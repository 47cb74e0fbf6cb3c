/*
 * Tests the registry that names behaviours, knows their kinds, keeps urge curves and builds
 * behaviours through registered factories. Each test of the fixture gets a fresh registry,
 * settings that allow six behaviours, and a factory that records its arguments. A build needs a
 * named behaviour, a known kind and a registered factory, so the tests set these up first and then
 * check what reached the factory or which error text came back.
 */
#include "game/ai/AIBot/BotBehaviourManager.h"

#include <gtest/gtest.h>

#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"

namespace vorn::qz::ai {
namespace {

// Six behaviours make ids 0 to 5 valid, so 6 is the first id that naming must refuse.
class Settings : public knowledgetest::FakeAISettings {
public:
    int getNBehaviours() override { return nBehaviours; }
    int nBehaviours = 6;
};

// The smallest behaviour that can be built. It hands curve and weights straight to the base class,
// where the tests read them back.
class MadeBehaviour : public BotBehaviour {
public:
    MadeBehaviour(UrgeCurve* curve, float* weights) : BotBehaviour(weights, curve) {}
    float calculateUrgency(Bot*, bool, float) override { return 0.0f; }
};

// Notes what it was called with.
class RecordingFactory : public BBCreateFunction {
public:
    BotBehaviour* operator()(int id, std::string& generator, int second, std::list<unsigned char> codes,
                             UrgeCurve* curve, float* weights) override
    {
        lastId = id;
        lastGenerator = generator;
        lastSecond = second;
        lastCodes = codes;
        // The new object belongs to whoever called create, so each test deletes what it gets.
        auto* made = new MadeBehaviour(curve, weights);
        made->behaviourId = static_cast<std::uint8_t>(id);
        return made;
    }
    int lastId = -1;
    std::string lastGenerator;
    int lastSecond = 0;
    std::list<unsigned char> lastCodes;
};

class BotBehaviourManagerTest : public ::testing::Test {
protected:
    Settings settings;
    BotBehaviourManager registry;
    RecordingFactory factory;
    std::string error;
};

// The newest registry takes over the global pointer. When it goes, the pointer becomes null and
// does not return to the older registry, although that one is still alive.
TEST_F(BotBehaviourManagerTest, PublishesItselfWhileItLives)
{
    EXPECT_EQ(BotBehaviourManager::m_instance, &registry);
    {
        BotBehaviourManager second;
        EXPECT_EQ(BotBehaviourManager::m_instance, &second);
    }
    EXPECT_EQ(BotBehaviourManager::m_instance, nullptr);
}

TEST_F(BotBehaviourManagerTest, KindsAndTheirGenerators)
{
    EXPECT_EQ(BotBehaviourManager::kinds().size(), 21u);
    // The same generator name can build different classes depending on the kind: the infantry
    // generator turns into the soldier class for moving, yet keeps its own name for large-bore
    // fire.
    struct Case {
        const char* kind;
        const char* generator;
        const char* builds; // null: not accepted
    } cases[] = {
        {"BBMoveTo", "BBPGotoWaypointInfantery", "BBPGotoWaypointSoldier"},
        {"BBMoveTo", "BBPGotoWaypointBoat", "BBPGotoWaypointBoat"},
        {"BBFireDriver", "BBPFire2dDriver", "BBPFire2dDriver"},
        {"BBFireLargeBore", "BBPFireInfantery", "BBPFireInfantery"},
        {"BBFire3d", "BBPFire2d", nullptr},
        {"BBMoveToFixed", "BBPGotoWaypoint2d", nullptr},
        {"BBNoSuchKind", "BBPIdle2d", nullptr},
    };
    for (const Case& c : cases) {
        const char* built = BotBehaviourManager::generatorClass(c.kind, c.generator);
        // String comparison is needed for the accepted cases, since comparing the pointers would
        // test addresses; a refused pair must give a null pointer.
        if (c.builds)
            EXPECT_STREQ(built, c.builds) << c.kind << " " << c.generator;
        else
            EXPECT_EQ(built, nullptr) << c.kind << " " << c.generator;
    }
    // The class that is built need not carry the kind's name.
    EXPECT_STREQ(BotBehaviourManager::findKind("BBFireDriver")->behaviourClass, "BBFireArtilleryDriver");
    EXPECT_TRUE(BotBehaviourManager::findKind("BBTakeCover3d")->takesCodes);
    EXPECT_FALSE(BotBehaviourManager::findKind("BBChangeTeleport")->takesCodes);
    EXPECT_FALSE(registry.registerFactory("BBNoSuchKind", &factory));
}

TEST(BotBehaviourKindsTest, EachKindStandsAtItsIdWithItsName)
{
    const auto& kinds = BotBehaviourManager::kinds();
    // Has to stop the test on failure, because the loop indexes the table by id and would run past
    // the end of a shorter one.
    ASSERT_EQ(kinds.size(), static_cast<std::size_t>(kBehaviourKindCount));
    for (int id = 0; id < kBehaviourKindCount; ++id) {
        EXPECT_EQ(static_cast<int>(kinds[id].id), id);
        EXPECT_STREQ(kinds[id].name, kBehaviourKindNames[id]);
    }
}

TEST_F(BotBehaviourManagerTest, NamesAndIds)
{
    // The higher id is named first on purpose: naming 3 afterwards drops the name at 5, while the
    // lookup from "fire" to 5 survives. The two directions are thus kept separately.
    registry.setBehaviourName(5, "fire");
    registry.setBehaviourName(3, "move");
    EXPECT_EQ(registry.getBehaviourName(3), "move");
    EXPECT_EQ(registry.getBehaviourName(5), "") << "naming id 3 cut the names after it";
    EXPECT_EQ(registry.getBehaviourId("fire"), 5);
    EXPECT_EQ(registry.getBehaviourName(-1), "");
    EXPECT_EQ(registry.getBehaviourName(4), "");
    EXPECT_EQ(registry.getBehaviourId("idle"), -1);

    // Giving a known name to another id redirects the lookup, so "fire" now leads to 3.
    registry.setBehaviourName(3, "fire");
    EXPECT_EQ(registry.getBehaviourId("fire"), 3);

    // Only ids the behaviour tables have.
    registry.setBehaviourName(6, "beyond");
    registry.setBehaviourName(-1, "negative");
    EXPECT_EQ(registry.getBehaviourId("beyond"), -1);
    EXPECT_EQ(registry.getBehaviourId("negative"), -1);
    EXPECT_EQ(registry.getBehaviourName(3), "fire");
}

TEST_F(BotBehaviourManagerTest, CreateHandsTheFactoryIdCodesCurveAndWeights)
{
    ASSERT_TRUE(registry.registerFactory("BBMoveTo", &factory));
    registry.setBehaviourName(2, "move");
    std::string curveName = "slow";
    EXPECT_EQ(registry.createUCLinear(curveName, 2.0f, -1.0f), "UCLinear created");
    float weights[6] = {};

    // The mask reaches the factory as the positions of its set bits in rising order: 5 is binary
    // 101 and gives 0 and 2. The last case sets the top bit of a negative int, which must still
    // come out as 31.
    struct Case {
        int mask;
        std::list<unsigned char> codes;
    } cases[] = {
        {5, {0, 2}},
        {0, {}},
        {static_cast<int>(0x80000001u), {0, 31}},
    };
    for (const Case& c : cases) {
        BotBehaviour* made =
            registry.create("move", "BBMoveTo", "BBPGotoWaypoint2d", 7, c.mask, "slow", weights, error);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(factory.lastCodes, c.codes) << c.mask;
        // The id comes from the name "move" registered above, not from the kind.
        EXPECT_EQ(factory.lastId, 2);
        EXPECT_EQ(factory.lastGenerator, "BBPGotoWaypoint2d");
        EXPECT_EQ(factory.lastSecond, 7);
        EXPECT_EQ(made->urgeCurve, registry.getUrgeCurve("slow"));
        EXPECT_EQ(made->weights, weights);
        // Deleting the behaviour must leave curve and weights alone: the weights are a local
        // array, and the next round uses the same curve again.
        delete made;
    }

    // An unknown curve still builds the behaviour, without a curve.
    BotBehaviour* bare = registry.create("move", "BBMoveTo", "BBPNone", 0, 0, "none", nullptr, error);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->urgeCurve, nullptr);
    delete bare;
    // A missing curve is not reported as an error.
    EXPECT_EQ(error, "");
}

TEST_F(BotBehaviourManagerTest, CreateRefusesUnknownBehavioursAndKinds)
{
    registry.setBehaviourName(0, "idle");
    EXPECT_EQ(registry.create("walk", "BBIdle", "BBPIdle2d", 0, 0, "", nullptr, error), nullptr);
    EXPECT_EQ(error, "Error: Behaviour 'walk' doesn't exist");
    // Cleared between the attempts because the next two refusals give the same text, and a
    // leftover message would hide a missing one.
    error.clear();
    EXPECT_EQ(registry.create("idle", "BBDance", "BBPIdle2d", 0, 0, "", nullptr, error), nullptr);
    EXPECT_EQ(error, "AIConsole::constructBehaviour, internal error");
    // A kind whose library has not registered its factory builds nothing.
    error.clear();
    EXPECT_EQ(registry.create("idle", "BBIdle", "BBPIdle2d", 0, 0, "", nullptr, error), nullptr);
    EXPECT_EQ(error, "AIConsole::constructBehaviour, internal error");
    registry.registerFactory("BBIdle", &factory);
    BotBehaviour* made = registry.create("idle", "BBIdle", "BBPIdle2d", 0, 0, "", nullptr, error);
    EXPECT_NE(made, nullptr);
    delete made;
    // Registering null withdraws the factory, and the kind builds nothing again.
    registry.registerFactory("BBIdle", nullptr);
    EXPECT_EQ(registry.create("idle", "BBIdle", "BBPIdle2d", 0, 0, "", nullptr, error), nullptr);
}

TEST_F(BotBehaviourManagerTest, ReplacedCurveStaysAliveForEarlierBehaviours)
{
    std::string name = "pull";
    EXPECT_EQ(registry.createUCConstant(name, 3.0f), "UCConstant created");
    UrgeCurve* first = registry.getUrgeCurve("pull");
    EXPECT_EQ(registry.createUCXInverse(name, 1.0f, 1.0f, 1.0f, 0.0f), "UCXInverse created");
    UrgeCurve* second = registry.getUrgeCurve("pull");
    // Both curves were stored under one name, so the test keeps the first pointer and uses it
    // after the replacement. The same input tells them apart: the constant gives 3, the inverse
    // 0.5.
    ASSERT_NE(first, second);
    EXPECT_EQ(first->calculate(1.0f), 3.0f);
    EXPECT_EQ(second->calculate(1.0f), 0.5f);

    registry.setBehaviourName(1, "b");
    // Clears curves, names and ids together. Neither curve pointer is used after this point.
    EXPECT_TRUE(registry.reset());
    EXPECT_EQ(registry.getUrgeCurve("pull"), nullptr);
    EXPECT_EQ(registry.getBehaviourId("b"), -1);
    EXPECT_EQ(registry.getBehaviourName(1), "");
    EXPECT_TRUE(registry.registerFactory("BBIdle", &factory)) << "the kinds stay";
}

} // namespace
} // namespace vorn::qz::ai
