// Aim actions for a bot in an armed soldier at an enemy soldier 100 m away:
// leading the moving target from the projectile origin, the variables'
// shortcut, the known-position rule, a point aimed at from a moving
// shooter, the accessors after a failure, the aim correction from shot
// reports, the debug drawing, and the aircraft variants.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ArmedFixture.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"

namespace plantest {
namespace {

using vorn::mox2::Mat4;
using vorn::mox2::Vec3;
using Flags = std::pair<bool, bool>;

// Checks aim actions by flying the shot they answer with: a test hands an action the weapon's
// transform, the projectile origin and the exit speed, takes back a direction, and compares the
// computed flight with the action's own predicted target and impact time. The fixture's clock
// starts at 10, and impact times are game times on that clock, so flight time is impact minus 10.
// The accessors read what the last getAimVec left in the action, so they come after it. The
// renderer here records the debug shapes drawn meanwhile, and the last test covers the memory
// pools on its own.
class RecordingRenderer : public IAIDebugRenderer {
public:
    // One record fits both kinds of shape: a line has radius 0, a sphere has its centre in both a
    // and b. Keeping them in one list preserves the order in which they were drawn.
    struct Shape {
        Vec3 a, b;
        float radius;
        unsigned colour;
        float time;
    };
    void renderLine(const Vec3& from, const Vec3& to, unsigned colour, float time) override
    {
        shapes.push_back({from, to, 0.0f, colour, time});
    }
    void renderSphereOutline(const Vec3& centre, float radius, unsigned colour, float time) override
    {
        shapes.push_back({centre, centre, radius, colour, time});
    }
    // Strips and texts are dropped, so a test on the recorded shapes does not notice them.
    void renderAreaLineStrip(const std::list<Vec3>&, unsigned, float, float) override {}
    void renderText(const Vec3&, const std::string&, unsigned, float) override {}
    bool reset() override { return true; }
    // In drawing order, so that one comparison checks the number, the order and the colours of the
    // shapes.
    std::vector<unsigned> colours() const
    {
        std::vector<unsigned> out;
        for (const Shape& s : shapes)
            out.push_back(s.colour);
        return out;
    }
    std::vector<Shape> shapes;
};

// The weapon at (0, 1, 0) facing +z, its projectile origin 1 m ahead.
class AimActions : public Aiming {
protected:
    // The base fixture has put the enemy at (100, 0, 0); moving along +z it crosses the line of
    // sight at 8 m/s, which gives the aim something to lead.
    AimActions()
    {
        weaponTransform.setPosition(Vec3(0, 1, 0));
        enemyView->speed = Vec3(0, 0, 8);
    }
    // For the ground actions, whose getAimVec also takes the bot; the aircraft variants have no
    // such argument and are called directly. A low exit velocity puts the target out of reach and
    // so forces a failure.
    bool aim(BAPAAimAt& action, Vec3& aimVec, float exitVelocity = 300.0f)
    {
        return action.getAimVec(weaponTransform, Vec3(0, 0, 1), ownVelocity, aimVec, 0.75f, 0.0f, exitVelocity,
                                1.0f, false, bot.get());
    }
    // Where the shot along the direction is at the impact time.
    Vec3 shotAt(const Vec3& direction, float impactTime)
    {
        // The impact time is a game time and the shot leaves at 10, so 10.1 means 0.1 s of flight:
        // 30 m along the direction and about 4 cm of drop. The speed is fixed at 300 here, so the
        // result fits only aims made with the default exit velocity.
        const float t = impactTime - 10.0f;
        return muzzle + direction * (300.0f * t) + Vec3(0, 0.5f * -9.81f * 0.9f * t * t, 0);
    }

    Mat4 weaponTransform;
    // The weapon's position plus the projectile origin (0, 0, 1) that aim() passes. The three have
    // to change together.
    const Vec3 muzzle{0, 1, 1};
    Vec3 ownVelocity;
};

TEST_F(AimActions, AnObjectAimLeadsTheTargetFromTheProjectileOrigin)
{
    BAPAAimAtObject action(bot.get(), enemy.handle, Vec3(), new BAPConTrue(), 0x3, 5, false, true, nullptr,
                           nullptr);
    EXPECT_EQ(action.getAimAtType(), 1);
    EXPECT_EQ(action.getId(), BAPSTAimAt);
    EXPECT_FALSE(action.hasDefault());
    EXPECT_EQ(action.m_breakCondition->owner, &action);
    EXPECT_EQ(step(&action), Flags(false, true)) << "the entries aim, not the step";

    Vec3 aimVec;
    ASSERT_TRUE(aim(action, aimVec));
    EXPECT_TRUE(action.isAimingValid());
    EXPECT_EQ(action.getAimerTransform()->getPosition(), muzzle);
    // A flight of about a third of a second lets the target move to z 2.7, which is beyond the
    // muzzle's z of 1, so the direction leans towards +z although the target now stands at z 0.
    EXPECT_GT(aimVec.z, 0.0f) << "leads the crossing target";
    Vec3 predicted, last;
    float impact = 0.0f;
    ASSERT_TRUE(action.getPredictedPosition(predicted));
    ASSERT_TRUE(action.getImpactTime(impact));
    ASSERT_TRUE(action.getLastAimVec(last));
    EXPECT_EQ(last, aimVec);
    EXPECT_NEAR(predicted.z, 8.0f * (impact - 10.0f), 1e-3f) << "the target where the shot arrives";
    EXPECT_NEAR(predicted.x, 100.0f, 1e-4f);
    // Flown along the answer, the shot meets the predicted target.
    EXPECT_LT((shotAt(aimVec, impact) - predicted).length(), 0.05f);
    // Along the weapon's own forward axis (+z).
    Vec3 along;
    // The argument is a flight time, not a game time, hence 0.1 here against 10.1 in shotAt. The
    // path follows the weapon's axis and not the aim vector found above.
    action.getImpactPosition(along, 0.1f);
    EXPECT_LT((along - shotAt(Vec3(0, 0, 1), 10.1f)).length(), 1e-3f);

    Vec3 toTarget;
    // Measured from the given point to where the target is now, without any lead: (100, 0, 0)
    // minus (0, 1, 0).
    ASSERT_TRUE(action.getVectorToTarget(Vec3(0, 1, 0), toTarget));
    EXPECT_EQ(toTarget, Vec3(100, -1, 0));
}

TEST_F(AimActions, BothVariablesAnswerEvenForAGoneTarget)
{
    aimVector->value = Vec3(0, 1, 0);
    aimValid->value = true;
    // No object was created for this handle, so a search could not succeed; the answer can come
    // only from the two variables.
    BAPAAimAtObject action(bot.get(), kNoHandle - 1, Vec3(), nullptr, 0, 5, false, true, aimValid, aimVector);
    Vec3 aimVec;
    EXPECT_TRUE(aim(action, aimVec));
    EXPECT_EQ(aimVec, Vec3(0, 1, 0));

    BAPAAimAtObject without(bot.get(), kNoHandle - 1, Vec3(), nullptr, 0, 5, false, true, aimValid, nullptr);
    EXPECT_FALSE(aim(without, aimVec)) << "one variable is not enough";
    Vec3 toTarget;
    EXPECT_FALSE(without.getVectorToTarget(Vec3(), toTarget));
}

TEST_F(AimActions, AnUnspottedTargetNeedsTheKnownPosition)
{
    BAPAAimAtObject action(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, false, true, nullptr, nullptr);
    Vec3 aimVec;
    ASSERT_TRUE(aim(action, aimVec));
    // With the known position ruled out and no sighting reported yet, the action has no target
    // point, so it fails before it writes the caller's vector.
    action.m_useKnownPosition = false;
    setTime(10.5f);
    Vec3 untouched(7, 7, 7);
    EXPECT_FALSE(aim(action, untouched));
    EXPECT_EQ(untouched, Vec3(7, 7, 7));
    EXPECT_TRUE(action.isAimingValid()) << "the previous aim still stands";

    // Spotted, it aims at the sense point in the target's frame.
    bot->event_SpottedEnemyObject(enemy.handle, Vec3(0, 1.5f, 0), 0xFFFFFFFFu, &enemy.record);
    // The aimer drops a sample that is not more than a millisecond newer than its last, so the
    // clock has to be past the first aim for the new point to count. In the world the point is
    // (100, 1.5, 0).
    setTime(11.0f);
    ASSERT_TRUE(aim(action, untouched));
    Vec3 predicted;
    action.getPredictedPosition(predicted);
    EXPECT_NEAR(predicted.y, 1.5f, 1e-4f);
}

TEST_F(AimActions, APointAimCompensatesTheShootersOwnMotion)
{
    // The variable belongs to the plan context, so the test does not delete it.
    auto* point = new BAPVariable<Vec3>(&context, Vec3(100, 0, 0));
    BAPAAimAtPoint action(bot.get(), point, Vec3(0, 2, 0), nullptr, 0, 5, false, nullptr, nullptr);
    EXPECT_EQ(action.getAimAtType(), 0);
    ownVelocity = Vec3(0, 0, 10);
    Vec3 aimVec;
    ASSERT_TRUE(aim(action, aimVec));
    // The point stands still, so seen from the shooter it moves with the shooter's velocity
    // reversed.
    EXPECT_EQ(action.m_aimer.m_targetVelocity, Vec3(0, 0, -10));
    EXPECT_LT(aimVec.z, 0.0f) << "aims behind to make up for its own motion";
    Vec3 predicted;
    action.getPredictedPosition(predicted);
    EXPECT_NEAR(predicted.y, 2.0f, 1e-4f) << "the offset is aimed at";
    Vec3 toTarget;
    EXPECT_TRUE(action.getVectorToTarget(Vec3(0, 0, 0), toTarget));
    // The plain point: the 2 m offset goes into the aim but not into this vector.
    EXPECT_EQ(toTarget, Vec3(100, 0, 0));
}

TEST_F(AimActions, AfterAFailureOnlyTheAircraftAimCopiesItsResultsOut)
{
    BAPAAimAtObject ground(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, false, true, nullptr, nullptr);
    BAPAAimAtObject3d air(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, 0.5f, 0.2f);
    Vec3 aimVec;
    // At 10 m/s a shot carries only about 11 m, and the target is 100 m away.
    EXPECT_FALSE(aim(ground, aimVec, 10.0f)) << "out of reach";
    EXPECT_FALSE(air.getAimVec(weaponTransform, Vec3(0, 0, 1), ownVelocity, aimVec, 0.75f, 0.0f, 10.0f, 1.0f, false));
    Vec3 out(7, 7, 7);
    float time = -1.0f;
    EXPECT_FALSE(ground.getLastAimVec(out));
    EXPECT_FALSE(ground.getPredictedPosition(out));
    EXPECT_FALSE(ground.getImpactTime(time));
    EXPECT_EQ(out, Vec3(7, 7, 7));
    EXPECT_EQ(time, -1.0f);
    // The aircraft accessors return false as well but still write their argument, so these checks
    // have to follow those that need out to be untouched.
    EXPECT_FALSE(air.getPredictedPosition(out));
    EXPECT_NE(out, Vec3(7, 7, 7)) << "the failed search's last prediction";
    EXPECT_FALSE(air.getLastAimVec(out));
    EXPECT_EQ(out, Vec3(0, 0, 0));
}

TEST_F(AimActions, TheAircraftAimsLeadAndReportTheirNearestApproach)
{
    BAPAAimAtObject3d air(bot.get(), enemy.handle, Vec3(0, 1, 0), new BAPConFalse(), 0x10, 5, 0.5f, 0.2f);
    // These hold right after construction, before the first getAimVec: three unit vectors at right
    // angles to each other.
    EXPECT_EQ(air.m_facing, Vec3(1, 0, 0));
    EXPECT_EQ(air.m_firstRow, Vec3(0, 0, 1));
    EXPECT_EQ(air.m_secondRow, Vec3(0, 1, 0));
    EXPECT_EQ(air.m_breakCondition->owner, &air);
    Vec3 aimVec;
    ASSERT_TRUE(air.getAimVec(weaponTransform, Vec3(0, 0, 1), ownVelocity, aimVec, 0.75f, 0.0f, 300.0f, 1.0f, false));
    EXPECT_TRUE(air.isAimVecValid());
    Vec3 predicted;
    ASSERT_TRUE(air.getPredictedPosition(predicted));
    EXPECT_NEAR(predicted.y, 1.0f, 1e-4f) << "with the offset";
    float impact = 0.0f;
    ASSERT_TRUE(air.getImpactTime(impact));
    EXPECT_LT((shotAt(aimVec, impact) - predicted).length(), 0.05f);
    Vec3 later;
    // This form takes seconds ahead instead of a game time: 0.5 s at 8 m/s is 4 m.
    air.getPredictedPosition(0.5f, later);
    EXPECT_NEAR(later.z, 4.0f, 1e-4f);

    // Fired along a weapon facing the target, the shot passes it closest
    // about 99 m on.
    Mat4 facing;
    // Rows 0 and 2 are turned together so that the frame keeps its handedness; row 2 is the
    // forward axis. The projectile origin then lies at x 1, which leaves 99 m to the target.
    facing.setRow(0, Vec3(0, 0, -1));
    facing.setRow(2, Vec3(1, 0, 0));
    facing.setPosition(Vec3(0, 1, 0));
    BAPAAimAtObject3d ahead(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, 0.5f, 0.2f);
    ahead.getAimVec(facing, Vec3(0, 0, 1), Vec3(), aimVec, 0.75f, 0.0f, 300.0f, 1.0f, false);
    Vec3 nearest;
    float flight = 0.0f;
    ASSERT_TRUE(ahead.getNearestImpactPosition(nearest, flight));
    EXPECT_NEAR(flight, 99.0f / 300.0f, 1e-3f);
    EXPECT_NEAR(nearest.x, 100.0f, 0.1f);
    BAPAAimAtObject3d behind(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, 0.5f, 0.2f);
    // Only the forward row matters for this case. The nearest approach follows the weapon's axis,
    // so it fails here wherever the aim vector points.
    facing.setRow(2, Vec3(-1, 0, 0));
    behind.getAimVec(facing, Vec3(), Vec3(), aimVec, 0.75f, 0.0f, 300.0f, 1.0f, false);
    EXPECT_FALSE(behind.getNearestImpactPosition(nearest, flight)) << "fired away from the target";

    BAPAAimAtPoint3d atPoint(Vec3(100, 0, 0), Vec3(0, 1, 0), nullptr, 0, 5, 0.5f, 0.2f);
    // The offset is already added to the stored point and is also kept on its own.
    EXPECT_EQ(atPoint.m_point, Vec3(100, 1, 0));
    EXPECT_EQ(atPoint.m_aimOffset, Vec3(0, 1, 0));
    ownVelocity = Vec3(0, 0, 10);
    ASSERT_TRUE(
        atPoint.getAimVec(weaponTransform, Vec3(0, 0, 1), ownVelocity, aimVec, 0.75f, 0.0f, 300.0f, 1.0f, false));
    // The point (100, 1, 0) minus the projectile origin (0, 1, 1). The predicted position below is
    // back in world coordinates, with y 1 again.
    EXPECT_EQ(atPoint.m_aimer.m_targetPosition, Vec3(100, 0, -1)) << "from the projectile origin";
    EXPECT_EQ(atPoint.m_aimer.m_targetVelocity, Vec3(0, 0, -10));
    atPoint.getPredictedPosition(predicted);
    EXPECT_NEAR(predicted.x, 100.0f, 1e-4f);
    EXPECT_NEAR(predicted.y, 1.0f, 1e-4f);
}

TEST_F(AimActions, TheAimIsDrawnForDebugging)
{
    // The renderer is passed to nothing: constructing it is enough for the drawing to reach it, so
    // it has to exist before the aim.
    RecordingRenderer renderer;
    BAPAAimAtObject ground(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, false, true, nullptr, nullptr);
    ownVelocity = Vec3(1, 0, 0);
    Vec3 aimVec;
    ASSERT_TRUE(aim(ground, aimVec));
    EXPECT_EQ(renderer.colours(), (std::vector<unsigned>{0x88ff88, 0xaaaa00, 0xffff00}));
    EXPECT_EQ(renderer.shapes[0].b, Vec3(1, 1, 0)) << "the weapon's position plus the own velocity";
    EXPECT_EQ(renderer.shapes[1].b, Vec3(100, 0, 0));
    EXPECT_EQ(renderer.shapes[2].radius, 0.2f);
    for (const auto& s : renderer.shapes)
        EXPECT_EQ(s.time, 0.05f);

    // The checks below index the shapes from 0, so the ground aim's shapes have to go first.
    renderer.shapes.clear();
    BAPAAimAtObject3d air(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, 0.5f, 0.2f);
    ASSERT_TRUE(air.getAimVec(weaponTransform, Vec3(0, 0, 1), ownVelocity, aimVec, 0.75f, 0.0f, 300.0f, 1.0f, false));
    EXPECT_EQ(renderer.colours(), (std::vector<unsigned>{0xff0000, 0xff0000}));
    // The first shape ends 10 m along the answered direction from the weapon's position.
    EXPECT_EQ(renderer.shapes[0].b, Vec3(0, 1, 0) + 10.0f * aimVec);
}

TEST_F(AimActions, TheCorrectionLearnsFromShotReports)
{
    FireCorrectionData& data = bot->getFireCorrectionData();
    struct Case {
        const char* what;
        float sinceFiring;
        bool missed, passed;
        Vec3 pre, post;
        Vec3 expected;
    };
    const Vec3 start(1, 2, 3);
    // The first two cases enclose the limit: at exactly 10 s the correction stays, beyond it one
    // call takes off 1 %. In the last case the shot is 20 m aside at 200 m, which is 10 m at the
    // target's 100 m, and 0.8 of that gives the 8 m.
    const Case cases[] = {
        {"quiet for over 10 s", 10.5f, false, false, {}, {}, start * 0.99f},
        {"fired 10 s ago", 10.0f, false, false, {}, {}, start},
        // Came down 50 m from the target point (30 and 40 across): up 5 m.
        {"short", 1.0f, true, false, Vec3(70, 0, 40), {}, start + Vec3(0, 5, 0)},
        // Past the target 10 m to the left of its line: back by 0.8 of that.
        {"past", 1.0f, true, true, {}, Vec3(200, 0, 20), start + Vec3(0, 0, -8)},
    };
    for (const Case& c : cases) {
        data.correction = start;
        data.missed = c.missed;
        data.passedTarget = c.passed;
        data.firePosition = Vec3(0, 0, 0);
        data.targetPoint = Vec3(100, 0, 0);
        data.prePoint = c.pre;
        data.postPoint = c.post;
        bool fired = false;
        // Firing at time 0 makes the time set below equal to the time since firing.
        setTime(0.0f);
        bot->event_firing(fired, 1, Vec3());
        // Set again after the firing event, so that correctAim sees the case's report whatever the
        // event did to the flag.
        data.missed = c.missed;
        setTime(c.sinceFiring);
        const Vec3 correction = BAPAAimAt::correctAim(bot.get());
        EXPECT_NEAR(correction.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(correction.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(correction.z, c.expected.z, 1e-3f) << c.what;
        EXPECT_FALSE(data.missed) << c.what << ": the report is consumed";
    }
}

TEST_F(AimActions, ACorrectingAimAddsTheCorrectionAndReportsTheTargetWithoutIt)
{
    FireCorrectionData& data = bot->getFireCorrectionData();
    data.correction = Vec3(0, 3, 0);
    // Without a pending report the correction stays as set, so exactly 3 m go into the aim.
    data.missed = false;
    BAPAAimAtObject action(bot.get(), enemy.handle, Vec3(), nullptr, 0, 5, true, true, nullptr, nullptr);
    Vec3 aimVec;
    ASSERT_TRUE(aim(action, aimVec));
    EXPECT_NEAR(action.m_aimer.m_targetPosition.y, 3.0f - 1.0f, 1e-5f) << "3 m up, from the muzzle 1 m up";
    Vec3 predicted;
    action.getPredictedPosition(predicted);
    // The correction is taken out again: the target is reported at its own height, not at the 3 m
    // aimed at.
    EXPECT_NEAR(predicted.y, 0.0f, 1e-4f);
}

TEST(PlanPools, AimLookAndWrapperClassesHaveTheirOwnPools)
{
    // A class that shared its base's pool would show up here by the wrong name or block size.
    struct Case {
        const vorn::mox2::MemoryPool& pool;
        const char* name;
        int blocks;
        std::size_t size;
    };
    const Case cases[] = {
        {BAPAAimAtObject::memoryPool(), "BAPAAimAtObject", 10, sizeof(BAPAAimAtObject)},
        {BAPAAimAtPoint::memoryPool(), "BAPAAimAtPoint", 10, sizeof(BAPAAimAtPoint)},
        {BAPAAimAtObject3d::memoryPool(), "BAPAAimAtObject3d", 5, sizeof(BAPAAimAtObject3d)},
        {BAPAAimAtPoint3d::memoryPool(), "BAPAAimAtPoint3d", 5, sizeof(BAPAAimAtPoint3d)},
        {BAPALookAhead::memoryPool(), "BAPALookAhead", 5, sizeof(BAPALookAhead)},
        {BAPALookAtObject::memoryPool(), "BAPALookAtObject", 10, sizeof(BAPALookAtObject)},
        {BAPALookInDir::memoryPool(), "BAPALookInDir", 10, sizeof(BAPALookInDir)},
        {BAPATurnTowardsDirection::memoryPool(), "BAPATurnTowardsDirection", 10, sizeof(BAPATurnTowardsDirection)},
        {BAPATurnTowardsObject::memoryPool(), "BAPATurnTowardsObject", 10, sizeof(BAPATurnTowardsObject)},
        {BAPICChangeVehicle::memoryPool(), "BAPICChangeVehicle", 10, sizeof(BAPICChangeVehicle)},
        {BAPICScout::memoryPool(), "BAPICScout", 10, sizeof(BAPICScout)},
        {BAPICTurnLock::memoryPool(), "BAPICTurnLock", 10, sizeof(BAPICTurnLock)},
        {BAPInfoWrapper::memoryPool(), "BAPInfoWrapper", 10, sizeof(BAPInfoWrapper)},
        {BAPIWFire::memoryPool(), "BAPIWFire", 10, sizeof(BAPIWFire)},
        {BAPIWMoveTo::memoryPool(), "BAPIWMoveTo", 10, sizeof(BAPIWMoveTo)},
        {BAPIWIdle::memoryPool(), "BAPIWIdle", 10, sizeof(BAPIWIdle)},
        {BAPIWRoam::memoryPool(), "BAPIWRoam", 10, sizeof(BAPIWRoam)},
        {BAPIWScout::memoryPool(), "BAPIWScout", 10, sizeof(BAPIWScout)},
        {BAPIWTakeCover::memoryPool(), "BAPIWTakeCover", 5, sizeof(BAPIWTakeCover)},
        {BAPIWChange::memoryPool(), "BAPIWChange", 10, sizeof(BAPIWChange)},
        {BAPWrapperAiming::memoryPool(), "BAPWrapperAiming", 256, sizeof(BAPWrapperAiming)},
        {BAPWrapperWeapon::memoryPool(), "BAPWrapperWeapon", 10, sizeof(BAPWrapperWeapon)},
        {BAPWrapperFinished::memoryPool(), "BAPWrapperFinished", 10, sizeof(BAPWrapperFinished)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.pool.getName(), c.name);
        EXPECT_EQ(c.pool.getBlocksPerChunk(), c.blocks) << c.name;
        // A chunk is exactly its blocks: 5 blocks take 5 times the size of the class, with nothing
        // added.
        EXPECT_EQ(c.pool.getChunkSize(), static_cast<int>(c.blocks * c.size)) << c.name;
    }
    // A pooled statement returns its block.
    const int inUse = BAPAAimAtPoint3d::memoryPool().getBlocksInUse();
    delete new BAPAAimAtPoint3d(Vec3(), Vec3(), new BAPConTrue(), 0, 1, 0.0f, 0.0f);
    // Compared with the count before and not with zero, so that blocks already in use do not
    // matter.
    EXPECT_EQ(BAPAAimAtPoint3d::memoryPool().getBlocksInUse(), inUse);
}

} // namespace
} // namespace plantest
