/*
 * Replicates an object's pose, motion, sleep state, hit points and team byte, and places the
 * receiving object between or beyond the records it has. On the sending side sample fills a
 * record, compare marks the changed fields and writeRecord encodes them, against a baseline record
 * if one is given. On the receiving side setNetUpdate decodes into a separate record, checks a
 * client's report, and applies the pose at once only on a reset; predict works from the history.
 * readRecord mirrors writeRecord field by field, so both ends must agree on whether the object has
 * a mobile node and armor.
 */
#include "net/networkables/SimpleObjectNetworkable.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// Writer and reader share these precisions; a change to one side alone would garble the values.
constexpr float kPositionPrecision = 0.0005f;
constexpr float kSpeedPrecision = 0.001f;
constexpr float kFinePrecision = 0.0001f;

// Compares by value: 0 equals -0, and a vector holding a NaN differs even from itself.
bool sameVector(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const Quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// An owner that is not a SimpleObject reads as 0 here and ignores setTeam.
std::uint8_t teamOf(const IObject* object)
{
    const auto* simple = dynamic_cast<const SimpleObject*>(object);
    return simple ? simple->m_replicatedByte : 0;
}

void setTeam(IObject* object, std::uint8_t team)
{
    if (auto* simple = dynamic_cast<SimpleObject*>(object))
        simple->m_replicatedByte = team;
}

// The baseline record's 25 floats, in this order.
enum BaseLineSlot {
    // Slots count floats, not bytes. Each vector takes three and the rotation four, x to w, in 21
    // to 24.
    BLPosition = 0,
    BLPositionalSpeed = 3,
    BLPositionalAcceleration = 6,
    BLRotationalSpeed = 9,
    BLRotationalAcceleration = 12,
    BLRotationalFriction = 15,
    BLPositionalFriction = 18,
    BLRotation = 21,
};

} // namespace

bool SimpleObjectNetworkable::init(void* object)
{
    if (!HistoryNetworkable::init(object))
        return false;
    UPDATE& first = m_history[m_newestIndex];
    sample(first);
    // Set back after sampling, so that an object whose team is not 0 differs from this first
    // record and compare marks the team.
    first.team = 0;
    m_reportGate.start();
    return true;
}

// Null for a missing owner, a missing node or a node that is not mobile. It is asked anew at each
// use, so the answer follows the object when its mobility changes.
IPhysicsNode* SimpleObjectNetworkable::mobileNode() const
{
    return m_owner && m_owner->m_physicsNode && m_owner->m_physicsNode->getIsMobile() ? m_owner->m_physicsNode
                                                                                        : nullptr;
}

IArmor* SimpleObjectNetworkable::armor() const
{
    return m_owner ? static_cast<IArmor*>(m_owner->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
}

// The owner must not be null. A child's pose is relative to its parent, and placeOwner makes the
// same choice, so a pose read here can be written back unchanged in meaning.
const Mat4& SimpleObjectNetworkable::ownerTransformation() const
{
    return m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
}

void SimpleObjectNetworkable::placeOwner(const Quat& rotation, const Vec3& position)
{
    // A pose that overflowed in prediction is not given to the object.
    if (!finite(rotation) || !finite(position))
        return;
    // The matrix is built from rotation and position alone, so scale or shear in the old
    // transformation is not kept.
    Mat4 m;
    rotation.toMat(m);
    m.setPosition(position);
    if (m_owner->m_parent)
        m_owner->setRelativeTransformation(m);
    else
        m_owner->setAbsoluteTransformation(m);
}

void SimpleObjectNetworkable::snap()
{
    const UPDATE& newest = m_history[m_newestIndex];
    placeOwner(newest.rotation, newest.position);
}

// The same width that writeRecord and readRecord work out from the armor's maximum.
int SimpleObjectNetworkable::hitPointBits(float maxHitPoints)
{
    return networkables::magnitudeBits(networkables::wholeMagnitude(maxHitPoints));
}

void SimpleObjectNetworkable::sample(UPDATE& now)
{
    if (!m_owner)
        return;
    // A copy, because placeOwner below changes the transformation this was read from.
    const Mat4 m = ownerTransformation();
    now.rotation.fromMat(m);
    now.position = m.getPosition();
    // The object carries exactly the rotation that is replicated.
    placeOwner(now.rotation, now.position);
    // Without a mobile node the motion fields keep what the record already held.
    if (IPhysicsNode* node = mobileNode()) {
        now.positionalSpeed = node->getPositionalSpeed();
        now.positionalAcceleration = node->getPositionalAcceleration();
        now.rotationalSpeed = node->getRotationalSpeed();
        now.rotationalAcceleration = node->getRotationalAcceleration();
        now.positionalFriction = node->getPositionalFriction();
        now.rotationalFriction = node->getRotationalFriction();
        now.sleeping = node->isSleeping() ? 1 : 0;
    }
    if (IArmor* a = armor())
        now.hitPoints = networkables::roundedUpHitPoints(a->getHitPoints());
    now.team = teamOf(m_owner);
}

void SimpleObjectNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    // Compared bit by bit, unlike the vectors: a component going from 0 to -0 counts as a change,
    // and an identical NaN does not.
    if (std::memcmp(&previous.rotation, &now.rotation, sizeof(Quat)) != 0)
        mask |= kRotation;
    if (!sameVector(previous.position, now.position))
        mask |= kPosition;
    // The motion bits are raised under the same condition as writeRecord writes the fields.
    if (mobileNode()) {
        if (!sameVector(previous.positionalSpeed, now.positionalSpeed))
            mask |= kPositionalSpeed;
        if (!sameVector(previous.positionalAcceleration, now.positionalAcceleration))
            mask |= kPositionalAcceleration;
        if (!sameVector(previous.rotationalSpeed, now.rotationalSpeed))
            mask |= kRotationalSpeed;
        if (!sameVector(previous.rotationalAcceleration, now.rotationalAcceleration))
            mask |= kRotationalAcceleration;
        if (!sameVector(previous.positionalFriction, now.positionalFriction))
            mask |= kPositionalFriction;
        if (!sameVector(previous.rotationalFriction, now.rotationalFriction))
            mask |= kRotationalFriction;
        if (previous.sleeping != now.sleeping)
            mask |= kSleeping;
    }
    // Without armor a difference in hit points is not marked, as there would be no maximum to size
    // the field by.
    if (armor() && previous.hitPoints != now.hitPoints)
        mask |= kHitPoints;
    if (previous.team != now.team)
        mask |= kTeam;
}

bool SimpleObjectNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline,
                                          unsigned mask, int)
{
    const std::uint8_t* block = nullptr;
    if (baseline) {
        // Taken before the first bit is written, so a failure leaves the stream untouched.
        block = baseline->takeBlock(kBaseLineRecordSize);
        if (!block)
            return false; // the descriptor has no baseline record here
    }
    const Vec3 zero;
    auto reference = [&](int slot) { return block ? networkables::loadVector(block, slot) : zero; };

    // Eleven bits, one for each field this class knows; higher bits of the mask are dropped.
    stream.writeUnsigned(mask & 0x7FFu, int(kMaskBits));
    if (mask & kPosition) {
        if (block)
            stream.writeCompressedVector(newest.position, reference(BLPosition), kPositionPrecision);
        else if (stream.hasReferencePoint())
            stream.writeCompressedVector(newest.position, stream.getReferencePoint(), kPositionPrecision);
        else
            networkables::writeRawVector(stream, newest.position);
    }
    if (mask & kRotation)
        stream.writeUnitQuaternion(newest.rotation, 32);
    // The mask has already gone out untrimmed, so a motion bit may be set with no value behind it.
    // readRecord skips under the same condition and stays in step.
    if (mobileNode()) {
        if (mask & kPositionalSpeed)
            stream.writeCompressedVector(newest.positionalSpeed, reference(BLPositionalSpeed), kSpeedPrecision);
        // Accelerations and frictions are coded against zero even when the baseline holds them;
        // only position and the two speeds use its values. readRecord must follow the same split.
        if (mask & kPositionalAcceleration)
            stream.writeCompressedVector(newest.positionalAcceleration, zero, kFinePrecision);
        if (mask & kRotationalSpeed)
            stream.writeCompressedVector(newest.rotationalSpeed, reference(BLRotationalSpeed), kSpeedPrecision);
        if (mask & kRotationalAcceleration)
            stream.writeCompressedVector(newest.rotationalAcceleration, zero, kFinePrecision);
        if (mask & kPositionalFriction)
            stream.writeCompressedVector(newest.positionalFriction, zero, kFinePrecision);
        if (mask & kRotationalFriction)
            stream.writeCompressedVector(newest.rotationalFriction, zero, kFinePrecision);
        if (mask & kSleeping)
            stream.writeBool(newest.sleeping != 0);
    }
    if (mask & kHitPoints) {
        if (IArmor* a = armor()) {
            // Above the maximum the maximum is sent: a failed record would be
            // retried every packet and the object never replicated again.
            const std::int64_t maximum = networkables::wholeMagnitude(a->getMaxHitPoints());
            // With a maximum of 100, a record holding 120 sends 100. The width comes from the
            // maximum and not from the value, so the reader can work it out from its own armor.
            stream.writeUnsigned(unsigned(networkables::clampMagnitude(newest.hitPoints, maximum)),
                                 networkables::magnitudeBits(maximum));
        }
    }
    // Two bits carry 0 to 3; a larger value keeps only its low two bits, so 5 arrives as 1.
    if (mask & kTeam)
        stream.writeUnsigned(newest.team & 0x3u, 2);
    return true;
}

void SimpleObjectNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline)
{
    // Starts true and is only ever lowered below, so one bad field marks the whole record.
    m_lastReadFinite = true;
    const std::uint8_t* block = nullptr;
    if (baseline) {
        block = baseline->takeBlock(kBaseLineRecordSize);
        if (!block) {
            m_lastReadFinite = false; // no reference to read against
            // An empty mask keeps later steps from acting on bits of an earlier record.
            m_lastReadMask = 0;
            return;
        }
    }
    const Vec3 zero;
    auto reference = [&](int slot) { return block ? networkables::loadVector(block, slot) : zero; };
    auto vector = [&](Vec3& out, const Vec3& base, float precision) {
        // The read comes before the check and happens even after a bad value, so the stream stays
        // at the right place for the fields that follow.
        stream.readCompressedVector(out, base, precision);
        m_lastReadFinite = m_lastReadFinite && finite(out);
    };

    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    // The reference must be the one the writer used: the baseline's position if there is a block,
    // otherwise the packet's reference point.
    if (mask & kPosition)
        vector(record.position, block ? reference(BLPosition) : stream.getReferencePoint(), kPositionPrecision);
    if (mask & kRotation) {
        stream.readUnitQuaternion(record.rotation, 32);
        m_lastReadFinite = m_lastReadFinite && finite(record.rotation);
    }
    if (mobileNode()) {
        if (mask & kPositionalSpeed)
            vector(record.positionalSpeed, reference(BLPositionalSpeed), kSpeedPrecision);
        if (mask & kPositionalAcceleration)
            vector(record.positionalAcceleration, zero, kFinePrecision);
        if (mask & kRotationalSpeed)
            vector(record.rotationalSpeed, reference(BLRotationalSpeed), kSpeedPrecision);
        if (mask & kRotationalAcceleration)
            vector(record.rotationalAcceleration, zero, kFinePrecision);
        if (mask & kPositionalFriction)
            vector(record.positionalFriction, zero, kFinePrecision);
        if (mask & kRotationalFriction)
            vector(record.rotationalFriction, zero, kFinePrecision);
        if (mask & kSleeping)
            record.sleeping = stream.readBool() ? 1 : 0;
    }
    if (mask & kHitPoints) {
        // Both ends need the same maximum hit points here; another maximum could give another
        // width and shift the fields behind it.
        if (IArmor* a = armor())
            record.hitPoints = std::int32_t(
                stream.readUnsigned(networkables::magnitudeBits(networkables::wholeMagnitude(a->getMaxHitPoints()))));
    }
    if (mask & kTeam)
        record.team = std::uint8_t(stream.readUnsigned(2));
}

void SimpleObjectNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline)
{
    if (!m_history)
        return;
    // Decoded aside: a record carrying a float that is not finite is dropped.
    UPDATE decoded;
    bool resets = false;
    // On false nothing from this record reaches the object.
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), baseline, m_lastReadFinite, decoded, resets))
        return;
    // Checked ahead of apply and setTeam, so a refused report changes neither the object's pose
    // and motion nor its team.
    if (io::networkManager && io::networkManager->m_readingClientReport && !takesClientReport(decoded))
        return;
    if (resets)
        apply(decoded, m_lastReadMask);
    // The team is set from any accepted record that carries it, not just on a reset, because
    // predict does not handle it.
    if (m_lastReadMask & kTeam)
        setTeam(m_owner, decoded.team);
}

bool SimpleObjectNetworkable::takesClientReport(const UPDATE& record)
{
    const networkables::ClientReportBounds& bounds = networkables::kVehicleBounds;
    // Speed, accelerations, frictions and turning speed are all checked, for parts as well as for
    // whole vehicles.
    if (!networkables::plausibleMotion(record.positionalSpeed,
                                       {record.positionalAcceleration, record.positionalFriction,
                                        record.rotationalSpeed, record.rotationalAcceleration,
                                        record.rotationalFriction},
                                       bounds))
        return false;
    // A part's position is relative to what carries it.
    if (!m_owner || m_owner->m_parent)
        return true;
    // No template gives a vehicle's top speed: the fastest any vehicle goes.
    return networkables::insideLevel(record.position, bounds) &&
           m_reportGate.accept(m_owner->getAbsolutePosition(), record.position, bounds.speed, bounds);
}

// The pose is placed whatever the mask says, so the record must hold a full rotation and position,
// not just the fields received. Motion is set only where its bit came, leaving the node's other
// values alone. The sleep state is left to predict.
void SimpleObjectNetworkable::apply(const UPDATE& record, unsigned mask)
{
    if (!m_owner)
        return;
    placeOwner(record.rotation, record.position);
    if (IPhysicsNode* node = mobileNode()) {
        if (mask & kPositionalSpeed)
            node->setPositionalSpeed(record.positionalSpeed);
        if (mask & kPositionalAcceleration)
            node->setPositionalAcceleration(record.positionalAcceleration);
        if (mask & kRotationalSpeed)
            node->setRotationalSpeed(record.rotationalSpeed);
        if (mask & kRotationalAcceleration)
            node->setRotationalAcceleration(record.rotationalAcceleration);
        if (mask & kPositionalFriction)
            node->setPositionalFriction(record.positionalFriction);
        if (mask & kRotationalFriction)
            node->setRotationalFriction(record.rotationalFriction);
    }
    // Marks that the pose came from a reset and not from linear prediction, which stores 0 for the
    // newest pose, 1 for extrapolation and 2 for interpolation.
    m_predictionState = -1;
}

bool SimpleObjectNetworkable::getBaseLine(io::BaseLineData& baseline)
{
    if (!m_history)
        return false;
    std::uint8_t* block = baseline.takeBlock(kBaseLineRecordSize);
    if (!block)
        return false;
    // Motion is stored even for an object without a mobile node, so the layout is the same for
    // every object.
    const UPDATE& newest = m_history[m_newestIndex];
    networkables::storeVector(block, BLPosition, newest.position);
    networkables::storeVector(block, BLPositionalSpeed, newest.positionalSpeed);
    networkables::storeVector(block, BLPositionalAcceleration, newest.positionalAcceleration);
    networkables::storeVector(block, BLRotationalSpeed, newest.rotationalSpeed);
    networkables::storeVector(block, BLRotationalAcceleration, newest.rotationalAcceleration);
    networkables::storeVector(block, BLRotationalFriction, newest.rotationalFriction);
    networkables::storeVector(block, BLPositionalFriction, newest.positionalFriction);
    const float rotation[4] = {newest.rotation.x, newest.rotation.y, newest.rotation.z, newest.rotation.w};
    for (int i = 0; i < 4; ++i)
        networkables::storeFloat(block, BLRotation + i, rotation[i]);
    return true;
}

bool SimpleObjectNetworkable::findEmbracingRecords(float t, unsigned& lo, unsigned& hi) const
{
    return networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, t, lo, hi);
}

// Finds the four records a cubic needs, with the target between p1 and p2. On false the indices
// may be partly filled and must not be used.
bool SimpleObjectNetworkable::findEmbracingRecords2(float t, unsigned& p0, unsigned& p1, unsigned& p2,
                                                    unsigned& p3) const
{
    if (m_historyCount <= 3 || !findEmbracingRecords(t, p1, p2))
        return false;
    // p1 needs an older neighbour and p2 a newer one. Past the ends of the history, the next slot
    // in the ring holds no neighbour in time.
    if (int(p2) == m_newestIndex || int(p1) == m_oldestIndex)
        return false;
    // The size is added before 1 is taken off because the index is unsigned: slot 0 goes to the
    // last slot instead of wrapping below zero.
    p0 = (p1 + kNetworkableHistorySize - 1) % kNetworkableHistorySize;
    p3 = (p2 + 1) % kNetworkableHistorySize;
    return true;
}

void SimpleObjectNetworkable::predict(float time)
{
    if (!m_history || !m_owner || m_firstUpdate || m_historyCount == 0)
        return;
    const io::NetworkManager* manager = io::networkManager;
    const double interpolation = manager ? manager->m_interpolationTime : 100.0;
    const double extrapolation = manager ? manager->m_extrapolationTime : 1200.0;
    UPDATE& newest = m_history[m_newestIndex];
    IPhysicsNode* node = mobileNode();
    if (node) {
        if (newest.sleeping)
            node->setSleepiness(-1);
        else
            node->setIsAwake();
    }
    // Only linear objects follow the global cubic mode; objects set to no prediction or to physics
    // keep their own.
    io::PredictionMode mode = m_networkableInfo ? m_networkableInfo->getPredictionMode() : io::PMNone;
    if (mode == io::PMLinear && manager && manager->getGlobalPredictionMode() == io::PMCubic)
        mode = io::PMCubic;

    const Vec3 zero;
    // Stops turning, acceleration and friction, so the simulation does not work against a pose
    // that is placed by hand. The positional speed is left as it is.
    auto stopMotion = [&]() {
        if (!node)
            return;
        node->setPositionalAcceleration(zero);
        node->setRotationalSpeed(zero);
        node->setRotationalAcceleration(zero);
        node->setRotationalFriction(zero);
        node->setPositionalFriction(zero);
    };

    switch (mode) {
    case io::PMNone:
        snap();
        stopMotion();
        break;
    case io::PMLinear: {
        // In this mode an object without a mobile node stays where it is.
        if (!node)
            break;
        const double target = double(time) - interpolation;
        const UPDATE& previous =
            m_history[(m_newestIndex + kNetworkableHistorySize - 1) % kNetworkableHistorySize];
        if (m_historyCount >= 2 && newest.time > previous.time) {
            const double dt = double(newest.time) - double(previous.time);
            // Times are in milliseconds and the speed is per second: 2 units in 100 ms give 20.
            // The result replaces the received speed in the history, and the extrapolation below
            // uses it.
            newest.positionalSpeed = (newest.position - previous.position) * float(1000.0 / dt);
        } else {
            // One record, or two that are not in time order, give no usable difference.
            newest.positionalSpeed = zero;
        }
        node->setPositionalSpeed(newest.positionalSpeed);
        stopMotion();
        if (target > double(newest.time)) {
            const double late = target - double(newest.time);
            if (late <= extrapolation) {
                // At a speed of 20, a target 50 ms late lies 1 unit ahead. The rotation is held,
                // as only the position is carried on.
                placeOwner(newest.rotation, newest.position + newest.positionalSpeed * float(late / 1000.0));
                m_predictionState = 1;
            } else {
                // Too long without a record: the object goes back to its last known pose instead
                // of drifting further.
                snap();
                m_predictionState = 0;
            }
            break;
        }
        unsigned a = 0, b = 0;
        const float t = float(target);
        if (findEmbracingRecords(t, a, b)) {
            const double gap = double(m_history[b].time) - double(m_history[a].time);
            // A gap of 500 ms or more is too wide to blend, and the newest pose is used instead.
            if (gap > 0.0 && gap < 500.0) {
                // A gap of a millisecond or less takes the later record. Otherwise a target of
                // 4925 between 4900 and 5000 gives 0.25.
                const float s = gap <= 1.0 ? 1.0f : float((target - double(m_history[a].time)) / gap);
                Quat rotation;
                rotation.slerp(m_history[a].rotation, m_history[b].rotation, s);
                const Vec3 position = m_history[a].position + (m_history[b].position - m_history[a].position) * s;
                placeOwner(rotation, position);
                m_predictionState = 2;
                break;
            }
        }
        snap();
        m_predictionState = 0;
        break;
    }
    case io::PMCubic: {
        // Whole milliseconds as unsigned, through a 64-bit integer: a
        // negative float converted to unsigned directly is undefined.
        const double raw = double(time) - interpolation;
        // The fraction is cut off, so 4900.7 gives 4900; a value that is not finite or would not
        // fit gives 0. A negative time wraps: -50 becomes 4294967246, which lies beyond the newest
        // record and ends in the snap below.
        const std::int64_t whole = std::isfinite(raw) && std::fabs(raw) < 9.0e18 ? std::int64_t(raw) : 0;
        const unsigned target = unsigned(std::uint64_t(whole));
        stopMotion();
        if (double(target) > double(newest.time)) {
            const double late = double(target) - double(newest.time);
            if (late <= extrapolation)
                placeOwner(newest.rotation,
                           newest.position + newest.positionalSpeed * float(late / extrapolation));
            else
                snap();
            break;
        }
        unsigned p0 = 0, p1 = 0, p2 = 0, p3 = 0;
        // The strict time order keeps the division below from a zero span. A target between the
        // last two records has no fourth point, so the newest pose is taken.
        if (!findEmbracingRecords2(float(target), p0, p1, p2, p3) || !(m_history[p2].time > m_history[p1].time)) {
            snap();
            break;
        }
        const float s = float((double(target) - double(m_history[p1].time)) /
                              (double(m_history[p2].time) - double(m_history[p1].time)));
        Quat rotation;
        rotation.slerp(m_history[p1].rotation, m_history[p2].rotation, s);
        // A cubic through P1 at s = 0 and P2 at s = 1, with the steps P0 to P1 and P2 to P3 as its
        // tangents. At s = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125, so points at 0, 10, 20
        // and 30 give 15.
        const float s2 = s * s, s3 = s2 * s;
        const Vec3& P0 = m_history[p0].position;
        const Vec3& P1 = m_history[p1].position;
        const Vec3& P2 = m_history[p2].position;
        const Vec3& P3 = m_history[p3].position;
        const Vec3 position = P1 * (2 * s3 - 3 * s2 + 1) + P2 * (3 * s2 - 2 * s3) + (P1 - P0) * (s3 - 2 * s2 + s) +
                              (P3 - P2) * (s3 - s2);
        placeOwner(rotation, position);
        break;
    }
    default:
        break; // the physics simulation moves the object
    }
}

} // namespace vorn::mox2::world
