/*
 * Turns strings, boxes and vectors into bytes on a stream and back, and holds the position
 * arithmetic for seekable streams. The public overloads are thin: strings go through one of the
 * templates in the unnamed namespace, which handle narrow and wide text alike and differ in how
 * they treat a bad length. Floats are gathered in a local buffer first, so a box or vector is
 * decoded only after its bytes were fetched. Nothing is rewound on failure, so a stream may be
 * left partway through a value.
 */
#include "io/streams/StreamIO.h"

#include <climits>

namespace vorn::mox2::io {

bool calcSeek(SeekOrigin origin, int offset, unsigned int size, unsigned int& position)
{
    // 64-bit arithmetic keeps a large position plus offset from overflowing before the range
    // check. With size 100 and position 40, SOCurrent -50 gives -10 and is refused, while SOEnd
    // -10 gives 90.
    int64_t target = 0;
    switch (origin) {
    case SOBegin:
        target = offset;
        break;
    case SOCurrent:
        target = static_cast<int64_t>(position) + offset;
        break;
    case SOEnd:
        if (offset > 0)
            return false;
        target = static_cast<int64_t>(size) + offset;
        break;
    default:
        return false;
    }
    // A target equal to size is allowed: it is the end position, where the next write appends.
    if (target < 0 || target > static_cast<int64_t>(size))
        return false;
    position = static_cast<unsigned int>(target);
    return true;
}

namespace {

template <typename Char>
bool writeText(IStream* stream, const std::basic_string<Char>& value)
{
    // The limit is 536870911 characters for both kinds of text, so even four bytes each make
    // 2147483644, which still fits an int.
    if (value.size() > 0x7FFFFFFFu / sizeof(uint32_t))
        return false; // the length would not fit its 32-bit field
    const int length = static_cast<int>(value.size());
    // The prefix counts characters, not bytes: a wide "ab" is written as 2 followed by 8 bytes.
    if (!detail::writeScalar<int>(stream, length))
        return false;
    if (length == 0)
        return true;
    if constexpr (sizeof(Char) == 1) {
        return stream->write(value.data(), length) == static_cast<unsigned int>(length);
    } else {
        // Wide characters travel as 32-bit little-endian code units.
        std::vector<unsigned char> bytes(value.size() * 4);
        for (size_t i = 0; i < value.size(); ++i)
            detail::encodeScalar<uint32_t>(static_cast<uint32_t>(value[i]), &bytes[i * 4]);
        return stream->write(bytes.data(), static_cast<unsigned int>(bytes.size())) == bytes.size();
    }
}

// Reads the characters of a string whose length was already read: the
// target becomes `length` zero characters, and those that arrive in one read
// take their place. False when fewer than all arrived.
template <typename Char>
bool readChars(IStream* stream, std::basic_string<Char>& value, unsigned int length)
{
    value.assign(length, Char{});
    if constexpr (sizeof(Char) == 1) {
        return stream->read(value.data(), length) == length;
    } else {
        // Wide characters travel as 32-bit little-endian code units.
        const unsigned int bytes = length * 4;
        // Both callers bound the length first, by the safe limit or by what the stream still
        // holds, so length * 4 cannot wrap.
        std::vector<unsigned char> raw(bytes);
        const unsigned int got = stream->read(raw.data(), bytes);
        // Only complete code units are decoded: 10 bytes received fill two characters and the last
        // two bytes are dropped.
        for (unsigned int i = 0; (i + 1) * 4 <= got && i < length; ++i)
            value[i] = static_cast<Char>(detail::decodeScalar<uint32_t>(&raw[i * 4]));
        return got == bytes;
    }
}

// A failed or over-long length leaves the target as it was.
template <typename Char>
bool safeReadText(IStream* stream, std::basic_string<Char>& value, unsigned int maxLength)
{
    int length = 0;
    if (!detail::readScalar<int>(stream, length))
        return false;
    // The cast also refuses negative lengths: -1 becomes 4294967295, far above either limit. This
    // must precede readChars, which allocates the full length.
    if (static_cast<unsigned int>(length) > maxLength)
        return false;
    if (length == 0) {
        value.clear();
        return true;
    }
    return readChars(stream, value, static_cast<unsigned int>(length));
}

// A length of 0 or less, or one longer than the stream still holds (which
// no hostile file may make us allocate), gives the empty string.
template <typename Char>
void plainReadText(IStream* stream, std::basic_string<Char>& value)
{
    int length = 0;
    // The result can be ignored: a failed read leaves length at 0, which takes the empty-string
    // branch.
    detail::readScalar<int>(stream, length);
    const auto count = static_cast<unsigned int>(length);
    // Widened before multiplying, since a wide count of 1073741824 would give 0 bytes in 32 bits
    // and pass the check.
    const uint64_t bytes = static_cast<uint64_t>(count) * (sizeof(Char) == 1 ? 1 : 4);
    if (length <= 0 || bytes > stream->getAvailableBytes()) {
        value.clear();
        return;
    }
    readChars(stream, value, count);
}

// Fills floats from the stream in one read; those cut short stay as they were.
template <size_t N>
void readFloats(IStream* stream, float* const (&targets)[N])
{
    unsigned char bytes[N * 4];
    // readFull is used because a single read may deliver less than asked before the end is
    // reached.
    const unsigned int got = readFull(stream, bytes, sizeof(bytes));
    // With three targets and 10 bytes received, the first two are set and the third keeps its
    // value.
    for (size_t i = 0; i < N && (i + 1) * 4 <= got; ++i)
        *targets[i] = detail::decodeScalar<float>(bytes + i * 4);
}

} // namespace

void write(IStream* stream, const LocalBoundingBox& box)
{
    // This order must match the target list in the box reader below, as nothing in the data names
    // the fields.
    const float values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    unsigned char bytes[sizeof(values)];
    for (size_t i = 0; i < 6; ++i)
        detail::encodeScalar(values[i], bytes + i * 4);
    stream->write(bytes, sizeof(bytes));
}

void read(IStream* stream, LocalBoundingBox& box)
{
    readFloats(stream, {&box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z});
    // The radii are not part of the stored data, so they are derived again from the corners, even
    // after a short read.
    box.calcRadius();
}

void read(IStream* stream, Vec3& value)
{
    readFloats(stream, {&value.x, &value.y, &value.z});
}

void write(IStream* stream, const std::string& value) { writeText(stream, value); }
void write(IStream* stream, const std::wstring& value) { writeText(stream, value); }
void write(IStream* stream, const std::ostringstream& value) { writeText(stream, value.str()); }
void write(IStream* stream, const void* data, unsigned int size)
{
    if (size)
        stream->write(data, size);
}
bool safeWrite(IStream* stream, const std::string& value) { return writeText(stream, value); }
bool safeWrite(IStream* stream, const std::wstring& value) { return writeText(stream, value); }
bool safeWrite(IStream* stream, const std::ostringstream& value) { return writeText(stream, value.str()); }
bool safeWrite(IStream* stream, const void* data, unsigned int size)
{
    // An empty block counts as success without calling the stream.
    return size == 0 || stream->write(data, size) == size;
}

void read(IStream* stream, std::string& value) { plainReadText(stream, value); }
void read(IStream* stream, std::wstring& value) { plainReadText(stream, value); }
void read(IStream* stream, void* buffer, unsigned int size)
{
    if (size)
        stream->read(buffer, size);
}
bool safeRead(IStream* stream, std::string& value)
{
    return safeReadText(stream, value, kMaxSafeStringLength);
}
bool safeRead(IStream* stream, std::wstring& value)
{
    return safeReadText(stream, value, kMaxSafeWideStringLength);
}
bool safeRead(IStream* stream, void* buffer, unsigned int size)
{
    return size == 0 || stream->read(buffer, size) == size;
}

unsigned int readFull(IStream* stream, void* buffer, unsigned int size)
{
    auto* dst = static_cast<unsigned char*>(buffer);
    unsigned int done = 0;
    unsigned int n;
    // Testing done first means a size of 0 never calls read. A request for 10 may be met as 4, 4
    // and 2; a read of 0 ends the loop.
    while (done < size && (n = stream->read(dst + done, size - done)) > 0)
        done += n;
    return done;
}

bool seekTo(INonlinearStream* stream, uint64_t offset)
{
    // seek takes a signed int, so the bound is tested before the cast; 2147483648 is refused
    // instead of turning negative.
    return offset <= static_cast<uint64_t>(INT_MAX) && stream->seek(SOBegin, static_cast<int>(offset));
}

} // namespace vorn::mox2::io
