// The aircraft moves: what the constructors take of the bot's vehicle (and
// zeros when it does not resolve), the point ahead made at the first step,
// the object followed by its estimate or its position, and the roll's
// horizontal heading.
#include <cmath>

#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBot/tests/PathWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"

namespace plantest {
namespace {

using bottest::Body;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;

constexpr std::uint32_t kPlane = 1u << ITUnit | 1u << ITAir;

// Turns a vector into a tuple, so that one EXPECT_EQ compares all three components, exactly and
// without a tolerance.
std::tuple<float, float, float> xyz(const Vec3& v) { return {v.x, v.y, v.z}; }

// A plane at (10, 50, 20) over the plane y = 0 (no terrain), turned a quarter about y: forward +x, right -z.
class Moves3d : public PlanTest {
protected:
    Moves3d() : plane(world.pool, kPlane, Vec3(10.0f, 50.0f, 20.0f))
    {
        // The rows hold right, up and forward in that order, followed by the position.
        Mat4 t;
        t.setRow(0, Vec3(0.0f, 0.0f, -1.0f));
        t.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
        t.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
        t.setPosition(Vec3(10.0f, 50.0f, 20.0f));
        // The AI record and the world object both need the transformation, as the moves read
        // different ones: the roll test below changes only the AI record, the point-ahead test
        // only the world object, and each sees its change.
        plane.ai.transformation = t;
        plane.world->setAbsoluteTransformation(t);
        bot->setCurrentEquipment(plane.handle);
    }
    Body plane;
};

TEST_F(Moves3d, AMoveToAPointTakesTheVehiclesAxesAndAltitudeOnce)
{
    BAPAMoveTo3d move(bot.get(), Vec3(1, 2, 3), Vec3(9, 9, 9), 80.0f, 20.0f, new BAPConFalse(), 0x7, 100.0f, 4);
    EXPECT_EQ(xyz(*move.getFirstPoint()), xyz(Vec3(1, 2, 3)));
    EXPECT_EQ(xyz(move.m_forward), xyz(Vec3(1, 0, 0)));
    EXPECT_EQ(xyz(move.m_up), xyz(Vec3(0, 1, 0)));
    EXPECT_EQ(xyz(move.m_right), xyz(Vec3(0, 0, -1)));
    EXPECT_EQ(move.getStartAltitude(), 50.0f);
    EXPECT_EQ(move.getAltitude(), 100.0f);
    EXPECT_EQ(move.getBreakCondition()->owner, &move);
    EXPECT_EQ(move.getId(), BAPSTMoveTo);
    EXPECT_EQ(move.getControls(), 0x7u);
    // The plane climbs to 60 between construction and step, so a start altitude read again at the
    // step would show up as 60 instead of 50.
    plane.moveTo(Vec3(10.0f, 60.0f, 20.0f));
    EXPECT_EQ(step(&move), std::make_pair(false, true));
    EXPECT_EQ(move.getStartAltitude(), 50.0f);

    // Without a vehicle the snapshot stays zero.
    bot->setCurrentEquipment(kNoHandle);
    BAPAMoveTo3d blind(bot.get(), Vec3(1, 2, 3), Vec3(), 80.0f, 20.0f, new BAPConFalse(), 0, 100.0f, 4);
    EXPECT_EQ(xyz(blind.m_forward), xyz(Vec3()));
    EXPECT_EQ(blind.getStartAltitude(), 0.0f);
}

TEST_F(Moves3d, APointAheadIsMadeAtTheFirstStepOnly)
{
    BAPAMoveTo3dDirection ahead(0.0f, 80.0f, 20.0f, new BAPConFalse(), 0, 120.0f, 1);
    EXPECT_TRUE(ahead.isPending());
    EXPECT_EQ(step(&ahead), std::make_pair(false, true));
    EXPECT_FALSE(ahead.isPending());
    // At distance 0 the point has the plane's own x and z, while y is the altitude asked for, 120,
    // and not the plane's 50.
    EXPECT_EQ(xyz(ahead.getPoint()), xyz(Vec3(10.0f, 120.0f, 20.0f))); // right above
    EXPECT_EQ(xyz(ahead.getHeading()), xyz(Vec3(1, 0, 0)));
    // The plane is moved after the point was made; the second step must leave the point alone
    // because nothing is pending any more.
    plane.world->setAbsolutePosition(Vec3(500.0f, 0.0f, 500.0f));
    step(&ahead);
    EXPECT_EQ(xyz(ahead.getPoint()), xyz(Vec3(10.0f, 120.0f, 20.0f)));

    BAPAMoveTo3dDirection far(30.0f, 80.0f, 20.0f, new BAPConFalse(), 0, 120.0f, 1);
    step(&far);
    // 30 ahead along +x from x = 500 gives 530. The plane's y of 0 plays no part, since the
    // altitude of 120 replaces it.
    EXPECT_EQ(xyz(far.getPoint()), xyz(Vec3(530.0f, 120.0f, 500.0f)));

    // Given point and heading stay as given, not normalised.
    Vec3 point(1, 2, 3), heading(0, 0, 3);
    // With the point given, the altitude argument does not touch it either: y stays 2 although 5
    // is passed.
    BAPAMoveTo3dDirection fixed(point, 80.0f, 20.0f, heading, new BAPConFalse(), 0, 5.0f, 1);
    step(&fixed);
    EXPECT_EQ(xyz(fixed.getHeading()), xyz(Vec3(0, 0, 3)));
    EXPECT_EQ(xyz(fixed.getPoint()), xyz(point));
}

TEST_F(Moves3d, AnObjectIsFollowedByItsEstimateOnlyWhenItWasMobile)
{
    Body mobile(world.pool, kPlane, Vec3(1, 2, 3));
    // Estimate and position differ on purpose, so the returned point tells which of the two was
    // read.
    mobile.mobile->estimate = Vec3(4, 5, 6);
    Body fixed(world.pool, kPlane, Vec3(7, 8, 9), false);
    BAPAMoveTo3dObject chase(mobile.handle, 10.0f, 80.0f, 20.0f, 100.0f, new BAPConFalse(), 0, 1);
    BAPAMoveTo3dObject stay(fixed.handle, 10.0f, 80.0f, 20.0f, 100.0f, new BAPConFalse(), 0, 1);
    EXPECT_TRUE(chase.getUseEstimate());
    EXPECT_FALSE(stay.getUseEstimate());
    EXPECT_EQ(xyz(*chase.getFirstPoint()), xyz(Vec3(4, 5, 6)));
    EXPECT_EQ(xyz(*stay.getFirstPoint()), xyz(Vec3(7, 8, 9)));
    EXPECT_EQ(xyz(chase.m_up), xyz(Vec3(0, 1, 0)));
    // This constructor is given no bot, so the axes are fixed defaults: right is +z here, where
    // the plane's own right is -z.
    EXPECT_EQ(xyz(chase.m_right), xyz(Vec3(0, 0, 1)));
    EXPECT_EQ(xyz(chase.m_forward), xyz(Vec3(1, 0, 0)));
    // Once the handle is freed there is no estimate left to read, and the move goes on answering
    // with the point it already had.
    world.pool.pool().freeHandle(mobile.handle);
    EXPECT_EQ(xyz(*chase.getFirstPoint()), xyz(Vec3(4, 5, 6))); // the last point stays
}

TEST_F(Moves3d, TheRollTakesTheHorizontalFacing)
{
    struct Case {
        Vec3 forward;
        Vec3 heading;
    } cases[] = {
        {Vec3(1, 0, 0), Vec3(1, 0, 0)},
        {Vec3(0.6f, 0.0f, 0.8f), Vec3(0.6f, 0.0f, 0.8f)},
        {Vec3(0, 1, 0), Vec3(0, 0, 0)},         // straight up: no heading
        {Vec3(0.0f, 0.8f, 0.6f), Vec3(0, 0, 1)}, // climbing
    };
    // The heading is the forward row with y dropped, then normalised: (0, 0.8, 0.6) becomes (0, 0,
    // 0.6) and, divided by its length 0.6, (0, 0, 1). Straight up leaves length 0, which has to
    // give a zero heading instead of a division by zero.
    for (const Case& c : cases) {
        Mat4 t = plane.ai.transformation;
        // Only the forward row changes, so the up vector copied by the roll is (0, 1, 0) in every
        // case.
        t.setRow(2, c.forward);
        plane.ai.transformation = t;
        BAPARoll3d roll(bot.get(), 1, 3.0f, 60.0f, new BAPConFalse(), 0, 200.0f, 2);
        const Vec3 h = roll.getHeading();
        // Normalising may round x and z, hence the tolerance; y is set to zero outright and can be
        // compared exactly.
        EXPECT_NEAR(h.x, c.heading.x, 1e-6f);
        EXPECT_EQ(h.y, 0.0f);
        EXPECT_NEAR(h.z, c.heading.z, 1e-6f);
        EXPECT_EQ(xyz(roll.getStartUp()), xyz(Vec3(0, 1, 0)));
        EXPECT_EQ(xyz(roll.m_upCopy), xyz(Vec3(0, 1, 0)));
        EXPECT_EQ(roll.getStartAltitude(), 50.0f);
        EXPECT_EQ(roll.m_rollAngle, 3.0f);
        EXPECT_EQ(roll.getId(), BAPSTRoll3d);
    }
}

} // namespace
} // namespace plantest
