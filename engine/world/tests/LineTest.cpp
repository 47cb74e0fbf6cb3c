#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GridFixtures.h"
#include "engine/world/objects/ObjectPredicator.h"

namespace worldtest {
namespace {

class LineTest : public GridTest {
protected:
    bool line(IObject*& hit, Vec3& point, const Vec3& start, const Vec3& delta, ObjectPredicator* predicator,
              bool dynamic = true, int* material = nullptr)
    {
        Vec3 normal;
        int unused = 0;
        return manager().intersectLine(hit, point, normal, material ? *material : unused, start, delta, predicator,
                                       dynamic, false);
    }
    ObjectFlagPredicator m_any{0};
};

TEST_F(LineTest, DegenerateCallsAndMissesLeaveTheRightTraces)
{
    RecordingObject* box = placeBox("box", 0, 30, 1);
    manager().updateObjectsInGrid();
    const Vec3 start(0, kGround + 1, 0);
    IObject* hit = box;
    Vec3 point;
    EXPECT_FALSE(line(hit, point, start, Vec3(0, 0, 100), nullptr));
    EXPECT_FALSE(line(hit, point, start, Vec3(0, 0, 0), &m_any));
    EXPECT_FALSE(manager().raycast(start, Vec3(0, 0, 0), nullptr, nullptr, nullptr, true, true, nullptr));
    Vec3 normal;
    int material = 77;
    EXPECT_FALSE(manager().intersectLineWithSpheres(hit, point, normal, material, start, Vec3(), nullptr, nullptr,
                                                   0.0f, false));
    // No candidate: the hit object is left as it was.
    EXPECT_FALSE(line(hit, point, start, Vec3(0, 0, -100), &m_any));
    EXPECT_EQ(hit, box);
    // A candidate that is not hit: the hit object becomes null.
    EXPECT_FALSE(line(hit, point, Vec3(1.5f, kGround + 1, 0), Vec3(0, 0, 100), &m_any));
    EXPECT_EQ(hit, nullptr);
    // A hit writes no material.
    EXPECT_TRUE(line(hit, point, start, Vec3(0, 0, 100), &m_any, true, &material));
    EXPECT_EQ(material, 77);
    EXPECT_EQ(hit, box);
    EXPECT_NEAR(point.z, 29.0f, 1e-3f);
}

TEST_F(LineTest, IntersectLineReportsTheNearestHitWhateverTheCullerOrder)
{
    RecordingObject* far = placeBox("far", 0, 60, 1);
    manager().updateObjectsInGrid(); // far sits in the static binary tree
    RecordingObject* near = placeBox("near", 0, 30, 1, true, true);
    manager().updateObjectsInGrid(); // near in the dynamic quad tree
    const Vec3 start(0, kGround + 1, 0);
    IObject* hit = nullptr;
    Vec3 point;
    ASSERT_TRUE(line(hit, point, start, Vec3(0, 0, 100), &m_any));
    EXPECT_EQ(hit, near);
    EXPECT_TRUE(line(hit, point, start, Vec3(0, 0, 100), &m_any, false));
    EXPECT_EQ(hit, far);

    // raycast answers the first hit in culler order, the static tree's
    // first; its flags come as (vegetation, dynamic).
    CountingCollider* farCollider = boxOf(far)->collider;
    CountingCollider* nearCollider = boxOf(near)->collider;
    farCollider->calls = nearCollider->calls = 0;
    float distance = 1234.0f;
    EXPECT_TRUE(manager().raycast(start, Vec3(0, 0, 100), nullptr, nullptr, nullptr, false, true, &distance));
    EXPECT_EQ(farCollider->calls, 1);
    EXPECT_EQ(nearCollider->calls, 0);
    EXPECT_NE(distance, 1234.0f);
    far->updateFlags(0, OF_IN_GRID);
    EXPECT_FALSE(manager().raycast(start, Vec3(0, 0, 100), nullptr, nullptr, nullptr, true, false, &distance));
    EXPECT_TRUE(manager().raycast(start, Vec3(0, 0, 100), nullptr, nullptr, nullptr, false, true, nullptr));
    EXPECT_EQ(nearCollider->calls, 1);
}

// A box of half size 4 (sphere radius 6.93): a line along z at the lateral
// offset d crosses the sphere over 2 * sqrt(48 - d^2) and misses the box.
TEST_F(LineTest, IntersectLineStepsThroughTheSphereInPiecesShorterThanTwo)
{
    struct Case {
        float piece;
        int steps;
    };
    for (const Case& c : {Case{10.5f, 6}, Case{1.9f, 1}, Case{10.0f, 6}}) {
        RecordingObject* box = placeBox("box", 0, 30, 4.0f);
        manager().updateObjectsInGrid();
        const float d = std::sqrt(48.0f - c.piece * c.piece / 4.0f);
        CountingCollider* collider = boxOf(box)->collider;
        collider->calls = 0;
        IObject* hit = nullptr;
        Vec3 point;
        EXPECT_FALSE(line(hit, point, Vec3(d, kGround + 4, 0), Vec3(0, 0, 100), &m_any));
        EXPECT_EQ(collider->calls, c.steps) << c.piece;
        EXPECT_NEAR(collider->lastMovement.length(), c.piece / static_cast<float>(c.steps), 1e-3f);
        box->immediateDestroy();
    }
}

TEST_F(LineTest, ThePredicatorsFlagsChooseTheDescendantsTested)
{
    // The line passes the child's box (z 40), not the root's (z 30).
    RecordingObject* root = placeBox("root", 0, 30, 1);
    RecordingObject* child = attachBox(root, "child", 1.0f);
    child->setRelativePosition(Vec3(0, 0, 10));
    manager().updateObjectsInGrid();
    const Vec3 start(-50, kGround + 1, 40);
    IObject* hit = nullptr;
    Vec3 point;
    ObjectFlagPredicator colliding(OF_HAS_COLLISION);
    EXPECT_FALSE(line(hit, point, start, Vec3(100, 0, 0), &colliding)); // the child lacks 0x100
    child->updateFlags(OF_HAS_COLLISION, 0);
    ASSERT_TRUE(line(hit, point, start, Vec3(100, 0, 0), &colliding));
    EXPECT_EQ(hit, child);
    EXPECT_NEAR(point.x, -1.0f, 1e-3f);
    ObjectFlagPredicator candidatesOnly(OF_ROOT);
    EXPECT_FALSE(line(hit, point, start, Vec3(100, 0, 0), &candidatesOnly));

    // raycast walks the same tree through getChilds; a stop predicator
    // that holds for the child leaves it out.
    EXPECT_TRUE(manager().raycast(start, Vec3(100, 0, 0), nullptr, nullptr, nullptr, false, true, nullptr));
    ObjectFlagPredicator stopAtChild(OF_HAS_COLLISION | OF_CHILD_MOVED);
    child->m_flags |= OF_CHILD_MOVED;
    EXPECT_FALSE(manager().raycast(start, Vec3(100, 0, 0), nullptr, &stopAtChild, nullptr, false, true, nullptr));
    EXPECT_FALSE(manager().raycast(start, Vec3(100, 0, 0), &candidatesOnly, nullptr, nullptr, false, true, nullptr));
}

// Refuses, as a stop predicator, the objects it is given.
class RefusingPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* object) override { return refused.count(object) != 0; }
    unsigned int getFlags() const override { return 0; }
    bool performCulling(IObject*) override { return true; }
    std::set<IObject*> refused;
};

// Among moving boxes along a line that crosses from the -x half of the
// level into the +x half (which the quad tree walks first, so its order
// is not the order along the line), one reached by its sphere but missed
// by its box, raycast tests the candidates the stop predicator lets
// through in the dynamic tree's order and ends at the first whose box is
// hit: each box before it tested once, none after it.
TEST_F(LineTest, RaycastEndsAtTheFirstHitInTheDynamicTreesOrder)
{
    std::vector<RecordingObject*> boxes;
    for (float x : {-40.0f, -15.0f, 10.0f, 35.0f})
        boxes.push_back(placeBox("x" + std::to_string(static_cast<int>(x)), x, x + 70.0f, 1, true, true));
    // 6.2 from the line: inside its sphere (6.93), outside its box (5.66 across the line).
    RecordingObject* grazed = placeBox("grazed", 26.38f, 87.62f, 4, true, true);
    boxes.push_back(grazed);
    manager().updateObjectsInGrid();
    const Vec3 start(-60, kGround + 1, 10);
    const Vec3 delta(120, 0, 120);
    std::vector<std::pair<float, IObject*>> order;
    manager().getDynamicCollisionCuller()->getObjects(start, delta, order);
    ASSERT_EQ(order.size(), boxes.size());
    ASSERT_NE(order.front().second, boxes.front()); // the walk's order, not the line's

    const std::vector<std::set<std::string>> stops = {
        {}, {"x10"}, {"x10", "x35"}, {"x10", "x35", "x-40"}, {"x10", "x35", "x-40", "x-15"}};
    for (const std::set<std::string>& stopped : stops) {
        RefusingPredicator stop;
        for (RecordingObject* box : boxes) {
            boxOf(box)->collider->calls = 0;
            if (stopped.count(box->label()))
                stop.refused.insert(box);
        }
        float distance = -1.0f;
        const bool hit = manager().raycast(start, delta, nullptr, &stop, nullptr, false, true, &distance);
        bool ended = false;
        for (const auto& [t, object] : order) {
            auto* box = static_cast<RecordingObject*>(object);
            const int calls = boxOf(box)->collider->calls;
            if (ended || stop.refused.count(box)) {
                EXPECT_EQ(calls, 0) << box->label();
                continue;
            }
            EXPECT_EQ(calls, 1) << box->label();
            if (box != grazed)
                ended = true;
        }
        EXPECT_EQ(hit, ended) << stopped.size();
        EXPECT_EQ(distance != -1.0f, hit) << stopped.size();
    }
}

TEST_F(LineTest, RaycastTestsTheRequestedCollisionLevelAndRestoresIt)
{
    RecordingObject* box = placeBox("box", 0, 30, 1, true, false, 0.0f, 3);
    manager().updateObjectsInGrid();
    LeveledMesh* mesh = boxOf(box)->leveled;
    const Vec3 start(0, kGround + 1, 0);
    for (unsigned int requested : {7u, 0u}) {
        mesh->testedAt.clear();
        EXPECT_TRUE(manager().raycast(start, Vec3(0, 0, 100), nullptr, nullptr, &requested, false, true, nullptr));
        EXPECT_EQ(mesh->testedAt, std::vector<int>{requested == 7u ? 2 : 0});
        EXPECT_EQ(mesh->getCollisionLod(), 1);
    }
    mesh->testedAt.clear();
    EXPECT_TRUE(manager().raycast(start, Vec3(0, 0, 100), nullptr, nullptr, nullptr, false, true, nullptr));
    EXPECT_EQ(mesh->testedAt, std::vector<int>{1});
}

TEST_F(LineTest, IntersectLineWithSpheresTestsTheLineNotTheSide)
{
    // A root without a collider ahead of the start, with a box child behind it.
    RecordingObject* root = makeObject("root");
    auto* plain = new FakeGeometry();
    plain->box.min = Vec3(-1, -1, -1);
    plain->box.max = Vec3(1, 1, 1);
    plain->radius = 1.7f;
    root->setComponent(geom::IID_IGeometry, plain);
    plain->release();
    root->updateFlags(OF_HAS_COLLISION, 0);
    root->updateFlags(OF_IN_GRID, 0);
    root->setAbsolutePosition(Vec3(0, kGround + 1, 5));
    RecordingObject* behind = attachBox(root, "behind", 1.0f);
    behind->setRelativePosition(Vec3(0, 0, -10));
    manager().updateObjectsInGrid();

    const Vec3 start(0, kGround + 1, 0);
    IObject* hit = nullptr;
    Vec3 point, normal;
    int material = 3;
    ASSERT_TRUE(manager().intersectLineWithSpheres(hit, point, normal, material, start, Vec3(0, 0, 10), nullptr,
                                                  nullptr, 0.0f, false));
    EXPECT_EQ(hit, behind);
    EXPECT_NEAR(point.z, -5.0f, 1e-4f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-4f); // u = (0, 0, 1) from the centre towards the start
    EXPECT_EQ(material, 3);
    // Too short to reach the sphere's near surface.
    EXPECT_FALSE(manager().intersectLineWithSpheres(hit, point, normal, material, start, Vec3(0, 0, 3), nullptr,
                                                   nullptr, 0.0f, false));
}

} // namespace
} // namespace worldtest
