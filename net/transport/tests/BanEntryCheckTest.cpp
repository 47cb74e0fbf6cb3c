// The check of ban entries before they are kept or written to the ban list
// script: addresses as dotted IPv4 or plain host names with an optional
// port, keys as short words of a fixed alphabet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transport/BanEntryCheck.h"

using vorn::mox2::io::isValidBanAddress;
using vorn::mox2::io::isValidBanKey;

TEST(BanEntryCheck, Addresses)
{
    for (const std::string& accepted : std::vector<std::string>{"192.0.2.7", "192.0.2.7:5000", "0.0.0.0", "255.255.255.255:65535",
                                       "host", "game-host.example.org", "a1.b2:80"})
        EXPECT_TRUE(isValidBanAddress(accepted)) << accepted;
    for (const std::string& refused : std::vector<std::string>{"", ":80", "192.0.2.7:", "192.0.2.7:65536", "192.0.2.7:8a", "192.0.2.256", "192.0.2", "1.2.3.4.5",
          "192.0.2.7 trailing", "192.0.2.7\ngame.quit", "host;rm", "v_host", "\"quoted\"", "host:1:2",
          std::string("nul\0", 4), "1..2.3"})
        EXPECT_FALSE(isValidBanAddress(refused)) << refused;
}

TEST(BanEntryCheck, Keys)
{
    EXPECT_TRUE(isValidBanKey("abc123"));
    EXPECT_TRUE(isValidBanKey("Player.Key_9-x"));
    EXPECT_TRUE(isValidBanKey(std::string(64, 'k')));
    for (const std::string& refused : {std::string(), std::string(65, 'k'), std::string("two words"),
                                      std::string("line\nbreak"), std::string("semi;colon"), std::string("q\"")})
        EXPECT_FALSE(isValidBanKey(refused)) << refused;
}
