// The Evolution over scenarios built in code: the active scenario, the end
// of a map and starting over, and the player records kept by identity.

#include <gtest/gtest.h>

#include "ModesTestSupport.h"
#include "game/modes/Evolution.h"

namespace {

using namespace vorn::qz;
using modestest::ModesTest;

// The order of the names is the order in which the maps are played. An empty list is allowed and
// gives a scenario without maps.
void addScenario(Evolution& evolution, const std::vector<std::string>& maps)
{
    auto scenario = std::make_unique<Evolution::Scenario>();
    for (const std::string& name : maps) {
        scenario->m_maps.push_back(std::make_unique<GMEnableObject>());
        scenario->m_maps.back()->setName(name);
    }
    evolution.m_scenarios.push_back(std::move(scenario));
}

TEST(Evolution, ActiveScenarioIsTheLastHoldingTheLevel)
{
    Evolution evolution;
    // Beta is in this scenario and, in other letter case, in the third. The lookup has to return
    // the later of the two.
    addScenario(evolution, {"Alpha", "Beta"});
    addScenario(evolution, {});
    addScenario(evolution, {"Gamma", "beta"});
    // A scenario has no name of its own set here; it answers with that of its first map.
    EXPECT_EQ(evolution.m_scenarios[0]->getName(), "Alpha");
    EXPECT_EQ(evolution.m_scenarios[1]->getName(), "none") << "a scenario without maps";
    // The same unknown level is asked for again below. Now nothing has been active yet, so there
    // is no earlier scenario to fall back on.
    EXPECT_EQ(evolution.getActiveScenario("Nowhere"), nullptr);
    EXPECT_EQ(evolution.getActiveScenario("BETA"), evolution.m_scenarios[2].get());
    EXPECT_EQ(evolution.getActiveScenario("alpha"), evolution.m_scenarios[0].get());
    EXPECT_EQ(evolution.getActiveScenario("Nowhere"), evolution.m_scenarios[0].get()) << "the previous one stays";
    evolution.clearScenarios();
    EXPECT_EQ(evolution.activeScenario(), nullptr) << "forgotten with the list";
    EXPECT_EQ(evolution.getActiveScenario("Alpha"), nullptr);

    // A reload that empties the list itself leaves no reference behind.
    addScenario(evolution, {"Alpha"});
    // Makes the scenario active first, so that there is a remembered one to lose.
    ASSERT_NE(evolution.getActiveScenario("alpha"), nullptr);
    evolution.m_scenarios.clear();
    // The list is one long again, so a remembered position alone would wrongly find Delta.
    addScenario(evolution, {"Delta"});
    EXPECT_EQ(evolution.getActiveScenario("Nowhere"), nullptr);
}

// In the table, rounds is the number of passes through the scenario to play and playedBefore how
// many are done. The column cleared covers the player records and the tickets left, which go at
// the end of each pass.
TEST(Evolution, EndOfAMap)
{
    struct Case {
        const char* what;
        const char* level;
        int rounds;
        int playedBefore;
        bool forced;
        const char* nextMap;
        int playedAfter;
        bool cleared;
    };
    // From c, the last map, with 1 of 3 passes done, the count becomes 2 and play wraps round to
    // a. With a single pass to play, 0 + 1 reaches the limit and everything starts over, so the
    // count returns to 0. When the limit was reached beforehand, even the first map starts over.
    for (const Case& c : {
             Case{"first map", "a", 3, 0, false, "b", 0, false},
             Case{"middle map", "B", 3, 1, false, "c", 1, false},
             Case{"last map counts a pass", "c", 3, 1, false, "a", 2, true},
             Case{"last pass starts over", "c", 1, 0, false, "next", 0, true},
             Case{"starts over at the forced map", "c", 1, 0, true, "forced", 0, true},
             Case{"already done starts over", "a", 2, 2, false, "next", 0, true},
             Case{"no scenario holds the level", "zz", 3, 1, false, "old", 1, false},
         }) {
        // A new object per case, since the forced map and the active scenario would otherwise
        // carry over.
        Evolution evolution;
        addScenario(evolution, {"a", "b", "c"});
        evolution.m_nbrRoundsPlayed = c.playedBefore;
        // These starting values differ from what a reset leaves, so both a change and its absence
        // can be seen.
        evolution.m_nextMap = "old";
        evolution.m_ticketsLeftTeam1 = 40;
        evolution.m_victoriesTeam2 = 2;
        evolution.m_playerStats.push_back(std::make_unique<Evolution::PlayerInfo>());
        if (c.forced)
            evolution.setForcedMapChange("forced");
        evolution.updateMapAndNbrRoundsPlayed(c.level, c.rounds);
        EXPECT_EQ(evolution.m_nextMap, c.nextMap) << c.what;
        EXPECT_EQ(evolution.m_nbrRoundsPlayed, c.playedAfter) << c.what;
        EXPECT_EQ(evolution.m_playerStats.empty(), c.cleared) << c.what;
        EXPECT_EQ(evolution.getTicketsLeft(1), c.cleared ? 0 : 40) << c.what;
        // Victories outlast a finished pass, unlike the tickets, and are lost only on starting
        // over. Next and forced are the map names that appear in those cases.
        const bool startedOver = std::string(c.nextMap) == "next" || std::string(c.nextMap) == "forced";
        EXPECT_EQ(evolution.getVictories(2), startedOver ? 0 : 2) << c.what;
    }

    // A scenario that has lost its maps leaves everything as it was.
    Evolution evolution;
    addScenario(evolution, {"a"});
    ASSERT_NE(evolution.getActiveScenario("a"), nullptr);
    // The scenario stays active but has no map left to move on to, so the update must not index
    // its list.
    evolution.m_scenarios[0]->m_maps.clear();
    evolution.m_nextMap = "old";
    evolution.updateMapAndNbrRoundsPlayed("a", 3);
    EXPECT_EQ(evolution.m_nextMap, "old");
    EXPECT_EQ(evolution.m_nbrRoundsPlayed, 0);
}

TEST(Evolution, ForcedMapStaysAndCountsAnswerZeroForOtherTeams)
{
    Evolution evolution;
    evolution.m_ticketsLeftTeam2 = 9;
    evolution.m_victoriesTeam1 = 4;
    // Counts are kept for teams 1 and 2; other numbers answer 0.
    EXPECT_EQ(evolution.getTicketsLeft(2), 9);
    EXPECT_EQ(evolution.getTicketsLeft(3), 0);
    EXPECT_EQ(evolution.getVictories(1), 4);
    EXPECT_EQ(evolution.getVictories(0), 0);
    evolution.setForcedMapChange("Delta");
    // The argument becomes the number of passes already played.
    evolution.prepareNextEvolution(2);
    EXPECT_EQ(evolution.m_nextMap, "Delta");
    EXPECT_EQ(evolution.m_nbrRoundsPlayed, 2);
    evolution.prepareNextEvolution(0);
    EXPECT_EQ(evolution.m_nextMap, "Delta") << "the forced flag stays";
}

using EvolutionPlayers = ModesTest;

// A record belongs to an identity and not to a player object, so a player who joins under a new
// number finds it again. Records are made by updateEvolStats, handed back by setPlayerStats and
// dropped by removePlayer.
TEST_F(EvolutionPlayers, RecordsByIdentity)
{
    Evolution evolution;
    QZPlayer* anna = addPlayer(3, "Anna-1", 2);
    QZPlayer* bot = addPlayer(4, "", 1);
    anna->getRoundScores().m_score = 12;
    anna->getRoundScores().m_kills = 5;
    anna->getRoundScores().m_deaths = 2;
    anna->setPlayingTime(75.5);

    std::string id;
    EXPECT_TRUE(Evolution::getEvolPlayerId(anna, id));
    EXPECT_EQ(id, "Anna-1");
    // The failed call also empties the string, which still held Anna's identity.
    EXPECT_FALSE(Evolution::getEvolPlayerId(bot, id));
    EXPECT_TRUE(id.empty());
    // The local human needs no identity; a fixed one stands in for it.
    m_players.setLocalHumanPlayer(bot);
    EXPECT_TRUE(Evolution::getEvolPlayerId(bot, id));
    EXPECT_EQ(id, "local");
    // Undone before the records are stored, as this player would otherwise get one under the
    // identity local.
    m_players.setLocalHumanPlayer(static_cast<vorn::mox2::world::IPlayer*>(nullptr));

    // The end game stores everyone with an identity.
    evolution.updateEvolStats();
    ASSERT_EQ(evolution.m_playerStats.size(), 1u) << "no identity, no record";
    const Evolution::PlayerInfo& record = *evolution.m_playerStats[0];
    EXPECT_EQ(record.m_id, "Anna-1");
    EXPECT_EQ(record.m_score, 12);
    EXPECT_EQ(record.m_kills, 5);
    EXPECT_EQ(record.m_deaths, 2);
    EXPECT_DOUBLE_EQ(record.m_time, 75.5);
    EXPECT_EQ(record.m_team, 2);
    evolution.updateEvolStats();
    EXPECT_EQ(evolution.m_playerStats.size(), 1u) << "stored again into the same record";

    // Joining again with the same identity gets it all back.
    QZPlayer* again = addPlayer(8, "Anna-1", 1);
    EXPECT_FALSE(evolution.setPlayerStats(addPlayer(9, "anna-1", 1))) << "identities compare exactly";
    EXPECT_FALSE(evolution.setPlayerStats(bot));
    EXPECT_TRUE(evolution.setPlayerStats(again));
    EXPECT_EQ(again->getScore(), 12);
    EXPECT_EQ(again->getKills(), 5);
    EXPECT_EQ(again->getDeaths(), 2);
    EXPECT_DOUBLE_EQ(again->getPlayingTime(), 75.5);
    EXPECT_EQ(again->getTeam(), 2);
    // One entry in the list also proves that the two refused calls above asked for no team change.
    EXPECT_EQ(m_game->teams, (std::vector<std::pair<int, int>>{{8, 2}}));

    // A team from the file that is no team: the server chooses.
    evolution.m_playerStats[0]->m_team = 7;
    EXPECT_TRUE(evolution.setPlayerStats(again));
    EXPECT_EQ(m_game->teams.back(), std::make_pair(8, 0));

    // Leaving outside the end game loses the record.
    EXPECT_FALSE(evolution.removePlayer(bot));
    EXPECT_TRUE(evolution.removePlayer(anna));
    EXPECT_TRUE(evolution.m_playerStats.empty());
    // The record went with the first call, so there is nothing left to remove.
    EXPECT_FALSE(evolution.removePlayer(anna));
}

} // namespace
