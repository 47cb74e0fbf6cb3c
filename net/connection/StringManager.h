#pragma once
// Chat lines and server texts of one client connection, cut into fragments
// of at most 15 characters that ride the reliable event stream, at most one
// every half second; and the fragments a client sends, put back together
// and handed to the game as one message.

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace vorn::qz {

class ChatFragmentEvent;

// 0 the sender's team, any other value everybody.
using SayTarget = int32_t;

struct ChatMessage {
    static constexpr int kMaxQueuedLength = 63;
    static constexpr int kTextSize = 64;

    SayTarget target = 1;
    char text[kTextSize + 1] = {};
    int32_t length = 0;
    int32_t playerId = -1;
    bool fromServer = false;
    bool verbatim = false;
    int32_t progress = 0;
};

class StringManager {
public:
    static constexpr int MaxClientQueueSize = 4;
    static constexpr int MaxServerQueueSize = 16;
    static constexpr double kFragmentInterval = 0.5;

    // The clock is the precise clock unless a test passes its own.
    explicit StringManager(std::function<double()> clock = {});

    bool addStringMsg(const std::string& text, SayTarget target, int playerId, bool fromServer, bool verbatim);
    bool say(const std::string& text, SayTarget target);
    // The next fragment to send, owned by the caller, or null.
    ChatFragmentEvent* updateSendStream();
    // A client's fragment; `playerId` is the sending connection's player,
    // -1 when it has none: the message speaks as that and nobody else.
    bool processReceivedEvent(const ChatFragmentEvent* event, int playerId);
    bool shouldDisplayChokeMessage() const { return false; }

    int queuedCount() const { return static_cast<int>(m_queue.size()); }
    const std::list<ChatMessage>& queuedMessages() const { return m_queue; }
    bool assembling() const { return m_assembling; }

private:
    std::function<double()> m_clock;
    std::list<ChatMessage> m_queue;
    bool m_assembling = false;
    ChatMessage m_incoming;
    double m_lastFragmentTime = -100.0;
};

} // namespace vorn::qz
