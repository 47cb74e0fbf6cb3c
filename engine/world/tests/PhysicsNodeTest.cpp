// Rigid, point and static bodies and the node manager.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/math/MathUtils.h"

#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

class NodeTest : public PhysicsTest {
protected:
    // Builds a body with the default node kind and no collision response, so that only the forces
    // a test sets act on it. The template class is a parameter because soldiers sleep and drag
    // differently.
    RecordingObject* rigid(const std::string& name, std::uint32_t cls = CID_SimpleObjectTemplate)
    {
        BodySpec spec{name};
        spec.response = Response::None;
        spec.templateClass = cls;
        return makeBody(spec);
    }
    // The unchecked downcast is valid only for bodies of the default node kind. Tests with
    // Node::Point or Node::Static go through the m_physicsNode interface instead.
    static PhysicsNode& node(IObject* o) { return *static_cast<PhysicsNode*>(o->m_physicsNode); }
};

TEST_F(NodeTest, RootBodyFallsUnderGravityFromTheSecondStep)
{
    auto* o = rigid("crate");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    n.setGravityModifier(2.0f);
    // Gravity is added at the end of a step and integrated by the next one. The first step
    // therefore leaves an acceleration of -29.46 and no speed, the second gives -29.46 / 30 =
    // -0.982, and the third doubles that.
    n.updatePhysics(kDt);
    EXPECT_FLOAT_EQ(n.getPositionalAcceleration().y, -14.73f * 2.0f);
    EXPECT_FLOAT_EQ(n.getPositionalSpeed().y, 0.0f);
    n.updatePhysics(kDt);
    EXPECT_FLOAT_EQ(n.getPositionalSpeed().y, -14.73f * 2.0f * kDt);
    n.updatePhysics(kDt);
    EXPECT_FLOAT_EQ(n.getPositionalSpeed().y, 2.0f * -14.73f * 2.0f * kDt);
    EXPECT_LT(o->getAbsolutePosition().y, 0.0f);
}

TEST_F(NodeTest, BodyAtRestSleepsInTheHundredthStepAndSoldiersNever)
{
    // Without gravity and drag the small speed of 0.1 stays as it is, and it is low enough to
    // count as rest.
    basicPhysicsSystem->setGravity(0.0f);
    auto* crate = rigid("crate");
    auto* soldier = rigid("soldier", CID_QZSoldierTemplate);
    for (auto* o : {crate, soldier}) {
        node(o).setDrag(0.0f);
        node(o).setPositionalSpeed(Vec3(0.1f, 0, 0));
    }
    node(crate).updatePhysics(kDt);
    node(soldier).updatePhysics(kDt);
    // The crate's counter drops by one in a quiet step, while the soldier's stays at its full 100.
    EXPECT_EQ(node(crate).getSleepiness(), 99);
    EXPECT_EQ(node(soldier).getSleepiness(), 100);
    // Runs 98 more steps, 99 with the one above, so the body must still be awake. The next step is
    // the hundredth: it puts the body to sleep and also clears the remaining 0.1 of speed.
    for (int i = 2; i < 100; ++i)
        node(crate).updatePhysics(kDt);
    EXPECT_FALSE(node(crate).isSleeping());
    node(crate).updatePhysics(kDt);
    EXPECT_TRUE(node(crate).isSleeping());
    EXPECT_EQ(node(crate).getPositionalSpeed(), Vec3());
}

TEST_F(NodeTest, SleepingBodyWokenByAccelerationIntegratesInTheSameStep)
{
    auto* o = rigid("crate");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    n.setIsSleeping();
    // Interval and count are given values other than those after waking, so that the checks below
    // show that waking resets both.
    n.setFrameInterval(4);
    n.setFrameCount(3);
    // The squared length is 2.5, enough to wake the body. The same step must also integrate it,
    // giving about 1.5811 / 30 = 0.0527; a body that only woke up here would lose the push.
    n.setPositionalAcceleration(Vec3(0, 0, std::sqrt(2.5f)));
    n.updatePhysics(kDt);
    EXPECT_EQ(n.getSleepiness(), 100);
    EXPECT_TRUE(n.getJustWokeUp());
    EXPECT_TRUE(n.getColliding());
    EXPECT_EQ(n.getFrameInterval(), 1);
    EXPECT_EQ(n.getFrameCount(), 0);
    EXPECT_NEAR(n.getPositionalSpeed().z, std::sqrt(2.5f) * kDt, 1e-6f);
}

TEST_F(NodeTest, OverlongAccelerationIsShortenedAndOverlongFrictionDropped)
{
    auto* o = rigid("crate");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    basicPhysicsSystem->setGravity(0.0f);

    // With a step of 1.0 the speed gained equals the acceleration used, so the result shows the
    // limit directly: 2000 is cut to a length of 1000, not rejected.
    n.setPositionalAcceleration(Vec3(0, 0, 2000.0f));
    n.updatePhysics(1.0f);
    EXPECT_FLOAT_EQ(n.getPositionalSpeed().z, 1000.0f);

    // Clears the speed of 1000 from the step above, which would otherwise hide whether the
    // friction was dropped.
    n.reset();
    n.setPositionalFriction(Vec3(300.0f, 0, 0));
    n.updatePhysics(1.0f);
    EXPECT_EQ(n.getPositionalSpeed(), Vec3());

    n.reset();
    // Friction of 250 is ignored as a whole, so the turning speed stays exactly zero. The 150
    // below passes, which puts the limit somewhere between the two.
    n.setRotationalFriction(Vec3(250.0f, 0, 0));
    n.updatePhysics(0.1f);
    EXPECT_EQ(n.getRotationalSpeed(), Vec3());
    n.setRotationalFriction(Vec3(150.0f, 0, 0));
    n.updatePhysics(0.1f);
    EXPECT_GT(n.getRotationalSpeed().x, 0.0f);
}

// The turning speed after a step is the speed plus the change the push and
// the friction make along the body's axes, to the bit, zeros' signs
// included: also where both are zeros of either sign, whose change is a
// zero that turns a -0 of the speed into 0 or leaves it.
TEST_F(NodeTest, TurningSpeedTakesTheChangeToTheBitAlsoForZeroPushes)
{
    const float z = 0.0f, nz = -0.0f;
    // The value 1e-40 is below the smallest normal float, so it would turn into zero if subnormal
    // numbers were flushed.
    const std::vector<Vec3> speeds = {Vec3(z, z, z),       Vec3(nz, nz, nz),    Vec3(nz, 0.5f, z),
                                      Vec3(1e-3f, -2, nz), Vec3(1e-40f, z, -3), Vec3(0.2f, -0.4f, 0.1f)};
    const std::vector<Vec3> pushes = {Vec3(z, z, z), Vec3(nz, nz, nz), Vec3(nz, z, nz), Vec3(0.5f, nz, z)};
    const std::vector<Vec3> frictions = {Vec3(z, z, z), Vec3(nz, z, nz), Vec3(z, -0.25f, z)};
    Mat4 turned;
    setRotateAboutLine(turned, 30.0f, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 inertia = getGeometryInertia(Vec3(1.0f, 1.0f, 1.0f)); // the unit box of rigid()
    auto* o = rigid("top");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    int cases = 0;
    // Two frames, six speeds, four pushes and three frictions make 144 cases, numbered in the
    // trace. The turned frame matters because its axes differ from the world axes, so the
    // projections mix components.
    for (const Mat4& frame : {Mat4(), turned})
        for (const Vec3& w : speeds)
            for (const Vec3& push : pushes)
                for (const Vec3& friction : frictions) {
                    SCOPED_TRACE(testing::Message() << "case " << cases++);
                    // One body serves all cases, so its frame is put back and its motion cleared
                    // before the new values go in; a reset after the setters would wipe them.
                    o->setAbsoluteTransformation(frame);
                    n.reset();
                    n.setRotationalSpeed(w);
                    n.setRotationalAcceleration(push);
                    n.setRotationalFriction(friction);
                    // The grouping must mirror the step: push and friction are summed first, each
                    // axis is scaled by its own kDt / inertia, and the speed is added last. Float
                    // addition is not associative, so another order can change the last bit.
                    const Vec3 s = push + friction;
                    const Vec3 expected = w + (physics::project(s, frame.getRow(0)) * (kDt / inertia.x) +
                                               physics::project(s, frame.getRow(1)) * (kDt / inertia.y) +
                                               physics::project(s, frame.getRow(2)) * (kDt / inertia.z));
                    n.updatePhysics(kDt);
                    const Vec3 after = n.getRotationalSpeed();
                    // Compares bit patterns because == on floats takes 0 and -0 as equal and would
                    // miss a wrong sign.
                    for (int k = 0; k < 3; ++k)
                        EXPECT_EQ(std::bit_cast<std::uint32_t>(after[k]), std::bit_cast<std::uint32_t>(expected[k]))
                            << "component " << k << ": " << after[k] << " against " << expected[k];
                    // A step uses up both inputs, so a push acts once and has to be given again
                    // for the next step.
                    EXPECT_EQ(n.getRotationalAcceleration(), Vec3());
                    EXPECT_EQ(n.getRotationalFriction(), Vec3());
                }
}

TEST_F(NodeTest, NonFiniteValuesNeverReachSpeedsOrTheOwner)
{
    auto* o = rigid("crate");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    // Taken before any bad value goes in, as the reference for the owner's frame and position.
    const Mat4 before = o->getAbsoluteTransformation();
    n.setPositionalAcceleration(Vec3(kNan, 0, 0));
    n.setRotationalAcceleration(Vec3(0, std::numeric_limits<float>::infinity(), 0));
    n.setPositionalFriction(Vec3(0, 0, kNan));
    n.updatePhysics(kDt);
    EXPECT_EQ(n.getPositionalSpeed(), Vec3());
    EXPECT_EQ(n.getRotationalSpeed(), Vec3());

    Mat4 bad;
    // A single bad element is enough for the whole matrix to be refused; the owner keeps the frame
    // it had.
    bad(1, 2) = kNan;
    n.setAbsoluteTransformation(bad);
    n.setAbsolutePosition(Vec3(kNan, 0, 0));
    EXPECT_EQ(o->getAbsoluteTransformation().getRow(1), before.getRow(1));
    EXPECT_EQ(o->getAbsolutePosition(), before.getPosition());

    // Zero mass makes the drag infinite: it is dropped, not integrated.
    n.setDrag(0.5f);
    n.setMass(0.0f);
    n.setPositionalSpeed(Vec3(3, 0, 0));
    n.updatePhysics(kDt);
    EXPECT_TRUE(std::isfinite(n.getPositionalSpeed().x));
}

TEST_F(NodeTest, ChildBodyRestsAndForwardsForcesToItsParent)
{
    auto* parent = rigid("tank");
    auto* child = rigid("turret");
    parent->addChild(child);
    PhysicsNode& c = node(child);
    // A body whose object has a parent does not move on its own, so a speed set on it reads back
    // as zero.
    c.setPositionalSpeed(Vec3(1, 2, 3));
    EXPECT_EQ(c.getPositionalSpeed(), Vec3());
    EXPECT_EQ(c.getRotationalSpeed(), Vec3());
    // The push reaches the parent whole and also turns it. The point lies (1, 0, 0) from the
    // parent's position, and (1, 0, 0) x (0, 5, 0) = (0, 0, 5).
    c.addAccelerationAtAbsolutePosition(parent->getAbsolutePosition() + Vec3(1, 0, 0), Vec3(0, 5, 0));
    EXPECT_EQ(node(parent).getPositionalAcceleration(), Vec3(0, 5, 0));
    EXPECT_EQ(node(parent).getRotationalAcceleration(), Vec3(0, 0, 5));
    // Stepping the child adds no gravity to it and takes over the parent's sleepiness, so both
    // fall asleep and wake together.
    c.updatePhysics(kDt);
    EXPECT_EQ(c.getPositionalAcceleration(), Vec3());
    EXPECT_EQ(c.getSleepiness(), node(parent).getSleepiness());
}

TEST_F(NodeTest, FrictionIsTheMeanOfOneStepsContributions)
{
    auto* o = rigid("crate");
    PhysicsNode& n = node(o);
    n.addFrictionAtAbsolutePosition(o->getAbsolutePosition(), Vec3(2, 0, 0));
    n.addFrictionAtAbsolutePosition(o->getAbsolutePosition(), Vec3(4, 0, 0));
    // The getter gives (2 + 4) / 2 = 3, not the sum of 6, so several contacts in one step do not
    // multiply the friction.
    EXPECT_EQ(n.getPositionalFriction(), Vec3(3, 0, 0));
    EXPECT_FLOAT_EQ(n.getFrictionCount(), 2.0f);
}

TEST_F(NodeTest, CorrectedSpeedIgnoresTheVerticalPartOfABodyThatStayedLevel)
{
    auto* o = rigid("jeep");
    PhysicsNode& n = node(o);
    n.setDrag(0.0f);
    basicPhysicsSystem->setGravity(0.0f);
    // With a step of 1.0 the body rises by exactly its speed. The height is not put back between
    // the rounds: it goes to 0.04 and then to 0.09, so the rise must be measured from the previous
    // step, not from the start.
    for (float rise : {0.04f, 0.05f}) {
        n.setPositionalSpeed(Vec3(0, rise, 0));
        n.updatePhysics(1.0f);
        // Set after the step, as the correction combines the last movement with the current speed.
        // After a rise of 0.04 the y part of 2 is removed; after 0.05 it stays.
        n.setPositionalSpeed(Vec3(1, 2, 3));
        const Vec3 corrected = n.getCorrectedPositionalSpeed();
        EXPECT_EQ(corrected, rise < 0.045f ? Vec3(1, 0, 3) : Vec3(1, 2, 3)) << rise;
    }
}

TEST_F(NodeTest, CollisionIntervalFollowsSpeedAndSize)
{
    struct Case {
        float speedSqr;
        float radius;
        bool colliding;
        int interval;
    };
    const Case cases[] = {
        {4.0f, 1.0f, false, 6},  // 50 / 4 = 12, limited to 6
        {30.0f, 1.0f, false, 1}, // at or above the largest squared speed
        {10.0f, 0.3f, false, 2}, // 5, then 5 x 0.3 + 0.5
        {0.0f, 1.0f, false, 1},  // no speed: the quotient does not fit
        {4.0f, 1.0f, true, 1},   // colliding
    };
    for (const Case& c : cases) {
        BodySpec spec{"ball"};
        spec.radius = c.radius;
        spec.response = Response::None;
        auto* o = makeBody(spec);
        PhysicsNode& n = node(o);
        // The table holds squared speeds, the quantity the interval is worked out from, so the
        // root is taken here.
        n.setPositionalSpeed(Vec3(std::sqrt(c.speedSqr), 0, 0));
        n.setColliding(c.colliding);
        n.updateCollisionInterval();
        EXPECT_EQ(n.getFrameInterval(), c.interval) << c.speedSqr << " " << c.radius;
        // The count starts one below the interval: an interval of 6 gives 5, and an interval of 1
        // gives 0.
        EXPECT_EQ(n.getFrameCount(), c.interval - 1);
        // The update consumes the flag, so a collision shortens the interval once and must be
        // reported again to keep it short.
        EXPECT_FALSE(n.getColliding());
    }
}

// Drag along x of a unit-speed body with a 1 x dy x 1 box: the speed
// change is -(drag / mass) x D_h^2 x C x dt with C = 3.14 / 4 x dy.
TEST_F(NodeTest, DragGrowsWithTheSubmergedShareAndSoldiersAreLimitedSideways)
{
    struct Case {
        float height;
        float underWater;
        std::uint32_t cls;
        float sideways; // D on x and z
        float vertical; // D on y
    };
    // The values of D fit 1 + 24 x submerged share. One unit under water at height 2 is a share of
    // 0.5 and gives 13; three units count as 1, not 1.5, and give 25. The soldier's 7.5 applies to
    // x and z only, while its vertical value stays at 13.
    const Case cases[] = {
        {2.0f, 1.0f, CID_SimpleObjectTemplate, 13.0f, 13.0f},
        {2.0f, 3.0f, CID_SimpleObjectTemplate, 25.0f, 25.0f},
        {2.0f, 1.0f, CID_QZSoldierTemplate, 7.5f, 13.0f},
        {0.0f, 1.0f, CID_SimpleObjectTemplate, 25.0f, 25.0f}, // no height: wholly under
    };
    basicPhysicsSystem->setGravity(0.0f);
    for (const Case& c : cases) {
        BodySpec spec{"hull"};
        spec.half = Vec3(0.5f, c.height / 2, 0.5f);
        spec.response = Response::None;
        spec.templateClass = c.cls;
        auto* o = makeBody(spec);
        PhysicsNode& n = node(o);
        n.setDrag(0.1f);
        n.setUnderWater(c.underWater);
        n.setPositionalSpeed(Vec3(1, 0, 0));
        n.updatePhysics(kDt);
        // In the first case cx is 1.57 and the loss is 0.1 x 169 x 1.57 / 30 = 0.088. In the
        // second it is 3.27, so the expected speed is -2.27: one step can reverse the motion.
        // Without height cx is 0 and the speed stays 1.
        const float cx = 3.14f / 4.0f * c.height;
        EXPECT_NEAR(n.getPositionalSpeed().x, 1.0f - 0.1f * c.sideways * c.sideways * cx * kDt, 1e-4f) << c.cls;

        // Clears the motion but must keep drag and water depth, which the vertical half uses
        // without setting them again.
        n.reset();
        n.setPositionalSpeed(Vec3(0, 1, 0));
        n.updatePhysics(kDt);
        // The face across y is 1 x 1 in each case, so this half also shows the full share for the
        // body without height.
        const float by = 3.14f / 4.0f;
        EXPECT_NEAR(n.getPositionalSpeed().y, 1.0f - 0.1f * c.vertical * c.vertical * by * kDt, 1e-3f) << c.cls;
    }
}

TEST_F(NodeTest, PointBodyFallsInFourSubStepsAndDragsLinearly)
{
    BodySpec spec{"grenade"};
    spec.node = Node::Point;
    spec.response = Response::None;
    spec.radius = 0.5f;
    auto* o = makeBody(spec);
    auto& n = *o->m_physicsNode;
    // As with a rigid body, the first step only stores gravity, so the position does not change
    // yet.
    n.updatePhysics(kDt);
    EXPECT_EQ(o->getAbsolutePosition(), Vec3());
    n.updatePhysics(kDt);
    const float g = -14.73f;
    EXPECT_FLOAT_EQ(n.getPositionalSpeed().y, g * kDt);
    // Sub-step speeds g c, 2 g c, 3 g c, 4 g c, each moving c.
    const float c = kDt / 4;
    // The sub-steps add up to (1 + 2 + 3 + 4) x g x c^2, about -0.0102. A single step at the final
    // speed would move 16 x g x c^2, so the factor of 10 proves the splitting.
    EXPECT_NEAR(o->getAbsolutePosition().y, g * c * c * 10.0f, 1e-7f);

    basicPhysicsSystem->setGravity(0.0f);
    n.reset();
    n.setDrag(1.0f);
    n.setMass(1.0f);
    n.setPositionalSpeed(Vec3(2, 0, 0));
    n.updatePhysics(1.0f);
    // The loss matches pi x radius^2 x speed = 3.1416 x 0.25 x 2 = 1.5708 with drag and mass at 1.
    // It is taken once from the speed at the start; working it out anew in each sub-step would
    // leave more speed.
    EXPECT_NEAR(n.getPositionalSpeed().x, 2.0f - 1.5708f, 1e-4f);
    EXPECT_TRUE(n.getIsPoint());
}

TEST_F(NodeTest, PointBodyWithoutSizeOrWithBadForcesStaysFinite)
{
    BodySpec spec{"spark"};
    spec.node = Node::Point;
    spec.response = Response::None;
    // Radius and box are both zero while the water depth set below is not, so a submerged share
    // found by plain division would be 0.5 / 0.
    spec.radius = 0.0f;
    spec.half = Vec3();
    auto* o = makeBody(spec);
    auto& n = *o->m_physicsNode;
    n.setDrag(1.0f);
    n.setUnderWater(0.5f);
    n.setPositionalSpeed(Vec3(2, 0, 0));
    n.updatePhysics(kDt);
    EXPECT_TRUE(std::isfinite(o->getAbsolutePosition().x));
    // A NaN that got into the speed or position would stay there, since each later sum with it is
    // NaN too. Both are therefore checked after the step.
    n.setPositionalAcceleration(Vec3(kNan, 0, 0));
    n.updatePhysics(kDt);
    EXPECT_TRUE(std::isfinite(o->getAbsolutePosition().x));
    EXPECT_TRUE(std::isfinite(n.getPositionalSpeed().x));
}

TEST_F(NodeTest, StaticBodyIsAlwaysAtRest)
{
    BodySpec spec{"wall"};
    spec.node = Node::Static;
    spec.response = Response::None;
    auto* o = makeBody(spec);
    auto& n = *o->m_physicsNode;
    n.setPositionalSpeed(Vec3(1, 1, 1));
    n.updatePhysics(kDt);
    EXPECT_FLOAT_EQ(n.getMass(), 1e12f);
    // The counter of -1 does not mean asleep: isSleeping() still answers false, so code must not
    // judge sleep by a counter that is not positive.
    EXPECT_EQ(n.getSleepiness(), -1);
    EXPECT_FALSE(n.isSleeping());
    EXPECT_FALSE(n.getIsMobile());
    EXPECT_EQ(n.getTangentSpeed(Vec3(5, 5, 5)), Vec3());
    EXPECT_EQ(n.getPositionalSpeed(), Vec3());
    IPhysicsNode* answered = static_cast<IPhysicsNode*>(n.queryInterface(IID_IPhysicsNode));
    EXPECT_EQ(answered, &n);
}

TEST_F(NodeTest, ManagerStepsTheNewestFirstAndSkipsWhatItShould)
{
    std::vector<std::string> order;
    RecordingObject* objects[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        objects[i] = rigid(names[i]);
        node(objects[i]).setDrag(0.0f);
    }
    // makeBody has already listed the bodies, and the walk goes from the newest to the oldest.
    nodes().forEach([&](IPhysicsNode* n) { order.push_back(n->getCompositeObject()->getName()); });
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));

    BodySpec wall{"wall"};
    wall.node = Node::Static;
    wall.response = Response::None;
    makeBody(wall); // ignored by the manager
    int listed = 0;
    nodes().forEach([&](IPhysicsNode*) { ++listed; });
    EXPECT_EQ(listed, 3);

    physicsNodeManager->addPhysicsNode(objects[0]->m_physicsNode); // twice: stays once
    listed = 0;
    nodes().forEach([&](IPhysicsNode*) { ++listed; });
    EXPECT_EQ(listed, 3);

    // From here b asks for its own update and c is disabled, so a general update may step only a.
    node(objects[1]).setHasSeparatePhysicsUpdate(true);
    objects[2]->m_flags |= OF_DISABLED;
    physicsNodeManager->update(kDt, 0, nullptr);
    EXPECT_LT(objects[0]->getAbsolutePosition().y, 1.0f); // stepped: gravity pending
    // Pending gravity is the sign that a step ran, as a first step does not move the body yet. The
    // two skipped bodies have none.
    EXPECT_FLOAT_EQ(node(objects[0]).getPositionalAcceleration().y, -14.73f);
    EXPECT_EQ(node(objects[1]).getPositionalAcceleration(), Vec3());
    EXPECT_EQ(node(objects[2]).getPositionalAcceleration(), Vec3());

    // Naming a body steps it in spite of its separate update flag; a null pointer, as above, means
    // the general pass. Being disabled still wins, as the next call shows for c.
    physicsNodeManager->update(kDt, 0, objects[1]->m_physicsNode);
    EXPECT_FLOAT_EQ(node(objects[1]).getPositionalAcceleration().y, -14.73f);
    physicsNodeManager->update(kDt, 0, objects[2]->m_physicsNode);
    EXPECT_EQ(node(objects[2]).getPositionalAcceleration(), Vec3());
    objects[2]->m_flags &= ~OF_DISABLED;

    physicsNodeManager->removePhysicsNode(objects[1]->m_physicsNode);
    // Removing a body that is not listed must change nothing: c and a stay, in the same order.
    physicsNodeManager->removePhysicsNode(objects[1]->m_physicsNode); // not listed any more
    order.clear();
    nodes().forEach([&](IPhysicsNode* n) { order.push_back(n->getCompositeObject()->getName()); });
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
}

TEST_F(NodeTest, ListingShowsRootBodiesWithGeometry)
{
    // No body exists yet, so the listing is empty, without even a heading.
    EXPECT_EQ(basicPhysicsSystem->listProperties(), "");
    BodySpec spec{"truck"};
    spec.half = Vec3(1.0f, 0.5f, 2.0f);
    spec.response = Response::None;
    auto* o = makeBody(spec);
    PhysicsNode& n = node(o);
    n.setDrag(0.1f);
    n.setMass(500.0f);
    auto* child = rigid("wheel");
    o->addChild(child);

    const std::string text = physicsNodeManager->listProperties();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The sizes are twice the half extents: (1, 0.5, 2) is printed as 2, 1 and 4.
    EXPECT_EQ(text.rfind(o->m_template->getName() + "\nsize:    X:2.000000 Y:1.000000 Z:4.000000\n", 0), 0u) << text;
    // Each value is the sum of the squares of the other two sizes over 3: (1 + 16) / 3 = 5.67, (4
    // + 16) / 3 = 6.67, (4 + 1) / 3 = 1.67. The mass of 500 is not multiplied in.
    EXPECT_NE(text.find("inertia: X:5.666667 Y:6.666667 Z:1.666667 (modifier included)\n"), std::string::npos);
    EXPECT_NE(text.find("mass:  500.000000\n"), std::string::npos);
    EXPECT_EQ(text.find("wheel"), std::string::npos);
    EXPECT_EQ(basicPhysicsSystem->listProperties(), text);
}

} // namespace
} // namespace physicstest
