// The strategic AI of side 1 over scripted areas: the staged cycle and its
// resumption, the object pass, the choice of a strategy, the world-state
// entries it fills and its strength estimates.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/math/Random.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/MapClock.h"
#include "game/ai/AIStrategicMap/SAIMap.h"
#include "game/modes/ChallengeMode.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "StrategicDoubles.h"

namespace vorn::qz::ai {
namespace {

namespace sc = strategycondition;
namespace so = strategicobject;
using State = std::vector<float>;

// The map's clock stands still, so a map pass with some time to spend never runs out of it, and
// results do not depend on the speed of the machine.
std::uint64_t standingClock()
{
    return 5000;
}

// The figures differ between the sides, so a world state that swaps own and enemy entries fails
// the test.
class TicketsEnvironment final : public knowledgetest::FakeEnvironment {
public:
    int getTickets(int side) override { return side == 1 ? 100 : 80; }
    int getNumberOfControlPoints(int side) override { return side == 1 ? 3 : 2; }
};

// The members, sai among them, are built before the constructor's body runs, so the standing
// clock, the emptied object manager and the seed are in place only after sai exists. The object
// manager, the map clock and the random generator outlive a fixture, which is why each test sets
// them anew.
class SAITest : public ::testing::Test {
protected:
    using SC = StrategyCondition;

    SAITest()
    {
        MapClock::set(&standingClock);
        objects()->reset();
        // A fixed seed makes every roulette repeatable. Tests compare this state before and after
        // a call to see whether a draw was made.
        mox2::Rand.mState = 12345;
    }
    ~SAITest() override
    {
        // The body of the destructor runs before the members are destroyed, so the manager lets go
        // of the areas while they still exist.
        objects()->reset();
        MapClock::set(nullptr);
    }
    static StrategicObjectManager* objects() { return StrategicObjectManager::getInstance(); }

    test::ScriptedArea& area(Status status = Status::Neutral)
    {
        // The areas are held by pointer, so the references handed out stay valid when the vector
        // grows.
        auto& a = areas.emplace_back(std::make_unique<test::ScriptedArea>());
        a->setStatus(status, 1);
        objects()->addStrategicObject(a.get());
        return *a;
    }
    // A strategy of the manager whose prerequisite weighs weight.
    Strategy* strategy(const std::string& name, float weight)
    {
        // The strategy is only created in the manager; the caller adds it to a side. All
        // strategies share the prerequisite that scores 1, so the weight given here is the
        // strategy's whole weight: 2.0f gives a heat of 2.
        strategies.createStrategy(name);
        Strategy* s = strategies.getStrategy(name);
        s->setPrerequisite(&alwaysOne);
        s->setPrerequisiteWeight(weight);
        return s;
    }
    // The stage after each of n calls.
    std::vector<int> stages(int n, float budget)
    {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            sai.update(budget);
            out.push_back(sai.getStage());
        }
        return out;
    }

    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    TicketsEnvironment environment;
    // Keeps to the environment, so it has to be declared after it.
    knowledgetest::SideGrids grids{environment, 4, mox2::Vec2(-100.0f, -100.0f), mox2::Vec2(200.0f, 200.0f)};
    StrategyManager strategies;
    // Scores own[UnitConstant] - 0 = 1.
    SCConstant one{"one", SC::Fuzzy, SC::EqualGreater, SC::Friendly, SC::UnitConstant, 0.0f, 0.0f};
    StrategyPrerequisite alwaysOne{"always"};
    std::vector<std::unique_ptr<test::ScriptedArea>> areas;
    // Declared after the strategies and areas it works with, so it is destroyed before them.
    SAI sai{1, 32, 32, mox2::Vec2(0.0f, 0.0f), mox2::Vec2(100.0f, 100.0f)};

private:
    // The last member, so its initializer runs when the condition and the prerequisite are already
    // built, and completes them before any test adds a strategy.
    bool m_ready = [this] {
        one.setConditionStrength(SC::Advisory);
        alwaysOne.addCondition(&one, 1.0f);
        return true;
    }();
};

TEST_F(SAITest, ANewSideAndItsMap)
{
    // Stage 18 is the rest between cycles: a new side starts there, a finished cycle ends there,
    // and the next call goes on to stage 0.
    EXPECT_EQ(sai.getStage(), 18);
    EXPECT_EQ(sai.getStrategicMap()->getMapDimensionX(), 1) << "one square, whatever the dimensions";
    EXPECT_EQ(sai.getStrategicMap()->getMapDimensionY(), 1);
    sai.setMapXDimension(8);
    EXPECT_EQ(sai.getStrategicMap()->getMapDimensionX(), 1);
    EXPECT_TRUE(sai.isFriend(1));
    EXPECT_FALSE(sai.isFriend(2));
    EXPECT_TRUE(sai.isEnemy(2));
    EXPECT_FALSE(sai.isEnemy(0));
    EXPECT_FALSE(sai.isEnemy(1));
    SAI two(2, 1, 1, mox2::Vec2(0.0f, 0.0f), mox2::Vec2(1.0f, 1.0f));
    EXPECT_TRUE(two.isEnemy(1));
    EXPECT_TRUE(two.isFriend(2));

    EXPECT_EQ(sai.getActiveStrategy(), nullptr);
    EXPECT_EQ(sai.listStrategies(), "");
    // The values start at 1, so a sum of 0 shows that the call writes its outputs even when it
    // returns no strategy.
    float heat = 1, weight = 1, time = 1;
    EXPECT_EQ(sai.getActiveStrategy(heat, weight, time), nullptr);
    EXPECT_EQ(heat + weight + time, 0.0f);
    const std::uint32_t state = static_cast<std::uint32_t>(mox2::Rand.mState);
    sai.chooseStrategy();
    EXPECT_EQ(static_cast<std::uint32_t>(mox2::Rand.mState), state) << "no strategy: no roulette";

    Strategy* a = strategy("A", 1.0f);
    Strategy* b = strategy("B", 1.0f);
    sai.addStrategy(a);
    sai.addStrategy(b);
    EXPECT_EQ(sai.getActiveStrategy(), a) << "the first strategy holds at once";
    EXPECT_EQ(sai.listStrategies(), "0 A\n1 B\n");
    // Index 2 is one past the last of the two strategies and yields zeros.
    EXPECT_EQ(sai.getStrategyHeat(2).x, 0.0f);
    EXPECT_EQ(sai.getStrategyHeat(2).y, 0.0f);
}

TEST_F(SAITest, OneCallRunsAWholeCycleWhenTimeAllows)
{
    for (bool owned : {false, true}) {
        // Drops the area of the first round, which the fixture still owns, so that the new side
        // sees exactly one object.
        objects()->reset();
        test::ScriptedArea& a = area(owned ? Status::Owned : Status::Neutral);
        SAI side(1, 1, 1, mox2::Vec2(0.0f, 0.0f), mox2::Vec2(100.0f, 100.0f));
        side.addStrategy(strategy(owned ? "Owned" : "Neutral", 1.0f));
        side.update(1.0f);
        EXPECT_EQ(side.getStage(), 18) << owned;
        EXPECT_TRUE(side.isMapPassDone());
        EXPECT_EQ(side.getStrategicMap()->getCurrentBuffer(), 1) << "one rebuild";
        EXPECT_EQ(side.getStrategicMap()->getFriendlyStates()[sc::NumberOfFriendlyAreas], owned ? 1.0f : 0.0f);
        EXPECT_EQ(a.updates, 1);
        EXPECT_EQ(a.temperatureUpdates, 1);
        EXPECT_EQ(a.lastStrategy, side.getActiveStrategy());
    }
}

TEST_F(SAITest, EachCallStopsAfterTheStageThatUsedItsTime)
{
    test::ScriptedArea* list[] = {&area(), &area(), &area()};
    sai.addStrategy(strategy("A", 1.0f));
    // Every reading of the frame clock is a second later, against 0.95 s.
    timer.updateStep = 1.0;
    // Stages are passed in the order 0, 2, 1, 3, 5, not by number. The first 5 is stage 3 handing
    // on; the next three calls update one area each, and the last of them moves to 6.
    EXPECT_EQ(stages(8, 1.0f), (std::vector<int>{0, 2, 1, 3, 5, 5, 5, 6}));
    for (test::ScriptedArea* a : list)
        EXPECT_EQ(a->updates, 1) << "one object a call";
    EXPECT_EQ(stages(6, 1.0f), (std::vector<int>{7, 8, 9, 10, 14, 18})) << "no owned area: 10, then 14";

    // One owned area is enough to send the cycle from 10 through 11, 12 and 13 to 18, in place of
    // the short way over 14.
    list[1]->setStatus(Status::Owned, 1);
    EXPECT_EQ(stages(14, 1.0f), (std::vector<int>{0, 2, 1, 3, 5, 5, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(stages(2, 1.0f), (std::vector<int>{13, 18}));

    // A slice far shorter than any stage: a call at stage 5 still updates
    // one object.
    EXPECT_EQ(stages(5, 0.001f), (std::vector<int>{0, 2, 1, 3, 5}));
    sai.update(0.001f);
    // Two full passes and the single update of this call make 3 for the first area, while the
    // second still stands at 2 and waits for the next call.
    EXPECT_EQ(list[0]->updates, 3);
    EXPECT_EQ(list[1]->updates, 2);
}

TEST_F(SAITest, TheGateAndTheMapHoldTheCycle)
{
    area();
    // No slice at all: the map's deadline is now, so stage 1 keeps waiting.
    EXPECT_EQ(stages(3, 0.0f), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(sai.isMapPassDone());

    // While the gate holds, stage 3 waits and does nothing else.
    settings.saiUpdateFrequency = 1.0e9f;
    EXPECT_EQ(stages(3, 0.001f), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(areas[0]->updates, 0);
    settings.saiUpdateFrequency = 35.0f;
    timer.gameTime = -966.0f; // 34 s after the mark
    EXPECT_EQ(stages(1, 0.001f), (std::vector<int>{3}));
    // 1000 s since the mark is well over the 35 required, so the same call runs the rest of the
    // cycle to its end.
    timer.gameTime = 0.0f;
    EXPECT_EQ(stages(1, 0.001f), (std::vector<int>{18})) << "the mark is -1000: open at once";

    sai.renderStats();
    EXPECT_FALSE(sai.isMapPassDone());
    // The only square is the largest, and -1 fills the second place because there is no other.
    EXPECT_EQ(sai.getLargestSquares()[0], 0);
    EXPECT_EQ(sai.getLargestSquares()[1], -1) << "a map of one square";

    EXPECT_TRUE(sai.reset());
    EXPECT_EQ(sai.getStage(), 18);
}

TEST_F(SAITest, AChangeOfHandsReleasesEveryObject)
{
    test::ScriptedArea& a = area();
    test::ScriptedArea& b = area();
    sai.update(1.0f);
    EXPECT_FALSE(sai.strategicObjectsHasChanged());
    EXPECT_EQ(a.dirtied + b.dirtied, 0);

    // Only one area reports a change, yet both must be released, since the orders of the whole
    // side rest on who holds what.
    b.reportsChange = true;
    sai.update(1.0f);
    EXPECT_TRUE(sai.strategicObjectsHasChanged());
    EXPECT_EQ(a.dirtied, 1);
    EXPECT_EQ(b.dirtied, 1);
    b.reportsChange = false;
    sai.update(1.0f);
    EXPECT_FALSE(sai.strategicObjectsHasChanged()) << "a new pass starts clean";
}

TEST_F(SAITest, WeightsWithinTheBandKeepTheChoice)
{
    Strategy* a = strategy("A", 2.0f);
    Strategy* b = strategy("B", 1.0f);
    sai.addStrategy(a);
    sai.addStrategy(b);
    // This choice stores the weights 2 and 1 as the heats' x, the values that later weights are
    // measured against. The y holds the latest weight, whether or not a roulette followed.
    sai.chooseStrategy();
    EXPECT_EQ(sai.getStrategyHeat(0).x, 2.0f) << "a first roulette";
    EXPECT_EQ(sai.getStrategyHeat(1).x, 1.0f);

    // A weight may move by a factor of 1.15 up or 1.19 down without a new roulette. A factor of
    // 1.21 down or about 1.22 up (1 / 0.82) calls for one, and so does a fall to 0. It is enough
    // that one strategy leaves the band.
    struct Case {
        float a, b;
        bool roulette;
    } cases[] = {
        {2.0f * 1.15f, 1.0f, false}, {2.0f, 1.0f / 1.19f, false}, {2.0f, 1.0f / 1.21f, true},
        {2.0f / 0.82f, 1.0f, true},  {0.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        // The heats back to 2 and 1.
        a->setPrerequisiteWeight(2.0f);
        b->setPrerequisiteWeight(1.0f);
        // After a row that drew, going back is itself a step out of the band, for instance from 1
        // / 1.21 to 1, so this call draws and stores 2 and 1 again. After a row that kept the
        // choice, x never moved. The asserts below stop the test if either fails.
        sai.chooseStrategy();
        ASSERT_EQ(sai.getStrategyHeat(0).x, 2.0f);
        ASSERT_EQ(sai.getStrategyHeat(1).x, 1.0f);
        a->setPrerequisiteWeight(c.a);
        b->setPrerequisiteWeight(c.b);
        // Taken after the call that restores the heats, as that one may draw too.
        const std::int32_t before = mox2::Rand.mState;
        sai.chooseStrategy();
        EXPECT_EQ(mox2::Rand.mState != before, c.roulette) << c.a << " " << c.b;
        EXPECT_EQ(sai.getStrategyHeat(0).y, c.a) << "the weight is always new";
        // Were x to follow every weight, a slow drift would never leave the band. It therefore
        // moves only with a roulette.
        EXPECT_EQ(sai.getStrategyHeat(0).x, c.roulette ? c.a : 2.0f);
    }
}

TEST_F(SAITest, TheRouletteWalksTheWeightsInOrder)
{
    Strategy* a = strategy("A", 0.0f);
    Strategy* b = strategy("B", 3.0f);
    Strategy* c = strategy("C", 1.0f);
    // The order of adding is the order in which the roulette walks.
    for (Strategy* s : {a, b, c})
        sai.addStrategy(s);
    // u of the next draw decides: A weighs nothing, B takes (0, 0.75] and
    // C the rest.
    mox2::Random probe = mox2::Rand;
    // Drawn from a copy, so the real generator still has this number ahead of it. The copy's state
    // afterwards is what the real one must reach with a single draw.
    const float u = mox2::uniformFromRaw(probe.getRaw());
    timer.gameTime = 20.0f;
    sai.chooseStrategy();
    EXPECT_EQ(sai.getActiveStrategy(), u <= 0.75f ? b : c);
    EXPECT_EQ(mox2::Rand.mState, probe.mState) << "one draw";

    // All weights 0: u x 0 is used up at once, so the first is chosen.
    b->setPrerequisiteWeight(0.0f);
    c->setPrerequisiteWeight(0.0f);
    // A time of its own, so that the activation time read below can only stem from this change.
    timer.gameTime = 30.0f;
    sai.chooseStrategy();
    EXPECT_EQ(sai.getActiveStrategy(), a);
    float heat, weight, time;
    sai.getActiveStrategy(heat, weight, time);
    EXPECT_EQ(time, 30.0f) << "the change procedure ran";
    // A change of strategy also hands the new strategy's temperature modifiers to the map.
    EXPECT_EQ(sai.getStrategicMap()->getTemperatureTreeModifiers(), a->getTemperatureTreeModifiers());
}

TEST_F(SAITest, TimedReChoicesComeAtDThenOneAndAHalfD)
{
    Strategy* a = strategy("A", 1.0f);
    a->timeLimit = 10.0f;
    sai.addStrategy(a);
    sai.chooseStrategy(); // the first roulette keeps A
    // Sets the game time and tells whether the choice spent a draw. With one strategy A always
    // wins, so the draw is the only sign of a re-choice, along with the activation count.
    auto choice = [&](float t) {
        timer.gameTime = t;
        const std::int32_t before = mox2::Rand.mState;
        sai.chooseStrategy();
        return mox2::Rand.mState != before;
    };
    EXPECT_FALSE(choice(9.9f));
    // The limit itself counts as reached. The waits then halve: 10, 5 and 2.5 s, which puts the
    // re-choices at 10, 15 and 17.5 s, all reckoned from the activation at 0.
    EXPECT_TRUE(choice(10.0f));
    EXPECT_EQ(sai.getStrategies()[0].activationCount, 2);
    EXPECT_FALSE(choice(14.9f)) << "keeping A did not restart its clock";
    EXPECT_TRUE(choice(15.0f));
    EXPECT_FALSE(choice(17.4f));
    EXPECT_TRUE(choice(17.5f));
    // One for the first activation and one for each of the three timed re-choices.
    EXPECT_EQ(sai.getStrategies()[0].activationCount, 4);
    EXPECT_EQ(sai.getStrategies()[0].activationTime, 0.0f);
}

TEST_F(SAITest, AForcedStrategyReplacesWithoutAChoice)
{
    Strategy* a = strategy("A", 1.0f);
    Strategy* b = strategy("B", 1.0f);
    // Known to the manager but never added to the side, so forcing it must not make it active.
    strategy("C", 1.0f);
    sai.addStrategy(a);
    sai.addStrategy(b);
    test::ScriptedArea& o = area();
    // Bot ids come first, then the side: 4 and 5 belong to side 1, and 6 to side 2.
    o.registerAvailableAttacker(4, 1);
    o.registerAvailableDefender(5, 1);
    o.registerAvailableDefender(6, 2);

    strategies.forceStrategy("C", 1);
    // Kept for both forced choices below: neither may draw.
    const std::int32_t before = mox2::Rand.mState;
    sai.chooseStrategy();
    EXPECT_EQ(sai.getActiveStrategy(), a) << "not one of the side's";
    // Still 0 although A weighs 1, so a forced name the side does not have ends the choice before
    // any weight is taken.
    EXPECT_EQ(sai.getStrategyHeat(0).x, 0.0f);
    EXPECT_EQ(o.getNumberOfAvailableAttackers(1), 1);

    timer.gameTime = 8.0f;
    strategies.forceStrategy("B", 1);
    sai.chooseStrategy();
    EXPECT_EQ(mox2::Rand.mState, before);
    EXPECT_EQ(sai.getActiveStrategy(), b);
    EXPECT_EQ(sai.getStrategies()[1].activationTime, 8.0f);
    EXPECT_EQ(o.getNumberOfAvailableAttackers(1), 0) << "the change frees the side's bots";
    EXPECT_EQ(o.getNumberOfAvailableDefenders(1), 0);
    EXPECT_EQ(o.getNumberOfAvailableDefenders(2), 1) << "the other side's stay";

    timer.gameTime = 9.0f;
    // B is still forced. A repeated change would stamp 9 and free the bots at each choice.
    sai.chooseStrategy();
    EXPECT_EQ(sai.getStrategies()[1].activationTime, 8.0f) << "already active: nothing happens";
}

TEST_F(SAITest, AResetKeepsStrategiesAndStartsANewCycle)
{
    sai.addStrategy(strategy("A", 2.0f));
    sai.update(1.0f);
    sai.update(1.0f);
    ASSERT_EQ(sai.getStrategyHeat(0).y, 2.0f);
    // Makes the next call stop in mid-cycle, so that the reset has an unfinished stage to leave.
    timer.updateStep = 1.0;
    sai.update(1.0f);
    ASSERT_NE(sai.getStage(), 18);
    EXPECT_TRUE(sai.reset());
    EXPECT_EQ(sai.getStage(), 18);
    EXPECT_FALSE(sai.isMapPassDone());
    EXPECT_EQ(sai.getStrategyHeat(0).x, 0.0f);
    EXPECT_EQ(sai.getStrategyHeat(0).y, 0.0f);
    // The reset clears the heats but not the active strategy.
    EXPECT_NE(sai.getActiveStrategy(), nullptr);
}

TEST_F(SAITest, ASideWithoutStrategiesLeavesTheTemperatures)
{
    // The area is owned and gets its normal update, so what is missing for its temperatures is an
    // active strategy.
    test::ScriptedArea& a = area(Status::Owned);
    sai.update(1.0f);
    EXPECT_EQ(sai.getStage(), 18);
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(a.temperatureUpdates, 0);
}

// Asks sai for the world state directly, without running a cycle, so each test sees exactly what
// updateStates writes.
class WorldState : public SAITest {
protected:
    // Both vectors as the map leaves them before it asks.
    void fill()
    {
        own.assign(SAIMap::kStates, 0.0f);
        enemy.assign(SAIMap::kStates, 0.0f);
        SAIMap::clearStates(own.data(), enemy.data());
        // Entries that the update has to set and not add to. A leftover 99 would show up in the
        // sums, for example as 101 friendly areas in place of 2.
        for (int e : {sc::NumberOfFriendlyAreas, sc::Front, sc::Attacks})
            own[e] = enemy[e] = 99.0f;
        sai.updateStates(own.data(), enemy.data());
    }
    State own;
    State enemy;
};

TEST_F(WorldState, EntriesOfTheGameAndTheAreas)
{
    test::ScriptedArea& front = area(Status::Owned);
    // One bit for each object property, shifted by its number.
    front.flags = (1 << so::Route) | (1 << so::Flank);
    front.neighbours = {Status::Hostile};
    // An assigned unit together with the attack flag makes this one of side 1's attacks; the
    // neutral area below gets a defence in the same way.
    front.getAssignedUnits(1).insert(3);
    front.setAttack(true, 1);
    test::ScriptedArea& held = area(Status::Hostile);
    held.flags = (1 << so::Bridge) | (1 << so::Base) | (1 << so::North);
    test::ScriptedArea& between = area(Status::Neutral);
    between.neighbouringObjects = {Status::Owned, Status::Hostile};
    between.getAssignedUnits(1).insert(4);
    between.setAttack(false, 1);
    area(Status::Owned);
    test::ScriptedArea& beyond = area(Status::Hostile);
    beyond.neighbours = {Status::Owned};
    beyond.flags = 1 << so::Centre;

    Strategy* a = strategy("A", 1.0f);
    sai.addStrategy(a);
    timer.gameTime = 50.0f;
    fill();

    EXPECT_EQ(own[sc::Ticket], 100.0f);
    EXPECT_EQ(enemy[sc::Ticket], 80.0f);
    EXPECT_EQ(own[sc::ControlPoint], 3.0f);
    EXPECT_EQ(enemy[sc::ControlPoint], 2.0f);
    EXPECT_EQ(own[sc::Time], 50.0f);
    EXPECT_EQ(enemy[sc::Time], 50.0f);
    // A was active before the clock moved to 50, so this is the time the strategy has been running
    // and not the moment it began. The enemy's strategy is not known here and its entry stays 0.
    EXPECT_EQ(own[sc::StartTime], 50.0f);
    EXPECT_EQ(enemy[sc::StartTime], 0.0f);
    EXPECT_EQ(own[sc::Attacks], 0.0f);
    EXPECT_EQ(own[sc::Defences], 0.0f);
    EXPECT_EQ(enemy[sc::Attacks], 1.0f);
    EXPECT_EQ(enemy[sc::Defences], 1.0f);
    // Counts of areas, fronts and safe areas are the same in both vectors, while properties go to
    // the side that holds the area. The Front variants also need a neighbour of the other side:
    // the hostile centre borders an owned area and counts, the hostile base has no neighbours and
    // does not. A single route or bridge counts 2, a flank or base 1.
    struct Entry {
        int e;
        float own, enemy;
    } entries[] = {
        {sc::NumberOfFriendlyAreas, 2, 2}, {sc::NumberOfNeutralAreas, 1, 1}, {sc::NumberOfHostileAreas, 2, 2},
        {sc::Flank, 1, 0},                 {sc::FrontFlank, 1, 0},           {sc::Route, 2, 0},
        {sc::Bridge, 0, 2},                {sc::Base, 0, 1},                 {sc::FrontBase, 0, 0},
        {sc::North, 0, 1},                 {sc::Centre, 0, 1},               {sc::FrontCentre, 0, 1},
        {sc::FrontNeutral, 1, 1},          {sc::Front, 1, 1},                {sc::Safe, 1, 1},
        {sc::EnemyObject, 1, 1},           {sc::UnReachable, 1, 1},          {sc::Challenge, 0, 0},
        {sc::Security, 1, 1},              {sc::UnitConstant, 1, 1},
    };
    for (const Entry& x : entries) {
        EXPECT_EQ(own[x.e], x.own) << x.e;
        EXPECT_EQ(enemy[x.e], x.enemy) << x.e;
    }
}

TEST_F(WorldState, WithoutAreasTheCycleDistributesWithoutThem)
{
    fill();
    // With no object to count the entry must still be written, replacing the 99.
    EXPECT_EQ(own[sc::NumberOfFriendlyAreas], 0.0f);
    EXPECT_EQ(own[sc::StartTime], 0.0f) << "no active strategy";
}

TEST_F(WorldState, TheActiveChallengesPlayerClass)
{
    GameModeManager modes("GameModes.wst", "DefaultGameModes.wst", "insignia");
    auto challenge = std::make_shared<ChallengeMode::Challenge>();
    challenge->m_playerClass = GameMode::Engineer;
    // The entry is 0 without a manager and also with a manager that has no active challenge; an
    // active one gives the number of its player class, 3 for the engineer.
    struct Case {
        GameModeManager* manager;
        bool active;
        float expected;
    } cases[] = {{nullptr, false, 0.0f}, {&modes, false, 0.0f}, {&modes, true, 3.0f}};
    for (const Case& c : cases) {
        modes.getChallengeMode()->m_activeChallenge.reset();
        if (c.active)
            modes.getChallengeMode()->m_activeChallenge = challenge;
        gameModeManager = c.manager;
        fill();
        EXPECT_EQ(own[sc::Challenge], c.expected);
        EXPECT_EQ(enemy[sc::Challenge], c.expected);
    }
    // The manager is local to this test, so the global pointer must not outlast it.
    gameModeManager = nullptr;
}

// Occupied cars in side 1's unit grid: its own and the enemy's.
class Strengths : public SAITest {
protected:
    // Builds a car at one fixed place with a driver aboard and a single battle strength b, and
    // enters it in side 1's grid whichever side it belongs to. Passenger seats stay empty until a
    // test occupies them.
    knowledgetest::ScoutCar car(knowledgetest::ScoutCars& cars, int passengers, float b)
    {
        knowledgetest::ScoutCar c = cars.build(passengers, mox2::Vec3(5.0f, 0.0f, 5.0f));
        cars.occupy(c.driver);
        static_cast<IPIUnit*>(c.record->getPlugIn(IPTUnit))->m_battleStrengths = {b};
        // Infantry by its physical view.
        c.record->addPlugIn(new test::PhysicalViewStub(c.record));
        grids(1, 1).addAndUpdatePosition(c.handle());
        return c;
    }
    // Held only for its lifetime: declared before both sets of cars, it is released after them.
    std::unique_ptr<mox2::world::QZSoldierTemplate, void (*)(mox2::world::QZSoldierTemplate*)> soldierTemplate{
        new mox2::world::QZSoldierTemplate(), [](mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars friends{1, 1};
    knowledgetest::ScoutCars enemies{2, 1};
};

TEST_F(Strengths, HalfTheOldAndHalfTheNew)
{
    car(friends, 0, 2.0f);
    knowledgetest::ScoutCar enemy = car(enemies, 1, 4.0f);
    // The seat has a strength of its own, 8, but nobody sits in it yet, so it must not count.
    static_cast<IPIUnit*>(enemy.seatRecords[0]->getPlugIn(IPTUnit))->m_battleStrengths = {8.0f};
    // Each update takes half the old estimate and half of what is seen. From 0 with a strength of
    // 2 this gives 1, then 0.5 * (1 + 2) = 1.5, then 1.75 and 1.875. The enemy car's 4 gives twice
    // as much each time.
    const float expected[] = {1.0f, 1.5f, 1.75f, 1.875f};
    for (float e : expected) {
        sai.updateStrengths();
        EXPECT_FLOAT_EQ(sai.getOwnStrengths()[0], e);
        EXPECT_FLOAT_EQ(sai.getEnemyStrengths(0)[0], 2.0f * e) << "the empty seat adds nothing";
    }
    // The types count units and not strength, so a single unit tends towards 1 on both sides: 0.5,
    // 0.75, 0.875, 0.9375 after the four updates.
    EXPECT_FLOAT_EQ(sai.getEnemyTypes(0)[CSTInfantry], 0.9375f) << "one unit, 0.5, 0.75, ...";
    EXPECT_FLOAT_EQ(sai.getOwnTypes()[CSTInfantry], 0.9375f);

    enemies.occupy(enemy.passengers[0]);
    sai.updateStrengths();
    // With the passenger aboard the car is seen as 4 + 8 = 12, and half of that with half the old
    // 3.75 gives 7.875.
    EXPECT_FLOAT_EQ(sai.getEnemyStrengths(0)[0], 0.5f * (2.0f * 1.875f + 4.0f + 8.0f)) << "an occupied seat does";
}

} // namespace
} // namespace vorn::qz::ai
