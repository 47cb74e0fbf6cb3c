/*
 * Sends a bundle's angles and turning speeds as scaled 16-bit values behind a seven-bit mask, and
 * moves the receiving bundle by its kept records. init takes from the template which fields may be
 * sent, sample and compare fill a record and mark what changed, and writeRecord trims the mask.
 * readRecord must take the fields in the same order and with the same limits, as nothing in the
 * stream describes them. An arriving record touches the bundle at once only on a reset; otherwise
 * it waits in the history for predict. Both ways end in setState.
 */
#include "net/networkables/RotationalBundleNetworkable.h"

#include <algorithm>
#include <cmath>

#include "engine/world/objects/RotationalBundle.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// Indexed by axis, 0 yaw, 1 pitch and 2 roll, in step with the components of the angle and speed
// vectors.
constexpr unsigned kAngleBits[3] = {RotationalBundleNetworkable::kYawAngle, RotationalBundleNetworkable::kPitchAngle,
                                    RotationalBundleNetworkable::kRollAngle};
constexpr unsigned kSpeedBits[3] = {RotationalBundleNetworkable::kYawSpeed, RotationalBundleNetworkable::kPitchSpeed,
                                    RotationalBundleNetworkable::kRollSpeed};
constexpr float kSmallest = 0.001f;

// The bound is exclusive: 0.0005 becomes 0 while 0.001 stays. A NaN fails the test and comes back
// unchanged.
float zeroIfSmall(float v)
{
    return std::fabs(v) < kSmallest ? 0.0f : v;
}

} // namespace

// An axis without an input gets no bits. With automatic reset an axis sends its angle but not its
// speed: a template that turns yaw and pitch gives 0x03 with the reset and 0x1B without it, plus
// 0x40 when excess input is remembered.
unsigned RotationalBundleNetworkable::enabledFields(const RotationalBundleTemplate& t)
{
    unsigned mask = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (t.getInputTo(axis) == io::PINone)
            continue;
        mask |= kAngleBits[axis];
        if (!t.getAutomaticReset())
            mask |= kSpeedBits[axis];
    }
    if (t.getRememberExcessInput())
        mask |= kExcessInput;
    return mask;
}

// Writer and reader both scale by this value, so their templates must agree on the maximum speed;
// 50 gives a limit of 800.
float RotationalBundleNetworkable::speedLimit(const RotationalBundleTemplate& t, int axis)
{
    return 16.0f * networkables::finiteLimit(t.getMaxSpeed()[axis]);
}

// Null when there is no owner or it is another kind of object. Callers test for that, except
// takeClientReport, whose caller already has.
RotationalBundle* RotationalBundleNetworkable::bundle() const
{
    return dynamic_cast<RotationalBundle*>(m_owner);
}

bool RotationalBundleNetworkable::init(void* object)
{
    if (!HistoryNetworkable::init(object))
        return false;
    RotationalBundle* b = bundle();
    // An owner that is not a bundle still counts as success, with no field enabled.
    if (!b)
        return true;
    if (const RotationalBundleTemplate* t = b->rotationalTemplate())
        m_enabledFields = enabledFields(*t);
    UPDATE& first = m_history[m_newestIndex];
    first.angles = b->m_angles;
    first.speeds = b->m_angularSpeeds;
    first.excessInput = b->m_excessInputs.y;
    return true;
}

void RotationalBundleNetworkable::sample(UPDATE& now)
{
    RotationalBundle* b = bundle();
    if (!b)
        return;
    const UPDATE& previous = m_history[previousIndex()];
    for (int axis = 0; axis < 3; ++axis) {
        // The history holds wrapped angles. An angle equal to the previous record's is already in
        // that form; a bundle standing at 190 differs from the stored -170, is wrapped to -170
        // again and so compares as unchanged.
        const float angle = b->m_angles[axis];
        now.angles[axis] = angle != previous.angles[axis] ? networkables::wrapDegrees(angle) : angle;
    }
    now.speeds = b->m_angularSpeeds;
    now.excessInput = b->m_excessInputs.y;
}

void RotationalBundleNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    for (int axis = 0; axis < 3; ++axis) {
        // A negated equality, so that a NaN, which equals nothing, counts as changed.
        if (!(now.angles[axis] == previous.angles[axis]))
            mask |= kAngleBits[axis];
        if (!(now.speeds[axis] == previous.speeds[axis]))
            mask |= kSpeedBits[axis];
    }
    if (!(now.excessInput == previous.excessInput))
        mask |= kExcessInput;
}

bool RotationalBundleNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                              unsigned mask, int)
{
    const RotationalBundle* b = bundle();
    const RotationalBundleTemplate* t = b ? b->rotationalTemplate() : nullptr;
    // Trimmed before it is written, because the reader expects a value for each bit it sees. If
    // init found no template the set stays 0 and the record is just the mask.
    mask &= m_enabledFields;
    stream.writeUnsigned(mask, int(kMaskBits));
    for (int axis = 0; axis < 3; ++axis)
        if (mask & kAngleBits[axis])
            networkables::writeScaledFloat(stream, newest.angles[axis], kAngleLimit, kValueBits);
    for (int axis = 0; axis < 3; ++axis)
        if (mask & kSpeedBits[axis])
            networkables::writeScaledFloat(stream, newest.speeds[axis], t ? speedLimit(*t, axis) : 0.0f, kValueBits);
    if (mask & kExcessInput)
        networkables::writeScaledFloat(stream, newest.excessInput, kExcessInputLimit, kValueBits);
    return true;
}

void RotationalBundleNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const RotationalBundle* b = bundle();
    const RotationalBundleTemplate* t = b ? b->rotationalTemplate() : nullptr;
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    // Kept for setNetUpdate, which gives the excess input to the bundle only when this record
    // carried it.
    m_lastReadMask = mask;
    for (int axis = 0; axis < 3; ++axis)
        if (mask & kAngleBits[axis])
            record.angles[axis] = networkables::readScaledFloat(stream, kAngleLimit, kValueBits);
    for (int axis = 0; axis < 3; ++axis)
        if (mask & kSpeedBits[axis])
            record.speeds[axis] = networkables::readScaledFloat(stream, t ? speedLimit(*t, axis) : 0.0f, kValueBits);
    if (mask & kExcessInput)
        record.excessInput = networkables::readScaledFloat(stream, kExcessInputLimit, kValueBits);
    // Runs over the whole record, including fields whose bits were not set.
    for (int axis = 0; axis < 3; ++axis) {
        record.angles[axis] = zeroIfSmall(record.angles[axis]);
        record.speeds[axis] = zeroIfSmall(record.speeds[axis]);
    }
    record.excessInput = zeroIfSmall(record.excessInput);
}

void RotationalBundleNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset,
                                               io::BaseLineData* baseline)
{
    // Decided before the base class takes the record, since m_firstUpdate may have changed
    // afterwards.
    const bool resets = reset || m_firstUpdate || usesPhysicsPrediction();
    HistoryNetworkable::setNetUpdate(stream, time, reset, baseline);
    if (!m_history)
        return;
    // After a read error the bundle stays as it stands: neither the report nor the reset below is
    // carried out.
    if (stream.hasError()) {
        stream.clearError();
        return;
    }
    RotationalBundle* b = bundle();
    // The report is bounded in the history itself and ahead of the reset, so the reset and a later
    // predict both use the bounded values.
    if (b && io::networkManager && io::networkManager->m_readingClientReport)
        takeClientReport(m_history[m_newestIndex]);
    if (!resets || !b)
        return;
    const UPDATE& record = m_history[m_newestIndex];
    b->m_angularSpeeds = record.speeds;
    b->m_angles = record.angles;
    b->m_forward = record.direction;
    if (m_lastReadMask & kExcessInput)
        b->m_excessInputs.y = record.excessInput;
    b->setState();
}

void RotationalBundleNetworkable::takeClientReport(UPDATE& record)
{
    // The caller has checked that there is a bundle; the template may still be null, and then the
    // server's angles and speeds stand.
    const RotationalBundle* b = bundle();
    const RotationalBundleTemplate* t = b->rotationalTemplate();
    for (int axis = 0; axis < 3; ++axis) {
        float& angle = record.angles[axis];
        if (!(m_enabledFields & kAngleBits[axis]) || !t)
            angle = b->m_angles[axis];
        else if (const float lo = t->getMinRotation()[axis], hi = t->getMaxRotation()[axis];
                 (lo != 0.0f || hi != 0.0f) && std::isfinite(lo) && std::isfinite(hi))
            angle = std::clamp(angle, std::min(lo, hi), std::max(lo, hi));
        if (!(m_enabledFields & kSpeedBits[axis]) || !t)
            record.speeds[axis] = b->m_angularSpeeds[axis];
    }
    // With the bit cleared, the reset in setNetUpdate leaves the server's excess input alone.
    if (!(m_enabledFields & kExcessInput))
        m_lastReadMask &= ~kExcessInput;
    // The field on the wire reaches 41, one more than a bundle holds, so a reported 40.7 comes
    // down to 40.
    record.excessInput = std::clamp(record.excessInput, -kExcessInputHeld, kExcessInputHeld);
}

void RotationalBundleNetworkable::apply(const Vec3& speeds, const Vec3& angles)
{
    RotationalBundle* b = bundle();
    if (!b)
        return;
    b->m_angularSpeeds = speeds;
    b->m_angles = angles;
    b->setState();
}

bool RotationalBundleNetworkable::getBaseLine(io::BaseLineData& baseline)
{
    if (!m_history)
        return false;
    std::uint8_t* block = baseline.takeBlock(kBaseLineRecordSize);
    if (!block)
        return false;
    const UPDATE& newest = m_history[m_newestIndex];
    // Slots count floats: speeds fill 0 to 2 and angles 3 to 5.
    networkables::storeVector(block, 0, newest.speeds);
    networkables::storeVector(block, 3, newest.angles);
    return true;
}

void RotationalBundleNetworkable::predict(float time)
{
    if (!m_history || m_firstUpdate || m_historyCount == 0 || !bundle())
        return;
    const io::NetworkManager* manager = io::networkManager;
    const double interpolation = manager ? manager->m_interpolationTime : 100.0;
    const double extrapolation = manager ? manager->m_extrapolationTime : 1200.0;
    const UPDATE& newest = m_history[m_newestIndex];
    const io::PredictionMode mode = m_networkableInfo ? m_networkableInfo->getPredictionMode() : io::PMNone;
    auto snap = [&]() { apply(newest.speeds, newest.angles); };

    if (mode == io::PMNone) {
        snap();
        return;
    }
    if (mode != io::PMLinear)
        return; // cubic and physics leave the bundle to its updates

    // The bundle is shown slightly in the past so that two records usually lie around the target:
    // at time 5000 with an interpolation of 100 the target is 4900.
    const double target = double(time) - interpolation;
    if (target > double(newest.time)) {
        const double late = target - double(newest.time);
        if (late > extrapolation) {
            snap();
            return;
        }
        // The last step is carried on at the same rate: records 50 ms apart with angles 10 and 12,
        // and a target 50 ms late, give 14.
        if (m_historyCount >= 2) {
            const UPDATE& previous = m_history[previousIndex()];
            double dt = double(newest.time) - double(previous.time);
            // Two records of the same time would divide by zero below.
            if (dt == 0.0)
                dt = extrapolation;
            const float a = float(late / dt);
            apply(newest.speeds + (newest.speeds - previous.speeds) * a,
                  newest.angles + (newest.angles - previous.angles) * a);
        } else {
            // One record has no predecessor to take a difference from, so the bundle keeps its
            // current speeds.
            RotationalBundle* b = bundle();
            const float a = float(late / extrapolation);
            apply(b->m_angularSpeeds, newest.angles + newest.speeds * a);
        }
        return;
    }
    unsigned lo = 0, hi = 0;
    if (!networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, float(target), lo, hi)) {
        snap();
        return;
    }
    const UPDATE& a = m_history[lo];
    const UPDATE& b = m_history[hi];
    const double gap = double(b.time) - double(a.time);
    // Records 500 ms or more apart are not blended. The negated form also turns away a gap that is
    // NaN.
    if (!(gap > 0.0 && gap < 500.0)) {
        snap();
        return;
    }
    // A gap of a millisecond or less takes the later record whole rather than dividing by a tiny
    // number.
    const float s = gap <= 1.0 ? 1.0f : float((target - double(a.time)) / gap);
    Vec3 angles;
    for (int axis = 0; axis < 3; ++axis) {
        float from = a.angles[axis];
        float to = b.angles[axis];
        // The short way round: across -180/180 rather than through 0.
        if (std::fabs(to - from) > 180.0f) {
            // From 170 to -170 the target becomes 190, and halfway gives 180. The result is not
            // wrapped back, so three quarters of the way gives 185.
            if (from < 0.0f)
                from += 360.0f;
            if (to < 0.0f)
                to += 360.0f;
        }
        angles[axis] = from + s * (to - from);
    }
    apply(a.speeds + (b.speeds - a.speeds) * s, angles);
}

} // namespace vorn::mox2::world
