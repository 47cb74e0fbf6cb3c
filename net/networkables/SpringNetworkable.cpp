#include "net/networkables/SpringNetworkable.h"

#include <cmath>
#include <limits>

#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "net/bitstream/BitStream.h"

namespace vorn::mox2::world {

bool SpringNetworkable::globalUseSpringFix = true;

namespace {

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The vector's field is every finite float: NaN goes as 0 and an infinity as
// the largest float of its sign, as a receiver drops a record that is not
// finite and the spring would never be placed again.
Vec3 withinField(const Vec3& v)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    Vec3 out = v;
    for (int i = 0; i < 3; ++i) {
        const float f = v[i];
        out[i] = std::isnan(f) ? 0.0f : (f > kLargest ? kLargest : (f < -kLargest ? -kLargest : f));
    }
    return out;
}

} // namespace

Spring* SpringNetworkable::spring() const
{
    return dynamic_cast<Spring*>(m_owner);
}

PhysicsSpring* SpringNetworkable::springNode() const
{
    const Spring* s = spring();
    return s ? s->springNode() : nullptr;
}

bool SpringNetworkable::init(void* object)
{
    if (!HistoryNetworkable::init(object))
        return false;
    unsigned scratch = 0;
    updateStateMask(&scratch);
    return true;
}

void SpringNetworkable::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    const int index = advanceSampleIndex();
    if (!springNode())
        return;
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void SpringNetworkable::sample(UPDATE& now)
{
    const Spring* s = spring();
    const PhysicsSpring* node = springNode();
    if (!s || !node)
        return;
    now.position =
        s->m_parent ? s->getRelativeTransformation().getPosition() : s->getAbsoluteTransformation().getPosition();
    now.displacement = node->m_previousDisplacement;
}

void SpringNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    if (!(previous.position.x == now.position.x && previous.position.y == now.position.y &&
          previous.position.z == now.position.z))
        mask |= kState;
}

bool SpringNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*, unsigned mask,
                                    int)
{
    const bool state = (mask & kState) != 0;
    stream.writeBool(state);
    if (state) {
        stream.writeHighCompressedVector(withinField(newest.position), Vec3(), kPrecision);
        stream.writeHighCompressedVector(withinField(newest.displacement), Vec3(), kPrecision);
    }
    return true;
}

void SpringNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    m_lastReadState = stream.readBool();
    m_lastReadFinite = true;
    if (!m_lastReadState)
        return;
    stream.readHighCompressedVector(record.position, Vec3(), kPrecision);
    stream.readHighCompressedVector(record.displacement, Vec3(), kPrecision);
    m_lastReadFinite = finite(record.position) && finite(record.displacement);
}

void SpringNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    if (readingClientReport()) {
        // Read past and dropped: even a wheel moved a metre by every packet
        // of its driver would throw the vehicle about.
        UPDATE ignored = m_history[m_newestIndex];
        readRecord(stream, ignored, nullptr);
        takeStreamError(stream);
        return;
    }
    // Decoded aside: a record carrying a value that is not finite is dropped.
    UPDATE decoded;
    bool resets = false;
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), nullptr, m_lastReadFinite, decoded, resets))
        return;
    Spring* s = spring();
    PhysicsSpring* node = springNode();
    if (!resets || !m_lastReadState || !s || !node || !globalUseSpringFix)
        return;
    // An object without a parent stays where it is.
    s->setRelativePosition(decoded.position);
    node->m_previousDisplacement = decoded.displacement;
}

} // namespace vorn::mox2::world
