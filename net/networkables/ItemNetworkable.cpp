/*
 * Samples an item or kit into a ring of records, finds which fields changed, and sends or applies
 * only those. When sending, updateStateMask takes a sample and compare turns differences into mask
 * bits, which writeRecord puts ahead of the fields. When receiving, setNetUpdate has the record
 * decoded aside, then uses the mask left by readRecord to choose which setters to call. The base
 * class does this work; a kind supplies its mask layout through fieldBits and its id encoding
 * through writeId and readId. Without a history from init, sampling and receiving return at once.
 */
#include "net/networkables/ItemNetworkable.h"

#include <cmath>
#include <cstring>

#include "engine/world/faces/IObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ItemFace.h"
#include "net/networkables/NetworkableSupport.h"

namespace vorn::mox2::world {

namespace {

void writeRawFloats(io::BitStream& stream, const Vec3& v)
{
    for (int i = 0; i < 3; ++i) {
        const float f = v[i];
        std::uint32_t bits;
        // The bits are copied unchanged, so a float arrives exactly as it was, NaN and infinity
        // included; that is why readRecord tests the position it gets.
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

// value + 1 in `bits`; a value outside -1..maximum fails the record with
// "value out of range" (an identifier is never clamped to another one).
void writeOffsetId(io::BitStream& stream, std::int32_t value, std::int32_t maximum, int bits)
{
    // The offset lets -1 travel in an unsigned field: for a kit's owner, -1 goes out as 0 and 255
    // as 256, which still fits 9 bits. The stream carries the failure, as writeRecord returns true
    // either way.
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
    // The pointer must have been an IObject* before it became void*, since the static_cast adjusts
    // nothing.
    if (!dynamic_cast<IItemFace*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    // Seeds the first record with the real state, so the first updateStateMask does not compare
    // against default values.
    sample(m_history[m_newestIndex]);
    return true;
}

void ItemNetworkableBase::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // The ring must advance before sampling, or the new sample would overwrite the record it is
    // compared with. compare only adds bits, so those already in the caller's mask stay set.
    const int index = advanceSampleIndex();
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void ItemNetworkableBase::sample(UPDATE& now)
{
    IItemFace* face = item();
    if (!face)
        return;
    // With a parent the relative position is taken, so movement of the parent alone does not count
    // as a change.
    const Mat4& m = m_owner->m_parent ? m_owner->getRelativeTransformation() : m_owner->getAbsoluteTransformation();
    now.position = m.getPosition();
    now.ownerId = face->getOwnerId();
    // Kits leave this at its default of 0, so compare finds no difference in it.
    if (fieldBits().itemType)
        now.itemType = face->getItemType();
    now.enabled = face->isEnabled();
    now.team = face->getTeam();
}

void ItemNetworkableBase::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    const FieldBits bits = fieldBits();
    if (!networkables::sameVector(previous.position, now.position))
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
    if (readingClientReport()) {
        // What a client holds is the server's to say: who owns it, its
        // type, team and whether it is enabled follow the server's pick-ups
        // and drops, and the client predicts no move of it. The record is
        // read past and dropped; the history keeps the server's samples.
        UPDATE ignored = m_history[m_newestIndex];
        // The bits must still be consumed, or whatever follows in the stream would be read from
        // the wrong place.
        readRecord(stream, ignored, nullptr);
        takeStreamError(stream);
        return;
    }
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
        // Written back in the space sample reads from; a parented item's offset set as an absolute
        // position would put it elsewhere in the world.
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

bool ItemNetworkableBase::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                      unsigned mask, int)
{
    const FieldBits bits = fieldBits();
    // Drops bits the kind does not define, so the mask fits its field: 0x1F for items, 0x0F for
    // kits.
    mask &= (1u << bits.maskBits) - 1;
    stream.writeUnsigned(mask, int(bits.maskBits));
    if (mask & bits.position)
        writeRawFloats(stream, newest.position);
    if (mask & bits.owner)
        writeId(stream, newest.ownerId, false);
    if (mask & bits.itemType)
        stream.writeUnsigned(std::uint32_t(newest.itemType), 32);
    if (mask & bits.enabled)
        stream.writeBool(newest.enabled);
    if (mask & bits.team)
        writeId(stream, newest.team, true);
    return true;
}

void ItemNetworkableBase::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const FieldBits bits = fieldBits();
    const unsigned mask = stream.readUnsigned(int(bits.maskBits));
    m_lastReadMask = mask;
    // Set afresh for each record, so one without a position is not dropped because an earlier
    // position was not finite.
    m_lastReadFinite = true;
    if (mask & bits.position) {
        record.position = readRawFloats(stream);
        m_lastReadFinite = networkables::finite(record.position);
    }
    if (mask & bits.owner)
        record.ownerId = readId(stream, false);
    if (mask & bits.itemType)
        record.itemType = std::int32_t(stream.readUnsigned(32));
    if (mask & bits.enabled)
        record.enabled = stream.readBool();
    if (mask & bits.team)
        record.team = readId(stream, true);
}

void ItemNetworkable::writeId(io::BitStream& stream, std::int32_t value, bool)
{
    stream.writeUnsigned(std::uint32_t(value), 32);
}

std::int32_t ItemNetworkable::readId(io::BitStream& stream, bool)
{
    return std::int32_t(stream.readUnsigned(32));
}

void KitNetworkable::writeId(io::BitStream& stream, std::int32_t value, bool team)
{
    // A kit record with only owner and enabled set has mask 0x06 and takes 4 + 9 + 1 = 14 bits.
    writeOffsetId(stream, value, team ? kMaxTeam : kMaxOwnerId, team ? kTeamBits : kOwnerBits);
}

std::int32_t KitNetworkable::readId(io::BitStream& stream, bool team)
{
    return readOffsetId(stream, team ? kTeamBits : kOwnerBits);
}

} // namespace vorn::mox2::world
