// The rigid collision response: contacts between objects with their shares
// and handler answers, the corrections they become, the terrain and water
// contact with its hole and below-ground flags, and friction.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/system/SimulationRate.h"
#include "engine/world/faces/IWireLink.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "PhysicsTestSupport.h"

namespace {

using namespace physicstest;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kG = 9.82f;

class FixedMaterials : public IMaterialPhysics {
public:
    float getFrictionForMaterial(int m) override { return m == 3 ? 0.5f : 1.0f; }
    float getElasticityForMaterial(int m) override { return m == 3 ? 0.2f : 0.6f; }
    float getResistanceForMaterial(int) override { return 0.0f; }
};

class RigidResponseTest : public PhysicsTest {
protected:
    HitObject* makeRigid(const std::string& name, const Vec3& position, std::uint32_t templateClass = CID_SimpleObjectTemplate,
                         Vec3 half = Vec3(0.5f, 0.5f, 0.5f))
    {
        HitObject* o = makeBody(BodySpec(name, position, half, 1.0f, Node::Rigid, Response::None, templateClass));
        auto* r = new ResponsePhysics();
        r->setObject(o);
        attachComponent<IResponsePhysics>(o, IID_IResponsePhysics, r);
        responsePhysicsManager->addObject(o);
        return o;
    }
    static ResponsePhysics* rp(IObject* o) { return static_cast<ResponsePhysics*>(o->m_responsePhysics); }
    static PhysicsNode* node(IObject* o) { return static_cast<PhysicsNode*>(o->m_physicsNode); }
};

// A box pushed into a heavier or lighter one, or one of no mass: who takes
// the correction.
TEST_F(RigidResponseTest, MassSharesDecideWhoIsCorrected)
{
    struct Case {
        float massA, massB;
        bool aCorrected, bCorrected;
    } cases[] = {
        {1.0f, 100.0f, true, false},  // s = 100/101 > 0.95
        {100.0f, 1.0f, false, true},  // s < 0.05: the light one takes it all
        {1.0f, 1.0f, true, true},     // halves
        {0.0f, 0.0f, true, false},    // no mass at all: as against an immovable body
        {1.0f, -1.0f, true, false},   // masses that cancel out
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.massA << " vs " << c.massB);
        HitObject* a = makeRigid("a", Vec3(x, 0, 0));
        HitObject* b = makeRigid("b", Vec3(x, 0, 0.9f));
        node(a)->setMass(c.massA);
        node(b)->setMass(c.massB);
        node(a)->setPositionalSpeed(Vec3(0, 0, 1));
        rp(a)->checkObjectVsObject(a, b, kDt, 1.0f);
        EXPECT_EQ(rp(a)->contactCount() > 0, c.aCorrected);
        EXPECT_EQ(rp(b)->contactCount() > 0, c.bCorrected);
        if (c.aCorrected) {
            EXPECT_TRUE(physics::isFinite(rp(a)->getPositionalAdjusts()));
        }
        x += 10.0f;
    }
}

TEST_F(RigidResponseTest, FastContactsNeedBothHandlersSlowOnesAlwaysRespond)
{
    struct Case {
        float speed2;
        bool acceptA, acceptB;
        bool asked, impulse;
    } cases[] = {
        {0.05f, false, false, false, true},
        {0.2f, true, true, true, true},
        {0.2f, true, false, true, false},
        {0.2f, false, true, true, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        HitObject* a = makeRigid("a", Vec3(x, 0, 0));
        HitObject* b = makeRigid("b", Vec3(x, 0, 0.9f));
        node(b)->setMass(1000.0f);
        a->accept = c.acceptA;
        b->accept = c.acceptB;
        node(a)->setPositionalSpeed(Vec3(0, 0, std::sqrt(c.speed2)));
        log.clear();
        rp(a)->checkObjectVsObject(a, b, kDt, 1.0f);
        EXPECT_EQ(!log.empty(), c.asked) << c.speed2;
        EXPECT_EQ(rp(a)->contactCount() > 0, c.impulse) << c.speed2;
        if (c.asked && !c.acceptA) {
            EXPECT_EQ(log, std::vector<std::string>(4, "hit:a>b")); // b never asked
        }
        x += 10.0f;
    }
}

TEST_F(RigidResponseTest, NotMovingOnGroundAndProjectileRules)
{
    // A crate flagged as resting is not moved by a vehicle, but by a projectile.
    HitObject* vehicle = makeRigid("vehicle", Vec3(0, 0, 0));
    HitObject* crate = makeRigid("crate", Vec3(0, 0, 0.9f));
    node(vehicle)->setPositionalSpeed(Vec3(0, 0, 0.2f));
    crate->m_flags |= OF_NOT_MOVING_ON_GROUND;
    rp(vehicle)->checkObjectVsObject(vehicle, crate, kDt, 1.0f);
    EXPECT_GT(rp(vehicle)->contactCount(), 0);
    EXPECT_EQ(rp(crate)->contactCount(), 0);

    HitObject* shell = makeRigid("shell", Vec3(5, 0, 0), CID_ProjectileTemplate);
    HitObject* crate2 = makeRigid("crate2", Vec3(5, 0, 0.9f));
    crate2->m_flags |= OF_NOT_MOVING_ON_GROUND;
    node(shell)->setPositionalSpeed(Vec3(0, 0, 0.2f));
    rp(shell)->checkObjectVsObject(shell, crate2, kDt, 1.0f);
    EXPECT_GT(rp(crate2)->contactCount(), 0);

    // A projectile against a soldier: handlers asked, no impulse on either.
    HitObject* soldier = makeRigid("soldier", Vec3(10, 0, 0.9f), CID_QZSoldierTemplate);
    HitObject* bullet = makeRigid("bullet", Vec3(10, 0, 0), CID_ProjectileTemplate);
    node(bullet)->setPositionalSpeed(Vec3(0, 0, 2));
    log.clear();
    rp(bullet)->checkObjectVsObject(bullet, soldier, kDt, 1.0f);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(rp(bullet)->contactCount(), 0);
    EXPECT_EQ(rp(soldier)->contactCount(), 0);
}

TEST_F(RigidResponseTest, SoldiersPushEachOtherApartWithoutHandlers)
{
    HitObject* a = makeRigid("a", Vec3(0, 0, 0), CID_QZSoldierTemplate);
    HitObject* b = makeRigid("b", Vec3(0.6f, 0, 0), CID_QZSoldierTemplate);
    rp(a)->checkObjectVsObject(a, b, kDt, 1.0f);
    EXPECT_NEAR(a->getAbsolutePosition().x, -0.2f, 1e-5f);
    EXPECT_NEAR(b->getAbsolutePosition().x, 0.8f, 1e-5f);
    EXPECT_TRUE(log.empty());

    HitObject* c = makeRigid("c", Vec3(5, 0, 0), CID_QZSoldierTemplate);
    HitObject* d = makeRigid("d", Vec3(5, 0, 0), CID_QZSoldierTemplate);
    rp(c)->checkObjectVsObject(c, d, kDt, 1.0f);
    EXPECT_NEAR(c->getAbsolutePosition().z, -0.5f, 1e-5f);
    EXPECT_NEAR(d->getAbsolutePosition().z, 0.5f, 1e-5f);
}

TEST_F(RigidResponseTest, ImpulseMeansAndMaterialsAndSolve)
{
    FixedMaterials materials;
    materialPhysics = &materials;
    HitObject* a = makeRigid("a", Vec3(0, 5, 0));
    ResponsePhysics* r = rp(a);
    r->setPermanentGrip(PGFRollGrip);
    r->setGripState(0x80);
    r->impulseOn(Vec3(1, 0, 0), Vec3(0, -2, 0), Vec3(0, 1, 0), -0.1f, 3, 7);
    r->impulseOn(Vec3(-1, 0, 0), Vec3(0, -4, 0), Vec3(0, 1, 0), -0.3f, 3, 3);
    materialPhysics = nullptr;
    EXPECT_EQ(r->contactCount(), 2);
    EXPECT_EQ(r->gripState(), 0x80 | PGFRollGrip);
    EXPECT_NEAR(r->meanContactVelocity().y, -3.0f, 1e-6f);
    EXPECT_NEAR(r->meanContactPoint().x, 0.0f, 1e-6f);
    EXPECT_NEAR(r->getPositionalAdjusts().y, 0.3f, 1e-6f); // same sign: the largest
    EXPECT_NEAR(r->velocityCorrection().y, 4.0f, 1e-6f);
    EXPECT_NEAR(r->friction(), 0.5f, 1e-6f);
    EXPECT_NEAR(r->elasticity(), 0.2f, 1e-6f);

    r->solveImpulse(node(a));
    EXPECT_NEAR(a->getAbsolutePosition().y, 5.3f, 1e-5f);
    // J = 0.5 (1 + e) fps correction: one tick changes the speed by 0.5 (1 + e) x 4.
    EXPECT_NEAR(node(a)->getPositionalAcceleration().y, 0.5f * 1.2f * g_simulationFps * 4.0f, 1e-3f);
    EXPECT_EQ(r->getPositionalAdjusts().lengthSquared(), 0.0f);
    EXPECT_EQ(r->velocityCorrection().lengthSquared(), 0.0f);
}

TEST_F(RigidResponseTest, SpringMovesAlongTheNormalOnlyAndProjectileTumbles)
{
    HitObject* wheel = makeRigid("wheel", Vec3(0, 1, 0), CID_SpringTemplate);
    ResponsePhysics* r = rp(wheel);
    r->impulseOn(Vec3(), Vec3(0, -1, 0), Vec3(0, 1, 0), -3.0f, 0, 0);
    r->solveImpulse(node(wheel));
    EXPECT_NEAR(wheel->getAbsolutePosition().y, 2.0f, 1e-5f); // at most one normal length
    EXPECT_EQ(node(wheel)->getPositionalAcceleration().lengthSquared(), 0.0f);

    // A normal along the third row turns the projectile about its first row
    // by 10 degrees, and not about its third.
    HitObject* shell = makeRigid("shell", Vec3(4, 1, 0), CID_ProjectileTemplate);
    rp(shell)->impulseOn(Vec3(), Vec3(0, 0, -1), Vec3(0, 0, 1), -0.1f, 0, 0);
    rp(shell)->solveImpulse(node(shell));
    const Mat4& m = shell->getAbsoluteTransformation();
    EXPECT_NEAR(m.getRow(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(m.getRow(2).z), std::cos(10.0f * 3.1415927f / 180.0f), 1e-4f);
}

TEST_F(RigidResponseTest, TerrainContactDepthHolesAndBelowGround)
{
    terrain->ground = 1.0f; // a height of exactly 0 is a hole
    // Resting exactly on the ground: the four lower corners touch.
    HitObject* a = makeRigid("a", Vec3(0, 1.5f, 0));
    rp(a)->checkVsTerrain(kDt);
    EXPECT_EQ(rp(a)->contactCount(), 4);
    Vec3 point;
    EXPECT_TRUE(rp(a)->getIsIntersectingTerrain(point));
    EXPECT_NEAR(point.y, 1.0f, 1e-6f);

    HitObject* b = makeRigid("b", Vec3(10, 1.51f, 0));
    rp(b)->checkVsTerrain(kDt);
    EXPECT_EQ(rp(b)->contactCount(), 0);

    // Each touching corner takes the ground's normal where it touches.
    terrain->normal = Vec3(0.6f, 0.8f, 0.0f);
    HitObject* tilted = makeRigid("tilted", Vec3(40, 1.5f, 0));
    rp(tilted)->checkVsTerrain(kDt);
    EXPECT_EQ(rp(tilted)->contactCount(), 4);
    EXPECT_NEAR(rp(tilted)->meanContactNormal().x, 0.6f, 1e-6f);
    EXPECT_NEAR(rp(tilted)->meanContactNormal().y, 0.8f, 1e-6f);
    terrain->normal = Vec3(0, 1, 0);

    HitObject* c = makeRigid("c", Vec3(20, 1.0f, 0));
    rp(c)->addToCollisionGroup(0x1);
    rp(c)->checkVsTerrain(kDt);
    EXPECT_EQ(rp(c)->contactCount(), 0);

    // Over a hole: flagged and no contact; sunk 1.5 m below the surface
    // beside the hole it becomes below ground and gets no contacts until it
    // comes within 1 m.
    terrain->ground = 10.0f;
    terrain->holeMin = Vec2(29.0f, -10.0f);
    terrain->holeMax = Vec2(30.0f, 10.0f);
    HitObject* d = makeRigid("d", Vec3(29.5f, 8.5f, 0), CID_SimpleObjectTemplate, Vec3(0.5f, 0.5f, 0.5f));
    rp(d)->checkVsTerrain(kDt);
    EXPECT_TRUE(d->m_flags & 0x2000000);
    EXPECT_EQ(rp(d)->contactCount(), 0);
    terrain->holeMax = Vec2(29.5f, 10.0f); // half the box now over ground, 2 m deep
    rp(d)->reset();
    rp(d)->checkVsTerrain(kDt);
    EXPECT_TRUE(d->m_flags & OF_BELOW_GROUND);
    EXPECT_EQ(rp(d)->contactCount(), 0);
    terrain->holeMin = terrain->holeMax = Vec2(1e9f, 1e9f);
    d->setAbsolutePosition(Vec3(29.5f, 9.6f, 0));
    rp(d)->checkVsTerrain(kDt);
    EXPECT_FALSE(d->m_flags & OF_BELOW_GROUND);
    EXPECT_GT(rp(d)->contactCount(), 0);
}

// A rope segment: told vertex by vertex whether it touches the ground.
class WireHit : public HitObject, public IWireLink {
public:
    using HitObject::HitObject;
    bool isInLocalPCO() const override { return false; }
    void setColliding(bool on) override { told.push_back(on); }
    std::vector<bool> told;
};

TEST_F(RigidResponseTest, WireLinksAreToldWhichVerticesTouch)
{
    terrain->ground = 1.0f;
    for (float y : {1.5f, 3.0f}) {
        SCOPED_TRACE(y);
        auto* link = new WireHit(makeTemplate(CID_SimpleObjectTemplate), "link", &log);
        link->init();
        link->m_flags |= OF_HAS_COLLISION;
        attachComponent<geom::IGeometry>(link, geom::IID_IGeometry, new FakeShape(Vec3(0.5f, 0.5f, 0.5f), 1.0f));
        link->setAbsolutePosition(Vec3(40.0f * y, y, 0));
        auto* n = new PhysicsNode();
        n->setCompositeObject(link);
        physicsNodeManager->addPhysicsNode(attachComponent(link, IID_IPhysicsNode, n));
        auto* r = new ResponsePhysics();
        r->setObject(link);
        attachComponent<IResponsePhysics>(link, IID_IResponsePhysics, r);
        r->checkVsTerrain(kDt);
        ASSERT_FALSE(link->told.empty());
        const auto touching = std::count(link->told.begin(), link->told.end(), true);
        // Resting on the ground the four lower corners touch; in the air none.
        EXPECT_EQ(touching, y == 1.5f ? r->contactCount() : 0);
        EXPECT_EQ(touching, y == 1.5f ? 4 : 0);
    }
}

TEST_F(RigidResponseTest, WaterSetsDepthAndTellsTheHandler)
{
    terrain->ground = -50.0f;
    terrain->water = 1.0f;
    HitObject* a = makeRigid("a", Vec3(0, 0.7f, 0));
    log.clear();
    rp(a)->checkVsTerrain(kDt);
    EXPECT_NEAR(node(a)->getUnderWater(), 0.8f, 1e-5f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(a->lastMaterial, 1);
    a->setAbsolutePosition(Vec3(0, 3, 0));
    rp(a)->checkVsTerrain(kDt);
    EXPECT_EQ(node(a)->getUnderWater(), 0.0f);
}

// The ground under each vertex is kept while the terrain's stamp stays and
// the vertex is where it was to the bit; a new stamp (also one a collision
// handler brings about in the middle of a check), a move, or no stamp at
// all asks the terrain again.
TEST_F(RigidResponseTest, KeptGroundHoldsOnlyUnderTheSameStampAndPoint)
{
    terrain->ground = 1.0f;
    terrain->stamp = 11;
    HitObject* a = makeRigid("a", Vec3(0, 1.5f, 0));
    struct Seen {
        int heights, normals, contacts;
        float y, normalX;
    };
    auto check = [&] {
        const int h = terrain->heightAsks, n = terrain->normalAsks;
        rp(a)->reset();
        rp(a)->checkVsTerrain(kDt);
        Vec3 point;
        rp(a)->getIsIntersectingTerrain(point);
        return Seen{terrain->heightAsks - h, terrain->normalAsks - n, rp(a)->contactCount(), point.y,
                    rp(a)->meanContactNormal().x};
    };
    auto expect = [](const Seen& s, const Seen& e, const char* what) {
        EXPECT_EQ(s.heights, e.heights) << what;
        EXPECT_EQ(s.normals, e.normals) << what;
        EXPECT_EQ(s.contacts, e.contacts) << what;
        EXPECT_FLOAT_EQ(s.y, e.y) << what;
        EXPECT_FLOAT_EQ(s.normalX, e.normalX) << what;
    };
    // A first vertex that moved stands for a body that moved: only it is
    // kept, and the rest once the body stands.
    expect(check(), {8, 4, 4, 1.0f, 0.0f}, "first check: every vertex asks, the four touching the normal too");
    expect(check(), {7, 3, 4, 1.0f, 0.0f}, "standing: the first vertex kept, the rest asked and kept");
    expect(check(), {0, 0, 4, 1.0f, 0.0f}, "standing still: all kept");

    terrain->ground = 1.2f;
    terrain->normal = Vec3(0.6f, 0.8f, 0.0f);
    terrain->stamp = 12;
    expect(check(), {8, 4, 4, 1.2f, 0.6f}, "a new stamp: the new ground");
    expect(check(), {7, 3, 4, 1.2f, 0.6f}, "a new stamp: nothing kept from before");
    expect(check(), {0, 0, 4, 1.2f, 0.6f}, "kept again");

    a->setAbsolutePosition(Vec3(0.25f, 1.5f, 0));
    expect(check(), {8, 4, 4, 1.2f, 0.6f}, "moved: asked again");

    terrain->stamp = 0;
    for (int i = 0; i < 3; ++i)
        expect(check(), {8, 4, 4, 1.2f, 0.6f}, "no stamp: nothing kept");

    // A fast contact asks the handler, which here raises the ground under
    // a new stamp once: the vertices after it stand on the new ground.
    terrain->stamp = 14;
    node(a)->setPositionalSpeed(Vec3(2, 0, 0));
    check();
    expect(check(), {7, 3, 4, 1.2f, 0.6f}, "all kept under stamp 14");
    bool raised = false;
    a->onCollision = [&] {
        if (raised)
            return;
        raised = true;
        terrain->ground = 1.3f;
        terrain->stamp = 15;
    };
    const Seen s = check();
    EXPECT_TRUE(raised);
    EXPECT_EQ(s.contacts, 4);
    EXPECT_FLOAT_EQ(s.y, (1.2f + 3 * 1.3f) / 4) << "the first contact on the kept ground, the other three on the new";
    a->onCollision = nullptr;
}

// Friction of a vehicle's plain contact on flat ground (mu 1): it holds up
// to the static limit and slides at the sliding limit.
TEST_F(RigidResponseTest, StaticAndSlidingFrictionOnFlatGround)
{
    const float staticLimit = 2.25f * kG / 30.0f;
    const float slidingLimit = 1.5f * kG / 30.0f;
    struct Case {
        bool holding;
        float speed;
        float expected;
        bool holdingAfter;
    } cases[] = {
        {false, 0.3f, 0.3f, true},
        {false, 0.6f, slidingLimit, false},
        {true, 0.6f, 0.6f, true},
        {true, 1.0f, slidingLimit, false},
        {false, slidingLimit - 0.001f, slidingLimit - 0.001f, true},
    };
    ASSERT_GT(staticLimit, 0.6f);
    float x = 0.0f;
    for (const Case& c : cases) {
        HitObject* a = makeRigid("a", Vec3(x, 0.5f, 0));
        ResponsePhysics* r = rp(a);
        r->setPermanentGrip(PGFContactGrip);
        r->impulseOn(Vec3(0, -0.5f, 0), Vec3(c.speed, 0, 0), Vec3(0, 1, 0), 0.0f, 0, 0);
        r->setGripState(c.holding ? 0x81 : 0x01);
        r->addFriction(node(a), 0, 0, 0, 0, 0, 0);
        EXPECT_NEAR(node(a)->getPositionalFriction().x, -c.expected * 30.0f, 1e-3f) << c.speed;
        EXPECT_EQ((r->gripState() & 0x80) != 0, c.holdingAfter) << c.speed;
        EXPECT_EQ(r->contactCount(), 0);
        x += 10.0f;
    }

    // No contact or no grip: the holding state is lost.
    HitObject* b = makeRigid("b", Vec3(x, 0.5f, 0));
    rp(b)->setGripState(0x81);
    rp(b)->addFriction(node(b), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(rp(b)->gripState(), 0);
}

TEST_F(RigidResponseTest, SoldierOnASlopeAndRollingWheel)
{
    const float ny = std::sqrt(0.5f);
    HitObject* soldier = makeRigid("soldier", Vec3(0, 1, 0), CID_QZSoldierTemplate);
    ResponsePhysics* r = rp(soldier);
    r->setPermanentGrip(PGFContactGrip);
    r->impulseOn(Vec3(), Vec3(5, 0, 0), Vec3(0, ny, ny), 0.0f, 0, 0);
    r->addFriction(node(soldier), 0, 0, 0, 0, 0, 0);
    const float sliding = 4.8f * kG / 30.0f * std::pow(ny, 5.0f);
    EXPECT_NEAR(node(soldier)->getPositionalFriction().length(), sliding * 30.0f, 1e-3f);
    EXPECT_NEAR(std::pow(ny, 5.0f), 0.177f, 1e-3f);

    // A rolling wheel resists only sliding along its axle (its x axis).
    HitObject* wheel = makeRigid("wheel", Vec3(5, 1, 0));
    rp(wheel)->setPermanentGrip(PGFRollGrip);
    rp(wheel)->impulseOn(Vec3(), Vec3(0.3f, 0, 2.0f), Vec3(0, 1, 0), 0.0f, 0, 0);
    rp(wheel)->addFriction(node(wheel), 0, 0, 0, 0, 0, 0);
    EXPECT_NEAR(node(wheel)->getPositionalFriction().x, -9.0f, 1e-3f);
    EXPECT_NEAR(node(wheel)->getPositionalFriction().z, 0.0f, 1e-5f);
}

TEST_F(RigidResponseTest, WheelSpinWrapsAndIgnoresHugeSpins)
{
    HitObject* wheel = makeRigid("wheel", Vec3(0, 1, 0));
    ResponsePhysics* r = rp(wheel);
    r->SpinWheel(10.0f);
    EXPECT_EQ(r->wheelAngle(), 0.0f); // no roll or engine grip: no spin
    r->setPermanentGrip(PGFRollGrip);
    r->setWheelAngle(350.0f);
    r->SpinWheel(10.0f); // radius 0.5: 20 degrees
    EXPECT_NEAR(r->wheelAngle(), 10.0f, 1e-4f);
    r->SpinWheel(20000.0f);
    EXPECT_NEAR(r->wheelAngle(), 10.0f, 1e-4f);
    r->SpinWheel(std::nanf(""));
    EXPECT_NEAR(r->wheelAngle(), 10.0f, 1e-4f);
}

TEST_F(RigidResponseTest, CollisionPassRunsThroughTheManager)
{
    terrain->ground = 1.0f;
    HitObject* a = makeRigid("a", Vec3(0, 1.4f, 0));
    rp(a)->setPermanentGrip(PGFContactGrip);
    node(a)->setPositionalSpeed(Vec3(0.2f, -1.0f, 0));
    responsePhysicsManager->update(kDt, nullptr);
    EXPECT_NEAR(a->getAbsolutePosition().y, 1.5f, 1e-5f); // lifted out of the ground
    EXPECT_GT(node(a)->getPositionalAcceleration().y, 0.0f);
    EXPECT_LT(node(a)->getPositionalFriction().x, 0.0f);
    EXPECT_EQ(rp(a)->contactCount(), 0);
}

} // namespace
