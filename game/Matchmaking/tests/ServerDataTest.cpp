/*
 * Checks the stores and tables from which the query answers are built. ServerData keeps one
 * ordered map per key type, addressed by row and key; KeyMap turns a key into its display name;
 * registerCustomKeys fills a process-wide list of key names by number; DataStorage is a linked
 * list of entries with an optional group. The tests call them directly, with no sockets or game
 * behind them.
 */
#include "game/Matchmaking/Qr2Kit.h"
#include "game/Matchmaking/ServerData.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace vorn::matchmaking;

// An entry is known by map, row and key together. The second plain "hostname" replaces the first,
// while row 1 and the rules map keep their own, which leaves two entries in info.
TEST(ServerData, WritesReplaceOnlyTheSameRowKeyAndMap)
{
    ServerData data;
    data.addData(info, "hostname", "one");
    data.addData(info, "hostname", "two");
    data.addData(info, 1, "hostname", "row one");
    data.addData(rules, "hostname", "rules");
    EXPECT_EQ(data.getStringData(info, "hostname"), "two");
    EXPECT_EQ(data.getStringData(info, 1, "hostname"), "row one");
    EXPECT_EQ(data.getStringData(rules, "hostname"), "rules");
    EXPECT_EQ(data.getMapFromKey(info).size(), 2u);
    // A missing entry isn't an error: it reads as empty text and as 0.
    EXPECT_EQ(data.getStringData(teams, "hostname"), "");
    EXPECT_EQ(data.getIntData(teams, "hostname"), 0);
    // Any other type addresses the basic map.
    data.addData(static_cast<keyType>(9), "gamever", "1.0");
    EXPECT_EQ(data.getStringData(basic, "gamever"), "1.0");
    EXPECT_EQ(data.getStringData(static_cast<keyType>(-1), "gamever"), "1.0");
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// text without a number gives 0, and a number too large is held at LONG_MAX.
TEST(ServerData, NumbersReadLikeStrtol)
{
    const std::vector<std::pair<const char*, long>> cases = {
        {"42", 42}, {"  -7", -7}, {"+5x", 5}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999999999999", LONG_MAX}};
    ServerData data;
    for (const auto& [text, value] : cases) {
        data.addData(info, "n", text);
        EXPECT_EQ(data.getIntData(info, "n"), value) << text;
    }
}

// A fill overwrites by row and clears nothing. Four old rows and two new ones leave new0, new1,
// old2, old3, so a reader must take the number of rows from elsewhere.
TEST(ServerData, EarlierFillsStayBehindLaterOnes)
{
    ServerData data;
    for (unsigned i = 0; i < 4; ++i)
        data.addData(players, i, "player_", ("old" + std::to_string(i)).c_str());
    data.addData(rules, "fraglimit", "20");
    for (unsigned i = 0; i < 2; ++i)
        data.addData(players, i, "player_", ("new" + std::to_string(i)).c_str());
    EXPECT_EQ(data.getStringData(players, 1, "player_"), "new1");
    EXPECT_EQ(data.getStringData(players, 3, "player_"), "old3");
    EXPECT_EQ(data.getStringData(rules, "fraglimit"), "20");
}

// The row decides first, then the bytes as unsigned values. 0xC3 is 195 and sorts after "a" (97);
// as a signed char it would be negative and come before "Z".
TEST(ServerData, OrdersByRowThenUnsignedBytes)
{
    ServerData data;
    data.addData(rules, 1, "a", "");
    data.addData(rules, 0, "\xC3x", "");
    data.addData(rules, 0, "ab", "");
    data.addData(rules, 0, "a", "");
    data.addData(rules, 0, "Z", "");
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [key, value] : data.getMapFromKey(rules))
        order.push_back(key);
    const std::vector<std::pair<int, std::string>> expected = {{0, "Z"}, {0, "a"}, {0, "ab"}, {0, "\xC3x"}, {1, "a"}};
    EXPECT_EQ(order, expected);
}

TEST(KeyMap, LaterRowsWinAndUnknownKeysAreInvalid)
{
    const KeyMap& map = KeyMap::getSingleton();
    EXPECT_EQ(map.convertKey("password"), "Password");
    EXPECT_EQ(map.convertKey("dedicated"), "Dedicated");
    EXPECT_EQ(map.convertKey("ticket_ratio"), "Ticket ratio");
    EXPECT_EQ(map.convertKey("game_id"), "gameId");
    // An unknown key gives this text, not an empty string, so callers have to compare with it.
    EXPECT_EQ(map.convertKey("nosuchkey"), "invalid_key");
    EXPECT_EQ(map.getTranslationTable(), g_gamespy_keys);
    EXPECT_EQ(&KeyMap::getSingleton(), &map);
}

TEST(CustomKeys, RegistrationIsRepeatableAndLeavesGaps)
{
    // Planted in a number that registerCustomKeys doesn't use: it must be gone afterwards, so
    // registration also clears what was there.
    qr2_register_keyA(200, "stale");
    registerCustomKeys();
    std::vector<std::string> once;
    // A free number holds a null pointer, from which no std::string may be built; readers of the
    // list have to test for it.
    for (int i = 0; i < MAX_REGISTERED_KEYS; ++i)
        once.push_back(qr2_registered_key_list[i] ? qr2_registered_key_list[i] : "<none>");
    registerCustomKeys();
    for (int i = 0; i < MAX_REGISTERED_KEYS; ++i)
        EXPECT_EQ(once[i], qr2_registered_key_list[i] ? qr2_registered_key_list[i] : "<none>") << i;
    EXPECT_EQ(once[66], "zuv_team_ratio");
    EXPECT_EQ(once[86], "spectatorswitchtime");
    EXPECT_EQ(once[83], "game_id_name");
    EXPECT_EQ(once[1], "hostname");
    for (int i : {54, 55, 87, 200, 253})
        EXPECT_EQ(once[i], "<none>") << i;
}

// New entries go to the front of the list. Writing an existing group and key changes that entry in
// place, so three writes leave two entries.
TEST(DataStorage, GroupsKeysAndUnlinking)
{
    auto* storage = new DataStorage;
    char g[] = "g", k[] = "k";
    storage->addData(g, k, "1");
    // The number becomes the text group "7", under which the same entry is read further down.
    storage->addData(7u, k, "seven");
    storage->addData(g, k, "2");
    EXPECT_EQ(storage->count(), 2u);
    EXPECT_EQ(storage->getStringData("g", "k"), "2");
    EXPECT_EQ(storage->getStringData(7u, "k"), "seven");
    EXPECT_EQ(storage->getIntData(7u, "k"), 0);
    EXPECT_EQ(storage->getStringData("h", "k"), "");
    // A key-only write or read takes the first entry with the key, whatever
    // its group: the newest one.
    storage->addData(k, "plain");
    // "plain" went into the entry of group 7, newer than that of "g", whose value is still "2" at
    // the end.
    EXPECT_EQ(storage->count(), 2u);
    EXPECT_EQ(storage->getStringData("7", "k"), "plain");
    EXPECT_EQ(storage->getStringData("k"), "plain");
    // An entry without group never matches a lookup by group.
    storage->addData("solo", "5");
    EXPECT_EQ(storage->count(), 3u);
    EXPECT_EQ(storage->getStringData("", "solo"), "");
    EXPECT_EQ(storage->getIntData("solo"), 5);

    // Deleting an entry unlinks it.
    delete storage->first();
    EXPECT_EQ(storage->count(), 2u);
    EXPECT_EQ(storage->getStringData("solo"), "");
    EXPECT_EQ(storage->getStringData("g", "k"), "2");
    delete storage;
}
