/*
 * Drives rotational bundles with hand-made player input and checks the angles, limits and
 * transformations that come out. The fixture hangs a bundle under a fresh root; its step passes
 * the input in first and then runs the update, because the input is stored on the object and the
 * update works from what was stored. The template stays shared with the finished object, so tests
 * change limits and speeds after the build and expect them to count. The last test leaves bundles
 * aside and checks how input names are written and read as text.
 */
#include <sstream>

#include "ObjectKindFakes.h"

namespace kindtest {
namespace {

class RotationalBundleTest : public ObjectKindTest {
protected:
    // A rotational bundle attached under a plain root.
    RotationalBundle* turret(RotationalBundleTemplate* t)
    {
        root = build(makeTemplate<SimpleObjectTemplate>("hull" + std::to_string(++m_count)));
        auto* rb = new RotationalBundle(t);
        root->addChild(rb);
        rb->init();
        return rb;
    }
    RotationalBundleTemplate* yawTemplate()
    {
        auto* t = makeTemplate<RotationalBundleTemplate>("turret" + std::to_string(++m_count));
        t->setInputToYaw(io::PIYaw);
        return t;
    }
    static io::PlayerInput yawInput(float value)
    {
        io::PlayerInput in;
        // The enabled flag has to go with the value, since an input that is not enabled reads as 0
        // whatever its value.
        in.setEnabled(io::PIYaw, true);
        in.setInput(io::PIYaw, value);
        return in;
    }
    void step(RotationalBundle* rb, float input, float dt)
    {
        rb->handlePlayerInput(nullptr, yawInput(input), dt);
        rb->handleUpdate(dt, 0);
    }

    SimpleObject* root = nullptr;

private:
    int m_count = 0;
};

struct AxisCase {
    const char* name;
    bool automaticReset;
    float acceleration, maxSpeed, maxRotation, minRotation, continous;
    float startAngle;
    std::vector<float> inputs; // one update of 0.5 s each
    std::vector<float> angles; // yaw after each update
};

// The test listing shows a case by what this prints; the case's name keeps
// the CTest names short and the same from build to build.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisStepTest : public RotationalBundleTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisStepTest, YawFollowsTheInput)
{
    const AxisCase& c = GetParam();
    RotationalBundleTemplate* t = yawTemplate();
    t->setAutomaticReset(c.automaticReset);
    t->setAcceleration(Vec3(c.acceleration, 0, 0));
    t->setMaxSpeed(Vec3(c.maxSpeed, 0, 0));
    t->setMaxRotation(Vec3(c.maxRotation, 0, 0));
    t->setMinRotation(Vec3(c.minRotation, 0, 0));
    t->setContinousRotationSpeed(Vec3(c.continous, 0, 0));
    RotationalBundle* rb = turret(t);
    rb->m_angles.x = c.startAngle;
    // The loop indexes angles by the position in inputs, so a shorter list of angles would be read
    // past its end.
    ASSERT_EQ(c.inputs.size(), c.angles.size());
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        step(rb, c.inputs[i], 0.5f);
        EXPECT_NEAR(rb->m_angles.x, c.angles[i], 1e-4f) << "update " << i;
    }
}

// In position mode 30 degrees/s over 0.5 s gives steps of 15, and a step that would pass the
// target stops on it: half input times 40 is 20, although 100 degrees/s allows 50. In speed mode
// the speed changes first and then moves the angle: 0.05 x 0.5 = 0.025, then 0.1 x 0.5 more. Past
// 180 the angle wraps, so 179.8 + 0.5 becomes -179.7. In limitsClip the speed survives the clipped
// angle: 4 - 5 = -1, which takes 10 to 9.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisStepTest,
    ::testing::Values(
        // Position mode: 30 degrees per second towards input x maxRotation, and back.
        AxisCase{"positionToLimitAndBack", true, 30, 1, 45, 0, 0, 0, {1, 1, 1, 1, 0, 0}, {15, 30, 45, 45, 30, 15}},
        AxisCase{"positionNegativeAcceleration", true, -30, 1, 45, -45, 0, 0, {1, 1}, {-15, -30}},
        AxisCase{"positionHalfInput", true, 100, 1, 40, 0, 0, 0, {0.5f, 0.5f}, {20, 20}},
        // Speed mode: the speed grows by 0.1/s up to 1 degree per second.
        AxisCase{"speedRamp", false, 0.1f, 1, 0, 0, 0, 0, {1, 1, 1}, {0.025f, 0.075f, 0.15f}},
        AxisCase{"speedWrapsPast180", false, 10, 1, 0, 0, 0, 179.8f, {1, 1}, {-179.7f, -179.2f}},
        AxisCase{"speedWrapsPastMinus180", false, 10, 1, 0, 0, 0, -179.8f, {-1}, {179.7f}},
        AxisCase{"limitsClip", false, 10, 4, 10, -10, 0, 9.0f, {1, 1, -1}, {10, 10, 9.5f}},
        AxisCase{"continuousRotation", false, 0, 1, 0, 0, 6, 0, {0, 1}, {3, 6}},
        AxisCase{"idleAxisStays", false, 0, 1, 0, 0, 0, 7, {1}, {7}}));

TEST_F(RotationalBundleTest, AnAxisWithoutMaxSpeedNeverMoves)
{
    RotationalBundleTemplate* t = yawTemplate();
    t->setMaxSpeed(Vec3(0, 0, 0));
    // Continuous rotation of 10 on all three axes is held back by a maximum speed of 0. Once y
    // gets a maximum of 1, it turns the full 10 degrees in 1 s, so the maximum switches the axis
    // on but does not cap the continuous part.
    t->setContinousRotationSpeed(Vec3(10, 10, 10));
    RotationalBundle* rb = turret(t);
    step(rb, 1, 1);
    expectVec(rb->m_angles, Vec3());
    t->setMaxSpeed(Vec3(0, 1, 0));
    step(rb, 1, 1);
    expectVec(rb->m_angles, Vec3(0, 10, 0));
}

TEST_F(RotationalBundleTest, ExcessInputIsPaidOutOverLaterUpdates)
{
    RotationalBundleTemplate* t = yawTemplate();
    t->setAutomaticReset(true);
    t->setRememberExcessInput(true);
    t->setAcceleration(Vec3(10000, 0, 0));
    t->setMaxRotation(Vec3(45, 0, 0));
    t->setMinRotation(Vec3(-45, 0, 0));
    RotationalBundle* rb = turret(t);
    std::vector<float> angles;
    // An input of 3 spends 1 and keeps 2, which feed the next two updates with 1 each; the fourth
    // has nothing left and returns to 0.
    for (float input : {3.0f, 0.0f, 0.0f, 0.0f}) {
        step(rb, input, 0.5f);
        angles.push_back(rb->m_angles.x);
    }
    EXPECT_EQ(angles, (std::vector<float>{45, 45, 45, 0}));

    step(rb, 3, 0.5f);
    step(rb, -1, 0.5f); // the opposite sign drops the excess at once
    EXPECT_FLOAT_EQ(rb->m_angles.x, -45);
    EXPECT_FLOAT_EQ(rb->m_excessInputs.x, 0);
    // Net growth is 2 per update, which would reach 60 after 30 updates without the cap. From 39,
    // adding 3 gives 42, held at 40, and paying out 1 leaves 39.
    for (int i = 0; i < 30; ++i)
        step(rb, 3, 0.5f);
    EXPECT_FLOAT_EQ(rb->m_excessInputs.x, 39); // held at 40 before the payout
}

TEST_F(RotationalBundleTest, InputsOutsideTheRecordReadAsZero)
{
    // Index 54 still reads its value, while 55 (PINone), -1 and 1000 read as 0 instead of reaching
    // outside the values.
    struct Case {
        int inputNumber;
        bool enabled;
        float expected;
    } cases[] = {
        {io::PIYaw, true, 1.0f},    {io::PIYaw, false, 0.0f}, {io::PINone, true, 0.0f},
        {-1, true, 0.0f},           {54, true, 1.0f},         {1000, true, 0.0f},
    };
    for (const Case& c : cases) {
        RotationalBundleTemplate* t = yawTemplate();
        t->setInputToYaw(c.inputNumber);
        RotationalBundle* rb = turret(t);
        io::PlayerInput in;
        for (int k = 0; k < io::kPlayerInputCount; ++k) {
            in.setEnabled(k, c.enabled);
            // Written for the disabled row too, so its expected 0 comes from the flag and not from
            // a missing value.
            in.m_values[k] = 1.0f;
        }
        rb->handlePlayerInput(nullptr, in, 0.1f);
        EXPECT_FLOAT_EQ(rb->m_inputs.x, c.expected) << c.inputNumber;
    }
}

TEST_F(RotationalBundleTest, CriticalStateDampsInputAndMessageThreeClearsIt)
{
    RotationalBundleTemplate* t = yawTemplate();
    t->setInputToRoll(io::PIYaw);
    t->setHasArmor(true);
    RotationalBundle* rb = turret(t);
    rb->handlePlayerInput(nullptr, yawInput(1), 0.1f);
    EXPECT_FLOAT_EQ(rb->m_inputs.x, 1.0f);
    // Sent through the armour, because a critical message that does not come from it leaves the
    // critical state alone. From then on an input of 1 is stored as 1 x 0.2.
    armorOf(rb)->send(TM_CRITICALLY_DAMAGED);
    rb->handlePlayerInput(nullptr, yawInput(1), 0.1f);
    EXPECT_FLOAT_EQ(rb->m_inputs.x, 0.2f);
    EXPECT_FLOAT_EQ(rb->m_inputs.z, 0.2f);
    rb->handleMessage(TM_PLAYER_LEFT, nullptr);
    expectVec(rb->m_inputs, Vec3());
}

TEST_F(RotationalBundleTest, RelativeTransformationIsPivotThenRotationThenEntry)
{
    makeTemplate<RotationalBundleTemplate>("gun");
    auto* gun = static_cast<RotationalBundleTemplate*>(objectTemplateManager->getTemplate("gun"));
    gun->setPivotPosition(Vec3(0, 0, 1));
    auto* tank = makeTemplate<BundleTemplate>("tank");
    tank->addTemplate("gun");
    tank->setPosition(Vec3(5, 0, 0), 0);
    Bundle* body = build<Bundle>(tank);
    auto* rb = static_cast<RotationalBundle*>(body->m_firstChild);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->m_flags & (OF_HAS_UPDATE | OF_DYNAMIC), OF_HAS_UPDATE | OF_DYNAMIC);

    rb->m_angles = Vec3(90, 0, 0);
    rb->setState();
    EXPECT_FALSE(rb->m_firstUpdatePending);
    const Vec3 p = rb->getRelativePosition();
    // The quarter turn swings the pivot's offset of 1 from z onto x, giving 4 or 6 around the
    // entry's 5; fabs accepts either direction of turn.
    EXPECT_NEAR(std::fabs(p.x - 5.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);

    // The first update builds it from the angles and records the forward row.
    rb->m_angles = Vec3();
    // setState has cleared the flag, so it is raised by hand to send the next update down the
    // first-update path again.
    rb->m_firstUpdatePending = true;
    rb->handleUpdate(0.1f, 0);
    expectVec(rb->getRelativePosition(), Vec3(5, 0, 1));
    expectVec(rb->m_forward, Vec3(0, 0, 1));
}

TEST_F(RotationalBundleTest, SetStateLimitsAnglesOnlyWithAutomaticReset)
{
    RotationalBundleTemplate* t = yawTemplate();
    RotationalBundle* rb = turret(t);
    rb->m_angles = Vec3(30, -20, 10);
    rb->setState();
    expectVec(rb->m_angles, Vec3(30, -20, 10));
    // The limits are still at their defaults here, and clamping to them brings all three angles to
    // 0.
    t->setAutomaticReset(true);
    rb->setState();
    expectVec(rb->m_angles, Vec3());
    t->setMinRotation(Vec3(-5, -5, -5));
    t->setMaxRotation(Vec3(5, 5, 5));
    rb->m_angles = Vec3(30, -20, 3);
    rb->setState();
    expectVec(rb->m_angles, Vec3(5, -5, 3));
}

TEST_F(RotationalBundleTest, YawIsDampedAtSpeed)
{
    RotationalBundleTemplate* t = yawTemplate();
    // Without acceleration the update has no turning of its own to add, so a changed yaw can come
    // from the damping alone.
    t->setAcceleration(Vec3());
    t->setLesserYawAtSpeed(2);
    t->setLesserYawAtSpeed(0);
    t->setLesserYawAtSpeed(-1);
    EXPECT_FLOAT_EQ(t->getLesserYawAtSpeed(), 2);
    auto* hullT = makeTemplate<SimpleObjectTemplate>("movingHull");
    hullT->setHasMobilePhysics(true);
    SimpleObject* hull = build(hullT);
    // Built by hand instead of with turret, whose plain root has no mobile physics; the damping
    // depends on the speed of the hull's node.
    auto* rb = new RotationalBundle(t);
    hull->addChild(rb);
    rb->init();
    rb->m_angles.x = 40;
    hull->m_physicsNode->setPositionalSpeed(Vec3(0, 0, 1.5f));
    rb->handleUpdate(0.1f, 0);
    EXPECT_FLOAT_EQ(rb->m_angles.x, 40); // below the speed
    hull->m_physicsNode->setPositionalSpeed(Vec3(0, 0, 16));
    rb->handleUpdate(0.1f, 0);
    EXPECT_FLOAT_EQ(rb->m_angles.x, 20); // 2 / sqrt(16)
}

TEST_F(RotationalBundleTest, TemplateAnswersItsClassesAndMouseControl)
{
    auto* t = makeTemplate<RotationalBundleTemplate>("r");
    EXPECT_EQ(t->queryImplementation(CID_RotationalBundleTemplate), t);
    EXPECT_NE(t->queryImplementation(CID_BundleTemplate), nullptr);
    EXPECT_NE(t->queryImplementation(CID_SimpleObjectTemplate), nullptr);
    EXPECT_EQ(t->queryImplementation(CID_SpawnPointTemplate), nullptr);
    EXPECT_NE(t->queryInterface(IID_IBundleTemplate), nullptr);
    EXPECT_FALSE(t->getPotentiallyMouseControlled());
    // The inputs that count as mouse control are a list and not a range: 3 lies between them and
    // does not count.
    for (int k : {1, 2, 4, 5}) {
        t->setInputToRoll(k);
        EXPECT_TRUE(t->getPotentiallyMouseControlled()) << k;
    }
    t->setInputToRoll(3);
    EXPECT_FALSE(t->getPotentiallyMouseControlled());

    t->setNetworkableInfo("turretInfo");
    RotationalBundle* rb = turret(t);
    EXPECT_EQ(networkables.classes, (std::vector<unsigned>{CID_RotationalBundleNetworkable}));
    EXPECT_NE(rb->m_networkable, nullptr);
}

TEST(PlayerInputText, WritesAndReadsTheScriptNames)
{
    const std::pair<int, const char*> named[] = {
        {0, "PIYaw"}, {5, "PIMouseLookY"}, {19, "PIMenuSelect6"}, {22, "PIMenuSelect9"},
        {29, "PICrouch"}, {44, "PISayAll"}, {48, "PICommunication"}, {51, "PIZoomMap"}, {55, "PINone"},
    };
    for (const auto& [number, name] : named) {
        std::ostringstream out;
        out << static_cast<io::PlayerInputMap>(number);
        // Writing adds c_ but reading expects the bare name, so written text does not read back:
        // c_PIYaw is among the refused words below.
        EXPECT_EQ(out.str(), std::string("c_") + name);
        std::istringstream in(name);
        io::PlayerInputMap read = io::PINone;
        in >> read;
        EXPECT_EQ(read, number);
    }
    for (int unnamed : {20, 21, 30, 43, 49, 52, 54, 56, -1}) {
        std::ostringstream out;
        out << static_cast<io::PlayerInputMap>(unnamed);
        EXPECT_EQ(out.str(), "") << unnamed;
    }
    for (const char* word : {"c_PIYaw", "piyaw", "PIYAW", "Nothing"}) {
        std::istringstream in(word);
        // Starts at 0, so the -1 shows that a refused word overwrites the variable. Matching is
        // case-sensitive.
        io::PlayerInputMap read = io::PIYaw;
        in >> read;
        EXPECT_EQ(read, -1) << word;
    }
}

} // namespace
} // namespace kindtest
