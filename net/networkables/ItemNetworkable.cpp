#include "net/networkables/ItemNetworkable.h"

#include <cmath>
#include <cstring>

#include "engine/world/IObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ItemFace.h"

namespace vorn::mox2::world {

namespace {

void writeRawFloats(io::BitStream& stream, const Vec3& v)
{
    for (int i = 0; i < 3; ++i) {
        const float f = v[i];
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        stream.writeUnsigned(bits, 32);
    }
}

Vec3 readRawFloats(io::BitStream& stream)
{
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t bits = stream.readUnsigned(32);
        float f;
        std::memcpy(&f, &bits, 4);
        v[i] = f;
    }
    return v;
}

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// value + 1 in `bits`; a value outside -1..maximum fails the record with
// "value out of range" (an identifier is never clamped to another one).
void writeOffsetId(io::BitStream& stream, std::int32_t value, std::int32_t maximum, int bits)
{
    if (value < -1 || value > maximum) {
        stream.setRangeError();
        return;
    }
    stream.writeUnsigned(unsigned(value + 1), bits);
}

std::int32_t readOffsetId(io::BitStream& stream, int bits)
{
    return std::int32_t(stream.readUnsigned(bits)) - 1;
}

} // namespace

IItemFace* ItemNetworkableBase::item() const
{
    return dynamic_cast<IItemFace*>(m_owner);
}

bool ItemNetworkableBase::init(void* object)
{
    if (!dynamic_cast<IItemFace*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    sample(m_history[m_newestIndex]);
    return true;
}

void ItemNetworkableBase::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    const int index = advanceSampleIndex();
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void ItemNetworkableBase::sample(UPDATE& now)
{
    IItemFace* face = item();
    if (!face)
        return;
    const Mat4& m = m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
    now.position = m.getPosition();
    now.ownerId = face->getOwnerId();
    if (fieldBits().itemType)
        now.itemType = face->getItemType();
    now.enabled = face->isEnabled();
    now.team = face->getTeam();
}

void ItemNetworkableBase::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    const FieldBits bits = fieldBits();
    if (!(previous.position.x == now.position.x && previous.position.y == now.position.y &&
          previous.position.z == now.position.z))
        mask |= bits.position;
    if (previous.ownerId != now.ownerId)
        mask |= bits.owner;
    if (previous.itemType != now.itemType)
        mask |= bits.itemType;
    if (previous.enabled != now.enabled)
        mask |= bits.enabled;
    if (previous.team != now.team)
        mask |= bits.team;
}

void ItemNetworkableBase::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    // Decoded aside: a record whose position is not finite is dropped.
    UPDATE decoded;
    bool resets = false;
    if (!receiveAside(stream, time, reset, usesPhysicsPrediction(), nullptr, m_lastReadFinite, decoded, resets))
        return;
    IItemFace* face = item();
    const unsigned mask = m_lastReadMask;
    if (!face || mask == 0)
        return;
    const FieldBits bits = fieldBits();
    if (mask & bits.position) {
        // The object keeps its rotation and takes the position.
        Mat4 m = m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
        m.setPosition(decoded.position);
        if (m_owner->m_parent)
            m_owner->setRelativeTransformation(m);
        else
            m_owner->setAbsoluteTransformation(m);
    }
    if (mask & bits.owner)
        face->setOwnerId(decoded.ownerId);
    if (mask & bits.itemType)
        face->setItemType(decoded.itemType);
    if (mask & bits.enabled) {
        if (decoded.enabled)
            face->enable();
        else
            face->disable();
    }
    if (mask & bits.team)
        face->setTeam(decoded.team);
}

bool ItemNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*, unsigned mask,
                                  int)
{
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kPosition)
        writeRawFloats(stream, newest.position);
    if (mask & kOwner)
        stream.writeUnsigned(std::uint32_t(newest.ownerId), 32);
    if (mask & kItemType)
        stream.writeUnsigned(std::uint32_t(newest.itemType), 32);
    if (mask & kEnabled)
        stream.writeBool(newest.enabled);
    if (mask & kTeam)
        stream.writeUnsigned(std::uint32_t(newest.team), 32);
    return true;
}

void ItemNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    m_lastReadFinite = true;
    if (mask & kPosition) {
        record.position = readRawFloats(stream);
        m_lastReadFinite = finite(record.position);
    }
    if (mask & kOwner)
        record.ownerId = std::int32_t(stream.readUnsigned(32));
    if (mask & kItemType)
        record.itemType = std::int32_t(stream.readUnsigned(32));
    if (mask & kEnabled)
        record.enabled = stream.readBool();
    if (mask & kTeam)
        record.team = std::int32_t(stream.readUnsigned(32));
}

bool KitNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*, unsigned mask, int)
{
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kPosition)
        writeRawFloats(stream, newest.position);
    if (mask & kOwner)
        writeOffsetId(stream, newest.ownerId, kMaxOwnerId, kOwnerBits);
    if (mask & kEnabled)
        stream.writeBool(newest.enabled);
    if (mask & kTeam)
        writeOffsetId(stream, newest.team, kMaxTeam, kTeamBits);
    return true;
}

void KitNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    m_lastReadFinite = true;
    if (mask & kPosition) {
        record.position = readRawFloats(stream);
        m_lastReadFinite = finite(record.position);
    }
    if (mask & kOwner)
        record.ownerId = readOffsetId(stream, kOwnerBits);
    if (mask & kEnabled)
        record.enabled = stream.readBool();
    if (mask & kTeam)
        record.team = readOffsetId(stream, kTeamBits);
}

} // namespace vorn::mox2::world
