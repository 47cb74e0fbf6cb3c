/*
 * Carries game events over a connection by moving heap-allocated events between linked lists. On
 * the way out an event goes from the send queue into a block, and the block passes through the
 * save queue to either the resend queue or a confirmed slot, where it is reported and deleted.
 * transmit builds at most one block per call, and handlePacketStatus settles the oldest saved one.
 * On the way in, processReceivedPacket parses a whole block, parks it by index and releases what
 * is next in order to getNextRcvdEvent. Dropping a list frees none of its events, so each path
 * must hand them on or destroy them.
 */
#include "net/connection/GameEventManager.h"

#include <algorithm>
#include <cstring>

#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

namespace vorn::qz {

using mox2::io::BitStream;

// The link lives inside the event, so an event can be in one list at a time; appending one that is
// still linked elsewhere would cut that other list short.
void GameEventList::append(GameEvent* event)
{
    event->m_next = nullptr;
    if (m_tail)
        m_tail->m_next = event;
    else
        m_head = event;
    m_tail = event;
    ++m_count;
}

GameEvent* GameEventList::takeHead()
{
    GameEvent* event = m_head;
    if (!event)
        return nullptr;
    m_head = event->m_next;
    event->m_next = nullptr;
    // The tail must go with the last event. Otherwise the next append would write through a
    // pointer to an event that has already left and may be deleted.
    if (--m_count == 0)
        m_head = m_tail = nullptr;
    return event;
}

// Relinks the events one by one, leaving the other list empty and the order unchanged. The two
// lists must differ: given itself, the loop would never run dry.
void GameEventList::insertEvents(GameEventList& other)
{
    while (GameEvent* event = other.takeHead())
        append(event);
}

void GameEventList::destroyAll()
{
    while (GameEvent* event = takeHead())
        delete event;
}

// The type is stored before the length is looked at, so it changes even when a payload of more
// than 64 bytes is refused. A length of zero changes nothing but the type.
bool GameEventManagerEvent::set(GameEventType type, const void* bytes, unsigned short length)
{
    m_type = type;
    if (length == 0)
        return true;
    if (length > kMaxPayload)
        return false;
    std::memcpy(m_payload, bytes, length);
    m_length = static_cast<uint8_t>(length);
    return true;
}

bool GameEventManagerEvent::serialize(BitStream* stream)
{
    stream->writeUnsigned(static_cast<unsigned>(m_type), kGameEventTypeBits);
    stream->writeUnsigned(m_length, 7);
    stream->writeBits(m_payload, m_length * 8u);
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    return true;
}

// The type is not read here, although serialize writes it: readGameEvent has already taken it off
// the stream to find the maker.
bool GameEventManagerEvent::deSerialize(BitStream* stream)
{
    const unsigned length = stream->readUnsigned(7);
    // Seven bits can announce up to 127 bytes while the payload holds 64, so the length is checked
    // before any byte is copied. A length of 100 sets the range error and leaves the payload
    // untouched.
    if (length > kMaxPayload)
        stream->setRangeError();
    else {
        m_length = static_cast<uint8_t>(length);
        stream->readBits(m_payload, length * 8u);
    }
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    return true;
}

// reset empties just the send queue, so the other containers are freed here. A sent block sits in
// exactly one of the save queue, the resend queue or a confirmed slot, which is why nothing is
// deleted twice.
GameEventManager::~GameEventManager()
{
    reset();
    for (auto* queue : {&m_saveQueue, &m_resendQueue})
        for (EventSaveQueueEntry& entry : *queue)
            destroyList(entry.m_events);
    for (auto& [index, list] : m_receivedBlocks)
        destroyList(list);
    for (GameEventList*& list : m_confirmedBlocks) {
        destroyList(list);
        list = nullptr;
    }
    m_receivedEvents.destroyAll();
}

void GameEventManager::destroyList(GameEventList* list)
{
    if (!list)
        return;
    list->destroyAll();
    delete list;
}

void GameEventManager::reset()
{
    m_sendQueue.destroyAll();
    m_nextBlockNumber = 0;
    m_nextExpectedBlock = 0;
    m_sendSequence = 0;
    m_receiveSequence = 0;
}

// Takes ownership of the event, which is deleted once its delivery is confirmed or when the queue
// is destroyed. A null event is refused before a sequence number is used up.
bool GameEventManager::addEventToSendQueue(StreamableEvent* event)
{
    if (!event)
        return false;
    event->m_sequenceNumber = m_sendSequence++;
    m_sendQueue.append(event);
    return true;
}

// The caller keeps its own event: what gets queued is the one the type's maker creates from it. A
// type with no maker returns false.
bool GameEventManager::addEvent(const StreamableEvent& event)
{
    GameEventMaker* maker = GameEvent::getEventMaker(event.getType());
    if (!maker)
        return false;
    return addEventToSendQueue(maker->createEvent(event));
}

// The event is unlinked and the manager forgets it, so deleting it falls to the caller. Returns
// null when nothing is waiting.
GameEvent* GameEventManager::getNextRcvdEvent()
{
    return m_receivedEvents.takeHead();
}

// The result is one more than the blocks outstanding, as the last confirmed index lies one behind
// the oldest of them. At the start it is (0 - 31) & 31 = 1 with nothing sent, so the limit of 15
// in transmit lets 14 blocks out. The mask also carries the count over the wrap from 31 to 0.
int GameEventManager::getNumUnconfirmed() const
{
    return (m_nextBlockNumber - m_lastConfirmedIndex) & (kBlockCount - 1);
}

// All or nothing: an event that fails part way is rolled back to the checkpoint, so the stream
// ends after the last complete event and the block can be closed there.
bool GameEventManager::writeGameEvent(BitStream* stream, StreamableEvent& event)
{
    stream->setCheckpoint();
    if (event.serialize(stream) && !stream->hasError()) {
        stream->dropCheckpoint();
        event.logInfo(true, m_connectionId);
        return true;
    }
    stream->rollbackToCheckpoint();
    return false;
}

int GameEventManager::transmit(BitStream* stream, PacketStatus& status, unsigned maxBytes)
{
    SectionWriter section(*stream, maxBytes);
    // The header takes 14 bits: count, index and resend flag. Its room is set aside first because
    // the count is known only after the events are written, and no queue has been touched if it
    // does not fit.
    if (!section.reserve(8 + kBlockIndexBits + 1))
        return 0;

    GameEventList* written = nullptr;
    uint32_t index = 0;
    bool resend = false;
    if (!m_resendQueue.empty()) {
        EventSaveQueueEntry entry = m_resendQueue.front();
        m_resendQueue.pop_front();
        written = new GameEventList;
        while (GameEvent* event = entry.m_events->takeHead()) {
            // Appended before it is written, so that a failing event is not lost. If B fails in a
            // block of A, B, C, the new list holds A and B, and C is moved in behind them,
            // restoring the block in order.
            written->append(event);
            if (!writeGameEvent(stream, static_cast<StreamableEvent&>(*event))) {
                // The block no longer fits: the connection gives the client up.
                written->insertEvents(*entry.m_events);
                // Back to the front, so this block stays ahead of the other lost blocks.
                m_resendQueue.push_front({entry.m_blockIndex, written});
                delete entry.m_events;
                m_streamError = 1;
                return section.abandon();
            }
        }
        delete entry.m_events;
        index = entry.m_blockIndex;
        resend = true;
    } else if (!m_sendQueue.empty() && getNumUnconfirmed() < m_maxUnconfirmed) {
        written = new GameEventList;
        while (!m_sendQueue.empty() && written->count() < kMaxEventsPerBlock) {
            // The cast holds because addEventToSendQueue, the one way into this queue, accepts
            // nothing but streamable events.
            auto* event = static_cast<StreamableEvent*>(m_sendQueue.head());
            if (!writeGameEvent(stream, *event))
                break; // it and everything behind it wait for the next packet
            written->append(m_sendQueue.takeHead());
        }
        // Not even the first event fitted. It is still at the head of the send queue, and no block
        // number has been used, so the numbering keeps no gap that the receiver would wait on.
        if (written->empty()) {
            delete written;
            return section.abandon();
        }
        index = static_cast<uint32_t>(m_nextBlockNumber % kBlockCount);
        ++m_nextBlockNumber;
    } else {
        return section.abandon();
    }

    const int count = written->count();
    status.eventCount = static_cast<uint32_t>(count);
    status.eventBlockIndex = index;
    // From here the save queue owns the block. Blocks are saved in the order they are sent, which
    // is what handlePacketStatus relies on.
    m_saveQueue.push_back({index, written});
    section.fillHeader([&](BitStream& s) {
        s.writeUnsigned(static_cast<unsigned>(count), 8);
        s.writeUnsigned(index, kBlockIndexBits);
        s.writeBool(resend);
    });
    // The slot is emptied for the new use of this index, so that an old list left there cannot
    // pass for the delivery of this block.
    destroyList(m_confirmedBlocks[index]);
    m_confirmedBlocks[index] = nullptr;
    return section.bytesAdded();
}

// The status itself is not looked at: the notice is matched to the oldest saved block by position
// alone. Calls must therefore come in sending order, and for packets that carried a block.
void GameEventManager::handlePacketStatus(PacketStatus&, bool& delivered)
{
    if (m_saveQueue.empty())
        return;
    EventSaveQueueEntry entry = m_saveQueue.front();
    m_saveQueue.pop_front();
    if (delivered) {
        destroyList(m_confirmedBlocks[entry.m_blockIndex]);
        m_confirmedBlocks[entry.m_blockIndex] = entry.m_events;
        // One notice can release several blocks. If block 3 was delivered while 2 was being sent
        // again, 3 waits in its slot, and the delivery of 2 then releases both.
        while (advanceLastConfirmedBlockIndex()) {
        }
    } else {
        m_resendQueue.push_back(entry);
    }
}

bool GameEventManager::advanceLastConfirmedBlockIndex()
{
    const int next = (m_lastConfirmedIndex + 1) % kBlockCount;
    // The next index has not been sent yet, so there is nothing beyond the last confirmed block to
    // release.
    if (next == m_nextBlockNumber % kBlockCount)
        return false;
    GameEventList* list = m_confirmedBlocks[next];
    if (!list)
        return false;
    while (GameEvent* event = list->takeHead()) {
        event->eventReceivedByRemote(&m_connectionId);
        delete event;
    }
    delete list;
    m_confirmedBlocks[next] = nullptr;
    m_lastConfirmedIndex = next;
    return true;
}

bool GameEventManager::readGameEvent(BitStream* stream, StreamableEvent*& event)
{
    event = nullptr;
    const auto type = static_cast<GameEventType>(stream->readUnsigned(kGameEventTypeBits));
    if (stream->hasError())
        return false;
    // A type without a maker ends the read, since nothing in the stream tells how many bits to
    // skip to reach the next event.
    GameEventMaker* maker = GameEvent::getEventMaker(type);
    if (!maker)
        return false;
    StreamableEvent* made = maker->createEvent();
    if (!made->deSerialize(stream)) {
        delete made;
        return false;
    }
    event = made;
    return true;
}

bool GameEventManager::processReceivedPacket(BitStream* stream)
{
    const unsigned count = stream->readUnsigned(8);
    const auto index = static_cast<int32_t>(stream->readUnsigned(kBlockIndexBits));
    stream->readUnsigned(1); // resend bit: nothing depends on it
    if (stream->hasError()) {
        stream->clearError();
        m_streamError = 2;
        return false;
    }
    if (count == 0)
        return true;
    // Events gather in a list of their own until the whole block has parsed. If the third of five
    // is malformed, the first two are destroyed with it and none is handed out.
    auto* block = new GameEventList;
    for (unsigned i = 0; i < count; ++i) {
        StreamableEvent* event = nullptr;
        if (!readGameEvent(stream, event)) {
            stream->clearError();
            destroyList(block);
            m_streamError = 2;
            return false;
        }
        block->append(event);
    }
    // An index still waiting for its turn cannot come again in a correct stream, so a second block
    // under it is a stream error and the first one is kept.
    if (m_receivedBlocks.count(index)) {
        destroyList(block);
        m_streamError = 2;
        return false;
    }
    m_receivedBlocks.emplace(index, block);
    // Releases the unbroken run starting at the expected block. If 1 arrives before 0, it waits in
    // the map, and the arrival of 0 releases both. The expected number keeps counting up, so after
    // 31 comes 32, which is looked up as index 0.
    for (auto it = m_receivedBlocks.find(m_nextExpectedBlock % kBlockCount); it != m_receivedBlocks.end();
         it = m_receivedBlocks.find(m_nextExpectedBlock % kBlockCount)) {
        GameEventList* ready = it->second;
        while (GameEvent* event = ready->takeHead()) {
            // Numbered on release rather than on arrival, so the sequence follows block order even
            // when packets arrive out of order.
            event->m_sequenceNumber = m_receiveSequence++;
            m_receivedEvents.append(event);
        }
        delete ready;
        m_receivedBlocks.erase(it);
        ++m_nextExpectedBlock;
    }
    return true;
}

namespace {

// Cuts the text to the smaller of maxChars and the field less its terminator. A name of 40
// characters with a limit of 31 keeps 31, in a field of at least 32. The size must not be zero, as
// size - 1 would wrap around.
void copyText(char* field, std::size_t size, const std::string& text, std::size_t maxChars)
{
    const std::size_t n = std::min({text.size(), maxChars, size - 1});
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

bool GameEventManager::destroyPlayer(unsigned char playerId)
{
    auto* event = new DestroyPlayerEvent;
    event->m_playerId = playerId;
    return addEventToSendQueue(event);
}

bool GameEventManager::destroyObject(unsigned short networkId)
{
    auto* event = new DestroyObjectEvent;
    event->m_networkId = networkId;
    return addEventToSendQueue(event);
}

bool GameEventManager::createObject(unsigned templateId, unsigned short networkId, bool placed,
                                    const mox2::Vec3& position, const mox2::Vec3& rotation)
{
    auto* event = new CreateObjectEvent;
    event->m_templateId = templateId;
    event->m_networkId = networkId;
    event->m_placed = placed;
    event->m_position = position;
    event->m_rotation = rotation;
    return addEventToSendQueue(event);
}

bool GameEventManager::createMultipleObjects(unsigned templateId, unsigned short firstNetworkId, int count)
{
    auto* event = new CreateMultipleObjectsEvent;
    event->m_templateId = templateId;
    event->m_firstNetworkId = firstNetworkId;
    // The count travels in eight bits and must be from 0 to 255; 300 would be stored as 44.
    event->m_count = static_cast<uint8_t>(count);
    return addEventToSendQueue(event);
}

bool GameEventManager::createPlayerRequest(const std::string& name, int team, int value, bool autoReload)
{
    auto* event = new CreatePlayerEvent;
    copyText(event->m_name, CreatePlayerEvent::kNameSize, name, 31);
    event->m_team = static_cast<uint8_t>(team);
    event->m_skin = static_cast<uint8_t>(value);
    event->m_autoReload = autoReload;
    return addEventToSendQueue(event);
}

bool GameEventManager::execRemoteCommand(const std::string& access, const std::string& command)
{
    // A command too long for its field is refused before anything is allocated, as a shortened
    // command could mean something else. The access text is simply cut to 8 characters.
    if (command.size() >= RemoteCommandEvent::kCommandSize)
        return false;
    auto* event = new RemoteCommandEvent;
    copyText(event->m_access, RemoteCommandEvent::kAccessSize, access, 8);
    copyText(event->m_command, RemoteCommandEvent::kCommandSize, command, 63);
    return addEventToSendQueue(event);
}

// Queues two events, the level first and the session id behind it, so the remote side receives
// them in that order.
bool GameEventManager::sendLevelPath(const std::string& levelPath, const std::string& startup,
                                     const std::string& session, unsigned char timeAllowedOutside,
                                     unsigned char nameTagDistance, unsigned short nameTagDistanceScope,
                                     unsigned char scriptCheck, unsigned short team1Tickets,
                                     unsigned short team2Tickets, unsigned char minPlayers, int gamePlayMode,
                                     unsigned timeLimit)
{
    auto* level = new SetLevelEvent;
    copyText(level->m_levelPath, SetLevelEvent::kTextSize, levelPath, 63);
    copyText(level->m_startupText, SetLevelEvent::kTextSize, startup, 63);
    level->m_timeAllowedOutside = timeAllowedOutside;
    level->m_nameTagDistance = nameTagDistance;
    level->m_nameTagDistanceScope = nameTagDistanceScope;
    level->m_scriptCheck = scriptCheck;
    level->m_team1Tickets = team1Tickets;
    level->m_team2Tickets = team2Tickets;
    level->m_minPlayers = minPlayers;
    level->m_gamePlayMode = gamePlayMode;
    level->m_timeLimit = timeLimit;
    const bool levelQueued = addEventToSendQueue(level);
    auto* id = new SessionIdEvent;
    copyText(id->m_session, SessionIdEvent::kTextSize, session, 63);
    // The id is queued first in this expression, so it goes out whatever levelQueued says.
    return addEventToSendQueue(id) && levelQueued;
}

} // namespace vorn::qz
