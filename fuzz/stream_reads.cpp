// fuzz-links: io
// Typed reads of strings, vectors and name maps from arbitrary bytes: every
// count and length is bounded by what the stream holds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/strings/StringUtils.h"
#include "io/streams/MemStream.h"
#include "io/streams/StreamIO.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

// Copies the input into one stream and lets four passes decode the same bytes as different types.
// Read results are ignored, since a refused read is as acceptable as a complete one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 1,048,576 bytes are skipped, which also keeps the narrowing cast of the size
    // below lossless.
    if (size > (1u << 20))
        return 0;
    IMemStream* stream = new MemStream();
    if (size)
        stream->write(data, static_cast<unsigned int>(size));
    for (int pass = 0; pass < 4; ++pass) {
        // The previous pass leaves the position wherever its reads stopped, so without this rewind
        // later types would start mid-input.
        stream->seek(SOBegin, 0);
        switch (pass) {
        case 0: {
            std::string text;
            std::wstring wide;
            safeRead(stream, text);
            // Continues where the narrow string's read ended, not at the start.
            safeRead(stream, wide);
            break;
        }
        case 1: {
            std::vector<std::string> strings;
            safeRead(stream, strings);
            break;
        }
        case 2: {
            std::vector<int> numbers;
            safeReadBytes(stream, numbers);
            break;
        }
        default: {
            std::map<std::string, std::string, NoCaseStringCompare> names;
            safeRead(stream, names);
            break;
        }
        }
    }
    stream->release();
    return 0;
}
