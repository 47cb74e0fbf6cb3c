#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerFixture.h"
#include "core/diagnostics/Debug.h"

using namespace transport_test;

namespace {

constexpr int kAccept = 1000;

TEST_F(ServerTest, PasswordsAreComparedWhole)
{
    start();
    EXPECT_EQ(answer(connectRequest("anything"), client(2)), kAccept) << "no password set";
    ASSERT_TRUE(server->setPassword("secret"));
    const struct {
        const char* text;
        int answer;
    } cases[] = {{"secret!", PRInvalidPassword}, {"secre", PRInvalidPassword}, {"", PRInvalidPassword},
                 {"Secret", PRInvalidPassword}, {"secret", kAccept + 1}};
    unsigned char host = 3;
    for (const auto& c : cases)
        EXPECT_EQ(answer(connectRequest(c.text), client(host++)), c.answer) << c.text;
}

TEST_F(ServerTest, VersionsOtherThanTheServersAreDenied)
{
    start();
    const struct {
        uint32_t protocol, game;
        int answer;
    } cases[] = {{4097, 1210, 23}, {4099, 1210, 24}, {4098, 1209, 23}, {4098, 1211, 24}, {0xFFFFFFFF, 1210, 24}};
    for (const auto& c : cases)
        EXPECT_EQ(answer(connectRequest("", c.protocol, c.game), client(2)), c.answer) << c.protocol << " " << c.game;
    EXPECT_EQ(answer(connectRequest("", 4098, 1210), client(2)), kAccept);
}

TEST_F(ServerTest, ABannedAddressIsDeniedBeforeItsPasswordIsLookedAt)
{
    start();
    ASSERT_TRUE(server->setPassword("secret"));
    ASSERT_TRUE(server->addAddressToBanList("127.0.0.2", "Perm"));
    ASSERT_TRUE(server->addAddressToBanList("127.0.0.3:5000", ""));
    socket->names["banned.example"] = makeAddress(127, 0, 0, 4, 0);
    ASSERT_TRUE(server->addAddressToBanList("banned.example", "300"));
    const int lookups = socket->lookups;
    EXPECT_EQ(answer(connectRequest("secret"), client(2)), 22);
    EXPECT_EQ(answer(connectRequest("wrong"), client(2)), 22);
    EXPECT_EQ(answer(connectRequest("secret"), client(3, 6000)), 22) << "a ban with a port holds for every port";
    EXPECT_EQ(answer(connectRequest("secret"), client(4)), 22) << "a host name resolved when it was added";
    EXPECT_EQ(socket->lookups, lookups) << "no name lookup while a request is handled";
    EXPECT_EQ(answer(connectRequest("secret"), client(5)), kAccept);
    server->removeAddressFromBanList("127.0.0.2");
    EXPECT_GE(answer(connectRequest("secret"), client(2)), kAccept);
}

TEST_F(ServerTest, OnlyReservedPlacesLeftNeedTheReservedPassword)
{
    start(16);
    ASSERT_TRUE(server->setPassword("main"));
    for (unsigned char host = 10; host < 22; ++host)
        ASSERT_GE(join(client(host), "main"), 0);
    ASSERT_TRUE(server->setReservedPassword("vip", 4));
    EXPECT_EQ(answer(connectRequest("main"), client(2)), PRInvalidReservedPassword);
    EXPECT_EQ(server->getFreeReservedPlaces(), 4);
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), kAccept + 12);
    EXPECT_EQ(server->getFreeReservedPlaces(), 3);
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), kAccept + 12) << "asked again: same id, no second place";
    EXPECT_EQ(server->getFreeReservedPlaces(), 3);
    bool holds = false;
    EXPECT_TRUE(server->getHoldsReservedPlace(12, holds));
    EXPECT_TRUE(holds);
    EXPECT_TRUE(server->getHoldsReservedPlace(0, holds));
    EXPECT_FALSE(holds) << "came in before the reserved places";
    EXPECT_FALSE(server->getHoldsReservedPlace(13, holds)) << "no such connection";
    EXPECT_EQ(server->closeConnection(12, PRDisconnect, ""), PROk);
    EXPECT_EQ(server->getFreeReservedPlaces(), 4) << "given back on close";
    EXPECT_FALSE(server->getHoldsReservedPlace(12, holds)) << "closed";
}

TEST_F(ServerTest, AReservedPlaceIsTakenOnlyByAnAcceptedRequest)
{
    start(1); // one id
    server->setMaxNumberOfConnections(4);
    ASSERT_TRUE(server->setPassword("main"));
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    EXPECT_EQ(answer(connectRequest("nothing"), client(4)), PRInvalidMainOrReservedPassword);
    ASSERT_EQ(answer(connectRequest("main"), client(2)), kAccept);
    EXPECT_EQ(answer(connectRequest("vip"), client(3)), -2) << "no id left: dropped";
    EXPECT_EQ(server->getFreeReservedPlaces(), 2) << "the dropped request keeps no place";
}

TEST_F(ServerTest, AReconnectHolderTakesAReservedPlaceAndGivesItBack)
{
    start(8);
    ASSERT_TRUE(server->setPassword("main"));
    ASSERT_TRUE(server->setReservedPassword("vip", 2));
    ASSERT_TRUE(server->setReconnectPassword("4821", 3));
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "4821"), client(2)), kAccept);
    EXPECT_EQ(server->getFreeReservedPlaces(), 1);
    EXPECT_EQ(server->getReconnectPlaces(), 2);
    server->closeConnection(0, PRDisconnect, "");
    EXPECT_EQ(server->getFreeReservedPlaces(), 2);
}

TEST_F(ServerTest, ReconnectTextsUseAPlaceWhenTheyMatch)
{
    const struct {
        const char* password;
        const char* text;
        bool uses;
    } cases[] = {{"4821", "4821", true},  {"4821", "3821", true},  {"4821", "5821", false},
                 {"4821", "4822", false}, {"0123", "9123", true},  {"0123", "1123", false},
                 {"12", "12", true},      {"12", "02", true},      {"12", "123", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.text);
        TearDown();
        SetUp();
        start(8);
        ASSERT_TRUE(server->setReconnectPassword(c.password, 2));
        EXPECT_EQ(answer(connectRequest("", 4098, 1210, c.text), client(2)), kAccept);
        EXPECT_EQ(server->getReconnectPlaces(), c.uses ? 1 : 2);
    }
}

TEST_F(ServerTest, ReconnectPlacesAreKeptFromOthersUntilTheWindowCloses)
{
    start(4);
    ASSERT_GE(join(client(10)), 0);
    ASSERT_GE(join(client(11)), 0);
    ASSERT_TRUE(server->setReconnectPassword("4821", 2));
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "1111"), client(2)), PRServerIsFull)
        << "two places free, both kept for returning clients";
    EXPECT_EQ(answer(connectRequest("", 4098, 1210, "4821"), client(3)), kAccept + 2);
    g_ms += NetServer::kReconnectWindow + 1;
    pass();
    EXPECT_EQ(server->getReconnectPlaces(), 0);
    EXPECT_GE(answer(connectRequest("", 4098, 1210, "1111"), client(2)), kAccept);
}

TEST_F(ServerTest, TheLimitRefusesWithServerFull)
{
    start(2);
    ASSERT_EQ(join(client(10)), 0);
    ASSERT_EQ(join(client(11)), 1);
    EXPECT_EQ(answer(connectRequest(), client(2)), PRServerIsFull);
}

std::vector<std::string> g_warnings;
void keepWarning(vorn::mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
                 const std::string& message, const std::string&)
{
    g_warnings.push_back(message);
}

TEST_F(ServerTest, RepeatedWrongPasswordsLockTheAddressOutAndAreLoggedWithoutTheText)
{
    g_warnings.clear();
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &keepWarning);
    start();
    ASSERT_TRUE(server->setPassword("secret"));
    for (unsigned i = 0; i < NetServer::kPasswordFailures; ++i)
        EXPECT_EQ(answer(connectRequest("guess" + std::to_string(i)), client(2, 40000 + i)), PRInvalidPassword);
    EXPECT_EQ(answer(connectRequest("secret"), client(2)), PRInvalidPassword) << "locked out";
    EXPECT_EQ(answer(connectRequest("secret"), client(3)), kAccept) << "other addresses are not";
    g_ms += NetServer::kPasswordLockOut;
    EXPECT_GE(answer(connectRequest("secret"), client(2)), kAccept);
    vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &vorn::mox2::defaultCallback);
    ASSERT_GE(g_warnings.size(), NetServer::kPasswordFailures);
    bool named = false;
    for (const std::string& w : g_warnings) {
        EXPECT_EQ(w.find("guess"), std::string::npos) << w;
        named = named || w.find("127.0.0.2:40000") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

} // namespace
