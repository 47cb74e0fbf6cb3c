// fuzz-links: connection events replication world transport bitstream io core
// A client's ghost sections, packet after packet, read by one ghost manager
// whose client acknowledged the database: records of the client's own
// object are applied, all others skipped by their length.
#include "GhostFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ghostfuzz::World& world = ghostfuzz::world();
    vorn::qz::GhostManager manager;
    manager.setPlayer(&world.player);
    manager.setClientReady(true);
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& stream) {
        const bool ok = manager.processReceivedPacket(&stream);
        if (ok != (manager.getError() == 0) || stream.hasReferencePoint())
            __builtin_trap();
        return ok;
    });
    return 0;
}
