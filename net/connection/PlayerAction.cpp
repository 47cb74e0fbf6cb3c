/*
 * Packs a player's input into a compact action, moves actions over the wire and queues them for
 * simulation. On the sending side set fills an action, PlayerActionManager::add keeps it among the
 * newest three, and transmit writes the kept ones again in each section. On the receiving side
 * processReceivedPacket rebuilds the numbers and passes the unseen actions to the player's
 * ActionBuffer; consumeOldest takes them from there and get turns an action back into input.
 * Numbers must rise by one within a section, because only the first is sent.
 */
#include "net/connection/PlayerAction.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vorn::qz {

using mox2::io::BitStream;
using mox2::io::PlayerInput;
using mox2::io::PlayerInputMap;

namespace {

// Input packed into bit k of `buttons` is input k + 8; input 21 is not packed.
constexpr int kButtonBits = 26;
constexpr int kSkippedButtonBit = 13;
constexpr int kCommunicationBit = 8; // of buttons2

// The values of four buttons, 1 pressed and 0 not, by their four bits.
constexpr auto kButtonValues = [] {
    std::array<std::array<float, 4>, 16> values{};
    for (unsigned bits = 0; bits < 16; ++bits)
        for (unsigned b = 0; b < 4; ++b)
            values[bits][b] = (bits >> b) & 1u ? 1.0f : 0.0f;
    return values;
}();

bool maskBit(const PlayerInput& input, int i)
{
    return (input.m_inputMask[i / 32] >> (i % 32)) & 1u;
}

} // namespace

// Maps -range..range onto 0..2^bits − 1. With 12 bits and range 16, -16 gives 0, 0 gives
// trunc(2047.5) = 2047 and 16 gives 4095, so zero has no exact code and get has to round it back.
int64_t floatToFixed(float value, int bits, float range)
{
    double e = static_cast<double>(value) / static_cast<double>(range);
    // The negated test also catches a value that is not a number, which an ordinary comparison
    // would let through to the integer conversion, where the result is undefined. It becomes 0,
    // the middle of the range.
    if (!(e >= -1.0))
        e = std::isnan(e) ? 0.0 : -1.0;
    if (e > 1.0)
        e = 1.0;
    const double maxValue = std::ldexp(1.0, bits) - 1.0;
    return static_cast<int64_t>(std::trunc((e + 1.0) * 0.5 * maxValue));
}

void PlayerAction::set(const PlayerInput& input)
{
    for (int i = 0; i < kAxisCount; ++i) {
        // A disabled axis is packed as 0, so a value left behind a cleared mask bit does not
        // travel.
        const float v = maskBit(input, i) ? input.m_values[i] : 0.0f;
        axes[i] = static_cast<uint16_t>(floatToFixed(v, kAxisBits, 16.0f));
    }
    // Button k is input k + 8: set when enabled and above one half (a value
    // that is not a number is not), input 21 never. Bots pack this every
    // tick: the values are compared four at a time.
    static_assert(kButtonBits + 8 <= 36 && 36 <= mox2::io::kPlayerInputCount);
    // Joined into 64 bits and shifted so that bit k lines up with input k + 8; inputs 32 and 33
    // come from the second mask word.
    const uint64_t enabled = ((uint64_t{input.m_inputMask[1]} << 32) | input.m_inputMask[0]) >> 8;
    uint32_t above = 0;
#if defined(__SSE__)
    const __m128 half = _mm_set1_ps(0.5f);
    // Seven steps read inputs 8 to 35, two more than are packed; the mask below cuts off bits 26
    // and 27.
    for (int k = 0; k < 28; k += 4)
        above |= static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(input.m_values + 8 + k), half)))
                 << k;
#else
    for (int k = 0; k < kButtonBits; ++k)
        above |= static_cast<uint32_t>(input.m_values[k + 8] > 0.5f) << k;
#endif
    buttons = above & static_cast<uint32_t>(enabled) & ((1u << kButtonBits) - 1u) & ~(1u << kSkippedButtonBit);
    buttons2 = 0;
    if (maskBit(input, mox2::io::PICommunication) && input.m_values[mox2::io::PICommunication] > 0.5f)
        buttons2 |= 1u << kCommunicationBit;
}

void PlayerAction::get(PlayerInput& input) const
{
    // Every input an action carries is enabled, so each is written straight
    // in (a bot's and a client's player take this every tick); the rest
    // read 0. The masks keep whatever else was enabled.
    static_assert(kAxisCount == 6 && kButtonBits + 8 <= mox2::io::PICommunication);
    // The low word covers inputs 0 to 5 and 8 to 31 without 21; the high word adds 32, 33 and
    // communication.
    constexpr uint32_t kCarriedLow = 0x3Fu | ((0xFFFFFFFFu << 8) & ~(1u << (kSkippedButtonBit + 8)));
    constexpr uint32_t kCarriedHigh = ((1u << (kButtonBits + 8 - 32)) - 1u) | (1u << (mox2::io::PICommunication - 32));
    input.m_inputMask[0] |= kCarriedLow;
    input.m_inputMask[1] |= kCarriedHigh;
    float* values = input.m_values;
    for (int i = 0; i < kAxisCount; ++i) {
        // Rounding to hundredths hides the 12-bit step of about 0.008: 1.0 is packed as 2175,
        // which unpacks to about 0.996 and rounds to 1.0, and 2047 comes back as zero.
        const float f = static_cast<float>(2.0 * axes[i] / 4095.0 - 1.0);
        const float scaled = f * 16.0f * 100.0f;
        values[i] = static_cast<float>(std::rint(scaled) / 100.0f);
    }
    values[6] = 0.0f;
    values[7] = 0.0f;
    // Four buttons a step, from a table of their values by four bits.
    static_assert(kButtonBits == 26);
    for (int k = 0; k < 24; k += 4)
        std::memcpy(values + 8 + k, kButtonValues[(buttons >> k) & 15u].data(), 4 * sizeof(float));
    // Only bits 24 and 25 remain, so half a table row is copied, to inputs 32 and 33.
    std::memcpy(values + 8 + 24, kButtonValues[(buttons >> 24) & 3u].data(), 2 * sizeof(float));
    // A received word may have this bit set, and the loop above would then have copied a 1.
    values[kSkippedButtonBit + 8] = 0.0f;
    for (int i = kButtonBits + 8; i < mox2::io::kPlayerInputCount; ++i)
        values[i] = 0.0f;
    // Must follow the loop that zeroes the tail, which covers this input too.
    values[mox2::io::PICommunication] = static_cast<float>((buttons2 >> kCommunicationBit) & 1u);
}

// Neither number nor buttons2 is written; transmit sends the first number once for the section.
// The stream's error is cleared here, so the return value is the caller's only sign of failure.
bool PlayerAction::writeToStream(BitStream* stream) const
{
    for (uint16_t axis : axes)
        stream->writeUnsigned(axis, kAxisBits);
    stream->writeUnsigned(buttons, 32);
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    return true;
}

// After a failure the fields hold whatever was read, so the caller must discard the action.
bool PlayerAction::readFromStream(BitStream* stream)
{
    for (uint16_t& axis : axes)
        axis = static_cast<uint16_t>(stream->readUnsigned(kAxisBits));
    buttons = stream->readUnsigned(32);
    buttons2 = 0;
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    return true;
}

ActionBuffer::ActionBuffer()
{
    m_lastAction.number = -1;
}

void ActionBuffer::clear(int number)
{
    m_actions.clear();
    m_latestNumber = number;
    m_lastTakenNumber = number;
    m_lastAction = PlayerAction{};
    m_lastAction.number = number;
}

bool ActionBuffer::pushBack(const PlayerAction& action)
{
    m_actions.push_back({action});
    m_latestNumber = action.number;
    return true;
}

// Stamps the stored copy with the running number: after clear(5) the first action added gets 5 and
// the next 6. The returned pointer leads into the deque and holds until that entry is removed.
PlayerAction* ActionBuffer::add(const PlayerAction& action)
{
    m_actions.push_back({action});
    m_actions.back().action.number = m_latestNumber;
    // A remote player's last number may be the top of the range: it stays.
    if (m_latestNumber != std::numeric_limits<int32_t>::max())
        ++m_latestNumber;
    return &m_actions.back().action;
}

// Leaves the entry with this number at the front: 3, 4, 5, 6 with 5 becomes 5, 6. The first test
// keeps a buffer that is already newer from being drained; past it, a number that no entry has
// empties the buffer.
void ActionBuffer::removeOlderThanIndex(int number)
{
    if (m_actions.empty() || m_actions.front().action.number > number)
        return;
    while (!m_actions.empty() && m_actions.front().action.number != number)
        m_actions.pop_front();
}

bool ActionBuffer::consumeOldest()
{
    if (m_actions.empty())
        return false;
    m_lastAction = m_actions.front().action;
    m_actions.pop_front();
    return true;
}

bool PlayerActionManager::add(const PlayerAction& action)
{
    // When full, the oldest action is dropped and the others move down, so slot 0 stays the
    // oldest, whose number transmit sends.
    if (m_sendCount == kMaxSend) {
        m_sendActions[0] = m_sendActions[1];
        m_sendActions[1] = m_sendActions[2];
        m_sendCount = kMaxSend - 1;
    }
    m_sendActions[m_sendCount++] = action;
    return true;
}

int PlayerActionManager::transmit(BitStream* stream, PacketStatus&, unsigned maxBytes)
{
    if (!m_player)
        return 0;
    SectionWriter section(*stream, maxBytes);
    if (!section.reserve(4))
        return 0;
    if (m_sendCount == 0)
        return section.abandon();
    const int32_t first = m_sendActions[0].number;
    stream->writeBool(first < 0);
    // Taken in 64 bits because the magnitude of the lowest int32_t does not fit in 32 signed bits.
    stream->writeUnsigned(static_cast<unsigned>(std::abs(static_cast<int64_t>(first)) & 0x7FFFFFFF), 31);
    bool ok = !stream->hasError();
    for (int i = 0; ok && i < m_sendCount; ++i)
        ok = m_sendActions[i].writeToStream(stream);
    // writeToStream has already cleared the stream's error, so ok carries the failure to this
    // point.
    if (!ok) {
        m_streamError = 2;
        return section.abandon();
    }
    section.fillHeader([&](BitStream& s) { s.writeUnsigned(static_cast<unsigned>(m_sendCount), 4); });
    return section.bytesAdded();
}

bool PlayerActionManager::processReceivedPacket(BitStream* stream)
{
    const unsigned startBits = stream->getReadPosition();
    const unsigned count = stream->readUnsigned(4);
    const bool negative = stream->readBool();
    const int64_t magnitude = stream->readUnsigned(31);
    // The receiving side holds six; a sender writes at most three.
    bool ok = !stream->hasError() && count <= kMaxReceived;
    // A magnitude of 31 bits keeps the negative side within int32_t, so the loop checks the upper
    // end only.
    const int64_t first = negative ? -magnitude : magnitude;
    int kept = 0;
    for (unsigned i = 0; ok && i < count; ++i) {
        PlayerAction action;
        ok = action.readFromStream(stream);
        const int64_t number = first + static_cast<int64_t>(i);
        // An action whose number leaves 32 bits is dropped.
        if (ok && number <= std::numeric_limits<int32_t>::max()) {
            action.number = static_cast<int32_t>(number);
            m_receivedActions[kept++] = action;
        }
    }
    // Nothing has reached the player's buffer yet, so a section that fails on its last action is
    // dropped whole.
    if (!ok) {
        stream->clearError();
        m_streamError = 2;
        return false;
    }
    m_lastSectionBits = static_cast<int32_t>(stream->getReadPosition() - startBits);
    if (m_player && kept > 0)
        processRcvdPlayerActions(kept);
    return true;
}

bool PlayerActionManager::processRcvdPlayerActions(int count)
{
    if (count == 0)
        return false;
    ActionBuffer* buffer = m_player ? m_player->getActionBuffer() : nullptr;
    for (int i = 0; i < count && i < kMaxReceived; ++i) {
        const PlayerAction& action = m_receivedActions[i];
        // Strictly newer numbers pass: a section with 10, 11 and 12 after 11 was received adds
        // just 12. From the initial -1, the first number accepted is 0 or higher. The number moves
        // on even when there is no buffer.
        if (action.number > m_lastReceivedNumber) {
            m_lastReceivedNumber = action.number;
            if (buffer)
                buffer->pushBack(action);
        }
    }
    return true;
}

} // namespace vorn::qz
