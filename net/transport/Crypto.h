#pragma once
// The network library's small crypto toolkit: a Base64 text codec, the
// Blowfish block cipher over byte buffers (codebook mode), an 8-bit
// Fletcher checksum and an MD5 digest. Only the secured session layer uses
// them; none of them guards anything the server trusts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::network {

namespace crypto {

// Overwrites key material with zeros in a way the compiler keeps.
void wipe(void* p, size_t n);

class Base64 {
public:
    virtual ~Base64() = default;

    static char encode(unsigned char value);
    static unsigned char decode(char c);
    static std::string encode(const unsigned char* data, int length);
    // Never writes past outSize: a text that decodes to more bytes is
    // refused (false). Characters outside "+".."z" are skipped; a short last
    // group counts its missing characters as "A".
    static bool decode(const std::string& text, unsigned char* out, int outSize);
    // Decodes like decode and tells how many bytes were written.
    static bool decode(const std::string& text, unsigned char* out, int outSize, int* written);
    static bool test();
};

class Blowfish {
public:
    Blowfish();
    virtual ~Blowfish();

    // Any key length from 1 byte up (bytes taken cyclically).
    void init(const unsigned char* key, int length);
    bool hasKey() const { return m_keyed; }

    void encrypt(unsigned* left, unsigned* right) const;
    void decrypt(unsigned* left, unsigned* right) const;
    void encryptBlock(unsigned* words, int count) const;
    void decryptBlock(unsigned* words, int count) const;
    // In place, each 8-byte block alone; bytes 0-3 and 4-7 of a block are
    // its left and right halves, little-endian. A length that is not a
    // multiple of 8, or no key: the buffer is zeroed and the answer false.
    bool encrypt(unsigned char* buffer, int length) const;
    bool decrypt(unsigned char* buffer, int length) const;
    unsigned calc(unsigned x) const;

    static bool test();

private:
    bool codebook(unsigned char* buffer, int length, bool forward) const;

    uint32_t m_p[18];
    uint32_t m_s[4][256];
    bool m_keyed = false;
};

class ChecksumFletchers {
public:
    // High byte x, low byte y, such that appending x, y checks to zero.
    static uint16_t calc(const unsigned char* data, int length);
};

} // namespace crypto

// MD5 (RFC 1321) with the reference code's context and steps.
class KXChecksumMD5 {
public:
    KXChecksumMD5() { Init(); }
    ~KXChecksumMD5();

    void Init();
    void Update(const unsigned char* data, unsigned length);
    void Final(unsigned char digest[16]);
    void Transform(const unsigned char block[64]);
    static void Encode(unsigned char* out, const unsigned* in, unsigned length);
    static void Decode(unsigned* out, const unsigned char* in, unsigned length);

private:
    uint32_t m_state[4];
    uint32_t m_count[2]; // bits, low word first
    unsigned char m_buffer[64];
};

} // namespace vorn::network
