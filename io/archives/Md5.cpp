/*
 * Feeds bytes to nettle's running MD5 state, takes the digest, and turns it into hexadecimal text;
 * hexDigest chains all of these steps for one string.
 */
#include "io/archives/Md5.h"

#include <algorithm>

namespace vorn::mox2::io {

// Successive calls digest the same as one call on the joined bytes; empty input leaves the state
// unchanged.
void Md5::update(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // nettle takes a size_t; feed in slices anyway so no length ever wraps.
    while (size > 0) {
        const size_t n = std::min<size_t>(size, 1u << 30);
        md5_update(&m_context, n, bytes);
        bytes += n;
        size -= n;
    }
}

void Md5::finish(unsigned char* digest)
{
    md5_digest(&m_context, kDigestSize, digest);
}

std::string Md5::toHex(const unsigned char* digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * kDigestSize);
    for (size_t i = 0; i < kDigestSize; ++i) {
        // High half first: byte 0x3A gives "3a".
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0xF];
    }
    return out;
}

std::string Md5::hexDigest(const std::string& data)
{
    Md5 md5;
    md5.update(data.data(), data.size());
    unsigned char digest[kDigestSize];
    md5.finish(digest);
    return toHex(digest);
}

} // namespace vorn::mox2::io
