#include "net/transport/BanList.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "ServerFixture.h"

using namespace transport_test;

namespace {

int64_t g_now = 1700000000;
int64_t banClock()
{
    return g_now;
}

TEST(BanList, TimeTexts)
{
    g_now = 1700000000;
    BanList list(&banClock);
    const struct {
        const char* text;
        bool taken;
        int32_t kind;
        int64_t time;
    } cases[] = {
        {"", true, BanInfo::Permanent, 0},
        {"PERM", true, BanInfo::Permanent, 0},
        {"Perm", true, BanInfo::Permanent, 0},
        {"Round", true, BanInfo::Round, 0},
        {"-5", false, 0, 0},
        {"1-2", false, 0, 0},
        {"abc", true, BanInfo::Timed, 1700000000},
        {":abc", true, BanInfo::Timed, 0},
        {"300", true, BanInfo::Timed, 1700000300},
        {"300s", true, BanInfo::Timed, 1700000300},
        {":1700000123", true, BanInfo::Timed, 1700000123},
        {":4102444800", true, BanInfo::Timed, 4102444800}, // beyond 2038
        {"9223372036854775807", false, 0, 0},               // now plus it overflows
        {"99999999999999999999", false, 0, 0},
        {":99999999999999999999", false, 0, 0},
    };
    for (const auto& c : cases) {
        BanInfo info{-1, -1};
        EXPECT_EQ(list.parseBanTime(c.text, info), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(info.kind, c.kind) << c.text;
            EXPECT_EQ(info.time, c.time) << c.text;
        }
    }
}

TEST(BanList, TheSweepLooksAtTenEntriesOfEachListPerCall)
{
    g_now = 1700000000;
    BanList list(&banClock);
    for (int i = 0; i < 25; ++i)
        list.addKey("key" + std::to_string(i), BanInfo{g_now - 1, BanInfo::Timed});
    list.addKey("zz-forever", BanInfo{0, BanInfo::Timed});
    list.addKey("zz-perm", BanInfo{0, BanInfo::Permanent});
    const size_t before = list.keyCount();
    list.update();
    EXPECT_EQ(before - list.keyCount(), 10u);
    list.update();
    EXPECT_EQ(before - list.keyCount(), 20u);
    list.update();
    EXPECT_EQ(before - list.keyCount(), 25u);
    list.update();
    EXPECT_EQ(list.keyCount(), 2u) << "time 0 and permanent bans stay";

    BanInfo info;
    ASSERT_TRUE(list.parseBanTime("300", info));
    list.addKey("later", info);
    g_now += 299;
    list.update();
    EXPECT_TRUE(list.isKeyBanned("later"));
    g_now += 1;
    list.update();
    EXPECT_FALSE(list.isKeyBanned("later"));
}

int g_clockReads = 0;
int64_t countedClock()
{
    ++g_clockReads;
    return g_now;
}

TEST(BanList, AnEmptyListsFrameSweepReadsNoClockAndAFilledOneStillExpires)
{
    g_now = 1700000000;
    g_clockReads = 0;
    BanList list(&countedClock);
    list.update();
    EXPECT_EQ(g_clockReads, 0);

    list.addKey("gone", BanInfo{g_now - 1, BanInfo::Timed});
    list.update();
    EXPECT_EQ(g_clockReads, 1);
    EXPECT_FALSE(list.isKeyBanned("gone"));
    list.update();
    EXPECT_EQ(g_clockReads, 1) << "emptied by the sweep";

    const ISocket::Address any;
    list.addAddress("192.0.2.9", any, BanInfo{g_now + 5, BanInfo::Timed});
    list.update();
    EXPECT_EQ(list.addressCount(), 1u);
    g_now += 5;
    list.update();
    EXPECT_EQ(list.addressCount(), 0u);
    EXPECT_EQ(g_clockReads, 3);
}

TEST(BanList, ListingsInScriptAndDisplayForm)
{
    g_now = 1700000000;
    BanList list(&banClock);
    const ISocket::Address any;
    list.addAddress("192.0.2.7", any, BanInfo{1700000100, BanInfo::Timed});
    list.addAddress("192.0.2.8", any, BanInfo{0, BanInfo::Round});
    list.addAddress("192.0.2.9:5000", any, BanInfo{0, BanInfo::Permanent});
    list.addKey("abc", BanInfo{0, BanInfo::Permanent});
    list.addKey("def", BanInfo{4102444800, BanInfo::Timed});
    std::list<std::string> lines{"stale"};
    list.getLines(lines, false);
    EXPECT_EQ(lines, (std::list<std::string>{"192.0.2.7 :1700000100", "192.0.2.9:5000 Perm", "key:abc Perm",
                                             "key:def :4102444800"}));
    g_now += 150;
    list.getLines(lines, true);
    EXPECT_EQ(lines, (std::list<std::string>{"IP: 192.0.2.7 Time Left: -50", "IP: 192.0.2.8 Round",
                                             "IP: 192.0.2.9:5000 Perm", "Key: abc Perm",
                                             "Key: def Time Left: 2402444650"}));
}

TEST(BanList, RemovingAnAddressMatchesItsHostAndItsPortIfGiven)
{
    BanList list(&banClock);
    const ISocket::Address any;
    for (const char* text : {"192.0.2.7", "192.0.2.7:5000", "192.0.2.7:6000", "192.0.2.70"})
        list.addAddress(text, any, BanInfo{});
    list.removeAddress("192.0.2.7:5000");
    EXPECT_EQ(list.addressCount(), 3u);
    EXPECT_EQ(list.findAddress("192.0.2.7:5000"), nullptr);
    list.removeAddress("192.0.2.7");
    EXPECT_EQ(list.addressCount(), 1u);
    EXPECT_NE(list.findAddress("192.0.2.70"), nullptr);
    EXPECT_TRUE(list.removeKey("x") == false);
}

TEST_F(ServerTest, TheServerChecksAddressBansAndTakesAnyKey)
{
    start();
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"192.0.2.7", true},        {"192.0.2.7:5000", true},    {"host-1.example", true},
        {"192.0.2.7;quit", false},  {"192.0.2.7 x", false},      {"a\nadmin.quit", false},
        {"192.0.2.256", false},     {"192.0.2.7:99999", false},  {"", false},
        {"unknown.example", false}, // does not resolve
    };
    socket->names["host-1.example"] = makeAddress(192, 0, 2, 40, 0);
    for (const auto& c : cases)
        EXPECT_EQ(server->addAddressToBanList(c.address, "Perm"), c.taken) << c.address;
    EXPECT_FALSE(server->addAddressToBanList("192.0.2.8", "-1"));
    EXPECT_TRUE(server->addAddressToBanList("192.0.2.7", "Round"));
    std::list<std::string> lines;
    server->getBanList(lines, true);
    EXPECT_EQ(lines, (std::list<std::string>{"IP: 192.0.2.7 Round", "IP: 192.0.2.7:5000 Perm",
                                             "IP: host-1.example Perm"}));
    EXPECT_TRUE(server->addKeyToBanList("any key\nat all", "Perm"));
    EXPECT_TRUE(server->isKeyBanned("any key\nat all"));
    EXPECT_FALSE(server->addKeyToBanList("k", "-3"));
    EXPECT_TRUE(server->removeKeyFromBanList("any key\nat all"));
    EXPECT_FALSE(server->removeKeyFromBanList("any key\nat all"));
    EXPECT_FALSE(server->removeAddressFromBanList("192.0.2.7")) << "carries nothing";
    server->clearBanList();
    server->getBanList(lines, true);
    EXPECT_TRUE(lines.empty());
    server->updateBanList(0.0f);
}

} // namespace
