/*
 * Checks the two query kits, the request limiter and the text cleaning at byte level. Queries are
 * parsed from raw arrays, and replies are built from small callbacks that read g_value and
 * g_count, then compared with exact byte strings. The kits are called directly, without a
 * matchmaking object. The key-value kit keeps process-wide state, so a test that opens it must
 * shut it down again.
 */
#include "game/Matchmaking/AseKit.h"
#include "game/Matchmaking/Qr2Kit.h"
#include "game/Matchmaking/QueryLimiter.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::matchmaking::kit;

TEST(KeyValueKit, ReadsOnlyWellFormedQueries)
{
    // Three fixed bytes, four id bytes, then one flag each for server, players and teams; 0xFF
    // asks for a part and 0x00 leaves it out.
    const unsigned char all[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0x00, 0xFF};
    KeyValueQuery q;
    ASSERT_TRUE(readKeyValueQuery(all, sizeof all, &q));
    EXPECT_TRUE(q.server);
    EXPECT_FALSE(q.players);
    EXPECT_TRUE(q.teams);
    EXPECT_EQ(q.id[3], 4);
    EXPECT_FALSE(readKeyValueQuery(nullptr, 10, &q));
    // Exactly ten bytes are accepted; both shorter and longer sizes are refused.
    for (size_t size : {0u, 3u, 9u, 11u})
        EXPECT_FALSE(readKeyValueQuery(all, size, &q)) << size;
    // Positions 3 to 6 are left out because the id may hold any bytes. At 7 to 9 the value 0x01 is
    // neither of the two flag values.
    for (size_t at : {0u, 1u, 2u, 7u, 8u, 9u}) {
        unsigned char bad[sizeof all];
        std::copy(all, all + sizeof all, bad);
        bad[at] = 0x01;
        EXPECT_FALSE(readKeyValueQuery(bad, sizeof bad, &q)) << at;
    }
}

namespace {

std::string g_value;
int g_count = 0;

// Key 5 is answered with an empty string and key 4 not at all: the first appears in the reply with
// an empty value, the second is left out.
void serverKey(int key, qr2_buffer_t out, void*)
{
    if (key == 1)
        qr2_buffer_addA(out, g_value.c_str());
    if (key == 5)
        qr2_buffer_addA(out, "");
}
// Row 1 gets no answer, yet must keep an empty place in the reply so that later values stay
// aligned with their rows.
void playerKey(int, int index, qr2_buffer_t out, void*)
{
    if (index == 0)
        qr2_buffer_addA(out, g_value.c_str());
}
void keyList(int type, qr2_keybuffer_t keys, void*)
{
    // Besides the answered keys 1 and 5, the list holds 4, 300, -1 and 54, none of which may reach
    // the reply.
    if (type == key_server) {
        for (int key : {1, 4, 5, 300, -1, 54})
            qr2_keybuffer_add(keys, key);
    } else if (type == key_player) {
        qr2_keybuffer_add(keys, 21);
    }
}
int count(int type, void*)
{
    return type == key_player ? g_count : 0;
}

} // namespace

TEST(KeyValueKit, ReplyLeavesOutUnansweredKeysAndCleansValues)
{
    g_value = std::string("a\0b", 3);
    // The bytes 0x1F and 0x7F are dropped, so this arrives as "name".
    g_value = "na\x1Fme\x7F";
    g_count = 2;
    KeyValueCallbacks callbacks{serverKey, playerKey, nullptr, keyList, count, nullptr};
    KeyValueQuery query{{9, 8, 7, 6}, true, true, false};
    std::string reply;
    ASSERT_TRUE(buildKeyValueReply(query, callbacks, &reply));
    // A zero byte and the id 9, 8, 7, 6 come first, then the server pairs. The player part holds
    // the count 2, the key "player_", "name" for row 0 and an empty value for row 1.
    const char expected[] = "\0\x09\x08\x07\x06hostname\0name\0mapname\0\0\0"
                            "\0\x02player_\0\0name\0\0";
    // The text contains zero bytes, so its length is given explicitly, less the literal's own
    // terminator.
    EXPECT_EQ(reply, std::string(expected, sizeof expected - 1));

    // A value is cut; a count beyond the rows' room is refused whole.
    g_value = std::string(1000, 'v');
    ASSERT_TRUE(buildKeyValueReply(KeyValueQuery{{}, true, false, false}, callbacks, &reply));
    // A value keeps at most 255 characters: a run of 256 is absent, while 255 followed by the
    // terminator is present.
    EXPECT_EQ(reply.find(std::string(256, 'v')), std::string::npos);
    EXPECT_NE(reply.find(std::string(255, 'v') + '\0'), std::string::npos);
    g_count = -5;
    ASSERT_TRUE(buildKeyValueReply(KeyValueQuery{{}, false, true, false}, callbacks, &reply));
    // A negative count is treated as no rows: both bytes after the five bytes of marker and id are
    // zero.
    EXPECT_EQ(reply.substr(5, 2), std::string(2, '\0'));
    g_count = 70000;
    EXPECT_FALSE(buildKeyValueReply(KeyValueQuery{{}, false, true, false}, callbacks, &reply));
}

TEST(KeyValueKit, OneRecordAtATime)
{
    const int port = 0;
    // A null record argument means the kit's single shared record, so a second start must fail
    // until qr2_shutdown releases it.
    ASSERT_EQ(qr2_initA(nullptr, "127.0.0.1", port, "g", "", 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
              e_qrnoerror);
    EXPECT_NE(qr2_initA(nullptr, "127.0.0.1", port, "g", "", 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
              e_qrnoerror);
    qr2_think(nullptr);
    qr2_shutdown(nullptr);
    EXPECT_EQ(qr2_initA(nullptr, "", port, "g", "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr),
              e_qrnoerror);
    qr2_shutdown(nullptr);
    // The record is free again here, so the failure comes from the IPv6 address and not from an
    // earlier start.
    EXPECT_NE(qr2_initA(nullptr, "::1", port, "g", "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr),
              e_qrnoerror);
    GSIStartAvailableCheckA("qztarvish");
    EXPECT_EQ(GSIAvailableCheckThink(), GSIACAvailable);
}

TEST(StatusKit, FieldsAreCutAndCleaned)
{
    // Outside an answer the program's additions go nowhere.
    ASEQuery_addrule("x", "y");
    EXPECT_TRUE(readStatusQuery(reinterpret_cast<const unsigned char*>("s"), 1));
    // A status query is the single byte "s"; anything longer is refused.
    EXPECT_FALSE(readStatusQuery(reinterpret_cast<const unsigned char*>("ss"), 2));
    EXPECT_FALSE(readStatusQuery(nullptr, 1));
    // No host is constructed here, so the program's three functions add
    // nothing and the kit fills an empty status.
    std::string reply;
    ASSERT_TRUE(buildStatusReply(7, &reply));
    // Each string is preceded by its length plus one: the nine letters of "qztarvish" give 0x0A,
    // "7" gives 0x02 and an empty string 0x01. The literals are split so that digits do not join
    // the hex escapes.
    const char expected[] = "EYE1\x0Aqztarvish\x02" "7\x01\x01\x01\x01\x02" "0\x02" "0\x02" "0\x01";
    EXPECT_EQ(reply, std::string(expected, sizeof expected - 1));
}

TEST(QueryLimiter, CapsEachSourceAndTheTotal)
{
    QueryLimiter limiter;
    unsigned allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow(1, 1000);
    EXPECT_EQ(allowed, QueryLimiter::kPerSource);
    // The window opened at 1000 lasts 1000 units: 1999 is still inside it and 2000 starts a new
    // one.
    EXPECT_FALSE(limiter.allow(1, 1999));
    EXPECT_TRUE(limiter.allow(1, 2000));

    // Many forged sources meet the total cap.
    QueryLimiter total;
    allowed = 0;
    // Up to 2000 requests from different sources at one moment, so the total cap is what stops
    // them.
    for (uint32_t source = 0; source < 1000; ++source)
        allowed += total.allow(source, 50) + total.allow(source, 50);
    EXPECT_EQ(allowed, QueryLimiter::kTotal);
    EXPECT_TRUE(total.allow(5000, 1050));

    // A full table gives the oldest entry to a new source; recent ones keep theirs.
    QueryLimiter table;
    const uint32_t last = QueryLimiter::kSources - 1;
    // Source n first asks at time n, which makes source 0 the oldest entry and last the newest.
    for (uint32_t source = 0; source <= last; ++source)
        EXPECT_TRUE(table.allow(source, source));
    // Starts at 1 because the loop above already used one of last's requests; after this its
    // allowance is spent.
    for (unsigned i = 1; i < QueryLimiter::kPerSource; ++i)
        EXPECT_TRUE(table.allow(last, last));
    EXPECT_TRUE(table.allow(9999, 100));
    // Had last lost its entry to 9999, it would start with a fresh allowance and be let through.
    EXPECT_FALSE(table.allow(last, 100));
}

TEST(QueryText, CleaningDropsControlBytesAndKeepsOthers)
{
    std::string out;
    // The literal is split before c, which is a hex digit. The bytes 0xC3 and 0xA9 are above the
    // control range and stay, so UTF-8 text survives.
    appendClean(out, "a\tb\x01\x7F" "c\xC3\xA9", 100);
    EXPECT_EQ(out, "abc\xC3\xA9");
    out.clear();
    appendClean(out, "abcdef", 3);
    EXPECT_EQ(out, "abc");
    appendClean(out, nullptr, 3);
    EXPECT_EQ(out, "abc");
}
