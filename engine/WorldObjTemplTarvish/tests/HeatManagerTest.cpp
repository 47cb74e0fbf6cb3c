// The heat sources: the all-round and the directional choice, sources behind
// the seeker or without heat, a source at the query point, re-entry with a
// new heat and removal.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/WorldObjTemplTarvish/HeatManager.h"
#include "engine/world/tests/WorldTestEnvironment.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Gives each test an empty manager and a fresh name counter, on top of the world test environment.
class HeatSources : public worldtest::WorldTest {
protected:
    // The counter makes names unique within a test: heat0, heat1 and so on. The object is placed
    // but not entered as a heat source; the test does that with the heat it wants.
    IObject* source(const Vec3& at)
    {
        IObject* o = makeObject("heat" + std::to_string(m_count++));
        o->setAbsolutePosition(at);
        return o;
    }
    HeatManager heat;
    int m_count = 0;
};

TEST_F(HeatSources, AnEmptyManagerSeesNothing)
{
    EXPECT_EQ(heat.getHeatSource(Vec3()), nullptr);
    EXPECT_EQ(heat.getHeatSource(Vec3(), Vec3(0, 0, 1)), nullptr);
}

TEST_F(HeatSources, StrongestByHeatOverSquaredDistanceAllRound)
{
    IObject* nearWeak = source(Vec3(0, 0, 2));   // 1 / 4
    IObject* farStrong = source(Vec3(0, 0, -4)); // 10 / 16
    IObject* cold = source(Vec3(0, 0, 0.5f));
    heat.addHeatSource(nearWeak, 1.0f);
    heat.addHeatSource(farStrong, 10.0f);
    // The cold source is the nearest, so it would win if distance were compared without regard to
    // heat.
    heat.addHeatSource(cold, 0.0f);
    EXPECT_EQ(heat.getHeatSource(Vec3()), farStrong);
    // Behind the seeker the strong one does not count; the cold one never.
    EXPECT_EQ(heat.getHeatSource(Vec3(), Vec3(0, 0, 1)), nearWeak);
    // Adding a source again replaces its heat, here with a negative one. With the other two behind
    // or cold, no candidate is left and the answer is null.
    heat.addHeatSource(nearWeak, -1.0f);
    EXPECT_EQ(heat.getHeatSource(Vec3(), Vec3(0, 0, 1)), nullptr);
}

TEST_F(HeatSources, DirectionalIntensityIsTheClampedCosineTimesHeatOverSquaredDistance)
{
    struct Case {
        Vec3 a;
        float heatA;
        Vec3 b;
        float heatB;
        bool aWins;
    };
    // cos 60° = 0.5 at distance 1 against straight ahead at distance 2.
    const float s = 0.8660254f;
    // The third row pits a hot source exactly sideways, worth 0, against 1/81 straight ahead. In
    // the fourth, a gives 9/9 = 1 and b about 0.79, so the angle decides although b's heat over
    // squared distance is larger.
    const std::vector<Case> cases = {
        {Vec3(s, 0, 0.5f), 1.0f, Vec3(0, 0, 2), 1.0f, true},   // 0.5 against 0.25
        {Vec3(s, 0, 0.5f), 1.0f, Vec3(0, 0, 2), 3.0f, false},  // 0.5 against 0.75
        {Vec3(1, 0, 0), 100.0f, Vec3(0, 0, 9), 1.0f, false},   // beside: cosine 0
        {Vec3(0, 0, 3), 9.0f, Vec3(0, 3, 3), 20.0f, true},     // 1 against 0.707 × 20 / 18
        {Vec3(0, 0, 10), 50.0f, Vec3(0, 0, -1), 50.0f, true},  // behind never
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps the sources of earlier rows from competing.
        HeatManager m;
        IObject* a = source(c.a);
        IObject* b = source(c.b);
        m.addHeatSource(a, c.heatA);
        m.addHeatSource(b, c.heatB);
        EXPECT_EQ(m.getHeatSource(Vec3(), Vec3(0, 0, 1)), c.aWins ? a : b)
            << c.a.x << "," << c.a.y << "," << c.a.z;
    }
}

TEST_F(HeatSources, ASourceAtTheQueryPointCountsAllRoundOnly)
{
    IObject* here = source(Vec3(5, 5, 5));
    IObject* ahead = source(Vec3(5, 5, 6));
    heat.addHeatSource(here, 0.1f);
    heat.addHeatSource(ahead, 1000.0f);
    // At distance zero the quotient has no finite value, and the source there must win: heat 0.1
    // beats 1000 at distance 1.
    EXPECT_EQ(heat.getHeatSource(Vec3(5, 5, 5)), here);
    // A source at the seeker's own position has no direction to compare, so the directional query
    // passes over it, even when it is the sole one left.
    EXPECT_EQ(heat.getHeatSource(Vec3(5, 5, 5), Vec3(0, 0, 1)), ahead);
    heat.removeHeatSource(ahead);
    EXPECT_EQ(heat.getHeatSource(Vec3(5, 5, 5), Vec3(0, 0, 1)), nullptr);
}

TEST_F(HeatSources, AddingTwiceKeepsOneEntryWithTheLaterHeatAndRemovalsAreSafe)
{
    IObject* a = source(Vec3(0, 0, 1));
    IObject* b = source(Vec3(0, 0, 2));
    heat.addHeatSource(a, 1.0f);
    heat.addHeatSource(b, 5.0f); // 1.25 against 1
    EXPECT_EQ(heat.getHeatSource(Vec3()), b);
    // Raises a from 1 to 6 at distance 1, which now beats b's 1.25. The size of 2 shows that the
    // entry was updated and not duplicated.
    heat.addHeatSource(a, 6.0f);
    EXPECT_EQ(heat.size(), 2u);
    EXPECT_EQ(heat.getHeatSource(Vec3()), a);
    heat.removeHeatSource(a);
    heat.removeHeatSource(a); // not entered: nothing happens
    EXPECT_EQ(heat.getHeatSource(Vec3()), b);
    heat.clearHeatSources();
    EXPECT_EQ(heat.size(), 0u);
    EXPECT_EQ(heat.getHeatSource(Vec3()), nullptr);
}

} // namespace
