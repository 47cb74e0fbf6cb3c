#pragma once
// How the network library reaches the game above it. The game server
// implements IGameNetworked (its IGameServer derives from it, so the object
// it answers for IID_IGameServer is an IGameNetworked as well) and registers
// a hook when it becomes the running game; while none is registered, every
// step that tells the game something is skipped.

#include "core/classes/IBase.h"

namespace vorn::mox2::io {
struct NetworkableDescriptor;
}
namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz {

struct ChatMessage;

inline constexpr unsigned IID_IGameServer = 120001;
inline constexpr unsigned IID_IGameClient = 120002;
inline constexpr unsigned IID_IGameNetworked = 120003;

class IGameNetworked : public mox2::IBase {
public:
    virtual void confirmGhost(int connectionId, unsigned networkId) = 0;
    virtual void confirmReset(int connectionId) = 0;
    // Replicate to every client, to clients by relevance, or no longer.
    virtual void addStaticGhost(mox2::io::NetworkableDescriptor* descriptor) = 0;
    virtual void addScopableGhost(mox2::io::NetworkableDescriptor* descriptor) = 0;
    virtual void removeGhost(mox2::io::NetworkableDescriptor* descriptor) = 0;
};

class INetGameHook {
public:
    // The game object, asked for the game's interfaces.
    virtual mox2::IBase* getGameObject() = 0;
    // A client's whole chat message, for the game to show and relay.
    virtual void handleChatMessage(ChatMessage& message) { (void)message; }
    // Brings a replicated object back into the world, or takes it out.
    virtual void enableObject(mox2::world::IObject* object, bool announce) { (void)object, (void)announce; }
    virtual void disableObject(mox2::world::IObject* object, bool announce) { (void)object, (void)announce; }
    // Puts the object at the front of the game's scout cameras.
    virtual void placeScoutCamera(mox2::world::IObject* object) { (void)object; }

protected:
    ~INetGameHook() = default;
};

// The game registers itself when it starts and unregisters (null) before it
// goes.
void setNetGameHook(INetGameHook* hook);
INetGameHook* getNetGameHook();

// The running game asked for IID_IGameServer, or null.
IGameNetworked* getGameServerNotices();

} // namespace vorn::qz
