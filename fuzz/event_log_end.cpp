// fuzz-links: QZMainNewRend
// The start-up reads back the event log a killed server left: any bytes,
// plain or as a zlib stream, must give an answer, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/QZMainNewRend/server/EventLogCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: deflated or plain, and how many bytes a read gives.
    const bool compressed = (data[0] & 1) != 0;
    const size_t step = 1 + (data[0] >> 1);
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const vorn::qz::EventLogReader read = [=](uint64_t offset, unsigned char* buffer, size_t wanted) -> long {
        if (offset >= length)
            return 0;
        size_t n = length - static_cast<size_t>(offset);
        n = n < wanted ? n : wanted;
        n = n < step ? n : step;
        std::memcpy(buffer, bytes + offset, n);
        return static_cast<long>(n);
    };
    (void)vorn::qz::eventLogIsWhole(length, compressed, read);
    return 0;
}
