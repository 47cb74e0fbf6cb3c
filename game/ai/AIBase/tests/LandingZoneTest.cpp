/*
 * Tests landing zones, which are axis-aligned rectangles on the ground with one side named as the
 * beach, and the manager that numbers them, finds them and keeps one active. The manager's tests
 * work on a manager owned by the fixture, while the zone tests build zones directly. A ground
 * position is a Pos2 whose y carries world z, so a Vec3 is judged by x and z alone. The tests of
 * random points seed the shared generator and replay its draws in a copy, so a change in the
 * number or order of draws fails them even where the points still look right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PredicatePaths.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"

namespace {

using namespace vorn::qz::ai;
using vorn::qz::ai::test::PredicatePaths;
using vorn::mox2::Pos2;
using vorn::mox2::Rand;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

// A manager of its own for each test; the program's one is published again
// afterwards.
class LandingZoneTest : public ::testing::Test {
protected:
    // The pointer is written after the delete, so the program's manager ends up published whatever
    // the manager's destructor does to m_instance.
    ~LandingZoneTest() override
    {
        delete zones;
        AILandingZoneManager::m_instance = m_program;
    }

private:
    // Taken before the test's own manager publishes itself.
    AILandingZoneManager* m_program = AILandingZoneManager::m_instance;

protected:
    // Members are initialised in declaration order, also across access sections, so this must stay
    // below m_program. Declared above it, m_program would save the test's manager, and the
    // destructor would publish a deleted object.
    AILandingZoneManager* zones = new AILandingZoneManager();
};

// This uses TEST and not the fixture, because the fixture would replace the manager whose
// existence from static initialisation is being checked.
TEST(LandingZoneProgramTest, OneManagerExistsFromProgramStart)
{
    ASSERT_NE(AILandingZoneManager::m_instance, nullptr);
    EXPECT_EQ(AILandingZoneManager::m_instance->activeZone(), "No valid zone is active");
}

// The corners are given crosswise: x runs from 10 to 0 and y from 0 to 20. The minimum is taken
// for each axis separately, giving (0, 0) and (10, 20), which are corners the caller never passed.
TEST(AILandingZoneTest, CornersAreOrderedPerAxisAndBordersAreInside)
{
    const AILandingZone zone("beach", 3, Pos2(10, 0), Pos2(0, 20), LZZMax);
    EXPECT_EQ(zone.getMinCorner().x, 0);
    EXPECT_EQ(zone.getMinCorner().y, 0);
    EXPECT_EQ(zone.getMaxCorner().x, 10);
    EXPECT_EQ(zone.getMaxCorner().y, 20);
    EXPECT_EQ(zone.getName(), "beach");
    EXPECT_EQ(zone.getId(), 3);
    EXPECT_EQ(zone.getBeachDirection(), LZZMax);

    struct Case {
        Vec3 p;
        bool inside;
    };
    // The first point has a height of 99 and is still inside, since height does not count. All
    // four borders belong to the zone, and -0.01 in x is already outside.
    const Case cases[] = {
        {{5, 99, 10}, true},  {{0, 0, 0}, true},     {{10, 0, 20}, true},   {{0, 0, 13}, true},
        {{10, 0, 13}, true},  {{4, 0, 0}, true},     {{4, 0, 20}, true},    {{-0.01f, 0, 5}, false},
        {{5, 0, 20.5f}, false}, {{10.5f, 0, 5}, false}, {{5, 0, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zone.isInZone(c.p), c.inside) << c.p.x << "," << c.p.z;
}

// An index is the number of zones created before, and creating a zone also makes it the active
// one. Names are compared with case, so "North" does not find "north".
TEST_F(LandingZoneTest, ZonesAreIndexedInCreationOrder)
{
    AILandingZone* first = zones->createLandingZone("north", Pos2(10, 5), Pos2(0, 20), LZXMin);
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(zones->getAILandingZone(0), first);
    EXPECT_EQ(zones->getAILandingZone(-1), nullptr);
    EXPECT_EQ(zones->getAILandingZone(1), nullptr);
    AILandingZone* second = zones->createLandingZone("south", Pos2(0, 0), Pos2(4, 4), LZUndefined);
    EXPECT_EQ(second->getId(), 1);
    EXPECT_EQ(zones->getActiveZone(), second);
    EXPECT_EQ(zones->activeZone(), "south");
    EXPECT_EQ(zones->getAILandingZone("north"), first);
    EXPECT_EQ(zones->getAILandingZone("North"), nullptr);

    EXPECT_EQ(zones->activeZone("north"), "north");
    EXPECT_EQ(zones->getActiveZone(), first);
    // A failed selection does not keep the previous zone: the active zone becomes null, and the
    // answer is the same text as when there is no zone at all. The index overload behaves alike
    // for 2, one past the last zone.
    EXPECT_EQ(zones->activeZone("nowhere"), "No valid zone is active");
    EXPECT_EQ(zones->getActiveZone(), nullptr);
    EXPECT_EQ(zones->activeZone(1), "south");
    EXPECT_EQ(zones->activeZone(2), "No valid zone is active");
    EXPECT_EQ(zones->getActiveZone(), nullptr);

    // Each line holds the name, minimum corner, maximum corner and the direction as a number.
    // "north" was created from (10, 5) and (0, 20), so its ordered corners 0/5 and 10/20 are
    // written, followed by 0 for LZXMin.
    EXPECT_EQ(zones->listZones(), "north 0/5 10/20 0\nsouth 0/0 4/4 4\n");
}

// A stream's default format keeps six significant digits: 1234567 becomes 1.23457e+06, while
// 100000 still fits without an exponent. The digits also hide the float's rounding, so 0.1f reads
// 0.1. A name with a space is written without quotes.
TEST_F(LandingZoneTest, ListingWritesCoordinatesAsAStreamWritesDoubles)
{
    zones->createLandingZone("a", Pos2(12.5f, -3), Pos2(1234567, 0.1f), LZZMax);
    zones->createLandingZone("b b", Pos2(0.000012f, 2), Pos2(100000, 1e-5f), LZZMin);
    EXPECT_EQ(zones->listZones(), "a 12.5/-3 1.23457e+06/0.1 3\nb b 1.2e-05/1e-05 100000/2 1\n");
}

// The second "bay" gets its own index and becomes active on creation, but a lookup by name answers
// the first. Selecting "bay" by name therefore moves the active zone back from index 1 to index 0.
TEST_F(LandingZoneTest, ADuplicateNameIsListedAndActiveButNotFoundByName)
{
    AILandingZone* first = zones->createLandingZone("bay", Pos2(0, 0), Pos2(10, 10), LZXMax);
    AILandingZone* again = zones->createLandingZone("bay", Pos2(20, 20), Pos2(30, 30), LZXMin);
    EXPECT_EQ(again->getId(), 1);
    EXPECT_EQ(zones->getActiveZone(), again);
    EXPECT_EQ(zones->getAILandingZone("bay"), first);
    EXPECT_EQ(zones->activeZone("bay"), "bay");
    EXPECT_EQ(zones->getActiveZone(), first);
    EXPECT_EQ(zones->listZones(), "bay 0/0 10/10 2\nbay 20/20 30/30 0\n");
}

// The zones overlap between 5 and 15 in part: (10, 10) lies in both and gives the lower index,
// whereas (15, 12) lies only in "high". A miss writes null to the output, so a result from an
// earlier call does not linger.
TEST_F(LandingZoneTest, InsideTestReportsTheZoneOfSmallestIndex)
{
    AILandingZone* low = zones->createLandingZone("low", Pos2(0, 0), Pos2(10, 10), LZXMin);
    AILandingZone* high = zones->createLandingZone("high", Pos2(5, 5), Pos2(15, 15), LZXMin);
    AILandingZone* found = nullptr;
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(10, 0, 10), found));
    EXPECT_EQ(found, low);
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(15, 3, 12), found));
    EXPECT_EQ(found, high);
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(16, 0, 0), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(0, 0, 0)));
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(-1, 0, 0)));
}

// After a reset the name, index, active and inside queries must all forget the zones, and the next
// zone created gets index 0 again.
TEST_F(LandingZoneTest, ResetRemovesEveryZoneAndRestartsTheIndexes)
{
    zones->createLandingZone("one", Pos2(0, 0), Pos2(1, 1), LZXMin);
    zones->createLandingZone("two", Pos2(0, 0), Pos2(1, 1), LZXMin);
    EXPECT_TRUE(zones->reset());
    EXPECT_EQ(zones->listZones(), "");
    EXPECT_EQ(zones->getAILandingZone("one"), nullptr);
    EXPECT_EQ(zones->getAILandingZone(0), nullptr);
    EXPECT_EQ(zones->activeZone(), "No valid zone is active");
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(0.5f, 0, 0.5f)));
    EXPECT_EQ(zones->createLandingZone("three", Pos2(0, 0), Pos2(1, 1), LZXMin)->getId(), 0);
}

// The shared generator, seeded for one test and restored afterwards.
class SeededRand {
public:
    // The default initialiser of m_saved runs before this body, so the old state is saved before
    // the seed overwrites it.
    explicit SeededRand(std::int32_t state) { Rand.mState = state; }
    ~SeededRand() { Rand.mState = m_saved; }
    // The two draws a side point takes from a state.
    static std::pair<float, float> draws(std::int32_t& state)
    {
        // A local generator replays the draws, which leaves the shared one untouched. The state is
        // passed by reference and moved on by two draws, so repeated calls follow a series of
        // points.
        vorn::mox2::Random r;
        r.mState = state;
        // Separate statements fix which draw is u1 and which is u2; as two arguments of one call
        // their order would be unspecified.
        const float u1 = vorn::mox2::uniformFromRaw(r.getRaw());
        const float u2 = vorn::mox2::uniformFromRaw(r.getRaw());
        state = r.mState;
        return {u1, u2};
    }
    // The generator's state after n side points from now.
    static std::int32_t after(int points)
    {
        // Works on a copy of the state, so the prediction has to be taken before the call under
        // test moves the generator.
        std::int32_t state = Rand.mState;
        for (int i = 0; i < points; ++i)
            draws(state);
        return state;
    }

private:
    std::int32_t m_saved = Rand.mState;
};

// The distance is measured from where the ray from the centre to the point leaves the zone, not
// from the nearest border point. For (15, 25) the centre is (5, 10) and the ray leaves at (10,
// 17.5), giving 5² + 7.5² = 81.25; the nearest point, the corner (10, 20), would give 50.
TEST(AILandingZoneTest, SquaredDistanceRunsAlongTheRayFromTheCentre)
{
    const AILandingZone zone("beach", 0, Pos2(0, 0), Pos2(10, 20), LZZMax);
    struct Case {
        Pos2 p;
        float expected;
    };
    const Case cases[] = {
        {{5, 30}, 100.0f},     // through the maximum-z edge at (5, 20)
        {{20, 10}, 100.0f},    // maximum-x edge at (10, 10)
        {{15, 25}, 81.25f},    // the maximum-z line is met off the edge: (10, 17.5)
        {{5, -10}, 100.0f},    // minimum-z edge
        {{-5, 10}, 25.0f},     // minimum-x edge
        {{-5, -10}, 125.0f},   // through the corner (0, 0)
        {{5, 5}, 0.0f},        // inside
        {{10, 20}, 0.0f},      // a corner is inside
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zone.getDistanceSqr(c.p), c.expected, 1e-3f) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(zone.getDistanceSqr(Vec3(15, -99, 25)), 81.25f, 1e-3f);

    // Without width or depth the crossing is the centre.
    const AILandingZone point("point", 1, Pos2(3, 4), Pos2(3, 4), LZXMin);
    // From (3, 4) to (6, 8) this is 9 + 16 = 25. The line zone below has its centre at (3, 5), so
    // (8, 5) gives 5² = 25. Both cases would divide by zero if the crossing were computed from the
    // missing extent without a special case.
    EXPECT_FLOAT_EQ(point.getDistanceSqr(Pos2(6, 8)), 25.0f);
    EXPECT_FLOAT_EQ(point.getDistanceSqr(Pos2(3, 4)), 0.0f);
    const AILandingZone line("line", 2, Pos2(3, 0), Pos2(3, 10), LZXMin);
    EXPECT_FLOAT_EQ(line.getDistanceSqr(Pos2(8, 5)), 25.0f);
}

// Both draws are taken for whichever side is asked, although a side uses one: u1 places a point
// along x and u2 along z. The generator thus moves on equally for each side, including values that
// name no side.
TEST(AILandingZoneTest, SidePointsLieMarginInsideTheSideAndAlwaysTakeTwoDraws)
{
    const SeededRand seeded(123456789);
    const AILandingZone zone("beach", 0, Pos2(10, -20), Pos2(-10, 20), LZZMax);
    struct Case {
        LandingZoneDirection side;
        float margin;
    };
    const Case cases[] = {{LZXMin, 2}, {LZZMin, 0.5f}, {LZXMax, 2}, {LZZMax, 0}, {LZUndefined, 2},
                          {static_cast<LandingZoneDirection>(-1), 1}};
    std::int32_t state = Rand.mState;
    for (const Case& c : cases) {
        // The local state is carried from case to case and compared with the shared generator
        // after each call, so one draw too many or too few shows in the case that made it.
        const auto [u1, u2] = SeededRand::draws(state);
        Pos2 out;
        zone.getRandomPosOnSide(c.side, 7, out, c.margin);
        EXPECT_EQ(Rand.mState, state) << c.side;
        // With corners at -10 and 10 in x and -20 and 20 in z, a u1 of 0.25 would give x = -5 and
        // a u2 of 0.25 would give z = -10. The comparisons below are exact, so the zone's
        // arithmetic has to round the same way.
        const float alongX = -10.0f + 20.0f * u1;
        const float alongZ = -20.0f + 40.0f * u2;
        switch (c.side) {
        case LZXMin:
            EXPECT_EQ(out.x, -10.0f + c.margin);
            EXPECT_EQ(out.y, alongZ);
            break;
        case LZZMin:
            EXPECT_EQ(out.x, alongX);
            EXPECT_EQ(out.y, -20.0f + c.margin);
            break;
        case LZXMax:
            EXPECT_EQ(out.x, 10.0f - c.margin);
            EXPECT_EQ(out.y, alongZ);
            break;
        case LZZMax:
            EXPECT_EQ(out.x, alongX);
            EXPECT_EQ(out.y, 20.0f - c.margin);
            break;
        // Both LZUndefined and the value -1 end here: the output is overwritten with NaN, not left
        // as it was.
        default:
            EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y)) << c.side;
        }
    }

    // A side of no length gives the corner's coordinate.
    const AILandingZone flat("flat", 1, Pos2(0, 5), Pos2(10, 5), LZXMin);
    Pos2 out;
    // The side runs from z = 5 to z = 5, so the draw has no effect on y, and the margin of 2 moves
    // x from 0 to 2.
    flat.getRandomPosOnSide(LZXMin, 0, out, 2);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.y, 5.0f);
}

// Beach points use no margin, so x is exactly the maximum of 10. The range for y leaves out 0 and
// includes 20.
TEST(AILandingZoneTest, BeachPointsLieOnTheBeachAndAnswerOneEvenWithoutABeach)
{
    const SeededRand seeded(42);
    AILandingZone zone("beach", 0, Pos2(0, 0), Pos2(10, 20), LZXMax);
    Pos2 out;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(zone.getBeachPosition(3, out), 1);
        EXPECT_EQ(out.x, 10.0f);
        EXPECT_TRUE(out.y > 0.0f && out.y <= 20.0f) << out.y;
    }
    // The answer stays 1 with no beach set, so the return value does not tell a caller that the
    // point is NaN.
    zone.setBeachDirection(LZUndefined);
    EXPECT_EQ(zone.getBeachPosition(3, out), 1);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y));
}

// The beach is at maximum z, so approach points lie at minimum z, moved inside by the margin: 0 +
// 10 = 10. Each candidate costs two draws, which lets the generator's state show how many points
// were drawn.
TEST(AILandingZoneTest, ApproachPointsComeFromTheOppositeSideUntilThePathFinderAcceptsOne)
{
    const SeededRand seeded(987654321);
    const AILandingZone zone("beach", 0, Pos2(0, 0), Pos2(100, 50), LZZMax);
    Pos2 out;
    {
        // The third point is the first the path finder takes.
        int asked = 0;
        PredicatePaths paths([&](const Vec2&) { return ++asked == 3; });
        const std::int32_t state = SeededRand::after(3);
        EXPECT_TRUE(zone.getApproachPosition(4, out, 10));
        EXPECT_EQ(Rand.mState, state);
        ASSERT_EQ(paths.asked.size(), 3u);
        // The vehicle number 4 given to getApproachPosition has to reach the path finder with each
        // of the three questions.
        EXPECT_EQ(paths.vehicles, std::vector<int>(3, 4));
        EXPECT_EQ(out.x, paths.asked.back().x);
        EXPECT_EQ(out.y, paths.asked.back().y);
        for (const Vec2& p : paths.asked)
            EXPECT_EQ(p.y, 10.0f); // the minimum-z side, 10 inside
    }
    {
        // Refused 20 times: false, with the point drawn after the last refusal.
        PredicatePaths paths([](const Vec2&) { return false; });
        // There is one draw more than there are questions: a new point is drawn after each
        // refusal, so 20 refusals leave a 21st point that was never offered to the path finder. It
        // is still written to the output although the answer is false.
        const std::int32_t state = SeededRand::after(21);
        EXPECT_FALSE(zone.getApproachPosition(0, out, 10));
        EXPECT_EQ(Rand.mState, state);
        EXPECT_EQ(paths.asked.size(), 20u);
        EXPECT_EQ(out.y, 10.0f);
        EXPECT_NE(out.x, paths.asked.back().x);
    }
    {
        // No path finder: one point, not accepted.
        const std::int32_t state = SeededRand::after(1);
        EXPECT_FALSE(zone.getApproachPosition(0, out, 10));
        EXPECT_EQ(Rand.mState, state);
        EXPECT_EQ(out.y, 10.0f);
    }
    // A zone without a beach is approached from its maximum-x side.
    const AILandingZone undefined("none", 1, Pos2(0, 0), Pos2(100, 50), LZUndefined);
    PredicatePaths paths([](const Vec2&) { return true; });
    EXPECT_TRUE(undefined.getApproachPosition(0, out, 5));
    EXPECT_EQ(out.x, 95.0f);
}

// Only the constructor orders corners. After the first setter x runs from 20 down to 10, a range
// that holds no point, so even (15, 5) is outside until the maximum is moved to 30.
TEST(AILandingZoneTest, CornerSettersStoreTheCornerAsGiven)
{
    AILandingZone zone("beach", 0, Pos2(0, 0), Pos2(10, 10), LZXMin);
    zone.setMinCorner(Pos2(20, 0));
    EXPECT_EQ(zone.getMinCorner().x, 20.0f);
    EXPECT_FALSE(zone.isInZone(Pos2(15, 5)));
    zone.setMaxCorner(Pos2(30, 10));
    EXPECT_TRUE(zone.isInZone(Pos2(25, 5)));
}

} // namespace
