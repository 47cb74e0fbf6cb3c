// fuzz-links: QZMainNewRend objects connection events world core
// Chat fragments, radio messages and votes of clients, read as events and
// handled by the server game as its event dispatch does, with the votes
// decided and the kick queue emptied after each packet. Packets are a
// 2-byte length and the bits: 3 bits naming the sending connection (0 has
// none, 7 has no player), then events. What the server queues for a client
// is never longer than 63 characters, and a player's text never carries a
// control byte.
#include <algorithm>
#include <memory>
#include <vector>

#include "ConnectionSections.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/PlayerManager.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/ClientConnection.h"
#include "net/events/ScoreEvents.h"

// The test server's doubles hide some overloads on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerDoubles.h"
#pragma GCC diagnostic pop

using namespace vorn;
using namespace vorn::qz;

namespace {

// Stands behind the connections that have a player. It keeps no state, so one instance can serve
// all six of them.
class NetPlayer : public INetClientPlayer {
public:
    ActionBuffer* getActionBuffer() override { return nullptr; }
    mox2::world::IObject* getVehicle() override { return nullptr; }
    mox2::world::IObject* getDefaultCamera() override { return nullptr; }
    bool isAlive() const override { return true; }
    bool isRemote() const override { return true; }
    void setPing(int) override {}
};

// Holds its vehicle by value, so the vehicle has a position to set and lives exactly as long as
// the player.
class Player : public QZPlayer {
public:
    mox2::world::IObject* getVehicle() override { return &vehicle; }
    mox2::world::Object vehicle;
};

class Server : public gametest::TestGameServer {
public:
    using GameServer::m_clientConnections;
    // Drops the connection at once, whatever deliverFirst asks. Pointers to it are dead
    // afterwards, which is why the packet handler looks its sender up afresh for each packet. An
    // unknown id does nothing.
    void closeClientConnection(int connectionId, int reason, const std::string& text, bool deliverFirst) override
    {
        (void)reason, (void)text, (void)deliverFirst;
        auto found = m_clientConnections.find(static_cast<std::uint8_t>(connectionId));
        if (found != m_clientConnections.end()) {
            delete found->second;
            m_clientConnections.erase(found);
        }
    }
    // Traps when a queued message breaks the length limit or carries a control byte. It runs after
    // each handled event, so a failure points at the event that caused it, and once more after the
    // votes and kicks.
    void checkQueues()
    {
        for (auto& [id, connection] : m_clientConnections) {
            for (const ChatMessage& message : connection->strings().queuedMessages()) {
                if (message.length < 0 || message.length > ChatMessage::kMaxQueuedLength)
                    __builtin_trap();
                // Verbatim messages are held only to the length rule. In the others, bytes 1 to 31
                // and 127 trap, while 0 and everything from 128 up pass.
                for (int i = 0; i < message.length && !message.verbatim; ++i) {
                    const auto byte = static_cast<unsigned char>(message.text[i]);
                    if ((byte >= 1 && byte <= 31) || byte == 127)
                        __builtin_trap();
                }
            }
        }
    }
};

// The time that votes see. It moves only when an event arrives, so the same input gives the same
// timing on each run.
double g_now = 0.0;
double fuzzClock()
{
    return g_now;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The player manager and the vote clock last for the whole process, so players added in one
    // run must be taken out again before it ends.
    static const bool ready = [] {
        mox2::world::playerManager = new mox2::world::PlayerManager();
        Vote::setClock(fuzzClock);
        return true;
    }();
    (void)ready;
    g_now = 1000.0;

    // Declared outside the server's block because the connections keep a pointer to it and must be
    // gone first.
    NetPlayer netPlayer;
    std::vector<Player*> players;
    {
        Server server;
        for (int id = 1; id <= 7; ++id) {
            auto* connection = new ClientConnection();
            connection->setConnectionId(id);
            // Connection 5 alone starts with the database not yet sent, which gives the handlers a
            // client that is still joining.
            connection->m_databaseSent = id != 5;
            server.m_clientConnections[static_cast<std::uint8_t>(id)] = connection;
            // Id 7 keeps its connection but gets no player; id 0 has neither.
            if (id == 7)
                continue;
            connection->setPlayer(&netPlayer);
            auto* player = new Player();
            player->setId(id);
            player->setName("P" + std::to_string(id));
            // Ids 1 to 3 play on team 1, 4 and 5 on team 2, and 6 alone on team 3, so votes and
            // team messages meet groups of different sizes.
            player->setTeam(id <= 3 ? 1 : id <= 5 ? 2 : 3);
            player->setIsRemote(true);
            player->setIsConnected(true);
            // Player 2 is the one dead player.
            player->setIsAlive(id != 2);
            // The vehicles stand 30 units apart along x, from 30 for player 1 to 180 for player 6.
            player->vehicle.setAbsolutePosition(mox2::Vec3(static_cast<float>(id * 30), 0.0f, 0.0f));
            mox2::world::playerManager->addPlayer(player);
            players.push_back(player);
        }
        forEachPacket(data, size, [&](mox2::io::BitStream& stream) {
            if (stream.getReadPosition() + 3 > stream.getSizeBits())
                return true;
            const int sender = static_cast<int>(stream.readUnsigned(3));
            // The sender may be missing: id 0 was never connected, and a client kicked after an
            // earlier packet is no longer in the map.
            auto found = server.m_clientConnections.find(static_cast<std::uint8_t>(sender));
            ClientConnection* connection = found == server.m_clientConnections.end() ? nullptr : found->second;
            while (stream.getReadPosition() + kGameEventTypeBits <= stream.getSizeBits()) {
                const unsigned type = stream.readUnsigned(kGameEventTypeBits);
                // Time steps before the event is read, so an event that fails to read still
                // counts. Ten events in the first packet bring the clock from 1000 to 1070.
                g_now += 7.0;
                if (type == unsigned(GEChatFragment)) {
                    ChatFragmentEvent fragment;
                    if (!fragment.deSerialize(&stream))
                        break;
                    // A fragment without a connection is read, to keep the stream aligned, and
                    // then dropped. Sender 7 has a connection but no player and so passes -1.
                    // Radio messages and votes below go to the server with the raw sender id, even
                    // 0.
                    if (connection)
                        connection->strings().processReceivedEvent(&fragment, connection->getPlayer() ? sender : -1);
                } else if (type == unsigned(GERadioMessage)) {
                    RadioMessageEvent radio;
                    if (!radio.deSerialize(&stream))
                        break;
                    server.handleRadioMessageEvent(sender, radio);
                } else if (type == unsigned(GEVote)) {
                    VoteEvent vote;
                    if (!vote.deSerialize(&stream))
                        break;
                    server.handleVoteEvent(sender, vote);
                } else {
                    // The length of any other event is not known here, so the next one could not
                    // be found; the rest of the packet is left.
                    break;
                }
                server.checkQueues();
            }
            stream.clearError();
            // Votes are decided before the kick queue is emptied, so a kick that a vote queues
            // takes effect within the same packet.
            server.updateVoteSystem(0.1f);
            server.kickPlayers();
            server.checkQueues();
            return true;
        });
    }
    // A kicked player was destroyed by the server; the rest are ours to end.
    const auto left = mox2::world::playerManager->getPlayers();
    // Pointers in players may already be dead. They are compared by address with the manager's
    // list and used only when found there.
    for (Player* player : players) {
        if (std::find(left.begin(), left.end(), static_cast<mox2::world::IPlayer*>(player)) == left.end())
            continue;
        // Taken out of the manager before the release, since the manager outlives this run and
        // would otherwise keep a dead pointer into the next.
        mox2::world::playerManager->removePlayer(player);
        player->release();
    }
    return 0;
}
