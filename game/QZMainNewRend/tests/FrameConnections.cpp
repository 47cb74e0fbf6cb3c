/*
 * Pairs a connection with a minimal player that hands out the caller's action buffer. The
 * connection gets a raw pointer, while a map keyed by connection owns the player until
 * deleteClientConnection drops it.
 */
#include "FrameConnections.h"

#include <map>
#include <memory>

#include "net/connection/ClientConnection.h"

namespace gametest {

namespace {

class BufferPlayer : public vorn::qz::INetClientPlayer {
public:
    explicit BufferPlayer(vorn::qz::ActionBuffer* buffer) : m_buffer(buffer) {}
    vorn::qz::ActionBuffer* getActionBuffer() override { return m_buffer; }
    vorn::mox2::world::IObject* getVehicle() override { return nullptr; }
    vorn::mox2::world::IObject* getDefaultCamera() override { return nullptr; }
    bool isAlive() const override { return false; }
    bool isRemote() const override { return true; }
    void setPing(int) override {}

private:
    // Borrowed from the caller and not deleted here, so it must outlive the connection's use of
    // it.
    vorn::qz::ActionBuffer* m_buffer;
};

std::map<vorn::qz::ClientConnection*, std::unique_ptr<BufferPlayer>>& players()
{
    static std::map<vorn::qz::ClientConnection*, std::unique_ptr<BufferPlayer>> bound;
    return bound;
}

} // namespace

vorn::qz::ClientConnection* makeClientConnection(vorn::qz::ActionBuffer* buffer, bool ready)
{
    auto* connection = new vorn::qz::ClientConnection();
    auto player = std::make_unique<BufferPlayer>(buffer);
    connection->setPlayer(player.get());
    connection->setClientReady(ready);
    players()[connection] = std::move(player);
    return connection;
}

void deleteClientConnection(vorn::qz::ClientConnection* connection)
{
    // The connection goes first, so its player pointer is valid throughout its destruction.
    delete connection;
    players().erase(connection);
}

} // namespace gametest
