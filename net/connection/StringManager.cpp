/*
 * Sends chat text as timed fragments and rebuilds the text a client sends. Outgoing text enters
 * m_queue through addStringMsg, and repeated calls of updateSendStream cut the front message into
 * events until it is used up. Incoming fragments go through processReceivedEvent, which holds one
 * unfinished message in m_incoming and hands it to the game hook once its announced length has
 * arrived. The two directions share no message state.
 */
#include "net/connection/StringManager.h"

#include <algorithm>
#include <cstring>

#include "core/system/PreciseClock.h"
#include "net/events/ScoreEvents.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz {

StringManager::StringManager(std::function<double()> clock)
    : m_clock(clock ? std::move(clock) : std::function<double()>(&mox2::getPreciseTime))
{
}

bool StringManager::addStringMsg(const std::string& text, SayTarget target, int playerId, bool fromServer,
                                 bool verbatim)
{
    // Both kinds wait in one queue, so a client's line is refused once four messages of either
    // kind are queued, while server texts may go on to sixteen.
    const int limit = fromServer ? MaxServerQueueSize : MaxClientQueueSize;
    if (static_cast<int>(m_queue.size()) >= limit)
        return false;
    ChatMessage message;
    // Longer text is cut to 63 bytes; the zero-filled buffer supplies the terminator.
    message.length = static_cast<int32_t>(std::min<std::size_t>(text.size(), ChatMessage::kMaxQueuedLength));
    std::memcpy(message.text, text.data(), static_cast<std::size_t>(message.length));
    message.target = target;
    message.playerId = playerId;
    message.fromServer = fromServer;
    message.verbatim = verbatim;
    m_queue.push_back(message);
    return true;
}

bool StringManager::say(const std::string& text, SayTarget target)
{
    return addStringMsg(text, target, -1, false, false);
}

ChatFragmentEvent* StringManager::updateSendStream()
{
    if (m_queue.empty())
        return nullptr;
    // A message of 40 characters goes as 15, 15 and 10, at least half a second apart. The time is
    // stored only when a fragment is made.
    const double now = m_clock();
    if (now - m_lastFragmentTime < kFragmentInterval)
        return nullptr;
    m_lastFragmentTime = now;
    ChatMessage& message = m_queue.front();
    const int n = std::min<int>(ChatFragmentEvent::kMaxFragment, message.length - message.progress);
    auto* event = new ChatFragmentEvent;
    event->m_firstFragment = message.progress == 0;
    event->m_serverText = message.fromServer;
    event->m_teamMessage = message.target == 0;
    event->m_verbatim = message.verbatim;
    // A player id of -1 goes out as 255.
    event->m_playerId = static_cast<uint8_t>(message.playerId & 0xFF);
    event->m_totalLength = static_cast<uint8_t>(message.length);
    event->m_fragmentLength = static_cast<uint8_t>(n);
    std::memcpy(event->m_text, message.text + message.progress, static_cast<std::size_t>(n));
    event->m_text[n] = '\0';
    message.progress += n;
    // An empty text also ends here, after a single fragment of length 0.
    if (message.progress == message.length)
        m_queue.pop_front();
    return event;
}

// Returns true while a message is still unfinished as well as when it completes; a refused
// fragment leaves the assembly as it was.
bool StringManager::processReceivedEvent(const ChatFragmentEvent* event, int playerId)
{
    if (!event)
        return false;
    const int fragmentLength = std::min<int>(event->m_fragmentLength, ChatFragmentEvent::kMaxFragment);
    if (!m_assembling) {
        if (!event->m_firstFragment)
            return false;
        // A fragment past the announced total could never complete.
        if (fragmentLength > event->m_totalLength)
            return false;
        m_assembling = true;
        m_incoming = ChatMessage{};
        m_incoming.target = event->m_teamMessage ? 0 : 1;
        std::memcpy(m_incoming.text, event->m_text, static_cast<std::size_t>(fragmentLength));
        m_incoming.length = event->m_totalLength;
        // The sender fields taken from the event are provisional: they are overwritten before the
        // hook sees the message.
        m_incoming.playerId = event->m_serverText ? -1 : event->m_playerId;
        m_incoming.fromServer = event->m_serverText;
        m_incoming.verbatim = event->m_verbatim;
        m_incoming.progress = fragmentLength;
    } else {
        if (event->m_firstFragment)
            return false;
        // The append position comes from the terminator, while progress counts the bytes received.
        // At most 64 characters fit, so the last of the 65 bytes stays zero.
        const auto assembled = static_cast<int>(strnlen(m_incoming.text, ChatMessage::kTextSize));
        if (assembled + fragmentLength > ChatMessage::kTextSize ||
            m_incoming.progress + fragmentLength > m_incoming.length)
            return false;
        std::memcpy(m_incoming.text + assembled, event->m_text, static_cast<std::size_t>(fragmentLength));
        m_incoming.progress += fragmentLength;
    }
    if (m_incoming.progress != m_incoming.length)
        return true;
    // Cleared before the hook runs, so the next fragment has to be a first one.
    m_assembling = false;
    // A client speaks as its connection's player only, never as the server.
    m_incoming.playerId = playerId;
    m_incoming.fromServer = false;
    m_incoming.verbatim = false;
    if (INetGameHook* hook = getNetGameHook())
        hook->handleChatMessage(m_incoming);
    return true;
}

} // namespace vorn::qz
