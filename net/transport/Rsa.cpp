/*
 * Implements RSA from the digit arithmetic up to padded encryption. Numbers are arrays of 32-bit
 * digits, least significant first, while keys and messages are big-endian bytes; Decode and Encode
 * convert between the two. Key generation draws bytes from the seeded random generator, turns them
 * into two primes and derives the remaining key parts from those. Encrypting pads a message into a
 * block as long as the modulus and raises it to a key exponent; decrypting raises first and then
 * strips the padding. The random generator must receive enough seed before key generation or
 * public encryption can succeed.
 */
#include "net/transport/Rsa.h"

#include <cstring>
#include <vector>

#include "net/transport/Crypto.h"

namespace vorn::network::crypto {

namespace {

using Digit = uint32_t;
constexpr unsigned kMax = RsaNumber::kMaxDigits;
constexpr unsigned kDigitBytes = 4;

// Temporaries hold key material: wiped before they go.
template <class T> struct Wiped {
    // Starting at zero matters as much as the wipe: callers set only the low digit of a constant
    // and rely on the rest being 0. The destructor also covers early returns.
    T value{};
    ~Wiped() { wipe(&value, sizeof value); }
};

} // namespace

// Reads from the last byte backwards: bytes 01 02 03 04 05 into two digits give a[0] = 0x02030405
// and a[1] = 0x01. Missing high bytes become 0, and bytes beyond the digits are dropped. The
// signed index lets a length of 0 yield zero.
void RsaNumber::Decode(Digit* a, unsigned digits, const unsigned char* bytes, unsigned length)
{
    unsigned i = 0;
    int j = static_cast<int>(length) - 1;
    for (; i < digits && j >= 0; ++i) {
        Digit t = 0;
        for (unsigned u = 0; j >= 0 && u < kDigitBits; --j, u += 8)
            t |= Digit(bytes[j]) << u;
        a[i] = t;
    }
    for (; i < digits; ++i)
        a[i] = 0;
}

// The reverse of Decode. Output is right-aligned and filled with zeros in front; high digits that
// do not fit in length are dropped.
void RsaNumber::Encode(unsigned char* bytes, unsigned length, const Digit* a, unsigned digits)
{
    int j = static_cast<int>(length) - 1;
    for (unsigned i = 0; i < digits && j >= 0; ++i) {
        const Digit t = a[i];
        for (unsigned u = 0; j >= 0 && u < kDigitBits; --j, u += 8)
            bytes[j] = static_cast<unsigned char>(t >> u);
    }
    for (; j >= 0; --j)
        bytes[j] = 0;
}

void RsaNumber::Assign(Digit* a, const Digit* b, unsigned digits)
{
    for (unsigned i = 0; i < digits; ++i)
        a[i] = b[i];
}

void RsaNumber::AssignZero(Digit* a, unsigned digits)
{
    for (unsigned i = 0; i < digits; ++i)
        a[i] = 0;
}

void RsaNumber::Assign2Exp(Digit* a, unsigned bit, unsigned digits)
{
    AssignZero(a, digits);
    // A bit beyond the array leaves the value 0. Otherwise bit 40 sets digit 40 / 32 = 1 to 1 <<
    // 8.
    if (bit >= digits * kDigitBits)
        return;
    a[bit / kDigitBits] = Digit(1) << (bit % kDigitBits);
}

// Returns the carry out of the top digit, 0 or 1. The result may overwrite an operand, since each
// digit pair is read before its place is written.
Digit RsaNumber::Add(Digit* a, const Digit* b, const Digit* c, unsigned digits)
{
    uint64_t carry = 0;
    for (unsigned i = 0; i < digits; ++i) {
        const uint64_t s = uint64_t(b[i]) + c[i] + carry;
        a[i] = static_cast<Digit>(s);
        carry = s >> 32;
    }
    return static_cast<Digit>(carry);
}

Digit RsaNumber::Sub(Digit* a, const Digit* b, const Digit* c, unsigned digits)
{
    uint64_t borrow = 0;
    for (unsigned i = 0; i < digits; ++i) {
        const uint64_t s = uint64_t(b[i]) - c[i] - borrow;
        a[i] = static_cast<Digit>(s);
        // When the difference goes below zero the 64-bit value wraps and its upper half is
        // non-zero: 0 - 1 stores 0xFFFFFFFF and borrows 1. If c exceeds b, the result wraps around
        // and the function returns 1.
        borrow = (s >> 32) ? 1 : 0;
    }
    return static_cast<Digit>(borrow);
}

void RsaNumber::Mult(Digit* a, const Digit* b, const Digit* c, unsigned digits)
{
    // The product builds up in a temporary, so a may be one of the operands. It must have room for
    // 2 * digits digits, twice the operand size.
    Wiped<Digit[2 * kMax]> t;
    const unsigned bDigits = Digits(b, digits), cDigits = Digits(c, digits);
    // Schoolbook multiplication, one row per digit of b. Each row's final carry lands in a digit
    // that no earlier row has touched.
    for (unsigned i = 0; i < bDigits; ++i)
        t.value[i + cDigits] += AddDigitMult(&t.value[i], &t.value[i], b[i], c, cDigits);
    Assign(a, t.value, 2 * digits);
}

Digit RsaNumber::LShift(Digit* a, const Digit* b, unsigned bits, unsigned digits)
{
    if (bits >= kDigitBits)
        return 0;
    // Handled apart because the loop would shift by kDigitBits - 0, a full digit width, which is
    // undefined in C++.
    if (bits == 0) {
        Assign(a, b, digits);
        return 0;
    }
    Digit carry = 0;
    for (unsigned i = 0; i < digits; ++i) {
        const Digit bi = b[i];
        a[i] = bi << bits | carry;
        // The bits pushed out at the top enter the next digit: 0x80000001 shifted by 1 becomes
        // 0x00000002 with carry 1.
        carry = bi >> (kDigitBits - bits);
    }
    return carry;
}

Digit RsaNumber::RShift(Digit* a, const Digit* b, unsigned bits, unsigned digits)
{
    if (bits >= kDigitBits)
        return 0;
    if (bits == 0) {
        Assign(a, b, digits);
        return 0;
    }
    Digit carry = 0;
    // Runs from the top digit down, because here the bits that fall out move into the next lower
    // digit.
    for (int i = static_cast<int>(digits) - 1; i >= 0; --i) {
        const Digit bi = b[i];
        a[i] = bi >> bits | carry;
        carry = bi << (kDigitBits - bits);
    }
    return carry;
}

// Long division: the quotient goes to a, which may be null, and the remainder to b. Both inputs
// are copied first, so the outputs may overlap them. A zero divisor or too many digits returns
// with the outputs untouched.
void RsaNumber::Div(Digit* a, Digit* b, const Digit* c, unsigned cDigits, const Digit* d, unsigned dDigits)
{
    Wiped<Digit[2 * kMax + 1]> cc;
    Wiped<Digit[kMax]> dd;
    const unsigned ddDigits = Digits(d, dDigits);
    if (ddDigits == 0 || cDigits > 2 * kMax || ddDigits > kMax)
        return;
    // Shifts both numbers until the divisor's top bit is set, which keeps the quotient estimates
    // close. The remainder is shifted back at the end.
    const unsigned shift = kDigitBits - DigitBits(d[ddDigits - 1]);
    cc.value[cDigits] = LShift(cc.value, c, shift, cDigits);
    LShift(dd.value, d, shift, ddDigits);
    const Digit t = dd.value[ddDigits - 1];
    if (a)
        AssignZero(a, cDigits);
    for (int i = static_cast<int>(cDigits) - static_cast<int>(ddDigits); i >= 0; --i) {
        Digit ai;
        // Here t + 1 would wrap to 0. Dividing by 2^32 instead simply means taking the upper
        // digit.
        if (t == 0xFFFFFFFFu)
            ai = cc.value[i + ddDigits];
        else
            ai = DigitDiv(&cc.value[i + ddDigits - 1], t + 1);
        cc.value[i + ddDigits] -= SubDigitMult(&cc.value[i], &cc.value[i], ai, dd.value, ddDigits);
        // Dividing by t + 1 can only guess too low, so the guess is corrected upwards. For 6 / 3
        // the shift is 30: 0x180000000 / 0xC0000001 gives 1, what is left still equals the
        // divisor, and one more subtraction makes it 2 with remainder 0.
        while (cc.value[i + ddDigits] || Cmp(&cc.value[i], dd.value, ddDigits) >= 0) {
            ++ai;
            cc.value[i + ddDigits] -= Sub(&cc.value[i], &cc.value[i], dd.value, ddDigits);
        }
        if (a)
            a[i] = ai;
    }
    // Clears all of b first, as only the divisor's significant digits are written below.
    AssignZero(b, dDigits);
    RShift(b, cc.value, shift, ddDigits);
}

void RsaNumber::Mod(Digit* a, const Digit* b, unsigned bDigits, const Digit* c, unsigned cDigits)
{
    Div(nullptr, a, b, bDigits, c, cDigits);
}

void RsaNumber::ModMult(Digit* a, const Digit* b, const Digit* c, const Digit* d, unsigned digits)
{
    Wiped<Digit[2 * kMax]> t;
    // The full double-length product is kept until the reduction, so a may be the same array as b
    // or c.
    Mult(t.value, b, c, digits);
    Mod(a, t.value, 2 * digits, d, digits);
}

// Square and multiply from the exponent's top bit down. For exponent 5, binary 101, the value runs
// b, b^2, b^4 and then b^5. The base is read with dDigits digits, so it must fit in as many as the
// modulus.
void RsaNumber::ModExp(Digit* a, const Digit* b, const Digit* c, unsigned cDigits, const Digit* d, unsigned dDigits)
{
    Wiped<Digit[kMax]> t, base;
    Mod(base.value, b, dDigits, d, dDigits);
    t.value[0] = 1;
    const unsigned bits = Bits(c, cDigits);
    for (int i = static_cast<int>(bits) - 1; i >= 0; --i) {
        ModMult(t.value, t.value, t.value, d, dDigits);
        if (c[i / 32] >> (i % 32) & 1)
            ModMult(t.value, t.value, base.value, d, dDigits);
    }
    // Matters for exponent 0 with modulus 1, where the loop never runs and the initial 1 still has
    // to be reduced to 0.
    Mod(a, t.value, dDigits, d, dDigits);
}

// Extended Euclid for the inverse of b modulo c; the two must have no common factor, which is not
// checked here. The coefficients alternate in sign, so only their sizes are stored and u1Sign
// holds the sign. For b = 3, c = 10 three rounds end with u1 = 3 and a negative sign, giving 10 -
// 3 = 7, and 3 * 7 = 21 is 1 modulo 10.
void RsaNumber::ModInv(Digit* a, const Digit* b, const Digit* c, unsigned digits)
{
    Wiped<Digit[2 * kMax]> q, t1, t3, u1, u3, v1, v3, w;
    u1.value[0] = 1;
    Assign(u3.value, b, digits);
    Assign(v3.value, c, digits);
    int u1Sign = 1;
    while (!Zero(v3.value, digits)) {
        Div(q.value, t3.value, u3.value, digits, v3.value, digits);
        Mult(w.value, q.value, v1.value, digits);
        Add(t1.value, u1.value, w.value, digits);
        Assign(u1.value, v1.value, digits);
        Assign(v1.value, t1.value, digits);
        Assign(u3.value, v3.value, digits);
        Assign(v3.value, t3.value, digits);
        u1Sign = -u1Sign;
    }
    if (u1Sign < 0)
        Sub(a, c, u1.value, digits);
    else
        Assign(a, u1.value, digits);
}

// Euclid's algorithm on copies, which lets isRelativelyPrime pass one array as both input and
// output.
void RsaNumber::Gcd(Digit* a, const Digit* b, const Digit* c, unsigned digits)
{
    Wiped<Digit[kMax]> t, u, v;
    Assign(t.value, b, digits);
    Assign(u.value, c, digits);
    while (!Zero(u.value, digits)) {
        Mod(v.value, t.value, digits, u.value, digits);
        Assign(t.value, u.value, digits);
        Assign(u.value, v.value, digits);
    }
    Assign(a, t.value, digits);
}

int RsaNumber::Cmp(const Digit* a, const Digit* b, unsigned digits)
{
    for (int i = static_cast<int>(digits) - 1; i >= 0; --i) {
        if (a[i] > b[i])
            return 1;
        if (a[i] < b[i])
            return -1;
    }
    return 0;
}

bool RsaNumber::Zero(const Digit* a, unsigned digits)
{
    for (unsigned i = 0; i < digits; ++i)
        if (a[i])
            return false;
    return true;
}

unsigned RsaNumber::Digits(const Digit* a, unsigned digits)
{
    while (digits > 0 && a[digits - 1] == 0)
        --digits;
    return digits;
}

// Position of the highest set bit, counted from 1, and 0 for zero. The digits {0, 1} give 1 * 32 +
// 1 = 33.
unsigned RsaNumber::Bits(const Digit* a, unsigned digits)
{
    digits = Digits(a, digits);
    return digits == 0 ? 0 : (digits - 1) * kDigitBits + DigitBits(a[digits - 1]);
}

Digit RsaNumber::AddDigitMult(Digit* a, const Digit* b, Digit c, const Digit* d, unsigned digits)
{
    // Returns without writing a, so a must already hold b's digits; Mult passes the same array for
    // both.
    if (c == 0)
        return 0;
    uint64_t carry = 0;
    for (unsigned i = 0; i < digits; ++i) {
        // Cannot overflow: (2^32 - 1)^2 plus two further digits of at most 2^32 - 1 is exactly
        // 2^64 - 1.
        const uint64_t p = DigitMult(c, d[i]) + b[i] + carry;
        a[i] = static_cast<Digit>(p);
        carry = p >> 32;
    }
    return static_cast<Digit>(carry);
}

Digit RsaNumber::SubDigitMult(Digit* a, const Digit* b, Digit c, const Digit* d, unsigned digits)
{
    if (c == 0)
        return 0;
    uint64_t borrow = 0;
    for (unsigned i = 0; i < digits; ++i) {
        const uint64_t p = DigitMult(c, d[i]) + borrow;
        const Digit low = static_cast<Digit>(p);
        borrow = p >> 32;
        // Compared before a[i] is written, because Div passes one array as both a and b.
        if (b[i] < low)
            ++borrow;
        a[i] = b[i] - low;
    }
    return static_cast<Digit>(borrow);
}

unsigned RsaNumber::DigitBits(Digit a)
{
    unsigned n = 0;
    while (a) {
        ++n;
        a >>= 1;
    }
    return n;
}

uint64_t RsaNumber::DigitMult(Digit b, Digit c)
{
    return uint64_t(b) * c;
}

// The quotient fits one digit only while c[1] is below d. Div ensures this, as its running top
// digit never exceeds t and it divides by t + 1.
Digit RsaNumber::DigitDiv(const Digit c[2], Digit d)
{
    return static_cast<Digit>((uint64_t(c[1]) << 32 | c[0]) / d);
}

// The generator.

void RsaRandom::init()
{
    // generateBytes refuses to work until this many seed bytes have been fed to setRandom.
    bytesNeeded = 256;
    wipe(state, sizeof state);
    outputAvailable = 0;
    wipe(output, sizeof output);
}

void RsaRandom::setRandom(const unsigned char* seed, unsigned length)
{
    unsigned char digest[16];
    KXChecksumMD5 md5;
    md5.Update(seed, length);
    md5.Final(digest);
    unsigned x = 0;
    for (int i = 15; i >= 0; --i) {
        // Adds the seed's digest to the state as one 128-bit big-endian number, x carrying between
        // bytes. Earlier seeds therefore keep their effect, and the overflow past byte 0 is
        // dropped.
        x += unsigned(state[i]) + digest[i];
        state[i] = static_cast<unsigned char>(x);
        x >>= 8;
    }
    wipe(digest, sizeof digest);
    // Stops at 0 rather than wrapping: a seed of 100 bytes leaves 156 needed, and another of 200
    // leaves 0.
    bytesNeeded = bytesNeeded > length ? bytesNeeded - length : 0;
}

bool RsaRandom::generateBytes(unsigned char* out, unsigned length)
{
    if (bytesNeeded > 0)
        return false;
    unsigned available = outputAvailable;
    // Bytes left over from the last 16-byte digest go out first, then fresh digests follow as
    // needed. After a first request of 1 byte, 15 remain and the next call continues at output[1].
    while (length > available) {
        if (available > 0)
            std::memcpy(out, &output[16 - available], available);
        out += available;
        length -= available;
        KXChecksumMD5 md5;
        md5.Update(state, 16);
        md5.Final(output);
        available = 16;
        // The reference generator's step: carry on only past a byte that was 0.
        for (int i = 15; i >= 0; --i)
            if (state[i]++)
                break;
    }
    if (length > 0)
        std::memcpy(out, &output[16 - available], length);
    outputAvailable = available - length;
    return true;
}

void RsaRandom::close()
{
    bytesNeeded = 0;
    outputAvailable = 0;
    wipe(state, sizeof state);
    wipe(output, sizeof output);
}

// Primes.

bool RsaPrime::generatePrime(Digit* a, const Digit* b, const Digit* c, const Digit* d, unsigned digits,
                             RsaRandom& random) const
{
    if (digits == 0 || digits > kMax)
        return false;
    Wiped<unsigned char[kMax * kDigitBytes]> block;
    Wiped<Digit[kMax]> t, u, v;
    if (!random.generateBytes(block.value, digits * kDigitBytes))
        return false;
    RsaNumber::Decode(t.value, digits, block.value, digits * kDigitBytes);
    // Maps the random number into the range b to c by taking it modulo c - b + 1 and adding b.
    RsaNumber::Sub(v.value, c, b, digits);
    u.value[0] = 1;
    RsaNumber::Add(v.value, v.value, u.value, digits);
    RsaNumber::Mod(t.value, t.value, digits, v.value, digits);
    RsaNumber::Add(t.value, t.value, b, digits);
    // Moves the candidate to 1 modulo d, then back into the range if that left it. With b = 10, c
    // = 20, d = 2, a draw of 20 becomes 21, which is above c, and so 19.
    RsaNumber::Mod(v.value, t.value, digits, d, digits);
    RsaNumber::Sub(t.value, t.value, v.value, digits);
    RsaNumber::Add(t.value, t.value, u.value, digits);
    if (RsaNumber::Cmp(t.value, b, digits) < 0)
        RsaNumber::Add(t.value, t.value, d, digits);
    if (RsaNumber::Cmp(t.value, c, digits) > 0)
        RsaNumber::Sub(t.value, t.value, d, digits);
    RsaNumber::Assign(u.value, c, digits);
    RsaNumber::Sub(u.value, u.value, d, digits);
    // Steps by d, which keeps the remainder. Beyond c - d another step would leave the range, so
    // the search gives up and the caller gets false.
    while (!probablePrime(t.value, digits)) {
        if (RsaNumber::Cmp(t.value, u.value, digits) > 0)
            return false;
        RsaNumber::Add(t.value, t.value, d, digits);
    }
    RsaNumber::Assign(a, t.value, digits);
    return true;
}

bool RsaPrime::probablePrime(const Digit* a, unsigned digits) const
{
    // The cheap trial divisions come first, so that most composites never reach the costly
    // exponentiation.
    return !smallFactor(a, digits) && fermatTest(a, digits);
}

bool RsaPrime::smallFactor(const Digit* a, unsigned digits) const
{
    Digit t[kMax] = {}, r[kMax] = {};
    for (Digit prime : SMALL_PRIMES) {
        t[0] = prime;
        // A small prime divides itself and must not count as composite. Only a one-digit candidate
        // can equal one.
        if (digits == 1 && RsaNumber::Cmp(a, t, 1) == 0)
            return false;
        RsaNumber::Mod(r, a, digits, t, 1);
        if (r[0] == 0)
            return true;
    }
    return false;
}

bool RsaPrime::fermatTest(const Digit* a, unsigned digits) const
{
    Digit t[kMax] = {}, u[kMax] = {};
    t[0] = 2;
    // For a prime a, 2^a leaves remainder 2: 2^7 = 128 gives 2 modulo 7, whereas 2^9 = 512 gives 8
    // modulo 9. Passing makes a number probably prime, not certainly.
    RsaNumber::ModExp(u, t, a, digits, a, digits);
    return RsaNumber::Cmp(t, u, digits) == 0;
}

// Keys and blocks.

namespace {

std::string field(const unsigned char* data, int length)
{
    return Base64::encode(data, length);
}

std::vector<std::string> splitFields(const std::string& text)
{
    // Starts with one field, so empty text yields one empty field and "a@@b" yields three. Callers
    // check the count before indexing.
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '@')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

void encodeBits(unsigned char out[4], uint32_t bits)
{
    out[0] = static_cast<unsigned char>(bits >> 24);
    out[1] = static_cast<unsigned char>(bits >> 16);
    out[2] = static_cast<unsigned char>(bits >> 8);
    out[3] = static_cast<unsigned char>(bits);
}

bool decodeBits(const std::string& text, uint32_t* bits)
{
    unsigned char b[4] = {};
    if (!Base64::decode(text, b, 4))
        return false;
    *bits = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

} // namespace

std::string Rsa::PublicKey::toString() const
{
    unsigned char b[4];
    encodeBits(b, bits);
    // Modulus and exponent are written at full array length, leading zeros included, whatever the
    // key size.
    return field(b, 4) + "@" + field(modulus, kMaxLength) + "@" + field(exponent, kMaxLength);
}

bool Rsa::PublicKey::fromString(const std::string& text)
{
    *this = PublicKey();
    const std::vector<std::string> f = splitFields(text);
    // Extra fields are ignored, so a private key's text also loads as its public key: the first
    // three fields are the same.
    const bool ok = f.size() >= 3 && decodeBits(f[0], &bits) && Base64::decode(f[1], modulus, kMaxLength) &&
                    Base64::decode(f[2], exponent, kMaxLength);
    if (!ok)
        *this = PublicKey();
    return ok;
}

Rsa::PublicKey Rsa::PrivateKey::publicKey() const
{
    PublicKey out;
    out.bits = bits;
    std::memcpy(out.modulus, modulus, kMaxLength);
    std::memcpy(out.exponent, exponent, kMaxLength);
    return out;
}

std::string Rsa::PrivateKey::toString() const
{
    std::string out = publicKey().toString();
    // Nine fields in all: the three public ones, the private exponent and five of prime length.
    // fromString reads them back in this order.
    out += "@" + field(privateExponent, kMaxLength);
    for (const auto* p : {prime[0], prime[1], primeExponent[0], primeExponent[1], static_cast<const unsigned char*>(coefficient)})
        out += "@" + field(p, kMaxPrimeLength);
    return out;
}

bool Rsa::PrivateKey::fromString(const std::string& text)
{
    wipe(this, sizeof *this);
    const std::vector<std::string> f = splitFields(text);
    bool ok = f.size() >= 9 && decodeBits(f[0], &bits) && Base64::decode(f[1], modulus, kMaxLength) &&
              Base64::decode(f[2], exponent, kMaxLength) && Base64::decode(f[3], privateExponent, kMaxLength);
    unsigned char* parts[] = {prime[0], prime[1], primeExponent[0], primeExponent[1], coefficient};
    for (int i = 0; ok && i < 5; ++i)
        ok = Base64::decode(f[static_cast<size_t>(4 + i)], parts[i], kMaxPrimeLength);
    // A field that fails to decode late would otherwise leave a partly filled key behind.
    if (!ok)
        wipe(this, sizeof *this);
    return ok;
}

bool Rsa::isRelativelyPrime(const Digit* a, unsigned aDigits, const Digit* b, unsigned bDigits)
{
    if (aDigits > kMax || bDigits > aDigits)
        return false;
    Wiped<Digit[kMax]> t, u;
    // Only bDigits digits are copied; the zeroed rest widens b to a's length for Gcd.
    RsaNumber::Assign(t.value, b, bDigits);
    RsaNumber::Gcd(t.value, a, t.value, aDigits);
    u.value[0] = 1;
    return RsaNumber::Cmp(t.value, u.value, aDigits) == 0;
}

// Tests that a - 1 shares no factor with b. Key generation needs this for both primes, or the
// public exponent would have no inverse.
bool Rsa::passesFilter(const Digit* a, unsigned aDigits, const Digit* b, unsigned bDigits)
{
    if (aDigits > kMax)
        return false;
    Wiped<Digit[kMax]> aMinus1, one;
    one.value[0] = 1;
    RsaNumber::Sub(aMinus1.value, a, one.value, aDigits);
    return isRelativelyPrime(aMinus1.value, aDigits, b, bDigits);
}

bool Rsa::generateKeys(PublicKey* pub, PrivateKey* priv, const PrototypeKey& proto, RsaRandom& random) const
{
    if (proto.bits < kMinBits || proto.bits > kMaxBits)
        return false;
    const unsigned bits = proto.bits;
    const unsigned nDigits = (bits + RsaNumber::kDigitBits - 1) / RsaNumber::kDigitBits;
    const unsigned pDigits = (nDigits + 1) / 2;
    // An odd size gives p the extra bit: 1023 splits into 512 and 511. Both primes are still
    // handled with pDigits digits.
    const unsigned pBits = (bits + 1) / 2, qBits = bits - pBits;
    Wiped<Digit[2 * kMax]> d, dP, dQ, e, n, p, phiN, pMinus1, q, qInv, qMinus1, t, u, v;
    e.value[0] = proto.useFermat4 ? 65537 : 3;

    // Primes between 3 * 2^(bits - 2) and 2^bits - 1, odd, with gcd(x - 1, e) = 1.
    auto draw = [&](Digit* out, unsigned primeBits) {
        // Starting at 3 * 2^(primeBits - 2) sets the top two bits of each prime. The product is
        // then at least 9/16 of 2^bits, so the modulus has exactly the requested length.
        RsaNumber::Assign2Exp(t.value, primeBits - 1, pDigits);
        RsaNumber::Assign2Exp(u.value, primeBits - 2, pDigits);
        RsaNumber::Add(t.value, t.value, u.value, pDigits);
        RsaNumber::AssignZero(v.value, pDigits);
        v.value[0] = 1;
        // The extra digit is for a prime size that fills its digits completely. The low digits are
        // then all 0, and subtracting 1 wraps them to all ones, which is the wanted 2^primeBits -
        // 1.
        RsaNumber::Assign2Exp(u.value, primeBits, pDigits + 1);
        RsaNumber::Sub(u.value, u.value, v.value, pDigits);
        v.value[0] = 2;
        // A prime that fails the filter is replaced by a new draw, while a failed search ends the
        // whole key generation.
        do {
            if (!m_prime.generatePrime(out, t.value, u.value, v.value, pDigits, random))
                return false;
        } while (!passesFilter(out, pDigits, e.value, 1));
        return true;
    };
    if (!draw(p.value, pBits) || !draw(q.value, qBits))
        return false;
    // p must be the larger: the coefficient is q's inverse modulo p, and privateBlock rejects a
    // key with q above p.
    if (RsaNumber::Cmp(p.value, q.value, pDigits) < 0) {
        RsaNumber::Assign(t.value, p.value, pDigits);
        RsaNumber::Assign(p.value, q.value, pDigits);
        RsaNumber::Assign(q.value, t.value, pDigits);
    }
    RsaNumber::Mult(n.value, p.value, q.value, pDigits);
    RsaNumber::ModInv(qInv.value, q.value, p.value, pDigits);
    RsaNumber::AssignZero(t.value, pDigits);
    t.value[0] = 1;
    RsaNumber::Sub(pMinus1.value, p.value, t.value, pDigits);
    RsaNumber::Sub(qMinus1.value, q.value, t.value, pDigits);
    RsaNumber::Mult(phiN.value, pMinus1.value, qMinus1.value, pDigits);
    // A small case: p = 11, q = 5, e = 3 give n = 55, phiN = 40 and d = 27, since 81 is 1 modulo
    // 40. Then dP = 27 mod 10 = 7, dQ = 27 mod 4 = 3 and qInv = 9.
    RsaNumber::ModInv(d.value, e.value, phiN.value, 2 * pDigits);
    RsaNumber::Mod(dP.value, d.value, 2 * pDigits, pMinus1.value, pDigits);
    RsaNumber::Mod(dQ.value, d.value, 2 * pDigits, qMinus1.value, pDigits);

    *priv = PrivateKey();
    priv->bits = bits;
    RsaNumber::Encode(priv->modulus, kMaxLength, n.value, 2 * pDigits);
    RsaNumber::Encode(priv->exponent, kMaxLength, e.value, 1);
    RsaNumber::Encode(priv->privateExponent, kMaxLength, d.value, 2 * pDigits);
    RsaNumber::Encode(priv->prime[0], kMaxPrimeLength, p.value, pDigits);
    RsaNumber::Encode(priv->prime[1], kMaxPrimeLength, q.value, pDigits);
    RsaNumber::Encode(priv->primeExponent[0], kMaxPrimeLength, dP.value, pDigits);
    RsaNumber::Encode(priv->primeExponent[1], kMaxPrimeLength, dQ.value, pDigits);
    RsaNumber::Encode(priv->coefficient, kMaxPrimeLength, qInv.value, pDigits);
    *pub = priv->publicKey();
    return true;
}

bool Rsa::publicBlock(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                      const PublicKey* key) const
{
    // Key length in whole bytes, rounded up: 1023 and 1024 bits both give 128. The output always
    // has this length.
    const unsigned k = (key->bits + 7) / 8;
    if (k > kMaxLength || inLength > k)
        return false;
    Wiped<Digit[kMax]> m, n, e, c;
    RsaNumber::Decode(m.value, kMax, in, inLength);
    RsaNumber::Decode(n.value, kMax, key->modulus, kMaxLength);
    RsaNumber::Decode(e.value, kMax, key->exponent, kMaxLength);
    const unsigned nDigits = RsaNumber::Digits(n.value, kMax);
    const unsigned eDigits = RsaNumber::Digits(e.value, kMax);
    // A number at or above the modulus would come back reduced and could not be recovered.
    if (nDigits == 0 || RsaNumber::Cmp(m.value, n.value, kMax) >= 0)
        return false;
    RsaNumber::ModExp(c.value, m.value, e.value, eDigits, n.value, nDigits);
    *outLength = k;
    RsaNumber::Encode(out, k, c.value, nDigits);
    return true;
}

// Computes the power modulo p and modulo q separately and joins the halves, which costs far less
// than one power modulo n. With the key n = 55, p = 11, q = 5, the input 13 gives mP = 2^7 mod 11
// = 7 and mQ = 3^3 mod 5 = 2. Then (7 - 2) * 9 mod 11 = 1, and 1 * 5 + 2 = 7; indeed 7^3 = 343 is
// 13 modulo 55.
bool Rsa::privateBlock(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                       const PrivateKey* key) const
{
    const unsigned k = (key->bits + 7) / 8;
    if (k > kMaxLength || inLength > k)
        return false;
    Wiped<Digit[2 * kMax]> c, cP, cQ, dP, dQ, mP, mQ, n, p, q, qInv, t;
    RsaNumber::Decode(c.value, kMax, in, inLength);
    RsaNumber::Decode(n.value, kMax, key->modulus, kMaxLength);
    RsaNumber::Decode(p.value, kMax, key->prime[0], kMaxPrimeLength);
    RsaNumber::Decode(q.value, kMax, key->prime[1], kMaxPrimeLength);
    RsaNumber::Decode(dP.value, kMax, key->primeExponent[0], kMaxPrimeLength);
    RsaNumber::Decode(dQ.value, kMax, key->primeExponent[1], kMaxPrimeLength);
    RsaNumber::Decode(qInv.value, kMax, key->coefficient, kMaxPrimeLength);
    const unsigned cDigits = RsaNumber::Digits(c.value, kMax);
    const unsigned nDigits = RsaNumber::Digits(n.value, kMax);
    // Both primes are read with p's digit count: p is the larger.
    const unsigned pDigits = RsaNumber::Digits(p.value, kMax);
    // Div returns without a result for a zero divisor, so both primes must be non-zero before the
    // reductions.
    if (nDigits == 0 || pDigits == 0 || RsaNumber::Zero(q.value, pDigits) ||
        RsaNumber::Cmp(q.value, p.value, kMax) > 0 || RsaNumber::Cmp(c.value, n.value, kMax) >= 0)
        return false;
    RsaNumber::Mod(cP.value, c.value, cDigits, p.value, pDigits);
    RsaNumber::Mod(cQ.value, c.value, cDigits, q.value, pDigits);
    RsaNumber::ModExp(mP.value, cP.value, dP.value, pDigits, p.value, pDigits);
    RsaNumber::ModExp(mQ.value, cQ.value, dQ.value, pDigits, q.value, pDigits);
    // m = ((mP - mQ) mod p) * qInv mod p * q + mQ
    if (RsaNumber::Cmp(mP.value, mQ.value, pDigits) >= 0) {
        RsaNumber::Sub(t.value, mP.value, mQ.value, pDigits);
    } else {
        // Digits are unsigned, so a negative difference is formed as p minus its size: mP = 2 and
        // mQ = 3 with p = 11 give 10.
        RsaNumber::Sub(t.value, mQ.value, mP.value, pDigits);
        RsaNumber::Sub(t.value, p.value, t.value, pDigits);
    }
    RsaNumber::ModMult(t.value, t.value, qInv.value, p.value, pDigits);
    RsaNumber::Mult(t.value, t.value, q.value, pDigits);
    RsaNumber::Add(t.value, t.value, mQ.value, 2 * pDigits);
    *outLength = k;
    RsaNumber::Encode(out, k, t.value, 2 * pDigits);
    return true;
}

namespace {

// Fills a PKCS #1 block of type 1 or 2 into block (k bytes).
bool padBlock(unsigned char* block, unsigned k, unsigned type, const unsigned char* in, unsigned inLength,
              RsaRandom* random)
{
    // The 11 bytes are three fixed ones and at least eight of padding. With k = 128 and 16 message
    // bytes, padding fills 2 to 110, the separator is at 111 and the message starts at 112.
    if (k > Rsa::kMaxLength || inLength + 11 > k)
        return false;
    // A leading zero byte keeps the block, read as a number, below a modulus that fills all k
    // bytes.
    block[0] = 0;
    block[1] = static_cast<unsigned char>(type);
    unsigned i = 2;
    for (; i < k - inLength - 1; ++i) {
        if (type == 1) {
            block[i] = 0xFF;
            continue;
        }
        unsigned char byte = 0;
        // Zero bytes are drawn again, because the first zero after the padding marks where the
        // message begins.
        do {
            if (!random->generateBytes(&byte, 1))
                return false;
        } while (byte == 0);
        block[i] = byte;
    }
    block[i++] = 0;
    if (inLength > 0)
        std::memcpy(block + i, in, inLength);
    return true;
}

// The message in a decrypted block of the expected type; false when the
// block is malformed.
bool unpadBlock(unsigned char* out, unsigned* outLength, const unsigned char* block, unsigned blockLength, unsigned k,
                unsigned type)
{
    if (blockLength != k || k < 11 || block[0] != 0 || block[1] != type)
        return false;
    unsigned i = 2;
    // Stops at the first byte that is not padding, or at the last byte of the block; either way
    // the next test demands a zero there.
    for (; i < k - 1; ++i)
        if (type == 1 ? block[i] != 0xFF : block[i] == 0)
            break;
    if (block[i++] != 0)
        return false;
    const unsigned length = k - i;
    // Rejects padding shorter than eight bytes. The message is thus at most k - 11 bytes, which
    // out must be able to hold.
    if (length + 11 > k)
        return false;
    *outLength = length;
    if (length > 0)
        std::memcpy(out, block + i, length);
    return true;
}

} // namespace

bool Rsa::publicEncrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                        const PublicKey* key, RsaRandom& random) const
{
    Wiped<unsigned char[kMaxLength]> block;
    const unsigned k = (key->bits + 7) / 8;
    // Type 2 padding is random, so the same message encrypts differently each time. privateDecrypt
    // expects this type.
    return padBlock(block.value, k, 2, in, inLength, &random) && publicBlock(out, outLength, block.value, k, key);
}

bool Rsa::privateEncrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                         const PrivateKey* key) const
{
    Wiped<unsigned char[kMaxLength]> block;
    const unsigned k = (key->bits + 7) / 8;
    // Type 1 padding is all 0xFF and never touches the random generator, hence the null pointer.
    // publicDecrypt is the counterpart.
    return padBlock(block.value, k, 1, in, inLength, nullptr) && privateBlock(out, outLength, block.value, k, key);
}

bool Rsa::publicDecrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                        const PublicKey* key) const
{
    Wiped<unsigned char[kMaxLength]> block;
    unsigned blockLength = 0;
    const unsigned k = (key->bits + 7) / 8;
    // The block is unpadded only after publicBlock succeeds, since only then are block and
    // blockLength filled in.
    return publicBlock(block.value, &blockLength, in, inLength, key) &&
           unpadBlock(out, outLength, block.value, blockLength, k, 1);
}

bool Rsa::privateDecrypt(unsigned char* out, unsigned* outLength, const unsigned char* in, unsigned inLength,
                         const PrivateKey* key) const
{
    Wiped<unsigned char[kMaxLength]> block;
    unsigned blockLength = 0;
    const unsigned k = (key->bits + 7) / 8;
    return privateBlock(block.value, &blockLength, in, inLength, key) &&
           unpadBlock(out, outLength, block.value, blockLength, k, 2);
}

} // namespace vorn::network::crypto
