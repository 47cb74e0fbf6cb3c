/*
 * Steps the idle, move and fixed-move behaviours by hand and checks the registry that builds
 * behaviours by name. Radio calls, waypoints and the strategic AI come from the shared MoveWorld
 * fixture, which the tests change between steps. A full step, with true as the second argument,
 * reads these inputs again, while a cheap one, with false, works from what was stored. Results
 * show up in the returned urgency, in the total kept in bot->added and in the bot's waypoint list.
 * That state lasts from step to step, so the order of the calls matters.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBIdle.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMoveTo.h"

#include <memory>

#include <gtest/gtest.h>

#include "MoveWorld.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMedicAssist.h"
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCover.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"

namespace vorn::qz::ai {
namespace {

using menu::RMLocalFollowMe;
using menu::RMLocalGo;
using menu::RMLocalHoldPosition;
using menu::RMLocalWait;
using menu::RMPickup;
using mox2::Vec3;

// An idle pattern of the plain kind.
class PlainIdle : public BBPIdle {
public:
    using BBPIdle::BBPIdle;
    BotScript* createPlan(Bot*) override { return nullptr; }
};

// The world is a second base beside the gtest fixture, so its members, such as radio, sai and
// bot(), can be used unqualified in the tests and are built afresh for each one.
class MoveBehaviourTest : public ::testing::Test, public movetest::MoveWorld {};

TEST_F(MoveBehaviourTest, IdleAnswersItsInputAndKeepsItsPatternInitiated)
{
    auto bot = this->bot(true);
    BBPIdle2d ground(0);
    BBPIdle3d air(0);
    BBPIdleInfantery infantry(0);
    PlainIdle plain(0);
    for (BBPIdle* pattern : {static_cast<BBPIdle*>(&ground), static_cast<BBPIdle*>(&air),
                             static_cast<BBPIdle*>(&infantry), static_cast<BBPIdle*>(&plain)}) {
        SCOPED_TRACE(pattern->getType());
        BBIdle idle(0, 0, pattern, nullptr, nullptr);
        EXPECT_EQ(idle.getUrgency(bot.get()), 1.0f);
        EXPECT_FALSE(idle.hasChangedTarget(bot.get()));
        // Idle hands its input back unchanged on both kinds of step, 0.25 and then 0.75, and
        // remembers the last one as its urgency.
        EXPECT_EQ(idle.calculateUrgency(bot.get(), true, 0.25f), 0.25f);
        EXPECT_EQ(idle.calculateUrgency(bot.get(), false, 0.75f), 0.75f);
        EXPECT_EQ(idle.getUrgency(bot.get()), 0.75f);
        // A pattern of type 0 is not expected to become initiated, the others are. The same holds
        // after the reset below.
        EXPECT_EQ(pattern->isInitiated(bot.get()), pattern->getType() != 0);

        // Reset gives urgency 1 and touches nothing else.
        idle.updateActiveUrgency(bot.get());
        idle.reset(bot.get());
        EXPECT_EQ(idle.getUrgency(bot.get()), 1.0f);
        EXPECT_EQ(idle.getActiveUrgency(bot.get()), 0.75f);
        EXPECT_EQ(pattern->isInitiated(bot.get()), pattern->getType() != 0);
    }
    EXPECT_EQ(air.heights[0], 50.0f);

    // Without a pattern: still the fallback, but no plan.
    BBIdle bare(0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.calculateUrgency(bot.get(), true, 0.5f), 0.5f);
    EXPECT_EQ(bare.generatePlan(bot.get()), nullptr);

    // A bot beyond the arrays is refused.
    auto far = world.makeBot<movetest::MovingBot>(9);
    EXPECT_EQ(bare.calculateUrgency(far.get(), true, 0.5f), 0.0f);
}

TEST_F(MoveBehaviourTest, GoAndHoldScaleTheListsUrgency)
{
    struct Case {
        float go, hold;
        float urgency;
    };
    // The values fit 0.5 * (1 + go) * (1 - hold). With both strengths at one half that is 0.5 *
    // 1.5 * 0.5 = 0.375, and a full hold gives zero however strong the go.
    const Case cases[] = {{0, 0, 0.5f}, {1, 0, 1.0f}, {0.5f, 0.5f, 0.375f}, {0, 1, 0.0f}, {1, 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.go << " " << c.hold);
        auto bot = this->bot(true);
        bot->setWaypoints(twoPoints());
        BBPGotoWaypointSoldier pattern(0);
        BBMoveTo move(0, 0, &pattern, {}, nullptr, nullptr);
        // A first step without calls initiates the pattern.
        ASSERT_EQ(move.calculateUrgency(bot.get(), true, 0.5f), 0.5f);
        ASSERT_TRUE(pattern.isInitiated(bot.get()));
        // Forgets what the first step added, so that the check below sees the second step's
        // contribution alone.
        bot->added = 0.0f;

        radio.strengths[{RMLocalGo, 0}] = c.go;
        radio.strengths[{RMLocalHoldPosition, 0}] = c.hold;
        EXPECT_FLOAT_EQ(move.calculateUrgency(bot.get(), true, 0.5f), c.urgency);
        EXPECT_FLOAT_EQ(move.getUrgency(bot.get()), c.urgency);
        EXPECT_EQ(pattern.isInitiated(bot.get()), c.urgency > 0.0f);
        // Stopping tells whether the pattern had been running; going on
        // copies the list's changed flag.
        EXPECT_EQ(move.hasChangedTarget(bot.get()), c.urgency > 0.0f ? bot->getWaypoints()->m_changed : true);
        // The urgency is also added to the bot's running total, and a step that ends in zero
        // leaves that total unchanged.
        EXPECT_FLOAT_EQ(bot->added, c.urgency);

        // The cheap step keeps the urgency while the pattern runs.
        bot->added = 0.0f;
        EXPECT_FLOAT_EQ(move.calculateUrgency(bot.get(), false, 0.5f), c.urgency);
        // A cheap step reports no change of target, even right after a full step that stopped the
        // move.
        EXPECT_FALSE(move.hasChangedTarget(bot.get()));
        EXPECT_FLOAT_EQ(bot->added, c.urgency);
        // The three steps of a case, two full and one cheap, make two dead checks altogether,
        // whatever the call strengths.
        EXPECT_EQ(radio.deadChecks, 2);
        // The radio outlives the case, so its strengths and counter are cleared here. Otherwise
        // the next case's first step would not be free of calls.
        radio.strengths.clear();
        radio.deadChecks = 0;
    }
}

TEST_F(MoveBehaviourTest, AnOrderedMoveIsScaledByTheOrderStrength)
{
    auto bot = this->bot(true);
    bot->setWaypoints(twoPoints());
    // The bot is set to take orders before one is given, and the assertion below makes sure that
    // it was accepted, because the scaling depends on it.
    bot->setTakingOrders(true);
    BotOrder order{nullptr, 0};
    ASSERT_TRUE(bot->recieveOrder(&order));
    bot->getMemory()->orderStrength = 3.0f;
    BBPGotoWaypointSoldier pattern(0);
    BBMoveTo move(0, 0, &pattern, {4, 7}, nullptr, nullptr);
    // The input of 0.5 times the order strength of 3 gives 1.5, so an ordered move can rise above
    // 1.
    EXPECT_FLOAT_EQ(move.calculateUrgency(bot.get(), true, 0.5f), 1.5f);
    EXPECT_EQ(move.codeList, (std::list<std::uint16_t>{4, 7}));
}

TEST_F(MoveBehaviourTest, FollowMeSetsTheListToTheCallerOnFoot)
{
    movetest::Body& leader = caller(7, true, Vec3(20, 0, 0));
    movetest::Body& other = caller(8, true, Vec3(30, 0, 0));
    caller(9, false);
    radio.strengths[{RMLocalFollowMe, 0}] = 1.0f;

    // A caller in a vehicle, or a bot that is not on foot: no move at all.
    for (const auto& [sender, botOnFoot] : {std::pair{9, true}, std::pair{7, false}}) {
        SCOPED_TRACE(sender);
        auto bot = this->bot(botOnFoot);
        WPMoveTo* list = twoPoints();
        bot->setWaypoints(list);
        radio.senders[RMLocalFollowMe] = sender;
        BBPGotoWaypointSoldier pattern(0);
        BBMoveTo move(0, 0, &pattern, {}, nullptr, nullptr);
        EXPECT_EQ(move.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
        // The bot's list is still the same object, so a refused call does not cost it its own
        // waypoints.
        EXPECT_EQ(bot->getWaypoints(), list);
    }

    auto bot = this->bot(true);
    bot->setWaypoints(twoPoints());
    radio.senders[RMLocalFollowMe] = 7;
    BBPGotoWaypointSoldier pattern(0);
    BBMoveTo move(0, 0, &pattern, {}, nullptr, nullptr);
    EXPECT_GT(move.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    // The bot's plain move list has been replaced by one that follows a unit, here the caller with
    // sender number 7.
    auto* follow = dynamic_cast<WPCloseTo*>(bot->getWaypoints());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->getFollowHandle(), leader.record.handle);
    EXPECT_EQ(follow->getWayPointRadius(), 1.0f);

    // The same caller again leaves the list alone; another one takes it over
    // with a wider radius.
    move.calculateUrgency(bot.get(), true, 1.0f);
    // Comparing pointers shows that the list is reused and not rebuilt, both for the same caller
    // and after the change to sender 8. In the second case the handle and radius are altered in
    // place, the radius from 1 to 80.
    EXPECT_EQ(bot->getWaypoints(), follow);
    EXPECT_EQ(follow->getWayPointRadius(), 1.0f);
    radio.senders[RMLocalFollowMe] = 8;
    move.calculateUrgency(bot.get(), true, 1.0f);
    EXPECT_EQ(bot->getWaypoints(), follow);
    EXPECT_EQ(follow->getFollowHandle(), other.record.handle);
    EXPECT_EQ(follow->getWayPointRadius(), 80.0f);
}

TEST_F(MoveBehaviourTest, APickupReplacesTheWaypointsOnce)
{
    caller(7, true);
    caller(8, false);
    // callers.back() is sender 8 because it was added last, so the two caller() lines above must
    // keep their order.
    callers.back()->vehicle = nullptr; // controls nothing
    auto bot = this->bot(false);
    BBPGotoWaypoint2d pattern(0);
    BBMoveTo move(0, 0, &pattern, {}, nullptr, nullptr);
    radio.strengths[{RMPickup, 0}] = 1.0f;

    // A sender who controls nothing, and a request the radio stored no
    // point for, move nothing.
    WPMoveTo* list = twoPoints();
    bot->setWaypoints(list);
    // Two incomplete requests follow. First the point is stored but the sender controls nothing,
    // then the sender is fine but the point is missing.
    radio.senders[RMPickup] = 8;
    radio.pickupPoints[0] = Vec3(60, 0, 5);
    move.calculateUrgency(bot.get(), true, 1.0f);
    radio.senders[RMPickup] = 7;
    radio.pickupPoints.clear();
    move.calculateUrgency(bot.get(), true, 1.0f);
    EXPECT_EQ(bot->getWaypoints(), list);
    // A request that could not be met stays unhandled, which lets the step below still act on it
    // once the point is there.
    EXPECT_FALSE(radio.isPickupHandled(0));

    radio.pickupPoints[0] = Vec3(60, 0, 5);
    EXPECT_GT(move.calculateUrgency(bot.get(), true, 1.0f), 0.0f);
    auto* pickup = dynamic_cast<WPMoveTo*>(bot->getWaypoints());
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(pickup, list);
    Vec3 goal;
    // The new list leads to the stored pickup point itself, with a radius of 8, and the request is
    // marked as handled in the same step.
    ASSERT_TRUE(pickup->getGoalPoint(goal));
    EXPECT_EQ(goal, Vec3(60, 0, 5));
    EXPECT_EQ(pickup->getWayPointRadius(), 8.0f);
    EXPECT_TRUE(radio.isPickupHandled(0));

    // Handled: later steps leave whatever list the bot has.
    WPMoveTo* later = twoPoints();
    // The call still has full strength and its point is still stored, so the handled mark is what
    // protects this list from being replaced.
    bot->setWaypoints(later);
    move.calculateUrgency(bot.get(), true, 1.0f);
    EXPECT_EQ(bot->getWaypoints(), later);
}

TEST_F(MoveBehaviourTest, FixedMoveIsNeverChosenButFeedsTheMoveInclination)
{
    auto bot = this->bot(true);
    bot->setWaypoints(twoPoints());
    // Built without a pattern, since a behaviour that reports zero urgency has no plan to make.
    BBMoveToFixed fixed(1, 0);
    EXPECT_EQ(fixed.planGenerator, nullptr);

    // Away from the ordered position: the list's urgency, scaled.
    radio.strengths[{RMLocalGo, 0}] = 1.0f;
    radio.strengths[{RMLocalWait, 0}] = 0.5f;
    // The step returns 0, so the behaviour cannot win by urgency, while the real value of 0.5 goes
    // into fixedUrgencies and into the bot's total.
    EXPECT_EQ(fixed.calculateUrgency(bot.get(), true, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(fixed.fixedUrgencies[0], 0.5f);
    EXPECT_FLOAT_EQ(bot->added, 0.5f);
    // The cheap step adds the stored 0.5 a second time, which brings the total to 1.
    EXPECT_EQ(fixed.calculateUrgency(bot.get(), false, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(bot->added, 1.0f);

    // At the ordered position, or without a strategic AI: the stored value
    // is scaled again on every full step.
    sai.current = sai.ordered;
    fixed.calculateUrgency(bot.get(), true, 0.5f);
    EXPECT_FLOAT_EQ(fixed.fixedUrgencies[0], 0.25f);
    // A missing strategic AI is handled like having arrived: the stored value halves again to
    // 0.125. The total is then 1 + 0.25 + 0.125 = 1.375.
    aiMain.sai = nullptr;
    fixed.calculateUrgency(bot.get(), true, 0.5f);
    EXPECT_FLOAT_EQ(fixed.fixedUrgencies[0], 0.125f);
    EXPECT_FLOAT_EQ(bot->added, 1.375f);

    // Holding: nothing positive, nothing added; the cheap step still adds
    // the stored (now zero) value.
    radio.strengths[{RMLocalHoldPosition, 0}] = 1.0f;
    // A full hold brings the result down to zero, so the total stays at 1.375 even though this is
    // a full step.
    EXPECT_EQ(fixed.calculateUrgency(bot.get(), true, 0.5f), 0.0f);
    EXPECT_FALSE(fixed.hasChangedTarget(bot.get()));
    EXPECT_FLOAT_EQ(bot->added, 1.375f);
    EXPECT_EQ(fixed.getUrgency(bot.get()), 0.0f);
}

TEST_F(MoveBehaviourTest, TheRegistryBuildsEachKindWithItsPatterns)
{
    BotBehaviourManager registry;
    // Ties the name to id 1 before anything is created. The behaviours made below under that name
    // are expected to carry this id.
    registry.setBehaviourName(1, "b");
    struct Case {
        const char* kind;
        const char* pattern;
        // Plain function pointers are enough for the checks, because lambdas without captures
        // convert to them.
        bool (*isKind)(BotBehaviour*);
        bool (*isPattern)(PlanGenerator*);
    };
    auto none = [](PlanGenerator* g) { return g == nullptr; };
    auto idle = [](BotBehaviour* b) { return dynamic_cast<BBIdle*>(b) != nullptr; };
    auto move = [](BotBehaviour* b) { return dynamic_cast<BBMoveTo*>(b) != nullptr; };
    // A row names a behaviour, a pattern and a test for the type of each. An idle behaviour asked
    // for with a waypoint pattern is still built, but without a plan generator, and so is the
    // fixed move with its empty pattern name.
    const Case cases[] = {
        {"BBIdle", "BBPIdle2d", idle, [](PlanGenerator* g) { return dynamic_cast<BBPIdle2d*>(g) != nullptr; }},
        {"BBIdle", "BBPIdle3d", idle, [](PlanGenerator* g) { return dynamic_cast<BBPIdle3d*>(g) != nullptr; }},
        {"BBIdle", "BBPIdleInfantery", idle,
         [](PlanGenerator* g) { return dynamic_cast<BBPIdleInfantery*>(g) != nullptr; }},
        {"BBIdle", "BBPGotoWaypoint2d", idle, none},
        {"BBMoveTo", "BBPGotoWaypoint2d", move,
         [](PlanGenerator* g) { return dynamic_cast<BBPGotoWaypoint2d*>(g) != nullptr; }},
        {"BBMoveTo", "BBPGotoWaypointBoat", move,
         [](PlanGenerator* g) { return dynamic_cast<BBPGotoWaypointBoat*>(g) != nullptr; }},
        {"BBMoveTo", "BBPGotoWaypoint3d", move,
         [](PlanGenerator* g) { return dynamic_cast<BBPGotoWaypoint3d*>(g) != nullptr; }},
        {"BBMoveTo", "BBPGotoWaypointInfantery", move,
         [](PlanGenerator* g) { return dynamic_cast<BBPGotoWaypointSoldier*>(g) != nullptr; }},
        {"BBMoveToFixed", "", [](BotBehaviour* b) { return dynamic_cast<BBMoveToFixed*>(b) != nullptr; }, none},
        {"BBMedicAssist", "BBPMedicAssist", [](BotBehaviour* b) { return dynamic_cast<BBMedicAssist*>(b) != nullptr; },
         [](PlanGenerator* g) { return dynamic_cast<BBPMedicAssist*>(g) != nullptr; }},
        {"BBTakeCover", "BBPTakeCover", [](BotBehaviour* b) { return dynamic_cast<BBTakeCover*>(b) != nullptr; },
         [](PlanGenerator* g) { return dynamic_cast<BBPTakeCover*>(g) != nullptr; }},
        {"BBTakeCover3d", "BBPTakeCover3d",
         [](BotBehaviour* b) { return dynamic_cast<BBTakeCover3d*>(b) != nullptr; },
         [](PlanGenerator* g) { return dynamic_cast<BBPTakeCover3d*>(g) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.pattern);
        std::string error;
        std::unique_ptr<BotBehaviour> made(registry.create("b", c.kind, c.pattern, 3, 0, "", nullptr, error));
        // An unknown kind or a failed build would end the test here with the registry's error
        // text, before the pointer is used.
        ASSERT_NE(made, nullptr) << error;
        EXPECT_TRUE(c.isKind(made.get()));
        EXPECT_TRUE(c.isPattern(made->planGenerator));
        EXPECT_EQ(made->behaviourId, 1);
        // The evaluation group is the 3 handed to create(), while the id above comes from the
        // registered name.
        EXPECT_EQ(made->evaluationGroup, 3);
        // The unique_ptr frees the behaviour alone, so the pattern is deleted by hand. For the
        // kinds without a pattern the pointer is null, and deleting null does nothing.
        delete made->planGenerator;
    }
}

} // namespace
} // namespace vorn::qz::ai
