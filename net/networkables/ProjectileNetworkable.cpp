/*
 * Samples a projectile into history records, flags what differs from the record before, and sends
 * the flagged fields behind a 15-bit mask. On the receiver setNetUpdate decodes into a separate
 * record, which apply turns into life-cycle calls at once, while predict moves the projectile
 * between records. writeRecord and readRecord must visit the fields in the same order and with the
 * same widths, since nothing in the stream marks where a field begins. The mask and the finite
 * flag of the last read pass from readRecord to setNetUpdate through members.
 */
#include "net/networkables/ProjectileNetworkable.h"

#include <cmath>
#include <cstring>

#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/objects/WorldUtils.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/networkables/ProjectileFace.h"
#include "net/replication/GameNetworked.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// Both the writer and the reader quantise with this step, so a change has to reach both ends of a
// connection.
constexpr float kPositionPrecision = 0.01f;
constexpr int kRotationBits = 12;

using networkables::finite;
using networkables::sameVector;

// A sign bit (1 negative) and the magnitude's low bits - 1 bits; the
// magnitude is taken in 64 bits, so the lowest 32-bit value has one.
bool writeSignMagnitude(io::BitStream& stream, std::int64_t value, int bits)
{
    // With bits at 9, -1 goes out as a set sign bit and the value 1 in eight bits. Just the low
    // eight bits of the magnitude are kept, so the range is -255 to 255.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t(-value) : std::uint64_t(value);
    // The result is held rather than tested at once, so the magnitude is written in either case
    // and the return value covers both writes. Callers clear a pending command on the strength of
    // it.
    const bool sign = stream.writeBool(value < 0);
    return stream.writeUnsigned(unsigned(magnitude & ((std::uint64_t(1) << (bits - 1)) - 1)), bits - 1) && sign;
}

// Relative to the packet's reference point when it has one, else raw.
bool writePosition(io::BitStream& stream, const Vec3& v)
{
    // readRecord has one call, readCompressedVector, for both forms, so the raw form has to be one
    // which that call can decode.
    if (stream.hasReferencePoint())
        return stream.writeCompressedVector(v, stream.getReferencePoint(), kPositionPrecision);
    return networkables::writeRawVector(stream, v);
}

Mat4 matrixOf(const Quat& rotation, const Vec3& position)
{
    Mat4 m;
    rotation.toMat(m);
    m.setPosition(position);
    return m;
}

} // namespace

// A cross-cast from the object to the face implemented beside it. The result is null when there is
// no owner or the owner lacks the face, so callers test it, except apply, whose caller has done
// so.
IProjectileFace* ProjectileNetworkable::projectile() const
{
    return dynamic_cast<IProjectileFace*>(m_owner);
}

// Sender and receiver each ask this of their own projectile to decide whether fields follow the
// mask. The two answers must agree or the receiver loses its place in the stream.
bool ProjectileNetworkable::onlyMask() const
{
    const IProjectileFace* p = projectile();
    return p && p->isClusterProjectile() && p->getFlameGround();
}

// The face is tested before the base class is initialised, so an object of another kind is refused
// without a history being set up. The record filled here is what the first sample is compared
// with.
bool ProjectileNetworkable::init(void* object)
{
    IProjectileFace* p = dynamic_cast<IProjectileFace*>(static_cast<IObject*>(object));
    if (!p || !HistoryNetworkable::init(object))
        return false;
    UPDATE& first = m_history[m_newestIndex];
    // A mounted projectile is recorded relative to its parent, a free one in world space. sample
    // and place make the same choice, so a record means the same to both ends as long as both have
    // the projectile mounted alike.
    const Mat4& m = m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
    first.rotation.fromMat(m);
    first.position = m.getPosition();
    first.inactive = p->isInactive() ? 1 : 0;
    first.detonated = p->isDetonated() ? 1 : 0;
    if (p->isClusterProjectile()) {
        first.visible = p->getVisibility() ? 1 : 0;
        first.effectIndex = p->getPendingEffectIndex();
        first.stateCommand = p->getPendingStateCommand();
    } else {
        first.visible = (m_owner->m_flags & OF_VISIBLE) ? 1 : 0;
    }
    // Seeded from the pose and not from the projectile's own launch position; if the two differ,
    // the first comparison with this record flags the launch position.
    first.launchPosition = first.position;
    // A negative material stands for no ground effect: apply plays one only from 0 upwards.
    first.groundEffectMaterial = -1;
    first.groundEffectPosition = Vec3();
    first.stuckToObjectId = -1;
    first.stickPosition = Vec3();
    first.stickRotation.fromMat(p->getStickTransformation());
    // Starts at zero instead of the projectile's count, so a projectile already fired once shows 1
    // against 0 at the first comparison and its counter is sent.
    first.activationCounter = 0;
    first.stuck = 0;
    first.belowTerrain = 0;
    // compare may still raise the bits left out here; writeRecord drops them. A full mask of
    // 0x7FFF leaves as 0x7B7F for an ordinary projectile.
    m_enabledFields = p->getDamageType() == kScoutDamageType ? 0xFFFFFFFFu : kDefaultFields;
    return true;
}

// The index is advanced before sampling, so the older record stays intact for the comparison. Bits
// are added to the caller's mask and none is cleared, so changes not yet sent can pile up there.
void ProjectileNetworkable::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    const int index = advanceSampleIndex();
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void ProjectileNetworkable::sample(UPDATE& now)
{
    IProjectileFace* p = projectile();
    if (!p)
        return;
    const Mat4& m = m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
    now.rotation.fromMat(m);
    now.position = m.getPosition();
    now.inactive = p->isInactive() ? 1 : 0;
    now.detonated = p->isDetonated() ? 1 : 0;
    now.stuck = p->isStuck() ? 1 : 0;
    if (p->isClusterProjectile()) {
        now.visible = p->getVisibility() ? 1 : 0;
        now.effectIndex = p->getPendingEffectIndex();
        now.stateCommand = p->getPendingStateCommand();
    } else {
        now.visible = (m_owner->m_flags & OF_VISIBLE) ? 1 : 0;
        // These are the values for no command, which keep a plain projectile from raising the two
        // command bits once its previous record holds them too.
        now.effectIndex = -1;
        now.stateCommand = 0xFF;
    }
    now.launchPosition = p->getLaunchPosition();
    now.groundEffectPosition = p->getGroundEffectPosition();
    now.groundEffectMaterial = p->getGroundEffectMaterial();
    // Four bits are sent, so the count is cut here and compared in its cut form: 15 followed by 16
    // is recorded as 15 and 0, which is still a change.
    now.activationCounter = std::uint8_t(p->getActivationCounter() & 0xF);
    now.shooterId = p->getShooterId();
    now.team = std::uint8_t(p->getTeam());
    now.stuckToObjectId = p->getStuckToObjectId();
    const Mat4 stick = p->getStickTransformation();
    now.stickRotation.fromMat(stick);
    now.stickPosition = stick.getPosition();
    now.belowTerrain = (m_owner->m_flags & OF_BELOW_GROUND) ? 1 : 0;
}

void ProjectileNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    // A comparison of bytes, not of numbers: a change from 0.0 to -0.0 counts as a change, while a
    // NaN with the same bits does not.
    if (std::memcmp(&previous.rotation, &now.rotation, sizeof(Quat)) != 0)
        mask |= kRotation;
    if (!sameVector(previous.position, now.position))
        mask |= kPosition;
    if (previous.inactive != now.inactive)
        mask |= kInactive;
    if (previous.detonated != now.detonated)
        mask |= kDetonated;
    // Only a new command raises the bit, not the return to none. With samples 5, -1, 5 the effect
    // is sent for both fives, and the -1 between them is what makes the second one count.
    if (now.effectIndex >= 0 && now.effectIndex != previous.effectIndex)
        mask |= kEffectIndex;
    if (previous.stateCommand != now.stateCommand)
        mask |= kStateCommand;
    if (previous.visible != now.visible)
        mask |= kVisible;
    // An active plain projectile repeats its visibility in every update.
    const IProjectileFace* p = projectile();
    if (p && !p->isClusterProjectile() && p->getDamageType() != kScoutDamageType && !now.inactive)
        mask |= kVisible;
    if (previous.activationCounter != now.activationCounter)
        mask |= kActivationCounter;
    if (!sameVector(previous.launchPosition, now.launchPosition))
        mask |= kLaunchPosition;
    // A zero position stands for no ground effect, so going back to zero is not sent.
    if (!sameVector(now.groundEffectPosition, Vec3()) &&
        !sameVector(previous.groundEffectPosition, now.groundEffectPosition))
        mask |= kGroundEffectPosition;
    if (previous.groundEffectMaterial != now.groundEffectMaterial)
        mask |= kGroundEffectMaterial;
    if (previous.shooterId != now.shooterId)
        mask |= kShooterId;
    if (previous.team != now.team)
        mask |= kTeam;
    // The stuck flag alone raises this bit. The object id and the stick pose travel along with it
    // but do not trigger a send by changing on their own.
    if (previous.stuck != now.stuck)
        mask |= kStickState;
    if (previous.belowTerrain != now.belowTerrain)
        mask |= kBelowTerrain;
}

// The baseline and the precision are not used, and the result is true on each path, so a full
// stream shows only in the stream's own error state.
bool ProjectileNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                        unsigned mask, int)
{
    IProjectileFace* p = projectile();
    // The mask is cut before it is written, so the receiver sees exactly the bits whose fields may
    // follow.
    mask &= m_enabledFields & ((1u << kMaskBits) - 1);
    stream.writeUnsigned(mask, int(kMaskBits));
    // Placed after the mask, because the receiver reads the mask before it makes the same test.
    if (!p || onlyMask())
        return true;
    const bool cluster = p->isClusterProjectile();
    // The bit alone is not enough: readRecord also asks whether the projectile is sticky, so both
    // ends need the same template value. The id -1 goes out as 32 set bits and comes back as -1
    // through the signed cast.
    if ((mask & kStickState) && p->getIsSticky()) {
        stream.writeUnsigned(std::uint32_t(newest.stuckToObjectId), 32);
        writePosition(stream, newest.stickPosition);
        stream.writeUnitQuaternion(newest.stickRotation, kRotationBits);
        stream.writeBool(newest.stuck != 0);
    }
    if (mask & kBelowTerrain)
        stream.writeBool(newest.belowTerrain != 0);
    if (mask & kPosition)
        writePosition(stream, newest.position);
    if (mask & kRotation)
        stream.writeUnitQuaternion(newest.rotation, kRotationBits);
    if (mask & kInactive)
        stream.writeBool(newest.inactive != 0);
    if (mask & kDetonated)
        stream.writeBool(newest.detonated != 0);
    // A cluster command goes out with one snapshot: once written, the
    // projectile's pending value is none.
    if ((mask & kEffectIndex) && writeSignMagnitude(stream, newest.effectIndex, 32) && cluster)
        p->setPendingEffectIndex(-1);
    if (mask & kGroundEffectPosition)
        writePosition(stream, newest.groundEffectPosition);
    if (mask & kGroundEffectMaterial)
        writeSignMagnitude(stream, newest.groundEffectMaterial, 32);
    if (mask & kStateCommand) {
        // The reader takes this field with readSigned(32), hence a clear sign bit in front of 31
        // bits.
        const bool zero = stream.writeBool(false);
        // The pending command is cleared only when both parts were written; one that did not fit
        // stays pending.
        if (stream.writeUnsigned(newest.stateCommand, 31) && zero && cluster)
            p->setPendingStateCommand(0xFF);
    }
    if (mask & kVisible)
        stream.writeBool(newest.visible != 0);
    if (mask & kLaunchPosition)
        writePosition(stream, newest.launchPosition);
    // An inactive projectile whose counter has gone out is done with.
    if ((mask & kActivationCounter) && stream.writeUnsigned(newest.activationCounter & 0xFu, 4) && newest.inactive)
        m_owner->updateFlags(OF_DISABLED, 0);
    // Nine bits hold a sign and eight bits of magnitude, so ids from -255 to 255 survive the trip.
    if (mask & kShooterId)
        writeSignMagnitude(stream, newest.shooterId, 9);
    // Two bits carry teams 0 to 3.
    if (mask & kTeam)
        stream.writeUnsigned(newest.team & 0x3u, 2);
    return true;
}

// A field whose bit is clear keeps the value the record came in with, so the caller decides what
// an unsent field means.
void ProjectileNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    // The mask and the flag are set before the early return, so setNetUpdate sees this read's
    // values and not those of an earlier record.
    m_lastReadMask = mask;
    m_lastReadFinite = true;
    IProjectileFace* p = projectile();
    if (!p || onlyMask())
        return;
    const Vec3& reference = stream.getReferencePoint();
    // Reading goes on after a value that is not finite, which keeps the stream in step. The flag
    // only goes from true to false, so one bad vector or rotation condemns the whole record.
    auto position = [&](Vec3& out) {
        stream.readCompressedVector(out, reference, kPositionPrecision);
        m_lastReadFinite = m_lastReadFinite && finite(out);
    };
    auto rotation = [&](Quat& out) {
        stream.readUnitQuaternion(out, kRotationBits);
        m_lastReadFinite = m_lastReadFinite && finite(out);
    };
    if ((mask & kStickState) && p->getIsSticky()) {
        record.stuckToObjectId = std::int32_t(stream.readUnsigned(32));
        position(record.stickPosition);
        rotation(record.stickRotation);
        record.stuck = stream.readBool() ? 1 : 0;
    }
    if (mask & kBelowTerrain)
        record.belowTerrain = stream.readBool() ? 1 : 0;
    if (mask & kPosition)
        position(record.position);
    if (mask & kRotation)
        rotation(record.rotation);
    if (mask & kInactive)
        record.inactive = stream.readBool() ? 1 : 0;
    if (mask & kDetonated)
        record.detonated = stream.readBool() ? 1 : 0;
    if (mask & kEffectIndex)
        record.effectIndex = stream.readSigned(32);
    if (mask & kGroundEffectPosition)
        position(record.groundEffectPosition);
    if (mask & kGroundEffectMaterial)
        record.groundEffectMaterial = stream.readSigned(32);
    if (mask & kStateCommand)
        record.stateCommand = std::uint8_t(stream.readSigned(32) & 0xFF);
    if (mask & kVisible)
        record.visible = stream.readBool() ? 1 : 0;
    if (mask & kLaunchPosition)
        position(record.launchPosition);
    if (mask & kActivationCounter)
        record.activationCounter = std::uint8_t(stream.readUnsigned(4));
    if (mask & kShooterId)
        record.shooterId = stream.readSigned(9);
    if (mask & kTeam)
        record.team = std::uint8_t(stream.readUnsigned(2));
}

void ProjectileNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    // Taken before receiveAside, which may make another record the newest one. apply needs the old
    // count to see that the projectile was fired again.
    const std::uint8_t previousCounter = m_history[m_newestIndex].activationCounter;
    // Decoded aside: a record carrying a position that is not finite is
    // dropped.
    UPDATE decoded;
    bool resets = false;
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), nullptr, m_lastReadFinite, decoded, resets))
        return;
    // apply uses the face without a null test, so it must not be reached without one. For a
    // projectile that sends just its mask there are no fields to apply.
    if (!projectile() || onlyMask())
        return;
    apply(decoded, m_lastReadMask, resets, previousCounter);
}

// Expects the owner to have the projectile face. The record is complete, with unsent fields
// carried over, so the mask is consulted where an action must happen once per send and not for
// each record.
void ProjectileNetworkable::apply(const UPDATE& record, unsigned mask, bool resets, std::uint8_t previousCounter)
{
    IProjectileFace* p = projectile();
    const bool cluster = p->isClusterProjectile();
    const bool sticky = p->getIsSticky();
    if (cluster && (mask & kGroundEffectMaterial) && record.groundEffectMaterial >= 0) {
        Vec3 at = record.groundEffectPosition;
        p->playGroundEffectOnClient(at, record.groundEffectMaterial);
    }
    bool activated = false;
    if (resets) {
        place(record.rotation, record.position);
        stopMotion(true);
        if (record.inactive) {
            p->resetProjectile();
        } else {
            p->activate();
            activated = true;
        }
    } else {
        // A changed count means the projectile was fired again, so the old flight is cleared
        // before the new one starts: from 3 to 4 on an active record gives resetProjectile, then
        // activate. With an unchanged count activate still runs for each active record, so it has
        // to bear repeated calls.
        if (record.activationCounter != previousCounter)
            p->resetProjectile();
        if (!record.inactive) {
            p->activate();
            activated = true;
        }
    }
    // Set after the life-cycle calls above, so the record's value stands whatever they do to it.
    p->setLaunchPosition(record.launchPosition);
    if (sticky && (mask & kStickState)) {
        p->setStuckToObjectId(record.stuckToObjectId);
        Mat4 stick = matrixOf(record.stickRotation, record.stickPosition);
        p->setStickTransformation(stick);
        // Object ids are 16 bits wide, so -1 is looked up as 0xFFFF. Without a network manager the
        // target is null, and stickToObject is still called with it.
        IObject* target =
            io::networkManager ? io::networkManager->getObject(std::uint16_t(record.stuckToObjectId & 0xFFFF)) : nullptr;
        if (record.stuck) {
            // Cleared first, so that stickToObject starts from a projectile that is not marked
            // stuck.
            p->setStuck(false);
            p->stickToObject(target, stick, false);
        }
    }
    // A free projectile is moved to the record's pose before it detonates, so the blast is where
    // the sender had it. One that is stuck stays where its object holds it.
    if ((mask & kDetonated) && record.detonated) {
        if (!(sticky && p->isStuck()))
            place(record.rotation, record.position);
        p->detonate();
    }
    if (cluster) {
        if ((mask & kEffectIndex) && record.effectIndex >= 0)
            p->playEffectOnClient(record.effectIndex);
        if (mask & kStateCommand) {
            if (record.stateCommand == 0) {
                p->resetProjectile();
            } else if (record.stateCommand == 1) {
                p->activate();
            } else {
                p->resetProjectile();
                p->activate();
            }
        }
    }
    if (mask & kVisible) {
        // Placed before its visibility changes, so that a cluster projectile does not appear at
        // its old pose.
        if (cluster) {
            place(record.rotation, record.position);
            p->setVisibilityOnClient(record.visible != 0);
        } else if (record.visible) {
            m_owner->updateFlags(OF_VISIBLE, 0);
        } else {
            m_owner->updateFlags(0, OF_VISIBLE);
        }
    }
    if (mask & kBelowTerrain) {
        if (record.belowTerrain)
            updateFlagsRecursive(m_owner, OF_BELOW_GROUND, 0);
        else
            updateFlagsRecursive(m_owner, 0, OF_BELOW_GROUND);
    }
    p->setShooterId(record.shooterId);
    p->setTeam(record.team);
    // Comes last, so the hook gets an object whose pose, shooter and team are already those of the
    // record.
    if (activated && p->getDamageType() == kScoutDamageType)
        if (qz::INetGameHook* hook = qz::getNetGameHook())
            hook->placeScoutCamera(m_owner);
}

// A rotation or position that is not finite leaves the object where it was. Besides decoded values
// this also catches an extrapolation that overflowed.
void ProjectileNetworkable::place(const Quat& rotation, const Vec3& position)
{
    if (!finite(rotation) || !finite(position))
        return;
    const Mat4 m = matrixOf(rotation, position);
    if (m_owner->m_parent)
        m_owner->setRelativeTransformation(m);
    else
        m_owner->setAbsoluteTransformation(m);
}

void ProjectileNetworkable::snap()
{
    const UPDATE& newest = m_history[m_newestIndex];
    place(newest.rotation, newest.position);
}

// predict passes false right after it has set a speed, so that speed is kept while accelerations,
// spin and friction are cleared.
void ProjectileNetworkable::stopMotion(bool positionalSpeedToo)
{
    IPhysicsNode* node = m_owner->m_physicsNode;
    if (!node)
        return;
    const Vec3 zero;
    if (positionalSpeedToo)
        node->setPositionalSpeed(zero);
    node->setPositionalAcceleration(zero);
    node->setRotationalSpeed(zero);
    node->setRotationalAcceleration(zero);
    node->setRotationalFriction(zero);
    node->setPositionalFriction(zero);
}

void ProjectileNetworkable::predict(float time)
{
    if (!m_history || m_firstUpdate || m_historyCount == 0)
        return;
    IProjectileFace* p = projectile();
    // A projectile that is inactive or stuck is not moved here: its pose comes from its life cycle
    // or from the object it sticks to.
    if (!p || p->isInactive() || (p->getIsSticky() && p->isStuck()) || onlyMask())
        return;
    const io::PredictionMode mode = m_networkableInfo ? m_networkableInfo->getPredictionMode() : io::PMNone;
    if (mode == io::PMNone) {
        snap();
        stopMotion(true);
        return;
    }
    // Under the remaining modes the projectile is left to whatever else moves it.
    if (mode != io::PMLinear)
        return;
    const io::NetworkManager* manager = io::networkManager;
    // Both times are in milliseconds, as are the record times; the numbers here serve when there
    // is no manager.
    const double interpolation = manager ? manager->m_interpolationTime : 100.0;
    const double extrapolation = manager ? manager->m_extrapolationTime : 1200.0;
    UPDATE& newest = m_history[m_newestIndex];
    double gap = 0.0;
    IPhysicsNode* node = m_owner->m_physicsNode;
    // Without a mobile node the speed is not estimated: the record keeps the one it has and gap
    // stays 0, so the half-second test below passes.
    if (node && node->getIsMobile()) {
        newest.estimatedSpeed = Vec3();
        if (m_historyCount >= 2) {
            const UPDATE& previous = m_history[previousIndex()];
            gap = double(newest.time) - double(previous.time);
            // Speed is per second while times are in milliseconds: 2 units covered in 100 ms give
            // 20 units a second.
            if (gap > 0.0)
                newest.estimatedSpeed = (newest.position - previous.position) * float(1000.0 / gap);
            // Far-apart positions can overflow: the node never takes that.
            if (!finite(newest.estimatedSpeed))
                newest.estimatedSpeed = Vec3();
        }
        node->setPositionalSpeed(newest.estimatedSpeed);
        stopMotion(false);
    }
    // The projectile is shown a little in the past so that two records usually lie around the
    // moment. With time 5000 and a delay of 100 the target is 4900; if the newest record is from
    // 4850, the position is carried on for 50 ms.
    const double target = double(time) - interpolation;
    if (target > double(newest.time)) {
        const double late = target - double(newest.time);
        // Past the limit the guess is dropped and the projectile waits at its newest known pose
        // instead of flying on.
        if (late <= extrapolation)
            place(newest.rotation, newest.position + newest.estimatedSpeed * float(late / 1000.0));
        else
            snap();
        return;
    }
    unsigned lo = 0, hi = 0;
    if (gap < 500.0 &&
        networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, float(target), lo, hi)) {
        const UPDATE& a = m_history[lo];
        const UPDATE& b = m_history[hi];
        const double span = double(b.time) - double(a.time);
        if (span > 0.0 && span < 500.0) {
            // Records from 4800 and 4900 and a target of 4850 give 0.5. A span of one millisecond
            // or less takes the later record outright.
            const float s = span <= 1.0 ? 1.0f : float((target - double(a.time)) / span);
            Quat rotation;
            rotation.slerp(a.rotation, b.rotation, s);
            place(rotation, a.position + (b.position - a.position) * s);
            return;
        }
    }
    // Reached when no two records lie around the target or they are half a second or more apart,
    // too far to blend.
    snap();
}

} // namespace vorn::mox2::world
