/*
 * Checks which log lines each player event produces. The fixture starts a recording, registers one
 * player and drops the opening lines; a test then calls event methods on the player's record,
 * moves the clock by hand and compares the new lines. Many expected lines depend on state the
 * record keeps between events, such as running timers, streaks and the value at which a repair or
 * heal began.
 */
#include <functional>

#include "StatsTestSupport.h"

namespace statstest {
namespace {

using Lines = std::vector<std::string>;

class PlayerEvents : public RecordedRound {
protected:
    void SetUp() override
    {
        RecordedRound::SetUp();
        // Recording must be running before events are sent, or there would be no lines to compare.
        ASSERT_TRUE(recorder->beginRecording());
        // The id 4 is the last number in the expected lines, and team 1 selects the "ax" names for
        // captures.
        alpha = player(4, "Alpha", 1);
        stats = recorder->getPlayerStats(alpha);
        ASSERT_NE(stats, nullptr);
        attachGameSpyIdsToTemplates();
        newLines();
    }

    qz::QZPlayer* alpha = nullptr;
    PlayerStatsImpl* stats = nullptr;
};

TEST_F(PlayerEvents, EachEventWritesItsBuckets)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        Lines expected;
    };
    // Reads the member each time it is called, because the loop below replaces the record before
    // each case; a copied pointer would still refer to the old one.
    auto s = [this] { return stats; };
    // Repair and heal write the drop from the starting value: 30 to 10 gives 20, 80 to 50 gives
    // 30. No change, a negative start or a second end writes nothing. Timers write whole seconds,
    // so 12.9 becomes 12, and a death closes an open parachute, which leaves the later close
    // without effect.
    const Case cases[] = {
        {"kill with a null weapon", [&] { s()->kill(nullptr); }, {add("k94", 1, 4), add("killStreak", 1, 4)}},
        {"death by a listed weapon", [&] { s()->death(&garand); }, {add("d7", 1, 4), add("deathStreak", 1, 4)}},
        {"repair 30 to 10", [&] { s()->beginRepair(30); s()->endRepair(10); s()->endRepair(10); },
         {add("repair", 20, 4)}},
        {"heal without a change", [&] { s()->beginHeal(5); s()->endHeal(5); s()->beginHeal(-1); s()->endHeal(-3); },
         {}},
        {"heal 80 to 50", [&] { s()->beginHeal(80); s()->endHeal(50); }, {add("heal", 30, 4)}},
        {"parachute 12.9 s, closed twice",
         [&] { s()->openParachute(); clock += 12.9; s()->death(nullptr); s()->closeParachute(); },
         {add("d94", 1, 4), add("deathStreak", 1, 4), add("paratime", 12, 4)}},
        {"water left before the death",
         [&] { s()->enterWater(); clock += 3; s()->exitWater(); clock += 5; s()->playerKilled(); },
         {add("stime", 3, 4)}},
        {"submarine until killed", [&] { s()->enterSubmarine(); clock += 61.5; s()->playerKilled(); },
         {add("subtime", 61, 4)}},
        {"team joins", [&] { s()->joinedTeam(2, true); s()->joinedTeam(3, false); },
         {add("aljoin", 1, 4), add("tbalance", 1, 4), add("axjoin", 1, 4)}},
        {"accuracy counted for listed ids only",
         [&] { s()->roundsFired(&garand, 3); s()->roundsHit(&garand, 1); s()->roundsFired(&sherman, 2);
               // The ids 94 for a null weapon and 40 for sherman are not on the accuracy list, and
               // jeep has no id component, so only garand's calls leave lines.
               s()->roundsHit(nullptr, 1); s()->roundsFired(&jeep, 1); },
         {add("sf7", 3, 4), add("ho7", 1, 4)}},
        {"explosives for any weapon",
         [&] { s()->placedExplosive(&sherman); s()->defusedExplosive(nullptr); s()->detonatedExplosives(&garand, 2); },
         {add("placed40", 1, 4), add("defused94", 1, 4), add("detonated7", 2, 4)}},
        {"captures by the player's team (1)",
         [&] { s()->locationCaptured(); s()->flagCaptured(); s()->flagDropped(); s()->flagStolen(); },
         {add("axlc", 1, 4), add("axfc", 1, 4), add("axfd", 1, 4), add("axfs", 1, 4)}},
        {"kicked, banned, suicide, team kills",
         [&] { s()->kicked(); s()->banned(); s()->suicide(); s()->teamKill(); s()->deathByTeamKill(); },
         {add("tkicked", 1, 4), add("tbaned", 1, 4), add("suicides", 1, 4), add("ktmates", 1, 4),
          add("dtmates", 1, 4)}},
        {"names", [&] { s()->setPlayerName("New"); s()->changedName(); },
         {line("player", "New", 4, 0), line("pname", "Alpha", 4, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps streaks and timers from leaking into the next; the
        // newLines call after it discards whatever registering wrote.
        recorder->unregisterPlayer(alpha);
        stats = recorder->getPlayerStats(alpha);
        newLines();
        c.run();
        EXPECT_EQ(newLines(), c.expected);
    }
}

TEST_F(PlayerEvents, StreaksCountOnlyNewBests)
{
    // The kills reach streaks of 1, 2 and 3, each a new best. After the death the count restarts
    // and gets to 2, below the best of 3, so those kills write no streak line.
    for (int i = 0; i < 3; ++i)
        stats->kill(&garand);
    stats->death(&garand);
    stats->kill(&garand);
    stats->kill(&garand);
    const Lines expected = {add("k7", 1, 4), add("killStreak", 1, 4), add("k7", 1, 4), add("killStreak", 1, 4),
                            add("k7", 1, 4), add("killStreak", 1, 4), add("d7", 1, 4), add("deathStreak", 1, 4),
                            add("k7", 1, 4), add("k7", 1, 4)};
    EXPECT_EQ(newLines(), expected);
}

TEST_F(PlayerEvents, KitTimersFollowTheKitTable)
{
    // The table index is team * 256 + kit, so team 1 with kit 2 is entry 258; team 1 reads the
    // first table and team 2 the second.
    game->kits[0][1 * 256 + 2] = "EngineerKit";
    game->kits[0][1 * 256 + 5] = "NoTypeKit";
    game->kits[1][2 * 256 + 0] = "ScoutKit";
    alpha->setKit(2);
    stats->spawned();
    clock += 40.25;
    stats->death(nullptr);
    // The timer ran 40.25 seconds and is written as 40, under the kit's type number 3.
    EXPECT_EQ(newLines(), (Lines{add("d94", 1, 4), add("deathStreak", 1, 4), add("ptime3", 40, 4)}));

    alpha->setKit(5);
    stats->spawned();
    clock += 10;
    stats->kicked();
    EXPECT_EQ(newLines(), Lines{add("tkicked", 1, 4)}) << "kit type 9: no ptime";

    // Kit 7 has no table entry, so the spawn leads to no kit time line.
    alpha->setKit(7);
    stats->spawned();
    stats->banned();
    EXPECT_EQ(newLines(), Lines{add("tbaned", 1, 4)}) << "no entry in the kit table";

    alpha->setTeam(2);
    alpha->setKit(0);
    stats->spawned();
    clock += 1.5;
    stats->suicide();
    EXPECT_EQ(newLines(), Lines{add("suicides", 1, 4)}) << "a suicide leaves the kit timer running";
    clock += 1;
    stats->deathByTeamKill();
    // 1.5 seconds before the suicide and 1 after it make 2.5, written as 2 at the death that ends
    // the timer.
    EXPECT_EQ(newLines(), (Lines{add("dtmates", 1, 4), add("ptime0", 2, 4)}));
}

TEST_F(PlayerEvents, JoinTimeIsTheWorldTime)
{
    // Set apart from the recorder's clock, so the check shows which of the two the join time is
    // taken from.
    mox2::WorldPref::mWorldTime = 37.5;
    stats->joinedTeam(1, false);
    EXPECT_DOUBLE_EQ(stats->m_teamJoinTime, 37.5);
}

} // namespace
} // namespace statstest
