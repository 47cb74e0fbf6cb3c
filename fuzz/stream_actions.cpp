// fuzz-links: connection events replication transport bitstream io core
// Player-action sections of a client into a player's action buffer; the
// numbers handed on only ever grow.
#include "ConnectionSections.h"
#include "net/connection/PlayerAction.h"

using namespace vorn::qz;

namespace {

struct Player : INetPlayer {
    ActionBuffer buffer;
    ActionBuffer* getActionBuffer() override { return &buffer; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Player player;
    PlayerActionManager manager;
    manager.setPlayer(&player);
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& stream) { return manager.processReceivedPacket(&stream); });
    int64_t last = INT64_MIN;
    for (const ActionBufferEntry& entry : player.buffer.actions()) {
        if (entry.action.number <= last)
            __builtin_trap();
        last = entry.action.number;
        vorn::mox2::io::PlayerInput input;
        entry.action.get(input);
    }
    return 0;
}
