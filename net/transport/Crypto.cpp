/*
 * Encodes bytes as text, enciphers buffers and condenses data into checksums and digests. The
 * parts stand apart, except that the MD5 code borrows wipe and the little-endian load and store
 * helpers from the crypto namespace. Base64 and the Fletcher sum hold no state. A Blowfish object
 * needs init before its buffer calls do any work, and an MD5 object takes any number of Update
 * calls, then Final.
 */
#include "net/transport/Crypto.h"

#include <cstring>
#include <vector>

#include "core/system/TrueRandom.h"
#include "net/transport/BlowfishTables.h"

namespace vorn::network {

namespace crypto {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t loadLittle(const unsigned char* p)
{
    // Built from shifts, so the host's byte order plays no part: the bytes 78 56 34 12 load as
    // 0x12345678.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeLittle(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

void wipe(void* p, size_t n)
{
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}

char Base64::encode(unsigned char value)
{
    return kAlphabet[value & 63];
}

unsigned char Base64::decode(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+')
        return 62;
    // '/' lands here, and so does '='. The buffer decoder drops the bytes that padding stands for,
    // so the value given to '=' does not matter.
    return 63;
}

std::string Base64::encode(const unsigned char* data, int length)
{
    std::string out;
    if (length <= 0)
        return out;
    out.reserve(static_cast<size_t>((length + 2) / 3 * 4));
    for (int i = 0; i < length; i += 3) {
        // Missing bytes count as zero and their characters become '='. The bytes 't', '2', 0 split
        // into the six-bit values 29, 3, 8 and 0, giving "dDIA".
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < length ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < length ? data[i + 2] : 0;
        out += encode(static_cast<unsigned char>(b0 >> 2));
        out += encode(static_cast<unsigned char>((b0 << 4 | b1 >> 4) & 63));
        out += i + 1 < length ? encode(static_cast<unsigned char>((b1 << 2 | b2 >> 6) & 63)) : '=';
        out += i + 2 < length ? encode(static_cast<unsigned char>(b2 & 63)) : '=';
    }
    return out;
}

bool Base64::decode(const std::string& text, unsigned char* out, int outSize)
{
    int written = 0;
    return decode(text, out, outSize, &written);
}

bool Base64::decode(const std::string& text, unsigned char* out, int outSize, int* written)
{
    *written = 0;
    std::string kept;
    kept.reserve(text.size());
    // Drops line breaks and blanks, among others. '=' is 61 and therefore kept, which the byte
    // count below needs.
    for (char c : text)
        if (c >= 43 && c <= 122)
            kept += c;
    if (kept.empty())
        return false;
    // Guarantees the loop four characters per group. 'A' has the value zero, so "dDI" is read as
    // "dDIA" and yields three bytes, not two.
    while (kept.size() % 4 != 0)
        kept += 'A';
    int n = 0;
    for (size_t i = 0; i < kept.size(); i += 4) {
        const unsigned v0 = decode(kept[i]), v1 = decode(kept[i + 1]);
        const unsigned v2 = decode(kept[i + 2]), v3 = decode(kept[i + 3]);
        unsigned char bytes[3] = {static_cast<unsigned char>(v0 << 2 | v1 >> 4),
                                  static_cast<unsigned char>(v1 << 4 | v2 >> 2),
                                  static_cast<unsigned char>(v2 << 6 | v3)};
        const int count = kept[i + 2] == '=' ? 1 : kept[i + 3] == '=' ? 2 : 3;
        // The refused group writes nothing; earlier groups stay in out and are counted in written.
        if (count > outSize - n)
            return false;
        for (int k = 0; k < count; ++k)
            out[n++] = bytes[k];
        *written = n;
    }
    return true;
}

bool Base64::test()
{
    const unsigned char text[3] = {'t', '2', 0};
    unsigned char decoded[256] = {};
    return decode(encode(text, 3), decoded, sizeof decoded) && std::strcmp(reinterpret_cast<char*>(decoded), "t2") == 0;
}

Blowfish::Blowfish()
{
    std::memcpy(m_p, detail::kBlowfishP, sizeof m_p);
    std::memcpy(m_s, detail::kBlowfishS, sizeof m_s);
}

Blowfish::~Blowfish()
{
    std::memset(m_p, 0, sizeof m_p);
    std::memset(m_s, 0, sizeof m_s);
}

unsigned Blowfish::calc(unsigned x) const
{
    return ((m_s[0][x >> 24] + m_s[1][x >> 16 & 0xFF]) ^ m_s[2][x >> 8 & 0xFF]) + m_s[3][x & 0xFF];
}

void Blowfish::encrypt(unsigned* left, unsigned* right) const
{
    uint32_t l = *left, r = *right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= calc(l);
        std::swap(l, r);
    }
    // Takes back the last swap of the loop, so that the final two subkeys meet the right halves.
    // decrypt has the same shape with the subkeys in reverse order, 17 down to 0.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    *left = l;
    *right = r;
}

void Blowfish::decrypt(unsigned* left, unsigned* right) const
{
    uint32_t l = *left, r = *right;
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= calc(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    *left = l;
    *right = r;
}

void Blowfish::init(const unsigned char* key, int length)
{
    // Starts again from the constant tables, so a second init does not build on the earlier key;
    // test relies on this when it rekeys one object.
    std::memcpy(m_p, detail::kBlowfishP, sizeof m_p);
    std::memcpy(m_s, detail::kBlowfishS, sizeof m_s);
    if (length > 0) {
        int k = 0;
        for (int i = 0; i < 18; ++i) {
            uint32_t word = 0;
            // Key bytes are taken highest first and wrap around: the seven bytes "QUIRMAB" give
            // the words "QUIR", "MABQ", "UIRM" and so on. The 18 words use 72 bytes, so key bytes
            // after those have no effect.
            for (int b = 0; b < 4; ++b) {
                word = word << 8 | key[k];
                k = (k + 1) % length;
            }
            m_p[i] ^= word;
        }
    }
    // l and r carry over from one call to the next, and each call already uses the entries
    // replaced so far. The 9 + 512 encryptions must therefore run in this order, subkeys before
    // boxes.
    unsigned l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        encrypt(&l, &r);
        m_p[i] = l;
        m_p[i + 1] = r;
    }
    for (auto& box : m_s)
        for (int i = 0; i < 256; i += 2) {
            encrypt(&l, &r);
            box[i] = l;
            box[i + 1] = r;
        }
    m_keyed = true;
}

void Blowfish::encryptBlock(unsigned* words, int count) const
{
    // count is in pairs, so words must hold 2 * count entries.
    for (int i = 0; i < count; ++i)
        encrypt(&words[2 * i], &words[2 * i + 1]);
}

void Blowfish::decryptBlock(unsigned* words, int count) const
{
    for (int i = 0; i < count; ++i)
        decrypt(&words[2 * i], &words[2 * i + 1]);
}

bool Blowfish::codebook(unsigned char* buffer, int length, bool forward) const
{
    // Must precede the memset below, where a negative length would turn into a huge size_t.
    if (length < 0)
        return false;
    // After this refusal the caller finds zeros, not its old bytes: a 12-byte buffer is cleared
    // whole instead of having its first 8 bytes enciphered.
    if (length % 8 != 0 || !m_keyed) {
        std::memset(buffer, 0, static_cast<size_t>(length));
        return false;
    }
    for (int i = 0; i < length; i += 8) {
        unsigned l = loadLittle(buffer + i), r = loadLittle(buffer + i + 4);
        if (forward)
            encrypt(&l, &r);
        else
            decrypt(&l, &r);
        storeLittle(buffer + i, l);
        storeLittle(buffer + i + 4, r);
    }
    return true;
}

bool Blowfish::encrypt(unsigned char* buffer, int length) const
{
    return codebook(buffer, length, true);
}

bool Blowfish::decrypt(unsigned char* buffer, int length) const
{
    return codebook(buffer, length, false);
}

namespace {

// A sound cipher leaves about one of 256 random bytes unchanged by chance;
// more than 6 happens in about one self-test in twenty (640 buffers), more
// than 16 practically never, while a broken cipher leaves far more.
constexpr int kMostUnchangedBytes = 16;

} // namespace

bool Blowfish::test()
{
    Blowfish cipher;
    cipher.init(reinterpret_cast<const unsigned char*>("QUIRMAB"), 7);
    unsigned l = 1, r = 2;
    cipher.encrypt(&l, &r);
    // A fixed answer catches tables or key setup that are wrong yet consistent, which the round
    // trips below would pass.
    if (l != 0x579b74acu || r != 0x71bbed3fu)
        return false;
    cipher.decrypt(&l, &r);
    if (l != 1 || r != 2)
        return false;
    unsigned char key[72];
    std::vector<unsigned char> buffer(256), copy(256);
    for (int round = 0; round < 8; ++round) {
        // The test also fails when no random bytes can be had, so false alone does not prove a
        // broken cipher.
        if (!TrueRandom::random(key, sizeof key))
            return false;
        cipher.init(key, sizeof key);
        for (int i = 0; i < 80; ++i) {
            if (!TrueRandom::random(buffer.data(), 256))
                return false;
            copy = buffer;
            cipher.encrypt(buffer.data(), 256);
            int same = 0;
            for (int k = 0; k < 256; ++k)
                same += buffer[static_cast<size_t>(k)] == copy[static_cast<size_t>(k)];
            if (buffer == copy || same > kMostUnchangedBytes)
                return false;
            cipher.decrypt(buffer.data(), 256);
            if (buffer != copy)
                return false;
        }
    }
    return true;
}

uint16_t ChecksumFletchers::calc(const unsigned char* data, int length)
{
    unsigned s1 = 0, s2 = 0;
    for (int i = 0; i < length; ++i) {
        s1 = (s1 + data[i]) & 0xFF;
        s2 = (s2 + s1) & 0xFF;
    }
    const unsigned x = 255 - ((s1 + s2) & 0xFF);
    const unsigned y = 255 - ((s1 + x) & 0xFF);
    return static_cast<uint16_t>(x << 8 | y);
}

} // namespace crypto

// MD5 as in RFC 1321.
namespace {

const unsigned char kPadding[64] = {0x80};

inline uint32_t rotl(uint32_t x, int n)
{
    // n must stay within 1 to 31, as a shift by 32 is undefined; the table S holds 4 to 23.
    return x << n | x >> (32 - n);
}

} // namespace

KXChecksumMD5::~KXChecksumMD5()
{
    crypto::wipe(this, sizeof *this);
}

void KXChecksumMD5::Init()
{
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void KXChecksumMD5::Update(const unsigned char* data, unsigned length)
{
    unsigned index = m_count[0] >> 3 & 0x3F;
    // Adds length * 8 to the 64-bit count held in two words. A sum smaller than what was added
    // means the low word wrapped; the three bits lost by length << 3 come in through length >> 29.
    if ((m_count[0] += length << 3) < (length << 3))
        m_count[1]++;
    m_count[1] += length >> 29;
    const unsigned partLen = 64 - index;
    unsigned i = 0;
    if (length >= partLen) {
        std::memcpy(&m_buffer[index], data, partLen);
        Transform(m_buffer);
        // Whole blocks are read straight from the input. With 10 bytes waiting and 150 arriving,
        // 54 complete the first block, 64 form a second, and 32 go to the buffer.
        for (i = partLen; i + 63 < length; i += 64)
            Transform(&data[i]);
        index = 0;
    }
    if (length > i)
        std::memcpy(&m_buffer[index], &data[i], length - i);
}

void KXChecksumMD5::Final(unsigned char digest[16])
{
    unsigned char bits[8];
    // The count must be saved before padding, because Update counts the padding bytes too.
    Encode(bits, m_count, 8);
    const unsigned index = m_count[0] >> 3 & 0x3f;
    // Fills up to byte 56 of a block, leaving eight for the length, and adds at least one byte: 3
    // waiting bytes take 53, while 60 take 60 and run into another block.
    const unsigned padLen = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLen);
    Update(bits, 8);
    Encode(digest, m_state, 16);
    Init();
}

void KXChecksumMD5::Encode(unsigned char* out, const unsigned* in, unsigned length)
{
    for (unsigned i = 0, j = 0; j < length; ++i, j += 4)
        crypto::storeLittle(out + j, in[i]);
}

void KXChecksumMD5::Decode(unsigned* out, const unsigned char* in, unsigned length)
{
    for (unsigned i = 0, j = 0; j < length; ++i, j += 4)
        out[i] = crypto::loadLittle(in + j);
}

void KXChecksumMD5::Transform(const unsigned char block[64])
{
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int S[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    unsigned x[16];
    Decode(x, block, 64);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each group of 16 steps has its own mixing function, order of reading x and rotations:
        // step 17 reads x[(5 * 17 + 1) % 16], that is x[6], and rotates by 9.
        const int round = i / 16;
        if (round == 0) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (round == 1) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (round == 2) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + rotl(a + f + K[i] + x[g], S[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding instead of assigning chains this block to those before it, so blocks must come in
    // message order.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    std::memset(x, 0, sizeof x);
}

} // namespace vorn::network
