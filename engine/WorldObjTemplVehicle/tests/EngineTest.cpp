// The engine part and its physics node: template settings and curves, the
// load feedback, tank steering and air density tables, the engine update
// (throttle, RPM, gears, blade angle), start and stop messages, and the
// node's step: water cut-off, thrust, rotor ceiling, propeller spin and
// the wheel drive through the rigid response's friction.

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/tests/PhysicsTestSupport.h"

namespace {

using namespace physicstest;

// One frame at 30 Hz. Tests that check a rate in round numbers pass their own longer step instead.
constexpr float kDt = 1.0f / 30.0f;

// Records which objects are registered as heat sources. The set holds an object once however often
// it is added, and lastStrength keeps its value after a removal.
class FakeHeat : public IHeatManager {
public:
    void addHeatSource(IObject* o, float strength) override
    {
        sources.insert(o);
        lastStrength = strength;
    }
    void removeHeatSource(IObject* o) override { sources.erase(o); }
    void clearHeatSources() override { sources.clear(); }
    IObject* getHeatSource(const Vec3&) const override { return nullptr; }
    IObject* getHeatSource(const Vec3&, const Vec3&) const override { return nullptr; }
    std::set<IObject*> sources;
    float lastStrength = 0.0f;
};

// A level-of-detail child (a propeller or wheel model) with its selector.
class FakeSelector : public RefCounted<ILodSelector> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    int getLodLevel(const ILodObject*) override { return 0; }
    void setLodSelectorCompareValue(float v) override { value = v; }
    float getLodSelectorCompareValue() override { return value; }
    unsigned int getClassID() const override { return CID_DistCompareLodSelector; }
    int getLodLevelRelative(const IObject*) override { return 0; }
    // The start value lies outside the RPMs used below, so a selector that was never given a value
    // can't pass for one that was.
    float value = -1.0f;
};

// A child that is both a world object and a level-of-detail object, the combination the engine
// node looks for when it spins its children.
class PropellerObject : public worldtest::RecordingObject, public ILodObject {
public:
    PropellerObject() : worldtest::RecordingObject(nullptr, "prop") {}
    // Both bases declare the reference count methods. Sending them to RecordingObject keeps a
    // single count, whichever base pointer the caller holds.
    int addRef() override { return worldtest::RecordingObject::addRef(); }
    int release() override { return worldtest::RecordingObject::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // With two bases the ILodObject part has its own address, so the pointer must be converted
        // here. The base class can't answer for this interface.
        if (iid == IID_ILodObject)
            return static_cast<ILodObject*>(const_cast<PropellerObject*>(this));
        return worldtest::RecordingObject::queryInterface(iid);
    }
    ILodSelector* getLodSelector() override { return &selector; }
    const std::vector<IObject*>& getLodChilds() override { return childs; }
    FakeSelector selector;
    std::vector<IObject*> childs;
};

// Gives each test a heat recorder and owns the engine templates the test makes. The body member
// points at the newest vehicle only, so a test with several vehicles must check one before it
// builds the next.
class EngineTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        heatManager = &heat;
    }
    void TearDown() override
    {
        // The world goes first, while the heat manager and the templates still exist, so that
        // whatever is destroyed there can still reach both.
        PhysicsTest::TearDown();
        heatManager = nullptr;
        for (EngineTemplate* t : m_engineTemplates)
            t->release();
    }

    // Makes a template with throttle on roll (z, limits -1 to 1) and steering on yaw (x, limits
    // -30 to 30). The fixture keeps the reference and releases it in TearDown, so a test must not
    // release it.
    EngineTemplate* engineTemplate(unsigned type)
    {
        auto* t = new EngineTemplate();
        t->setEngineType(static_cast<int>(type));
        t->setMaxRotation(Vec3(30.0f, 0.0f, 1.0f));
        t->setMinRotation(Vec3(-30.0f, 0.0f, -1.0f));
        t->setInputToRoll(io::PIThrottle);
        t->setInputToYaw(io::PIYaw);
        t->setAutomaticReset(true);
        t->setAcceleration(Vec3(1000.0f, 0.0f, 1000.0f));
        m_engineTemplates.push_back(t);
        return t;
    }

    // A vehicle body at position with an engine of the template as its child.
    Engine* vehicle(EngineTemplate* t, const Vec3& position = Vec3(0, 10, 0))
    {
        // The counter keeps body names distinct when a test makes several vehicles: hull1, hull2
        // and so on.
        body = makeBody(BodySpec("hull" + std::to_string(++m_count), position, Vec3(1, 0.5f, 2), 2.0f,
                                 Node::Rigid, Response::None));
        auto* engine = new Engine(t);
        // Attached before init, so the engine already has the hull as its root when it starts up.
        // An engine that is its own root behaves differently, as the lone rocket below shows.
        body->addChild(engine);
        engine->init();
        return engine;
    }

    static PhysicsEngine* nodeOf(Engine* e) { return e->engineNode(); }
    // With enabled false the record still holds the value but marks it as not carried, which lets
    // a test tell a masked input from a zero one.
    static io::PlayerInput throttle(float value, bool enabled = true)
    {
        io::PlayerInput in;
        in.setEnabled(io::PIThrottle, enabled);
        in.setEnabled(io::PIYaw, true);
        in.setInput(io::PIThrottle, value);
        return in;
    }
    Vec3 bodyAcceleration() { return body->m_physicsNode->getPositionalAcceleration(); }

    FakeHeat heat;
    HitObject* body = nullptr;

private:
    std::vector<EngineTemplate*> m_engineTemplates;
    int m_count = 0;
};

TEST_F(EngineTest, TemplateSettersClampAndIgnore)
{
    EngineTemplate* t = engineTemplate(2);
    // Codes outside the range are ignored rather than limited, so the earlier 2 survives both
    // calls. The 0 that follows shows that the lower end is itself valid.
    t->setEngineType(35);
    t->setEngineType(-1);
    EXPECT_EQ(t->getEngineType(), 2u);
    t->setEngineType(0);
    EXPECT_EQ(t->getEngineType(), 0u);
    // Gear counts are pulled to the nearest end of 1 to 5, unlike the engine type, which keeps its
    // old value.
    t->setNumberOfGears(9);
    EXPECT_EQ(t->getNumberOfGears(), 5);
    t->setNumberOfGears(0);
    EXPECT_EQ(t->getNumberOfGears(), 1);
    t->setAccumulate(0.3f);
    EXPECT_EQ(t->getAccumulate(), 1.0f);
    // A value that is not a number fails ordinary comparisons, so a plain range check could let it
    // through; 1 has to remain.
    t->setAccumulate(std::nanf(""));
    EXPECT_EQ(t->getAccumulate(), 1.0f);
    EXPECT_EQ(t->queryImplementation(IID_IEngineTemplate), t);
    EXPECT_EQ(t->getClassID(), CID_EngineTemplate);
    // The default curves: keys hold, samples between them are interpolated.
    EXPECT_FLOAT_EQ(curveValue(t->m_torqueCurve, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(curveValue(t->m_torqueCurve, 0.05f), 0.75f);
    EXPECT_FLOAT_EQ(curveValue(t->m_gearRatioCurve, 1.0f), 0.94f);
    // Positions past the end read the last value: 2.0 gives the same 0.94 as 1.0.
    EXPECT_FLOAT_EQ(curveValue(t->m_gearRatioCurve, 2.0f), 0.94f);
    // A position that is not a number reads the end of the curve.
    EXPECT_FLOAT_EQ(curveValue(t->m_gearRatioCurve, std::nanf("")), t->m_gearRatioCurve.m_samples[100]);
}

TEST_F(EngineTest, DriveRatioReadsTheGearCurveAtTheFloatGear)
{
    EngineTemplate* t = engineTemplate(2);
    PhysicsEngine* node = nodeOf(vehicle(t));
    // A fresh engine reads the gear curve at its end, so the ratio is 35 / 0.94, about 37.2.
    EXPECT_FLOAT_EQ(node->getCurrentRatio(), 35.0f / 0.94f);
    t->setNumberOfGears(3);
    node->m_currentGear = 1;
    // 1/3, not 0: integer division would read the curve's start.
    EXPECT_FLOAT_EQ(node->getCurrentRatio(), 35.0f / curveValue(t->m_gearRatioCurve, 1.0f / 3.0f));
    // Proves that the curve differs between 0 and 1/3. If it were flat there, the check above
    // would also pass with integer division.
    EXPECT_NE(node->getCurrentRatio(), 35.0f / curveValue(t->m_gearRatioCurve, 0.0f));
}

TEST_F(EngineTest, AirDensityByHeightAndAGuardedZeroLimit)
{
    PhysicsEngine* node = nodeOf(vehicle(engineTemplate(1)));
    // Density falls in a straight line from 1 at height 0 to 0 at the limit, so 500 of 1000 gives
    // 0.5, and it stays within 0 to 1 outside that span. With a limit of 0 there is nothing to
    // divide by: heights above 0 give 0, the rest give 1.
    struct Case {
        float limit, height, density;
    } cases[] = {
        {1000.0f, 500.0f, 0.5f}, {1000.0f, -10.0f, 1.0f}, {1000.0f, 1500.0f, 0.0f},
        {0.0f, 10.0f, 0.0f},     {0.0f, -5.0f, 1.0f},     {0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        basicPhysicsSystem->setAirDensityZeroAtHeight(c.limit);
        EXPECT_FLOAT_EQ(node->getAirDensity(c.height), c.density) << c.limit << " " << c.height;
    }
}

TEST_F(EngineTest, TankDifferentialAndCarRpmPerSide)
{
    PhysicsEngine* tank = nodeOf(vehicle(engineTemplate(6)));
    PhysicsEngine* car = nodeOf(vehicle(engineTemplate(2), Vec3(20, 10, 0)));
    // Steering of 0.5 at 0.8 RPM changes the two tank sides by unequal amounts: one rises by 0.2
    // to 1.0, the other drops by 0.6 to 0.2. Side 0 keeps the engine's RPM, and a car ignores the
    // steering on both sides.
    struct Case {
        float side, tank, car;
    } cases[] = {{-1.0f, 1.0f, 0.8f}, {1.0f, 0.2f, 0.8f}, {0.0f, 0.8f, 0.8f}};
    for (PhysicsEngine* n : {tank, car}) {
        n->m_rpm = 0.8f;
        n->m_steering = 0.5f;
    }
    for (const Case& c : cases) {
        EXPECT_NEAR(tank->getCurrentDifferentialRPM(c.side), c.tank, 1e-6f) << c.side;
        EXPECT_NEAR(car->getCurrentDifferentialRPM(c.side), c.car, 1e-6f) << c.side;
    }
}

TEST_F(EngineTest, FeedbackMeansForCarsAndExtremesForTanks)
{
    // A load value b reaches the feedback as force . axis x ratio / torque.
    auto report = [](PhysicsEngine* n, float b) {
        // Torque over ratio cancels the node's own factor, so a chosen b arrives as exactly b. It
        // is worked out per call because both depend on the node's current state.
        const float scale = n->getCurrentTorque() / n->getCurrentRatio();
        return n->feedbackLoop(Vec3(0, 0, b * scale), Vec3(0, 0, 1));
    };
    PhysicsEngine* car = nodeOf(vehicle(engineTemplate(2)));
    EXPECT_NEAR(report(car, 1.0f), 1.0f, 1e-5f);
    // Each report updates a running mean and then scales it by 0.99. The first gives 1 x 0.99 =
    // 0.99; the second gives (0.99 + 0.5) / 2 = 0.745, times 0.99 = 0.73755.
    EXPECT_NEAR(car->m_feedbackRpm, 0.99f, 1e-5f);
    report(car, 0.5f);
    EXPECT_NEAR(car->m_feedbackRpm, 0.73755f, 1e-5f);
    EXPECT_EQ(car->m_feedbackCount, 2.0f);
    EXPECT_NEAR(report(car, 3.0f), 1.0f, 1e-5f); // wheel drive: limited to 1

    // A tank keeps the strongest load in its turning direction: the largest for positive RPM, the
    // smallest for negative. There is no averaging and no 0.99 factor, so 0.6 stays 0.6 and the
    // count stays 0.
    struct Case {
        float rpm;
        float loads[3];
        float expected;
    } cases[] = {{0.3f, {0.2f, 0.6f, 0.4f}, 0.6f}, {-0.3f, {-0.2f, -0.6f, -0.4f}, -0.6f}};
    for (const Case& c : cases) {
        // A new tank per case, because an extreme left from the first case would carry over into
        // the second.
        PhysicsEngine* tank = nodeOf(vehicle(engineTemplate(6)));
        tank->m_rpm = c.rpm;
        for (float b : c.loads)
            report(tank, b);
        EXPECT_NEAR(tank->m_feedbackRpm, c.expected, 1e-5f);
        EXPECT_EQ(tank->m_feedbackCount, 0.0f);
    }

    // Loads from a broken script never leave the node non-finite.
    car->feedbackLoop(Vec3(0, 0, std::numeric_limits<float>::infinity()), Vec3(0, 0, 1));
    EXPECT_TRUE(std::isfinite(car->m_feedbackRpm));
}

TEST_F(EngineTest, PlayerInputMasksRemoteInputAndAccumulate)
{
    EngineTemplate* t = engineTemplate(2);
    Engine* e = vehicle(t);
    e->handlePlayerInput(nullptr, throttle(0.8f), kDt);
    EXPECT_EQ(e->m_inputs.z, 0.0f); // not running
    // Message 4 starts the engine and message 5, used further down, stops it. Until the start,
    // input leaves the throttle at 0.
    e->handleMessage(static_cast<TemplateMessage>(4), nullptr);
    e->handlePlayerInput(nullptr, throttle(0.8f), kDt);
    EXPECT_FLOAT_EQ(e->m_inputs.z, 0.8f);
    e->handlePlayerInput(nullptr, throttle(0.8f, false), kDt);
    EXPECT_EQ(e->m_inputs.z, 0.0f); // the record does not carry it

    io::PlayerInput in = throttle(0.5f);
    in.setInput(io::PIYaw, 0.4f);
    e->handlePlayerInput(nullptr, in, kDt);
    EXPECT_FLOAT_EQ(e->m_inputs.x, 0.4f); // 55: no remote input
    // With 60 as the remote input, x reads 0 instead of falling back to the yaw value of 0.4.
    // Naming the throttle makes x follow it, hence 0.5.
    t->setRemoteEngineInput(60);
    e->handlePlayerInput(nullptr, in, kDt);
    EXPECT_EQ(e->m_inputs.x, 0.0f);
    t->setRemoteEngineInput(io::PIThrottle);
    e->handlePlayerInput(nullptr, in, kDt);
    EXPECT_FLOAT_EQ(e->m_inputs.x, 0.5f);

    t->setAccumulate(1.0f);
    // Six steps of 0.1 s are more than the 0.4 s needed, so this also checks that the sum stops at
    // 1.
    for (int i = 0; i < 6; ++i)
        e->handlePlayerInput(nullptr, throttle(1.0f), 0.1f);
    EXPECT_FLOAT_EQ(e->m_accumulatedThrottle, 1.0f); // 0.4 s to full
    e->handlePlayerInput(nullptr, throttle(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(e->m_inputs.z, 1.0f); // released: held
}

TEST_F(EngineTest, UpdateRunsRpmGearsAndStopsWhenNotRunning)
{
    EngineTemplate* t = engineTemplate(2);
    t->setNumberOfGears(5);
    Engine* e = vehicle(t);
    PhysicsEngine* n = nodeOf(e);
    e->handleMessage(static_cast<TemplateMessage>(4), nullptr);
    EXPECT_TRUE(heat.sources.count(e));
    EXPECT_EQ(heat.lastStrength, 10.0f);
    // Starts near full RPM so that an up-shift is due early, which leaves the gear timer as the
    // only thing holding it back.
    n->m_rpm = 0.9f;
    int gearBefore = n->m_currentGear;
    float time = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // Input comes before the update in each frame, since the update works from the inputs
        // stored by the call before it.
        e->handlePlayerInput(nullptr, throttle(1.0f), kDt);
        e->handleUpdate(kDt, 0);
        time += kDt;
        // An update may climb one gear at most, even when the RPM would justify more.
        EXPECT_LE(n->m_currentGear - gearBefore, 1);
        // The timer starts at 1 s. The small margin absorbs the rounding of adding 1/30 thirty
        // times, so the frame that lands on 1 s is not judged.
        if (time < 1.0f - 1e-4f) {
            EXPECT_EQ(n->m_currentGear, 1) << time; // the timer holds the first up-shift back
        }
        gearBefore = n->m_currentGear;
        EXPECT_LE(std::fabs(n->m_rpm), 1.25f);
        EXPECT_EQ(n->m_feedbackRpm, 0.0f);
    }
    EXPECT_GT(n->m_currentGear, 1);
    EXPECT_EQ(n->m_gearChangeTimer, 0.0f);

    // Braking: throttle input against the engine's turning.
    e->handlePlayerInput(nullptr, throttle(-1.0f), kDt);
    e->handleUpdate(kDt, 0);
    EXPECT_TRUE(n->m_braking);

    e->handleMessage(static_cast<TemplateMessage>(5), nullptr);
    EXPECT_FALSE(heat.sources.count(e));
    // Gear and blade angle are set up before the update so that its effect shows: a stopped engine
    // loses RPM and blade angle at once, but steps down only one gear per update.
    const int gear = n->m_currentGear;
    n->m_bladeAngle = 0.3f;
    e->handleUpdate(kDt, 0);
    EXPECT_EQ(n->m_rpm, 0.0f);
    EXPECT_EQ(n->m_bladeAngle, 0.0f);
    EXPECT_EQ(n->m_currentGear, gear - 1);
}

TEST_F(EngineTest, ZeroMaximumRollGivesNoThrottleAndRocketsRunAtFull)
{
    EngineTemplate* t = engineTemplate(2);
    // A maximum roll of 0 leaves no range to scale the throttle by. Ten frames of full input must
    // then give an RPM of exactly 0, not an infinite or undefined one.
    t->setMaxRotation(Vec3(30.0f, 0.0f, 0.0f));
    Engine* e = vehicle(t);
    e->handleMessage(static_cast<TemplateMessage>(4), nullptr);
    for (int i = 0; i < 10; ++i) {
        e->handlePlayerInput(nullptr, throttle(1.0f), kDt);
        e->handleUpdate(kDt, 0);
    }
    EXPECT_TRUE(std::isfinite(nodeOf(e)->m_rpm));
    EXPECT_EQ(nodeOf(e)->m_rpm, 0.0f);

    // Type 17 runs from init without a start message and registers its heat then. Its update
    // forces the throttle to 1, so the -1 given here has no effect.
    Engine* rocket = vehicle(engineTemplate(17), Vec3(30, 10, 0));
    EXPECT_TRUE(rocket->m_running);
    EXPECT_TRUE(heat.sources.count(rocket));
    rocket->handlePlayerInput(nullptr, throttle(-1.0f), kDt);
    rocket->handleUpdate(kDt, 0);
    EXPECT_EQ(rocket->m_inputs.z, 1.0f);
    EXPECT_GT(nodeOf(rocket)->m_rpm, 0.0f);

    // An engine that is its own root only sets the rocket throttle.
    auto* alone = new Engine(engineTemplate(17));
    alone->init();
    alone->handleUpdate(kDt, 0);
    EXPECT_EQ(alone->m_inputs.z, 1.0f);
    EXPECT_EQ(nodeOf(alone)->m_rpm, 0.0f);
    EXPECT_EQ(nodeOf(alone)->m_gearChangeTimer, 1.0f);
    // No body holds this engine, so the test has to destroy it itself.
    alone->destroy();
}

TEST_F(EngineTest, HelicopterBladeAngleFollowsInputAtAttackSpeed)
{
    EngineTemplate* t = engineTemplate(33);
    // Without an attack speed the blade angle would jump to its target. At 10 degrees/s the 5
    // degrees reached in half a second stay below the maximum of 20, so the rate decides the
    // result.
    t->setAttackSpeed(10.0f);
    Engine* e = vehicle(t);
    e->handleMessage(static_cast<TemplateMessage>(4), nullptr);
    e->handlePlayerInput(nullptr, throttle(1.0f), 0.5f);
    e->handleUpdate(0.5f, 0);
    EXPECT_NEAR(nodeOf(e)->m_bladeAngle, 5.0f * 0.017453292f, 1e-6f); // 10 degrees/s for 0.5 s
    EXPECT_EQ(nodeOf(e)->m_rpm, 1.0f);                                   // constant RPM
    // The input is limited to 1 before it is scaled, so 2 gives the full 20 degrees, about 0.349
    // in radians.
    EXPECT_NEAR(Engine::mapInputToWantedAngle(2.0f, 20.0f, 0.0f), 20.0f * 3.1415927f / 180.0f, 1e-6f);
}

TEST_F(EngineTest, WaterCutOffAndThrust)
{
    // Water at 20 covers the engine at height 5. A car engine stops under water, and the same step
    // gives the body no push.
    terrain->water = 20.0f;
    EngineTemplate* car = engineTemplate(2);
    Engine* e = vehicle(car, Vec3(0, 5, 0));
    nodeOf(e)->m_rpm = 1.0f;
    nodeOf(e)->updatePhysics(kDt);
    EXPECT_EQ(nodeOf(e)->m_rpm, 0.0f);
    EXPECT_EQ(bodyAcceleration().lengthSquared(), 0.0f);

    // Now the water is far below. A ship engine has the opposite rule and stops when it is out of
    // the water.
    terrain->water = -100.0f;
    EngineTemplate* ship = engineTemplate(9);
    Engine* s = vehicle(ship, Vec3(20, 5, 0));
    nodeOf(s)->m_rpm = 0.5f;
    nodeOf(s)->updatePhysics(kDt);
    EXPECT_EQ(nodeOf(s)->m_rpm, 0.0f);
    // Without the check the step no longer zeroes the RPM; it goes from 0.5 to 1. The body still
    // gets no push, as the engine is not in water.
    ship->setCheckEngineWaterCutoff(false);
    nodeOf(s)->m_rpm = 0.5f;
    nodeOf(s)->updatePhysics(kDt);
    EXPECT_EQ(nodeOf(s)->m_rpm, 1.0f);
    EXPECT_EQ(bodyAcceleration().lengthSquared(), 0.0f);

    // A plane's propeller pushes its body along the engine's z axis, also
    // with a no-propeller-effect speed of 0.
    for (float noEffect : {100.0f, 0.0f}) {
        EngineTemplate* plane = engineTemplate(1);
        plane->setNoPropellerEffectAtSpeed(noEffect);
        Engine* p = vehicle(plane, Vec3(40 + noEffect, 5, 0));
        body->m_physicsNode->setPositionalSpeed(Vec3(0, 0, 50));
        nodeOf(p)->m_rpm = 1.0f;
        nodeOf(p)->updatePhysics(kDt);
        EXPECT_GT(bodyAcceleration().z, 0.0f) << noEffect;
        EXPECT_TRUE(physics::isFinite(bodyAcceleration()));
    }
}

// Settings are set by scripts; broken ones never reach the body as
// non-finite numbers.
TEST_F(EngineTest, BrokenSettingsLeaveTheBodyFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each entry spoils a single aspect of an otherwise working template, so a failure points to
    // one cause.
    const std::vector<std::function<void(EngineTemplate*)>> breaks = {
        [&](EngineTemplate* t) { t->setTorque(inf); },
        [&](EngineTemplate* t) { t->setDifferential(inf); },
        [&](EngineTemplate* t) { t->setNoPropellerEffectAtSpeed(0.0f); },
        [&](EngineTemplate* t) {
            // Damping applies while the root is tilted less than this angle. The level hull meets
            // that at 10 degrees, so the infinite factor is really used.
            t->m_horizontalDampAngle = 10.0f;
            t->m_dampHorizontalVelFactor = inf;
        },
        [&](EngineTemplate* t) { t->setHorizontalSpeedMagnifier(inf); },
        [&](EngineTemplate* t) { t->setGearChangeTime(0.0f); },
    };
    // Carries on across both loops, so each of the twelve vehicles stands 10 units from the last.
    float x = 0.0f;
    for (unsigned type : {1u, 33u}) {
        for (const auto& breakIt : breaks) {
            EngineTemplate* t = engineTemplate(type);
            breakIt(t);
            Engine* e = vehicle(t, Vec3(x += 10.0f, 5, 0));
            // The sideways part gives the horizontal damping something to act on; the forward part
            // does the same for the speed-dependent thrust.
            body->m_physicsNode->setPositionalSpeed(Vec3(1, 0, 20));
            e->handleMessage(static_cast<TemplateMessage>(4), nullptr);
            e->handlePlayerInput(nullptr, throttle(1.0f), kDt);
            e->handleUpdate(kDt, 0);
            // Set by hand after the update, so the physics step has thrust to compute whatever the
            // broken settings did to these values.
            nodeOf(e)->m_rpm = 1.0f;
            nodeOf(e)->m_bladeAngle = 0.2f;
            nodeOf(e)->updatePhysics(kDt);
            EXPECT_TRUE(physics::isFinite(bodyAcceleration())) << type;
            EXPECT_TRUE(physics::isFinite(body->m_physicsNode->getRotationalAcceleration())) << type;
            EXPECT_TRUE(std::isfinite(nodeOf(e)->m_feedbackRpm) && std::isfinite(nodeOf(e)->m_gearChangeTimer));
        }
    }
}

TEST_F(EngineTest, RotorThrustFadesBelowTheCeiling)
{
    // Puts the end of the air so high that density at 2000 is still about 0.999998. Any loss of
    // lift then comes from the flight ceiling alone.
    basicPhysicsSystem->setAirDensityZeroAtHeight(1e9f);
    auto lift = [&](float height) {
        EngineTemplate* t = engineTemplate(33);
        Engine* e = vehicle(t, Vec3(height, height, 0));
        // The rotor axis points up.
        Mat4 up;
        // Thrust follows the engine's z axis, so row 2 is turned to world up. Row 1 becomes -z to
        // keep the three axes at right angles and of the same handedness.
        up.setRow(1, Vec3(0, 0, -1));
        up.setRow(2, Vec3(0, 1, 0));
        e->setRelativeTransformation(up);
        nodeOf(e)->m_rpm = 1.0f;
        nodeOf(e)->m_bladeAngle = 0.3f;
        nodeOf(e)->updatePhysics(kDt);
        return bodyAcceleration().y;
    };
    const float low = lift(1000.0f);
    EXPECT_GT(low, 0.0f);
    // The fade covers the last 100 units below the default ceiling of 2000: (2000 - 1950) / 100 =
    // 0.5.
    EXPECT_NEAR(lift(1950.0f), 0.5f * low, 1e-3f * low);
    EXPECT_EQ(lift(2000.0f), 0.0f);
}

TEST_F(EngineTest, PropellerChildrenSpinByRpm)
{
    struct Case {
        // Degrees turned in a single step. They do not grow with RPM: 0.05 turns the child by 20
        // degrees and 0.5 by only 10.
        float rpm, degrees;
    } cases[] = {{0.05f, 20.0f}, {0.5f, 10.0f}};
    for (const Case& c : cases) {
        Engine* e = vehicle(engineTemplate(1), Vec3(c.rpm * 100, 5, 0));
        auto* prop = new PropellerObject();
        e->addChild(prop);
        prop->init();
        nodeOf(e)->m_rpm = c.rpm;
        nodeOf(e)->updatePhysics(kDt);
        // Row 0 is the child's own x axis after the turn, so its x part is the cosine of the
        // angle. The clamp keeps rounding from pushing acos out of its range.
        const Vec3 x = prop->getRelativeTransformation().getRow(0);
        EXPECT_NEAR(std::acos(std::clamp(x.x, -1.0f, 1.0f)) * 180.0f / 3.1415927f, c.degrees, 1e-2f) << c.rpm;
        // The RPM also goes to the child's selector as its compare value, so the model shown can
        // depend on it.
        EXPECT_FLOAT_EQ(prop->selector.value, c.rpm);
    }
}

// A driven wheel on the ground: the friction asks the engine node for the
// drive and reports the load back.
TEST_F(EngineTest, DrivenWheelFrictionFeedsTheEngine)
{
    // The wheel centre at 1.4 less its 0.4 extent gives 1.0, just at the ground.
    terrain->ground = 1.0f;
    EngineTemplate* t = engineTemplate(2);
    Engine* e = vehicle(t, Vec3(0, 1.5f, 0));
    auto* wheel = makeBody(BodySpec("wheel", Vec3(1.2f, 1.4f, 0), Vec3(0.1f, 0.4f, 0.4f), 0.5f, Node::Rigid,
                                    Response::None, CID_SpringTemplate));
    e->addChild(wheel);
    wheel->setAbsolutePosition(Vec3(1.2f, 1.4f, 0)); // the lowest corners touch the ground
    auto* response = new ResponsePhysics();
    response->setObject(wheel);
    // The engine grip flag marks the wheel as driven; it is what makes the friction turn to the
    // engine node.
    response->setPermanentGrip(PGFEngineGrip);
    attachComponent<IResponsePhysics>(wheel, IID_IResponsePhysics, response);
    PhysicsEngine* n = nodeOf(e);
    n->m_rpm = 0.5f;
    n->m_gearChangeTimer = 0.0f;
    // Contacts must be gathered before addFriction, which works on them. Without one the checks
    // below would mean nothing, so the test stops there.
    response->checkVsTerrain(kDt);
    ASSERT_GT(response->contactCount(), 0);
    response->addFriction(wheel->m_physicsNode, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(n->m_feedbackCount, 1.0f);
    // The drive force lands on the hull, which is the root, and not on the wheel's own node.
    EXPECT_NE(body->m_physicsNode->getPositionalFriction().z, 0.0f);
    EXPECT_NE(response->wheelAngle(), 0.0f);

    // While braking the drive gives no rolling speed: plain sliding friction.
    n->m_braking = true;
    response->checkVsTerrain(kDt);
    response->addFriction(wheel->m_physicsNode, 0, 0, 0, 0, 0, 0);
    // The load is reported while braking too. No engine update runs between the passes, so the
    // count goes on from 1 to 2.
    EXPECT_EQ(n->m_feedbackCount, 2.0f);
}

} // namespace
