#include "core/strings/Encrypter.h"
#include "core/system/Timer.h"
#include "core/system/TrueRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using vorn::Timer;
using vorn::TrueRandom;
using vorn::mox2::Encrypter;

namespace {

std::string toHex(const std::string& bytes)
{
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        out += digits;
    }
    return out;
}

// Runs the cipher over a copy of text; the pointer itself must not move.
std::string crypted(const std::string& text, const char* key)
{
    std::vector<char> buffer(text.begin(), text.end());
    char* data = buffer.data();
    EXPECT_TRUE(Encrypter::crypt(data, buffer.size(), key));
    EXPECT_EQ(data, buffer.data());
    return std::string(buffer.begin(), buffer.end());
}

} // namespace

TEST(Timer, CountsMillisecondsInUnitsOfAThousandSeconds)
{
    Timer timer;
    EXPECT_GE(timer.getTime(), 0.0);
    EXPECT_LT(timer.getTime(), 1.0);

    timer.reset(2.5);
    const double start = timer.getTime();
    EXPECT_GE(start, 2.5);
    EXPECT_LT(start, 2.6);

    usleep(40000);
    timer.update();
    // 40 ms of clock time are 0.00004 units; the sleep may last longer.
    EXPECT_GE(timer.getDeltaTime(), 0.00004 - 1e-12);
    EXPECT_NEAR(timer.getTime(), start + timer.getDeltaTime(), 1e-9);
}

TEST(TrueRandom, FillsTheWholeBuffer)
{
    TrueRandom::init();
    // All zero after a draw would mean bytes were left unset; the chance of
    // 64 random zero bytes is nil.
    std::vector<unsigned char> big(1 << 20, 0);
    ASSERT_TRUE(TrueRandom::random(big.data(), static_cast<int>(big.size())));
    EXPECT_FALSE(std::all_of(big.end() - 64, big.end(), [](unsigned char c) { return c == 0; }));

    unsigned char first[16] = {}, second[16] = {};
    ASSERT_TRUE(TrueRandom::random(first, 16));
    ASSERT_TRUE(TrueRandom::random(second, 16));
    EXPECT_FALSE(std::equal(first, first + 16, second));
}

TEST(TrueRandom, RefusesBadRequests)
{
    unsigned char buffer[4] = {1, 2, 3, 4};
    EXPECT_TRUE(TrueRandom::random(buffer, 0));
    EXPECT_FALSE(TrueRandom::random(buffer, -1));
    EXPECT_FALSE(TrueRandom::random(nullptr, 4));
    EXPECT_EQ(buffer[0], 1);
}

TEST(TrueRandom, FloatDrawsLieInTheUnitInterval)
{
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        const float v = TrueRandom::random();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 0.9f);
}

TEST(Encrypter, MatchesPublishedVectorsAndUndoesItself)
{
    struct Case {
        const char* key;
        std::string plain;
        const char* cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string cipher = crypted(c.plain, c.key);
        EXPECT_EQ(toHex(cipher), c.cipherHex);
        EXPECT_EQ(crypted(cipher, c.key), c.plain);
    }
}

TEST(Encrypter, OnlyTheFirst256KeyCharactersCount)
{
    const std::string base(256, 'k');
    const std::string data(1024, 's'); // long enough to reach every state byte
    EXPECT_EQ(crypted(data, (base + "x").c_str()), crypted(data, (base + "y").c_str()));
    EXPECT_NE(crypted(data, (base.substr(1) + "x").c_str()), crypted(data, (base.substr(1) + "y").c_str()));
}

TEST(Encrypter, RefusesEmptyDataOrKey)
{
    char text[] = "abc";
    char* data = text;
    EXPECT_FALSE(Encrypter::crypt(data, 0, "Key"));
    EXPECT_FALSE(Encrypter::crypt(data, 3, ""));
    EXPECT_FALSE(Encrypter::crypt(data, 3, nullptr));
    EXPECT_STREQ(text, "abc");
}
