/*
 * Checks the records through which the AI sees an object: how each sort starts, how it takes in
 * and deletes views, when a refresh reaches those views, how security fades or is forced, and how
 * altitude is sampled. A FakeAIObject plays the object, and tests change its position and side
 * between calls; a real record shows the change at once, a known one at its next permitted
 * refresh. CountingView writes type and time into a ViewLog, so one log proves both the number and
 * the order of refreshes. The tests of fading security initialise SCurve first, and the grid test
 * needs a pool and an environment in scope.
 */
#include "game/ai/AIKnowledge/Information.h"

#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"

#include "KnowledgeFakes.h"
#include "engine/world/tests/TerrainFake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace knowledgetest;

namespace {

using ViewLog = std::vector<std::pair<int, float>>;

// A record sort that answers nothing of its own.
class BareInformation : public Information {
public:
    // getInformationSort is left alone here, so the 3 expected for this record below is the base
    // class's own answer.
    BareInformation() : Information(nullptr, 0.0f) {}
    void setTime(float) override {}
    void setTime(float, float) override {}
    float getSecurity(float) override { return 1.0f; }
    float getSecurity() override { return 1.0f; }
    const Vec3& getPosition() override { return m_p; }
    const Mat4& getTransformation() override { return m_m; }
    int getSide() override { return 0; }

private:
    Vec3 m_p;
    Mat4 m_m;
};

// A view that counts its deletions.
class DeletedView : public CountingView {
public:
    // The counter belongs to the test and has to outlive the view, since the destructor writes to
    // it.
    DeletedView(int type, int* deleted) : CountingView(type, nullptr), m_deleted(deleted) {}
    ~DeletedView() override { ++*m_deleted; }

private:
    int* m_deleted;
};

} // namespace

TEST(Information, SortsAndStartingState)
{
    FakeAIObject object;
    object.side = 2;
    const std::unique_ptr<Information> real(new InformationReal(&object, 0x11, 3.0f, 100.0f, 2.5f));
    const std::unique_ptr<Information> known(new InformationKnown(&object, 0x22, 100.0f, 10.0f, 4.0f, 2.5f, 1));
    const std::unique_ptr<Information> dummy(new InformationDummy(Vec3(1, 2, 3), 1, 0x33));
    BareInformation bare;

    struct Case {
        Information* record;
        int sort;
        float lastUpdate;
        float temperature;
    };
    // The known record was seen at 100, but its last update starts at -1. Its first setTime
    // therefore refreshes, instead of falling within the allowed time of the sighting.
    const Case cases[] = {
        {real.get(), 0, 95.0f, 3.0f},
        {known.get(), 1, -1.0f, 4.0f},
        {dummy.get(), 2, -1.0f, 0.0f},
        {&bare, 3, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record->getInformationSort(), c.sort);
        // 64 is bit 6, which is set while no view is held; a view then adds its own bit, 1 for the
        // physical and 4 for the mobile one.
        EXPECT_EQ(c.record->m_plugInMask, 64u) << c.sort;
        EXPECT_FLOAT_EQ(c.record->m_lastUpdate, c.lastUpdate) << c.sort;
        EXPECT_FLOAT_EQ(c.record->m_temperature, c.temperature) << c.sort;
        EXPECT_FLOAT_EQ(c.record->m_basicTemp, c.temperature) << c.sort;
    }
    // The cast is sound because this pointer was filled with an InformationKnown above.
    auto* k = static_cast<InformationKnown*>(known.get());
    EXPECT_FLOAT_EQ(k->m_lastSeen, 100.0f);
    EXPECT_EQ(k->getSide(), 2) << "the object's side at creation";
    EXPECT_EQ(k->getOwnerSide(), 1);
    EXPECT_EQ(real->m_types, 0x11u);
    EXPECT_FLOAT_EQ(real->m_allowedTimeDiff, 2.5f);
}

TEST(Information, ViewsAreAdoptedOncePerTypeAndDeletedWithTheRecord)
{
    int deleted = 0;
    {
        InformationDummy record(Vec3(), 0, 0);
        auto* physical = new DeletedView(IPTPhysical, &deleted);
        auto* mobile = new DeletedView(IPTMobile, &deleted);
        EXPECT_TRUE(record.addPlugIn(physical));
        EXPECT_TRUE(record.addPlugIn(mobile));
        EXPECT_EQ(record.m_plugInMask, 64u | 1u | 4u);

        // Both are locals because a refused view stays with the caller. If the record took one in,
        // it would be deleted by the record and again at the end of the block.
        DeletedView second(IPTPhysical, &deleted);
        DeletedView outside(6, &deleted);
        EXPECT_FALSE(record.addPlugIn(&second)) << "type taken";
        EXPECT_FALSE(record.addPlugIn(&outside)) << "type beyond the view types";
        EXPECT_EQ(record.getPlugIn(IPTPhysical), physical);

        // Removal deletes the view at once, while the record lives on. Asking again for the empty
        // type, or for a type out of range, answers false and leaves the mask at 65.
        EXPECT_TRUE(record.removePlugIn(IPTMobile));
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(record.removePlugIn(IPTMobile));
        EXPECT_FALSE(record.removePlugIn(9));
        EXPECT_EQ(record.m_plugInMask, 64u | 1u);
    }
    EXPECT_EQ(deleted, 4) << "the record's physical view and the two kept by the test";
}

TEST(Information, KnownRecordRefreshesOnlyAfterItsAllowedTime)
{
    FakeAIObject object;
    object.position = Vec3(10, 0, 20);
    object.transformation.m[0][3] = 7.0f; // column 3 is not copied
    // Set after the stray 7 in column 3, so the record has a real position to copy while the
    // fourth column has to come out as 0, 0, 0, 1.
    object.transformation.setPosition(object.position);
    object.side = 2;
    ViewLog log;
    InformationKnown record(&object, 0, 100.0f, 10.0f, 0.0f, 2.0f, 1);
    record.addPlugIn(new CountingView(IPTUnit, &log));
    record.addPlugIn(new CountingView(IPTPhysical, &log));
    record.addPlugIn(new CountingView(IPTArmament, &log));

    record.setTime(100.0f);
    EXPECT_EQ(record.getPosition(), Vec3(10, 0, 20));
    EXPECT_FLOAT_EQ(record.getTransformation().m[0][3], 0.0f);
    EXPECT_FLOAT_EQ(record.getTransformation().m[3][3], 1.0f);
    // The physical view first for the unit condition, then every view in
    // type order.
    const ViewLog first = {{0, 100.0f}, {0, 100.0f}, {3, 100.0f}, {4, 100.0f}};
    // Three views give four entries, because the physical one is refreshed twice.
    EXPECT_EQ(log, first);

    object.position = Vec3(50, 0, 50);
    object.side = 1;
    record.setTime(101.0f);
    EXPECT_EQ(record.getPosition(), Vec3(10, 0, 20)) << "within the allowed time: no refresh";
    EXPECT_EQ(record.getSide(), 2);
    EXPECT_FLOAT_EQ(record.m_lastSeen, 101.0f) << "every call moves the sighting";
    EXPECT_EQ(log.size(), 4u);

    // The allowed 2 seconds run from the last update at 100 and not from the sighting, which the
    // previous call moved to 101. 102.5 - 100 = 2.5 is over the limit; counted from 101 it would
    // be 1.5 and nothing would happen.
    record.setTime(102.5f);
    EXPECT_EQ(record.getPosition(), Vec3(50, 0, 50));
    EXPECT_EQ(record.getSide(), 1);
    EXPECT_FLOAT_EQ(record.m_lastUpdate, 102.5f);
    EXPECT_EQ(log.size(), 8u);
}

TEST(Information, RefreshTakesItsFirstPassFromTheViewsItHasNow)
{
    // The physical view's extra first pass runs while the record holds both
    // a unit and a physical view, from the first refresh after a change on.
    FakeAIObject object;
    ViewLog log;
    InformationReal record(&object, 0, 0.0f, 100.0f, 0.0f);
    record.addPlugIn(new CountingView(IPTUnit, &log));
    // Without a physical view there is nothing to run ahead, so the unit view is refreshed once.
    record.setTime(101.0f);
    EXPECT_EQ(log, (ViewLog{{IPTUnit, 101.0f}}));

    log.clear();
    record.addPlugIn(new CountingView(IPTPhysical, &log));
    record.setTime(102.0f);
    EXPECT_EQ(log, (ViewLog{{IPTPhysical, 102.0f}, {IPTPhysical, 102.0f}, {IPTUnit, 102.0f}}));

    log.clear();
    record.removePlugIn(IPTUnit);
    record.setTime(103.0f);
    // With the unit view gone no condition depends on the health, and the physical view is back to
    // a single pass.
    EXPECT_EQ(log, (ViewLog{{IPTPhysical, 103.0f}}));
}

TEST(Information, RealRecordReadsLiveAndRefreshesEveryCall)
{
    FakeAIObject object;
    object.side = 2;
    ViewLog log;
    InformationReal record(&object, 0, 0.0f, 100.0f, 5.0f);
    record.addPlugIn(new CountingView(IPTMobile, &log));
    record.setTime(100.0f);
    // Half a second after the first call and well within the allowed 5, yet the views are
    // refreshed again. The forced security of 0.3 makes no difference, since a real record is
    // fully secure.
    record.setTime(100.5f, 0.3f);
    EXPECT_EQ(log.size(), 2u) << "the time is not kept";
    object.position = Vec3(1, 2, 3);
    object.transformation.setRow(2, Vec3(0, 0, 1));
    // The object moved after the last setTime, so these answers come from the object itself. Row 2
    // of its transformation is the facing.
    EXPECT_EQ(record.getPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(record.getFaceing(), Vec3(0, 0, 1));
    EXPECT_EQ(record.getSide(), 2);
    EXPECT_FLOAT_EQ(record.getSecurity(1000.0f), 1.0f);
}

TEST(Information, KnownRecordSecurityAges)
{
    SCurve::init();
    FakeAIObject object;
    struct Case {
        float degeneration, at, security;
    };
    // A degeneration of 10 lets security fall from 1 to 0 in the ten seconds after the sighting at
    // 100; times before it stay at 1 and later ones at 0.
    const Case cases[] = {
        {10.0f, 100.0f, 1.0f}, {10.0f, 105.0f, 0.5f}, {10.0f, 110.0f, 0.0f},
        {10.0f, 250.0f, 0.0f}, {10.0f, 90.0f, 1.0f},  {0.0f, 100.0f, 1.0f},
        {0.0f, 100.001f, 0.0f}, {0.0f, 99.0f, 1.0f},
    };
    for (const Case& c : cases) {
        InformationKnown record(&object, 0, 100.0f, c.degeneration, 0.0f, 0.0f, 1);
        EXPECT_NEAR(record.getSecurity(c.at), c.security, 1e-6f) << c.degeneration << " at " << c.at;
        // With a degeneration of 0 asked at exactly 100, dividing the age by the degeneration
        // would be 0 / 0, so the record has to answer this case without that division.
        EXPECT_FALSE(std::isnan(record.getSecurity(c.at)));
    }
}

TEST(Information, ForcedSecurityRefreshesAsIfSeenEarlier)
{
    SCurve::init();
    FakeAITimer timer;
    FakeAIObject object;
    ViewLog log;
    InformationKnown record(&object, 0, 100.0f, 10.0f, 0.0f, 1.0f, 1);
    record.addPlugIn(new CountingView(IPTMobile, &log));
    record.setTime(100.0f);
    // Drops the entry of the opening refresh, so the log holds what the forced calls cause.
    log.clear();

    // Seen at 100, asked at 108: security about 0.05.
    timer.gameTime = 108.0f;
    record.setTime(108.0f, 0.0f);
    EXPECT_TRUE(log.empty()) << "a security of 0 asks nothing";
    EXPECT_FLOAT_EQ(record.m_lastSeen, 100.0f);

    record.setTime(108.0f, 0.5f);
    EXPECT_EQ(log.size(), 2u) << "refreshed at the time and once more";
    // 1 / (10 * 0.5) = 0.2, so the record counts as seen at 107.8. The last update is moved back
    // to the same time.
    EXPECT_FLOAT_EQ(record.m_lastSeen, 108.0f - 1.0f / (10.0f * 0.5f));
    EXPECT_FLOAT_EQ(record.m_lastUpdate, 108.0f - 0.2f);

    log.clear();
    // Seen at 107.8 and fading over 10 seconds, the record is still almost fully secure at 108,
    // above the 0.5 asked for.
    record.setTime(108.0f, 0.5f);
    EXPECT_TRUE(log.empty()) << "already that secure";
    record.setTime(108.0f, 7.0f); // clamped to 1
    // Unclamped, 7 would put the sighting 1 / 70 back; clamped to 1 it is 1 / 10, which gives
    // 107.9.
    EXPECT_FLOAT_EQ(record.m_lastSeen, 108.0f - 0.1f);
}

TEST(Information, KnownRecordFollowsItsOwnerSideGrid)
{
    PoolScope pool;
    FakeEnvironment environment;
    AIInformationGrid unitGrid(2, 4, 4, Vec2(0, 0), Vec2(400, 400));
    AIInformationGrid otherGrid(2, 4, 4, Vec2(0, 0), Vec2(400, 400));
    // The first index is the record's owner side, 2, and not the object's side, which is left at
    // 1.
    environment.grids[2][1] = &unitGrid;
    environment.grids[2][0] = &otherGrid;

    FakeAIObject object;
    object.position = Vec3(50, 0, 50);
    auto* record = new InformationKnown(&object, 0, 10.0f, 10.0f, 0.0f, 0.0f, 2);
    // Holding a unit view is what sends the record to the unit grid rather than the other one.
    record->addPlugIn(new CountingView(IPTUnit, nullptr));
    // Grid entries are found by handle, so the record gets one from the pool, and the object lists
    // it for side 2, before the first refresh.
    const std::uint32_t handle = pool.pool().allocateHandle(record);
    object.handles[2] = static_cast<int>(handle);

    record->setTime(10.0f);
    ASSERT_NE(unitGrid.findInfo(handle), nullptr);
    EXPECT_EQ(otherGrid.size(), 0u);
    object.position = Vec3(350, 0, 250);
    record->setTime(11.0f);
    EXPECT_FLOAT_EQ(unitGrid.findInfo(handle)->m_x, 350.0f);
    // Cells are 400 / 4 = 100 wide, so (350, 250) falls in cell (3, 2). The entry has left (0, 0),
    // where (50, 50) had put it, so it was moved and not added a second time.
    EXPECT_EQ(unitGrid.getCell(3, 2).size(), 1u);
    EXPECT_TRUE(unitGrid.getCell(0, 0).empty());

    // A secondary object is never in a grid.
    FakeAIObject seat;
    seat.primary = false;
    InformationKnown seatRecord(&seat, 0, 10.0f, 10.0f, 0.0f, 0.0f, 2);
    const std::uint32_t seatHandle = pool.pool().allocateHandle(&seatRecord);
    seat.handles[2] = static_cast<int>(seatHandle);
    seatRecord.setTime(12.0f);
    // This record has no unit view, so the other grid is where it would have turned up.
    EXPECT_EQ(otherGrid.size(), 0u);

    // Handles go back before their records end, so the pool never holds one to a dead record. The
    // seat's record is a local and is not deleted by hand.
    pool.pool().freeHandle(handle);
    delete record;
    pool.pool().freeHandle(seatHandle);
}

TEST(Information, RefreshWithoutEnvironmentSkipsTheGrid)
{
    // The instance pointer is shared by the whole test program; an environment left behind by
    // another test would lead the refresh into the grid code.
    ASSERT_EQ(IAIEnvironment::instance, nullptr);
    FakeAIObject object;
    InformationKnown record(&object, 0, 0.0f, 10.0f, 0.0f, 0.0f, 1);
    object.position = Vec3(4, 5, 6);
    record.setTime(1.0f);
    EXPECT_EQ(record.getPosition(), Vec3(4, 5, 6));
}

TEST(Information, AltitudeOverGroundAndWater)
{
    worldtest::FakeTerrain terrain(0.0f);
    InformationDummy dummy(Vec3(0, 5, 0), 0, 0);
    EXPECT_FLOAT_EQ(dummy.getAltitude(), 5.0f);
    terrain.water = 2.0f;
    // The smaller of the two distances wins: 5 over the ground at 0, and 5 - 2 = 3 over the water.
    EXPECT_FLOAT_EQ(dummy.getAltitude(), 3.0f) << "water nearer than the ground";
    EXPECT_FLOAT_EQ(terrain.lastWaterQueryY, 100.0f);
    // Puts the water far below the ground, so the ground's 5 is the smaller distance again.
    terrain.water = -1000.0f;
    EXPECT_FLOAT_EQ(dummy.getAltitude(Vec3()), 5.0f) << "a zero offset answers the position";
}

TEST(Information, AltitudeWalkSkipsTheFirstStep)
{
    worldtest::FakeTerrain terrain;
    std::vector<float> sampled;
    // Notes each x that is asked for. Sampling the peak at 1 would lower the altitude to 5 - 4 =
    // 1, so the expected 5 proves that the point was left out.
    terrain.heightAt = [&sampled](float x, float) {
        sampled.push_back(x);
        return x == 1.0f ? 4.0f : 0.0f; // a peak only at the unsampled point
    };
    FakeAIObject object;
    object.position = Vec3(0, 5, 0);

    struct Case {
        Information* record;
        float reach;
        std::vector<float> samples;
    };
    InformationDummy dummy(Vec3(0, 5, 0), 0, 0);
    InformationReal real(&object, 0, 0.0f, 0.0f, 0.0f);
    InformationKnown known(&object, 0, 0.0f, 10.0f, 0.0f, 0.0f, 1);
    // A known record has no position of its own until it is refreshed; without this the walk would
    // not start at the object.
    known.setTime(1.0f);
    const Case cases[] = {
        {&dummy, 6.0f, {0, 2, 3, 4, 5, 6}},
        {&real, 10.0f, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {&known, 10.0f, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        // One lambda writes for all three records, so the list starts empty for each. The size is
        // asserted before the loop because the loop indexes both lists.
        sampled.clear();
        EXPECT_FLOAT_EQ(c.record->getAltitude(Vec3(c.reach, 0, 0)), 5.0f) << c.record->getInformationSort();
        ASSERT_EQ(sampled.size(), c.samples.size()) << c.record->getInformationSort();
        for (std::size_t k = 0; k < sampled.size(); ++k)
            EXPECT_NEAR(sampled[k], c.samples[k], 1e-4f) << c.record->getInformationSort() << " sample " << k;
    }
}

TEST(Information, DummyRecordsAnswerForThemselves)
{
    Mat4 m;
    m.setRow(2, Vec3(0, 0, -1));
    InformationDummy named(Vec3(1, 2, 3), m, 2, 7);
    InformationDummy plain(Vec3(4, 5, 6), 1, 0);
    EXPECT_EQ(named.getName(), "DummyInformation");
    EXPECT_EQ(named.getObjectTypeName(), "DummyInformation");
    EXPECT_EQ(plain.getAIName(), "");
    EXPECT_EQ(named.getFaceing(), Vec3(0, 0, -1));
    // Without a matrix the record builds one that faces along x, with row 0 along z and the
    // position in row 3.
    EXPECT_EQ(plain.getFaceing(), Vec3(1, 0, 0));
    EXPECT_EQ(plain.getTransformation().getRow(0), Vec3(0, 0, 1));
    EXPECT_EQ(plain.getTransformation().getPosition(), Vec3(4, 5, 6));
    EXPECT_EQ(named.getSide(), 2);

    named.setTime(50.0f);
    named.setTime(50.0f, 1.0f);
    // Both forms of setTime leave a dummy untouched, so the starting value of -1 remains.
    EXPECT_FLOAT_EQ(named.m_lastUpdate, -1.0f);
    int iterator = 3;
    EXPECT_EQ(named.getFirstSecondaryObject(iterator, 1), -1);
    // The iterator is set to -1 as well, which tells a caller walking the secondary objects that
    // there are none.
    EXPECT_EQ(iterator, -1);
    EXPECT_EQ(named.getHandle(), -1);
    EXPECT_TRUE(named.isPrimary());
    EXPECT_FALSE(named.getObjectSpawnerHolding());
}
