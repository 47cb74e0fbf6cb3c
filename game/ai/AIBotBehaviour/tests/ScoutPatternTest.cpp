// The scout patterns: the stored direction's normalisation, the 0.95 cone
// that keeps a plan, the vehicle tree with and without turning, the reset
// on every request, and the soldier's random pose.
#include <cmath>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "PlanListing.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"

namespace patterntest {
namespace {

using Lines = std::list<std::string>;

// Every test gets a fresh fixture, and with it a new world. The patterns are built inside the
// tests, so no stored direction passes from one test to another.
class ScoutPatternTest : public ::testing::Test, public PatternWorld {};

TEST_F(ScoutPatternTest, DirectionIsStoredNormalised)
{
    struct Case {
        Vec3 given, stored;
    };
    const float nearUnit = std::sqrt(1.0f - 1e-7f);
    // The cut-off applies to the squared length: 0.0003 squared is 9e-8, below 2^-23 (about
    // 1.19e-7), and is stored as zero, while 0.0004 squared is 1.6e-7 and is scaled up to a full
    // unit vector.
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, -1}, {0, 0, -1}},
        {{nearUnit, 0, 0}, {nearUnit, 0, 0}}, // within 2^-23 of unit length: as given
        {{0.0003f, 0, 0}, {0, 0, 0}},          // squared below 2^-23
        {{0.0004f, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    // One pattern and one bot serve all the cases, so each init must overwrite what the case
    // before it stored.
    BBPScout pattern(1);
    PlanBot& b = bot();
    for (const Case& c : cases) {
        pattern.init(c.given, &b);
        EXPECT_FLOAT_EQ(pattern.directions[0].x, c.stored.x) << vec(c.given);
        EXPECT_FLOAT_EQ(pattern.directions[0].y, c.stored.y);
        EXPECT_FLOAT_EQ(pattern.directions[0].z, c.stored.z);
    }
    // The last case gave a zero vector, so a direction of no length still counts as initiated.
    EXPECT_TRUE(pattern.isInitiated(&b));
}

TEST_F(ScoutPatternTest, PlanIsKeptOnlyWithinTheCone)
{
    struct Case {
        Vec3 planned, next;
        bool kept;
    };
    // The y parts complete unit vectors, so normalising leaves x alone and the cosine against
    // (1,0,0) is x itself: 0.95 or 0.96.
    const float y95 = std::sqrt(1.0f - 0.95f * 0.95f);
    const float y96 = std::sqrt(1.0f - 0.96f * 0.96f);
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, true},
        {{1, 0, 0}, {0.96f, y96, 0}, true},
        {{1, 0, 0}, {0.95f, y95, 0}, false}, // exactly 0.95: not close enough
        {{1, 0, 0}, {0, 0, 1}, false},
        {{0, 0, 0}, {0, 0, 0}, false}, // a zero direction rebuilds on every call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vec(c.next));
        BBPScout pattern(1);
        PlanBot& b = bot();
        pattern.init(c.planned, &b);
        b.plan = pattern.createPlan(&b);
        ASSERT_NE(b.plan, nullptr);
        // The second init replaces the stored direction while the bot still holds the plan made
        // for the first, so the next createPlan has two directions to compare.
        pattern.init(c.next, &b);
        // The variable enters itself in the bot's context, where its survival shows whether
        // createPlan cleared the variables.
        new BAPVariable<int>(&b.context, 1);
        int sentinel = 0;
        // The mark tells the old plan from a new one even if the new one is allocated at the same
        // address, because a new plan has its own parent.
        b.plan->parent = &sentinel;
        BotScript* answer = pattern.createPlan(&b);
        EXPECT_EQ(answer->parent == &sentinel, c.kept);
        EXPECT_EQ(b.context.getVariables().size(), c.kept ? 1u : 0u) << "a new plan clears the variables";
        if (!c.kept) {
            // In a scout plan m_position holds the watched direction, not a place.
            EXPECT_EQ(dynamic_cast<BAPIWScout*>(answer)->m_position.x, pattern.directions[0].x);
        }
        b.plan = answer;
    }
}

TEST_F(ScoutPatternTest, VehicleTurnsFirstOnlyWhenItCan)
{
    const std::string cos10 = num(std::cos(0.17453292f));
    // Indented for its place inside the If branch; the plan without turning has the same lines one
    // level higher.
    const Lines watching = {
        "    BAPSTParallel all",
        "      BAPSTICScout scouting",
        "      BAPSTLookAt look (0,0,1) 0 until false m30",
        "      BAPSTSense sense lookDeviation cos" + cos10 + " flat / false",
    };
    BBPScout pattern(1);
    PlanBot& b = bot();
    own(b).mobileTemplate->m_isTurnable = true;
    pattern.init(Vec3(0, 0, 2), &b);
    BotScript* plan = pattern.createPlan(&b);
    // The vehicle watches while its yaw aim is valid for the direction and otherwise turns toward
    // it. The given (0,0,2) appears as (0,0,1) because init normalises it.
    Lines expected = {"BAPSTParallel [scout (0,0,1)] all", "  BAPSTResetControls reset move",
                      "  BAPSTIf(If) if yawAim ffffffff valid(0,0,1) retest"};
    expected.insert(expected.end(), watching.begin(), watching.end());
    expected.push_back("  BAPSTIf(Else) ");
    expected.push_back("    BAPSTTurn turn (0,0,1) 0.0872665 until false m9");
    EXPECT_EQ(listing(plan, &b), expected);
    // Only the turning tree needs variables; the bare watch below leaves the context empty.
    EXPECT_EQ(b.context.getVariables().size(), 2u);
    EXPECT_EQ(plan->parent, &pattern);
    delete plan;
    b.context.clear();

    // Not turnable, or without a mobility view: the watch alone.
    for (bool withView : {true, false}) {
        PlanBot& other = bot(Vec3(), withView ? kAll : kAll & ~kMobile);
        // The two passes fail for different reasons: the first has the mobility view but is not
        // turnable, the second is turnable but lacks the view, so the flag alone must not bring in
        // the turn.
        own(other).mobileTemplate->m_isTurnable = !withView;
        pattern.init(Vec3(0, 0, 1), &other);
        BotScript* flat = pattern.createPlan(&other);
        Lines bare = {"BAPSTParallel [scout (0,0,1)] all", "  BAPSTResetControls reset move"};
        // Dropping two spaces lifts each line by one level of the listing.
        for (const std::string& line : watching)
            bare.push_back(line.substr(2));
        EXPECT_EQ(listing(flat, &other), bare);
        EXPECT_TRUE(other.context.getVariables().empty());
        delete flat;
    }
}

TEST_F(ScoutPatternTest, SoldierPoseFollowsTheTwoDraws)
{
    struct Case {
        float r1, r2;
        int threshold;
        int underFire;
    };
    // The expected threshold is ten times the first draw, cut to a whole number and at least 1:
    // 0.999 gives 9.99 and so 9, and the smallest draw gives 0 and so 1. The second draw selects
    // pose 2 under fire when above 0.3, otherwise 3.
    const Case cases[] = {
        {std::ldexp(1.0f, -24), 0.9f, 1, 2}, // the smallest draw
        {0.999f, 0.31f, 9, 2},
        {1.0f, 0.3f, 10, 3}, // 0.3 is not above 0.3
        {0.5f, 0.0f, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2);
        BBPScoutInfantery pattern(1);
        PlanBot& b = bot();
        pattern.init(Vec3(1, 0, 0), &b);
        // The third value must still be queued afterwards, which proves that the pattern draws
        // exactly twice.
        random.queued = {c.r1, c.r2, 0.77f};
        // The copy must be taken before createPlan, which advances the shared generator; taken
        // later, it would yield a different number from the one the pose used.
        vorn::mox2::Random copy = vorn::mox2::Rand; // the pose action's own draw
        const float r = vorn::mox2::uniformFromRaw(copy.getRaw());
        BotScript* plan = pattern.createPlan(&b);
        EXPECT_EQ(random.queued.size(), 1u) << "two draws";
        EXPECT_EQ(listing(plan, &b),
                  (Lines{"BAPSTSerial [scout (1,0,0)] ", "  BAPSTResetControls reset move act",
                         "  BAPSTParallel all", "    BAPSTICScout scouting",
                         "    BAPSTLookAt look (1,0,0) 0 until false m30",
                         "    BAPSTSense sense lookDeviation cos" + num(std::cos(0.17453292f)) + " flat / false",
                         "    BAPSTSoldierPose pose 1/" + num(c.underFire) + "/2 control0 run true stop true"}));
        // The pose is reached as the last child of the serial's last child, so this path depends
        // on the order of the tree listed above.
        auto* serial = dynamic_cast<BAPCombiner*>(dynamic_cast<BAPInfoWrapper*>(plan)->getInner());
        auto* parallel = dynamic_cast<BAPCombiner*>(serial->getChildren().back());
        auto* pose = dynamic_cast<BAPASoldierPose*>(parallel->getChildren().back());
        // The action stretches the threshold by a factor from its own draw: 5 with r = 0.5 becomes
        // 5 x 8.5 = 42.5.
        EXPECT_FLOAT_EQ(pose->getFireObjectsThreshold(), c.threshold * (1.0f + 15.0f * r));
        delete plan;
    }
}

// A real bot in a ground vehicle whose decision installed the scout plan.
TEST(ScoutResetTest, VehicleInputsAreResetAlsoWhenThePlanIsKept)
{
    bottest::BotWorld world(1);
    world.settings.maxBots = 4;
    bottest::Vehicle car(world.pool, 1u << ITGround, 0);
    auto* control = new AITemplateControlInfo();
    // Steering is bound to yaw, so yaw is expected among the move inputs that are reset.
    control->m_driveTurnControl = io::PIYaw;
    car.aiTemplate.addPlugIn(control);
    test::InterpreterDouble interpreter;
    world.settings.interpreter = &interpreter;
    world.player.vehicle = car.object;
    world.player.setIsAlive(true);
    BBPScout pattern(0);
    bottest::BehaviourSet set;
    set.add(world, 0, 0, 1.0f, nullptr).planGenerator = &pattern;
    auto bot = world.makeBot();
    bot->updateBotVehicle(nullptr);
    bot->updateBot();

    // The direction must be set before the decision, which asks this pattern for the plan.
    pattern.init(Vec3(1, 0, 0), bot.get());
    bot->decisionMaking(0.0);
    BotScript* plan = bot->getPlan();
    ASSERT_NE(dynamic_cast<BAPIWScout*>(plan), nullptr);
    ASSERT_TRUE(bot->hasPlan());

    auto& input = bot->getInput();
    // Raised to 1 first, so that a zero afterwards can only come from the createPlan call below.
    for (io::PlayerInputMap i : {io::PIThrottle, io::PIYaw, io::PIFire, io::PIMouseLookX})
        input.setInput(i, 1.0f);
    // The direction has not changed, so the same plan comes back. The plan is not run in between,
    // so the reset is done by createPlan itself and not by the tree's own reset step.
    EXPECT_EQ(pattern.createPlan(bot.get()), plan);
    EXPECT_EQ(input.value(io::PIThrottle), 0.0f);
    EXPECT_EQ(input.value(io::PIYaw), 0.0f);
    EXPECT_EQ(input.value(io::PIFire), 0.0f);
    EXPECT_EQ(input.value(io::PIMouseLookX), 1.0f) << "the look is the plan's";
}

} // namespace
} // namespace patterntest
