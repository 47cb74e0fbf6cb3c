#pragma once
// Real client connections for the server game's tests, bound to a player's
// action buffer. Made in a unit of their own: the connection's header and
// the game's enumerations cannot meet in one.

namespace vorn::qz {
class ActionBuffer;
class ClientConnection;
} // namespace vorn::qz

namespace gametest {

// A connection whose player hands out buffer; ready when the client has
// acknowledged the world database.
vorn::qz::ClientConnection* makeClientConnection(vorn::qz::ActionBuffer* buffer, bool ready);
void deleteClientConnection(vorn::qz::ClientConnection* connection);

} // namespace gametest
