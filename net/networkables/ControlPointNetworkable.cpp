/*
 * Replicates a control point's state through its IControlPointFace. When sending, updateStateMask
 * samples the point into the history and flags the fields that differ from the sample before, and
 * writeRecord sends the flags followed by just those fields. When receiving, setNetUpdate gets the
 * record decoded into a local, readRecord leaves its flags in m_lastReadMask, and the flagged
 * fields are set on the point. writeRecord and readRecord must keep the same field order and
 * widths, as nothing but the flags tells what follows.
 */
#include "net/networkables/ControlPointNetworkable.h"

#include "engine/world/faces/IObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ControlPointFace.h"
#include "net/networkables/NetworkableSupport.h"

namespace vorn::mox2::world {

namespace {

// A sign bit (1 negative), then the magnitude's low 3 bits: 9 is sent as 1.
void writeSmallSigned(io::BitStream& stream, std::int32_t value)
{
    // Widened first, because the lowest 32-bit value has no positive counterpart and negating it
    // would overflow. -2 goes out as sign 1 and magnitude 2, four bits in all.
    const std::int64_t wide = value;
    stream.writeBool(wide < 0);
    stream.writeUnsigned(unsigned((wide < 0 ? -wide : wide) & 0x7), 3);
}

std::int32_t readSmallSigned(io::BitStream& stream)
{
    const bool negative = stream.readBool();
    const std::int32_t magnitude = std::int32_t(stream.readUnsigned(3));
    return negative ? -magnitude : magnitude;
}

} // namespace

// Null when the owner does not implement the face; callers check for it before use.
IControlPointFace* ControlPointNetworkable::point() const
{
    return dynamic_cast<IControlPointFace*>(m_owner);
}

bool ControlPointNetworkable::init(void* object)
{
    // Tested before the base class sets up, so that an unsuitable object is refused before any
    // history is made for it.
    if (!dynamic_cast<IControlPointFace*>(static_cast<IObject*>(object)))
        return false;
    if (!HistoryNetworkable::init(object))
        return false;
    // Gives the first comparison the point's real state to differ from.
    sample(m_history[m_newestIndex]);
    return true;
}

void ControlPointNetworkable::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // The index moves on first, so that previousIndex is the sample before this one. The slot may
    // hold an old record, but sample overwrites all five compared fields.
    const int index = advanceSampleIndex();
    sample(m_history[index]);
    compare(m_history[previousIndex()], m_history[index], *mask);
}

void ControlPointNetworkable::sample(UPDATE& now)
{
    IControlPointFace* p = point();
    if (!p)
        return;
    now.team = p->getTeam();
    now.held = p->isHeld();
    now.captureMeter = p->getCaptureMeter();
    now.playerMargin = p->getPlayerMargin();
    now.underAttack = p->getUnderAttack();
}

void ControlPointNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    if (previous.team != now.team)
        mask |= kTeam;
    if (previous.held != now.held)
        mask |= kHeld;
    // A meter that is not a number counts as changed.
    if (!(previous.captureMeter == now.captureMeter))
        mask |= kCaptureMeter;
    if (previous.playerMargin != now.playerMargin)
        mask |= kPlayerMargin;
    if (previous.underAttack != now.underAttack)
        mask |= kUnderAttack;
}

bool ControlPointNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*,
                                          unsigned mask, int)
{
    // Higher bits are cut off, so that the flags tested below are exactly the ones the reader
    // gets.
    mask &= (1u << kMaskBits) - 1;
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kTeam)
        writeSmallSigned(stream, newest.team);
    if (mask & kHeld)
        stream.writeBool(newest.held);
    // A meter outside the field is sent as its nearest end: a failed record
    // would be retried every packet and the point never replicated again.
    if (mask & kCaptureMeter)
        networkables::writeScaledFloat(stream, newest.captureMeter, kMeterLimit, kMeterBits);
    if (mask & kPlayerMargin)
        writeSmallSigned(stream, newest.playerMargin);
    if (mask & kUnderAttack)
        writeSmallSigned(stream, newest.underAttack);
    return true;
}

void ControlPointNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    m_lastReadMask = mask;
    if (mask & kTeam)
        record.team = readSmallSigned(stream);
    if (mask & kHeld)
        record.held = stream.readBool();
    if (mask & kCaptureMeter)
        record.captureMeter = networkables::readScaledFloat(stream, kMeterLimit, kMeterBits);
    if (mask & kPlayerMargin)
        record.playerMargin = readSmallSigned(stream);
    if (mask & kUnderAttack)
        record.underAttack = readSmallSigned(stream);
}

void ControlPointNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    // Decoded beside the history: when receiveAside returns false, the point keeps its state.
    UPDATE decoded;
    bool resets = false;
    if (!receiveAside(stream, time, reset, false, nullptr, m_alwaysFinite, decoded, resets))
        return;
    IControlPointFace* p = point();
    const unsigned mask = m_lastReadMask;
    if (!p || mask == 0)
        return;
    // A field without a flag was not read from the stream, so setting it would overwrite the point
    // with a value nobody sent.
    if (mask & kTeam)
        p->setTeam(decoded.team);
    if (mask & kHeld)
        p->setHeld(decoded.held);
    if (mask & kCaptureMeter)
        p->setCaptureMeter(decoded.captureMeter);
    if (mask & kPlayerMargin)
        p->setPlayerMargin(decoded.playerMargin);
    if (mask & kUnderAttack)
        p->setUnderAttack(decoded.underAttack);
}

} // namespace vorn::mox2::world
