/*
 * Carries ammunition state between a weapon's magazine vector and a bit stream, for the main
 * weapon and its alternative alike. When sending, sample copies the live magazines into a record,
 * compare turns differences into mask bits, and writeRecord writes the masked fields and then
 * flags the weapon. When receiving, readRecord updates the record it is given and applies it to
 * the weapon at once, while a client's report is decoded and discarded. Field widths are derived
 * from template values and not sent, so both sides need equal magazine sizes and counts and must
 * handle the fields in the same order.
 */
#include "net/networkables/FireArmsNetworkable.h"

#include <limits>
#include <vector>

#include "engine/world/faces/IObject.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/FireArmsFace.h"

namespace vorn::mox2::world {

namespace {

using OffsetField = FireArmsNetworkable::OffsetField;

// Top 62 gives 6 bits, because 2^6 - 1 = 63 reaches 62 + 1. Top 0 gives 1 bit, and a negative top
// gives 0 bits, for which nothing is written or read.
OffsetField offsetField(std::int64_t offset, std::int64_t top)
{
    OffsetField f;
    f.offset = offset;
    f.top = top;
    // The smallest k with 2^k - 1 >= top + 1; a 32-bit field at most.
    while (f.bits < 32 && (std::int64_t(1) << f.bits) - 1 < top + 1)
        ++f.bits;
    // The width stops at 32 bits, so a larger top would let the clamp in writeOffset pass a value
    // that loses its high bits in the cast to unsigned.
    if (f.top > 0xFFFFFFFFll)
        f.top = 0xFFFFFFFFll;
    return f;
}

// The value clamped into the field, so that the record never fails for it.
void writeOffset(io::BitStream& stream, std::int32_t value, const OffsetField& f)
{
    if (f.bits == 0)
        return;
    // Added in 64 bits, since value plus offset can leave the 32-bit range. With offset 32 and top
    // 62, 30 goes out as 62, -1 as 31, and -40 is clamped to 0.
    std::int64_t u = std::int64_t(value) + f.offset;
    u = u < 0 ? 0 : (u > f.top ? f.top : u);
    stream.writeUnsigned(unsigned(u), f.bits);
}

// Undoes writeOffset; a field of 0 bits yields the negated offset. The result is held to the
// 32-bit range, not to the template's, so a count still has to pass usableCount.
std::int32_t readOffset(io::BitStream& stream, const OffsetField& f)
{
    const std::int64_t u = f.bits > 0 ? std::int64_t(stream.readUnsigned(f.bits)) : 0;
    const std::int64_t v = u - f.offset;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v < lo ? lo : (v > hi ? hi : v));
}

struct Magazines {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t count = 0;
};

// With fewer than two magazines there is no separate last one and the template size stands in for
// it: a single magazine of 12 rounds with size 30 gives first 12 and last 30. Unlimited magazines
// give count -1, whatever the vector holds.
Magazines sampleWeapon(INetworkedFireArms& weapon)
{
    const std::vector<std::int32_t>& mags = weapon.mags();
    Magazines m;
    m.first = mags.empty() ? 0 : mags.front();
    m.last = mags.size() >= 2 ? mags.back() : weapon.getMagSize();
    m.count = weapon.getNumOfMag() == -1 ? -1 : std::int32_t(mags.size());
    return m;
}

// The last magazine is followed only where a reload keeps the clip or
// magazines have a size.
bool followsLast(const INetworkedFireArms& weapon)
{
    return !weapon.getDropClipOnReload() || weapon.getMagSize() != -1;
}

// What one weapon takes from a received record.
struct Received {
    std::int32_t first, last, count;
    bool hasFirst, hasLast, hasCount;
};

// Middle magazines are not sent and are taken as full: size 30, count 4, first 12 and last 7 give
// 12, 30, 30, 7. The values in r come from the whole record; the has flags tell which of them this
// update brought. A count marked hasCount must have passed usableCount, since a negative one would
// turn into a huge size in resize.
void applyTo(INetworkedFireArms& weapon, const Received& r, bool markFlags)
{
    const int size = weapon.getMagSize();
    std::vector<std::int32_t>& mags = weapon.mags();
    if (r.hasCount && weapon.getNumOfMag() != -1)
        mags.resize(std::size_t(r.count), size);
    // Written as i + 1 < size because size - 1 would wrap around on an empty vector.
    for (std::size_t i = 1; i + 1 < mags.size(); ++i)
        mags[i] = size;
    // The record's count is tested even if this update did not carry it. At 0 or below, the first
    // magazine and both flags stay as they are.
    if (r.hasFirst && size != -1 && r.count > 0 && !mags.empty()) {
        mags.front() = r.first;
        if (markFlags) {
            if (r.first < 1)
                weapon.setEjectRequested(true);
            else
                weapon.setClipLoaded(true);
        }
    }
    // A new count alone also rewrites the last magazine, because resize may have cut it off: going
    // from 12, 30, 30, 7 to three magazines leaves 12, 30, 30 until r.last is put back.
    if (!weapon.getDropClipOnReload() && (r.hasLast || r.hasCount) && size != -1 && mags.size() >= 2 &&
        r.count > 1)
        mags.back() = r.last;
}

// A received count the template cannot hold (-1 while it counts
// magazines, or more than it has) is not taken.
bool usableCount(const INetworkedFireArms& weapon, std::int32_t count)
{
    // For a limit of 5 the field has 3 bits, so the code 7 decodes to 6 and the code 0 to -1; both
    // are refused.
    const int limit = weapon.getNumOfMag();
    return limit == -1 || (count >= 0 && count <= limit);
}

} // namespace

// Size 30 covers -32 to 30 in 6 bits. Size -1 gives offset 1 and top 0, so whatever is written
// goes out as 0 and reads back as -1.
OffsetField FireArmsNetworkable::roundsField(int magSize)
{
    return offsetField(std::int64_t(magSize) + 2, 2 * std::int64_t(magSize) + 2);
}

// Offset 1 makes room for -1, the count of unlimited magazines. A limit of 5 sends -1 as 0 and 5
// as 6, in 3 bits.
OffsetField FireArmsNetworkable::countField(int numOfMag)
{
    return offsetField(1, std::int64_t(numOfMag) + 1);
}

bool FireArmsNetworkable::init(void* object)
{
    // The void pointer must have been made from an IObject pointer, because static_cast from void
    // adjusts nothing. The dynamic_cast then crosses over to the face and gives null for a null
    // owner.
    auto* owner = static_cast<IObject*>(object);
    m_fireArms = dynamic_cast<INetworkedFireArms*>(owner);
    if (!m_fireArms) {
        // The base init is skipped on this path; setNetUpdate tests m_history before it uses the
        // weapon.
        m_owner = owner;
        m_networkableObject = this;
        return false;
    }
    if (!HistoryNetworkable::init(object))
        return false;
    // The first record takes the last magazine without asking followsLast, so the field starts
    // with a real value even where sample leaves it alone.
    UPDATE& first = m_history[m_newestIndex];
    const Magazines m = sampleWeapon(*m_fireArms);
    first.firstMagRounds = m.first;
    first.lastMagRounds = m.last;
    first.magCount = m.count;
    if (INetworkedFireArms* alt = m_fireArms->getAlternativeWeapon()) {
        const Magazines a = sampleWeapon(*alt);
        first.altFirstMagRounds = a.first;
        first.altLastMagRounds = a.last;
        first.altMagCount = a.count;
    }
    return true;
}

void FireArmsNetworkable::sample(UPDATE& now)
{
    const Magazines m = sampleWeapon(*m_fireArms);
    now.firstMagRounds = m.first;
    now.magCount = m.count;
    if (followsLast(*m_fireArms))
        now.lastMagRounds = m.last;
    if (INetworkedFireArms* alt = m_fireArms->getAlternativeWeapon()) {
        const Magazines a = sampleWeapon(*alt);
        now.altFirstMagRounds = a.first;
        now.altMagCount = a.count;
        if (followsLast(*alt))
            now.altLastMagRounds = a.last;
    }
}

// Bits are only added, so those already in mask stay set. Zoom has no field in the record and is
// asked of the live weapon.
void FireArmsNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    if (previous.firstMagRounds != now.firstMagRounds)
        mask |= kFirstMagRounds;
    if (previous.magCount != now.magCount)
        mask |= kMagCount;
    if (previous.lastMagRounds != now.lastMagRounds)
        mask |= kLastMagRounds;
    if (previous.altFirstMagRounds != now.altFirstMagRounds)
        mask |= kAltFirstMagRounds;
    if (previous.altMagCount != now.altMagCount)
        mask |= kAltMagCount;
    if (previous.altLastMagRounds != now.altLastMagRounds)
        mask |= kAltLastMagRounds;
    // Every frame while zoomed, not only on change.
    if (m_fireArms->isZoomed())
        mask |= kZoom;
}

// The fields go out in the order in which readRecord takes them, which is not the order of the
// mask bits. Without an alternative weapon its bits carry no payload, and the reader skips them as
// well.
bool FireArmsNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData*, unsigned mask,
                                      int)
{
    mask &= (1u << kMaskBits) - 1;
    INetworkedFireArms& weapon = *m_fireArms;
    const OffsetField rounds = roundsField(weapon.getMagSize());
    stream.writeUnsigned(mask, int(kMaskBits));
    if (mask & kFirstMagRounds)
        writeOffset(stream, newest.firstMagRounds, rounds);
    if (mask & kLastMagRounds)
        writeOffset(stream, newest.lastMagRounds, rounds);
    if (mask & kMagCount)
        writeOffset(stream, newest.magCount, countField(weapon.getNumOfMag()));
    if (INetworkedFireArms* alt = weapon.getAlternativeWeapon()) {
        const OffsetField altRounds = roundsField(alt->getMagSize());
        if (mask & kAltFirstMagRounds)
            writeOffset(stream, newest.altFirstMagRounds, altRounds);
        if (mask & kAltLastMagRounds)
            writeOffset(stream, newest.altLastMagRounds, altRounds);
        if (mask & kAltMagCount)
            writeOffset(stream, newest.altMagCount, countField(alt->getNumOfMag()));
    }
    // The zoom bit carries no payload. Each write marks the fire arm, so a
    // fire arm sent to several clients is marked once per client.
    const std::vector<std::int32_t>& mags = weapon.mags();
    // Looks at the live magazines, not at newest, and does so even when the mask holds no rounds.
    if (mags.empty() || mags.front() < 1)
        weapon.setEjectRequested(true);
    else
        weapon.setClipLoaded(true);
    return true;
}

void FireArmsNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline)
{
    if (!m_history)
        return;
    if (readingClientReport()) {
        // Decoded aside, so that the stream moves past the record and the
        // history keeps what the server sampled.
        UPDATE ignored = m_history[m_newestIndex];
        // For a client's report readRecord returns before applyTo, so the weapon stays untouched
        // too.
        readRecord(stream, ignored, baseline);
        return;
    }
    HistoryNetworkable::setNetUpdate(stream, time, reset, baseline);
}

// Fields missing from the mask keep the record's earlier values, and applyTo relies on these for
// the count and the last magazine.
void FireArmsNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData*)
{
    INetworkedFireArms& weapon = *m_fireArms;
    INetworkedFireArms* alt = weapon.getAlternativeWeapon();
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    const OffsetField rounds = roundsField(weapon.getMagSize());
    bool countTaken = false, altCountTaken = false;
    if (mask & kFirstMagRounds)
        record.firstMagRounds = readOffset(stream, rounds);
    if (mask & kLastMagRounds)
        record.lastMagRounds = readOffset(stream, rounds);
    if (mask & kMagCount) {
        const std::int32_t count = readOffset(stream, countField(weapon.getNumOfMag()));
        // The count is judged only after it has been read, so a refused one still moves the stream
        // on. The record then keeps its old count and the vector is not resized.
        if ((countTaken = usableCount(weapon, count)))
            record.magCount = count;
    }
    if (alt) {
        const OffsetField altRounds = roundsField(alt->getMagSize());
        if (mask & kAltFirstMagRounds)
            record.altFirstMagRounds = readOffset(stream, altRounds);
        if (mask & kAltLastMagRounds)
            record.altLastMagRounds = readOffset(stream, altRounds);
        if (mask & kAltMagCount) {
            const std::int32_t count = readOffset(stream, countField(alt->getNumOfMag()));
            if ((altCountTaken = usableCount(*alt, count)))
                record.altMagCount = count;
        }
    }
    // takeStreamError stands first so that it runs for empty and client-reported records as well.
    // Up to here only the record has changed, not the weapon.
    if (takeStreamError(stream) || mask == 0 || readingClientReport())
        return;

    applyTo(weapon,
            {record.firstMagRounds, record.lastMagRounds, record.magCount, (mask & kFirstMagRounds) != 0,
             (mask & kLastMagRounds) != 0, countTaken},
            true);
    if (mask & kZoom)
        weapon.setZoom(true); // never cleared here
    if (alt)
        applyTo(*alt,
                {record.altFirstMagRounds, record.altLastMagRounds, record.altMagCount,
                 (mask & kAltFirstMagRounds) != 0, (mask & kAltLastMagRounds) != 0, altCountTaken},
                false);
}

} // namespace vorn::mox2::world
