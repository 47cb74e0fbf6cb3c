#pragma once
// Fuzz input for the connection's section readers: a run of packets, each a
// 16-bit little-endian length and its bytes, every packet read by one
// manager in turn as a connection does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/bitstream/BitStream.h"

template <class ReadOne>
void forEachPacket(const uint8_t* data, size_t size, ReadOne readOne)
{
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at += 2;
        if (length > size - at || length > 1024)
            return;
        std::vector<unsigned char> buffer(length + 1);
        vorn::mox2::io::BitStream stream(buffer.data(), static_cast<unsigned>(buffer.size()));
        stream.setData(data + at, static_cast<unsigned>(length));
        stream.setMode(vorn::mox2::io::BSModeRead);
        at += length;
        const bool ok = readOne(stream);
        // A reader never leaves an error behind nor reads past the end.
        if (stream.hasError() || stream.getReadPosition() > stream.getSizeBits())
            __builtin_trap();
        if (!ok)
            return;
    }
}
