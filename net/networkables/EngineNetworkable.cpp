/*
 * Replicates a vehicle engine: sample reads the state from the Engine and its PhysicsEngine node,
 * compare flags what changed, writeRecord and readRecord pass the flagged fields, and apply puts
 * them back. The scales and the gear width come from the engine's template and are not sent, so
 * both ends need matching templates. Tank and helicopter types change which fields are in use, and
 * these methods must agree on that. setNetUpdate applies a received record, corrected first if it
 * is a client's report, and predict applies the newest one again.
 */
#include "net/networkables/EngineNetworkable.h"

#include <algorithm>
#include <cmath>

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

constexpr int kAngleBits = 16;
constexpr int kFineBits = 12;

// The rotation fields are symmetric about zero, so the larger of the two limits sets the range for
// both directions.
float largerMagnitude(float a, float b)
{
    return std::max(networkables::finiteLimit(a), networkables::finiteLimit(b));
}

} // namespace

// Roll is taken from z and yaw from x, as in m_angles. A negative gear count becomes 0, so that
// neither the clamp nor the bit width is worked out from a negative number.
EngineNetworkable::Limits EngineNetworkable::limitsOf(const EngineTemplate& t)
{
    Limits l;
    l.roll = largerMagnitude(t.getMinRotation().z, t.getMaxRotation().z);
    l.yaw = largerMagnitude(t.getMinRotation().x, t.getMaxRotation().x);
    l.angleOfAttack = networkables::finiteLimit(t.getMaxAngleOfAttack());
    l.gears = std::max(0, t.getNumberOfGears());
    l.gearBits = networkables::magnitudeBits(l.gears);
    l.tank = (t.getEngineType() & kTankType) != 0;
    l.helicopter = (t.getEngineType() & kHelicopterType) != 0;
    return l;
}

EngineNetworkable::Limits EngineNetworkable::limits() const
{
    const EngineTemplate* t = m_engine ? m_engine->engineTemplate() : nullptr;
    return t ? limitsOf(*t) : Limits{};
}

PhysicsEngine* EngineNetworkable::physicsEngine() const
{
    return m_engine ? m_engine->engineNode() : nullptr;
}

bool EngineNetworkable::init(void* object)
{
    auto* engine = dynamic_cast<Engine*>(static_cast<IObject*>(object));
    // Every field but two lives in the physics engine: without one the
    // networkable takes no history and stays inert.
    if (!engine || !engine->m_template || !engine->engineNode())
        return false;
    // Set ahead of the base init, since limits and physicsEngine reach everything through it.
    m_engine = engine;
    return HistoryNetworkable::init(object);
}

void EngineNetworkable::sample(UPDATE& now)
{
    PhysicsEngine* node = physicsEngine();
    if (!node)
        return;
    now.running = m_engine->m_running ? 1 : 0;
    now.disabled = m_engine->m_criticalState ? 1 : 0;
    now.inputAgainstRpm = node->m_braking ? 1 : 0;
    now.gear = node->m_currentGear;
    now.rollAngle = m_engine->m_angles.z;
    now.rollSpeed = m_engine->m_angularSpeeds.z;
    now.rpm = node->m_rpm;
    now.feedback = node->m_feedbackRpm;
    // The template decides what is filled: differential for tanks only, and either the blade angle
    // or the yaw angle. A field left out is not refreshed in this slot, so compare must skip it by
    // the same test.
    const Limits l = limits();
    if (l.tank)
        now.differential = node->m_steering;
    if (l.helicopter)
        now.angleOfAttack = node->m_bladeAngle;
    else
        now.yawAngle = m_engine->m_angles.x;
}

void EngineNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    // NaN is unequal even to itself, so a field holding it counts as changed at each comparison.
    auto differs = [](float a, float b) { return !(a == b); };
    if (previous.running != now.running)
        mask |= kRunning;
    if (previous.disabled != now.disabled)
        mask |= kDisabled;
    if (previous.inputAgainstRpm != now.inputAgainstRpm)
        mask |= kInputAgainstRpm;
    if (previous.gear != now.gear)
        mask |= kGear;
    if (differs(previous.rollAngle, now.rollAngle))
        mask |= kRollAngle;
    if (differs(previous.rollSpeed, now.rollSpeed))
        mask |= kRollSpeed;
    if (differs(previous.rpm, now.rpm))
        mask |= kRpm;
    if (differs(previous.feedback, now.feedback))
        mask |= kFeedback;
    const Limits l = limits();
    if (l.tank && differs(previous.differential, now.differential))
        mask |= kDifferential;
    if (l.helicopter) {
        if (differs(previous.angleOfAttack, now.angleOfAttack))
            mask |= kAngleOfAttack;
    } else if (differs(previous.yawAngle, now.yawAngle)) {
        mask |= kYawAngle;
    }
}

bool EngineNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*, unsigned mask,
                                    int)
{
    const Limits l = limits();
    // All 11 flags go out, even one whose field the template rules out below; the reader skips
    // that field by the same test, so both stay in step.
    stream.writeUnsigned(mask & 0x7FFu, int(kMaskBits));
    if (mask & kRunning)
        stream.writeBool(newest.running != 0);
    if (mask & kDisabled)
        stream.writeBool(newest.disabled != 0);
    if (mask & kInputAgainstRpm)
        stream.writeBool(newest.inputAgainstRpm != 0);
    // Clamped so that the gear fits gearBits: with 5 gears, 7 is sent as 5.
    if (mask & kGear)
        stream.writeUnsigned(unsigned(networkables::clampMagnitude(newest.gear, l.gears)), l.gearBits);
    if (mask & kRollAngle)
        networkables::writeScaledFloat(stream, newest.rollAngle, l.roll, kAngleBits);
    if ((mask & kYawAngle) && !l.helicopter)
        networkables::writeScaledFloat(stream, newest.yawAngle, l.yaw, kAngleBits);
    if ((mask & kAngleOfAttack) && l.helicopter)
        networkables::writeScaledFloat(stream, newest.angleOfAttack, l.angleOfAttack, kFineBits);
    // The speed field reaches a quarter past the roll limit: with a limit of 40 it spans -50 to
    // 50.
    if (mask & kRollSpeed)
        networkables::writeScaledFloat(stream, newest.rollSpeed, 1.25f * l.roll, kAngleBits);
    if (mask & kRpm)
        networkables::writeScaledFloat(stream, newest.rpm, kRpmLimit, kFineBits);
    if ((mask & kDifferential) && l.tank)
        networkables::writeScaledFloat(stream, newest.differential, 1.0f, kFineBits);
    if (mask & kFeedback)
        networkables::writeScaledFloat(stream, newest.feedback, kFeedbackLimit, kFineBits);
    return true;
}

void EngineNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    // Follows writeRecord's order, which is not the order of the flag tests in apply: yaw and
    // blade angle come before the roll speed. Moving a field on one side only would shift the bits
    // of everything after it.
    const Limits l = limits();
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    if (mask & kRunning)
        record.running = stream.readBool() ? 1 : 0;
    if (mask & kDisabled)
        record.disabled = stream.readBool() ? 1 : 0;
    if (mask & kInputAgainstRpm)
        record.inputAgainstRpm = stream.readBool() ? 1 : 0;
    if (mask & kGear) // N bits reach past the gear count: a larger gear is the top one
        record.gear = std::int32_t(networkables::clampMagnitude(stream.readUnsigned(l.gearBits), l.gears));
    if (mask & kRollAngle)
        record.rollAngle = networkables::readScaledFloat(stream, l.roll, kAngleBits);
    if ((mask & kYawAngle) && !l.helicopter)
        record.yawAngle = networkables::readScaledFloat(stream, l.yaw, kAngleBits);
    if ((mask & kAngleOfAttack) && l.helicopter)
        record.angleOfAttack = networkables::readScaledFloat(stream, l.angleOfAttack, kFineBits);
    if (mask & kRollSpeed)
        record.rollSpeed = networkables::readScaledFloat(stream, 1.25f * l.roll, kAngleBits);
    if (mask & kRpm)
        record.rpm = networkables::readScaledFloat(stream, kRpmLimit, kFineBits);
    if ((mask & kDifferential) && l.tank)
        record.differential = networkables::readScaledFloat(stream, 1.0f, kFineBits);
    if (mask & kFeedback)
        record.feedback = networkables::readScaledFloat(stream, kFeedbackLimit, kFineBits);
}

// Serves two callers: setNetUpdate passes the flags just read, predict all flags but the
// feedback's. The type tests are needed here because predict's mask also names fields that this
// engine does not use.
void EngineNetworkable::apply(const UPDATE& record, unsigned mask)
{
    PhysicsEngine* node = physicsEngine();
    if (!node)
        return;
    const Limits l = limits();
    if (mask & kRunning)
        m_engine->m_running = record.running != 0;
    if (mask & kDisabled)
        m_engine->m_disabled = record.disabled != 0;
    if (mask & kInputAgainstRpm)
        node->m_braking = record.inputAgainstRpm != 0;
    if (mask & kGear)
        node->m_currentGear = record.gear;
    // Either flag sets both angles, so the record must also hold a current value for the angle
    // that was not sent. The y angle becomes 0.
    if (mask & (kRollAngle | kYawAngle))
        m_engine->m_angles = Vec3(record.yawAngle, 0.0f, record.rollAngle);
    // Roll is the one speed carried; those about x and y are set to 0.
    if (mask & kRollSpeed)
        m_engine->m_angularSpeeds = Vec3(0.0f, 0.0f, record.rollSpeed);
    if (mask & kRpm)
        node->m_rpm = record.rpm;
    if ((mask & kDifferential) && l.tank)
        node->m_steering = record.differential;
    if (mask & kFeedback)
        node->m_feedbackRpm = record.feedback;
    if ((mask & kAngleOfAttack) && l.helicopter)
        node->m_bladeAngle = record.angleOfAttack;
}

void EngineNetworkable::takeClientReport(UPDATE& record) const
{
    // Running and disabled follow the vehicle's damage and its driver's
    // seat on the server: a client neither starts a disabled engine nor
    // mends it.
    record.running = m_engine->m_running ? 1 : 0;
    record.disabled = m_engine->m_disabled ? 1 : 0;
    // The field spans the larger limit either way; the engine turns only
    // between its template's limits.
    const EngineTemplate* t = m_engine->engineTemplate();
    if (!t)
        return;
    // Limits that are both 0, or not finite, leave the angle free. Otherwise they are sorted,
    // since std::clamp needs the lower bound first: with 45 and -30, an angle of 60 becomes 45.
    auto within = [](float angle, float minimum, float maximum) {
        if (!(minimum != 0.0f || maximum != 0.0f) || !std::isfinite(minimum) || !std::isfinite(maximum))
            return angle;
        return std::clamp(angle, std::min(minimum, maximum), std::max(minimum, maximum));
    };
    record.rollAngle = within(record.rollAngle, t->getMinRotation().z, t->getMaxRotation().z);
    record.yawAngle = within(record.yawAngle, t->getMinRotation().x, t->getMaxRotation().x);
}

void EngineNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline)
{
    HistoryNetworkable::setNetUpdate(stream, time, reset, baseline);
    if (!m_history)
        return;
    // After a failed read nothing is applied: the engine keeps its state, and the error is cleared
    // from the stream before returning.
    if (stream.hasError()) {
        stream.clearError();
        return;
    }
    // A reference, so that takeClientReport's corrections stay in the history; with a copy,
    // predict would bring the client's own values back.
    UPDATE& newest = m_history[m_newestIndex];
    if (io::networkManager && io::networkManager->m_readingClientReport && m_engine)
        takeClientReport(newest);
    apply(newest, m_lastReadMask);
}

// Nothing is extrapolated: the time is ignored, and the newest record is put back over whatever
// the engine did since.
void EngineNetworkable::predict(float)
{
    if (!m_history || m_firstUpdate || m_historyCount == 0)
        return;
    // Everything but the feedback, which only an update brings.
    apply(m_history[m_newestIndex], 0x7FFu & ~kFeedback);
}

bool EngineNetworkable::getBaseLine(io::BaseLineData& baseline)
{
    if (!m_history)
        return false;
    std::uint8_t* block = baseline.takeBlock(kBaseLineRecordSize);
    if (!block)
        return false;
    // Four floats of the newest record go into fixed slots, and a reader of the block has to use
    // the same order. The update records do not depend on it: writeRecord and readRecord ignore
    // their baseline argument.
    const UPDATE& newest = m_history[m_newestIndex];
    networkables::storeFloat(block, 0, newest.rollSpeed);
    networkables::storeFloat(block, 1, newest.rollAngle);
    networkables::storeFloat(block, 2, newest.rpm);
    networkables::storeFloat(block, 3, newest.differential);
    return true;
}

} // namespace vorn::mox2::world
