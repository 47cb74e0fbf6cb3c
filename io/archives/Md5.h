#pragma once
// MD5 digests (RFC 1321) for the archive content checksum: a small layer
// over the system's nettle library, so the digest itself is not ours to get
// wrong. Feed bytes with update, take the digest with finish.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nettle/md5.h>

namespace vorn::mox2::io {

class Md5 {
public:
    static constexpr size_t kDigestSize = 16;

    Md5() { reset(); }

    void reset() { md5_init(&m_context); }
    void update(const void* data, size_t size);
    // Writes the 16-byte digest and starts a new computation.
    void finish(unsigned char* digest);

    // 32 lower-case hexadecimal digits, two per byte in digest order.
    static std::string toHex(const unsigned char* digest);
    // The hexadecimal digest of a whole text.
    static std::string hexDigest(const std::string& data);

private:
    md5_ctx m_context;
};

} // namespace vorn::mox2::io
