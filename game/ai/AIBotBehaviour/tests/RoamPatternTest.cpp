// The roam patterns: the ground move rebuilt on every request and done
// within four radii, and the aircraft's flight to a target kept while it is
// a roam plan for that target.
#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "PlanListing.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

namespace patterntest {
namespace {

using Lines = std::list<std::string>;

class RoamPatternTest : public ::testing::Test, public PatternWorld {};

TEST_F(RoamPatternTest, GroundMoveIsRebuiltEveryTimeAndEndsWithinFourRadii)
{
    BBPRoam2d pattern(5);
    PlanBot& b = bot(Vec3(30, 0, 40));
    // A drive input of 31 sets bit 31, which widens to bits 32 to 63.
    own(b).control->m_driveTurnControl = io::PICameraMode2;
    pattern.init(&b, Vec3(30, 0, 40)); // the behaviour passes the vehicle's own position
    BotScript* first = pattern.createPlan(&b);
    EXPECT_EQ(listing(first, &b),
              (Lines{"BAPSTMoveTo drive (30,0,40) v10/10 r0 until near3d(30,0,40)^2<=64 m" "ffffffff80000008"}));
    EXPECT_EQ(first->parent, &pattern);
    auto* move = dynamic_cast<BAPAMoveTo*>(first);
    EXPECT_TRUE(move->getBreakCondition()->evaluate(&b)) << "already there";
    own(b).ai.position = Vec3(30, 0, 48.01f);
    EXPECT_FALSE(move->getBreakCondition()->evaluate(&b));

    b.plan = first;
    int deaths = 0;
    new BAPVariable<int>(&b.context, 1);
    BotScript* second = pattern.createPlan(&b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(b.plan, nullptr) << "the first tree went";
    EXPECT_TRUE(b.context.getVariables().empty());
    b.plan = second;

    // Uninitiated: the state goes, the root stays for the caller.
    pattern.unInit(&b);
    delete b.plan;
    b.plan = new MarkedRoot(5, &deaths);
    new BAPVariable<int>(&b.context, 1);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(b.context.getVariables().empty());
}

TEST_F(RoamPatternTest, GroundVehicleWithoutAViewItReadsGetsNoPlan)
{
    for (unsigned missing : {kPhysical, kMobileTemplate, kControl}) {
        BBPRoam2d pattern(5);
        PlanBot& b = bot(Vec3(), kAll & ~missing);
        pattern.init(&b, Vec3(1, 0, 0));
        EXPECT_EQ(pattern.createPlan(&b), nullptr) << missing;
    }
}

TEST_F(RoamPatternTest, AircraftKeepsItsFlightToTheSameTarget)
{
    BBPRoam3d pattern(5);
    PlanBot& b = bot(Vec3(0, 100, 0));
    Vehicle& target = vehicle(Vec3(200, 0, 0));
    target.physical->radius = 3.0f;
    Vehicle& other = vehicle(Vec3(-200, 0, 0));
    pattern.init(target.handle, &b);
    EXPECT_EQ(pattern.targets[0], target.handle);

    BotScript* plan = pattern.createPlan(&b);
    const std::string h = num(target.handle);
    EXPECT_EQ(listing(plan, &b), (Lines{"BAPSTMoveToObject [roam " + h + "] flyTo " + h +
                                        " d6 v10/5 h50 until visible " + h + " m9"}));
    EXPECT_EQ(plan->parent, &pattern);
    b.plan = plan;
    new BAPVariable<int>(&b.context, 1);
    EXPECT_EQ(pattern.createPlan(&b), plan);
    EXPECT_EQ(b.context.getVariables().size(), 1u) << "a kept plan keeps its variables";

    // Another target: a new plan; the old root is the caller's.
    pattern.init(other.handle, &b);
    BotScript* next = pattern.createPlan(&b);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(b.plan, plan);
    EXPECT_TRUE(b.context.getVariables().empty());
    EXPECT_EQ(dynamic_cast<BAPIWRoam*>(next)->m_handle, other.handle);
    delete plan;
    b.plan = next;

    // Not a roam wrapper, though of this behaviour and for this target.
    b.plan = new BAPIWMoveTo(Vec3(), nullptr, 5);
    BotScript* replaced = pattern.createPlan(&b);
    EXPECT_NE(dynamic_cast<BAPIWRoam*>(replaced), nullptr);
    delete replaced;
    delete next;
}

TEST_F(RoamPatternTest, AircraftApproachDistanceAndStaleTarget)
{
    struct Case {
        float ownRadius;
        bool targetMoves;
        float expected;
    };
    // Twice the target's radius unless the own radius plus one for a moving
    // target is zero.
    const Case cases[] = {{2.0f, false, 6.0f}, {0.0f, true, 6.0f}, {0.0f, false, 0.0f}};
    for (const Case& c : cases) {
        BBPRoam3d pattern(5);
        PlanBot& b = bot();
        own(b).physical->radius = c.ownRadius;
        Vehicle& target = vehicle(Vec3(50, 0, 0), c.targetMoves ? kAll : kAll & ~kMobile);
        target.physical->radius = 3.0f;
        pattern.init(target.handle, &b);
        BotScript* plan = pattern.createPlan(&b);
        auto* roam = dynamic_cast<BAPIWRoam*>(plan);
        ASSERT_NE(roam, nullptr);
        EXPECT_EQ(dynamic_cast<BAPAMoveTo3dObject*>(roam->getInner())->getApproachDistance(), c.expected)
            << c.ownRadius << (c.targetMoves ? " moving" : "");
        delete plan;
    }

    BBPRoam3d pattern(5);
    PlanBot& b = bot();
    const std::uint32_t stale = vehicle().handle;
    pool.pool().freeHandle(stale);
    pattern.init(stale, &b);
    new BAPVariable<int>(&b.context, 1);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_TRUE(b.context.getVariables().empty());
}

} // namespace
} // namespace patterntest
