#pragma once
// The reliable, ordered game-event stream of one client connection. Queued
// events leave in numbered blocks (5-bit index, one block per packet, at
// most 14 outstanding); a lost block goes out again whole, under its old
// index and before anything new; delivered blocks are released strictly in
// index order, each event told once that the remote side has it. Received
// blocks are put back in index order and handed out event by event.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "core/math/Vec.h"
#include "net/connection/StreamManager.h"
#include "net/events/GameEvent.h"

namespace vorn::qz {

// Events linked through their own next field; the list owns none of them.
class GameEventList {
public:
    void append(GameEvent* event);
    GameEvent* takeHead();
    // Moves all of `other` to the tail.
    void insertEvents(GameEventList& other);
    GameEvent* head() const { return m_head; }
    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Deletes every event it links.
    void destroyAll();

    GameEvent* m_head = nullptr;
    GameEvent* m_tail = nullptr;
    int32_t m_count = 0;
};

struct EventSaveQueueEntry {
    uint32_t m_blockIndex = 0;
    GameEventList* m_events = nullptr;
};

// A generic event with a payload of up to 64 bytes. No maker is registered;
// the server never makes one.
class GameEventManagerEvent : public StreamableEvent {
public:
    static constexpr unsigned kMaxPayload = 64;

    GameEventType getType() const override { return m_type; }
    bool set(GameEventType type, const void* bytes, unsigned short length);
    bool serialize(mox2::io::BitStream* stream) override;
    bool deSerialize(mox2::io::BitStream* stream) override;

    GameEventType m_type = GENone;
    // Held in 64 bytes (not a larger buffer) so the event fits one pool block.
    unsigned char m_payload[kMaxPayload] = {};
    uint8_t m_length = 0;
};

class GameEventManager : public StreamManagerBase {
public:
    static constexpr int kBlockIndexBits = 5;
    static constexpr int kBlockCount = 32;
    static constexpr int kMaxEventsPerBlock = 255;

    GameEventManager() = default;
    ~GameEventManager() override;
    GameEventManager(const GameEventManager&) = delete;
    GameEventManager& operator=(const GameEventManager&) = delete;

    bool processReceivedPacket(mox2::io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus& status, bool& delivered) override;
    int transmit(mox2::io::BitStream* stream, PacketStatus& status, unsigned maxBytes) override;

    bool addEventToSendQueue(StreamableEvent* event);
    bool addEvent(const StreamableEvent& event);
    GameEvent* getNextRcvdEvent();
    int getNumUnconfirmed() const;
    // Every event queued so far has reached the remote side: nothing waits
    // to be sent, sent again or told delivered.
    bool allDelivered() const { return m_sendQueue.empty() && m_saveQueue.empty() && m_resendQueue.empty(); }
    // A block has been sent whose delivery notice has not come yet.
    bool awaitingNotice() const { return !m_saveQueue.empty(); }
    void reset();

    bool destroyPlayer(unsigned char playerId);
    bool destroyObject(unsigned short networkId);
    bool createObject(unsigned templateId, unsigned short networkId, bool placed, const mox2::Vec3& position,
                      const mox2::Vec3& rotation);
    bool createMultipleObjects(unsigned templateId, unsigned short firstNetworkId, int count);
    bool createPlayerRequest(const std::string& name, int team, int value, bool autoReload);
    bool execRemoteCommand(const std::string& access, const std::string& command);
    bool sendLevelPath(const std::string& levelPath, const std::string& startup, const std::string& session,
                       unsigned char timeAllowedOutside, unsigned char nameTagDistance,
                       unsigned short nameTagDistanceScope, unsigned char scriptCheck, unsigned short team1Tickets,
                       unsigned short team2Tickets, unsigned char minPlayers, int gamePlayMode, unsigned timeLimit);

    int sendQueueSize() const { return m_sendQueue.count(); }
    int receivedEventCount() const { return m_receivedEvents.count(); }

private:
    bool writeGameEvent(mox2::io::BitStream* stream, StreamableEvent& event);
    bool readGameEvent(mox2::io::BitStream* stream, StreamableEvent*& event);
    bool advanceLastConfirmedBlockIndex();
    static void destroyList(GameEventList* list);

    GameEventList m_sendQueue;
    std::deque<EventSaveQueueEntry> m_saveQueue;
    std::deque<EventSaveQueueEntry> m_resendQueue;
    std::map<int32_t, GameEventList*> m_receivedBlocks;
    GameEventList m_receivedEvents;
    int32_t m_nextBlockNumber = 0;
    int32_t m_nextExpectedBlock = 0;
    int32_t m_lastConfirmedIndex = 31;
    int32_t m_maxUnconfirmed = 15;
    uint32_t m_sendSequence = 0;
    uint32_t m_receiveSequence = 0;
    GameEventList* m_confirmedBlocks[kBlockCount] = {};
};

} // namespace vorn::qz
