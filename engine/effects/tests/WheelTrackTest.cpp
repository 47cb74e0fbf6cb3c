// Wheel tracks: the skid-mark settings of a database that was never
// started, the templates init makes and the settings it forwards to them,
// tracks laid with skid marks, and the trimming of finished tracks.

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/effects/scene/WheelTrack.h"
#include "engine/geometry/particles/SkidMark.h"
#include "EffectFakes.h"

namespace {

using namespace effectstest;

void expectLevels(const Vec4& v, float a, float b, float c, float d, const std::string& what)
{
    EXPECT_EQ(v.x, a) << what;
    EXPECT_EQ(v.y, b) << what;
    EXPECT_EQ(v.z, c) << what;
    EXPECT_EQ(v.w, d) << what;
}

TEST(WheelTrackDBTest, TheGlobalDatabaseStartsInactiveWithItsDefaults)
{
    WheelTrackDB& db = *gWheelTrackDB;
    EXPECT_EQ(&db, gWheelTrackDB.get());
    EXPECT_TRUE(db.getEnable());
    EXPECT_FALSE(db.isActive());
    EXPECT_EQ(db.getNumSkidMarks(), 20u);
    EXPECT_EQ(WheelTrackDB::mNumSkidMarks, 20u);
    for (unsigned int m = 0; m < 32; ++m)
        expectLevels(db.getMaterialTrigLevels(m), 0.75f, 0.25f, 0.75f, 0.5f, "material " + std::to_string(m));
    EXPECT_EQ(db.getWheelTrackTemplate(), nullptr);
    EXPECT_EQ(db.getSkidMarkTemplate(), nullptr);
    EXPECT_TRUE(db.getTracks().empty());
}

TEST(WheelTrackDBTest, SettingsWithoutTemplates)
{
    WheelTrackDB db;
    // Enabling without templates leaves it inactive.
    db.setEnable(0);
    EXPECT_FALSE(db.getEnable());
    db.setEnable(5);
    EXPECT_TRUE(db.getEnable());
    EXPECT_FALSE(db.isActive());

    // Forwarded settings go nowhere; their reads answer 0, 0 and false.
    db.setPatchSize(3.0f);
    db.setNumPatches(9);
    db.setShowBump(true);
    db.setTexture("mud");
    db.setBumpTexture("mudBump");
    db.setMaterialSkidMarkExtraWidth(2, 1.5f);
    EXPECT_EQ(db.getPatchSize(), 0.0f);
    EXPECT_EQ(db.getNumPatches(), 0u);
    EXPECT_FALSE(db.getShowBump());

    // Trigger levels: one material's entry; material numbers past 31 neither
    // write nor read past the table.
    db.setMaterialTrigLevels(3, 0.1f, 0.2f, 0.3f, 0.4f);
    db.setMaterialTrigLevels(32, 9, 9, 9, 9);
    db.setMaterialTrigLevels(UINT_MAX, 9, 9, 9, 9);
    for (unsigned int m : {0u, 2u, 4u, 31u, 32u, 1000u, UINT_MAX})
        expectLevels(db.getMaterialTrigLevels(m), 0.75f, 0.25f, 0.75f, 0.5f, "material " + std::to_string(m));
    expectLevels(db.getMaterialTrigLevels(3), 0.1f, 0.2f, 0.3f, 0.4f, "material 3");

    // Inactive, the track operations do nothing.
    Vec3 a(1, 0, 0), b(2, 0, 0);
    EXPECT_EQ(db.initWheelTrack(a, b, 0, 1.0f), nullptr);
    EXPECT_TRUE(db.continousWheelTrack(a, b, 0, 1.0f, nullptr));
    db.closeWheelTrack(a, b, 0, 1.0f, nullptr);
}

class WheelTrackTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        db = std::make_unique<WheelTrackDB>();
    }
    void TearDown() override
    {
        letGo();
        WheelTrackDB::mNumSkidMarks = 20;
        EffectsTest::TearDown();
    }

    // The tracks and the database go before the world.
    void letGo()
    {
        for (IObject* t : m_held)
            t->release();
        m_held.clear();
        db.reset();
    }

    // After init, with a ring of skid-mark stores so that marks are made.
    void start(unsigned int stores = 8)
    {
        db->init();
        static_cast<geom::SkidMarkTemplate*>(db->getSkidMarkTemplate())->setNumSkidMarks(stores);
    }

    // A track begun at x, held by the test so that it can be looked at
    // after the database let it go.
    WheelTrack* lay(float x)
    {
        Vec3 first(x, 0, 0), second(x + 1, 0, 0);
        IObject* track = db->initWheelTrack(first, second, 1, 1.0f);
        if (track) {
            track->addRef();
            m_held.push_back(track);
        }
        return static_cast<WheelTrack*>(track);
    }

    void closeTrack(WheelTrack* track)
    {
        Vec3 a, b;
        db->closeWheelTrack(a, b, 0, 0.0f, track);
    }

    std::unique_ptr<WheelTrackDB> db;
    std::vector<IObject*> m_held;
};

TEST_F(WheelTrackTest, InitMakesBothTemplatesAndForwardsTheSettings)
{
    db->setEnable(0);
    db->init();
    EXPECT_FALSE(db->isActive()) << "disabled before init";
    db->setEnable(1);
    EXPECT_TRUE(db->isActive());

    WheelTrackTemplate* t = db->getWheelTrackTemplate();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getClassID(), 38021u);
    for (std::uint32_t cid : {38021u, 38014u, 37999u})
        EXPECT_EQ(t->queryImplementation(cid), t) << cid;
    EXPECT_EQ(t->queryImplementation(38010), nullptr);
    EXPECT_NE(t->getFlags() & TF_TEMPLATE_HAS_BEEN_USED, 0u);

    geom::ISkidMarkTemplate* skid = db->getSkidMarkTemplate();
    ASSERT_NE(skid, nullptr);
    db->setPatchSize(2.0f);
    db->setNumPatches(12);
    db->setShowBump(false);
    EXPECT_FLOAT_EQ(skid->getPatchSize(), 2.0f);
    EXPECT_FLOAT_EQ(db->getPatchSize(), 2.0f);
    EXPECT_EQ(db->getNumPatches(), 12u);
    EXPECT_FALSE(db->getShowBump());
    db->setNumSkidMarks(5);
    EXPECT_EQ(WheelTrackDB::mNumSkidMarks, 5u) << "shared, not forwarded";
    EXPECT_EQ(skid->getNumSkidMarks(), 0u);

    // A second init replaces both templates.
    db->init();
    EXPECT_NE(db->getSkidMarkTemplate(), nullptr);
    EXPECT_TRUE(db->isActive());

    db->close();
    EXPECT_FALSE(db->isActive());
    EXPECT_EQ(db->getWheelTrackTemplate(), nullptr);
    EXPECT_EQ(db->getSkidMarkTemplate(), nullptr);
    EXPECT_TRUE(db->getEnable());
}

TEST_F(WheelTrackTest, TracksCarryTheirSkidMarks)
{
    start();
    WheelTrack* track = lay(10.0f);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->m_template, db->getWheelTrackTemplate());
    EXPECT_NE(track->m_flags & OF_DYNAMIC, 0u);
    EXPECT_EQ(track->getAbsolutePosition(), Vec3(10, 0, 0));
    EXPECT_EQ(track->getLastPosition(), Vec3(10, 0, 0));
    EXPECT_FALSE(track->isClosed());
    ASSERT_NE(track->getSkidMark(), nullptr);
    EXPECT_EQ(track->m_geometry, track->getSkidMark()) << "the geometry slot holds it";
    auto* mark = static_cast<geom::SkidMark*>(track->getSkidMark());
    EXPECT_EQ(mark->getVertexCount(), 2u) << "begun";

    // Extensions are measured from where the track began.
    Vec3 a(10, 0, 3), b(11, 0, 3);
    EXPECT_TRUE(db->continousWheelTrack(a, b, 1, 1.0f, track));
    EXPECT_EQ(mark->getVertexCount(), 4u);
    EXPECT_EQ(mark->vertices()->back().position.z, 3.0f);
    EXPECT_GT(track->getBoundingRadius(), 3.0f);
    EXPECT_EQ(track->getBoundingRadius(), mark->getRadius());

    closeTrack(track);
    EXPECT_TRUE(track->isClosed());
    EXPECT_EQ(db->getTracks().size(), 1u);

    // Switched off, the operations leave tracks alone.
    db->setEnable(0);
    EXPECT_EQ(lay(0.0f), nullptr);
    EXPECT_TRUE(db->continousWheelTrack(a, b, 1, 1.0f, track));
    EXPECT_EQ(mark->getVertexCount(), 4u);
}

TEST_F(WheelTrackTest, ATrackWithoutSkidMarkHasNoRadius)
{
    start(0); // the skid-mark template makes no marks
    WheelTrack* track = lay(4.0f);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getSkidMark(), nullptr);
    EXPECT_EQ(track->m_geometry, nullptr);
    EXPECT_EQ(track->getBoundingRadius(), 0.0f);
    Vec3 a, b;
    EXPECT_TRUE(db->continousWheelTrack(a, b, 0, 1.0f, track));
    // Objects that are no tracks are passed over.
    IObject* other = makeObject("other");
    EXPECT_TRUE(db->continousWheelTrack(a, b, 0, 1.0f, other));
    db->closeWheelTrack(a, b, 0, 1.0f, other);
}

TEST_F(WheelTrackTest, TrimmingRemovesTheOldestClosedTracks)
{
    struct Case {
        const char* what;
        bool oldestOpen;
        std::vector<int> kept; // indexes of the four tracks left in the list
    };
    const Case cases[] = {
        {"all closed: the two oldest go", false, {2, 3}},
        {"the oldest open: the two closed go", true, {0, 3}},
    };
    for (const Case& c : cases) {
        letGo();
        db = std::make_unique<WheelTrackDB>();
        WheelTrackDB::mNumSkidMarks = 20;
        start();
        std::vector<WheelTrack*> tracks;
        for (int i = 0; i < 3; ++i) {
            tracks.push_back(lay(static_cast<float>(i)));
            if (i > 0 || !c.oldestOpen)
                closeTrack(tracks.back());
        }
        db->setNumSkidMarks(2);
        EXPECT_EQ(db->getTracks().size(), 3u) << c.what << ": trimmed only when a track is laid";
        tracks.push_back(lay(3.0f));

        std::vector<WheelTrack*> expected;
        for (int i : c.kept)
            expected.push_back(tracks[static_cast<std::size_t>(i)]);
        EXPECT_EQ(std::vector<WheelTrack*>(db->getTracks().begin(), db->getTracks().end()), expected) << c.what;
        for (int i = 0; i < 4; ++i) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
            EXPECT_EQ(tracks[static_cast<std::size_t>(i)]->isObjectDestroyed(), !kept) << c.what << ", track " << i;
        }
    }
}

TEST_F(WheelTrackTest, TracksThatGoLeaveTheList)
{
    start();
    WheelTrack* first = lay(0.0f);
    WheelTrack* second = lay(1.0f);
    ASSERT_EQ(db->getTracks().size(), 2u);

    // Removed by the world, not by the database.
    first->destroy();
    manager().destroyObjects();
    m_held.erase(m_held.begin());
    first->release();
    ASSERT_EQ(db->getTracks().size(), 1u);
    EXPECT_EQ(db->getTracks().front(), second);

    // reset destroys the rest.
    db->reset();
    EXPECT_TRUE(db->getTracks().empty());
    EXPECT_TRUE(second->isObjectDestroyed());
}

TEST_F(WheelTrackTest, ClosedDatabaseLeavesWaitingTracksTheirTemplate)
{
    start();
    Vec3 a(0, 0, 0), b(1, 0, 0);
    IObject* track = db->initWheelTrack(a, b, 0, 1.0f);
    ASSERT_NE(track, nullptr);
    // The track is destroyed but still waits for the object manager when
    // the database lets its templates go.
    db->close();
    EXPECT_TRUE(track->isObjectDestroyed());
    EXPECT_EQ(db->getWheelTrackTemplate(), nullptr);
    manager().destroyObjects();
    EXPECT_TRUE(db->getTracks().empty());
}

} // namespace
