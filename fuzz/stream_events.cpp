// fuzz-links: connection events replication transport bitstream io core
// Event sections of a client into the game event stream, packet after
// packet, then every received event handed out and destroyed.
#include "ConnectionSections.h"
#include "net/connection/GameEventManager.h"

using namespace vorn::qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (GameEvent::initEvents(), true);
    (void)ready;
    GameEventManager manager;
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& stream) {
        const bool ok = manager.processReceivedPacket(&stream);
        if (ok != (manager.getError() == 0))
            __builtin_trap();
        while (GameEvent* event = manager.getNextRcvdEvent())
            delete event;
        return ok;
    });
    return 0;
}
