/*
 * Round-trip helpers for event tests: write serializes an event into a fresh stream and keeps
 * copies of the outcome, hexOf and bytesOf turn bytes into text and back, and read rebuilds an
 * event through the maker registered for its type. The makers must be registered before read is
 * called, or it finds none and returns a result without an event.
 */
#pragma once
// Writes events into a bit stream and reads them back the way the event
// stream does: 7-bit type, the maker's event, its deSerialize.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/events/GameEvent.h"

namespace eventtest {

using vorn::mox2::io::BitStream;
using vorn::mox2::io::BSModeRead;

struct Written {
    bool ok = false;
    unsigned bits = 0;
    std::vector<unsigned char> bytes;
    bool errorLeft = false;
};

inline Written write(vorn::qz::StreamableEvent& event, unsigned capacity = 512)
{
    BitStream stream(capacity);
    Written out;
    out.ok = event.serialize(&stream);
    out.bits = stream.getWritePosition();
    out.errorLeft = stream.hasError();
    // Copied out because the stream, and the buffer behind getData, end with this function.
    out.bytes.assign(stream.getData(), stream.getData() + stream.getBytesUsed());
    return out;
}

inline std::string hexOf(const std::vector<unsigned char>& bytes)
{
    std::string text;
    char pair[3];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

inline std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Testing i + 1 drops an odd last digit ("abc" gives only 0xab) and keeps an empty string out
    // of the loop.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct EventDeleter {
    void operator()(vorn::qz::StreamableEvent* e) const { delete e; }
};
using EventPtr = std::unique_ptr<vorn::qz::StreamableEvent, EventDeleter>;

struct Read {
    EventPtr event;
    bool ok = false;
    unsigned bitsRead = 0;
    bool errorLeft = false;
};

// Reads one event from bytes: type, maker, deSerialize.
inline Read read(const std::vector<unsigned char>& bytes)
{
    // One byte more than the data, so the capacity is not zero for empty input.
    BitStream stream(static_cast<unsigned>(bytes.size() + 1));
    stream.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
    stream.setMode(BSModeRead);
    Read out;
    const auto type = static_cast<vorn::qz::GameEventType>(stream.readUnsigned(vorn::qz::kGameEventTypeBits));
    vorn::qz::GameEventMaker* maker = vorn::qz::GameEvent::getEventMaker(type);
    if (!maker)
        return out;
    out.event.reset(maker->createEvent());
    out.ok = out.event->deSerialize(&stream);
    out.bitsRead = stream.getReadPosition();
    out.errorLeft = stream.hasError();
    return out;
}

// Null when no event was read or it is of another class. The Read still owns the event, so the
// pointer must not outlive it.
template <class T>
T* as(const Read& r)
{
    return dynamic_cast<T*>(r.event.get());
}

} // namespace eventtest
