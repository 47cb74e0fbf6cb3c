/*
 * Runs the object grid through placement, queries, AI notices and terrain sampling, with box
 * geometries on flat ground. placeBox leaves an object waiting, updateObjectsInGrid hands it to a
 * culler, and a query by sphere, frustum or segment then reads the cullers. A query made before
 * that update misses the object, and a later placement or move needs an update of its own. AI
 * notices travel through the global objectAIMain, which a NoticeRecorder occupies while it lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AIObjectDouble.h"
#include "GridFixtures.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/ObjectServices.h"

namespace worldtest {
namespace {

bool contains(const ObjectVector& list, const IObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// A box that also answers as IScaleable. Both bases declare addRef and release, so they are
// overridden here and sent to BoxGeometry, which leaves one reference count whichever base a
// caller holds.
class ScaledBox : public BoxGeometry, public geom::IScaleable {
public:
    using BoxGeometry::BoxGeometry;
    int addRef() override { return BoxGeometry::addRef(); }
    int release() override { return BoxGeometry::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast picks the IScaleable subobject, whose address can differ from the box's; a
        // caller casting the result back to IScaleable needs exactly that one.
        if (iid == geom::IID_IScaleable)
            return static_cast<geom::IScaleable*>(const_cast<ScaledBox*>(this));
        return BoxGeometry::queryInterface(iid);
    }
    void setScale(const Vec3& s) override { scale = s; }
    const Vec3& getScale() override { return scale; }
    Vec3 scale{1, 1, 1};
};

TEST_F(GridTest, ObjectsEnterTheCullersAtTheNextGridUpdate)
{
    RecordingObject* early = placeBox("early", 0, 0, 1);
    ObjectVector found;
    manager().getObjectsFromGrid(early->getAbsolutePosition(), 5.0f, found, nullptr);
    EXPECT_TRUE(found.empty()); // in the grid maps, in no culler yet
    EXPECT_EQ(manager().getObjectFromGrid(early->m_id), early);

    // early was already waiting when this first update built the grid, so it lands in a culler
    // other than the quad tree; the handle, not the flag, shows that it was placed.
    manager().updateObjectsInGrid();
    manager().getObjectsFromGrid(early->getAbsolutePosition(), 5.0f, found, nullptr);
    EXPECT_EQ(found, ObjectVector{early});
    EXPECT_FALSE(early->m_flags & OF_IN_QUAD_TREE); // placed before the grid was built
    EXPECT_NE(early->m_cullerHandle, CULLER_NO_HANDLE);

    // Static objects placed later go to the quad tree.
    RecordingObject* late = placeBox("late", 20, 0, 1);
    manager().updateObjectsInGrid();
    EXPECT_TRUE(late->m_flags & OF_IN_QUAD_TREE);
    // found still holds early from the query above. The result is late alone because the query
    // replaces the list, and early, 20 away, is beyond the radius of 5 plus its own sphere of
    // about 1.7.
    manager().getObjectsFromGrid(late->getAbsolutePosition(), 5.0f, found, nullptr);
    EXPECT_EQ(found, ObjectVector{late});

    // Out of the grid: out of its culler.
    late->updateFlags(0, OF_IN_GRID);
    // No update comes in between: clearing OF_IN_GRID takes effect at once, unlike setting it.
    EXPECT_EQ(late->m_cullerHandle, CULLER_NO_HANDLE);
    EXPECT_FALSE(late->m_flags & OF_IN_QUAD_TREE);
    manager().getObjectsFromGrid(late->getAbsolutePosition(), 5.0f, found, nullptr);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(manager().getObjectGrid(), nullptr);
}

TEST_F(GridTest, ABinaryTreePlacementOfAScaledGeometryMarksTheRadiusStale)
{
    RecordingObject* object = makeObject("scaled");
    auto* geometry = new ScaledBox(1.0f);
    geometry->scale = Vec3(1, 1, 2);
    object->setComponent(geom::IID_IGeometry, static_cast<BoxGeometry*>(geometry));
    geometry->release();
    object->updateFlags(OF_HAS_COLLISION, 0);
    object->updateFlags(OF_IN_GRID, 0);
    object->setAbsolutePosition(Vec3(0, 20, 0));
    object->getBoundingRadius(); // clears the stale mark
    ASSERT_FALSE(object->m_flags & OF_BOUNDING_RADIUS_STALE);
    // Nothing moves or rescales the object after the mark was cleared, so it can only come back
    // through the placement in this update.
    manager().updateObjectsInGrid();
    EXPECT_TRUE(object->m_flags & OF_BOUNDING_RADIUS_STALE);
}

TEST_F(GridTest, DynamicObjectsFollowTheirFlags)
{
    manager().updateObjectsInGrid(); // the grid is built
    RecordingObject* mover = placeBox("mover", 0, 0, 1, true, true);
    manager().updateObjectsInGrid();
    ASSERT_NE(mover->m_cullerHandle, CULLER_NO_HANDLE);
    EXPECT_TRUE(mover->m_flags & OF_IN_QUAD_TREE);

    // Disabling is checked after an update, which takes the object out of its culler. The test
    // never sets OF_IN_GRID again, so clearing OF_DISABLED is enough for the next update to bring
    // it back.
    mover->updateFlags(OF_DISABLED, 0);
    manager().updateObjectsInGrid();
    EXPECT_EQ(mover->m_cullerHandle, CULLER_NO_HANDLE);
    mover->updateFlags(0, OF_DISABLED);
    manager().updateObjectsInGrid(); // visible: it comes back
    EXPECT_NE(mover->m_cullerHandle, CULLER_NO_HANDLE);

    // Moving keeps it findable at its new place.
    mover->setAbsolutePosition(Vec3(300, kGround + 1, 300));
    manager().updateObjectsInGrid();
    ObjectVector found;
    manager().getObjectsFromGrid(Vec3(300, kGround + 1, 300), 3.0f, found, nullptr);
    EXPECT_EQ(found, ObjectVector{mover});
    // The old place is asked as well, since an entry left behind in the culler could still answer
    // there.
    manager().getObjectsFromGrid(Vec3(0, kGround + 1, 0), 3.0f, found, nullptr);
    EXPECT_TRUE(found.empty());
}

// An AI part that is only ever counted, and the AI main object's notice.
class CountedAI : public RefCounted<worldtest::AIObjectDouble> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == vorn::qz::ai::IID_IAIObject ? const_cast<CountedAI*>(this) : nullptr;
    }
    // The owner is not remembered, so getObject stays null and the tests tell parts apart by their
    // addresses.
    void setObject(IObject*) override {}
    void init() override {}
    IObject* getObject() const override { return nullptr; }
};

// Takes the global objectAIMain on construction and sets it to null on destruction, so its scope
// decides which updates are heard. Two alive at once would clash: the second takes the slot, and
// whichever ends first empties it. noticed keeps bare pointers in call order, repeats included.
class NoticeRecorder : public IObjectAIMain {
public:
    NoticeRecorder() { objectAIMain = this; }
    ~NoticeRecorder() { objectAIMain = nullptr; }
    void updateAIObject(vorn::qz::ai::IAIObject* object) override { noticed.push_back(object); }
    std::vector<vorn::qz::ai::IAIObject*> noticed;
};

RecordingObject* withAI(RecordingObject* object, CountedAI*& ai)
{
    ai = new CountedAI();
    object->setComponent(vorn::qz::ai::IID_IAIObject, ai);
    // Gives up the reference from creation. The object's component reference keeps the part alive,
    // so ai is valid only as long as the object holds it.
    ai->release();
    return object;
}

TEST_F(GridTest, TheAIHearsOfObjectsWithAnAIPartPlacedOrMovedInACuller)
{
    CountedAI *staticAI = nullptr, *moverAI = nullptr, *ghostAI = nullptr;
    // The first update runs before the recorder exists, so this placement goes unheard; the later
    // move is what puts staticAI in the list.
    RecordingObject* box = withAI(placeBox("box", 0, 0, 1), staticAI);
    placeBox("plain", 10, 0, 1);
    manager().updateObjectsInGrid();
    // Without the AI main object nobody is told.
    NoticeRecorder ai;
    RecordingObject* mover = withAI(placeBox("mover", 20, 0, 1, true, true), moverAI);
    withAI(placeBox("ghost", 30, 0, 1, false, true), ghostAI);
    box->setAbsolutePosition(Vec3(5, box->getAbsolutePosition().y, 5));
    manager().updateObjectsInGrid();
    // The moved static box, then the dynamic colliding one; the dynamic
    // object without collision is not told.
    EXPECT_EQ(ai.noticed, (std::vector<vorn::qz::ai::IAIObject*>{staticAI, moverAI}));
    ai.noticed.clear();
    // A visible dynamic object is told every update; a static one at rest not.
    mover->updateFlags(OF_VISIBLE, 0);
    manager().updateObjectsInGrid();
    // The list was cleared, so this shows one update's notices: box has not moved since, and ghost
    // still has no collision.
    EXPECT_EQ(ai.noticed, (std::vector<vorn::qz::ai::IAIObject*>{moverAI}));
}

TEST_F(GridTest, UnregisteredRefreshEntriesAreSkipped)
{
    RecordingObject* gone = placeBox("gone", 0, 0, 1);
    // Destroyed while its entry still waits for the first update, which must pass over it instead
    // of following it to a dead object. The query goes by position, so gone is not used again.
    gone->immediateDestroy();
    manager().updateObjectsInGrid();
    ObjectVector found;
    manager().getObjectsFromGrid(Vec3(0, kGround + 1, 0), 5.0f, found, nullptr);
    EXPECT_TRUE(found.empty());
}

TEST_F(GridTest, SphereQueriesAddDescendantsOneByOne)
{
    RecordingObject* root = placeBox("root", 0, 0, 2);
    RecordingObject* kept = makeChild(root, "kept");
    RecordingObject* refused = makeChild(root, "refused");
    RecordingObject* off = makeChild(root, "off");
    RecordingObject* belowOff = makeChild(off, "belowOff");
    RecordingObject* belowRefused = makeChild(refused, "belowRefused");
    // This takes the whole branch out of the walk: belowOff is left out too, though it is not
    // disabled itself.
    off->updateFlags(OF_DISABLED, 0);
    // refused stays without the flag while its child gets it, which separates being filtered from
    // being walked.
    for (IObject* o : {static_cast<IObject*>(root), static_cast<IObject*>(kept), static_cast<IObject*>(belowRefused)})
        o->updateFlags(OF_VISIBLE_IN_EDITOR, 0);
    manager().updateObjectsInGrid();

    ObjectFlagPredicator editorOnes(OF_VISIBLE_IN_EDITOR);
    // Seeded with root, which comes back only once: the query empties the list before filling it.
    ObjectVector found{root};
    manager().getObjectsFromGrid(Vec3(0, kGround + 2, 0), 1.0f, found, &editorOnes);
    // refused is filtered alone; what lies below it is still walked.
    EXPECT_EQ(found, (ObjectVector{root, kept, belowRefused}));
    EXPECT_FALSE(contains(found, belowOff));

    // The cullers' results as they are.
    ObjectFlagPredicator asIs(OF_ROOT);
    manager().getObjectsFromGrid(Vec3(0, kGround + 2, 0), 1.0f, found, &asIs);
    EXPECT_EQ(found, ObjectVector{root});

    // A second appended query expands the first one's results again.
    ObjectVector gathered;
    manager().clearGetObjectsFromGrid();
    manager().appendGetObjectsFromGrid(Vec3(0, kGround + 2, 0), 1.0f, gathered, nullptr);
    const std::size_t once = gathered.size();
    manager().appendGetObjectsFromGrid(Vec3(0, kGround + 2, 0), 1.0f, gathered, nullptr);
    // kept comes once from the first query and once for each of the two root entries the second
    // one expands: 1 + 2 = 3.
    EXPECT_EQ(std::count(gathered.begin(), gathered.end(), kept), 3);
    // root, kept, refused, belowRefused; then root again, and every entry is
    // expanded: root twice (3 each) and refused (its child) once.
    EXPECT_EQ(once, 4u);
    // 4 from before, 1 for the new root, then 3 + 1 + 3 from the expansion.
    EXPECT_EQ(gathered.size(), 12u);

    // This call appends: the seed stays in front, where getObjectsFromGrid would have dropped it.
    ObjectVector all{belowOff};
    manager().getAllObjectsFromGrid(all);
    EXPECT_EQ(all.front(), belowOff); // kept what was there
    EXPECT_TRUE(contains(all, kept));
    EXPECT_FALSE(contains(all, off));
}

TEST_F(GridTest, FrustumQueriesSeparateTheTwoSidesAndTestBoxesWhenExact)
{
    // wall and cloud overlap in x (-2 to 2 and 1 to 5) at the same depth, so the collision flag
    // alone decides which query returns them.
    RecordingObject* wall = placeBox("wall", 0, 40, 2);
    RecordingObject* cloud = placeBox("cloud", 3, 40, 2, false);
    RecordingObject* behind = placeBox("behind", 0, -600, 2);
    manager().updateObjectsInGrid();

    Frustum frustum;
    frustum.setupFrustum(1.0f, 1.0f, 1.0f, 200.0f);
    Mat4 view;
    // Only the position is set, so the frustum looks along +z at the height of the box centres:
    // wall is 40 ahead, behind is 600 the other way.
    view.setPosition(Vec3(0, kGround + 2, 0));
    frustum.transform(view);
    ObjectVector found;
    manager().getObjectsFromGrid(frustum, found, nullptr, true, 0.0f);
    EXPECT_TRUE(contains(found, wall));
    EXPECT_FALSE(contains(found, cloud));
    EXPECT_FALSE(contains(found, behind));
    manager().getNoCollisionObjectsFromGrid(frustum, found, nullptr, false, 0.0f);
    EXPECT_EQ(found, ObjectVector{cloud});
}

TEST_F(GridTest, SegmentQueriesSortByDistanceAndStopAtTheFirstRealHitWhenExact)
{
    // far is placed first, so near leading the result comes from the sorting and not from the
    // order of placement.
    RecordingObject* far = placeBox("far", 0, 60, 1);
    RecordingObject* near = placeBox("near", 0, 30, 1);
    RecordingObject* beside = placeBox("beside", 1.9f, 45, 0.2f); // its sphere, not its box, meets the line
    manager().updateObjectsInGrid();
    // The centre height of boxes of half size 1, so the segment runs through the middle of near
    // and far.
    const Vec3 start(0, kGround + 1, 0);
    ObjectVector found;
    manager().getObjectsFromGrid(start, Vec3(0, 0, 100), found, nullptr, false);
    EXPECT_EQ(found, (ObjectVector{near, far}));
    (void)beside;
    manager().getObjectsFromGrid(start, Vec3(0, 0, 100), found, nullptr, true);
    // The hit on near ends the exact search, so far is missing although it lies on the line too.
    EXPECT_EQ(found, ObjectVector{near});
}

TEST_F(GridTest, TerrainSamplingLightsEveryStaticGeometry)
{
    RecordingObject* rock = placeBox("rock", 0, 0, 1);
    // moss is not put in the grid itself; the sampling reaches it as a child of rock.
    RecordingObject* moss = attachBox(rock, "moss", 0.5f);
    RecordingObject* car = placeBox("car", 10, 0, 1, true, true);
    manager().refreshTerrainSampling();
    EXPECT_EQ(boxOf(rock)->intensity, 255.0f);
    EXPECT_EQ(boxOf(moss)->intensity, 255.0f);
    EXPECT_EQ(boxOf(car)->intensity, -1.0f); // dynamic objects are not sampled

    std::vector<Vec3> points;
    manager().getSamplePoints(Vec3(1, 0, 0), rock, points);
    ASSERT_EQ(points.size(), 5u);
    // From -pi/8 to 3pi/40: turned about the vertical axis, not symmetric.
    EXPECT_GT(points[0].z, 0.0f);
    EXPECT_LT(points[4].z, 0.0f);
    // The sines of the two end angles differ: about 0.38 for pi/8 against 0.23 for 3pi/40.
    EXPECT_GT(points[0].z, -points[4].z);
    // Half size 1 gives a sphere radius of sqrt(3), about 1.73; times 1.1 that is 1.91, and
    // cos(pi/8) = 0.924 brings x to about 1.76.
    EXPECT_NEAR(points[0].x, std::cos(0.39269908f) * boxOf(rock)->getRadius() * 1.1f, 1e-4f);
}

} // namespace
} // namespace worldtest
