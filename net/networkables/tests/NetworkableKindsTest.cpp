// The rotational bundle, engine, spring and free camera networkables: records
// against an independent encoder, field limits and clamping, what each side
// takes from its own template, reading and applying, the baseline cursor
// and prediction.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "GameObjectDoubles.h"
#include "NetworkablesFakes.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/RotationalBundle.h"
#include "net/networkables/EngineNetworkable.h"
#include "net/networkables/FreeCameraNetworkable.h"
#include "net/networkables/RotationalBundleNetworkable.h"
#include "net/networkables/SpringNetworkable.h"
#include "net/replication/NetworkManager.h"

using namespace nettest;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

// The info is set before init(), so init() already finds it in place. The caller owns the result
// and must release it before the object and the info go away.
template <typename N>
N* makeNetworkable(IObject* object, NetworkableInfo* info)
{
    auto* n = static_cast<N*>(static_cast<NetworkableBase*>(N::create(io::IID_INetworkable, nullptr)));
    n->m_networkableInfo = info;
    EXPECT_TRUE(n->init(object));
    return n;
}

// Nine significant digits are enough to bring any float back exactly, so the encoder works from
// the same values as the networkable.
std::string json(const Vec3& v)
{
    std::ostringstream out;
    out.precision(9);
    out << '[' << v.x << ',' << v.y << ',' << v.z << ']';
    return out.str();
}

// Writes from the newest record, so a change to the object shows up only after a sample. The
// result has the encoder's form: hex bytes, a space, the bit count.
template <typename N>
std::string written(N* n, unsigned mask)
{
    BitStream s(256);
    EXPECT_TRUE(n->getNetUpdate(s, nullptr, mask, io::StatePrecisionFull));
    return hexOf(s) + " " + std::to_string(s.getSizeBits());
}

// Reads what `from` writes for mask into `to`.
template <typename N>
void transfer(N* from, N* to, unsigned mask, float time, bool reset)
{
    // Failing here returns from this helper only, not from the test that called it.
    BitStream s(256);
    ASSERT_TRUE(from->getNetUpdate(s, nullptr, mask, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    to->setNetUpdate(s, time, reset, nullptr);
    EXPECT_FALSE(s.hasError());
}

// ---- rotational bundle ----

struct Turret {
    // setUp() runs inside the initializer list, so the template is fully configured before the
    // bundle is built from it. This needs the template declared ahead of the bundle.
    explicit Turret(bool yaw = true, bool pitch = true, bool roll = false) : bundle(&setUp(yaw, pitch, roll))
    {
        networkable = makeNetworkable<RotationalBundleNetworkable>(&bundle, &info);
    }
    // Runs before the members are destroyed, so the networkable goes while its bundle and info
    // still exist.
    ~Turret() { static_cast<NetworkableBase*>(networkable)->release(); }
    RotationalBundleTemplate& setUp(bool yaw, bool pitch, bool roll)
    {
        withoutPhysics(t);
        t.setMaxSpeed(Vec3(2.0f, 1.0f, 0.0f));
        if (yaw)
            t.setInputToYaw(io::PIYaw);
        if (pitch)
            t.setInputToPitch(io::PIPitch);
        if (roll)
            t.setInputToRoll(io::PIRoll);
        t.setRememberExcessInput(true);
        return t;
    }
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const RotationalBundleUpdate& newest() const { return networkable->record(networkable->m_newestIndex); }

    RotationalBundleTemplate t;
    NetworkableInfo info;
    RotationalBundle bundle;
    RotationalBundleNetworkable* networkable = nullptr;
};

TEST(RotationalBundleNetworkable, EnabledFieldsFollowTheTemplate)
{
    // The bits are angles 0x01, 0x02, 0x04 for yaw, pitch and roll, the matching speeds 0x08,
    // 0x10, 0x20, and excess input 0x40. Yaw alone gives 0x01 + 0x08 = 0x09. Automatic reset takes
    // the speeds away, so three axes leave 0x07, and pitch with remembered excess gives 0x02 +
    // 0x40 = 0x42.
    struct Case {
        int yaw, pitch, roll;
        bool automaticReset, remember;
        unsigned expected;
    } cases[] = {
        {io::PINone, io::PINone, io::PINone, false, false, 0x00},
        {io::PIYaw, io::PINone, io::PINone, false, false, 0x09},
        {io::PIYaw, io::PIPitch, io::PIRoll, false, true, 0x7F},
        {io::PIYaw, io::PIPitch, io::PIRoll, true, false, 0x07},
        {io::PINone, io::PIPitch, io::PINone, true, true, 0x42},
    };
    for (const Case& c : cases) {
        RotationalBundleTemplate t;
        t.setInputToYaw(c.yaw);
        t.setInputToPitch(c.pitch);
        t.setInputToRoll(c.roll);
        t.setAutomaticReset(c.automaticReset);
        t.setRememberExcessInput(c.remember);
        EXPECT_EQ(RotationalBundleNetworkable::enabledFields(t), c.expected);
    }
}

TEST(RotationalBundleNetworkable, ABundleWithoutInputsWritesAnEmptyMask)
{
    Turret turret(false, false, false);
    turret.t.setRememberExcessInput(false);
    // A second networkable is made after the template has changed, so it is initialized from the
    // final settings.
    RotationalBundleNetworkable* n = makeNetworkable<RotationalBundleNetworkable>(&turret.bundle, &turret.info);
    turret.bundle.m_angles = Vec3(10, 20, 30);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    // Sampling flags all three changed angles whatever the template enables. The template is
    // applied on writing: even with 0x7F asked for, the record is seven zero mask bits and nothing
    // else.
    EXPECT_EQ(mask, 0x07u);
    EXPECT_EQ(written(n, 0x7F), "00 7");
    static_cast<NetworkableBase*>(n)->release();
}

TEST(RotationalBundleNetworkable, RecordsMatchTheIndependentEncoderAndAreClampedIntoTheirFields)
{
    Turret turret(true, true, true);
    std::vector<std::string> records, ours;
    // The first three values go into the bundle, the last three to the encoder. They differ where
    // the networkable is expected to wrap or clamp, so the encoder itself never sees a value out
    // of range.
    auto add = [&](const Vec3& angles, const Vec3& speeds, float excess, const Vec3& sentAngles,
                   const Vec3& sentSpeeds, float sentExcess) {
        turret.bundle.m_angles = angles;
        turret.bundle.m_angularSpeeds = speeds;
        turret.bundle.m_excessInputs.y = excess;
        turret.sample();
        ours.push_back(written(turret.networkable, 0x7F));
        std::ostringstream r;
        r << "{\"kind\": \"bundle\", \"mask\": 127, \"angles\": " << json(sentAngles)
          << ", \"speeds\": " << json(sentSpeeds) << ", \"max_speed\": [2,1,1], \"excess\": " << sentExcess << '}';
        records.push_back(r.str());
    };
    // Gives roll a maximum speed too, to agree with the max_speed the encoder is told. A speed
    // field reaches 16 times the maximum: 32 for yaw and 16 for pitch. Below, 200 degrees wraps to
    // 200 - 360 = -160 and -540 to -540 + 360 = -180, while speeds 40 and -100 stop at 32 and -16.
    turret.t.setMaxSpeed(Vec3(2.0f, 1.0f, 1.0f));
    add(Vec3(45.5f, -12.25f, 179.0f), Vec3(3.0f, -16.0f, 0.0f), 20.5f, Vec3(45.5f, -12.25f, 179.0f),
        Vec3(3.0f, -16.0f, 0.0f), 20.5f);
    // Out of range: angles wrap by whole turns, speeds and excess input clamp.
    add(Vec3(200.0f, -540.0f, 0.0f), Vec3(40.0f, -100.0f, 0.0f), 50.0f, Vec3(-160.0f, -180.0f, 0.0f),
        Vec3(32.0f, -16.0f, 0.0f), 41.0f);
    EXPECT_EQ(ours, encodeInPython(records, "kind_records.py"));
}

TEST(RotationalBundleNetworkable, ASpeedWithoutMaximumTravelsAsZeroAndDoesNotFail)
{
    Turret turret(true, false, false);
    // The field's limit is a multiple of the maximum speed, so a maximum of 0 leaves no range to
    // scale the speed of 5 into. It has to arrive as 0 and the record must still be written.
    turret.t.setMaxSpeed(Vec3(0.0f, 1.0f, 1.0f));
    turret.t.setRememberExcessInput(false);
    RotationalBundleNetworkable* n = makeNetworkable<RotationalBundleNetworkable>(&turret.bundle, &turret.info);
    turret.bundle.m_angularSpeeds = Vec3(5.0f, 0, 0);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    Turret receiver(true, false, false);
    receiver.t.setMaxSpeed(Vec3(0.0f, 1.0f, 1.0f));
    // Sent as a reset, so that the received speed reaches the bundle and not just the history.
    transfer(n, receiver.networkable, mask, 10.0f, true);
    EXPECT_EQ(receiver.bundle.m_angularSpeeds.x, 0.0f);
    static_cast<NetworkableBase*>(n)->release();
}

TEST(RotationalBundleNetworkable, ReceivedStateIsZeroedBelowAThousandthAndAppliedOnlyOnAReset)
{
    Turret receiver;
    // A speed of 0.0005 about yaw (limit 32), pitch angle 90, excess 4.1.
    BitStream s(64);
    // The values follow in the order of the mask bits, as fractions of their limits: 0.5 * 180 =
    // 90 degrees of pitch, then the yaw speed, then 0.1 * 41 = 4.1 of excess input.
    s.writeUnsigned(0x02 | 0x08 | 0x40, 7);
    s.writeSignedFloat(0.5f, 16);
    s.writeSignedFloat(0.0005f / 32.0f, 16);
    s.writeSignedFloat(0.1f, 16);
    s.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(s, 100.0f, false, nullptr); // the first update is a reset
    EXPECT_EQ(receiver.newest().speeds.x, 0.0f);
    EXPECT_NEAR(receiver.bundle.m_angles.y, 90.0f, 0.01f);
    EXPECT_NEAR(receiver.bundle.m_excessInputs.y, 4.1f, 0.01f);

    BitStream next(64);
    next.writeUnsigned(0x01, 7);
    next.writeSignedFloat(0.25f, 16);
    next.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(next, 140.0f, false, nullptr);
    // The yaw of 0.25 * 180 = 45 goes into the record only. Pitch is not in this mask, so the new
    // record carries the 90 over from the one before.
    EXPECT_NEAR(receiver.newest().angles.x, 45.0f, 0.01f);
    EXPECT_EQ(receiver.bundle.m_angles.x, 0.0f); // not a reset: prediction moves it
    EXPECT_NEAR(receiver.newest().angles.y, 90.0f, 0.01f);

    BitStream cut(1);
    cut.setSizeBytes(1);
    // One byte holds the 7-bit mask and a single bit more, while the yaw it announces needs 16.
    cut.getData()[0] = 0x01; // yaw bit, then the data ends
    cut.setMode(io::BSModeRead);
    receiver.networkable->setNetUpdate(cut, 180.0f, true, nullptr);
    EXPECT_FALSE(cut.hasError());
    // Two records were held before. The reset starts the history over even though the record could
    // not be read to its end, and the reader leaves no error on the stream.
    EXPECT_EQ(receiver.networkable->m_historyCount, 1);
}

TEST(RotationalBundleNetworkable, LinearInterpolationTurnsTheShortWayAndCubicLeavesTheBundle)
{
    Turret receiver;
    receiver.info.setPredictionMode(io::PMLinear);
    // Yaw is written as a fraction of 180 degrees, the scale of the angle fields.
    auto push = [&](float yaw, float time, bool reset) {
        BitStream s(64);
        s.writeUnsigned(0x01, 7);
        s.writeSignedFloat(yaw / 180.0f, 16);
        s.setMode(io::BSModeRead);
        receiver.networkable->setNetUpdate(s, time, reset, nullptr);
    };
    // From -170 to 170 the short way is 20 degrees through 180. At 1150 the time shown is 1150 -
    // 100 = 1050, the middle of the two records, which is 180 or -180; the long way round would
    // give 0.
    push(-170.0f, 1000.0f, true);
    push(170.0f, 1100.0f, false);
    // Half way between the records (the interpolation time is 100 ms).
    receiver.networkable->predict(1150.0f);
    const float yaw = receiver.bundle.m_angles.x;
    // Both signs name the same direction, so the sign is left out of the comparison.
    EXPECT_NEAR(std::fabs(yaw), 180.0f, 0.05f);

    receiver.info.setPredictionMode(io::PMCubic);
    // A value no record holds, so any write by the cubic mode would show.
    receiver.bundle.m_angles.x = 12.0f;
    receiver.networkable->predict(1180.0f);
    EXPECT_EQ(receiver.bundle.m_angles.x, 12.0f);

    // Under physics prediction every update is applied as it arrives.
    receiver.info.setPredictionMode(io::PMUsePhysics);
    // The reset flag is false here, yet the update is applied at once and the history shrinks to
    // one record, as on a reset.
    push(90.0f, 1200.0f, false);
    EXPECT_NEAR(receiver.bundle.m_angles.x, 90.0f, 0.01f);
    EXPECT_EQ(receiver.networkable->m_historyCount, 1);
}

TEST(RotationalBundleNetworkable, OnlyTheBaselineCallMovesTheCursor)
{
    Turret turret;
    turret.bundle.m_angles = Vec3(1, 2, 3);
    turret.bundle.m_angularSpeeds = Vec3(4, 5, 6);
    // The baseline is taken from the newest record, so the bundle has to be sampled first.
    turret.sample();
    BaseLineData baseline;
    ASSERT_TRUE(turret.networkable->getBaseLine(baseline));
    // Six floats of 4 bytes each: the speeds come first, then the angles. loadVector() counts in
    // floats, so the angles start at index 3.
    EXPECT_EQ(baseline.m_cursor, 24);
    EXPECT_EQ(networkables::loadVector(baseline.m_data, 0), Vec3(4, 5, 6));
    EXPECT_EQ(networkables::loadVector(baseline.m_data, 3), Vec3(1, 2, 3));
    BitStream s(64);
    EXPECT_TRUE(turret.networkable->getNetUpdate(s, &baseline, 0x7F, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    turret.networkable->setNetUpdate(s, 0.0f, true, &baseline);
    // Writing and reading against the baseline both leave the cursor at 24; a further advance by
    // either would give 48.
    EXPECT_EQ(baseline.m_cursor, 24);
}

// ---- engine ----

struct EngineRig {
    // As with the turret, the template is configured inside the initializer list, before the
    // engine is built from it, and so is declared first.
    explicit EngineRig(unsigned type, int gears = 5) : engine(&setUp(type, gears))
    {
        networkable = makeNetworkable<EngineNetworkable>(&engine, &info);
    }
    ~EngineRig()
    {
        if (networkable)
            static_cast<NetworkableBase*>(networkable)->release();
    }
    // The limits are uneven on purpose of scaling: a field reaches to the larger magnitude of its
    // two limits, so roll spans 2 either way and yaw 30. The negative angle of attack limit counts
    // by its size, 8.
    EngineTemplate& setUp(unsigned type, int gears)
    {
        withoutPhysics(t);
        t.setEngineType(int(type));
        t.setNumberOfGears(gears);
        t.setMinRotation(Vec3(-30.0f, 0.0f, -2.0f));
        t.setMaxRotation(Vec3(20.0f, 0.0f, 1.0f));
        t.setMaxAngleOfAttack(-8.0f);
        return t;
    }
    // Dereferenced without a check, so the engine must have its physics engine.
    PhysicsEngine& node() { return *engine.engineNode(); }
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const EngineUpdate& newest() const { return networkable->record(networkable->m_newestIndex); }

    EngineTemplate t;
    NetworkableInfo info;
    Engine engine;
    EngineNetworkable* networkable = nullptr;
};

TEST(EngineNetworkable, RecordsMatchTheIndependentEncoder)
{
    std::vector<std::string> records, ours;
    // The type decides which fields exist. Differential belongs to 0x06 and angle of attack to
    // 0x20, and a 0x20 engine has no yaw; each case fills in the values its type sends.
    struct Case {
        unsigned type;
        float rpm, roll, rollSpeed, yaw, differential, aoa, feedback;
        int gear;
    } cases[] = {
        {0x02, 1.25f, 0.5f, -1.5f, 12.0f, 0.0f, 0.0f, -2.25f, 3},  // a car at full engine speed
        {0x06, -0.5f, -2.0f, 2.5f, -30.0f, 0.75f, 0.0f, 4.5f, 5},  // a tank
        {0x20, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, -0.125f, 1.0f, 1},   // a helicopter
    };
    for (const Case& c : cases) {
        EngineRig rig(c.type);
        rig.engine.m_running = true;
        // The sender's critical state is what goes out as the record's disabled flag, and braking
        // goes out as the flag the encoder calls against.
        rig.engine.m_criticalState = true;
        rig.node().m_braking = true;
        rig.node().m_currentGear = c.gear;
        rig.node().m_rpm = c.rpm;
        rig.node().m_feedbackRpm = c.feedback;
        rig.node().m_steering = c.differential;
        rig.node().m_bladeAngle = c.aoa;
        rig.engine.m_angles = Vec3(c.yaw, 0, c.roll);
        rig.engine.m_angularSpeeds = Vec3(0, 0, c.rollSpeed);
        const unsigned mask = rig.sample();
        // All 11 bits are asked for, whatever the type. Networkable and encoder must each drop the
        // fields this type lacks, or the bytes differ.
        ours.push_back(written(rig.networkable, 0x7FF));
        std::ostringstream r;
        r << "{\"kind\": \"engine\", \"mask\": 2047, \"type\": " << c.type
          << ", \"gears\": 5, \"min_rotation\": [-30,0,-2], \"max_rotation\": [20,0,1], \"max_aoa\": -8"
          << ", \"running\": 1, \"disabled\": 1, \"against\": 1, \"gear\": " << c.gear << ", \"roll\": " << c.roll
          << ", \"yaw\": " << c.yaw << ", \"aoa\": " << c.aoa << ", \"roll_speed\": " << c.rollSpeed
          << ", \"rpm\": " << c.rpm << ", \"differential\": " << c.differential << ", \"feedback\": " << c.feedback
          << '}';
        records.push_back(r.str());
        // Type-dependent fields are sampled only for their engines.
        EXPECT_EQ(bool(mask & EngineNetworkable::kDifferential), c.type == 0x06);
        // A sampled bit also needs a change, so a yaw of 0 would not be flagged even for a type
        // that has the field.
        EXPECT_EQ(bool(mask & EngineNetworkable::kYawAngle), c.type != 0x20 && c.yaw != 0.0f);
    }
    EXPECT_EQ(ours, encodeInPython(records, "kind_records.py"));
}

TEST(EngineNetworkable, FullEngineSpeedIsTheWholeFieldAndOutOfRangeValuesAreClamped)
{
    EngineRig rig(0x02);
    // 1.25 is the top of the RPM field, so it fills all 12 bits: 4095.
    rig.node().m_rpm = 1.25f;
    rig.sample();
    BitStream s(64);
    ASSERT_TRUE(rig.networkable->getNetUpdate(s, nullptr, EngineNetworkable::kRpm, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    EXPECT_EQ(s.readUnsigned(11), EngineNetworkable::kRpm);
    EXPECT_EQ(s.readUnsigned(12), 4095u);

    // A gear above the count, RPM 1.3 and a roll angle past both limits
    // travel as the field's ends instead of failing the record.
    rig.node().m_currentGear = 6;
    rig.node().m_rpm = 1.3f;
    rig.engine.m_angles = Vec3(0, 0, 5.0f);
    rig.sample();
    BitStream t(64);
    const unsigned mask = EngineNetworkable::kGear | EngineNetworkable::kRpm | EngineNetworkable::kRollAngle;
    ASSERT_TRUE(rig.networkable->getNetUpdate(t, nullptr, mask, io::StatePrecisionFull));
    t.setMode(io::BSModeRead);
    EXPECT_EQ(t.readUnsigned(11), mask);
    // Fields come in stream order, gear, roll, RPM, and not in the order the mask was put
    // together. Gear 6 is held to 5, roll 5 to its limit of 2, which is 65535 in 16 bits, and RPM
    // 1.3 to 1.25.
    EXPECT_EQ(t.readUnsigned(3), 5u); // 5 gears: 3 bits
    EXPECT_EQ(t.readUnsigned(16), 65535u);
    EXPECT_EQ(t.readUnsigned(12), 4095u);
}

TEST(EngineNetworkable, RollLimitsOfZeroSendTheRollAsZero)
{
    EngineRig sender(0x02);
    // With both roll limits at 0 the field has no range, so neither the angle of 3 nor the speed
    // of 2 can be scaled. The receiver uses the same limits, because each side scales by its own
    // template.
    sender.t.setMinRotation(Vec3(-30, 0, 0));
    sender.t.setMaxRotation(Vec3(30, 0, 0));
    sender.engine.m_angles = Vec3(0, 0, 3.0f);
    sender.engine.m_angularSpeeds = Vec3(0, 0, 2.0f);
    const unsigned mask = sender.sample();
    EngineRig receiver(0x02);
    receiver.t.setMinRotation(Vec3(-30, 0, 0));
    receiver.t.setMaxRotation(Vec3(30, 0, 0));
    transfer(sender.networkable, receiver.networkable, mask, 10.0f, false);
    EXPECT_EQ(receiver.engine.m_angles.z, 0.0f);
    EXPECT_EQ(receiver.engine.m_angularSpeeds.z, 0.0f);
}

TEST(EngineNetworkable, EachSideReadsTheFieldsOfItsOwnEngineType)
{
    // A tank receiving the angle-of-attack bit and a car the differential
    // bit read nothing for them: the next field follows at once.
    struct Case {
        unsigned type;
        unsigned bit;
    } cases[] = {{0x06, EngineNetworkable::kAngleOfAttack}, {0x02, EngineNetworkable::kDifferential}};
    for (const Case& c : cases) {
        EngineRig rig(c.type);
        BitStream s(64);
        // Two bits are set but a single 12-bit value follows. Read as feedback it is 0.5 * 4.5 =
        // 2.25. A reader that spent it on the other field would leave the feedback without data.
        s.writeUnsigned(c.bit | EngineNetworkable::kFeedback, 11);
        s.writeSignedFloat(0.5f, 12);
        s.setMode(io::BSModeRead);
        rig.networkable->setNetUpdate(s, 10.0f, false, nullptr);
        EXPECT_NEAR(rig.node().m_feedbackRpm, 2.25f, 0.01f) << c.type;
        EXPECT_EQ(rig.node().m_bladeAngle, 0.0f);
        EXPECT_EQ(rig.node().m_steering, 0.0f);
    }
}

TEST(EngineNetworkable, AHelicoptersRollLevelsYawAndPitchAndPredictReplaysTheNewest)
{
    EngineRig rig(0x20);
    // All three angles start away from zero, so the levelling of the first two is visible when the
    // roll arrives.
    rig.engine.m_angles = Vec3(7, 8, 9);
    BitStream s(64);
    s.writeUnsigned(EngineNetworkable::kRollAngle | EngineNetworkable::kDisabled | EngineNetworkable::kAngleOfAttack |
                        EngineNetworkable::kRpm,
                    11);
    // The values are written in stream order: disabled flag, roll, angle of attack, RPM.
    s.writeBool(true);
    s.writeSignedFloat(0.5f, 16); // roll 1.0 (L1 = 2)
    s.writeSignedFloat(-0.5f, 12); // angle of attack -4 (A = 8)
    s.writeSignedFloat(0.2f, 12);  // RPM 0.25
    s.setMode(io::BSModeRead);
    rig.networkable->setNetUpdate(s, 10.0f, false, nullptr);
    EXPECT_EQ(rig.engine.m_angles.x, 0.0f);
    EXPECT_EQ(rig.engine.m_angles.y, 0.0f);
    EXPECT_NEAR(rig.engine.m_angles.z, 1.0f, 0.001f);
    EXPECT_TRUE(rig.engine.m_disabled);
    EXPECT_NEAR(rig.node().m_bladeAngle, -4.0f, 0.01f);

    // The engine is moved away from the record by hand, so the checks below show which values
    // predict() puts back. The time is far beyond the only record, and that record is still used.
    rig.node().m_rpm = 0.9f;
    rig.node().m_feedbackRpm = 3.0f;
    rig.engine.m_disabled = false;
    rig.networkable->predict(5000.0f);
    EXPECT_NEAR(rig.node().m_rpm, 0.25f, 0.001f);
    EXPECT_TRUE(rig.engine.m_disabled);
    EXPECT_EQ(rig.node().m_feedbackRpm, 3.0f); // only an update brings the feedback
}

TEST(EngineNetworkable, AnEngineWithoutPhysicsEngineStaysInertAndOnlyTheBaselineCallMovesTheCursor)
{
    // A plain object has no physics engine to sample or drive, so init() fails.
    SimpleObjectTemplate plain;
    SimpleObject object(&withoutPhysics(plain));
    auto* inert = static_cast<EngineNetworkable*>(
        static_cast<NetworkableBase*>(EngineNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(inert->init(&object));
    EXPECT_TRUE(inert->isInert());
    static_cast<NetworkableBase*>(inert)->release();

    EngineRig rig(0x06);
    rig.node().m_rpm = 0.5f;
    rig.node().m_steering = -0.25f;
    rig.sample();
    BaseLineData baseline;
    ASSERT_TRUE(rig.networkable->getBaseLine(baseline));
    // Four floats of 4 bytes, with RPM at index 2 and the differential at index 3.
    EXPECT_EQ(baseline.m_cursor, 16);
    EXPECT_EQ(networkables::loadFloat(baseline.m_data, 2), 0.5f);
    EXPECT_EQ(networkables::loadFloat(baseline.m_data, 3), -0.25f);
    BitStream s(64);
    EXPECT_TRUE(rig.networkable->getNetUpdate(s, &baseline, 0x7FF, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    rig.networkable->setNetUpdate(s, 0.0f, true, &baseline);
    // A second advance by the write or the read would have given 32.
    EXPECT_EQ(baseline.m_cursor, 16);
}

// ---- spring ----

// A wheel's spring, hung from a body unless asked otherwise.
struct SpringRig {
    // The spring is hung and placed before its networkable is made, because init() already takes a
    // snapshot and has to find the resting position.
    explicit SpringRig(bool parented = true) : body(&withoutPhysics(bodyTemplate)), spring(&withoutPhysics(t))
    {
        if (parented) {
            // A child keeps its relative matrix in the world's pool.
            if (!mMat4MemoryPool)
                mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
            body.addChild(&spring);
            spring.setRelativePosition(Vec3(1.0f, -0.5f, 0.0f));
        }
        networkable = makeNetworkable<SpringNetworkable>(&spring, &info);
    }
    ~SpringRig()
    {
        // The networkable goes first, while the spring still exists. The spring is then unhung,
        // because members are destroyed in reverse order and it would go before its body. A rig
        // without a parent skips that step.
        static_cast<NetworkableBase*>(networkable)->release();
        if (spring.m_parent)
            body.removeChild(&spring);
    }
    PhysicsSpring& node() { return *spring.springNode(); }
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    const SpringUpdate& newest() const { return networkable->record(networkable->m_newestIndex); }
    // An update carrying both vectors in the raw form.
    void receive(const Vec3& position, const Vec3& displacement, float time, bool reset, bool state = true)
    {
        BitStream s(128);
        // The state bit is the whole mask. When it is clear nothing follows, and the vectors
        // passed in are not written at all.
        s.writeBool(state);
        if (state) {
            networkables::writeRawVector(s, position);
            networkables::writeRawVector(s, displacement);
        }
        s.setMode(io::BSModeRead);
        networkable->setNetUpdate(s, time, reset, nullptr);
        EXPECT_FALSE(s.hasError());
    }

    SimpleObjectTemplate bodyTemplate;
    SimpleObject body;
    SpringTemplate t;
    NetworkableInfo info;
    Spring spring;
    SpringNetworkable* networkable = nullptr;
};

TEST(SpringNetworkable, RecordsMatchTheIndependentEncoderAndValuesOutsideTheFieldGoAsItsEnds)
{
    // Values that are not finite are replaced on writing: NaN goes as 0 and the infinities as the
    // largest float of their sign. The sent columns hold these replacements for the encoder.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    SpringRig rig;
    std::vector<std::string> records, ours;
    struct Case {
        Vec3 position, displacement, sentPosition, sentDisplacement;
        unsigned mask;
    } cases[] = {
        // 12-, 8-, 10-bit and raw forms.
        {Vec3(1.5f, -0.5f, 2.0f), Vec3(0.05f, -0.1f, 0.0f), Vec3(1.5f, -0.5f, 2.0f), Vec3(0.05f, -0.1f, 0.0f), 1},
        {Vec3(100.0f, 3.0f, -7.0f), Vec3(0.4f, 0.0f, 0.3f), Vec3(100.0f, 3.0f, -7.0f), Vec3(0.4f, 0.0f, 0.3f), 1},
        {Vec3(kNaN, kInf, -kInf), Vec3(0.0f, kNaN, 0.1f), Vec3(0.0f, std::numeric_limits<float>::max(),
                                                                -std::numeric_limits<float>::max()),
         Vec3(0.0f, 0.0f, 0.1f), 1},
        {Vec3(2.0f, 0.0f, 0.0f), Vec3(), Vec3(), Vec3(), 0},
    };
    for (const Case& c : cases) {
        rig.spring.setRelativePosition(c.position);
        // The displacement that travels is the physics spring's previous one.
        rig.node().m_previousDisplacement = c.displacement;
        rig.sample();
        // With mask 0 the record is a single zero bit, whatever the spring's position.
        ours.push_back(written(rig.networkable, c.mask));
        std::ostringstream r;
        r << "{\"kind\": \"spring\", \"state\": " << c.mask << ", \"position\": " << json(c.sentPosition)
          << ", \"displacement\": " << json(c.sentDisplacement) << '}';
        records.push_back(r.str());
    }
    EXPECT_EQ(ours, encodeInPython(records, "kind_records.py"));
}

TEST(SpringNetworkable, OnlyAMoveSetsTheBitAndTheGhostStartsFromNothing)
{
    SpringRig rig;
    // Init takes the first snapshot into record 1.
    EXPECT_EQ(rig.networkable->m_newestIndex, 1);
    EXPECT_EQ(rig.newest().position, Vec3(1.0f, -0.5f, 0.0f));
    // The ghost mask is empty although a snapshot exists, so a new ghost gets one zero bit and
    // learns the position with the first move.
    EXPECT_EQ(rig.networkable->getGhostStateMask(), 0u);
    EXPECT_EQ(written(rig.networkable, rig.networkable->getGhostStateMask()), "00 1");

    rig.node().m_previousDisplacement = Vec3(0, 0.2f, 0);
    EXPECT_EQ(rig.sample(), 0u) << "a displacement alone sends nothing";
    rig.spring.setRelativePosition(Vec3(1.0f, -0.4f, 0.0f));
    EXPECT_EQ(rig.sample(), SpringNetworkable::kState);
    // The displacement was not lost by the sample that flagged nothing; it is in the record that
    // does get sent.
    EXPECT_EQ(rig.newest().displacement, Vec3(0, 0.2f, 0)) << "it travels with the next move";

    // Without a parent the absolute position is taken.
    SpringRig loose(false);
    Mat4 m;
    m.setPosition(Vec3(5, 6, 7));
    loose.spring.setAbsoluteTransformation(m);
    EXPECT_EQ(loose.sample(), SpringNetworkable::kState);
    EXPECT_EQ(loose.newest().position, Vec3(5, 6, 7));

    // Without a physics spring nothing is taken, though the index moves on.
    loose.spring.setComponent(IID_IPhysicsNode, nullptr);
    m.setPosition(Vec3(8, 8, 8));
    loose.spring.setAbsoluteTransformation(m);
    EXPECT_EQ(loose.sample(), 0u);
    // Init filled record 1 and the first sample record 2. This sample advances to 3 but leaves it
    // empty, so the newest position is zero and not (8, 8, 8).
    EXPECT_EQ(loose.networkable->m_newestIndex, 3);
    EXPECT_EQ(loose.newest().position, Vec3());
}

TEST(SpringNetworkable, AReceivedStateIsAppliedOnlyOnAResetWhileTheSwitchIsOn)
{
    SpringRig rig;
    // The flag passed is false, but with no record yet the update counts as a reset and moves the
    // spring at once.
    rig.receive(Vec3(1.0f, -0.25f, 0.5f), Vec3(0, 0.1f, 0), 100.0f, false); // the first update is a reset
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1.0f, -0.25f, 0.5f));
    EXPECT_EQ(rig.node().m_previousDisplacement, Vec3(0, 0.1f, 0));

    rig.receive(Vec3(1.0f, -0.75f, 0.5f), Vec3(0, -0.1f, 0), 140.0f, false);
    // The second update is kept in the history only; the spring stays at the first position.
    EXPECT_EQ(rig.networkable->m_historyCount, 2);
    EXPECT_EQ(rig.newest().position, Vec3(1.0f, -0.75f, 0.5f));
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1.0f, -0.25f, 0.5f)) << "not a reset";

    // A reset with the bit clear keeps the spring where it is.
    rig.receive(Vec3(9, 9, 9), Vec3(), 160.0f, true, false);
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1.0f, -0.25f, 0.5f));

    // Under physics prediction every update is a reset.
    rig.info.setPredictionMode(io::PMUsePhysics);
    rig.receive(Vec3(1.0f, -0.6f, 0.0f), Vec3(0, 0.3f, 0), 180.0f, false);
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1.0f, -0.6f, 0.0f));
    EXPECT_EQ(rig.networkable->m_historyCount, 1);

    // The switch is static and so shared by all spring networkables. It is put back straight after
    // the update and before the checks, so nothing later runs with it off.
    SpringNetworkable::globalUseSpringFix = false;
    rig.receive(Vec3(1.0f, -0.1f, 0.0f), Vec3(), 200.0f, true);
    SpringNetworkable::globalUseSpringFix = true;
    EXPECT_EQ(rig.newest().position, Vec3(1.0f, -0.1f, 0.0f)) << "stored";
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1.0f, -0.6f, 0.0f)) << "never applied";
    EXPECT_EQ(rig.node().m_previousDisplacement, Vec3(0, 0.3f, 0));
}

TEST(SpringNetworkable, ARecordThatIsNotFiniteIsDroppedAndACutOneStaysUnapplied)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    SpringRig rig;
    // Gives the rig one good record at time 100, against which the dropped ones are checked.
    rig.receive(Vec3(1, 2, 3), Vec3(), 100.0f, true);
    // One case spoils the position and the other the displacement; either is enough to drop the
    // whole record. Both come as resets, yet the history is not started over, so its count and
    // time stay as they were.
    for (const auto& [position, displacement] :
         {std::pair{Vec3(kNaN, 0, 0), Vec3()}, std::pair{Vec3(1, 1, 1), Vec3(0, std::numeric_limits<float>::infinity(), 0)}}) {
        rig.receive(position, displacement, 140.0f, true);
        EXPECT_EQ(rig.networkable->m_historyCount, 1);
        EXPECT_EQ(rig.newest().time, 100.0f);
        EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1, 2, 3));
        EXPECT_EQ(rig.node().m_previousDisplacement, Vec3());
    }

    BitStream cut(1);
    cut.setSizeBytes(1);
    // The state bit promises two vectors, and 7 bits are left for them.
    cut.getData()[0] = 0x01; // the bit, then the data ends
    cut.setMode(io::BSModeRead);
    rig.networkable->setNetUpdate(cut, 180.0f, true, nullptr);
    EXPECT_FALSE(cut.hasError());
    // Unlike a record that is not finite, a cut one does enter the history, with its time of 180,
    // but the spring is not moved by it.
    EXPECT_EQ(rig.newest().time, 180.0f) << "the record stays";
    EXPECT_EQ(rig.spring.getRelativePosition(), Vec3(1, 2, 3)) << "but is not applied";
}

// ---- free camera ----

struct CameraRig {
    CameraRig() : camera(&t)
    {
        networkable = makeNetworkable<FreeCameraNetworkable>(&camera, &info);
    }
    ~CameraRig() { static_cast<NetworkableBase*>(networkable)->release(); }
    void place(const Vec3& p)
    {
        Mat4 m;
        m.setPosition(p);
        camera.setAbsoluteTransformation(m);
    }
    Vec3 position() const { return camera.getAbsoluteTransformation().getPosition(); }
    void receive(const Vec3& p, float time, bool reset, unsigned extra = 0, int followPlayer = 0)
    {
        BitStream s(128);
        // The fields are written below in the order the receiver reads them: position, followed
        // player, free camera switch, chase mode. No rotation is sent, and its bit must not be
        // passed in extra.
        s.writeUnsigned(FreeCameraNetworkable::kPosition | extra, 6);
        networkables::writeRawVector(s, p);
        if (extra & FreeCameraNetworkable::kFollowPlayer) {
            // The id goes as a sign bit and an 8-bit magnitude: -1 is 1 and then 1, 17 is 0 and
            // then 17.
            s.writeBool(followPlayer < 0);
            s.writeUnsigned(unsigned(std::abs(followPlayer)), 8);
        }
        if (extra & FreeCameraNetworkable::kFreeCamera)
            s.writeBool(true);
        if (extra & FreeCameraNetworkable::kChaseMode)
            s.writeUnsigned(3, 2);
        s.setMode(io::BSModeRead);
        networkable->setNetUpdate(s, time, reset, nullptr);
        EXPECT_FALSE(s.hasError());
    }

    FreeCameraTemplate t;
    NetworkableInfo info;
    FreeCamera camera;
    FreeCameraNetworkable* networkable = nullptr;
};

TEST(FreeCameraNetworkable, WritesPositionBeforeRotationAndFollowIdsAsTheirLowByte)
{
    CameraRig rig;
    rig.place(Vec3(1.5f, 2.0f, -3.0f));
    rig.camera.setFollowedPlayerId(-1);
    rig.camera.setFollowedControlPointId(300);
    rig.camera.setChaseMode(2);
    // The ghost mask names all six fields, as the 0x3F read back shows, so every field is in the
    // stream. The update below is needed to fill the record; the bits it reports are not used.
    const unsigned mask = rig.networkable->getGhostStateMask();
    unsigned changed = 0;
    rig.networkable->updateStateMask(&changed);
    BitStream s(128);
    ASSERT_TRUE(rig.networkable->getNetUpdate(s, nullptr, 0x3F & mask, io::StatePrecisionFull));
    s.setMode(io::BSModeRead);
    EXPECT_EQ(s.readUnsigned(6), 0x3Fu);
    EXPECT_EQ(s.readUnsigned(2), 0u); // the raw form without a reference point
    float xyz[3];
    for (float& f : xyz) {
        const unsigned raw = s.readUnsigned(32);
        // Copies the 32 bits into the float unchanged, since the raw form carries the float's own
        // bit pattern.
        std::memcpy(&f, &raw, 4);
    }
    EXPECT_EQ(Vec3(xyz[0], xyz[1], xyz[2]), Vec3(1.5f, 2.0f, -3.0f));
    Quat q;
    // Read to move past the rotation; its value is not checked.
    s.readUnitQuaternion(q, 32);
    // Bits are read lowest first, so the leading sign bit of 0 is the lowest and the byte sits
    // above it. An id of -1 has the low byte 255, which makes 510.
    EXPECT_EQ(s.readUnsigned(9), 0xFFu << 1);   // 0 bit, then 255
    // 300 does not fit a byte: its low byte is 300 - 256 = 44, and behind the zero sign bit that
    // reads as 88.
    EXPECT_EQ(s.readUnsigned(9), (300u & 0xFF) << 1);
    // The switch is static and not part of the camera, so this rests on the other tests leaving it
    // off.
    EXPECT_EQ(s.readUnsigned(1), 0u);           // the free camera is off
    EXPECT_EQ(s.readUnsigned(2), 2u);
    EXPECT_FALSE(s.hasError());
}

TEST(FreeCameraNetworkable, AReceiverTakes255AsNoneAndSetsFieldsWhateverTheReset)
{
    CameraRig rig;
    // Static state, set to a known value before the update and put back after it.
    FreeCamera::m_enableFreeCamera = false;
    rig.receive(Vec3(0, 0, 0), 100.0f, true);
    // The first record was a reset at the origin and this one is not. The follow id, chase mode
    // and free camera switch take effect at once, while the position goes to the history only.
    rig.receive(Vec3(9, 9, 9), 140.0f, false,
                FreeCameraNetworkable::kFollowPlayer | FreeCameraNetworkable::kChaseMode |
                    FreeCameraNetworkable::kFreeCamera,
                -1);
    EXPECT_EQ(rig.camera.getFollowedPlayerId(), -1);
    EXPECT_EQ(rig.camera.getChaseMode(), 3);
    EXPECT_EQ(rig.position(), Vec3(0, 0, 0)); // not a reset: the position waits for prediction
    EXPECT_TRUE(FreeCamera::m_enableFreeCamera);
    FreeCamera::m_enableFreeCamera = false;

    rig.receive(Vec3(0, 0, 0), 180.0f, false, FreeCameraNetworkable::kFollowPlayer, 17);
    EXPECT_EQ(rig.camera.getFollowedPlayerId(), 17);
}

// The running game, as far as the camera asks: a game server.
class ServerGame : public IObjectGame {
public:
    bool getIsAiLevel() override { return false; }
    // The one answer that matters for this test; the rest of the interface is filled with empty
    // bodies.
    bool isGameServer() override { return true; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject*) override {}
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return spawned; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    std::vector<IObject*> spawned;
};

TEST(FreeCameraNetworkable, AClientsCameraNeverSetsTheServersSwitch)
{
    ServerGame game;
    // The global points at a local object, so it must be cleared before the test returns. The
    // checks in between are non-fatal, which guarantees that the last line is reached.
    objectGame = &game;
    CameraRig rig;
    FreeCamera::m_enableFreeCamera = false;
    rig.receive(Vec3(0, 0, 0), 100.0f, true, FreeCameraNetworkable::kFreeCamera | FreeCameraNetworkable::kChaseMode);
    EXPECT_FALSE(FreeCamera::m_enableFreeCamera);
    // Chase mode follows the switch in the stream, so its arrival shows that the ignored bit was
    // still read.
    EXPECT_EQ(rig.camera.getChaseMode(), 3);
    objectGame = nullptr;
}

TEST(FreeCameraNetworkable, ARecordWithAPositionThatIsNotFiniteIsDropped)
{
    CameraRig rig;
    rig.receive(Vec3(1, 2, 3), 100.0f, true);
    // Sent as a reset, and still neither the history nor the camera is touched.
    rig.receive(Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0), 140.0f, true);
    EXPECT_EQ(rig.networkable->m_historyCount, 1);
    EXPECT_EQ(rig.position(), Vec3(1, 2, 3));
}

TEST(FreeCameraNetworkable, PredictionIsLinearWhateverTheMode)
{
    // A mode is set on the info before the first update, and all three must give the same
    // positions.
    for (io::PredictionMode mode : {io::PMNone, io::PMLinear, io::PMCubic}) {
        CameraRig rig;
        rig.info.setPredictionMode(mode);
        rig.receive(Vec3(0, 0, 0), 1000.0f, true);
        rig.receive(Vec3(2, 0, 0), 1040.0f, false);
        // 100 ms past the newest record (interpolation time 100 ms).
        rig.networkable->predict(1240.0f);
        // Two units in 1040 - 1000 = 40 ms make 2 / 0.04 = 50 units a second.
        EXPECT_NEAR(rig.networkable->record(rig.networkable->m_newestIndex).positionalSpeed.x, 50.0f, 1e-3f);
        // The time shown is 1240 - 100 = 1140, which is 0.1 s past the newest record: 2 + 50 * 0.1
        // = 7.
        EXPECT_NEAR(rig.position().x, 7.0f, 1e-3f) << mode;
        // Half way between the two records.
        rig.networkable->predict(1120.0f);
        // The time shown is 1120 - 100 = 1020, half way from 1000 to 1040, so x lies half way from
        // 0 to 2.
        EXPECT_NEAR(rig.position().x, 1.0f, 1e-3f);
    }
}

} // namespace

// ---- a client's reports of what it controls ----

// The engine of the vehicle a client drives: the client neither starts a
// disabled engine nor mends it, and the throttle and steering angles stay
// between the template's limits (roll -2..1, yaw -30..20) although the
// fields reach to the larger limit either way.
TEST(EngineNetworkable, AClientsReportKeepsTheServersFlagsAndTheTemplatesLimits)
{
    // The mask 179 has five bits set, one for each value given. Roll 2 and yaw 25 fit their
    // fields, which reach 2 and 30, but lie past the template's upper limits of 1 and 20.
    const std::string record = R"({"kind": "engine", "mask": 179, "type": 2, "gears": 5,)"
                               R"( "min_rotation": [-30, 0, -2], "max_rotation": [20, 0, 1], "max_aoa": 8,)"
                               R"( "running": 1, "disabled": 0, "roll": 2, "yaw": 25, "rpm": 0.5})";
    const std::vector<std::string> hex = encodeInPython({record}, "kind_records.py");
    ASSERT_EQ(hex.size(), 1u);
    auto receive = [&](EngineRig& rig) {
        BitStream s(64);
        loadHex(s, hex[0]);
        rig.networkable->setNetUpdate(s, 10.0f, true, nullptr);
    };
    for (bool fromClient : {true, false}) {
        ClientReportLevel level;
        level.registry.m_readingClientReport = fromClient;
        EngineRig rig(0x02);
        // The server's engine starts out disabled and stopped, the opposite of both flags in the
        // record, so either flag being taken would show.
        rig.engine.m_disabled = true;
        rig.engine.m_running = false;
        receive(rig);
        EXPECT_EQ(rig.engine.m_disabled, fromClient) << fromClient;
        EXPECT_EQ(rig.engine.m_running, !fromClient) << fromClient;
        // The same bytes give two results: a client's roll is held to 1, while the server's 2 is
        // taken as it came.
        EXPECT_NEAR(rig.engine.m_angles.z, fromClient ? 1.0f : 2.0f, 0.001f) << fromClient;
        EXPECT_NEAR(rig.engine.m_angles.x, fromClient ? 20.0f : 25.0f, 0.001f) << fromClient;
        EXPECT_NEAR(rig.node().m_rpm, 0.5f, 0.001f) << "the rest is taken";
        // The record is corrected along with the engine. Were the raw report kept, a later replay
        // of the newest record would bring the refused flag back.
        EXPECT_EQ(rig.newest().disabled, fromClient ? 1 : 0) << "the history holds what was applied";
    }
}

// A turret of the vehicle a client drives: an axis its player does not
// turn stays as the server has it, and a limited axis stays within its
// limits, as the bundle holds its own.
TEST(RotationalBundleNetworkable, AClientsReportTurnsOnlyItsAxesWithinTheirLimits)
{
    // Roll is in the record although the receiving turret has no roll input. Reading goes by the
    // mask, so the server's record does turn that axis, to 90.
    const std::string record = R"({"kind": "bundle", "mask": 127, "angles": [170, 60, 90], "speeds": [1, 0.5, 3],)"
                               R"( "max_speed": [2, 1, 1], "excess": 41})";
    const std::vector<std::string> hex = encodeInPython({record}, "kind_records.py");
    ASSERT_EQ(hex.size(), 1u);
    for (bool fromClient : {true, false}) {
        ClientReportLevel level;
        level.registry.m_readingClientReport = fromClient;
        Turret turret(true, true, false); // no roll input
        turret.t.setMaxSpeed(Vec3(2.0f, 1.0f, 1.0f));
        // Equal limits leave an axis free, so yaw may go to 170, while a pitch of 60 is beyond 20.
        turret.t.setMinRotation(Vec3(0.0f, -10.0f, 0.0f));
        turret.t.setMaxRotation(Vec3(0.0f, 20.0f, 0.0f)); // yaw free, pitch -10..20
        turret.bundle.m_angles = Vec3(5.0f, 0.0f, 7.0f);
        turret.bundle.m_angularSpeeds = Vec3(0.0f, 0.0f, 0.25f);
        // Records the starting angles, so that the next sample flags only what the update changed.
        turret.sample();
        BitStream s(128);
        loadHex(s, hex[0]);
        turret.networkable->setNetUpdate(s, 10.0f, true, nullptr);
        // A client's turn counts as a fresh change and is flagged for sending; the server's own
        // record is not flagged again by its receiver.
        EXPECT_EQ((turret.sample() & RotationalBundleNetworkable::kYawAngle) != 0, fromClient)
            << "the server sends the turn on to the other clients";
        EXPECT_NEAR(turret.bundle.m_angles.x, 170.0f, 0.01f) << "a free axis turns all round";
        EXPECT_NEAR(turret.bundle.m_angles.y, fromClient ? 20.0f : 60.0f, 0.01f) << fromClient;
        // Without a roll input the client's 90 is ignored and the angle stays 7. The speed about
        // that axis likewise stays 0.25 and does not become 3.
        EXPECT_NEAR(turret.bundle.m_angles.z, fromClient ? 7.0f : 90.0f, 0.01f) << fromClient;
        EXPECT_NEAR(turret.bundle.m_angularSpeeds.z, fromClient ? 0.25f : 3.0f, 0.01f) << fromClient;
        // The field itself reaches 41, but a client's excess input is held to 40.
        EXPECT_NEAR(turret.bundle.m_excessInputs.y, fromClient ? 40.0f : 41.0f, 0.01f) << fromClient;
    }
}

// A wheel's spring of the vehicle a client drives, resting at (1, -0.5, 0)
// under its body: a client's reset record places it nowhere, however near
// its rest (the server's physics places wheels, and a spring moved by each
// report would pull the vehicle about), and nothing goes out again; the
// record is read to its end. The server's own records are taken.
TEST(SpringNetworkable, AClientsReportPlacesNoSpring)
{
    const Vec3 rest(1.0f, -0.5f, 0.0f);
    const Vec3 given(0.0f, 0.05f, 0.0f);
    struct Case {
        const char* name;
        Vec3 position, displacement;
    };
    // The positions range from far off to exactly at rest, so distance from the rest cannot be
    // what decides; a client's record is ignored in all of them.
    const Case cases[] = {
        {"a wheel 40 m up", Vec3(1.0f, 40.0f, 0.0f), Vec3(0.0f, -40.0f, 0.0f)},
        {"a wheel a metre up", Vec3(1.0f, 0.5f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)},
        {"a spring given a little", Vec3(1.0f, -0.45f, 0.0f), Vec3(0.0f, 0.1f, 0.0f)},
        {"a spring at rest", rest, Vec3()},
    };
    for (const Case& c : cases)
        for (bool fromClient : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromClient ? ", from a client" : ", from the server"));
            ClientReportLevel level;
            level.registry.m_readingClientReport = fromClient;
            SpringRig rig;
            // Differs from every displacement sent, so an overwritten value would show even where
            // the position sent equals the rest.
            rig.node().m_previousDisplacement = given;
            BitStream s(128);
            s.writeBool(true);
            networkables::writeRawVector(s, c.position);
            networkables::writeRawVector(s, c.displacement);
            // The state bit and two raw vectors, each with a 2-bit form and three 32-bit floats: 1
            // + 2 * 98 = 197 bits. They must be read even when they are not used.
            const unsigned bits = s.getSizeBits();
            s.setMode(io::BSModeRead);
            rig.networkable->setNetUpdate(s, 100.0f, true, nullptr);
            EXPECT_FALSE(s.hasError());
            EXPECT_EQ(s.getReadPosition(), bits) << "the next record starts where this one ends";
            EXPECT_EQ(rig.spring.getRelativePosition(), fromClient ? rest : c.position);
            EXPECT_EQ(rig.node().m_previousDisplacement, fromClient ? given : c.displacement);
            if (fromClient) {
                // Had the client's position gone into the history, the unmoved spring would differ
                // from it and be flagged as a move.
                EXPECT_EQ(rig.sample(), 0u) << "the history holds the server's";
            }
        }
}

// A client's own camera stays inside the level (the 0..512 grid, 2100 m of
// air, 50 m below the ground and water): a report outside is dropped
// whole, its follow id too.
TEST(FreeCameraNetworkable, AClientsReportOfItsCameraStaysInsideTheLevel)
{
    // Reading a client's report is already switched on in a new level, so the updates below count
    // as reports until the flag is cleared.
    ClientReportLevel level;
    CameraRig rig;
    rig.place(Vec3(100.0f, 20.0f, 100.0f));
    rig.camera.setFollowedPlayerId(3);
    // One point for each bound: x below 0, z above 512, too high, and too far below the ground.
    for (const Vec3& outside : {Vec3(-10.0f, 20.0f, 100.0f), Vec3(100.0f, 20.0f, 600.0f),
                                Vec3(100.0f, 2500.0f, 100.0f), Vec3(100.0f, -60.0f, 100.0f)}) {
        rig.receive(outside, 100.0f, true, FreeCameraNetworkable::kFollowPlayer, 9);
        EXPECT_EQ(rig.position(), Vec3(100.0f, 20.0f, 100.0f)) << outside.x << ' ' << outside.y << ' ' << outside.z;
        // The id of 9 lies behind the refused position in the same record and is refused with it.
        EXPECT_EQ(rig.camera.getFollowedPlayerId(), 3);
    }
    // Each refused report came as a reset, and not one of them started a history.
    EXPECT_EQ(rig.networkable->m_historyCount, 0) << "no record is kept";
    // Anywhere inside, however far: a camera jumps to whom it follows.
    rig.receive(Vec3(500.0f, 1500.0f, 3.0f), 140.0f, true, FreeCameraNetworkable::kFollowPlayer, 9);
    EXPECT_EQ(rig.position(), Vec3(500.0f, 1500.0f, 3.0f));
    EXPECT_EQ(rig.camera.getFollowedPlayerId(), 9);

    level.registry.m_readingClientReport = false;
    // The first refused position again, now accepted because the level bounds apply to clients'
    // reports only.
    rig.receive(Vec3(-10.0f, 20.0f, 100.0f), 180.0f, true);
    EXPECT_EQ(rig.position(), Vec3(-10.0f, 20.0f, 100.0f)) << "not a client's report: as before";
}
