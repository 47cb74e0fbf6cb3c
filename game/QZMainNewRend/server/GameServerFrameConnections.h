#pragma once
// What the server frame reads of a client connection. The connection's
// header cannot share a translation unit with the game's enumerations (both
// name a connection type), so the frame reaches it through these.

namespace vorn::qz {

class ActionBuffer;
class ClientConnection;

// Whether the client acknowledged the world database.
bool isConnectionReady(const ClientConnection* connection);
// The action buffer of the player bound to the connection; null without one.
ActionBuffer* connectionActionBuffer(ClientConnection* connection);

} // namespace vorn::qz
