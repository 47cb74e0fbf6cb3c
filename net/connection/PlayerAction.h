#pragma once
// A player's input for one simulation tick as it travels (six 12-bit axes
// and a word of buttons), the buffer a player's actions wait in until the
// game simulates them, and the player-action section of the game packet:
// clients send their last three actions in every packet; the server hands
// the new ones, by number, to the player's buffer.

#include <cstdint>
#include <deque>

#include "io/input/PlayerInput.h"
#include "net/connection/StreamManager.h"

namespace vorn::qz {

// trunc((clamp(value / range, -1, 1) + 1) / 2 × (2^bits − 1)), in double and
// 64 bits so that 32-bit fields do not overflow.
int64_t floatToFixed(float value, int bits, float range);

struct PlayerAction {
    static constexpr int kAxisCount = 6;
    static constexpr int kAxisBits = 12;
    static constexpr int kWireBits = kAxisCount * kAxisBits + 32;

    uint16_t axes[kAxisCount] = {2047, 2047, 2047, 2047, 2047, 2047};
    uint32_t buttons = 0;
    uint32_t buttons2 = 0;
    int32_t number = 0;

    void set(const mox2::io::PlayerInput& input);
    void get(mox2::io::PlayerInput& input) const;
    bool writeToStream(mox2::io::BitStream* stream) const;
    bool readFromStream(mox2::io::BitStream* stream);
    void print() const {}
};

struct ActionBufferEntry {
    PlayerAction action;
};

class ActionBuffer {
public:
    ActionBuffer();
    void clear(int number);
    bool pushBack(const PlayerAction& action);
    PlayerAction* add(const PlayerAction& action);
    int size() const { return static_cast<int>(m_actions.size()); }
    void removeOlderThanIndex(int number);
    // The oldest entry becomes the last consumed action and leaves the
    // buffer; false when the buffer is empty.
    bool consumeOldest();
    const std::deque<ActionBufferEntry>& actions() const { return m_actions; }
    const PlayerAction& lastAction() const { return m_lastAction; }

private:
    // A deque: an action a tick passes through it, and a list would take
    // and free a node for each.
    std::deque<ActionBufferEntry> m_actions;
    int32_t m_latestNumber = 0;
    int32_t m_lastTakenNumber = 0;
    PlayerAction m_lastAction;
};

// What the network library needs of a player record; the game's player
// record implements it.
class INetPlayer {
public:
    virtual ActionBuffer* getActionBuffer() = 0;

protected:
    ~INetPlayer() = default;
};

class PlayerActionManager : public StreamManagerBase {
public:
    static constexpr int kMaxSend = 3;
    static constexpr int kMaxReceived = 6;

    bool processReceivedPacket(mox2::io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus&, bool&) override {}
    int transmit(mox2::io::BitStream* stream, PacketStatus& status, unsigned maxBytes) override;

    bool add(const PlayerAction& action);
    void setPlayer(INetPlayer* player) { m_player = player; }
    bool processRcvdPlayerActions(int count);
    int lastReceivedNumber() const { return m_lastReceivedNumber; }

private:
    int32_t m_lastSectionBits = 0;
    PlayerAction m_sendActions[kMaxSend];
    int32_t m_sendCount = 0;
    int32_t m_lastReceivedNumber = -1;
    INetPlayer* m_player = nullptr;
    PlayerAction m_receivedActions[kMaxReceived];
};

} // namespace vorn::qz
