/*
 * Checks the RSA classes against an independent oracle, reached through text commands that carry
 * numbers as hex, and against values worked out by hand. Most key tests draw on one cached pair
 * per public exponent, and each generator is seeded with fixed bytes, so runs repeat exactly. The
 * tests go from the random generator through key generation, encryption both ways and refused
 * input to the text form of keys, and end with the multi-digit arithmetic underneath.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CryptoOracle.h"
#include "net/transport/Rsa.h"

using namespace vorn::network::crypto;
using vorn::network::test::askOracle;
using vorn::network::test::bytesOf;
using vorn::network::test::hexOf;

namespace {

// Fills the generator with exactly the 256 bytes it asks for before it gives output. Different
// values give different byte patterns, so each test can have its own repeatable stream.
void seed(RsaRandom& random, unsigned char value)
{
    std::vector<unsigned char> bytes(256);
    // The cast keeps the low eight bits: with value 1, byte 0 is 1, byte 1 is 8, and byte 37 is
    // 260 - 256 = 4.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(value + i * 7);
    // init() drops seed bytes counted earlier, so the 256 that follow are the whole seed.
    random.init();
    random.setRandom(bytes.data(), 256);
}

// A 512-bit pair, made once from a fixed seed.
struct KeyPair {
    Rsa::PublicKey pub;
    Rsa::PrivateKey priv;
};

// Makes the pair for the asked exponent on first use and returns the same object afterwards, so
// the slow prime search runs once per exponent. The reference stays valid for the whole run
// because the array is static.
const KeyPair& testKeys(bool fermat4)
{
    static KeyPair pairs[2];
    static bool made[2] = {};
    // The bool serves as index: slot 0 holds the pair with exponent 3, slot 1 the one with 65537.
    KeyPair& pair = pairs[fermat4];
    if (!made[fermat4]) {
        RsaRandom random;
        seed(random, fermat4 ? 1 : 2);
        Rsa rsa;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(rsa.generateKeys(&pair.pub, &pair.priv, {512, fermat4}, random));
        made[fermat4] = true;
    }
    return pair;
}

std::string hexNumber(const unsigned char* data, size_t n)
{
    return hexOf(data, n);
}

// Joins the key's numbers in the order modulus, exponent, private exponent, primes, prime
// exponents, coefficient. Each field is written at full buffer width, so a 512-bit modulus appears
// with 64 leading zero bytes.
std::string oracleKey(const Rsa::PrivateKey& k)
{
    return hexNumber(k.modulus, 128) + " " + hexNumber(k.exponent, 128) + " " + hexNumber(k.privateExponent, 128) +
           " " + hexNumber(k.prime[0], 64) + " " + hexNumber(k.prime[1], 64) + " " + hexNumber(k.primeExponent[0], 64) +
           " " + hexNumber(k.primeExponent[1], 64) + " " + hexNumber(k.coefficient, 64);
}

} // namespace

TEST(RsaRandom, NeedsSeedAndFollowsTheMd5Generator)
{
    RsaRandom random;
    unsigned char out[20];
    EXPECT_FALSE(random.generateBytes(out, 1));
    std::vector<unsigned char> seedBytes(200, 9);
    random.setRandom(seedBytes.data(), 200);
    // 256 are needed in all, so 256 - 200 = 56 are still missing, and output stays refused until
    // the count reaches zero.
    EXPECT_EQ(random.getRandomBytesNeeded(), 56u);
    EXPECT_FALSE(random.generateBytes(out, 1));

    random.init();
    seedBytes.assign(256, 0x41);
    random.setRandom(seedBytes.data(), 256);
    EXPECT_EQ(random.getRandomBytesNeeded(), 0u);
    // 20 bytes: one whole output block and 4 bytes of the next; then 8 more
    // continue that second block.
    unsigned char more[8];
    ASSERT_TRUE(random.generateBytes(out, 20));
    ASSERT_TRUE(random.generateBytes(more, 8));
    // The oracle is asked for 28 bytes in one go, 20 + 8, which makes 56 hex digits. Equality
    // shows that splitting the requests neither skips nor repeats bytes.
    const std::string expected = askOracle("random " + hexOf(seedBytes.data(), 256) + " 28");
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(hexOf(out, 20) + hexOf(more, 8), expected);
}

TEST(Rsa, GeneratedKeysAreValidAndSpeakPkcs1WithTheOracle)
{
    for (bool fermat4 : {false, true}) {
        const KeyPair& keys = testKeys(fermat4);
        EXPECT_EQ(keys.pub.bits, 512u);
        // The exponent is big-endian and right-aligned in 128 bytes: 65537 ends in 01 00 01, and 3
        // ends in 00 00 03.
        EXPECT_EQ(keys.pub.exponent[127], fermat4 ? 0x01 : 0x03);
        EXPECT_EQ(keys.pub.exponent[126], fermat4 ? 0x00 : 0x00);
        EXPECT_EQ(keys.pub.exponent[125], fermat4 ? 0x01 : 0x00);
        EXPECT_GE(keys.pub.modulus[64], 0x80); // the modulus has 512 bits exactly
        // The oracle judges the private key's numbers itself, so a mistake shared by this
        // library's encryption and decryption cannot hide here.
        EXPECT_EQ(askOracle("rsa-check " + oracleKey(keys.priv)), "ok");

        Rsa rsa;
        RsaRandom random;
        seed(random, 3);
        const std::vector<unsigned char> message = bytesOf("00112233445566778899aabbccddeeff0102030405");
        unsigned char cipher[128], plain[128];
        unsigned length = 0;
        ASSERT_TRUE(rsa.publicEncrypt(cipher, &length, message.data(), static_cast<unsigned>(message.size()),
                                      &keys.pub, random));
        ASSERT_EQ(length, 64u);
        // Type 2 padding is random, so two encryptions of one message differ and cannot be
        // compared directly. Instead each side decrypts what the other encrypted.
        EXPECT_EQ(askOracle("rsa-decrypt " + oracleKey(keys.priv) + " " + hexOf(cipher, 64)), hexOf(message.data(), message.size()));

        const std::string theirs = askOracle("rsa-encrypt " + hexOf(keys.pub.modulus, 128) + " " +
                                             hexOf(keys.pub.exponent, 128) + " " + hexOf(message.data(), message.size()));
        const std::vector<unsigned char> theirBlock = bytesOf(theirs);
        ASSERT_EQ(theirBlock.size(), 64u);
        ASSERT_TRUE(rsa.privateDecrypt(plain, &length, theirBlock.data(), 64, &keys.priv));
        EXPECT_EQ(std::vector<unsigned char>(plain, plain + length), message);

        // Type 1 the other way round.
        ASSERT_TRUE(rsa.privateEncrypt(cipher, &length, message.data(), static_cast<unsigned>(message.size()), &keys.priv));
        // Type 1 padding is constant, which is why privateEncrypt takes no generator.
        ASSERT_TRUE(rsa.publicDecrypt(plain, &length, cipher, 64, &keys.pub));
        EXPECT_EQ(std::vector<unsigned char>(plain, plain + length), message);
        // A type 1 block is not a type 2 block.
        EXPECT_FALSE(rsa.privateDecrypt(plain, &length, cipher, 64, &keys.priv));
    }
}

// Each refusal is set beside an accepted call or a seeded generator, so that one cause at a time
// explains the false result.
TEST(Rsa, RefusesWhatDoesNotFit)
{
    const KeyPair& keys = testKeys(true);
    Rsa rsa;
    RsaRandom random;
    seed(random, 4);
    // A 64-byte block spends at least 11 bytes on framing: a zero, the type, eight padding bytes
    // and a closing zero. That leaves 64 - 11 = 53 for the message, so 54 is the first length that
    // fails.
    std::vector<unsigned char> message(54, 0x33);
    unsigned char out[128], plain[128];
    unsigned length = 0;
    EXPECT_TRUE(rsa.publicEncrypt(out, &length, message.data(), 53, &keys.pub, random));
    EXPECT_FALSE(rsa.publicEncrypt(out, &length, message.data(), 54, &keys.pub, random));
    // Encrypts again so that out holds a complete block after the refused call, ready to be
    // damaged below.
    ASSERT_TRUE(rsa.publicEncrypt(out, &length, message.data(), 53, &keys.pub, random));

    // A damaged block, one too long, or one not below the modulus.
    out[20] ^= 1;
    EXPECT_FALSE(rsa.privateDecrypt(plain, &length, out, 64, &keys.priv));
    EXPECT_FALSE(rsa.privateDecrypt(plain, &length, out, 65, &keys.priv));
    // 64 bytes of 0xFF are 2^512 - 1, the largest 512-bit number, so no 512-bit modulus lies above
    // it.
    std::memset(out, 0xFF, 64);
    EXPECT_FALSE(rsa.privateDecrypt(plain, &length, out, 64, &keys.priv));
    EXPECT_FALSE(rsa.publicDecrypt(plain, &length, out, 64, &keys.pub));

    // An unseeded generator gives no padding.
    RsaRandom empty;
    // Ten bytes would fit easily, so the refusal comes from the generator alone.
    EXPECT_FALSE(rsa.publicEncrypt(out, &length, message.data(), 10, &keys.pub, empty));

    Rsa::PublicKey pub;
    Rsa::PrivateKey priv;
    // The generator passed here is the seeded one, which leaves the bit count as the reason for
    // the refusal.
    for (unsigned bits : {507u, 1025u, 0u})
        EXPECT_FALSE(rsa.generateKeys(&pub, &priv, {bits, true}, random)) << bits;
}

TEST(Rsa, KeyTextsRoundTripAndRefuseBrokenOnes)
{
    const KeyPair& keys = testKeys(true);
    const std::string pubText = keys.pub.toString();
    EXPECT_EQ(pubText.size(), 354u);
    Rsa::PublicKey pub;
    ASSERT_TRUE(pub.fromString(pubText));
    // Compares whole structs byte by byte, so the bit count and the leading zeros must survive the
    // trip too.
    EXPECT_EQ(std::memcmp(&pub, &keys.pub, sizeof pub), 0);

    Rsa::PrivateKey priv;
    ASSERT_TRUE(priv.fromString(keys.priv.toString()));
    EXPECT_EQ(std::memcmp(&priv, &keys.priv, sizeof priv), 0);

    const Rsa::PublicKey zero{};
    const std::string broken[] = {
        "",
        pubText.substr(0, pubText.rfind('@')),             // two fields
        pubText + "A",                                     // 129-byte exponent
        pubText.substr(0, pubText.find('@')) + "@@" + pubText.substr(pubText.rfind('@') + 1), // empty field
    };
    for (const std::string& text : broken) {
        // Starts each round from a valid key. The zeros found afterwards then prove that
        // fromString cleared the old key on failure, rather than that the object was empty all
        // along.
        pub = keys.pub;
        EXPECT_FALSE(pub.fromString(text)) << text;
        EXPECT_EQ(std::memcmp(&pub, &zero, sizeof pub), 0);
    }
    // A public key text is too short for a private key.
    priv = keys.priv;
    EXPECT_FALSE(priv.fromString(pubText));
    const Rsa::PrivateKey zeroPrivate{};
    EXPECT_EQ(std::memcmp(&priv, &zeroPrivate, sizeof priv), 0);
}

// Numbers are arrays of 32-bit digits with the least significant first, so {1, 0, 0, 0x80000000}
// is 2^127 + 1.
TEST(RsaNumber, DividesAndInvertsConsistently)
{
    // c = q * d + r for a few shapes, including a divisor with a full top digit.
    const std::vector<std::vector<uint32_t>> divisors = {{7}, {0xFFFFFFFF}, {0x12345678, 0x9ABCDEF0}, {1, 0, 0, 0x80000000}};
    uint32_t c[8] = {0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0xFFFFFFFF, 0x13579BDF, 0x2468ACE0, 0xFFFFFFFF, 0x7FFFFFFF};
    for (const auto& d : divisors) {
        const unsigned dDigits = static_cast<unsigned>(d.size());
        uint32_t q[8] = {}, r[8] = {}, back[16] = {}, rr[8] = {};
        RsaNumber::Div(q, r, c, 8, d.data(), dDigits);
        // Only a remainder below the divisor makes the quotient unique. Without this check, a
        // quotient one too small would still pass the sum below.
        EXPECT_LT(RsaNumber::Cmp(r, d.data(), dDigits), 0);
        // Mult takes both factors at one length, so the divisor is widened to eight digits with
        // zeros. The product needs twice that, hence the 16 digits of back.
        uint32_t dd[8] = {};
        std::copy(d.begin(), d.end(), dd);
        RsaNumber::Mult(back, q, dd, 8);
        std::copy(r, r + dDigits, rr);
        // Adding over eight digits is enough, because q * d + r equals c, which has eight.
        RsaNumber::Add(back, back, rr, 8);
        EXPECT_EQ(RsaNumber::Cmp(back, c, 8), 0);
    }
    // 3 * 3^-1 = 1 mod a prime.
    const uint32_t p[2] = {0xFFFFFFC5, 0xFFFFFFFF}; // 2^64 - 59
    const uint32_t three[2] = {3, 0};
    uint32_t inv[2], product[2];
    // The inverse is (p + 1) / 3 = 6148914691236517186, since three times that is p + 1, which
    // leaves 1 modulo p.
    RsaNumber::ModInv(inv, three, p, 2);
    RsaNumber::ModMult(product, inv, three, p, 2);
    EXPECT_EQ(product[0], 1u);
    EXPECT_EQ(product[1], 0u);
    RsaPrime prime;
    EXPECT_TRUE(prime.probablePrime(p, 2));
    // Small primes are an edge case: a trial division by small primes finds each of them divisible
    // by itself, yet they must pass.
    for (uint32_t small : {3u, 5u, 7u, 11u}) {
        const uint32_t n[1] = {small};
        EXPECT_TRUE(prime.probablePrime(n, 1)) << small;
    }
    // 91 = 7 * 13, an odd composite without the factors 3 or 5.
    const uint32_t composite[1] = {91};
    EXPECT_FALSE(prime.probablePrime(composite, 1));
}
