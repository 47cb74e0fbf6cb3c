// Bodies whose shape sits in the levels of a level-of-detail child drag,
// turn, collide and are listed like bodies with a shape of their own.

#include <gtest/gtest.h>

#include "LodFakes.h"
#include "PhysicsTestSupport.h"
#include "engine/world/physics/ResponsePhysics.h"

namespace physicstest {
namespace {

constexpr float kDt = 1.0f / 30.0f;

class LodPhysicsTest : public PhysicsTest {
protected:
    // Moves the body's shape into the highest of two levels of a new
    // level-of-detail child, as a template with levels added builds it;
    // the other level gets a shape of the same size that must stay unused.
    FakeShape* shapeIntoLevels(IObject* body)
    {
        auto* shape = shapeOf(body);
        shape->addRef();
        body->setComponent(geom::IID_IGeometry, nullptr);
        auto* lod = new worldtest::FakeLodObject(&m_lodTemplate, CID_DistCompareLodSelector);
        lod->init();
        body->addChild(lod);
        auto* low = new RecordingObject(nullptr, "low");
        low->init();
        lod->addChild(low);
        auto* high = new RecordingObject(nullptr, "high");
        high->init();
        lod->addChild(high);
        m_unused = new FakeShape(-shape->box.min, shape->getRadius());
        attachComponent<geom::IGeometry>(low, geom::IID_IGeometry, m_unused);
        attachComponent<geom::IGeometry>(high, geom::IID_IGeometry, shape);
        if (body->m_responsePhysics)
            body->m_responsePhysics->setDirtyCollisionLodCache();
        return shape;
    }

    HitObject* rigidBody(const std::string& name, const Vec3& p, bool inLevels)
    {
        BodySpec spec{name, p};
        spec.response = Response::None;
        HitObject* o = makeBody(spec);
        auto* r = new ResponsePhysics();
        r->setObject(o);
        attachComponent<IResponsePhysics>(o, IID_IResponsePhysics, r);
        if (inLevels)
            shapeIntoLevels(o);
        return o;
    }

    static PhysicsNode& node(IObject* o) { return *static_cast<PhysicsNode*>(o->m_physicsNode); }
    static ResponsePhysics& rp(IObject* o) { return *static_cast<ResponsePhysics*>(o->m_responsePhysics); }

    FakeShape* m_unused = nullptr;

private:
    worldtest::TestTemplateOf<CID_LodObjectTemplate> m_lodTemplate;
};

TEST_F(LodPhysicsTest, LevelShapeDragsAndTurnsLikeAnOwnShape)
{
    basicPhysicsSystem->setGravity(0.0f);
    HitObject* own = rigidBody("own", Vec3(), false);
    HitObject* lod = rigidBody("lod", Vec3(20, 0, 0), true);
    ASSERT_EQ(lod->m_geometry, nullptr);
    for (IObject* o : {static_cast<IObject*>(own), static_cast<IObject*>(lod)}) {
        node(o).setDrag(0.1f);
        node(o).setUnderWater(0.5f);
        node(o).setPositionalSpeed(Vec3(3, 1, 2));
        node(o).setRotationalSpeed(Vec3(0.5f, 1, 0.2f));
        node(o).updatePhysics(kDt);
    }
    const Vec3 v = node(own).getPositionalSpeed();
    const Vec3 w = node(own).getRotationalSpeed();
    EXPECT_LT(v.x, 3.0f); // dragged
    EXPECT_LT(w.y, 1.0f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(node(lod).getPositionalSpeed()[a], v[a], 1e-6f) << a;
        EXPECT_NEAR(node(lod).getRotationalSpeed()[a], w[a], 1e-6f) << a;
    }
}

TEST_F(LodPhysicsTest, LevelShapeIsListedLikeAnOwnShape)
{
    BodySpec spec{"truck"};
    spec.half = Vec3(1.0f, 0.5f, 2.0f);
    spec.response = Response::None;
    HitObject* own = makeBody(spec);
    node(own).setMass(500.0f);
    const std::string alone = physicsNodeManager->listProperties();
    const std::string ownName = own->m_template->getName();
    ASSERT_EQ(alone.rfind(ownName + "\nsize:    X:2.000000 Y:1.000000 Z:4.000000\n", 0), 0u) << alone;

    spec.name = "tower";
    HitObject* lod = makeBody(spec);
    node(lod).setMass(500.0f);
    shapeIntoLevels(lod);
    // The newest body comes first, with the same block as its twin.
    EXPECT_EQ(physicsNodeManager->listProperties(),
              lod->m_template->getName() + alone.substr(ownName.size()) + alone);
}

// A box driven into another, each with its shape of its own or in levels:
// the one in levels gives its vertices when it moves and its faces when it
// is hit, and both take their share of the contact.
TEST_F(LodPhysicsTest, LevelShapeCollidesWithBodies)
{
    struct Case {
        bool moverInLevels, hitInLevels;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moverInLevels << c.hitInLevels);
        HitObject* a = rigidBody("a", Vec3(x, 0, 0), c.moverInLevels);
        HitObject* b = rigidBody("b", Vec3(x, 0, 0.9f), c.hitInLevels);
        FakeShape* unusedOfB = c.hitInLevels ? m_unused : nullptr;
        node(a).setPositionalSpeed(Vec3(0, 0, 1));
        rp(a).checkObjectVsObject(a, b, kDt, 1.0f);
        EXPECT_GT(rp(a).contactCount(), 0);
        EXPECT_GT(rp(b).contactCount(), 0);
        EXPECT_TRUE(node(b).getColliding());
        if (unusedOfB) {
            EXPECT_EQ(unusedOfB->segmentTests, 0); // the highest level answers
        }
        x += 10.0f;
    }
}

// A shot into a wall whose faces are in levels, among walls of their own.
TEST_F(LodPhysicsTest, LevelShapeStopsShots)
{
    const auto wall = [this](const std::string& name, const Vec3& p) {
        const Vec3 half(0.5f, 5.0f, 5.0f);
        BodySpec spec{name, p, half, half.length()};
        spec.node = Node::Static;
        spec.response = Response::Static;
        return makeBody(spec);
    };
    const auto shoot = [this](const Vec3& from) {
        BodySpec spec{"p", from, Vec3(0.05f, 0.05f, 0.05f), 0.1f, Node::Point, Response::Point,
                      CID_ProjectileTemplate};
        HitObject* p = makeBody(spec);
        p->m_physicsNode->setPositionalSpeed(Vec3(300, 0, 0));
        log.clear();
        responsePhysicsManager->resetCachedCollisionObjects();
        responsePhysicsManager->reset();
        responsePhysicsManager->update(kDt, nullptr);
        return p;
    };
    HitObject* tower = wall("tower", Vec3(3, 0, 0));
    FakeShape* faces = shapeIntoLevels(tower);
    wall("far", Vec3(7, 0, 0));
    HitObject* p = shoot(Vec3(10, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"hit:p>tower"}));
    EXPECT_EQ(p->lastNormal, Vec3(-1, 0, 0));
    EXPECT_NEAR(p->lastOffset.x, 2.5f - 10.0f, 1e-4f);
    EXPECT_GT(faces->segmentTests, 0);
    EXPECT_EQ(m_unused->segmentTests, 0);
}

} // namespace
} // namespace physicstest
