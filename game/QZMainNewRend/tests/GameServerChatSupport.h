#pragma once
// A server game with real client connections and players for the chat,
// radio, vote and ban tests: what each connection was sent is read back
// from its string manager and, through a receiving event stream, from its
// game events.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/Object.h"
#include "game/objects/services/QZPlayer.h"
#include "net/bitstream/BitStream.h"
#include "net/connection/ClientConnection.h"
#include "net/events/GameEvent.h"
#include "net/events/ScoreEvents.h"

namespace chattest {

using namespace vorn;

// The connection's side of a player: the tests only ask whether there is one.
class NetPlayer : public qz::INetClientPlayer {
public:
    qz::ActionBuffer* getActionBuffer() override { return nullptr; }
    mox2::world::IObject* getVehicle() override { return nullptr; }
    mox2::world::IObject* getDefaultCamera() override { return nullptr; }
    bool isAlive() const override { return true; }
    bool isRemote() const override { return true; }
    void setPing(int) override {}
};

// A player record whose vehicle is a plain object at a chosen place.
class Player : public qz::QZPlayer {
public:
    mox2::world::IObject* getVehicle() override { return vehicle.get(); }
    void placeAt(const mox2::Vec3& position)
    {
        if (!vehicle)
            vehicle = std::make_unique<mox2::world::Object>();
        vehicle->setAbsolutePosition(position);
    }
    std::unique_ptr<mox2::world::Object> vehicle;
};

// The server game of the tests, its members open to them.
class ChatServer : public gametest::TestGameServer {
public:
    using GameServer::connectionPlayer;
    using GameServer::m_clientConnections;
    using GameServer::m_eventLogger;
    using GameServer::m_kickQueue;
    using GameServer::m_kickVote;
    using GameServer::m_mapVote;
    using GameServer::m_mapVotes;
    using GameServer::m_netServer;
    using GameServer::m_teamKickVotes;

    // The kick sequence is what these tests watch, not the kill and the
    // player's end themselves.
    bool destroyPlayer(int) override
    {
        calls.push_back("destroyPlayer");
        return true;
    }
    bool killPlayer(vorn::qz::QZPlayer*, bool) override
    {
        calls.push_back("killPlayer");
        return true;
    }
    bool exitVehicle(vorn::qz::QZPlayer*, bool) override
    {
        calls.push_back("exitVehicle");
        return false;
    }
    bool destroyObject(mox2::world::IObject*) override
    {
        calls.push_back("destroyObject");
        return true;
    }
    // The join's close recorded, and what it does to the table.
    std::string getClientIdentity(int connectionId) const override
    {
        auto found = identities.find(connectionId);
        return found == identities.end() ? std::string() : found->second;
    }
    std::map<int, std::string> identities;
    void closeClientConnection(int connectionId, int reason, const std::string& text, bool) override
    {
        calls.push_back("closeClientConnection " + std::to_string(connectionId) + " " + std::to_string(reason) + " " +
                        text);
        auto found = m_clientConnections.find(static_cast<std::uint8_t>(connectionId));
        if (found != m_clientConnections.end()) {
            delete found->second;
            m_clientConnections.erase(found);
        }
    }
    ~ChatServer() override
    {
        for (auto& [id, connection] : m_clientConnections)
            delete connection;
        m_clientConnections.clear(); // the game server deletes what is left
    }
    // The client side of each connection's event stream.
    std::map<int, std::unique_ptr<qz::GameEventManager>> receivers;

    int callCount(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call == name;
        return count;
    }
};

struct ClientSpec {
    int id = 1;
    std::string name = "Player";
    int team = 1;
    bool ready = true;
    bool withPlayer = true;
    bool alive = true;
    mox2::Vec3 position{};
    bool ai = false;
};

// Connections and players of one test; the players leave the player
// manager with it.
class World {
public:
    World() { drivertest::startEngineOnce(); }
    ~World()
    {
        for (Player* player : m_players) {
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
    }

    // A connection of the id with (unless asked otherwise) a player of the
    // same id.
    Player* add(ChatServer& server, const ClientSpec& spec)
    {
        auto* connection = new qz::ClientConnection();
        connection->setConnectionId(spec.id);
        connection->m_databaseSent = spec.ready;
        server.m_clientConnections[static_cast<std::uint8_t>(spec.id)] = connection;
        if (!spec.withPlayer)
            return nullptr;
        connection->setPlayer(&m_netPlayer);
        return addPlayer(spec);
    }

    // Hands a player's end over to the server game (its destroyPlayer).
    void forget(const qz::QZPlayer* player)
    {
        m_players.erase(std::remove(m_players.begin(), m_players.end(), player), m_players.end());
    }

    // A player without a connection (a bot, or one whose client is gone).
    Player* addPlayer(const ClientSpec& spec)
    {
        auto* player = new Player();
        player->setId(spec.id);
        player->setName(spec.name);
        player->setTeam(spec.team);
        player->setIsRemote(!spec.ai);
        player->setIsAIPlayer(spec.ai);
        player->setIsConnected(true);
        player->setIsAlive(spec.alive);
        player->placeAt(spec.position);
        mox2::world::playerManager->addPlayer(player);
        m_players.push_back(player);
        return player;
    }

private:
    NetPlayer m_netPlayer;
    std::vector<Player*> m_players;
};

// The chat messages a connection's string manager holds to send.
inline std::vector<qz::ChatMessage> chatOf(ChatServer& server, int connectionId)
{
    const auto& queued =
        server.m_clientConnections.at(static_cast<std::uint8_t>(connectionId))->strings().queuedMessages();
    return {queued.begin(), queued.end()};
}

inline std::string textOf(const qz::ChatMessage& message)
{
    return std::string(message.text, static_cast<std::size_t>(message.length));
}

// The game events queued for a connection, as a client reads them.
inline std::vector<std::unique_ptr<qz::GameEvent>> eventsOf(ChatServer& server, int connectionId)
{
    qz::ClientConnection& connection = *server.m_clientConnections.at(static_cast<std::uint8_t>(connectionId));
    mox2::io::BitStream out(4096);
    qz::PacketStatus status;
    connection.gameEvents().transmit(&out, status, 4096);
    std::vector<unsigned char> bytes(out.getData(), out.getData() + (out.getSizeBits() + 7) / 8);
    mox2::io::BitStream in(static_cast<unsigned>(bytes.size() + 1));
    in.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
    in.setMode(mox2::io::BSModeRead);
    std::unique_ptr<qz::GameEventManager>& receiver = server.receivers[connectionId];
    if (!receiver)
        receiver = std::make_unique<qz::GameEventManager>();
    std::vector<std::unique_ptr<qz::GameEvent>> events;
    if (bytes.empty() || !receiver->processReceivedPacket(&in))
        return events;
    while (qz::GameEvent* event = receiver->getNextRcvdEvent())
        events.emplace_back(event);
    return events;
}

template <class Event>
std::vector<Event> eventsOfType(ChatServer& server, int connectionId)
{
    std::vector<Event> found;
    for (const auto& event : eventsOf(server, connectionId)) {
        if (auto* wanted = dynamic_cast<Event*>(event.get()))
            found.push_back(*wanted);
    }
    return found;
}

} // namespace chattest
