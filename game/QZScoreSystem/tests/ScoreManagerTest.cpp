// Score events, team records, winner and reset, rule scalars and the
// component faces of the score manager.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ScoreFakes.h"
#include "game/QZScoreSystem/ScoreManager.h"

namespace vorn::mox2::world {

// Defined in the namespace of ScoreCounters so that argument-dependent lookup finds it from inside
// the gtest comparison templates; an operator in the anonymous namespace below would not be found
// there.
bool operator==(const ScoreCounters& a, const ScoreCounters& b)
{
    return a.m_deaths == b.m_deaths && a.m_kills == b.m_kills && a.m_captures == b.m_captures &&
           a.m_defences == b.m_defences && a.m_attacks == b.m_attacks && a.m_teamKills == b.m_teamKills &&
           a.m_score == b.m_score;
}

} // namespace vorn::mox2::world

namespace {

using namespace scoretest;

using vorn::mox2::IBase;

// Picks a team's round counters out as ScoreCounters, so that team and player records compare with
// the same operator. The values are given by position and must follow the member order of
// ScoreCounters.
ScoreCounters roundOf(const TeamScore& t)
{
    return {t.m_deaths, t.m_kills, t.m_captures, t.m_defences, t.m_attacks, t.m_teamKills, t.m_score};
}
// The same for the counters that a reset leaves alone, in the same member order.
ScoreCounters totalOf(const TeamScore& t)
{
    return {t.m_totalDeaths,  t.m_totalKills,     t.m_totalCaptures, t.m_totalDefences,
            t.m_totalAttacks, t.m_totalTeamKills, t.m_totalScore};
}

// Owns one manager for the length of a scope. The destructor expects the count to reach 0, so a
// test that leaves an extra reference behind fails here.
struct Manager {
    ScoreManager* m = new ScoreManager();
    ~Manager() { EXPECT_EQ(m->release(), 0); }
    ScoreManager* operator->() const { return m; }
};

TEST(ScoreManager, DefaultsOfValuesWinnerAndRecords)
{
    Manager m;
    EXPECT_EQ(m->getDeath(), -1);
    EXPECT_EQ(m->getKill(), 3);
    EXPECT_EQ(m->getTK(), -3);
    EXPECT_EQ(m->getCapture(), 20);
    EXPECT_EQ(m->getAttack(), 5);
    EXPECT_EQ(m->getDefence(), 5);
    EXPECT_EQ(m->getWinner(), 0);
    // 4 is the undecided victory type, the value that reset also goes back to.
    EXPECT_EQ(m->getVictoryType(), 4);
    EXPECT_EQ(m->getMinimumBitSize(), 40);
    EXPECT_EQ(m->history(), nullptr);
    for (unsigned team : {1u, 2u}) {
        ASSERT_NE(m->getTeamScore(team), nullptr);
        EXPECT_EQ(roundOf(*m->getTeamScore(team)), ScoreCounters{});
        EXPECT_EQ(m->getTeamScore(team)->m_tickets, 0);
    }
    EXPECT_NE(m->getTeamScore(1), m->getTeamScore(2));
    // Only 1 and 2 name a team. The largest unsigned value is what a team of -1 becomes when
    // converted, so it must give null as well.
    for (unsigned team : {0u, 3u, 0xFFFFFFFFu})
        EXPECT_EQ(m->getTeamScore(team), nullptr) << team;
}

TEST(ScoreManager, ScoreEventTable)
{
    struct Case {
        const char* what;
        int team;
        std::optional<int> status; // none: no source registered
        int kind;
        // One expected record serves four comparisons: player round, player total, team round and
        // team total. An empty one means that the event must count nowhere.
        ScoreCounters counted;     // for the player round and total and the team alike
    };
    const Case cases[] = {
        {"capture", 1, 1, SMFlagCapture, {.m_captures = 1, .m_score = 20}},
        {"attack", 2, 1, SMAttack, {.m_attacks = 1, .m_score = 5}},
        {"defence", 1, 1, SMDefence, {.m_defences = 1, .m_score = 5}},
        {"kill", 2, 1, SMKill, {.m_kills = 1, .m_score = 3}},
        {"death", 1, 1, SMDeath, {.m_deaths = 1, .m_score = -1}},
        {"death without message", 2, 1, SMDeathNoMsg, {.m_deaths = 1, .m_score = -1}},
        {"team kill", 1, 1, SMTK, {.m_teamKills = 1, .m_score = -3}},
        {"no game registered", 1, std::nullopt, SMKill, {.m_kills = 1, .m_score = 3}},
        {"pre-game status", 2, 0, SMKill, {.m_kills = 1, .m_score = 3}},
        {"end game 2", 1, 2, SMKill, {}},
        {"end game 5", 2, 5, SMDeath, {}},
        {"spectator", 3, 1, SMKill, {}},
        {"no team", 0, 1, SMKill, {}},
        {"negative team", -1, 1, SMKill, {}},
        {"spawned", 1, 1, SMSpawned, {}},
        {"unknown kind", 1, 1, 99, {}},
        {"negative kind", 1, 1, -1, {}},
    };
    // Each case gets its own manager, status and player, so no count carries over. The status
    // source unregisters itself at the end of the pass, which lets the case without a source run
    // with none registered by this test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager m;
        std::optional<ScopedStatus> status;
        if (c.status)
            status.emplace(*c.status);
        FakePlayer player(c.team);
        m->scoreEvent(&player, static_cast<ScoreMsg>(c.kind));
        EXPECT_EQ(player.round, c.counted);
        EXPECT_EQ(player.total, c.counted);
        // Teams other than 1 and 2 fall to team 1 here. Their expected record is empty, so this
        // check and the one on the other team together show that neither team was touched.
        const TeamScore& own = *m->getTeamScore(c.team == 2 ? 2 : 1);
        EXPECT_EQ(roundOf(own), c.counted);
        EXPECT_EQ(totalOf(own), c.counted);
        EXPECT_EQ(roundOf(*m->getTeamScore(c.team == 2 ? 1 : 2)), ScoreCounters{});
    }
}

TEST(ScoreManager, ValuesSetLaterAreWhatEventsCount)
{
    Manager m;
    m->setTK(-10);
    m->setKill(5);
    FakePlayer player(2);
    player.round.m_score = 7; // the player's own earlier score stays
    m->scoreEvent(&player, SMTK);
    m->scoreEvent(&player, SMKill);
    m->scoreEvent(&player, SMKill);
    // A null player is ignored: the kill counts below stay at 2.
    m->scoreEvent(nullptr, SMKill);
    // Starts at 7, loses 10 for the team kill and gains 2 times 5 for the kills, ending at 7. The
    // total began at 0 and so ends at 0, as does the team's score.
    EXPECT_EQ(player.round.m_score, 7 - 10 + 10);
    EXPECT_EQ(player.total.m_score, 0);
    EXPECT_EQ(player.round.m_kills, 2);
    EXPECT_EQ(m->getTeamScore(2)->m_score, 0);
    EXPECT_EQ(m->getTeamScore(2)->m_teamKills, 1);
    EXPECT_EQ(m->getTeamScore(2)->m_totalKills, 2);
}

TEST(TeamScore, TicketsNeverGoBelowZero)
{
    TeamScore t;
    t.setTickets(-5);
    EXPECT_EQ(t.m_tickets, 0);
    t.setTickets(10);
    t.subTicket(3);
    EXPECT_EQ(t.m_tickets, 7);
    // 7 minus 25 would be -18, which is held at 0.
    t.subTicket(25);
    EXPECT_EQ(t.m_tickets, 0);
    t.setTickets(5);
    // 5 minus INT32_MIN is 2147483653, beyond the 32-bit range, so the result has to be held at
    // INT32_MAX instead of wrapping to a negative count.
    t.subTicket(INT32_MIN); // subtracting a huge negative adds up to the largest count
    EXPECT_EQ(t.m_tickets, INT32_MAX);
}

TEST(ScoreManager, WinnerCountsRoundsOnlyForTeamsAndWaitsOutTheEndGame)
{
    Manager m;
    // A value that is no team is stored as the winner all the same, but no team gets a round for
    // it.
    m->setWinner(3, true);
    EXPECT_EQ(m->getWinner(), 3);
    m->setWinner(0, false);
    EXPECT_EQ(m->getWinner(), 0);
    EXPECT_EQ(m->getTeamScore(1)->m_roundsWon + m->getTeamScore(2)->m_roundsWon, 0);
    m->setWinner(2, false);
    EXPECT_EQ(m->getTeamScore(2)->m_roundsWon, 1);
    {
        // During the end game an unforced winner is dropped whole: neither the winner nor the
        // rounds won change. The victory type has no such guard, and force passes it.
        ScopedStatus endGame(5);
        m->setWinner(1, false);
        EXPECT_EQ(m->getWinner(), 2);
        EXPECT_EQ(m->getTeamScore(1)->m_roundsWon, 0);
        m->setVictoryType(2);
        EXPECT_EQ(m->getVictoryType(), 2);
        m->setWinner(1, true);
        EXPECT_EQ(m->getWinner(), 1);
        EXPECT_EQ(m->getTeamScore(1)->m_roundsWon, 1);
    }
}

TEST(ScoreManager, ResetClearsTheRoundAndKeepsTheRest)
{
    Manager m;
    m->setKill(9);
    m->setActiveRuleNum(1);
    m->addScalar(2.5f);
    FakePlayer player(1);
    for (ScoreMsg kind : {SMKill, SMDeath, SMFlagCapture, SMAttack, SMDefence, SMTK})
        m->scoreEvent(&player, kind);
    // A reference to the live record, so the checks after the reset see its effect.
    TeamScore& t = *m->getTeamScore(1);
    t.setTickets(40);
    t.m_carriedTickets = 12;
    m->setWinner(1, true);
    m->setVictoryType(3);
    // Copied before the reset, to compare with what the record holds afterwards.
    const ScoreCounters totals = totalOf(t);

    m->reset();
    EXPECT_EQ(roundOf(t), ScoreCounters{});
    EXPECT_EQ(t.m_tickets, 0);
    EXPECT_EQ(totalOf(t), totals);
    // Rounds won and carried tickets outlive a reset, while tickets, winner and victory type do
    // not.
    EXPECT_EQ(t.m_roundsWon, 1);
    EXPECT_EQ(t.m_carriedTickets, 12);
    EXPECT_EQ(m->getWinner(), 0);
    EXPECT_EQ(m->getVictoryType(), 4);
    EXPECT_EQ(m->getKill(), 9);
    EXPECT_EQ(m->getScalars(1), std::vector<float>{2.5f});
    // The player's counters are the game's to reset.
    EXPECT_EQ(player.round.m_kills, 1);
}

TEST(ScoreManager, ScalarsGoToTheActiveRule)
{
    Manager m;
    // Asking for an unknown rule creates an empty list for it instead of failing.
    EXPECT_TRUE(m->getScalars(7).empty());
    m->addScalar(1.0f); // rule 0 until another is chosen
    m->setActiveRuleNum(1);
    m->addScalar(2.5f);
    m->addScalar(4.0f);
    EXPECT_EQ(m->getScalars(0), std::vector<float>{1.0f});
    EXPECT_EQ(m->getScalars(1), (std::vector<float>{2.5f, 4.0f}));
    // The list comes back by reference, so a push through it changes the manager's own data. Rule
    // numbers are plain map keys, and negative ones work too.
    m->getScalars(-3).push_back(8.0f);
    EXPECT_EQ(m->getScalars(-3), std::vector<float>{8.0f});
}

TEST(ScoreManager, InterfacesAndFactory)
{
    Manager m;
    // The manager has an IBase under each of its two faces, so the cast must name the one meant.
    // The manager face is the one that answers for IID_IBase.
    IBase* asManager = static_cast<IScoreManager*>(m.m);
    EXPECT_EQ(m->queryInterface(vorn::mox2::IID_IBase), asManager);
    EXPECT_EQ(m->queryInterface(IID_IScoreManager), asManager);
    IBase* networkable = m->queryInterface(vorn::mox2::io::IID_INetworkable);
    EXPECT_EQ(networkable, static_cast<vorn::mox2::io::INetworkable*>(m.m));
    EXPECT_EQ(m->queryInterface(vorn::mox2::io::IID_INetworkableObject), nullptr);
    // This is the class id that the module registers, not an interface id, so the query finds
    // nothing.
    EXPECT_EQ(m->queryInterface(50361), nullptr);
    // Queries add no reference; both faces share the one count.
    EXPECT_EQ(m->addRef(), 2);
    // Releasing through the networkable face undoes the addRef made through the manager, leaving
    // the fixture's single reference.
    EXPECT_EQ(networkable->release(), 1);

    // Creation gives null for a non-null outer object, and in the next line for an unknown
    // interface id.
    EXPECT_EQ(ScoreManager::create(IID_IScoreManager, asManager), nullptr);
    EXPECT_EQ(ScoreManager::create(12345, nullptr), nullptr);
    IBase* made = ScoreManager::create(IID_IScoreManager, nullptr);
    ASSERT_NE(made, nullptr);
    // A created object carries one reference, owned by the caller, so a single release ends it.
    EXPECT_EQ(made->release(), 0);
}

} // namespace
