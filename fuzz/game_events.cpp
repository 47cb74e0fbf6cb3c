// fuzz-links: events bitstream core
// Game events read one after another from arbitrary bytes, as the event
// stream does: 7-bit type, the maker's event, its deSerialize. Every event
// read is copied through its maker, written into a small limited stream and
// read back. Nothing may read or write outside the buffers.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/events/GameEvent.h"

using namespace vorn::mox2::io;
using namespace vorn::qz;

namespace {

void writeAndReadBack(StreamableEvent& event)
{
    BitStream out(200);
    if (!event.serialize(&out) || out.hasError())
        return;
    out.setMode(BSModeRead);
    const auto type = static_cast<GameEventType>(out.readUnsigned(kGameEventTypeBits));
    if (type != event.getType())
        __builtin_trap();
    GameEventMaker* maker = GameEvent::getEventMaker(type);
    StreamableEvent* again = maker->createEvent();
    // What we wrote we must read.
    if (!again->deSerialize(&out))
        __builtin_trap();
    delete again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (GameEvent::initEvents(), true);
    (void)ready;
    if (size > 4096)
        return 0;
    std::vector<unsigned char> buffer(size + 1);
    BitStream in(buffer.data(), static_cast<unsigned>(size));
    in.setData(data, static_cast<unsigned>(size));
    in.setMode(BSModeRead);
    while (in.getReadPosition() + kGameEventTypeBits <= in.getSizeBits()) {
        const auto type = static_cast<GameEventType>(in.readUnsigned(kGameEventTypeBits));
        std::ostringstream text;
        text << type;
        GameEventMaker* maker = GameEvent::getEventMaker(type);
        if (!maker)
            break;
        StreamableEvent* event = maker->createEvent();
        const bool ok = event->deSerialize(&in);
        if (in.hasError())
            __builtin_trap(); // deSerialize always clears the error
        if (ok) {
            StreamableEvent* copy = maker->createEvent(*event);
            writeAndReadBack(*copy);
            delete copy;
        }
        delete event;
        if (!ok)
            break;
    }
    return 0;
}
