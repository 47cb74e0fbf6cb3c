// fuzz-links: connection events replication world transport bitstream io core
// Whole client packets through a connection: the header, then every section
// the mask names, read by its manager in id order; received events are
// handed out and destroyed, and a packet is built after each one.
#include "GhostFuzz.h"
#include "net/connection/ClientConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (vorn::qz::GameEvent::initEvents(), true);
    (void)ready;
    ghostfuzz::World& world = ghostfuzz::world();
    vorn::qz::ClientConnection connection;
    connection.setPlayer(&world.player);
    connection.setClientReady(true);
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& packet) {
        if (!connection.setReceivedPacket(packet.getData(), packet.getBytesUsed()))
            __builtin_trap();
        const bool ok = connection.processReceivedPacket() && connection.processReceivedSections();
        if (connection.receiveStream().hasError())
            __builtin_trap();
        while (vorn::qz::GameEvent* event = connection.gameEvents().getNextRcvdEvent())
            delete event;
        if (ok && !connection.transmitMsgs())
            return false;
        return ok;
    });
    return 0;
}
