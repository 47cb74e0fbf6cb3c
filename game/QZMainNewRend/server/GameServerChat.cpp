// Chat and radio of the server game: typed chat echoed to the console and to
// remote administrators, logged and routed to the clients, private texts,
// and radio phrases to the own team or to those nearby, also heard by bots.

#include <cstring>

#include "console/Console.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "console/RemoteConsoleServices.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/ClientConnection.h"
#include "net/events/ScoreEvents.h"

namespace vorn::qz {

namespace {

// Texts players send lose their control bytes before anyone shows them;
// letters above 127 stay.
void replaceControlBytes(char* text, std::size_t length)
{
    // The length is left unchanged, and a NUL byte passes through as it is. Tab (9) and line feed
    // (10) fall in the replaced range, so "a\nb" becomes "a?b".
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte >= 1 && byte <= 31) || byte == 127)
            text[i] = '?';
    }
}

// Takes the string by value, so the caller's text or player name keeps its original bytes.
std::string withoutControlBytes(std::string text)
{
    replaceControlBytes(text.data(), text.size());
    return text;
}

mox2::io::ConsoleInfoServer* activeConsoleInfo()
{
    IGameDriver* driver = gameDriver();
    return driver ? driver->getActiveConsoleInfo() : nullptr;
}

// Serves twice in radioMessage: as the hearing distance for clients when a phrase is not
// broadcast, and as the default range told to the bots for a message without a table row.
constexpr float kLocalRadioRange = 70.0f;

// What the bots are told of a human's radio message.
struct AIRadioRow {
    int message;
    float range;
    int messagingType;
    int last;
};
// A message found here replaces the default row as a whole. Message 88, for instance, goes to the
// bots with range 15 and last 6 instead of 70 and 100.
constexpr AIRadioRow kAIRadioRows[] = {
    {8, 100.0f, 3, 100},  // RMPickup
    {9, 0.0f, 0, 100},    // RMReinforcement
    {86, 10.0f, 0, 100},  // RMLocalBailOut
    {88, 15.0f, 0, 6},    // RMLocalHoldPosition
    {92, 15.0f, 0, 4},    // RMLocalFollowMe
    {93, 15.0f, 0, 100},  // RMLocalGo
};

mox2::Vec3 vehiclePosition(QZPlayer* player)
{
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    return vehicle ? vehicle->getAbsolutePosition() : mox2::Vec3();
}

} // namespace

// Returns null for an id out of range, an unknown connection or one that has no player yet, so
// callers must test the result.
QZPlayer* GameServer::connectionPlayer(int connectionId)
{
    // The map key is one byte, so the range is checked before the cast; otherwise 256 would wrap
    // to 0 and find someone else's connection.
    if (connectionId < 0 || connectionId > 255)
        return nullptr;
    auto found = m_clientConnections.find(static_cast<std::uint8_t>(connectionId));
    if (found == m_clientConnections.end() || !found->second->getPlayer())
        return nullptr;
    // A client's player carries the connection's id.
    return getQZPlayer(getPlayer(connectionId));
}

void GameServer::logChat(QZPlayer* player, int team, const std::string& text)
{
    if (!m_eventLogger || !m_eventLogger->isOpen())
        return;
    m_eventLogger->beginEvent("chat", player);
    m_eventLogger->addEventParam("team", team);
    m_eventLogger->addEventParam("text", text);
    m_eventLogger->endEvent();
}

void GameServer::handleChatMessage(ChatMessage& message)
{
    // The length is measured within the buffer, so the text need not arrive terminated.
    const std::size_t length = strnlen(message.text, ChatMessage::kTextSize);
    message.text[length] = '\0';
    // Server texts keep their line feeds; players' texts lose control bytes.
    if (!message.verbatim)
        replaceControlBytes(message.text, length);
    const std::string text(message.text, length);

    const bool toEveryone = message.target != 0;
    const int sender = message.playerId;
    bool senderKnown = false;
    int senderTeam = 0;
    // Only a player's own chat is echoed and logged. Server and verbatim texts skip this block,
    // which also leaves senderKnown false for them.
    if (!message.fromServer && !message.verbatim && sender != -1) {
        if (QZPlayer* player = connectionPlayer(sender)) {
            senderKnown = true;
            senderTeam = player->getTeam();
            // The global prefix wins over the team. A team message "hi" from Ann on team 2 gives
            // "-- [BLUE] Ann: hi", and a team other than 1 or 2 is shown as SPEC.
            const char* prefix = toEveryone         ? "-- [Global] "
                                 : senderTeam == 1 ? "-- [RED] "
                                 : senderTeam == 2 ? "-- [BLUE] "
                                                   : "-- [SPEC] ";
            const std::string line = prefix + withoutControlBytes(player->getName()) + ": " + text + "\n";
            addTextToChatWindow(line);
            if (mox2::io::ConsoleInfoServer* info = activeConsoleInfo())
                info->getPending().push_back(line);
            // Global chat is logged under team 0, whatever team the sender is on.
            logChat(player, toEveryone ? 0 : senderTeam, text);
        }
    }

    // A team message without a known sender has no team to reach.
    if (!toEveryone && !senderKnown)
        return;
    for (auto& [id, connection] : m_clientConnections) {
        if (!connection->m_databaseSent)
            continue;
        QZPlayer* receiver = connectionPlayer(id);
        // With a real sender, the sender's own connection and those without a player are skipped.
        // With sender -1, a connection without a player still gets a text meant for everyone.
        if (sender != -1 && (!receiver || receiver->getId() == sender))
            continue;
        if (!toEveryone && (!receiver || receiver->getTeam() != senderTeam))
            continue;
        connection->strings().addStringMsg(text, message.target, sender, message.fromServer, message.verbatim);
    }
}

void GameServer::addTextToChatWindow(const std::string& text)
{
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->output(text);
}

void GameServer::say(int senderId, const std::string& text, bool teamOnly, bool serverText)
{
    if (mox2::io::ConsoleInfoServer* info = activeConsoleInfo()) {
        // Only what a player gave loses its control bytes; the server's own
        // texts end in a line break that a remote administrator's line has no
        // use for.
        if (mox2::world::IPlayer* player = getPlayer(senderId)) {
            info->getPending().push_back("Msg : " + withoutControlBytes(player->getName()) + " : " +
                                         withoutControlBytes(text));
        } else {
            std::string line = "Msg : " + text;
            // The line holds at least the "Msg : " prefix, so back() has a character to read even
            // when the text is empty. One trailing line feed is dropped, no more.
            if (line.back() == '\n')
                line.pop_back();
            info->getPending().push_back(line);
        }
    }
    // The text ends at its first NUL or at the queue limit, whichever comes first; if nothing
    // remains, no message is routed.
    const std::size_t length =
        std::min<std::size_t>(strnlen(text.c_str(), text.size()), ChatMessage::kMaxQueuedLength);
    if (length == 0)
        return;
    ChatMessage message;
    // Target 0 means the sender's team, and handleChatMessage treats other values as everyone.
    message.target = teamOnly ? 0 : 1;
    std::memcpy(message.text, text.data(), length);
    message.length = static_cast<std::int32_t>(length);
    message.playerId = senderId;
    message.fromServer = senderId == -1;
    message.verbatim = serverText;
    handleChatMessage(message);
}

void GameServer::serverMessage(const std::string& text)
{
    // Sender -1 together with the verbatim flag keeps line feeds and bypasses the chat echo and
    // the event log.
    say(-1, text, false, true);
}

void GameServer::sayClient(int playerId, const std::string& text)
{
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    // The local human player is not served through a connection here, so the call ends without
    // sending.
    if (local && local->getId() == playerId)
        return;
    if (playerId < 0 || playerId > 255)
        return;
    auto found = m_clientConnections.find(static_cast<std::uint8_t>(playerId));
    if (found == m_clientConnections.end() || !found->second->m_databaseSent)
        return;
    found->second->strings().addStringMsg(withoutControlBytes(text), 1, playerId, true, true);
}

bool GameServer::closeToPos(QZPlayer* player, const mox2::Vec3& position, float radius)
{
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle)
        return false;
    // Squared lengths are compared, which avoids a square root, and the edge counts as near: with
    // radius 70, an offset of (42, 56, 0) gives 4900 against 4900 and is accepted.
    const mox2::Vec3 offset = vehicle->getAbsolutePosition() - position;
    return offset.lengthSquared() <= radius * radius;
}

// Looks for a speaker in order: the sender's connection, the bot named by m_aiRadioId, then the
// first player that is not remote. m_aiRadioId must be set before the call and holds for that one
// call. The result is -1 on every path.
int GameServer::radioMessage(int senderId, int message, bool broadcast)
{
    const int aiSpeaker = m_aiRadioId;
    const bool senderConnected =
        senderId >= 0 && senderId <= 255 && m_clientConnections.count(static_cast<std::uint8_t>(senderId)) > 0;
    QZPlayer* speaker = nullptr;
    if (senderConnected)
        speaker = connectionPlayer(senderId);
    else if (aiSpeaker != -1)
        speaker = getQZPlayer(getPlayer(aiSpeaker));
    if (!speaker && mox2::world::playerManager) {
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers()) {
            if (!player->getIsRemote()) {
                speaker = getQZPlayer(player);
                break;
            }
        }
    }
    const int team = speaker ? speaker->getTeam() : -1;

    // A dead speaker's message reaches neither clients nor bots. Without a speaker the team is -1,
    // and a message that is not broadcast reaches no client.
    if (!speaker || speaker->isAlive()) {
        RadioMessageEvent event;
        event.m_messageId = static_cast<std::uint16_t>(message);
        event.m_broadcast = broadcast;
        // The bot's id takes precedence over senderId. The field is one byte, so a sender of -1
        // travels as 255.
        event.m_senderId = static_cast<std::uint8_t>(aiSpeaker != -1 ? aiSpeaker : senderId);
        const mox2::Vec3 position = vehiclePosition(speaker);
        for (auto& [id, connection] : m_clientConnections) {
            QZPlayer* receiver = connectionPlayer(id);
            if (!connection->m_databaseSent || !receiver || receiver->getId() == senderId)
                continue;
            const bool reaches = broadcast ? receiver->getTeam() == team
                                           : speaker && closeToPos(receiver, position, kLocalRadioRange);
            if (reaches)
                connection->gameEvents().addEvent(event);
        }

        // The AI radio, when the level has one; a bot's own message is not
        // handed back to the bots.
        ai::AIRadio* radio = ai::AIRadio::m_instance;
        if (getIsAiLevel() && radio && speaker && aiSpeaker == -1) {
            // Defaults for a message without a row. A listed message is passed on with broadcast
            // false, even if the clients received it as a team broadcast.
            AIRadioRow row{message, kLocalRadioRange, 0, 100};
            bool listed = false;
            for (const AIRadioRow& known : kAIRadioRows) {
                if (known.message == message) {
                    row = known;
                    listed = true;
                }
            }
            // The radio ignores kinds it does not know.
            radio->sendMessage(static_cast<menu::RadioMessage>(message), team, speaker->getId(), position,
                               row.range, 0.0f, listed ? false : broadcast, !listed,
                               static_cast<ai::Messaging_Type>(row.messagingType), row.last);
        }
    }
    // Cleared even if nothing was sent, so that the next human message is not attributed to this
    // bot.
    m_aiRadioId = -1;
    return -1;
}

void GameServer::handleRadioMessageEvent(int connectionId, const RadioMessageEvent& event)
{
    QZPlayer* player = connectionPlayer(connectionId);
    if (!player)
        return;
    // The event's speaker byte is the client's claim; the sender speaks.
    radioMessage(connectionId, event.m_messageId, event.m_broadcast);
    // The entry is written after radioMessage whatever its outcome, so a dead player's attempt is
    // logged too.
    if (m_eventLogger && m_eventLogger->isOpen()) {
        m_eventLogger->beginEvent("radioMessage", player);
        m_eventLogger->addEventParam("message", static_cast<int>(event.m_messageId));
        m_eventLogger->addEventParam("broadcast", event.m_broadcast ? 1 : 0);
        m_eventLogger->endEvent();
    }
}

} // namespace vorn::qz
