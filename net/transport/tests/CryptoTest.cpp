#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CryptoOracle.h"
#include "io/tests/Md5Suite.h"
#include "net/transport/Crypto.h"

using namespace vorn::network;
using namespace vorn::network::crypto;
using vorn::network::test::askOracle;
using vorn::network::test::bytesOf;
using vorn::network::test::hexOf;

namespace {

const unsigned char* bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

} // namespace

TEST(Base64, EncodesTheRfcVectors)
{
    const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64::encode(bytes(plain), static_cast<int>(std::strlen(plain))), text);
        if (*plain) {
            unsigned char out[16] = {};
            ASSERT_TRUE(Base64::decode(text, out, sizeof out)) << text;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), plain);
        }
    }
    const unsigned char t2[3] = {'t', '2', 0};
    EXPECT_EQ(Base64::encode(t2, 3), "dDIA");
    EXPECT_TRUE(Base64::test());
}

TEST(Base64, DecodesLooselyButNeverPastTheBuffer)
{
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_TRUE(Base64::decode("dD\r\nI A\n", out, 3));
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{'t', '2', 0, 0xEE}));

    // Missing characters count as "A".
    ASSERT_TRUE(Base64::decode("QQ", out, 3));
    EXPECT_EQ(std::vector<unsigned char>(out, out + 3), (std::vector<unsigned char>{65, 0, 0}));

    // Six bytes do not fit five: refused, nothing past the fifth written.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_FALSE(Base64::decode("Zm9vYmFy", out, 5));
    EXPECT_EQ(out[5], 0xEE);
    EXPECT_FALSE(Base64::decode(" \n\t~", out, 8));
    EXPECT_FALSE(Base64::decode("", out, 8));
    EXPECT_FALSE(Base64::decode("Zg==", out, 0));
}

TEST(Md5, MatchesTheRfcSuite)
{
    for (const auto& [textChars, digest] : vorn::test::kMd5Suite) {
        const std::string text = textChars;
        KXChecksumMD5 md5;
        // Fed in uneven pieces so that the buffered path is taken too.
        for (size_t i = 0; i < text.size(); i += 7)
            md5.Update(bytes(text.c_str()) + i, static_cast<unsigned>(std::min<size_t>(7, text.size() - i)));
        unsigned char out[16];
        md5.Final(out);
        EXPECT_EQ(hexOf(out, 16), digest) << text;
    }
}

TEST(Fletcher, GivesTheKnownChecksums)
{
    EXPECT_EQ(ChecksumFletchers::calc(nullptr, 0), 0xFF00);
    EXPECT_EQ(ChecksumFletchers::calc(bytes("abc"), 3), 0x8F4A);
}

TEST(Blowfish, MatchesTheStandardCipherWithLittleEndianHalves)
{
    // Ours, and the same key as the oracle takes it (4 to 56 bytes): a key
    // is used cyclically, so one byte equals that byte four times.
    const std::pair<std::string, std::string> keys[] = {{"2a", "2a2a2a2a"},
                                                        {"515549524d4142", "515549524d4142"},
                                                        {std::string(104, '7'), std::string(104, '7')},
                                                        {std::string(112, 'c'), std::string(112, 'c')}};
    const std::string plain = "00000001000000020123456789abcdef00ff00ff00ff00ff";
    for (const auto& [key, oracleKey] : keys) {
        const std::string expected = askOracle("blowfish " + oracleKey + " " + plain);
        ASSERT_FALSE(expected.empty()) << "oracle failed";
        std::vector<unsigned char> ours = bytesOf(plain), theirs = bytesOf(expected);
        // The standard cipher reads halves big-endian: swap each word.
        auto swapWords = [](std::vector<unsigned char>& b) {
            for (size_t i = 0; i < b.size(); i += 4) {
                std::swap(b[i], b[i + 3]);
                std::swap(b[i + 1], b[i + 2]);
            }
        };
        swapWords(ours);
        swapWords(theirs);
        const std::vector<unsigned char> keyBytes = bytesOf(key);
        Blowfish cipher;
        cipher.init(keyBytes.data(), static_cast<int>(keyBytes.size()));
        std::vector<unsigned char> buffer = ours;
        ASSERT_TRUE(cipher.encrypt(buffer.data(), static_cast<int>(buffer.size())));
        EXPECT_EQ(buffer, theirs) << key;
        ASSERT_TRUE(cipher.decrypt(buffer.data(), static_cast<int>(buffer.size())));
        EXPECT_EQ(buffer, ours);
    }
    EXPECT_TRUE(Blowfish::test());
}

TEST(Blowfish, RefusesOddLengthsAndMissingKeysWithZeros)
{
    Blowfish cipher;
    std::vector<unsigned char> buffer(16, 0x5A);
    EXPECT_FALSE(cipher.encrypt(buffer.data(), 16)); // no key yet
    EXPECT_EQ(buffer, std::vector<unsigned char>(16, 0));
    cipher.init(bytes("key"), 3);
    buffer.assign(12, 0x5A);
    EXPECT_FALSE(cipher.encrypt(buffer.data(), 12));
    EXPECT_EQ(buffer, std::vector<unsigned char>(12, 0));
    buffer.assign(12, 0x5A);
    EXPECT_FALSE(cipher.decrypt(buffer.data(), 12));
    EXPECT_EQ(buffer, std::vector<unsigned char>(12, 0));
}

TEST(Blowfish, CodebookModeKeepsBlocksApart)
{
    Blowfish cipher;
    cipher.init(bytes("codebook"), 8);
    std::vector<unsigned char> a(32, 1), b = a;
    b[13] = 2;
    ASSERT_TRUE(cipher.encrypt(a.data(), 32));
    ASSERT_TRUE(cipher.encrypt(b.data(), 32));
    for (int block = 0; block < 4; ++block) {
        const bool same = std::equal(a.begin() + block * 8, a.begin() + block * 8 + 8, b.begin() + block * 8);
        EXPECT_EQ(same, block != 1) << block;
    }
    // Equal blocks give equal ciphertext.
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 8, a.begin() + 16));
}
