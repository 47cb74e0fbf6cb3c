#pragma once
// RSA for the secured session layer: multi-precision numbers of 32-bit
// digits, probable primes, key generation from 508 to 1024 bits, PKCS #1
// v1.5 blocks of types 1 and 2, an MD5-based random generator, and the key
// text format ("@"-joined Base64 fields).

#include <cstdint>
#include <string>

namespace vorn::network::crypto {

class RsaNumber {
public:
    static constexpr unsigned kMaxDigits = 33; // 1056 bits
    static constexpr unsigned kDigitBits = 32;

    static void Decode(uint32_t* a, unsigned digits, const unsigned char* bytes, unsigned length);
    static void Encode(unsigned char* bytes, unsigned length, const uint32_t* a, unsigned digits);
    static void Assign(uint32_t* a, const uint32_t* b, unsigned digits);
    static void AssignZero(uint32_t* a, unsigned digits);
    static void Assign2Exp(uint32_t* a, unsigned bit, unsigned digits);
    static uint32_t Add(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned digits);
    static uint32_t Sub(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned digits);
    // a has 2 * digits digits.
    static void Mult(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned digits);
    static uint32_t LShift(uint32_t* a, const uint32_t* b, unsigned bits, unsigned digits);
    static uint32_t RShift(uint32_t* a, const uint32_t* b, unsigned bits, unsigned digits);
    // a = c div d (cDigits digits), b = c mod d (dDigits digits); cDigits
    // below 2 * kMaxDigits, dDigits at most kMaxDigits.
    static void Div(uint32_t* a, uint32_t* b, const uint32_t* c, unsigned cDigits, const uint32_t* d, unsigned dDigits);
    static void Mod(uint32_t* a, const uint32_t* b, unsigned bDigits, const uint32_t* c, unsigned cDigits);
    static void ModMult(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d, unsigned digits);
    static void ModExp(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned cDigits, const uint32_t* d,
                       unsigned dDigits);
    static void ModInv(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned digits);
    static void Gcd(uint32_t* a, const uint32_t* b, const uint32_t* c, unsigned digits);
    static int Cmp(const uint32_t* a, const uint32_t* b, unsigned digits);
    static bool Zero(const uint32_t* a, unsigned digits);
    static unsigned Bits(const uint32_t* a, unsigned digits);
    static unsigned Digits(const uint32_t* a, unsigned digits);
    static uint32_t AddDigitMult(uint32_t* a, const uint32_t* b, uint32_t c, const uint32_t* d, unsigned digits);
    static uint32_t SubDigitMult(uint32_t* a, const uint32_t* b, uint32_t c, const uint32_t* d, unsigned digits);
    static unsigned DigitBits(uint32_t a);
    static uint64_t DigitMult(uint32_t b, uint32_t c);
    // The 64-bit value c[1]:c[0] divided by d; the quotient must fit a digit.
    static uint32_t DigitDiv(const uint32_t c[2], uint32_t d);
};

// Seeded with at least 256 bytes before it gives any.
class RsaRandom {
public:
    RsaRandom() { init(); }
    virtual ~RsaRandom() { close(); }

    void init();
    void setRandom(const unsigned char* seed, unsigned length);
    unsigned getRandomBytesNeeded() const { return bytesNeeded; }
    bool generateBytes(unsigned char* out, unsigned length);
    void close();

private:
    unsigned bytesNeeded = 256;
    unsigned char state[16] = {};
    unsigned outputAvailable = 0;
    unsigned char output[16] = {};
};

class RsaPrime {
public:
    static constexpr uint32_t SMALL_PRIMES[] = {3, 5, 7, 11};

    // A probable prime a with b <= a <= c and a = 1 mod d.
    bool generatePrime(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d, unsigned digits,
                       RsaRandom& random) const;
    bool probablePrime(const uint32_t* a, unsigned digits) const;
    bool smallFactor(const uint32_t* a, unsigned digits) const;
    bool fermatTest(const uint32_t* a, unsigned digits) const;
};

class Rsa {
public:
    static constexpr unsigned kMinBits = 508;
    static constexpr unsigned kMaxBits = 1024;
    static constexpr unsigned kMaxLength = 128;
    static constexpr unsigned kMaxPrimeLength = 64;

    struct PublicKey {
        uint32_t bits = 0;
        unsigned char modulus[kMaxLength] = {};
        unsigned char exponent[kMaxLength] = {};

        std::string toString() const;
        // Zeroes the key first; false (key zeroed) on too few fields or a
        // field that does not fit its place.
        bool fromString(const std::string& text);
    };
    struct PrivateKey {
        uint32_t bits = 0;
        unsigned char modulus[kMaxLength] = {};
        unsigned char exponent[kMaxLength] = {};
        unsigned char privateExponent[kMaxLength] = {};
        unsigned char prime[2][kMaxPrimeLength] = {};
        unsigned char primeExponent[2][kMaxPrimeLength] = {};
        unsigned char coefficient[kMaxPrimeLength] = {};

        PublicKey publicKey() const;
        std::string toString() const;
        bool fromString(const std::string& text);
    };
    struct PrototypeKey {
        uint32_t bits = 0;
        bool useFermat4 = false;
    };

    virtual ~Rsa() = default;

    bool generateKeys(PublicKey* pub, PrivateKey* priv, const PrototypeKey& proto, RsaRandom& random) const;
    bool publicEncrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                       const PublicKey* key, RsaRandom& random) const;
    bool publicDecrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                       const PublicKey* key) const;
    bool privateEncrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                        const PrivateKey* key) const;
    bool privateDecrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                        const PrivateKey* key) const;
    bool publicBlock(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                     const PublicKey* key) const;
    bool privateBlock(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                      const PrivateKey* key) const;

    static bool isRelativelyPrime(const uint32_t* a, unsigned aDigits, const uint32_t* b, unsigned bDigits);
    static bool passesFilter(const uint32_t* a, unsigned aDigits, const uint32_t* b, unsigned bDigits);

private:
    RsaPrime m_prime;
};

} // namespace vorn::network::crypto
