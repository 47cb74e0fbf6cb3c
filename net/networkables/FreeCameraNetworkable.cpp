/*
 * Replicates a camera's transform, followed ids and modes, and replays its movement on the
 * receiving side. The sending half builds a masked record from the live camera. On arrival
 * setNetUpdate decodes a record through readRecord, which leaves its mask and its verdict in
 * m_lastReadMask and m_lastReadTaken for the caller. Ids and modes are applied at once, the
 * transform only on a reset; otherwise predict places the camera from the stored records.
 */
#include "net/networkables/FreeCameraNetworkable.h"

#include <cmath>
#include <cstring>

#include "engine/world/cameras/FreeCamera.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// The reader must use the same precision and bit count as the writer, or the values decode
// wrongly.
constexpr float kPositionPrecision = 0.0005f;
constexpr int kRotationBits = 32;

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes nine bits, a sign and a magnitude. The id is already a byte, so the sign stays clear and
// none goes out as +255.
void writeFollowId(io::BitStream& stream, std::uint8_t id)
{
    stream.writeBool(false);
    stream.writeUnsigned(id, 8);
}

// Accepts none in both forms: +255 stays 255, and a negative 1 becomes -1 & 0xFF, which is 255
// too.
std::uint8_t readFollowId(io::BitStream& stream)
{
    const bool negative = stream.readBool();
    const int magnitude = int(stream.readUnsigned(8));
    return std::uint8_t((negative ? -magnitude : magnitude) & 0xFF);
}

// 255 is how none (-1) arrives.
int followIdOf(std::uint8_t wire)
{
    return wire == FreeCameraNetworkable::kNoFollowId ? -1 : int(wire);
}

} // namespace

// Null when the owner is missing or is another kind of object, so each caller tests the result.
FreeCamera* FreeCameraNetworkable::camera() const
{
    return dynamic_cast<FreeCamera*>(m_owner);
}

bool FreeCameraNetworkable::init(void* object)
{
    if (!HistoryNetworkable::init(object))
        return false;
    // Lets the history start from the camera's real state instead of default values.
    sample(m_history[m_newestIndex]);
    return true;
}

void FreeCameraNetworkable::sample(UPDATE& now)
{
    FreeCamera* c = camera();
    if (!c)
        return;
    // A camera with a parent is recorded relative to it, one without a parent in absolute terms.
    const Mat4& m = c->m_parent ? c->getRelativeTransformation() : c->getAbsoluteTransformation();
    now.rotation.fromMat(m);
    now.position = m.getPosition();
    // Only the low byte is kept: -1 becomes 255, the mark for none, so ids from 0 to 254 come
    // through unchanged.
    now.followPlayerId = std::uint8_t(c->getFollowedPlayerId() & 0xFF);
    now.followControlPointId = std::uint8_t(c->getFollowedControlPointId() & 0xFF);
    now.freeCameraEnabled = c->useFreeCamera();
    now.chaseMode = c->getChaseMode();
}

void FreeCameraNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    // Rotation is compared byte by byte, so 0.0 and -0.0 count as a change. Position is compared
    // by value, and a NaN component, being unequal to itself, sets its bit on each compare.
    if (std::memcmp(&previous.rotation, &now.rotation, sizeof(Quat)) != 0)
        mask |= kRotation;
    if (!(previous.position.x == now.position.x && previous.position.y == now.position.y &&
          previous.position.z == now.position.z))
        mask |= kPosition;
    if (previous.followPlayerId != now.followPlayerId)
        mask |= kFollowPlayer;
    if (previous.followControlPointId != now.followControlPointId)
        mask |= kFollowControlPoint;
    if (previous.freeCameraEnabled != now.freeCameraEnabled)
        mask |= kFreeCamera;
    if (previous.chaseMode != now.chaseMode)
        mask |= kChaseMode;
}

bool FreeCameraNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                        unsigned mask, int)
{
    // The payloads follow in the order position, rotation, player, control point, switch, chase
    // mode; readRecord depends on it.
    stream.writeUnsigned(mask & 0x3Fu, int(kMaskBits));
    if (mask & kPosition) {
        if (stream.hasReferencePoint())
            stream.writeCompressedVector(newest.position, stream.getReferencePoint(), kPositionPrecision);
        else
            networkables::writeRawVector(stream, newest.position);
    }
    if (mask & kRotation)
        stream.writeUnitQuaternion(newest.rotation, kRotationBits);
    if (mask & kFollowPlayer)
        writeFollowId(stream, newest.followPlayerId);
    if (mask & kFollowControlPoint)
        writeFollowId(stream, newest.followControlPointId);
    if (mask & kFreeCamera)
        stream.writeBool(newest.freeCameraEnabled);
    // Two bits hold 0 to 3, so a mode of 5 is sent as 3 instead of losing its high bit and
    // arriving as 1.
    if (mask & kChaseMode)
        stream.writeUnsigned(newest.chaseMode > 3 ? 3u : newest.chaseMode, 2);
    return true;
}

void FreeCameraNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    // A record without a position has nothing to refuse and counts as taken.
    m_lastReadTaken = true;
    if (mask & kPosition) {
        stream.readCompressedVector(record.position, stream.getReferencePoint(), kPositionPrecision);
        // A refused position only clears the verdict. Reading goes on, so that the stream ends up
        // behind the whole record.
        m_lastReadTaken = finite(record.position);
        // A client's own camera stays inside the level.
        if (m_lastReadTaken && io::networkManager && io::networkManager->m_readingClientReport)
            m_lastReadTaken = networkables::insideLevel(record.position, networkables::kCameraBounds);
    }
    if (mask & kRotation)
        stream.readUnitQuaternion(record.rotation, kRotationBits);
    if (mask & kFollowPlayer)
        record.followPlayerId = readFollowId(stream);
    if (mask & kFollowControlPoint)
        record.followControlPointId = readFollowId(stream);
    if (mask & kFreeCamera)
        record.freeCameraEnabled = stream.readBool();
    if (mask & kChaseMode)
        record.chaseMode = std::uint8_t(stream.readUnsigned(2));
}

void FreeCameraNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    // Decoded aside: a record with a position that is not finite, or a
    // client's own outside the level, is dropped.
    UPDATE decoded;
    bool resets = false;
    if (!receiveAside(stream, time, reset, false, nullptr, m_lastReadTaken, decoded, resets))
        return;
    FreeCamera* c = camera();
    if (!c)
        return;
    // Without a reset the camera is not moved here; predict does that from the history.
    if (resets)
        place(decoded.rotation, decoded.position);
    // The mask guards each setter, so that a field this record did not carry leaves the camera's
    // setting alone.
    if (m_lastReadMask & kFollowPlayer)
        c->setFollowedPlayerId(followIdOf(decoded.followPlayerId));
    if (m_lastReadMask & kFollowControlPoint)
        c->setFollowedControlPointId(followIdOf(decoded.followControlPointId));
    // The switch is the server's own setting: a client's camera never sets it.
    if ((m_lastReadMask & kFreeCamera) && !(objectGame && objectGame->isGameServer()))
        FreeCamera::m_enableFreeCamera = decoded.freeCameraEnabled;
    if (m_lastReadMask & kChaseMode)
        c->setChaseMode(decoded.chaseMode);
}

// Shared by resets and predict. The finite test also stops an extrapolated position that has
// overflowed.
void FreeCameraNetworkable::place(const Quat& rotation, const Vec3& position)
{
    FreeCamera* c = camera();
    if (!c || !finite(position))
        return;
    Mat4 m;
    rotation.toMat(m);
    m.setPosition(position);
    setTransformation(c, m);
}

// Shows the camera slightly in the past, so that there are usually two records to blend between.
// Times are in milliseconds and speed is per second: with records at 900 and 1000 that lie 2 units
// apart, the speed is 20.
void FreeCameraNetworkable::predict(float time)
{
    if (!m_history || m_firstUpdate || m_historyCount == 0 || !camera())
        return;
    const io::NetworkManager* manager = io::networkManager;
    const double interpolation = manager ? manager->m_interpolationTime : 100.0;
    const double extrapolation = manager ? manager->m_extrapolationTime : 1200.0;
    UPDATE& newest = m_history[m_newestIndex];
    if (m_historyCount < 2) {
        newest.positionalSpeed = Vec3();
    } else {
        const UPDATE& previous = m_history[previousIndex()];
        // Two records with equal or reversed times get speed zero, which avoids a division by zero
        // and a backward motion.
        const double gap = double(newest.time) - double(previous.time);
        newest.positionalSpeed =
            gap > 0.0 ? (newest.position - previous.position) * float(1000.0 / gap) : Vec3();
    }
    const double target = double(time) - interpolation;
    // With a delay of 100, time 1150 gives target 1050, 50 ms past a record at 1000, so a speed of
    // 20 adds 1 unit. Rotation is not extrapolated. Beyond the extrapolation limit the camera goes
    // to the newest record's own position.
    if (target > double(newest.time) && target - double(newest.time) <= extrapolation) {
        place(newest.rotation,
              newest.position + newest.positionalSpeed * float((target - double(newest.time)) / 1000.0));
        return;
    }
    unsigned lo = 0, hi = 0;
    if (target <= double(newest.time) &&
        networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, float(target), lo, hi)) {
        const UPDATE& a = m_history[lo];
        const UPDATE& b = m_history[hi];
        const double gap = double(b.time) - double(a.time);
        // Records 500 ms or more apart are not blended; the camera goes straight to the newest
        // one.
        if (gap > 0.0 && gap < 500.0) {
            // Target 950 between records at 900 and 1000 gives 0.5. A gap of at most 1 ms is too
            // short to divide by usefully, so the later record is taken whole.
            const float s = gap <= 1.0 ? 1.0f : float((target - double(a.time)) / gap);
            Quat rotation;
            rotation.slerp(a.rotation, b.rotation, s);
            place(rotation, a.position + (b.position - a.position) * s);
            return;
        }
    }
    // Reached when the target is too far ahead, when no pair of records encloses it, or when the
    // gap rules out blending.
    place(newest.rotation, newest.position);
}

} // namespace vorn::mox2::world
