/*
 * Lets a test stand in for the running game: it fills plain lists of key and value strings, and
 * the matchmaking object pulls them through C-style callbacks. makeMatchmaking passes this
 * object's address as the opaque game pointer, the callbacks cast it back, and fill copies the
 * lists for the requested type. The object must therefore stay at one address for as long as the
 * matchmaking object may call back.
 */
#pragma once
// A stand-in for the game's five request callbacks: each fill writes the
// fixture's current values into the host matchmaking object's store and
// counts itself.

#include <map>
#include <string>
#include <vector>

#include "game/Matchmaking/Matchmaking.h"

namespace vorn::matchmaking::test {

struct FakeGame {
    using Values = std::vector<std::pair<std::string, std::string>>;

    // Set by makeMatchmaking and not owned; fill dereferences it, so it must be set before a
    // callback runs.
    HostMatchmaking* matchmaking = nullptr;
    Values basic, info, rules;
    // The position in the outer list becomes the row number in the store.
    std::vector<Values> players, teams;
    std::map<keyType, int> fills;

    static void fill(void* game, keyType type)
    {
        auto* self = static_cast<FakeGame*>(game);
        ++self->fills[type];
        ServerData& data = self->matchmaking->data();
        // With teams[1] holding "team_t" and "blue", this calls addData(teams, 1, "team_t",
        // "blue").
        auto rows = [&](const Values& values, unsigned row) {
            for (const auto& [key, value] : values)
                data.addData(type, row, key.c_str(), value.c_str());
        };
        switch (type) {
        case keyType::basic:
            rows(self->basic, 0);
            break;
        case keyType::info:
            rows(self->info, 0);
            break;
        case keyType::rules:
            rows(self->rules, 0);
            break;
        case keyType::players:
            for (unsigned i = 0; i < self->players.size(); ++i)
                rows(self->players[i], i);
            break;
        case keyType::teams:
            for (unsigned i = 0; i < self->teams.size(); ++i)
                rows(self->teams[i], i);
            break;
        }
    }
    static void basicCallback(void* game, void*) { fill(game, keyType::basic); }
    static void infoCallback(void* game, void*) { fill(game, keyType::info); }
    static void playersCallback(void* game, void*) { fill(game, keyType::players); }
    static void teamsCallback(void* game, void*) { fill(game, keyType::teams); }
    static void rulesCallback(void* game, void*) { fill(game, keyType::rules); }

    // A host matchmaking object wired to this game; the caller owns it.
    HostMatchmaking* makeMatchmaking()
    {
        // The constructor takes players and teams before rules, unlike the field order above. A
        // second call redirects this fixture to the new object, so callbacks from an earlier one
        // would then fill the wrong store.
        matchmaking = new HostMatchmaking(basicCallback, infoCallback, playersCallback, teamsCallback, rulesCallback,
                                          this, "qztarvish", "qztarvish");
        return matchmaking;
    }

    // The fixture the query tests and the independent client share.
    void setStandardServer()
    {
        basic = {{"gamename", "qztarvish"}, {"gamever", "1.0"}};
        // "gamever" is 9.9 here but 1.0 in basic and rules, so a value read from the wrong type
        // shows up. The control byte in the host name gives the cleaning something to remove.
        info = {{"hostname", "Test\x01 server"}, {"hostport", "14567"}, {"mapname", "island"},
                {"gametype", "conquest"}, {"numplayers", "3"}, {"maxplayers", "16"},
                {"gamemode", "openplaying"}, {"password", "0"}, {"dedicated", "2"},
                {"status", "4"}, {"gamever", "9.9"}, {"game_id", "demo"},
                {"map_id", "7"}, {"reservedslots", "2"}, {"spectatorsallowed", "1"}};
        rules = {{"gamever", "1.0"}, {"game_id_name", "demo"}, {"timelimit", "unlimited"},
                 {"password", "0"}, {"dedicated", "linux"}, {"ticket_ratio", "100%"},
                 {"cpu", "2000"}, {"all_active_mods", "demo"}};
        // The other lists are assigned whole; this one is appended to, so without the clear a
        // second call would leave six players.
        players.clear();
        // The literal is split after \x07 because a hex escape would otherwise take the following
        // b as another digit.
        const char* names[] = {"Alice", "Bo\x07" "b\n", "Carol"};
        // For i = 2 this gives Carol score 20, kills 3, deaths 2, ping 32 and team 1.
        for (int i = 0; i < 3; ++i)
            players.push_back({{"player_", names[i]}, {"score_", std::to_string(10 * i)},
                               {"kills_", std::to_string(i + 1)}, {"deaths_", std::to_string(i)},
                               {"ping_", std::to_string(30 + i)}, {"team_", std::to_string(1 + i % 2)}});
        teams = {{{"team_t", "red"}, {"tickets_t", "150"}}, {{"team_t", "blue"}, {"tickets_t", "149"}}};
    }
};

} // namespace vorn::matchmaking::test
