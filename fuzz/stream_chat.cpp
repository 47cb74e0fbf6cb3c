// fuzz-links: connection events replication transport bitstream io core
// Chat fragments of a client, read as events and put together by a string
// manager; a completed message never claims more than its 64 characters.
#include <cstring>

#include "ConnectionSections.h"
#include "net/connection/StringManager.h"
#include "net/events/ScoreEvents.h"
#include "net/replication/GameNetworked.h"

using namespace vorn::qz;

namespace {

struct Game : INetGameHook {
    vorn::mox2::IBase* getGameObject() override { return nullptr; }
    void handleChatMessage(ChatMessage& message) override
    {
        if (message.length > ChatMessage::kTextSize || message.text[ChatMessage::kTextSize] != '\0' ||
            message.playerId != 3 || message.fromServer)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game game;
    setNetGameHook(&game);
    StringManager manager;
    forEachPacket(data, size, [&](vorn::mox2::io::BitStream& stream) {
        while (stream.getReadPosition() + kGameEventTypeBits <= stream.getSizeBits()) {
            if (stream.readUnsigned(kGameEventTypeBits) != unsigned(GEChatFragment))
                break;
            ChatFragmentEvent fragment;
            if (!fragment.deSerialize(&stream))
                break;
            manager.processReceivedEvent(&fragment, 3);
        }
        stream.clearError();
        return true;
    });
    setNetGameHook(nullptr);
    return 0;
}
