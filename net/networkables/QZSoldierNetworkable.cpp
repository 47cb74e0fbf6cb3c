/*
 * Samples a soldier into history records, flags the changes and writes them behind a 14-bit mask
 * and a moving-support flag; the receiver checks each record before storing it, and predict poses
 * the soldier from the history. One record goes to many clients in a send pass, so the bits that
 * are equal for all of them are kept: m_tail holds the fields after the position, m_whole a full
 * record without one. writeFields, writeGathered and readRecord describe one layout and must
 * change together. Pass serial and record address tell whether the kept bits still hold.
 */
#include "net/networkables/QZSoldierNetworkable.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/WorldUtils.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/networkables/NetworkableSupport.h"
#include "net/networkables/SoldierFaces.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::world {

namespace {

// The precisions and widths here are part of the stream format: writeFields, writeTail and
// readRecord use the same ones, so both ends must agree on them.
constexpr float kPositionPrecision = 0.001f;
constexpr float kSpeedPrecision = 0.001f;
constexpr float kFinePrecision = 0.0001f;
// Look angles travel as a fraction of this limit: 45 is written as 0.5 and multiplied by 90 again
// when read.
constexpr float kLookLimit = 90.0f;
constexpr int kLookBits = 18;
// writeGathered packs the mask, the flag and this field below the position in two 64-bit words, so
// a wider stance eats into the room left there.
constexpr int kStanceBits = 8;

// The baseline record's 18 floats, in this order.
enum BaseLineSlot {
    // Slots count floats, three to a vector and four to the rotation. getBaseLine fills all 18,
    // while the writer and the reader take only the four vectors back as references; rotation and
    // look are sent in full.
    BLPosition = 0,
    BLPositionalSpeed = 3,
    BLPositionalAcceleration = 6,
    BLPositionalFriction = 9,
    BLRotation = 12,
    BLLookPitch = 16,
    BLLookYaw = 17,
};

// The inner casts to an unsigned byte stop sign extension: a yaw of -1 with a throttle of 2 gives
// 0x02FF, where a plain -1 would have filled the throttle's byte as well.
std::uint16_t movementWord(const QZSoldierUpdate& u)
{
    return std::uint16_t(std::uint8_t(u.yawInput) | (unsigned(std::uint8_t(u.throttleInput)) << 8));
}

} // namespace

using networkables::finite;
using networkables::sameVector;

namespace {

// tailMatches compares this stretch of the record as raw bytes. A field that writeTail sends must
// lie inside it, or a change to that field would go unnoticed and old bits would be sent again.
constexpr std::size_t kTailFirst = offsetof(QZSoldierUpdate, positionalSpeed);
constexpr std::size_t kTailEnd = offsetof(QZSoldierUpdate, throttleInput) + sizeof(QZSoldierUpdate::throttleInput);
// Padding bytes have no fixed value and would make equal records differ, so a new field or a gap
// in this stretch has to stop the build.
static_assert(kTailEnd - kTailFirst == 4 * sizeof(Vec3) - sizeof(Vec3) + sizeof(Quat) + 2 * sizeof(float) +
                                           4 * sizeof(std::int32_t) + sizeof(std::uint16_t) + 4,
              "the tail's fields lie together without padding");

} // namespace

// Finds the smallest width whose largest value is at least the count itself: 3 states take 2 bits,
// 4 states take 3, and 0 states take none. Both ends derive it from their own soldier, so the
// state counts must match.
int QZSoldierNetworkable::stateBits(int stateCount)
{
    int bits = 0;
    // The shift is done in 64 bits so that it stays defined up to a width of 32.
    while (bits < 32 && (std::int64_t(1) << bits) - 1 < std::int64_t(stateCount))
        ++bits;
    return bits;
}

bool QZSoldierNetworkable::init(void* object)
{
    auto* owner = static_cast<IObject*>(object);
    m_soldier = dynamic_cast<INetworkedSoldier*>(owner);
    // An object that is no networked soldier is still recorded as the owner, but no history is set
    // up. The null m_soldier then makes the writer, the reader and predict return early.
    if (!m_soldier) {
        m_owner = owner;
        m_networkableObject = this;
        return false;
    }
    if (!HistoryNetworkable::init(object))
        return false;
    m_reportGate.start();
    UPDATE& first = m_history[m_newestIndex];
    sample(first);
    // sample leaves out the pose of a mounted soldier, so the first record gets it here, relative
    // to the parent. Without this it would start with no real pose or motion.
    if (m_owner->m_parent) {
        const Mat4& m = m_owner->getRelativeTransformation();
        first.rotation.fromMat(m);
        first.position = m.getPosition();
        if (IPhysicsNode* node = m_owner->m_physicsNode) {
            first.positionalSpeed = node->getPositionalSpeed();
            first.positionalAcceleration = node->getPositionalAcceleration();
            first.positionalFriction = node->getPositionalFriction();
        }
    }
    return true;
}

// Looked up afresh at each call, so armour that comes or goes is noticed. Callers must expect
// null.
IArmor* QZSoldierNetworkable::armor() const
{
    return m_owner ? static_cast<IArmor*>(m_owner->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
}

// Having a parent is not enough: the parent must be a seat whose flags ask for the look. A soldier
// attached to something else counts as not seated.
bool QZSoldierNetworkable::seated() const
{
    if (!m_owner || !m_owner->m_parent)
        return false;
    const auto* seat = dynamic_cast<const ISeatObject*>(m_owner->m_parent);
    return seat && (seat->getSeatFlags() & kSeatSendsLook);
}

void QZSoldierNetworkable::sample(UPDATE& now)
{
    if (!m_owner || !m_soldier)
        return;
    // A mounted soldier's place is his parent's affair, so pose and motion keep what the record
    // held, and compare does not look at them either.
    if (!m_owner->m_parent) {
        const Mat4& m = m_owner->getAbsoluteTransformation();
        now.rotation.fromMat(m);
        now.position = m.getPosition();
        if (IPhysicsNode* node = m_owner->m_physicsNode) {
            now.positionalSpeed = node->getPositionalSpeed();
            now.positionalAcceleration = node->getPositionalAcceleration();
            now.positionalFriction = node->getPositionalFriction();
        }
    }
    now.lookPitch = m_soldier->getAimPitch();
    now.lookYaw = m_soldier->getAimYaw();
    // The record's names differ from the soldier's: yawInput is the strafe ramp and stanceBlend
    // the strafe twist. apply hands them back through the matching setters.
    now.yawInput = m_soldier->getStrafeRamp();
    now.throttleInput = m_soldier->getThrottleRamp();
    now.stanceBlend = m_soldier->getStrafeTwist();
    now.lowerBodyState = m_soldier->getCurrentState(0);
    now.upperBodyState = m_soldier->getCurrentState(1);
    if (IArmor* a = armor())
        now.hitPoints = networkables::roundedUpHitPoints(a->getHitPoints());
    now.activeItemIndex = m_soldier->getActiveItemIndex();
    now.stateBits = m_soldier->getStateBits();
    now.onMovingObject = m_soldier->getCarrier() != nullptr;
    now.belowTerrain = (m_owner->m_flags & kBelowTerrainFlag) != 0;
}

void QZSoldierNetworkable::compare(const UPDATE& previous, const UPDATE& now, unsigned& mask)
{
    // Pose and motion are flagged only for a soldier without a parent, since sample refreshes them
    // only then.
    if (!m_owner->m_parent) {
        if (std::memcmp(&previous.rotation, &now.rotation, sizeof(Quat)) != 0)
            mask |= kRotation;
        if (!sameVector(previous.position, now.position))
            mask |= kPosition;
        if (m_owner->m_physicsNode) {
            if (!sameVector(previous.positionalSpeed, now.positionalSpeed))
                mask |= kPositionalSpeed;
            if (!sameVector(previous.positionalAcceleration, now.positionalAcceleration))
                mask |= kPositionalAcceleration;
            if (!sameVector(previous.positionalFriction, now.positionalFriction))
                mask |= kPositionalFriction;
        }
    }
    // While seated, both look angles are flagged in each frame whether or not they moved.
    const bool isSeated = seated();
    // A NaN never equals itself, so it is flagged every frame.
    if (isSeated || !(previous.lookYaw == now.lookYaw))
        mask |= kLookYaw;
    if (isSeated || !(previous.lookPitch == now.lookPitch))
        mask |= kLookPitch;
    // One bit covers three values that are written in two places: the stance right after the mask,
    // the two ramps as a word in the tail.
    if (movementWord(previous) != movementWord(now) || !(previous.stanceBlend == now.stanceBlend))
        mask |= kMovement;
    if (previous.lowerBodyState != now.lowerBodyState)
        mask |= kLowerBodyState;
    if (previous.upperBodyState != now.upperBodyState)
        mask |= kUpperBodyState;
    // The width of the hit points comes from the armour, so without armour the field could not be
    // written.
    if (armor() && previous.hitPoints != now.hitPoints)
        mask |= kHitPoints;
    if (previous.activeItemIndex != now.activeItemIndex)
        mask |= kActiveItem;
    if (previous.stateBits != now.stateBits)
        mask |= kStateBits;
    // Raised without a comparison, so each mask made here carries the flag and the receiver can
    // correct it with any record it gets.
    mask |= kBelowTerrain;
}

namespace {

// The room estimate of every mask of seven bits, for the low seven bits of a
// mask and for the high seven: two look-ups instead of a step a bit.
constexpr unsigned kHalfBits = QZSoldierNetworkable::kMaskBits / 2;
// The two tables split the mask in equal halves; an odd number of bits would leave the last one
// uncounted.
static_assert(kHalfBits * 2 == QZSoldierNetworkable::kMaskBits);
using HalfSizes = std::array<std::uint32_t, 1u << kHalfBits>;

// Adds up the estimates of the bits set in one half, starting at firstBit. Entry 5 of the low
// table has bits 0 and 2 set and is sizeTable[0] + sizeTable[2].
constexpr HalfSizes halfSizes(unsigned firstBit)
{
    HalfSizes sizes{};
    for (unsigned half = 0; half < sizes.size(); ++half)
        for (unsigned bit = 0; bit < kHalfBits; ++bit)
            if (half & (1u << bit))
                sizes[half] += unsigned(QZSoldierNetworkable::sizeTable[firstBit + bit]);
    return sizes;
}

constexpr HalfSizes kLowSizes = halfSizes(0);
constexpr HalfSizes kHighSizes = halfSizes(kHalfBits);

} // namespace

// Judges by estimated sizes before anything is written, so a record that would not fit is refused
// while the stream is still untouched. A negative room also means no.
bool QZSoldierNetworkable::roomFor(const io::BitStream& stream, unsigned mask) const
{
    constexpr unsigned kHalf = (1u << kHalfBits) - 1;
    const std::uint64_t needed =
        kMaskBits + std::uint64_t(kLowSizes[mask & kHalf]) + kHighSizes[(mask >> kHalfBits) & kHalf];
    const std::int64_t room = stream.roomToWrite();
    return room >= 0 && needed <= std::uint64_t(room);
}

// Its one caller is the record writer, per record: inline there.
inline bool QZSoldierNetworkable::tailMatches(const UPDATE& newest, unsigned mask, int stateCount, bool armored,
                                              float maxHitPoints, std::uint64_t pass) const
{
    // The kept bits depend on more than the record: the mask picks the fields, the state count and
    // the maximum hit points set widths, and the compression switch and table shape the vectors. A
    // difference in any of them rules the tail out. The position bit is ignored because the
    // position is written ahead of the tail.
    const WrittenTail& t = m_tail;
    if (!t.valid || t.mask != (mask & ~kPosition) || t.stateCount != stateCount || t.armored != armored ||
        std::memcmp(&t.maxHitPoints, &maxHitPoints, sizeof maxHitPoints) != 0 ||
        t.relative != io::BitStream::m_relativeCompressionEnabled)
        return false;
    for (int i = 0; i < 4; ++i)
        if (t.table[i] != io::BitStream::m_compressionVectorBitTable[i])
            return false;
    // The record the bytes were found the same in, in this pass: unchanged.
    if (t.pass != 0 && t.pass == pass && t.source == &newest)
        return true;
    // The same bytes in, the same bits out: the fields from the positional
    // speed to the throttle input lie together without padding.
    const auto* was = reinterpret_cast<const unsigned char*>(&t.record);
    const auto* now = reinterpret_cast<const unsigned char*>(&newest);
    return std::memcmp(was + kTailFirst, now + kTailFirst, kTailEnd - kTailFirst) == 0;
}

namespace {

// The field writeScaledFloat writes for the stance blend against 1.
unsigned stanceField(float blend)
{
    // Must give the same field as writeScaledFloat, because the gathered path uses this and the
    // other path uses that. A NaN becomes 0, and 1.5 is sent as 1.
    float f = blend / 1.0f;
    if (std::isnan(f))
        f = 0.0f;
    f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
    return io::BitStream::signedFloatField(f, kStanceBits);
}

} // namespace

bool QZSoldierNetworkable::getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned mask, int)
{
    if (!m_history)
        return false;
    // The record is written first and finishNetworkableWrite is then called even if that failed,
    // so the stream gets its closing step on both outcomes.
    const bool written = writeSoldierRecord(stream, m_history[m_newestIndex], baseline, mask);
    return finishNetworkableWrite(stream) && written;
}

bool QZSoldierNetworkable::writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline,
                                       unsigned mask, int)
{
    return writeSoldierRecord(stream, newest, baseline, mask);
}

// Inline in its two callers; the gathered write is the usual path, the
// fields one by one stay out of line.
inline bool QZSoldierNetworkable::writeSoldierRecord(io::BitStream& stream, const UPDATE& newest,
                                                     io::BaseLineData* baseline, unsigned mask)
{
    // Cuts the mask to 14 bits, because the next bit up is where the moving-support flag goes.
    mask &= (1u << kMaskBits) - 1;
    if (!m_soldier || !roomFor(stream, mask))
        return false;
    // The flag is raised only along with the acceleration field; a soldier on a carrier whose
    // acceleration is not being sent goes out without it.
    const bool moving = (mask & kPositionalAcceleration) && newest.onMovingObject;
    // sendPassSerial(), read here in line: every record asks.
    const std::uint64_t pass = io::networkManager ? io::networkManager->sendPassSerial() : 0;
    // Kept bits are made against a zero reference, so a record with a baseline cannot use them.
    // When writeGathered returns false the record is started again by writeFields, which counts on
    // nothing having been put into the stream.
    if (!baseline && writeGathered(stream, newest, mask, moving, pass))
        return true;
    return writeFields(stream, newest, baseline, mask, moving, pass);
}

// Writes the head, then either copies the kept tail or writes the tail and keeps it for the next
// client. A true result does not mean that everything fitted: getNetUpdate learns that from
// finishNetworkableWrite.
[[gnu::noinline]] bool QZSoldierNetworkable::writeFields(io::BitStream& stream, const UPDATE& newest,
                                                         io::BaseLineData* baseline, unsigned mask, bool moving,
                                                         std::uint64_t pass)
{
    const std::uint8_t* block = nullptr;
    if (baseline) {
        // Each record takes one block, in the order in which getBaseLine took them, and the reader
        // does the same. It is taken before any write, so a missing block leaves the stream as it
        // was.
        block = baseline->takeBlock(kBaseLineRecordSize);
        if (!block)
            return false; // the descriptor has no baseline record here
    }
    const Vec3 zero;
    auto reference = [&](int slot) { return block ? networkables::loadVector(block, slot) : zero; };

    // The mask and, after it, the moving-support flag: one field.
    stream.writeUnsigned(mask | (moving ? 1u : 0u) << kMaskBits, int(kMaskBits) + 1);
    // Magnitudes outside their fields are sent as the nearest end: a failed
    // record would be retried every packet and the soldier never sent again.
    if (mask & kMovement)
        networkables::writeScaledFloat(stream, newest.stanceBlend, 1.0f, kStanceBits);
    // The reference is the baseline's position, else the packet's reference point, else none. The
    // packet's point can vary between clients, which is why the position stays out of the kept
    // tail.
    if (mask & kPosition) {
        if (block)
            stream.writeCompressedVector(newest.position, reference(BLPosition), kPositionPrecision);
        else if (stream.hasReferencePoint())
            stream.writeCompressedVector(newest.position, stream.getReferencePoint(), kPositionPrecision);
        else
            networkables::writeRawVector(stream, newest.position);
    }
    // A tail written against a baseline holds differences from that baseline, so it is neither
    // taken from m_tail nor kept there.
    if (block) {
        writeTail(stream, newest, mask, block);
        return true;
    }
    // A record that has not fitted fails whatever follows; the kept tail
    // stays as it is.
    if (stream.hasError())
        return true;
    // Without a baseline the fields after the position are the same bits for
    // every client: taken from the last such record when it is the same.
    // The soldier's facts the fields read, where the mask has them.
    const int stateCount = mask & (kLowerBodyState | kUpperBodyState) ? m_soldier->getActiveStateCount() : 0;
    // Asked only when the mask has the bit. Whether armour was present is remembered too, since
    // without it the hit points are left out of the stream altogether.
    IArmor* a = mask & kHitPoints ? armor() : nullptr;
    const float maxHitPoints = a ? a->getMaxHitPoints() : 0.0f;
    if (tailMatches(newest, mask, stateCount, a != nullptr, maxHitPoints, pass)) {
        // Marks the tail as checked for this record in this pass, so the next client skips the
        // comparison of bytes.
        m_tail.pass = pass;
        m_tail.source = &newest;
        stream.writeWords(m_tail.words, m_tail.bits);
        return true;
    }
    // The start may fall inside a byte, as the head and the position have no round length; the
    // shift further down allows for that.
    const unsigned start = stream.getWritePosition();
    writeTail(stream, newest, mask, nullptr);
    const unsigned end = stream.getWritePosition();
    // The old tail is given up before the checks, so a write that failed or is too long to keep
    // leaves no tail behind rather than one that does not fit its description.
    m_tail.valid = false;
    if (stream.hasError() || end < start || (end + 7) / 8 - start / 8 > sizeof m_tail.words)
        return true;
    m_tail.valid = true;
    m_tail.mask = mask & ~kPosition;
    m_tail.stateCount = stateCount;
    m_tail.armored = a != nullptr;
    m_tail.maxHitPoints = maxHitPoints;
    m_tail.relative = io::BitStream::m_relativeCompressionEnabled;
    // The vector table is shared and can change, so its values at the time of writing are kept for
    // tailMatches to compare.
    std::memcpy(m_tail.table, io::BitStream::m_compressionVectorBitTable, sizeof m_tail.table);
    m_tail.record = newest;
    m_tail.pass = pass;
    m_tail.source = &newest;
    m_tail.bits = end - start;
    // Shifted down to bit 0 once here, not in every copy.
    unsigned char bytes[sizeof m_tail.words + 8] = {};
    // Copies the bytes the tail touches, the partly used ones at both ends included. A tail from
    // bit 21 to bit 150 spans bytes 2 to 18, so 17 bytes. The eight spare zero bytes let the loop
    // read one word past the last.
    std::memcpy(bytes, stream.getData() + start / 8, (end + 7) / 8 - start / 8);
    // For a start at bit 21 this is 5: the copy begins at bit 16, and five bits of it belong to
    // the field before.
    const unsigned shift = start % 8;
    // Rounded up to whole words: 129 bits take three. Each word joins the upper part of one to the
    // lower part of the next.
    for (unsigned i = 0; i < (m_tail.bits + 63) / 64; ++i) {
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, bytes + 8 * i, 8);
        std::memcpy(&high, bytes + 8 * i + 8, 8);
        // A shift of 0 is handled apart because the other half would then be shifted by 64, which
        // is undefined for a 64-bit value.
        m_tail.words[i] = shift ? (low >> shift) | (high << (64 - shift)) : low;
    }
    return true;
}

// Inline in the record writer, its one caller.
[[gnu::always_inline]] inline bool QZSoldierNetworkable::writeGathered(io::BitStream& stream, const UPDATE& newest,
                                                                       unsigned mask, bool moving, std::uint64_t pass)
{
    // Puts head, position and kept tail together in registers and writes them at once. It returns
    // false whenever the kept bits do not apply or the room is short, and the caller then takes
    // the slower path.
    const WrittenTail& t = m_tail;
    WholeRecord& whole = m_whole;
    // Without a position the whole record is the same for each client, so one built earlier in
    // this pass is copied as it stands. Pass 0 means there is no manager to number passes, and
    // nothing is reused by it.
    if (!(mask & kPosition) && pass != 0 && whole.pass == pass && whole.source == &newest && whole.mask == mask) {
        if (!stream.hasRoomFor(whole.bits))
            return false;
        return stream.writeWords(whole.words, whole.bits);
    }
    // The tail found the same in this pass for the same record and mask:
    // nothing of the soldier, nor the vector table, changes within a pass,
    // so the soldier's facts need not be asked again.
    const bool matched = t.valid && t.pass != 0 && t.pass == pass && t.source == &newest &&
                         t.mask == (mask & ~kPosition);
    // When the shortcut fails the tail may still match by its bytes, for instance in a later pass
    // in which the soldier has not changed. That needs the soldier's current facts.
    if (!matched) {
        const int stateCount = mask & (kLowerBodyState | kUpperBodyState) ? m_soldier->getActiveStateCount() : 0;
        IArmor* a = mask & kHitPoints ? armor() : nullptr;
        const float maxHitPoints = a ? a->getMaxHitPoints() : 0.0f;
        if (!tailMatches(newest, mask, stateCount, a != nullptr, maxHitPoints, pass))
            return false;
    }
    // The mask with the moving-support flag, the stance, the position and
    // the kept tail, as the fields one by one would put them: one write
    // where the stream has room for all of them.
    std::uint64_t head[2] = {mask | (moving ? 1u : 0u) << kMaskBits, 0};
    // Fourteen mask bits and the moving-support flag make 15; a stance raises this to 23.
    unsigned bits = kMaskBits + 1;
    if (mask & kMovement) {
        head[0] |= std::uint64_t(stanceField(newest.stanceBlend)) << bits;
        bits += kStanceBits;
    }
    if (!(mask & kPosition)) {
        // Kept whole for the next client of this pass: the head, then the
        // tail's words shifted past it (15 or 23 bits), the bits past its
        // end clear.
        const unsigned tailWords = (t.bits + 63) / 64;
        // Stored, not or-ed, which also clears what an earlier record left in this word.
        whole.words[0] = head[0];
        for (unsigned i = 0; i < tailWords; ++i) {
            std::uint64_t w = t.words[i];
            // The last word may hold bits past the tail's end. They are cleared so that the kept
            // record has nothing above its stated length.
            if (i + 1 == tailWords && t.bits % 64 != 0)
                w &= (1ull << (t.bits % 64)) - 1;
            // The low bits of this word already hold the head or the carry from the word before,
            // hence the or. The next word is stored plainly and starts with just this word's
            // carry. With a head of 15 bits, 49 bits of each tail word land here and 15 move on.
            whole.words[i] |= w << bits;
            whole.words[i + 1] = w >> (64 - bits);
        }
        // The kept record is complete before the room is tested, so if it does not fit in this
        // client's stream the next client can still use it.
        whole.bits = bits + t.bits;
        whole.mask = mask;
        whole.source = &newest;
        whole.pass = pass;
        if (!stream.hasRoomFor(whole.bits) || !stream.writeWords(whole.words, whole.bits))
            return false;
        // Stamped only after a successful write, so the next call for this record and mask takes
        // the shortcut above.
        m_tail.pass = pass;
        m_tail.source = &newest;
        return true;
    }
    {
        std::uint64_t position = 0;
        std::uint64_t above = 0; // the raw form's bits past 64
        unsigned positionBits = 0;
        if (stream.hasReferencePoint()) {
            // A position that this call cannot turn into a field is left to writeFields.
            if (!io::BitStream::compressedVectorField(newest.position, stream.getReferencePoint(), kPositionPrecision,
                                                      position, positionBits))
                return false;
        } else {
            // The words built here assume that the lowest byte comes first; other platforms go
            // field by field.
            if constexpr (std::endian::native != std::endian::little)
                return false;
            // writeRawVector's form: two zero bits, then each float's bits.
            const std::uint64_t x = std::bit_cast<std::uint32_t>(newest.position.x);
            const std::uint64_t y = std::bit_cast<std::uint32_t>(newest.position.y);
            const std::uint64_t z = std::bit_cast<std::uint32_t>(newest.position.z);
            // x takes bits 2 to 33 and y bits 34 to 65, so y's lowest 30 bits fit here and its top
            // two become the lowest of the second word. z follows them from bit 66 to 97, which
            // makes 98 bits in all.
            position = x << 2 | y << 34;
            above = y >> 30 | z << 2;
            positionBits = 98;
        }
        // 15 or 23 bits before it: all of it lies in the two words.
        head[0] |= position << bits;
        // With a head of 23 bits, 41 bits of the position fit in the first word and the rest
        // starts the second. The longest case is 23 + 98 = 121 bits, inside the 128 available. The
        // shift by 64 - bits is defined because bits is at least 15.
        head[1] = position >> (64 - bits) | above << bits;
        bits += positionBits;
    }
    // The tail is passed with its own length and joined behind the head, so the kept words stay
    // unshifted for the next client, whose position may have another length.
    if (!stream.writeWordsAfter(head, bits, t.words, t.bits))
        return false;
    m_tail.pass = pass;
    m_tail.source = &newest;
    return true;
}

// Writes the fields after the position in the order readRecord takes them. With a null block
// nothing here may depend on the client, or m_tail would hand one client's bits to another.
void QZSoldierNetworkable::writeTail(io::BitStream& stream, const UPDATE& newest, unsigned mask,
                                     const std::uint8_t* block)
{
    const Vec3 zero;
    auto reference = [&](int slot) { return block ? networkables::loadVector(block, slot) : zero; };
    if (mask & kRotation)
        stream.writeUnitQuaternion(newest.rotation, 32);
    if (mask & kPositionalSpeed)
        stream.writeCompressedVector(newest.positionalSpeed, reference(BLPositionalSpeed), kSpeedPrecision);
    if (mask & kPositionalAcceleration)
        stream.writeCompressedVector(newest.positionalAcceleration, reference(BLPositionalAcceleration),
                                     kFinePrecision);
    if (mask & kPositionalFriction)
        stream.writeCompressedVector(newest.positionalFriction, reference(BLPositionalFriction), kFinePrecision);
    if (mask & kLookYaw)
        networkables::writeScaledFloat(stream, newest.lookYaw, kLookLimit, kLookBits);
    if (mask & kLookPitch)
        networkables::writeScaledFloat(stream, newest.lookPitch, kLookLimit, kLookBits);
    if (mask & (kLowerBodyState | kUpperBodyState)) {
        const int count = m_soldier->getActiveStateCount();
        // The lower and upper body states share this width, and the lower one goes first.
        const int bits = stateBits(count);
        for (const auto& [bit, state] : {std::pair{kLowerBodyState, newest.lowerBodyState},
                                        std::pair{kUpperBodyState, newest.upperBodyState}}) {
            if (!(mask & bit))
                continue;
            // An index outside the machine marks the stream as failed instead of being cut to the
            // width, where it could arrive as some other state.
            if (state < 0 || state >= count)
                stream.setRangeError(); // no state of the machine: the record fails
            else if (bits > 0)
                stream.writeUnsigned(unsigned(state), bits);
        }
    }
    // The second part of the movement bit; its stance has already gone out ahead of the position.
    if (mask & kMovement)
        stream.writeUnsigned(movementWord(newest), 16);
    // Without armour nothing is written although the bit is set. The reader skips the field under
    // the same condition, so both ends must agree on whether the soldier has armour, and on its
    // maximum, which sets the width.
    if (mask & kHitPoints) {
        if (IArmor* a = armor()) {
            const std::int64_t maximum = networkables::wholeMagnitude(a->getMaxHitPoints());
            // Hit points above the maximum are brought down to it, so 120 against 100 is sent as
            // 100 and stays within the field.
            stream.writeUnsigned(unsigned(networkables::clampMagnitude(newest.hitPoints, maximum)),
                                 networkables::magnitudeBits(maximum));
        }
    }
    if (mask & kActiveItem)
        stream.writeUnsigned(std::uint32_t(newest.activeItemIndex), 32);
    // Thirteen bits travel; the reader takes the same number, and higher state bits are not sent.
    if (mask & kStateBits)
        stream.writeUnsigned(newest.stateBits & 0x1FFFu, 13);
    if (mask & kBelowTerrain)
        stream.writeBool(newest.belowTerrain);
}

// Reads the fields of the mask read last (m_lastReadMask) into record.
void QZSoldierNetworkable::readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline)
{
    // Starts each read as good; the flag then turns false with the first value that is not finite,
    // and reading continues so that the stream stays in step.
    m_lastReadFinite = true;
    const unsigned mask = m_lastReadMask;
    const std::uint8_t* block = nullptr;
    if (baseline) {
        block = baseline->takeBlock(kBaseLineRecordSize);
        if (!block) {
            // The finite flag doubles as the sign of a missing baseline, because setNetUpdate
            // drops the record on it in both cases.
            m_lastReadFinite = false; // no reference to read against
            return;
        }
    }
    const Vec3 zero;
    auto reference = [&](int slot) { return block ? networkables::loadVector(block, slot) : zero; };
    auto vector = [&](Vec3& out, const Vec3& base, float precision) {
        stream.readCompressedVector(out, base, precision);
        m_lastReadFinite = m_lastReadFinite && finite(out);
    };

    // The stance comes first, as in writeFields. It was scaled against 1, so it needs no
    // multiplication here.
    if (mask & kMovement)
        record.stanceBlend = stream.readSignedFloat(kStanceBits);
    if (mask & kPosition)
        vector(record.position, block ? reference(BLPosition) : stream.getReferencePoint(), kPositionPrecision);
    if (mask & kRotation) {
        stream.readUnitQuaternion(record.rotation, 32);
        m_lastReadFinite = m_lastReadFinite && finite(record.rotation);
    }
    if (mask & kPositionalSpeed)
        vector(record.positionalSpeed, reference(BLPositionalSpeed), kSpeedPrecision);
    if (mask & kPositionalAcceleration)
        vector(record.positionalAcceleration, reference(BLPositionalAcceleration), kFinePrecision);
    if (mask & kPositionalFriction)
        vector(record.positionalFriction, reference(BLPositionalFriction), kFinePrecision);
    if (mask & kLookYaw)
        record.lookYaw = stream.readSignedFloat(kLookBits) * kLookLimit;
    if (mask & kLookPitch)
        record.lookPitch = stream.readSignedFloat(kLookBits) * kLookLimit;
    if (mask & (kLowerBodyState | kUpperBodyState)) {
        // The count comes from the local soldier, so a machine with a different number of states
        // would read another width than was written.
        const int count = m_soldier ? m_soldier->getActiveStateCount() : 0;
        const int bits = stateBits(count);
        for (const auto& [bit, state] :
             {std::pair{kLowerBodyState, &record.lowerBodyState}, std::pair{kUpperBodyState, &record.upperBodyState}}) {
            if (!(mask & bit))
                continue;
            // The value is read before it is judged, so a refused one still uses up its bits. With
            // 5 states in 3 bits, a 6 is dropped and the record keeps the state it had.
            const unsigned value = bits > 0 ? stream.readUnsigned(bits) : 0;
            // k bits can carry more than N states: such an index is not taken.
            if (value < unsigned(count > 0 ? count : 0))
                *state = std::int32_t(value);
        }
    }
    if (mask & kMovement) {
        const unsigned word = stream.readUnsigned(16);
        // Through an unsigned and then a signed byte, so that 0xFF comes back as -1.
        record.yawInput = std::int8_t(std::uint8_t(word & 0xFF));
        record.throttleInput = std::int8_t(std::uint8_t(word >> 8));
    }
    if (mask & kHitPoints) {
        if (IArmor* a = armor())
            record.hitPoints = std::int32_t(
                stream.readUnsigned(networkables::magnitudeBits(networkables::wholeMagnitude(a->getMaxHitPoints()))));
    }
    if (mask & kActiveItem)
        record.activeItemIndex = std::int32_t(stream.readUnsigned(32));
    if (mask & kStateBits)
        record.stateBits = std::uint16_t(stream.readUnsigned(13));
    if (mask & kBelowTerrain)
        record.belowTerrain = stream.readBool();
}

// Decodes into a copy that starts from the newest record, or from the first one on a reset, so
// unsent fields carry over. The copy enters the history only after the checks; most of its effect
// on the soldier then comes through predict.
void QZSoldierNetworkable::setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline)
{
    if (!m_history || !m_soldier)
        return;
    const unsigned mask = stream.readUnsigned(int(kMaskBits));
    const bool onSupport = stream.readBool();
    // A mask that could not be read in full would make the reader look for fields that are not
    // there.
    if (takeStreamError(stream))
        return;
    // A soldier on a moving support is not reset by request, but the first update resets in any
    // case, so the two tests must stay in this order.
    if (onSupport)
        reset = false;
    if (m_firstUpdate)
        reset = true;
    const bool isSeated = seated();

    // Decoded aside: a record carrying a float that is not finite is dropped
    // and the history stays as it was.
    UPDATE decoded = reset || m_historyCount == 0 ? m_history[0] : m_history[m_newestIndex];
    // readRecord takes its mask from this member and not from the stream, so it has to be set
    // before the call.
    m_lastReadMask = mask;
    readRecord(stream, decoded, baseline);
    // Asked before the finite test, so the stream's error is dealt with even for a record that is
    // then dropped.
    const bool failed = takeStreamError(stream);
    if (!m_lastReadFinite)
        return;
    // A refused report leaves both the history and the soldier untouched.
    if (readingClientReport()) {
        if (!takesClientReport(decoded))
            return;
        // Compares with the newest stored record, so it has to run before openRecord changes which
        // one that is.
        noteReportedChanges(m_history[m_newestIndex], decoded);
    }
    decoded.onMovingObject = onSupport;
    decoded.time = time;
    decoded.exactTime = networkDebugStatsEnabled() ? networkDebugClock() : 0.0;
    int copyFrom = -1;
    // openRecord also reports a record to copy from. That is not needed here, because the decoded
    // copy replaces the whole slot.
    m_history[openRecord(reset, false, copyFrom)] = decoded;
    if (failed)
        return;

    // Taken over at once and not through predict, which does not set this flag.
    if (mask & kBelowTerrain) {
        if (decoded.belowTerrain)
            updateFlagsRecursive(m_owner, kBelowTerrainFlag, 0);
        else
            updateFlagsRecursive(m_owner, 0, kBelowTerrainFlag);
    }
    // Other records wait for predict, which blends between them; applying them here as well would
    // make the soldier jump to the newest pose.
    if (reset || (!isSeated && onSupport))
        apply(decoded, mask);
}

// The tests run from the least costly to the gate, which keeps state of its own. A false result
// makes setNetUpdate drop the whole report.
bool QZSoldierNetworkable::takesClientReport(const UPDATE& record)
{
    const networkables::ClientReportBounds& bounds = networkables::kSoldierBounds;
    if (!networkables::plausibleMotion(record.positionalSpeed,
                                       {record.positionalAcceleration, record.positionalFriction}, bounds))
        return false;
    // A seated soldier's position is his seat's: the record does not move
    // him. Otherwise he is placed at the record's position, sent or kept.
    if (m_owner->m_parent)
        return true;
    // The physics carries him on at the speed the record gives: across the
    // ground no faster than his own legs.
    const float topSpeed = m_soldier->getTopSpeed();
    // Only x and z count, so rising and falling are not measured against the speed of his legs: 3
    // and 4 give 5 across the ground, whatever y is.
    const Vec3& v = record.positionalSpeed;
    const double across = std::sqrt(double(v.x) * v.x + double(v.z) * v.z);
    if (across > double(topSpeed) + networkables::ClientReportBounds::kSpeedSlack)
        return false;
    // The level test comes first, so the gate is not asked about a position outside the level. It
    // compares the soldier's present position with the reported one, not with the last report.
    return networkables::insideLevel(record.position, bounds) &&
           m_reportGate.accept(m_owner->getAbsolutePosition(), record.position, topSpeed, bounds);
}

// Rotation and position are taken together or not at all. A soldier with a parent is moved by that
// parent, so he is left alone here.
void QZSoldierNetworkable::place(const Quat& rotation, const Vec3& position)
{
    // A pose that overflowed in prediction is not given to the soldier.
    if (m_owner->m_parent || !finite(rotation) || !finite(position))
        return;
    Mat4 m;
    rotation.toMat(m);
    m.setPosition(position);
    m_owner->setAbsoluteTransformation(m);
}

// Leaves the rotation as it is; used for a soldier on a moving support, whose heading predict does
// not touch.
void QZSoldierNetworkable::placePosition(const Vec3& position)
{
    if (!m_owner->m_parent && finite(position))
        m_owner->setAbsolutePosition(position);
}

void QZSoldierNetworkable::setLook(float pitch, float yaw)
{
    m_soldier->setAimPitch(pitch);
    m_soldier->setAimYaw(yaw);
}

void QZSoldierNetworkable::apply(const UPDATE& record, unsigned mask)
{
    if (mask & kMovement) {
        m_soldier->setStrafeRamp(record.yawInput);
        m_soldier->setThrottleRamp(record.throttleInput);
        m_soldier->setStrafeTwist(record.stanceBlend);
    }
    // Not tied to the mask: unsent parts of the pose were carried over into the record, so they
    // are valid too. Look and motion below are set only when they were sent.
    place(record.rotation, record.position);
    if (mask & kLookPitch)
        m_soldier->setAimPitch(record.lookPitch);
    if (mask & kLookYaw)
        m_soldier->setAimYaw(record.lookYaw);
    if (IPhysicsNode* node = m_owner->m_physicsNode) {
        if (mask & kPositionalSpeed)
            node->setPositionalSpeed(record.positionalSpeed);
        if (mask & kPositionalAcceleration)
            node->setPositionalAcceleration(record.positionalAcceleration);
        if (mask & kPositionalFriction)
            node->setPositionalFriction(record.positionalFriction);
        // Rotational motion is not part of the record, so any spin left in the node would turn the
        // soldier away from the sent rotation.
        const Vec3 zero;
        node->setRotationalFriction(zero);
        node->setRotationalSpeed(zero);
        node->setRotationalAcceleration(zero);
    }
}

// Stores the newest record as the reference for later ones. The block size and the slots are those
// that writeFields and readRecord use; a change to one of the three needs the others.
bool QZSoldierNetworkable::getBaseLine(io::BaseLineData& baseline)
{
    if (!m_history)
        return false;
    std::uint8_t* block = baseline.takeBlock(kBaseLineRecordSize);
    if (!block)
        return false;
    const UPDATE& newest = m_history[m_newestIndex];
    networkables::storeVector(block, BLPosition, newest.position);
    networkables::storeVector(block, BLPositionalSpeed, newest.positionalSpeed);
    networkables::storeVector(block, BLPositionalAcceleration, newest.positionalAcceleration);
    networkables::storeVector(block, BLPositionalFriction, newest.positionalFriction);
    // Fills slots 12 to 15 in the order x, y, z, w.
    const float rotation[4] = {newest.rotation.x, newest.rotation.y, newest.rotation.z, newest.rotation.w};
    for (int i = 0; i < 4; ++i)
        networkables::storeFloat(block, BLRotation + i, rotation[i]);
    networkables::storeFloat(block, BLLookPitch, newest.lookPitch);
    networkables::storeFloat(block, BLLookYaw, newest.lookYaw);
    return true;
}

// Replaces the speed that came with the newest record by one worked out from the last two
// positions.
void QZSoldierNetworkable::deriveSpeed()
{
    UPDATE& newest = m_history[m_newestIndex];
    const UPDATE& previous = m_history[previousIndex()];
    const double gap = double(newest.time) - double(previous.time);
    // Half a unit in 100 ms gives 5 units a second. With one record, or two of the same time,
    // there is no speed to derive and the soldier stands still.
    if (m_historyCount >= 2 && gap > 0.0)
        newest.positionalSpeed = (newest.position - previous.position) * float(1000.0 / gap);
    else
        newest.positionalSpeed = Vec3();
}

void QZSoldierNetworkable::stopPhysics(bool positionalSpeedToo)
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

// Moves only the position; rotation, look and animation states are not set on this path.
void QZSoldierNetworkable::predictOnSupport(double target, double extrapolation)
{
    // Without a physics node the speed received with the record is used for the extrapolation.
    if (m_owner->m_physicsNode)
        deriveSpeed();
    const UPDATE& newest = m_history[m_newestIndex];
    if (target > double(newest.time)) {
        const double late = target - double(newest.time);
        if (late <= extrapolation) {
            placePosition(newest.position + newest.positionalSpeed * float(late / 1000.0));
            return;
        }
    } else {
        unsigned a = 0, b = 0;
        if (networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, float(target), a, b)) {
            const double gap = double(m_history[b].time) - double(m_history[a].time);
            // Records half a second or more apart are not blended; the soldier then goes to the
            // newest position.
            if (gap > 0.0 && gap < 500.0) {
                const float s = gap <= 1.0 ? 1.0f : float((target - double(m_history[a].time)) / gap);
                placePosition(m_history[a].position + (m_history[b].position - m_history[a].position) * s);
                return;
            }
        }
    }
    placePosition(newest.position);
}

void QZSoldierNetworkable::predict(float time)
{
    // Until a first update has arrived the history holds just local values, which must not be used
    // to move the soldier.
    if (!m_history || !m_owner || !m_soldier || m_firstUpdate || m_historyCount == 0)
        return;
    const io::NetworkManager* manager = io::networkManager;
    const double interpolation = manager ? manager->m_interpolationTime : 100.0;
    const double extrapolation = manager ? manager->m_extrapolationTime : 1200.0;
    // The soldier is shown this far in the past, so that there is usually a later record to move
    // towards.
    const double target = double(time) - interpolation;
    io::PredictionMode mode = m_networkableInfo ? m_networkableInfo->getPredictionMode() : io::PMNone;
    // The global setting only raises linear to cubic; a template with another mode keeps it.
    if (mode == io::PMLinear && manager && manager->getGlobalPredictionMode() == io::PMCubic)
        mode = io::PMCubic;

    UPDATE& newest = m_history[m_newestIndex];
    // Tested before the modes, so a soldier on a moving support is treated alike under each of
    // them.
    if (newest.onMovingObject) {
        predictOnSupport(target, extrapolation);
        return;
    }
    // Only states the machine has reach the animation.
    const int stateCount = m_soldier->getActiveStateCount();
    auto setState = [&](int instance, int state) {
        if (state >= 0 && state < stateCount)
            m_soldier->setCurrentState(instance, state);
    };
    auto snap = [&] {
        place(newest.rotation, newest.position);
        setLook(newest.lookPitch, newest.lookYaw);
    };

    switch (mode) {
    case io::PMNone:
        place(newest.rotation, newest.position);
        setLook(newest.lookPitch, newest.lookYaw);
        setState(0, newest.lowerBodyState);
        setState(1, newest.upperBodyState);
        m_soldier->setStateBits(newest.stateBits);
        stopPhysics(true);
        break;
    case io::PMLinear: {
        setState(0, newest.lowerBodyState);
        // In this mode the received upper body state is used only for a dead soldier; for a living
        // one it is left alone. The cubic mode sets both.
        if (m_soldier->isDead())
            setState(1, newest.upperBodyState);
        m_soldier->setStateBits(newest.stateBits);
        // The index is cut to a signed byte, so -1 stays -1.
        m_soldier->enableItemForceNetwork(std::int8_t(std::uint8_t(newest.activeItemIndex & 0xFF)));
        if (IPhysicsNode* node = m_owner->m_physicsNode) {
            // The speed is derived first because the extrapolation below reads it from the record.
            // stopPhysics then zeroes the speed of a mobile node, so the physics does not add to
            // the placing done here.
            deriveSpeed();
            stopPhysics(node->getIsMobile());
        }
        if (target > double(newest.time)) {
            const double late = target - double(newest.time);
            if (late <= extrapolation) {
                place(newest.rotation, newest.position + newest.positionalSpeed * float(late / 1000.0));
                setLook(newest.lookPitch, newest.lookYaw);
                // The linear mode notes how the pose was found: 1 for extrapolated, 2 for blended
                // between two records, 0 for set to the newest.
                m_predictionState = 1;
                break;
            }
        } else {
            unsigned a = 0, b = 0;
            if (networkables::findEmbracingRecords(m_history, m_historyCount, m_oldestIndex, float(target), a, b)) {
                const UPDATE& A = m_history[a];
                const UPDATE& B = m_history[b];
                const double gap = double(B.time) - double(A.time);
                if (gap > 0.0 && gap < 500.0) {
                    // Records from 2000 and 2100 and a target of 2025 give 0.25. A gap of a
                    // millisecond or less takes the later record.
                    const float s = gap <= 1.0 ? 1.0f : float((target - double(A.time)) / gap);
                    Quat rotation;
                    rotation.slerp(A.rotation, B.rotation, s);
                    place(rotation, A.position + (B.position - A.position) * s);
                    setLook(A.lookPitch + s * (B.lookPitch - A.lookPitch), A.lookYaw + s * (B.lookYaw - A.lookYaw));
                    m_predictionState = 2;
                    break;
                }
            }
        }
        // Both failed attempts end here: a record that is too late, and a target with no usable
        // pair around it.
        snap();
        m_predictionState = 0;
        break;
    }
    case io::PMCubic: {
        setState(0, newest.lowerBodyState);
        setState(1, newest.upperBodyState);
        // deriveSpeed is not called in this mode, so the extrapolation uses the speed that the
        // sender measured.
        stopPhysics(true);
        if (target > double(newest.time)) {
            const double late = target - double(newest.time);
            if (late <= extrapolation) {
                // Divided by the extrapolation time, not by a second.
                place(newest.rotation, newest.position + newest.positionalSpeed * float(late / extrapolation));
                setLook(newest.lookPitch, newest.lookYaw);
                break;
            }
            snap();
            break;
        }
        unsigned p0 = 0, p1 = 0, p2 = 0, p3 = 0;
        // The curve needs a neighbour on each side of the pair around the target; when they cannot
        // be found the newest pose is used.
        if (!networkables::findEmbracingRecords2(m_history, m_historyCount, m_oldestIndex, m_newestIndex,
                                                 float(target), p0, p1, p2, p3)) {
            snap();
            break;
        }
        const UPDATE& R1 = m_history[p1];
        const UPDATE& R2 = m_history[p2];
        const double gap = double(R2.time) - double(R1.time);
        // Two records of one time stamp: the later one.
        const float s = gap > 0.0 ? float((target - double(R1.time)) / gap) : 1.0f;
        Quat rotation;
        rotation.slerp(R1.rotation, R2.rotation, s);
        // The weights of a Hermite curve from P1 to P2, with P1 - P0 and P3 - P2 as the slopes at
        // its ends. At s = 0 it gives P1, at 1 it gives P2, and at 0.5 half of each plus an eighth
        // of the first slope less an eighth of the second.
        const float s2 = s * s, s3 = s2 * s;
        const Vec3& P0 = m_history[p0].position;
        const Vec3& P1 = R1.position;
        const Vec3& P2 = R2.position;
        const Vec3& P3 = m_history[p3].position;
        place(rotation, P1 * (2 * s3 - 3 * s2 + 1) + P2 * (3 * s2 - 2 * s3) + (P1 - P0) * (s3 - 2 * s2 + s) +
                            (P3 - P2) * (s3 - s2));
        setLook(R1.lookPitch + s * (R2.lookPitch - R1.lookPitch), R1.lookYaw + s * (R2.lookYaw - R1.lookYaw));
        break;
    }
    default:
        break; // the physics simulation moves the soldier
    }
}

} // namespace vorn::mox2::world
