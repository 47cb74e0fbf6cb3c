// The quadrant model the scout and the soldier's take-cover behaviour
// share: which quadrants a point lies in (boundaries on the non-negative
// side), the 25-degree cones, the planar turn and the look directions.
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {
namespace {

using mox2::Vec3;
using namespace quadrants;

TEST(Quadrants, PointsLieInOneAxisAndOneDiagonalQuadrant)
{
    struct Case {
        Vec3 to;
        int axis, diagonal;
    };
    const Case cases[] = {
        {{0, 0, 5}, 0, 4},   {{0, 0, -5}, 1, 6},  {{5, 0, 0}, 2, 4},   {{-5, 0, 0}, 3, 7},
        {{1, 0, -1}, 2, 6},  // south-east: a = 0 counts as east
        {{-1, 0, -1}, 1, 5}, // south-west: b = 0 counts as south
        {{-1, 0, 1}, 0, 7},  {{1, 0, 1}, 2, 4},   {{3, 9, 1}, 2, 4},   {{0, 0, 0}, 2, 4},
    };
    const Vec3 from(10, 2, -3);
    for (const Case& c : cases) {
        int axis = -9, diagonal = -9;
        computeQuadrants(axis, diagonal, from, from + c.to);
        EXPECT_EQ(axis, c.axis) << c.to.x << " " << c.to.z;
        EXPECT_EQ(diagonal, c.diagonal) << c.to.x << " " << c.to.z;
    }
}

TEST(Quadrants, ClosestQuadrantWithinTwentyFiveDegrees)
{
    const float r = 3.1415927f / 180.0f;
    struct Case {
        Vec3 direction;
        int levelled, planar; // closestQuadFromDirection, closestQuadFromPlanarDirection
    };
    const Case cases[] = {
        {{0.5f, 7.0f, 0.5f}, 4, -1},                             // levelled first; as given too short
        {{0, 0, 0}, 0, -1},                                      // no direction
        {{0, 3, 0}, 0, -1},                                      // straight up
        {{std::sin(22.5f * r), 0, std::cos(22.5f * r)}, 0, 0},   // both cones: north is tested first
        {{std::sin(30.0f * r), 0, std::cos(30.0f * r)}, 4, 4},   // beyond north's cone
        {{std::sin(-160.0f * r), 0, std::cos(-160.0f * r)}, 1, 1},
        {{-4, 0, -4}, 5, 1},                                     // unnormalised: south already passes
        {{std::sin(67.5f * r), 0, std::cos(67.5f * r)}, 2, 2},   // east before north-east
        {{std::sin(-112.0f * r), 0, std::cos(-112.0f * r)}, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closestQuadFromDirection(c.direction), c.levelled) << c.direction.x << " " << c.direction.z;
        EXPECT_EQ(closestQuadFromPlanarDirection(c.direction), c.planar) << c.direction.x << " " << c.direction.z;
    }
}

TEST(Quadrants, RotationInThePlaneClampsTheAngle)
{
    const Vec3 quarter = rotateVec3in2d(Vec3(1, 0, 0), 1.5707964f);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
    EXPECT_EQ(quarter.y, 0.0f);
    EXPECT_NEAR(quarter.z, 1.0f, 1e-6f);
    const Vec3 raised = rotateVec3in2d(Vec3(1, 5, 0), 0.0f);
    EXPECT_EQ(raised.x, 1.0f);
    EXPECT_EQ(raised.y, 0.0f) << "the height is dropped";
    const Vec3 far = rotateVec3in2d(Vec3(1, 0, 2), 5000.0f);
    const Vec3 limit = rotateVec3in2d(Vec3(1, 0, 2), 1000.0f);
    EXPECT_EQ(far.x, limit.x);
    EXPECT_EQ(far.z, limit.z);
    const Vec3 back = rotateVec3in2d(Vec3(1, 0, 2), -5000.0f);
    const Vec3 backLimit = rotateVec3in2d(Vec3(1, 0, 2), -1000.0f);
    EXPECT_EQ(back.x, backLimit.x);
    EXPECT_EQ(back.z, backLimit.z);
}

// An upright record sees each quadrant's centre without spread; the draw is
// taken whatever the spread, and a full spread turns at most 22.5 degrees.
TEST(Quadrants, LookDirectionsIntoEveryQuadrant)
{
    InformationDummy upright(Vec3(4, 0, 4), 1, 0u);
    for (int q = 0; q < 8; ++q) {
        mox2::Rand.mState = mox2::Random::kDefaultState;
        const Vec3 d = getQuadRecommendedLookDirection(&upright, q, 0.0f);
        const Vec3& c = centreDirection(q);
        EXPECT_EQ(d.x, c.x) << q;
        EXPECT_EQ(d.y, c.y) << q;
        EXPECT_EQ(d.z, c.z) << q;
        mox2::Random replay;
        replay.getRaw();
        EXPECT_EQ(mox2::Rand.mState, replay.mState) << "one draw";

        const Vec3 plain = getQuadLookDirection(&upright, q);
        EXPECT_EQ(plain.x, c.x) << q;
        EXPECT_EQ(plain.z, c.z) << q;

        const float u = mox2::uniformFromRaw(replay.getRaw());
        const Vec3 spread = getQuadRecommendedLookDirection(&upright, q, 1.0f);
        const float turned = (2.0f * u - 1.0f) * 0.3926991f;
        EXPECT_NEAR(spread.dot(c), std::cos(turned), 1e-5f) << q;
        EXPECT_GE(spread.dot(c), std::cos(0.3926991f) - 1e-6f) << q;
    }
}

} // namespace
} // namespace vorn::qz::ai
