/*
 * Plays rounds against a StatsRecorderImpl and compares the lines it writes to its log under
 * globaldata. The RecordedRound fixture supplies the driver settings, players and clock, and
 * newLines() returns what was logged since its last call, so tests call it once to drop lines they
 * don't care about. beginRecording must come first for anything to be written, and endRecording
 * closes the log. The open log and g_statsgame are globals shared by all recorders.
 */
#include "StatsTestSupport.h"

#include "console/OldConsole.h"
#include "game/objects/items/Kit.h"
#include "io/archives/Md5.h"

namespace statstest {
namespace {

using Lines = std::vector<std::string>;

TEST_F(RecordedRound, BeginWritesTheServerLinesToAPrivateLog)
{
    // The level is listed in another case and must still be found as map 7.
    driver.level = "ISLAND";
    mox2::io::OldConsole console;
    mox2::io::Console* previous = mox2::io::mainConsole;
    mox2::io::mainConsole = &console;
    const bool begun = recorder->beginRecording();
    // Put back before the first ASSERT, which may leave the test while the global still points at
    // the local console.
    mox2::io::mainConsole = previous;
    ASSERT_TRUE(begun);
    std::vector<std::string> shown;
    console.getLines(2, shown); // the last line is the prompt
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Official stats reporting ready.");
    const Lines expected = {"beginRecording", line("mapname", "7", 0, 0), line("mode", "1", 0, 0),
                            line("hostname", "S", 0, 0)};
    EXPECT_EQ(newLines(), expected);
    struct stat info{};
    ASSERT_EQ(::stat("globaldata/statsdebug.txt", &info), 0);
    // The mask drops the file type bits; what remains lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_NE(g_statsgame, nullptr);
    EXPECT_TRUE(g_statsgame->buckets);
    EXPECT_EQ(g_statsgame->teams, (std::map<int, std::string>{{1, "Axis"}, {2, "Allies"}}));
    EXPECT_FALSE(recorder->beginRecording()) << "a recorder begins once";

    recorder->endRecording();
    EXPECT_EQ(newLines(), Lines{"Endrecording"});
    EXPECT_FALSE(mDebugFile.isOpen());
    // A second end writes nothing, so the closing line can't appear twice.
    recorder->endRecording();
    EXPECT_TRUE(newLines().empty());
    recorder.reset();
    EXPECT_EQ(g_statsgame, nullptr) << "the kit game goes with the recorder";
}

TEST_F(RecordedRound, OnlyStatisticsModsAndModesRecord)
{
    struct Case {
        const char* mod;
        int playMode;
        int statsMode; // 0: no recording
    };
    // The mod must match whole but in any case: "QzTarvish" records, "qztarvish2" doesn't. Modes
    // 1, 2 and 3 are logged as 2, 1 and 3; modes 4 and 6 aren't recorded.
    const Case cases[] = {{"QzTarvish", 2, 1}, {"xpack2", 1, 2}, {"XPACK1", 3, 3}, {"xpack1", 4, 0},
                          {"xpack1", 6, 0},   {"demo", 2, 0},   {"qztarvish2", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mod) + " " + std::to_string(c.playMode));
        driver.mod = c.mod;
        driver.mode = c.playMode;
        driver.level = "NoSuchLevel";
        // A new recorder for each case, as one can begin only once.
        StatsRecorderImpl round;
        EXPECT_EQ(round.beginRecording(), c.statsMode != 0);
        if (c.statsMode == 0) {
            EXPECT_FALSE(std::filesystem::exists("globaldata")) << "no log left behind";
            EXPECT_FALSE(round.hasGame());
            round.endRecording();
            continue;
        }
        // This round has a log of its own, so reading starts again at its top.
        seen = 0;
        const Lines expected = {"beginRecording", line("mode", std::to_string(c.statsMode), 0, 0),
                                line("hostname", "S", 0, 0)};
        EXPECT_EQ(newLines(), expected) << "an unlisted level gives no mapname line";
        round.endRecording();
        // Without this the next refused case would find the folder of this round and fail.
        std::filesystem::remove_all("globaldata");
    }
}

TEST_F(RecordedRound, WeaponAndLevelIds)
{
    const StatsIdentifiers& ids = statsIdentifiers();
    driver.mod = "QzTarvish";
    EXPECT_EQ(ids.translateWeapon(&garand), 7) << "names compare without case";
    EXPECT_EQ(ids.translateWeapon(&panzerschreck), 44) << "a row for the running mod";
    driver.mod = "xpack1";
    // The same weapon that was 44 under the other mod. 94 is the answer for a weapon with no row
    // that fits, and for null.
    EXPECT_EQ(ids.translateWeapon(&panzerschreck), 94);
    EXPECT_EQ(ids.translateWeapon(&jeep), 94);
    EXPECT_EQ(ids.translateWeapon(nullptr), 94);
    EXPECT_EQ(ids.translateMap("desert_alt"), 12);
    EXPECT_EQ(ids.translateMap("Nowhere"), -1);
    // Numbers 0 to 19 map to 5 to 24; the next one is outside and gives -1.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ids.getEnableAccuracyStatsForId(i), 5 + i);
    EXPECT_EQ(ids.getEnableAccuracyStatsForId(20), -1);

    EXPECT_EQ(recorder->weaponToIndex(nullptr), 94);
    // The recorder reads the number from a component on the weapon's template, not from the
    // tables, so it sees 94 until the ids have been attached.
    EXPECT_EQ(recorder->weaponToIndex(&garand), 94) << "no component yet";
    attachGameSpyIdsToTemplates();
    EXPECT_EQ(recorder->weaponToIndex(&garand), 7);

    // Drops the rows the tests work with and goes back to the shipped tables.
    setStatsIdentifierRows(nullptr, nullptr);
    EXPECT_EQ(statsIdentifiers().translateWeapon(&garand), 94) << "the shipped tables hold end rows only";
    EXPECT_EQ(statsIdentifiers().translateMap("Island"), -1);
}

TEST_F(RecordedRound, PlayersAreRegisteredOnceAndOnDemand)
{
    ASSERT_TRUE(recorder->beginRecording());
    newLines();
    qz::QZPlayer* alpha = player(1, "Alpha");
    qz::QZPlayer* bravo = player(2, "Bravo");

    // Asking for the stats of an unknown player registers him first, which writes the three lines
    // below.
    PlayerStatsImpl* stats = recorder->getPlayerStats(alpha);
    ASSERT_NE(stats, nullptr);
    const std::string key = mox2::io::Md5::hexDigest("key-1");
    const Lines first = {line("pident", key, 1, 0), line("auth", key, 1, 0), line("connect", "1", 1, 0)};
    EXPECT_EQ(newLines(), first) << "digests, never the texts";
    EXPECT_EQ(g_statsgame->players.at(1), "Alpha");
    EXPECT_EQ(recorder->getPlayerStats(1), stats);
    // Alpha is known already, so the new texts are ignored: no lines, and still one player.
    recorder->registerPlayer(alpha, "x", "y", true);
    EXPECT_TRUE(newLines().empty());
    EXPECT_EQ(recorder->playerCount(), 1u);

    recorder->registerPlayer(bravo, "", "", true);
    const std::string empty = mox2::io::Md5::hexDigest("");
    EXPECT_EQ(newLines(), (Lines{line("pident", empty, 2, 0), line("auth", empty, 2, 0), line("connect", "0", 2, 0)}));

    recorder->getPlayerStats(bravo)->openParachute();
    // The parachute is still open when Bravo leaves; 2.5 seconds are logged as 2.
    clock += 2.5;
    recorder->unregisterPlayer(bravo);
    EXPECT_EQ(newLines(), Lines{add("paratime", 2, 2)}) << "leaving closes the timers";
    EXPECT_EQ(g_statsgame->players.count(2), 0u);
    recorder->unregisterPlayer(bravo);
    // A bare number can only be looked up. There is no player to register from, so the result is
    // null.
    EXPECT_EQ(recorder->getPlayerStats(99), nullptr);

    game->isServer = false;
    EXPECT_EQ(recorder->getPlayerStats(bravo), nullptr) << "not a server game: nobody is registered";
    EXPECT_EQ(recorder->playerCount(), 1u);

    recorder->endRecording();
    newLines();
    // The pointer from before the end can still be used, but the call writes nothing.
    stats->kill(nullptr);
    EXPECT_TRUE(newLines().empty()) << "after the end nothing is written";
}

// Players can be registered and counted without a begun recording. Neither their events nor the
// end may create the folder.
TEST_F(RecordedRound, NoLinesWithoutABegunRecording)
{
    qz::QZPlayer* alpha = player(1, "Alpha");
    recorder->getPlayerStats(alpha)->kill(nullptr);
    recorder->endRecording();
    EXPECT_FALSE(std::filesystem::exists("globaldata"));
}

TEST_F(RecordedRound, TextValuesKeepTheLineForm)
{
    ASSERT_TRUE(recorder->beginRecording());
    qz::QZPlayer* alpha = player(1, "Alpha");
    PlayerStatsImpl* stats = recorder->getPlayerStats(alpha);
    newLines();
    // A line break in the name is dropped and the rest kept. Left in, it would let the text after
    // it stand in the log as a line of its own.
    stats->setPlayerName("Eve\nGame: 0, Name: rplayed, Op: 1, Value: 9, index: 1");
    EXPECT_EQ(newLines(), Lines{line("player", "EveGame: 0, Name: rplayed, Op: 1, Value: 9, index: 1", 1, 0)});
}

// 9 stands for no known kit type: a template whose type was never set, a template of another
// class, and null.
TEST(StatsRecorderKits, TheKitTypeIsReadFromKitTemplatesOnly)
{
    StatsRecorderImpl recorder;
    mox2::world::KitTemplate engineer;
    engineer.setType(qz::KTEngineer);
    mox2::world::KitTemplate plain;
    mox2::world::KitPartTemplate part; // not a kit itself
    EXPECT_EQ(recorder.kitTypeOf(&engineer), 3);
    EXPECT_EQ(recorder.kitTypeOf(&plain), 9);
    EXPECT_EQ(recorder.kitTypeOf(&part), 9);
    EXPECT_EQ(recorder.kitTypeOf(nullptr), 9);
}

} // namespace
} // namespace statstest
