// Side 1 distributing its bots: the roles of free bots by the strategy's
// aggression and the balance between them, the defence and attack cuts over
// scripted areas, the distribution without areas, and whole cycles over
// areas A - B - C in which the bots end up attacking and defending where
// the steps choose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/Random.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/MapClock.h"
#include "game/ai/AIStrategicMap/SAIMap.h"
#include "SideWorld.h"

namespace vorn::qz::ai {
namespace {

namespace sc = strategycondition;

// A clock that never advances, so the time read during a cycle is the same on each run.
std::uint64_t standingClock()
{
    return 5000;
}

// Gives side 1 a single strategy, whose settings the tests change, and either the real areas or
// scripted ones. Scripted areas count the calls made to them, which shows whom a distribution
// chose without any bots moving.
class Distribution : public ::testing::Test {
protected:
    Distribution()
    {
        strategies.createStrategy("s");
        strategy = strategies.getStrategy("s");
        world.sai.addStrategy(strategy);
    }
    void states(float friendly, float neutral, float hostile)
    {
        // Writes the area counts straight into the current buffer, in place of an evaluation of
        // the map. Distribution derives the shares of attack and defence from them, so they have
        // to be set before it runs.
        SAIMap* map = world.sai.getMutableStrategicMap();
        float* own = map->getFriendlyStates(map->getCurrentBuffer());
        own[sc::NumberOfFriendlyAreas] = friendly;
        own[sc::NumberOfNeutralAreas] = neutral;
        own[sc::NumberOfHostileAreas] = hostile;
    }
    int freeBot(StrategicArea* at)
    {
        const int id = world.soldier(at);
        world.sai.addBot(&world.bots[id]);
        world.prepare();
        return id;
    }
    std::string role(int id)
    {
        // Needs a placed bot, because the object found here is used for the roles below.
        // "Assigned" is what remains when the bot is neither free nor available at his own area.
        const int at = world.sai.getBotCurrentPos(id);
        StrategicObject* o = world.objects()->getStrategicObject(at);
        if (world.sai.isBotFree(id))
            return "free";
        if (o->getAvailableAttackers(1).count(id))
            return "attacker";
        if (o->getAvailableDefenders(1).count(id))
            return "defender";
        return "assigned";
    }
    // Scripted objects in place of A - B - C, with these needs or values.
    std::vector<test::ScriptedArea*> scripted(const std::vector<float>& values, bool needs)
    {
        // The object list gets bare pointers, while the fixture owns the areas until it ends. A
        // second call can therefore replace the list without destroying areas a test still looks
        // at.
        world.objects()->reset();
        std::vector<test::ScriptedArea*> out;
        for (float v : values) {
            auto& a = owned.emplace_back(std::make_unique<test::ScriptedArea>());
            (needs ? a->need : a->value) = v;
            // One bot to hand out: the first additional collection succeeds and the second finds
            // nothing, which makes two calls for a chosen target.
            a->bots = 1;
            // A bot of no record stands for what is assigned there.
            a->getAssignedUnits(1).insert(1000 + static_cast<int>(out.size()));
            world.objects()->addStrategicObject(a.get());
            out.push_back(a.get());
        }
        return out;
    }
    static std::string released(const std::vector<test::ScriptedArea*>& list)
    {
        // One letter per area, in list order. Each area began with one assigned bot, so an empty
        // list means it was released.
        std::string out;
        for (test::ScriptedArea* a : list)
            out += a->getNumberOfAssignedUnits(1) == 0 ? "r" : "-";
        return out;
    }

    test::SideWorld world;
    StrategyManager strategies;
    Strategy* strategy = nullptr;
    std::vector<std::unique_ptr<test::ScriptedArea>> owned;
};

TEST_F(Distribution, FreeBotsTakeRolesByTheSharesOfTheSide)
{
    struct Case {
        const char* what;
        float friendly, neutral, hostile, aggression;
        std::vector<std::string> roles;
    };
    // The first two rows set an aggression that points the other way, to show that the area counts
    // win. In the third the roles are balanced bot by bot: 0 to 0 makes an attacker, 1 to 0 a
    // defender, 1 to 1 an attacker again.
    const Case cases[] = {
        {"no area held: all attack", 0, 2, 1, 0.1f, {"attacker", "attacker", "attacker"}},
        {"nothing left to take: all defend", 2, 0, 0, 0.9f, {"defender", "defender", "defender"}},
        {"0.5 and nothing yet: attacker first", 1, 1, 1, 0.5f, {"attacker", "defender", "attacker"}},
    };
    for (const Case& c : cases) {
        // The ids are copied first, because freeing a bot takes him out of the very set being
        // walked.
        for (std::int32_t id : std::vector<std::int32_t>(world.sai.getAssignedBots().begin(),
                                                         world.sai.getAssignedBots().end()))
            world.sai.getBotInfo(id)->free(true, world.sai);
        // Bots of earlier rows would otherwise count in the balance.
        for (const auto& b : world.bots.bots)
            world.sai.removeBot(b.get());
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i)
            ids.push_back(freeBot(world.A));
        states(c.friendly, c.neutral, c.hostile);
        strategy->setAggression(c.aggression);
        // The update works out shares and releases, the second call hands out roles and orders;
        // the tests keep this order.
        world.sai.updateDistribution();
        world.sai.distributeResources();
        std::vector<std::string> got;
        for (int id : ids)
            got.push_back(role(id));
        EXPECT_EQ(got, c.roles) << c.what;
    }
}

// A change of vehicle leaves the bot an empty waypoint list, which never
// runs out: the next distribution orders him again, though he stands at the
// area he was last ordered to.
TEST_F(Distribution, ABotThatChangedVehicleIsOrderedAgainWhereHeStands)
{
    // One area held and one neutral, none hostile; at aggression 0.2 the single bot becomes a
    // defender of A.
    states(1, 1, 0);
    strategy->setAggression(0.2f);
    const int id = freeBot(world.A);
    world.sai.updateDistribution();
    world.sai.distributeResources();
    ASSERT_EQ(world.sai.getBotLastOrderedPos(id), world.A->getId());
    ASSERT_NE(world.bots[id].waypoints, nullptr);
    EXPECT_EQ(world.bots[id].waypoints->getId(), WPIdMoveTo);

    world.bots[id].setWaypoints(new WPEmpty(world.bots.record(id).m_position));
    const int orders = world.bots[id].orders;
    world.sai.setBotHasChangedEquipment(id);
    // The change of equipment forgets the last order, so A no longer looks like an order already
    // given.
    EXPECT_EQ(world.sai.getBotLastOrderedPos(id), -1);
    world.sai.updateDistribution();
    world.sai.distributeResources();
    // Compared with the count before the change, since a move order already stood before it.
    EXPECT_GT(world.bots[id].orders, orders);
    EXPECT_EQ(world.bots[id].waypoints->getId(), WPIdMoveTo) << "ordered into A again";
    EXPECT_EQ(world.sai.getBotLastOrderedPos(id), world.A->getId());
}

TEST_F(Distribution, ARoleHoldingTooMuchIsReleasedInTheNextCycle)
{
    states(1, 1, 0);
    strategy->setAggression(0.2f);
    const int id = freeBot(world.A);
    world.sai.updateDistribution();
    world.sai.distributeResources();
    EXPECT_EQ(role(id), "defender");
    // Defence 1 of 1 against 1.2 x 0.8 = 0.96.
    EXPECT_TRUE(world.sai.getReleaseDefenders());
    EXPECT_FALSE(world.sai.getReleaseAttackers());
    world.sai.updateDistribution();
    EXPECT_EQ(role(id), "free");
    EXPECT_TRUE(world.sai.wereBotsReleasedThisCycle());
    EXPECT_EQ(world.sai.getDefenceStrength(), 0);
    EXPECT_EQ(world.sai.getIdleStrength(), 1) << "a present bot of mean strength 1";
}

TEST_F(Distribution, TheDefenceKeepsTwiceItsNumberAndThoseClose)
{
    strategy->setNumberOfDefences(2);
    // Sorted, the needs are 5, 4, 3, 3, 2.8, 1. Twice two defences keeps the first four; the
    // fourth sets the bar at 0.9 x 3 = 2.7, so 2.8 stays as well and 1 goes.
    std::vector<test::ScriptedArea*> list = scripted({3, 5, 1, 4, 2.8f, 3}, true);
    // Marks the areas as defended by side 1, the state in which the defence cut is to find them.
    for (test::ScriptedArea* a : list)
        a->setAttack(false, 1);
    world.sai.categoryDistributeDefence(world.objects()->getStrategicObjects());
    EXPECT_EQ(released(list), "--r---") << "only need 1 falls below 0.9 x 3";
    std::string targets;
    for (test::ScriptedArea* a : list)
        targets += a->additionalCalls ? "t" : "-";
    EXPECT_EQ(targets, "-t-t--") << "the two largest collect";
    EXPECT_EQ(list[1]->additionalCalls, 2) << "one bot, then nothing";
}

TEST_F(Distribution, TheAttackKeepsItsNumberAndThoseCloseUpToTwice)
{
    strategy->setNumberOfAttacks(1);
    // Sorted, the values are 10, 9, 8.5, 7. One attack allows at most two areas, so 9 stays for
    // being close to 10, and 8.5 is cut by the limit whatever its distance.
    std::vector<test::ScriptedArea*> list = scripted({8.5f, 10, 7, 9}, false);
    // The best area answers true, so the next one is asked too. In the second half it answers
    // false, and the asking stops there.
    list[1]->collectAnswer = true;
    world.sai.categoryDistributeAttack(world.objects()->getStrategicObjects());
    EXPECT_EQ(released(list), "r-r-") << "8.5 is number 3 of at most 2";
    EXPECT_EQ(list[1]->collectCalls, 1);
    EXPECT_EQ(list[3]->collectCalls, 1) << "asked after 10 answered true";
    // Two targets with two calls each: one bot, then nothing.
    EXPECT_EQ(list[1]->additionalCalls + list[3]->additionalCalls, 4);

    // Two attacks with three current targets among the retained: all three.
    strategy->setNumberOfAttacks(2);
    // A fresh list, so the call counts start again. With two attacks the limit is four; 8.5 is
    // kept beside the first two, while 1 lies too far off.
    list = scripted({10, 9, 8.5f, 1}, false);
    world.sai.categoryDistributeAttack(world.objects()->getStrategicObjects());
    EXPECT_EQ(list[0]->collectCalls, 1) << "answers false: the rest are not asked";
    EXPECT_EQ(list[1]->collectCalls, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)]->additionalCalls, 2) << i;
    EXPECT_EQ(list[3]->additionalCalls, 0) << "no candidate";
}

// Targets whose assigned parts tie, as they all do while the units carry no
// strategic strengths, share the bots evenly, and which of them takes the
// first bot is drawn, not fixed by the order of the areas' ids.
TEST_F(Distribution, TiedTargetsShareTheBotsAndDrawWhoTakesFirst)
{
    strategy->setNumberOfAttacks(2);
    std::vector<test::ScriptedArea*> list = scripted({5, 5}, false);
    int firsts[2] = {0, 0};
    // The generator is shared by the whole program, so its state is put back at the end.
    const std::int32_t kept = mox2::Rand.mState;
    for (std::int32_t seed = 1; seed <= 16; ++seed) {
        // Multiplying spreads the sixteen states apart, so that their first draws differ enough to
        // bring out both orders.
        mox2::Rand.mState = seed * 7919;
        // Both areas take from this one pool, and each taker is noted in order. Four bots over two
        // tied targets have to come out as two each.
        int pool = 4;
        std::vector<const test::ScriptedArea*> takes;
        for (test::ScriptedArea* a : list) {
            // Removes the bot that scripted put there and those of the run before, so both areas
            // start tied at nothing.
            a->getAssignedUnits(1).clear();
            a->pool = &pool;
            a->takes = &takes;
        }
        world.sai.categoryDistributeAttack(world.objects()->getStrategicObjects());
        ASSERT_EQ(takes.size(), 4u) << seed;
        EXPECT_EQ(list[0]->getNumberOfAssignedUnits(1), 2) << seed;
        EXPECT_EQ(list[1]->getNumberOfAssignedUnits(1), 2) << seed;
        ++firsts[takes.front() == list[0] ? 0 : 1];
    }
    // Each area has to come first at least once; an even split is not asked for, as sixteen draws
    // could not promise it.
    EXPECT_GT(firsts[0], 0) << "the lower id took the first bot in no run";
    EXPECT_GT(firsts[1], 0) << "the higher id took the first bot in no run";
    for (test::ScriptedArea* a : list) {
        // Pool and list were locals of the loop, so the areas must not keep pointing at them.
        a->pool = nullptr;
        a->takes = nullptr;
    }
    mox2::Rand.mState = kept;
}

TEST_F(Distribution, WithCategoriesAnObjectOutsideThemIsNeverATarget)
{
    strategy->setNumberOfAttacks(2);
    world.objects()->reset();
    world.objects()->createNewCategory("front");
    std::vector<test::ScriptedArea*> list;
    // Category 0 is the one just created and -1 is none. Both areas have the same value and two
    // attacks leave room for both, so the category alone decides.
    for (int category : {0, -1}) {
        auto& a = owned.emplace_back(std::make_unique<test::ScriptedArea>());
        a->value = 5.0f;
        a->setCategory(category);
        world.objects()->addStrategicObject(a.get());
        list.push_back(a.get());
    }
    world.sai.distributeAttack();
    EXPECT_EQ(list[0]->additionalCalls, 1);
    EXPECT_EQ(list[1]->additionalCalls, 0) << "in no category";
}

TEST_F(Distribution, WithoutAreasEveryObjectCollectsWhatStandsThere)
{
    std::vector<test::ScriptedArea*> list = scripted({0, 0}, true);
    list[0]->registerAvailableDefender(7, 1);
    list[0]->registerAvailableAttacker(8, 1);
    list[0]->registerAvailableAttacker(9, 1);
    // Five bots are more than the calls use up: collecting until nothing is left would take more
    // than two calls. Two attackers wait, yet their role is asked once.
    list[0]->bots = 5;
    // Starts as a defence target, so the last check shows that the distribution itself turns it
    // into an attack target.
    list[1]->setAttack(false, 1);
    world.sai.categoryDistributeWithNoAreas(world.objects()->getStrategicObjects());
    EXPECT_EQ(list[0]->additionalCalls, 2) << "once for the defenders, once for the attackers";
    EXPECT_EQ(list[1]->additionalCalls, 0);
    EXPECT_TRUE(list[0]->isAttack(1));
    EXPECT_TRUE(list[1]->isAttack(1)) << "every object ends as an attack target";
}

TEST_F(Distribution, AWholeCycleSendsAttackersToTakeAndDefendersToHold)
{
    // The curves, the clock and the grids have to be in place before the update, which runs the
    // map's evaluation as well as the distribution.
    SCurve::init();
    MapClock::set(&standingClock);
    knowledgetest::SideGrids grids{world.environment, 4, mox2::Vec2(-100.0f, -100.0f), mox2::Vec2(300.0f, 300.0f)};
    // A is held by side 1 and C by side 2; B is left neutral. This gives one area to hold and two
    // that could be attacked.
    world.A->setSide(1);
    world.C->setSide(2);
    strategy->setNumberOfAttacks(1);
    strategy->setNumberOfDefences(1);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(world.soldier(world.A));
        world.sai.addBot(&world.bots[ids.back()]);
    }
    // One call runs through the stages up to the last, so the bots are registered, given roles and
    // ordered within it.
    world.sai.update(1.0f);
    ASSERT_EQ(world.sai.getStage(), 18) << "one whole cycle";

    int attackers = 0;
    int defenders = 0;
    for (int id : ids) {
        const int target = world.sai.getBotOrderedPos(id);
        // With one attack and one defence there are just two targets; a bot sent to C would mean
        // that the hostile area was preferred to the neutral one.
        ASSERT_TRUE(target == world.A->getId() || target == world.B->getId()) << id << " went to " << target;
        (target == world.B->getId() ? attackers : defenders) += 1;
        StrategicArea* area = world.objects()->getStrategicArea(target);
        mox2::Vec3 goal;
        ASSERT_NE(world.bots[id].waypoints, nullptr) << id;
        ASSERT_TRUE(world.bots[id].waypoints->getGoalPoint(goal));
        std::list<mox2::Vec3> points;
        dynamic_cast<WPMoveTo*>(world.bots[id].waypoints)->getCoords(points);
        // The coordinates are listed from the goal backwards, so the front is where the walk ends.
        EXPECT_TRUE(area->isInside(points.front())) << id << ": the list ends in its area";
    }
    EXPECT_EQ(attackers, 2) << "aggression 0.5: every other bot attacks the neutral B";
    EXPECT_EQ(defenders, 2) << "and the others hold A";
    EXPECT_TRUE(world.B->isAttack(1));
    EXPECT_FALSE(world.A->isAttack(1));

    // The next cycle keeps them where they are.
    world.sai.update(1.0f);
    // With two attackers and two defenders at aggression 0.5, neither role is over its share, so
    // nobody is released.
    for (int id : ids)
        EXPECT_TRUE(world.sai.isBotAssigned(id)) << id;
    // The clock is shared too, and later tests must not find it standing still.
    MapClock::set(nullptr);
}

} // namespace
} // namespace vorn::qz::ai
