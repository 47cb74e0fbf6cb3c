// Wings, springs, floats and landing gear on a vehicle body built in code:
// the lift table, the wing's flap-weighted lift angle, critical damage and
// repair, the wing, spring and float steps, the spring's ground effects
// and the landing gear's height and RPM rules.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/world/tests/ObjectKindFakes.h"

namespace {

using namespace physicstest;
using kindtest::FakeArmor;

// The expected spring figures below divide by this step: a shift of 0.3 in one step is a rate of
// 3, so changing the value also changes results such as 1.95.
constexpr float kDt = 0.1f;

// One infinite or NaN component is enough to fail the whole vector, which a comparison of lengths
// or sums would report less clearly.
bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds a rotation about the x axis by writing rows 1 and 2 and leaving the others as the default
// matrix has them. A positive angle tips the up row towards +z: 30 degrees gives row 1 = (0,
// 0.866, 0.5), the same lean as the normals in the lift table.
Mat4 pitched(float degrees)
{
    const float r = degrees * 0.017453292f;
    Mat4 m;
    m.setRow(1, Vec3(0, std::cos(r), std::sin(r)));
    m.setRow(2, Vec3(0, -std::sin(r), std::cos(r)));
    return m;
}

// An effect bundle child's template that plays on the listed materials.
class EffectTemplate : public TestTemplate, public IEffectMaterials {
public:
    explicit EffectTemplate(std::vector<int> materials)
        : TestTemplate(CID_EffectBundleTemplate), m_materials(std::move(materials))
    {
    }
    // The cast to IEffectMaterials must come before the pointer turns into void*. With two base
    // classes the interface sits at its own address inside the object, and a caller casting back
    // from a plain this would read the wrong part.
    void* queryImplementation(unsigned int classId) override
    {
        if (classId == IID_IEffectMaterials)
            return static_cast<IEffectMaterials*>(this);
        return TestTemplate::queryImplementation(classId);
    }
    // Plain search of the list given at construction; an empty list makes the effect play on no
    // material.
    bool worksOnMaterial(int m) const override
    {
        for (int x : m_materials)
            if (x == m)
                return true;
        return false;
    }

private:
    std::vector<int> m_materials;
};

class VehiclePartTest : public kindtest::ObjectKindTest {
protected:
    // The base teardown runs while the templates are still held, because objects made from a
    // template keep pointing to it. Releasing the templates first would leave those pointers
    // dangling during the teardown.
    void TearDown() override
    {
        kindtest::ObjectKindTest::TearDown();
        for (IObjectTemplate* t : m_owned)
            t->release();
    }

    // Hands the template's reference to the fixture, which releases it in TearDown. A test must
    // therefore not release it itself or pass the same template twice. The pointer comes back
    // unchanged so that the call can wrap a new expression.
    template <class T>
    T* own(T* t)
    {
        m_owned.push_back(t);
        return t;
    }

    // Makes the root body that the parts hang on. The counter gives each body its own name, hull1,
    // hull2 and so on, so a test can build several in a loop. Passing Node::None gives a parent
    // without a physics node.
    HitObject* hull(const Vec3& position = Vec3(0, 10, 0), float radius = 2.0f, Node node = Node::Rigid)
    {
        return makeBody(BodySpec("hull" + std::to_string(++m_count), position, Vec3(1, 0.5f, 2), radius, node,
                                 Response::None));
    }

    // A part of the template, child of parent at the relative position.
    template <class O>
    O* part(const IObjectTemplate* t, IObject* parent, const Vec3& at = Vec3())
    {
        // The cast is unchecked, so O must be the class that the template's createObject really
        // makes.
        auto* o = static_cast<O*>(t->createObject());
        parent->addChild(o);
        // The position has to be set before init, since a spring takes its rest place from it
        // there. Placed afterwards, the spring would count the whole offset as displacement.
        o->setRelativePosition(at);
        o->init();
        return o;
    }

    // Puts a fake armour on the body, not on the part. The tests then set its object field to the
    // wing, spring or float under test before they send a damage message through it.
    FakeArmor* armorOn(IObject* o)
    {
        auto* armor = new FakeArmor(&calls);
        armor->init(o);
        attachComponent(o, IID_IArmor, static_cast<IArmor*>(armor));
        return armor;
    }

    int m_count = 0;
    std::vector<IObjectTemplate*> m_owned;
};

// Lift follows the sign of the angle and the square of the speed: going from 10 to 20 at 30
// degrees takes it from 0.19792 to 0.79167, four times as much. It drops sharply past the stall,
// from 0.21142 at 22.5 degrees to 0.044194 at 45.
TEST(VehicleLift, TableOfAnglesSpeedsAndTheStall)
{
    struct Case {
        float degrees, speed, lift;
    } cases[] = {
        {30.0f, 10.0f, 0.19792f},  {-30.0f, 10.0f, -0.19792f}, {22.5f, 10.0f, 0.21142f},
        {45.0f, 10.0f, 0.044194f}, {60.0f, 10.0f, 0.054127f},   {0.0f, 10.0f, 0.0f},
        {30.0f, 0.0f, 0.0f},       {30.0f, 20.0f, 0.79167f},
    };
    for (const Case& c : cases) {
        // The surface's normal leans towards the flow by the angle.
        const float r = c.degrees * 0.017453292f;
        const Vec3 normal(0, std::cos(r), std::sin(r));
        EXPECT_NEAR(calculateLift(Vec3(0, 0, c.speed), Vec3(), normal, 1.0f), c.lift, 1e-4f) << c.degrees;
    }
    // 0.8660254 and 0.5 are the cosine and sine of 30 degrees, so this is the first row of the
    // table again with the last argument doubled, which must double the lift.
    EXPECT_NEAR(calculateLift(Vec3(0, 0, 10), Vec3(), Vec3(0, 0.8660254f, 0.5f), 2.0f), 2 * 0.19792f, 1e-4f);
}

// Covers the class ids the templates answer to, the values a new part starts with and the link
// between a part and its physics node. The later tests build on these defaults.
TEST_F(VehiclePartTest, TemplatesAnswerTheirClassAndMakeTheirObjectsAndNodes)
{
    auto* wing = own(new WingTemplate());
    auto* spring = own(new SpringTemplate());
    auto* floats = own(new FloatingBundleTemplate());
    auto* gear = own(new LandingGearTemplate());
    EXPECT_EQ(wing->queryImplementation(CID_WingTemplate), wing);
    EXPECT_EQ(wing->queryImplementation(CID_RotationalBundleTemplate), wing);
    EXPECT_EQ(spring->queryImplementation(CID_SpringTemplate), spring);
    EXPECT_EQ(floats->queryImplementation(CID_FloatingBundleTemplate), floats);
    EXPECT_EQ(gear->queryImplementation(CID_LandingGearTemplate), gear);
    EXPECT_EQ(gear->queryImplementation(CID_WingTemplate), nullptr);
    EXPECT_EQ(spring->getCollisionGroup() & 8u, 8u);
    EXPECT_FALSE(wing->m_liftRegulated);
    // Setting a lift to regulate to also switches regulation on, so there is no separate flag for
    // a caller to set.
    wing->setRegulateToLift(3.0f);
    EXPECT_TRUE(wing->m_liftRegulated);
    EXPECT_EQ(wing->getRegulateToLift(), 3.0f);

    // The limits are set before the bundle is created, and its node is then expected to carry the
    // same two numbers.
    floats->setFloatMaxLift(12.0f);
    floats->setFloatMinLift(4.0f);
    HitObject* body = hull();
    auto* w = part<Wing>(wing, body);
    auto* s = part<Spring>(spring, body, Vec3(1, -0.5f, 0));
    auto* f = part<FloatingBundle>(floats, body);
    auto* g = part<LandingGear>(gear, body);
    ASSERT_NE(w->wingNode(), nullptr);
    ASSERT_NE(s->springNode(), nullptr);
    ASSERT_NE(f->floatNode(), nullptr);
    EXPECT_NE(s->m_flags & 0x800u, 0u);
    EXPECT_EQ(f->floatNode()->m_floatMaxLift, 12.0f);
    EXPECT_EQ(f->floatNode()->m_floatMinLift, 4.0f);
    EXPECT_FALSE(s->springNode()->getFixedToParent());
    // The spring learns its rest place when it is initialised.
    EXPECT_EQ(s->springNode()->m_relationToParent.x, 1.0f);
    EXPECT_EQ(s->springNode()->m_relationToParent.y, -0.5f);
    // This holds for a gear with another kind of node and also for one with none, as dynamic_cast
    // gives null for both.
    EXPECT_EQ(dynamic_cast<PhysicsWing*>(g->m_physicsNode), nullptr);
    // These defaults add up to 1.1, the sum that the wing step test uses in its factor.
    EXPECT_EQ(w->m_currentWingLift, 1.0f);
    EXPECT_EQ(w->m_currentFlapLift, 0.1f);

    // The template takes the node off the object again and must clear the object's pointer too, or
    // later code would follow it to a removed node.
    wing->removePhysicsNodeComponent(w);
    EXPECT_EQ(w->m_physicsNode, nullptr);
}

// The wing keeps two orientations: the one its node lifts with, turned by the flap's share of the
// angle less the pitch offset, and the visible one, turned by the full angle. Mixing them up would
// make a small flap lift like a whole tilted wing.
TEST_F(VehiclePartTest, WingLiftsAtItsFlapWeightedAngleAndShowsItsFullPitch)
{
    auto* t = own(new WingTemplate());
    t->setAcceleration(Vec3()); // the angle stays where the test puts it
    t->m_pitchOffset = 2.0f;
    Wing* wing = part<Wing>(t, hull());
    wing->m_angles.y = 30.0f;
    wing->m_currentWingLift = 0.9f;
    wing->m_currentFlapLift = 0.1f;
    wing->handleUpdate(kDt, 0);
    // 30 x 0.1 / 1.0 - 2 = 1 degree for the lift, 30 shown.
    const Mat4& lift = wing->wingNode()->m_liftOrientation;
    // Element (1, 2) of a rotation about x is the sine of its angle, so a single element is enough
    // to read the pitch back.
    EXPECT_NEAR(lift(1, 2), std::sin(1.0f * 0.017453292f), 1e-5f);
    // Row 3 holds the translation, which must stay zero because the node uses this matrix for
    // direction alone.
    EXPECT_EQ(lift.getRow(3).lengthSquared(), 0.0f);
    EXPECT_NEAR(wing->getRelativeTransformation()(1, 2), std::sin(30.0f * 0.017453292f), 1e-5f);

    // No lift at all: the angle is minus the pitch offset, never 0 / 0.
    wing->m_currentWingLift = 0.0f;
    wing->m_currentFlapLift = 0.0f;
    wing->handleUpdate(kDt, 0);
    const Mat4& none = wing->wingNode()->m_liftOrientation;
    EXPECT_FALSE(physics::checkMat4ForNAN(none));
    EXPECT_NEAR(none(1, 2), std::sin(-2.0f * 0.017453292f), 1e-5f);
}

// A regulated wing ignores the player's pitch: handleUpdate overwrites the y input with
// m_regulatorInput. The node computes that value in updatePhysics, so the input used in an update
// comes from an earlier physics step.
TEST_F(VehiclePartTest, RegulatedWingTakesTheRegulatorsPitchInput)
{
    auto* t = own(new WingTemplate());
    t->setRegulateToLift(4.91f);
    Wing* wing = part<Wing>(t, hull());
    wing->m_inputs.y = 1.0f; // the player's
    wing->m_regulatorInput = -0.25f;
    wing->handleUpdate(kDt, 0);
    EXPECT_EQ(wing->m_inputs.y, -0.25f);

    // The node's regulator writes a bounded, finite input.
    IObject* body = wing->m_parent;
    // The body needs airspeed here, because without flow over the wing the lift is zero and the
    // regulator has nothing to measure.
    body->m_physicsNode->setPositionalSpeed(Vec3(0, 0, 50));
    wing->wingNode()->updatePhysics(kDt);
    EXPECT_TRUE(std::isfinite(wing->m_regulatorInput));
    EXPECT_GE(wing->m_regulatorInput, -1.0f);
    EXPECT_LE(wing->m_regulatorInput, 1.0f);
    // Being different from the -0.25 planted above proves that the node really wrote a value; the
    // range checks alone would pass on the old one.
    EXPECT_NE(wing->m_regulatorInput, -0.25f);
}

// The rows fit (offset + 1) / 2 with the offset in root radii, kept between 0.1 and 1: 0.5 gives
// 0.75, -0.9 gives 0.05 raised to 0.1, and 3 gives 2 cut to 1. A hit at negative x takes one minus
// that share, so 0.75 becomes 0.25.
TEST_F(VehiclePartTest, WingCriticalDamageKeepsAShareOfLiftByPlaceAndRepairRestoresIt)
{
    auto* t = own(new WingTemplate());
    t->m_wingLift = 2.0f;
    t->m_flapLift = 0.4f;
    // A last hit left of the root (x below 0) gives the wing the rest.
    struct Case {
        float offsetInRadii, hitX, share;
    } cases[] = {{0.5f, 1.0f, 0.75f}, {0.0f, 0.0f, 0.5f},   {-0.9f, 0.0f, 0.1f},
                 {3.0f, 0.0f, 1.0f},  {0.5f, -1.0f, 0.25f}, {-0.9f, -2.0f, 0.9f}};
    for (const Case& c : cases) {
        HitObject* body = hull(Vec3(0, 10, 0), 2.0f);
        Wing* wing = part<Wing>(t, body);
        // Offsets are scaled by the radius the body really reports, not by the 2.0 passed in, so
        // the shares hold even if the two differ.
        const float radius = body->getBoundingRadius();
        ASSERT_GT(radius, 0.0f);
        wing->setRelativePosition(Vec3(c.offsetInRadii * radius, 0, 0));
        FakeArmor* armor = armorOn(body);
        armor->object = wing;
        armor->lastHitPlace = Vec3(c.hitX, 0, 0);

        // Sent straight to the wing, the message must change nothing; the same message through the
        // armour on the next lines is what cuts the lift.
        wing->handleMessage(TM_CRITICALLY_DAMAGED, nullptr); // not from the armour
        EXPECT_EQ(wing->m_currentWingLift, 2.0f);
        armor->send(TM_CRITICALLY_DAMAGED);
        EXPECT_TRUE(wing->m_criticalState);
        EXPECT_NEAR(wing->m_currentWingLift, 2.0f * c.share, 1e-5f) << c.offsetInRadii;
        EXPECT_NEAR(wing->m_currentFlapLift, 0.4f * c.share, 1e-5f) << c.offsetInRadii;
        // Repair goes back to the template's 2.0 and 0.4 and does not scale the damaged values up,
        // so repeated damage and repair cannot drift.
        armor->send(TM_REPAIRED);
        EXPECT_FALSE(wing->m_criticalState);
        EXPECT_EQ(wing->m_currentWingLift, 2.0f);
        EXPECT_EQ(wing->m_currentFlapLift, 0.4f);
        armor->send(TM_DESTROYED);
        EXPECT_TRUE(wing->m_destroyedState);
    }
}

// Calls the node's step directly with a fixed 30 degree lift orientation, so the wing's own angle
// handling plays no part and the numbers can be traced from the lift table.
TEST_F(VehiclePartTest, WingStepLiftsTheBodyThinnedByHeightTenfoldUnderWaterAndClamped)
{
    auto* t = own(new WingTemplate());
    HitObject* body = hull(Vec3(0, 10, 0));
    Wing* wing = part<Wing>(t, body);
    PhysicsWing* node = wing->wingNode();
    node->m_liftOrientation = pitched(30.0f);
    basicPhysicsSystem->setAirDensityZeroAtHeight(1000.0f);
    IPhysicsNode* bodyNode = body->m_physicsNode;
    bodyNode->setPositionalSpeed(Vec3(0, 0, 10));
    const float factor = 1.1f * 1.5f; // (wing + flap) x g / -9.82

    // At height 10 with air ending at 1000 the density is 1 - 10 / 1000 = 0.99, so the first row
    // gives 0.19792 x 1.65 x 0.99 = 0.3233. Under water the factor is 10 in place of the density.
    // At speed 1000 the raw lift would be over 3000 and is cut to 200.
    struct Case {
        float water, densityHeight, speed, expected;
    } cases[] = {
        {-1000.0f, 1000.0f, 10.0f, 0.19792f * factor * 0.99f},
        {100.0f, 1000.0f, 10.0f, 0.19792f * factor * 10.0f},
        {-1000.0f, 1000.0f, 1000.0f, 200.0f},
        {-1000.0f, 0.0f, 10.0f, 0.0f}, // no air above the ground
    };
    for (const Case& c : cases) {
        terrain->water = c.water;
        basicPhysicsSystem->setAirDensityZeroAtHeight(c.densityHeight);
        bodyNode->setPositionalSpeed(Vec3(0, 0, c.speed));
        // Cleared for each case so that the value read after the step is this step's push and not
        // a sum over the rows.
        bodyNode->setPositionalAcceleration(Vec3());
        node->updatePhysics(kDt);
        const Vec3 a = bodyNode->getPositionalAcceleration();
        // The push goes against the surface's up row: with the nose of the normal leaning into the
        // flow, a positive table value presses the body down and back.
        const Vec3 expected = node->m_liftOrientation.getRow(1) * -c.expected;
        EXPECT_NEAR(a.y, expected.y, 1e-3f) << c.water << " " << c.speed;
        EXPECT_NEAR(a.z, expected.z, 1e-3f) << c.water << " " << c.speed;
    }
}

// A part may hang on a frame that has no physics node to push. The steps must then return early
// and leave their own state alone, without following the null node.
TEST_F(VehiclePartTest, PartsWhoseParentHasNoNodeDoNothing)
{
    HitObject* frame = hull(Vec3(0, 10, 0), 2.0f, Node::None);
    auto* wing = part<Wing>(own(new WingTemplate()), frame);
    auto* spring = part<Spring>(own(new SpringTemplate()), frame, Vec3(1, -1, 0));
    auto* floats = part<FloatingBundle>(own(new FloatingBundleTemplate()), frame);
    // Water far above the frame means the float would be lifted if its step went ahead.
    terrain->water = 100.0f;
    const Mat4 before = spring->getRelativeTransformation();
    // Moved 0.3 off its rest place after init, so a spring step that went ahead would both record
    // a displacement and put the wheel back at -1.
    spring->setRelativePosition(Vec3(1, -1.3f, 0));
    for (IPhysicsNode* n : {wing->m_physicsNode, spring->m_physicsNode, floats->m_physicsNode})
        n->updatePhysics(kDt);
    EXPECT_EQ(wing->m_regulatorInput, 0.0f);
    EXPECT_EQ(spring->springNode()->m_previousDisplacement.lengthSquared(), 0.0f);
    EXPECT_NEAR(spring->getRelativePosition().y, -1.3f, 1e-6f);
    (void)before;
}

// The four stages share one spring, and each relies on the state before it: the damping term needs
// the displacement stored by the previous step, so the stages cannot be reordered without new
// numbers.
TEST_F(VehiclePartTest, SpringPushesTheBodyByDisplacementAndItsChangeAndReturnsToRest)
{
    auto* t = own(new SpringTemplate());
    t->setDamping(0.5f);
    t->setStrength(1.0f);
    HitObject* body = hull(Vec3(0, 10, 0));
    Spring* spring = part<Spring>(t, body, Vec3(1, -0.5f, 0));
    PhysicsSpring* node = spring->springNode();
    IPhysicsNode* bodyNode = body->m_physicsNode;

    // Pushed 0.3 up from its rest place: D = -0.3 with D0 = 0.
    spring->setRelativePosition(Vec3(1, -0.2f, 0));
    bodyNode->setPositionalAcceleration(Vec3());
    node->updatePhysics(kDt);
    // a = -((D - D0) / dt x damping + D x 1.5 x strength) = -(-1.5 - 0.45)
    EXPECT_NEAR(bodyNode->getPositionalAcceleration().y, 1.95f, 1e-4f);
    // The step puts the wheel back at its rest height, which is why the test has to lift it again
    // before the next one.
    EXPECT_NEAR(spring->getRelativePosition().y, -0.5f, 1e-6f);

    // Held 0.3 up again: only the spring term, 1.5 x 0.3 x strength.
    spring->setRelativePosition(Vec3(1, -0.2f, 0));
    bodyNode->setPositionalAcceleration(Vec3());
    node->updatePhysics(kDt);
    EXPECT_NEAR(bodyNode->getPositionalAcceleration().y, 0.45f, 1e-4f);

    // A destroyed wheel sags: damping and strength quartered.
    FakeArmor* armor = armorOn(body);
    // The armour belongs to the body, so it has to be pointed at the wheel before the message is
    // sent.
    armor->object = spring;
    armor->send(TM_DESTROYED);
    EXPECT_TRUE(spring->m_destroyedState);
    EXPECT_FLOAT_EQ(node->m_damping, 0.125f);
    EXPECT_FLOAT_EQ(node->m_strength, 0.25f);

    // A sleeping body is not pushed and the wheel is not put back.
    bodyNode->setIsSleeping();
    spring->setRelativePosition(Vec3(1, -0.2f, 0));
    bodyNode->setPositionalAcceleration(Vec3());
    node->updatePhysics(kDt);
    EXPECT_EQ(bodyNode->getPositionalAcceleration().y, 0.0f);
    EXPECT_NEAR(spring->getRelativePosition().y, -0.2f, 1e-6f);
}

// Messages only note whether the spring is occupied; the grip is checked after a node step. The
// results fit a low part of 2 when occupied and 1 when empty, with the 8 kept: 8 becomes 10, then
// 10 becomes 9.
TEST_F(VehiclePartTest, SpringGripFollowsOccupation)
{
    HitObject* body = hull();
    Spring* spring = part<Spring>(own(new SpringTemplate()), body, Vec3(1, -0.5f, 0));
    auto* response = new ResponsePhysics();
    response->setObject(spring);
    attachComponent(spring, IID_IResponsePhysics, static_cast<IResponsePhysics*>(response));
    response->setPermanentGrip(8);
    spring->handleMessage(TM_PLAYER_ENTERED, nullptr);
    spring->springNode()->updatePhysics(kDt);
    EXPECT_EQ(response->getPermanentGrip(), 10);
    spring->handleMessage(TM_PLAYER_LEFT, nullptr);
    spring->springNode()->updatePhysics(kDt);
    EXPECT_EQ(response->getPermanentGrip(), 9);
    response->setPermanentGrip(1);
    // A grip that already has the empty value must stay at 1 and not grow with repeated steps.
    spring->springNode()->updatePhysics(kDt);
    EXPECT_EQ(response->getPermanentGrip(), 1);
}

// Records the messages the two effects receive, where 0 starts an effect and 1 stops it. A start
// must come once per change of ground, since sending it on each update would restart the effect
// all the time.
TEST_F(VehiclePartTest, SpringStartsGroundEffectsOnceAndStopsThemWithoutContact)
{
    auto* springTemplate = own(new SpringTemplate());
    auto* dust = own(new EffectTemplate({5}));
    auto* splash = own(new EffectTemplate({6}));
    HitObject* body = hull();
    // Built by hand and not through part, because the effects have to be children, with their
    // recorders in place, before the spring's init runs.
    auto* spring = static_cast<Spring*>(springTemplate->createObject());
    body->addChild(spring);
    auto* dustFx = static_cast<RecordingObject*>(dust->createObject());
    auto* splashFx = static_cast<RecordingObject*>(splash->createObject());
    spring->addChild(dustFx);
    spring->addChild(splashFx);
    std::vector<std::string> seen;
    dustFx->onMessage = [&](TemplateMessage m) { seen.push_back("dust" + std::to_string(int(m))); };
    splashFx->onMessage = [&](TemplateMessage m) { seen.push_back("splash" + std::to_string(int(m))); };
    spring->init();
    EXPECT_EQ(seen, (std::vector<std::string>{"dust1", "splash1"})); // nothing plays at the start
    seen.clear();

    // Contact is reported first and the update then acts on it, as the spring decides there what
    // to play. A negative material stands for an update without any contact.
    auto touch = [&](int material) {
        if (material >= 0)
            spring->handleCollision(nullptr, Vec3(), Vec3(0, 1, 0), Vec3(), 0, material);
        spring->handleUpdate(kDt, 0);
    };
    touch(5);
    touch(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"dust0"}));
    // New ground stops the old effect before it starts the new one.
    touch(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"dust0", "dust1", "splash0"}));
    seen.clear();
    // Losing contact stops both effects, including the dust that was stopped already, so a stop
    // must be harmless when repeated.
    touch(-1);
    EXPECT_EQ(seen, (std::vector<std::string>{"dust1", "splash1"}));
    // The remembered material has to be reset here; otherwise the next touch on 5 could look like
    // unchanged ground and start nothing.
    EXPECT_EQ(spring->m_playingMaterial, -1);
    seen.clear();
    touch(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"dust0"}));
}

// Buoyancy grows with depth up to a full hull height, then stays constant. The same node and body
// serve the table and the sinking part, so the state is reset before each reading.
TEST_F(VehiclePartTest, FloatBuoyancyByDepthAndAGuardedHull)
{
    auto* t = own(new FloatingBundleTemplate());
    HitObject* body = hull(Vec3(0, 0, 0));
    FloatingBundle* floats = part<FloatingBundle>(t, body);
    PhysicsFloatingBundle* node = floats->floatNode();
    IPhysicsNode* bodyNode = body->m_physicsNode;
    terrain->water = 0.0f;

    // With water at 0 and a hull of 1, d is y - 1 kept between -1 and 0. At y = -0.5 that is -1.5,
    // limited to -1, for a lift of 15; at 0.5 it is -0.5, for 7.5.
    struct Case {
        float y, hull, lift;
    } cases[] = {
        {-0.5f, 1.0f, 15.0f}, // deep: d limited to -1, 10 x 1.5
        {0.5f, 1.0f, 7.5f},   // half: d = -0.5
        {1.5f, 1.0f, 0.0f},   // clear of the water
        {0.5f, 0.0f, 0.0f},   // no hull to float on
    };
    for (const Case& c : cases) {
        t->setHullHeight(c.hull);
        body->setAbsolutePosition(Vec3(0, c.y, 0));
        bodyNode->setPositionalSpeed(Vec3());
        bodyNode->setPositionalAcceleration(Vec3());
        // Woken each time so that a body which fell asleep in an earlier case does not distort the
        // next.
        bodyNode->setIsAwake();
        node->updatePhysics(kDt);
        EXPECT_NEAR(bodyNode->getPositionalAcceleration().y, c.lift, 1e-4f) << c.y << " " << c.hull;
        // Guards the row with a hull of 0, where dividing by the hull height would give infinity
        // or NaN.
        EXPECT_TRUE(finite(bodyNode->getPositionalAcceleration()));
    }

    // Sinking after critical damage: the float at the root's centre sinks
    // at (0.5 + 0.1) x 0.05 per step and its lift falls.
    t->setHullHeight(1.0f);
    body->setAbsolutePosition(Vec3(0, 0.5f, 0));
    FakeArmor* armor = armorOn(body);
    armor->object = floats;
    armor->send(TM_CRITICALLY_DAMAGED);
    EXPECT_NEAR(node->m_sinkRate, 0.03f, 1e-6f);
    bodyNode->setPositionalAcceleration(Vec3());
    node->updatePhysics(kDt);
    EXPECT_NEAR(node->m_sinkOffset, 0.03f, 1e-6f);
    // The sink offset takes 0.03 off the depth of 0.5, leaving 0.47, so the lift drops from 7.5 to
    // 7.05.
    EXPECT_NEAR(bodyNode->getPositionalAcceleration().y, 1.5f * 10.0f * 0.47f, 1e-3f);
    armor->send(TM_REPAIRED);
    EXPECT_FALSE(floats->m_criticalState);
    EXPECT_NEAR(node->m_sinkRate, 0.03f, 1e-6f); // the sinking goes on
}

// The two templates differ only in their rotation limits, so any difference in diving comes from
// the pitch range. Both get full input for ten steps.
TEST_F(VehiclePartTest, FloatDivesOnlyWithAPitchRange)
{
    auto* fixed = own(new FloatingBundleTemplate());
    fixed->setAcceleration(Vec3(0, 1000, 0));
    auto* diving = own(new FloatingBundleTemplate());
    diving->setAcceleration(Vec3(0, 1000, 0));
    diving->setMaxRotation(Vec3(0, 5, 0));
    diving->setMinRotation(Vec3(0, -5, 0));
    HitObject* body = hull();
    auto* still = part<FloatingBundle>(fixed, body);
    auto* dive = part<FloatingBundle>(diving, body);
    for (FloatingBundle* f : {still, dive}) {
        f->m_inputs.y = 1.0f;
        for (int i = 0; i < 10; ++i)
            f->handleUpdate(kDt, 0);
    }
    EXPECT_EQ(still->m_diveOffset, 0.0f);
    EXPECT_EQ(still->floatNode()->m_diveOffset, 0.0f);
    EXPECT_NE(dive->m_diveOffset, 0.0f);
    // The node takes the pitch angle with its sign turned round, so a positive angle moves the
    // float the other way.
    EXPECT_EQ(dive->floatNode()->m_diveOffset, -dive->m_angles.y);
}

// Height and RPM decide together, and between the limits the gear keeps its state. That gap stops
// it from flapping up and down while the RPM hovers around one value.
TEST_F(VehiclePartTest, LandingGearByHeightAndEngineRpm)
{
    auto* gearTemplate = own(new LandingGearTemplate());
    auto* engineTemplate = own(new EngineTemplate());
    terrain->ground = 0.0f;
    terrain->water = -1000.0f;

    // At 25 m an RPM of 0.5 lowers and 0.9 raises, while 0.7 keeps either start state. At 35 m it
    // is too high to lower, and at 10 m too low to raise even at 0.9.
    struct Case {
        float height, rpm;
        bool startRetracted, retracted;
    } cases[] = {
        {25.0f, 0.5f, true, false},  {25.0f, 0.9f, false, true},  {25.0f, 0.7f, true, true},
        {25.0f, 0.7f, false, false}, {35.0f, 0.5f, true, true},   {35.0f, 0.5f, false, false},
        {35.0f, 0.9f, false, true},  {10.0f, 0.9f, false, false}, {10.0f, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        HitObject* body = hull(Vec3(0, c.height, 0));
        auto* engine = part<Engine>(engineTemplate, body);
        // The gear hangs under the engine, because it looks for its RPM among the objects above
        // it.
        auto* gear = part<LandingGear>(gearTemplate, engine);
        engine->engineNode()->m_rpm = c.rpm;
        gear->m_retracted = c.startRetracted;
        gear->handleUpdate(kDt, 0);
        EXPECT_EQ(gear->m_retracted, c.retracted) << c.height << " " << c.rpm << " " << c.startRetracted;
        // The state is turned into a full input each update, 1 to raise and -1 to lower, even when
        // nothing changed.
        EXPECT_EQ(gear->m_inputs.y, c.retracted ? 1.0f : -1.0f);
    }

    // Without an engine above it (a sibling does not count) the RPM is the
    // lowering limit: it lowers below 30 m and is never raised.
    for (float height : {25.0f, 35.0f, 500.0f}) {
        HitObject* body = hull(Vec3(0, height, 0));
        auto* engine = part<Engine>(engineTemplate, body);
        // Full RPM on the sibling would raise the gear if it were counted by mistake.
        engine->engineNode()->m_rpm = 1.0f;
        auto* gear = part<LandingGear>(gearTemplate, body);
        gear->m_retracted = true;
        gear->handleUpdate(kDt, 0);
        EXPECT_EQ(gear->m_retracted, height >= 30.0f) << height;
        // Starting lowered at the same heights checks the other half: even at 500 m the gear stays
        // down.
        gear->m_retracted = false;
        gear->handleUpdate(kDt, 0);
        EXPECT_FALSE(gear->m_retracted) << height;
    }

    // Water counts as ground.
    terrain->water = 20.0f;
    HitObject* boat = hull(Vec3(0, 25.0f, 0));
    auto* gear = part<LandingGear>(gearTemplate, boat);
    gear->m_retracted = true;
    gear->handleUpdate(kDt, 0);
    EXPECT_FALSE(gear->m_retracted);
}

} // namespace
