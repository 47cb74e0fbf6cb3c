// The server settings commands as the console reaches them: what they answer
// after the defaults, how each set transforms its value, the welcome lines,
// the texts they refuse because the settings script could not read them
// back, and the play mode they share with the driver.

#include <string>
#include <vector>

#include "SettingsScriptSupport.h"
#include "core/system/SystemCalls.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZMainNewRend/commands/GameModule.h"

using namespace vorn;
using drivertest::WarningCapture;
using qz::ServerSettings;

namespace {

// Tests put a script here before a load and read the same path after a save.
constexpr const char* kScript = "s/settings/serversettings.con";

// Tests go through the console by command name and not by writing the settings fields, so the
// checks and conversions of the commands take part. `setup` comes from the base class and is the
// driver the commands act on.
class ServerSettingsCommands : public drivertest::SettingsScriptTest {
protected:
    // A command called without an argument answers with its present value as text.
    std::string get(const std::string& command) const { return console.call("game", command); }
    // Returns the console's answer, which is empty both when the value was stored and when the
    // command refused it. Whether it was refused shows only in the warnings and in a later get.
    std::string set(const std::string& command, const std::string& value) const
    {
        return console.call("game", command, {value});
    }
    // The default server name is the name of the machine, so the expected text has to be asked for
    // at run time.
    std::string hostName() const
    {
        char host[4097] = {};
        // Goes in as the room in the buffer. The array is one larger than the name may need to be
        // useful and starts zeroed, so the text is terminated.
        unsigned int size = sizeof host;
        return ::GetComputerName(host, &size) ? host : "";
    }

    // Bound to the main console's objects, so calls reach the commands the game registered there.
    mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
};

} // namespace

// Some of the first sets are altered on the way, such as 1000 players stored as 64, but each still
// ends away from its default. Without that a load that resets nothing could pass.
TEST_F(ServerSettingsCommands, AnEmptyScriptLeavesEverySettingAtItsDefault)
{
    // Changed first: the load puts the defaults back before the script runs.
    for (const char* command : {"serverMaxPlayers", "serverPort", "gameSpyPort", "serverNameTagDistance"})
        set(command, "1000");
    set("serverAllowSpectatorChat", "0");
    set("serverEventLogging", "1");
    set("serverKickBack", "0.5");
    set("serverClanTagTeam1", "[RED]");
    set("serverIP", "10.0.0.1");
    set("serverMaxAllowedConnectionType", "CTModem28Kbps");
    set("serverGamePlayMode", "GPM_TDM");
    // With no line in the script, whatever differs after the load was put there by the load
    // itself.
    TempDir::put(kScript, "");
    setup.loadServerSettings();

    // Answers are compared as the console prints them: switches as 0 or 1, a ratio of one as 1
    // without a fraction.
    const std::vector<std::pair<const char*, std::string>> gets = {
        {"serverName", hostName()},
        {"serverDedicated", "1"},
        {"serverGamePlayMode", "GPM_CQ"},
        {"serverGameTime", "0"},
        {"serverMaxPlayers", "32"},
        {"serverScoreLimit", "0"},
        {"serverInternet", "1"},
        {"serverNumberOfRounds", "5"},
        {"serverSpawnTime", "20"},
        {"serverSpawnDelay", "3"},
        {"serverGameStartDelay", "20"},
        {"serverGameRoundStartDelay", "10"},
        {"serverSoldierFriendlyFire", "100"},
        {"serverVehicleFriendlyFire", "100"},
        {"serverTicketRatio", "100"},
        {"serverAlliedTeamRatio", "1"},
        {"serverAxisTeamRatio", "1"},
        {"serverCoopAiSkill", "75"},
        {"serverCoopCpu", "20"},
        {"serverPassword", ""},
        {"serverReservedPassword", ""},
        {"serverNumReservedSlots", "0"},
        {"serverSpectatorAllowSwitchTime", "120"},
        {"serverAllowSpectatorVoting", "0"},
        {"serverAutoBalanceTeams", "0"},
        {"serverAutoSwitchTeams", "0"},
        {"serverTicketsCarryOver", "0"},
        {"serverCPThreatIndicator", "1"},
        {"serverAllowSpectators", "1"},
        // Chat, tags, bandwidth and views, in registration order.
        {"serverAllowSpectatorChat", "1"},
        {"serverClanTagTeam1", ""},
        {"serverClanTagTeam2", ""},
        {"serverNameTagDistance", "50"},
        {"serverNameTagDistanceScope", "300"},
        {"serverBandwidthChokeLimit", "0"},
        {"serverMaxAllowedConnectionType", "CTLanT1"},
        {"serverAllowNoseCam", "1"},
        {"serverFreeCamera", "0"},
        {"serverExternalViews", "1"},
        {"serverKickBack", "0"},
        {"serverKickBackOnSplash", "0"},
        {"serverSoldierFriendlyFireOnSplash", "100"},
        {"serverVehicleFriendlyFireOnSplash", "100"},
        {"serverIP", "0.0.0.0"},
        // Ports, indications and logging, in registration order.
        {"serverPort", "15567"},
        {"serverHitIndication", "1"},
        {"serverTKPunishMode", "0"},
        {"serverCrossHairCenterPoint", "1"},
        {"serverDeathCameraType", "1"},
        {"serverResetEvolData", "0"},
        {"serverStatusMonitor", "0"},
        {"serverEventLogging", "0"},
        {"serverEventLogCompression", "0"},
        {"gameSpyLANPort", "0"},
        {"gameSpyPort", "0"},
        {"ASEPort", "0"},
    };
    // Uses EXPECT so that one wrong default does not hide the others, and names the command at
    // fault.
    for (const auto& [command, answer] : gets)
        EXPECT_EQ(get(command), answer) << command;
}

// Covers values that are held to a limit, texts turned into a mode, and values stored unchanged
// even when they look odd, such as a negative name tag distance.
TEST_F(ServerSettingsCommands, SetsStoreTheirValueOrItsOneTransform)
{
    // Long enough to be cut by a load, which shows that the set itself keeps the full text.
    const std::string forty(40, 'x');
    // In order: a set, then what the get answers.
    const struct {
        const char* command;
        std::string value;
        std::string answer;
    } steps[] = {
        {"serverMaxPlayers", "100", "64"},
        {"serverMaxPlayers", "64", "64"},
        {"serverMaxPlayers", "0", "0"},
        {"serverNumReservedSlots", "-3", "0"},
        {"serverNumReservedSlots", "500", "500"},
        {"serverGamePlayMode", "coop", "GPM_COOP"},
        {"serverGamePlayMode", "xyz", "GPM_CQ"},
        {"serverInternet", "0", "0"},
        {"serverInternet", "true", "0"}, // does not read: the last value read stays
        {"serverInternet", "1", "1"},
        {"serverMaxAllowedConnectionType", "CTModem56Kbps", "CTModem56Kbps"},
        {"serverMaxAllowedConnectionType", "xyz", "CTModem56Kbps"}, // reads as CTNumTypes: ignored
        {"serverMaxAllowedConnectionType", "CTNumTypes", "CTModem56Kbps"},
        {"serverSpectatorAllowSwitchTime", "12.5", "12.5"},
        {"serverKickBack", "0.25", "0.25"},
        {"serverCoopAiSkill", "250", "250"},
        {"serverCoopCpu", "-1", "-1"},
        {"serverSoldierFriendlyFire", "40", "40"},
        {"serverTicketRatio", "0", "0"},
        {"serverSoldierFriendlyFireOnSplash", "25", "25"},
        {"serverNameTagDistance", "-5", "-5"},
        {"serverDeathCameraType", "7", "7"},
        {"gameSpyPort", "29900", "29900"},
        {"serverName", forty, forty}, // only the next load cuts it
        {"serverPassword", forty, forty},
        {"serverClanTagTeam2", "[Blue] team", "[Blue] team"},
        {"serverIP", "not-an-address", "not-an-address"},
    };
    // The steps build on one another and must stay in order: the connection type that does not
    // read is expected to leave CTModem56Kbps from the step before it.
    for (const auto& step : steps) {
        EXPECT_EQ(set(step.command, step.value), "") << step.command << " " << step.value;
        EXPECT_EQ(get(step.command), step.answer) << step.command << " " << step.value;
    }
    // The clan tags are static members shared by the whole process, so the value is read from the
    // class, and the test clears it at its end.
    EXPECT_EQ(ServerSettings::m_clanTagTeam2, "[Blue] team");

    // Script keys in any case reach the same commands.
    EXPECT_EQ(console.call("game", "ServerDeathCameraType", {"0"}), "");
    EXPECT_EQ(setup.m_serverSettings.m_deathCameraType, 0);
    // Here the object's name is in another case as well as the command's.
    EXPECT_EQ(console.call("Game", "SERVERDEDICATED"), "1");
    // A command that can only be read answers a set with this text, unlike a refused value, which
    // answers with nothing.
    EXPECT_EQ(console.call("game", "serverDedicated", {"0"}), "Property is only readable!");
    ServerSettings::m_clanTagTeam2.clear();
}

TEST_F(ServerSettingsCommands, PortsHoldToThePortRangeAndARefusedOneKeepsTheOldValue)
{
    // A query port of 0 stands for the service's own port; the game port
    // has no such meaning for 0.
    const struct {
        const char* command;
        const char* lowest;
        // Holds the nearest value beyond each end and the two ends of int. Cut to 16 bits, 65536
        // would become 0 and -1 would become 65535, so a check made after the cut would miss them.
        std::vector<const char*> refused;
    } ports[] = {
        {"serverPort", "1", {"0", "65536", "-1", "2147483647", "-2147483648"}},
        {"gameSpyLANPort", "0", {"65536", "-1", "2147483647", "-2147483648"}},
        {"gameSpyPort", "0", {"65536", "-1", "2147483647", "-2147483648"}},
        {"ASEPort", "0", {"65536", "-1", "2147483647", "-2147483648"}},
    };
    for (const auto& port : ports) {
        const char* command = port.command;
        // Gives every port a known value inside the range, and stops the test if even that is not
        // taken.
        ASSERT_EQ(set(command, "4711"), "") << command;
        // Both ends of the range belong to it and must be stored without a warning.
        for (const char* value : {port.lowest, "65535"}) {
            // Made anew for every value, so the text compared below comes from this one set.
            drivertest::WarningCapture warnings;
            EXPECT_EQ(set(command, value), "") << command;
            EXPECT_EQ(get(command), value) << command;
            EXPECT_EQ(WarningCapture::text(), "") << command << " " << value;
        }
        // The known value is put back before the capture begins, so a port that changed for one
        // refused value cannot spoil the check of the next.
        for (const char* value : port.refused) {
            set(command, "4711");
            drivertest::WarningCapture warnings;
            EXPECT_EQ(set(command, value), "") << command;
            EXPECT_EQ(get(command), "4711") << command << " " << value;
            // The whole captured text is compared, so a second line or a different range in the
            // message fails too.
            EXPECT_EQ(WarningCapture::text(), std::string("game.") + command + " " + value + " refused: it lies in " +
                                                  port.lowest + " to 65535\n");
        }
    }
}

// A value the game would take as another (a negative time read as four
// billion seconds) is refused, or stored as the game takes it, with one
// line; what lies in range is stored without a word.
TEST_F(ServerSettingsCommands, ValuesTheGameWouldTakeAsOthersAreRefusedOrHeldWithALine)
{
    // The range ends at the largest int, so for these commands only negative numbers can be
    // refused.
    const std::string refusedTo = " refused: it lies in 0 to 2147483647\n";
    const std::string heldAs = " is stored as typed, but the game takes it as ";
    // Each row sets `before`, then `value`, and expects `stored`. A refusal shows as `stored`
    // equal to `before`; a held value differs from both, as with 0 rounds after 2, which is stored
    // as 1, while -1 rounds is refused and leaves 2.
    const struct {
        const char* command;
        const char* before;
        const char* value;
        const char* stored;
        std::string line; // after "game.<command> <value>"
    } rows[] = {
        {"serverGameTime", "12", "-1", "12", " refused: it lies in 0 to 71582788\n"},
        {"serverGameTime", "12", "71582789", "12", " refused: it lies in 0 to 71582788\n"},
        {"serverGameTime", "12", "71582788", "71582788", ""},
        {"serverGameTime", "12", "0", "0", ""},
        {"serverScoreLimit", "30", "-5", "30", refusedTo},
        {"serverScoreLimit", "30", "0", "0", ""},
        {"serverNumberOfRounds", "2", "0", "1", " is stored as 1: it lies in 1 to 2147483647\n"},
        {"serverNumberOfRounds", "2", "-1", "2", " refused: it lies in 1 to 2147483647\n"},
        {"serverNumberOfRounds", "2", "1", "1", ""},
        {"serverNumReservedSlots", "2", "-3", "0", " is stored as 0: it lies in 0 to 2147483647\n"},
        {"serverNumReservedSlots", "2", "0", "0", ""},
        {"serverTicketRatio", "100", "-50", "100", refusedTo},
        {"serverTicketRatio", "100", "0", "0", ""},
        {"serverTicketRatio", "100", "500", "500", ""},
        {"serverAlliedTeamRatio", "1", "-1", "1", refusedTo},
        {"serverAxisTeamRatio", "1", "-2", "1", refusedTo},
        {"serverAxisTeamRatio", "1", "0", "0", ""},
        // The friendly-fire percentages are stored as given; the game holds
        // them in 0 to 100, which is said.
        {"serverSoldierFriendlyFire", "100", "150", "150", heldAs + "100: it holds 0 to 100 %\n"},
        {"serverSoldierFriendlyFire", "100", "-5", "-5", heldAs + "0: it holds 0 to 100 %\n"},
        {"serverSoldierFriendlyFire", "100", "30", "30", ""},
        {"serverVehicleFriendlyFire", "100", "150", "150", heldAs + "100: it holds 0 to 100 %\n"},
        {"serverSoldierFriendlyFireOnSplash", "100", "250", "250", heldAs + "100: it holds 0 to 100 %\n"},
        {"serverVehicleFriendlyFireOnSplash", "100", "-1", "-1", heldAs + "0: it holds 0 to 100 %\n"},
    };
    for (const auto& row : rows) {
        // Done before the capture starts, so that warnings from preparing the row are not counted.
        ASSERT_EQ(set(row.command, row.before), "") << row.command;
        WarningCapture warnings;
        EXPECT_EQ(set(row.command, row.value), "") << row.command << " " << row.value;
        EXPECT_EQ(get(row.command), row.stored) << row.command << " " << row.value;
        // An empty `line` demands no output at all; otherwise the command and the typed value are
        // put in front of it to make the complete expected text.
        EXPECT_EQ(WarningCapture::text(), row.line.empty() ? std::string()
                                                           : "game." + std::string(row.command) + " " + row.value +
                                                                 row.line)
            << row.command << " " << row.value;
    }
    // The settings script goes through the same commands.
    TempDir::put(kScript, "game.serverGameTime -1\ngame.serverSoldierFriendlyFire 150\n");
    // Opened after the loop, so it collects just what the load says.
    WarningCapture warnings;
    setup.loadServerSettings();
    EXPECT_EQ(get("serverGameTime"), "0"); // the default the load starts from
    // The getter answers with the typed 150, while only the warning tells that 100 is what the
    // game uses.
    EXPECT_EQ(get("serverSoldierFriendlyFire"), "150");
    // Both lines are expected in the order of the script, and nothing besides them.
    EXPECT_EQ(warnings.text(), "game.serverGameTime -1 refused: it lies in 0 to 71582788\n"
                               "game.serverSoldierFriendlyFire 150 is stored as typed, but the game takes it as 100: "
                               "it holds 0 to 100 %\n");
}

// A typed value that does not read whole as typed sets nothing: one line
// names it and the value in force, which stays, in the running record as in
// the script the map's end writes.
TEST_F(ServerSettingsCommands, TypedFormsThatReadAsAnotherNumberSetNothing)
{
    // Commands that read their argument as an int. Spectator switch time, a float, and the
    // internet switch follow other rules and are tried further down.
    const char* const ints[] = {"serverMaxPlayers",     "serverGameTime",    "serverScoreLimit",
                                "serverNumberOfRounds", "serverTicketRatio", "serverSoldierFriendlyFire",
                                "serverNameTagDistance"};
    // Forms that a lenient reader would turn into some number: 20x5 read up to the first bad
    // character gives 20, 3.7 cut to an int gives 3, and 4294967296 wraps to 0 in 32 bits.
    const char* const refused[] = {"abc",  "nan",  "inf",   "4294967296", "-4294967296", "1e10", "1e3",
                                   "0x10", "20x5", "3.7e2", "1.2.3",      "",            "20x",  "3.7"};
    // Builds the full warning for a form that did not read. `inForce` is the value that stays,
    // which need not be the last one typed.
    const auto notRead = [](const std::string& command, const std::string& form, const char* type,
                            const std::string& inForce) {
        return "game." + command + ": argument 1 \"" + form + "\" does not read as " + type +
               "; the command is not run, what it sets keeps the value in force: " + inForce + "\n";
    };
    for (const char* command : ints) {
        // The command's last reading (7) is not what is in force (the default).
        ASSERT_EQ(set(command, "7"), "") << command;
        // Loading an empty script puts the default back without the command being run again, so
        // the last typed value and the value in force now differ.
        TempDir::put(kScript, "");
        setup.loadServerSettings();
        const std::string inForce = get(command);
        // Guards the test itself: with a default of 7 the checks below could not tell the two
        // values apart.
        ASSERT_NE(inForce, "7") << command;
        for (const char* form : refused) {
            WarningCapture warnings;
            EXPECT_EQ(set(command, form), "") << command << " " << form;
            // Asked after every form, so a form that slips through is named, and not only noticed
            // at the end.
            EXPECT_EQ(get(command), inForce) << command << " " << form;
            EXPECT_EQ(WarningCapture::text(), notRead(command, form, "int", inForce)) << command << " " << form;
        }
        // Taken as typed: blanks, a sign, a fraction of zeros.
        for (const auto& [form, stored] : {std::pair{" 24 ", "24"}, {"+7", "7"}, {"9.", "9"}, {"3.00", "3"}}) {
            // Accepted forms must also be silent, so the capture is opened before the set.
            WarningCapture warnings;
            set(command, form);
            EXPECT_EQ(get(command), stored) << command << " " << form;
            EXPECT_EQ(WarningCapture::text(), "") << command << " " << form;
        }
    }
    // A float takes an exponent as written; letters after it or a hex
    // prefix are refused.
    const char* const time = "serverSpectatorAllowSwitchTime";
    // Order matters: 1e3 is stored as 1000 first, and the refused forms after it must then leave
    // that 1000 in place until 2.5 replaces it.
    for (const auto& [form, stored] : {std::pair{"1e3", "1000"}, {"0x10", "1000"}, {"20x", "1000"}, {"nan", "1000"},
                                       {"2.5", "2.5"}}) {
        WarningCapture warnings;
        set(time, form);
        EXPECT_EQ(get(time), stored) << form;
        // Only the two accepted forms may be silent; for the others some warning is expected,
        // whatever its wording.
        EXPECT_EQ(WarningCapture::text().empty(), std::string(form) == "1e3" || std::string(form) == "2.5") << form;
    }
    // A switch reads 0 or 1 only.
    set("serverInternet", "0");
    for (const char* form : {"1e0", "true", "2", "1x", "1.5"})
        set("serverInternet", form);
    // The switch was off before the loop. Read up to their first odd character, 1x, 1e0 and 1.5
    // would each have turned it on.
    EXPECT_EQ(get("serverInternet"), "0");
}

// Follows misread values through a whole round: load, get, save and the text of the written
// script.
TEST_F(ServerSettingsCommands, MisreadValuesInTheScriptKeepTheDefaultsAndAreNotWrittenBack)
{
    // Each line has a bad form of its own, so a warning can be matched to its line by the quoted
    // form alone.
    TempDir::put(kScript, "game.serverMaxPlayers abc\ngame.serverGameTime 1e3\ngame.serverScoreLimit 0x10\n"
                          "game.serverNumberOfRounds 1e10\ngame.serverTicketRatio 20x5\n"
                          "game.serverNameTagDistance 4294967296\ngame.serverSpawnTime 3.7\n"
                          "game.serverGameStartDelay 25s\n");
    WarningCapture warnings;
    setup.loadServerSettings();
    // These are the defaults the load puts in place before it runs the script; a refused line
    // leaves them as they are.
    EXPECT_EQ(get("serverMaxPlayers"), "32");
    EXPECT_EQ(get("serverGameTime"), "0");
    EXPECT_EQ(get("serverScoreLimit"), "0");
    EXPECT_EQ(get("serverNumberOfRounds"), "5");
    EXPECT_EQ(get("serverTicketRatio"), "100");
    EXPECT_EQ(get("serverNameTagDistance"), "50");
    EXPECT_EQ(get("serverSpawnTime"), "20");
    EXPECT_EQ(get("serverGameStartDelay"), "20");
    // Searched together with its quotes, so that a form is not found inside a longer one.
    for (const char* form : {"\"abc\"", "\"1e3\"", "\"0x10\"", "\"1e10\"", "\"20x5\"", "\"4294967296\"", "\"3.7\"", "\"25s\""})
        EXPECT_NE(WarningCapture::text().find(form), std::string::npos) << form << " in " << WarningCapture::text();

    // The map's end writes the values in force.
    setup.saveServerSettings(setup.m_serverSettings);
    const std::string written = TempDir::get(kScript);
    // The line break belongs to each text searched for: without it a written 320 would pass for
    // 32. The script spells one command with a capital, which the console accepts since it ignores
    // case.
    for (const char* line : {"game.serverMaxPlayers 32\n", "game.serverGameTime 0\n", "game.serverScoreLimit 0\n",
                             "game.serverNumberOfRounds 5\n", "game.serverTicketRatio 100\n",
                             "game.ServerNameTagDistance 50\n", "game.serverSpawnTime 20\n",
                             "game.serverGameStartDelay 20\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
}

// Numbers below the range are refused and keep the old limit, while numbers above it are stored as
// 64. A limit of 0 is a third case: it is stored, but with a warning.
TEST_F(ServerSettingsCommands, ANegativePlayerLimitIsRefusedWithOneWarning)
{
    // A limit that is neither the default nor an end of the range, so a kept value cannot be
    // mistaken for a reset or a held one.
    ASSERT_EQ(set("serverMaxPlayers", "24"), "");
    for (const char* value : {"-1", "-3", "-2147483648"}) {
        drivertest::WarningCapture warnings;
        EXPECT_EQ(set("serverMaxPlayers", value), "");
        EXPECT_EQ(get("serverMaxPlayers"), "24") << value;
        EXPECT_EQ(WarningCapture::text(), std::string("game.serverMaxPlayers ") + value + " refused: it lies in 0 to 64\n");
    }
    // Starts one above the limit. From the second value on 64 is already in force, and the warning
    // is expected all the same.
    for (const char* value : {"65", "100", "2147483647"}) {
        drivertest::WarningCapture warnings;
        set("serverMaxPlayers", value);
        EXPECT_EQ(get("serverMaxPlayers"), "64") << value;
        EXPECT_EQ(WarningCapture::text(), std::string("game.serverMaxPlayers ") + value +
                                              " is stored as 64: it lies in 0 to 64\n");
    }
    // This one capture stays open to the end of the test. The check for silence therefore has to
    // come before the set to 0, whose warning is then the only text.
    drivertest::WarningCapture warnings;
    set("serverMaxPlayers", "64");
    set("serverMaxPlayers", "1");
    EXPECT_EQ(WarningCapture::text(), "") << "1 to 64 are stored without a word";
    set("serverMaxPlayers", "0");
    EXPECT_EQ(get("serverMaxPlayers"), "0");
    EXPECT_EQ(WarningCapture::text(), "game.serverMaxPlayers 0 is stored, but nobody can join: the server admits no "
                                      "player\n");
}

// The warning depends on two things: the map has already taken the limit, and the new value
// differs from the one in force.
TEST_F(ServerSettingsCommands, APlayerLimitSetAfterTheMapTookItWarnsOnceThatItCountsFromTheNextMap)
{
    set("serverMaxPlayers", "32");
    const struct {
        // Whether the running map has already read the limit; the test sets the driver's flag by
        // hand, as no map is started.
        bool taken;
        const char* limit;
        bool warned;
    } steps[] = {
        {false, "24", false}, // the settings script: in time
        {true, "24", false},  // no change
        {true, "2", true},
        {true, "-3", false}, // refused, with its own warning only
    };
    // Each step starts from the limit the last one left: 24 is set, then repeated without a
    // change, then replaced by 2, and -3 is refused so that 2 stays.
    for (const auto& step : steps) {
        setup.m_playerLimitTaken = step.taken;
        WarningCapture warnings;
        set("serverMaxPlayers", step.limit);
        const std::string text = warnings.text();
        // Counts the occurrences and does not merely look for one, so a warning given twice fails.
        // Every search starts one character past the last find.
        size_t count = 0;
        for (size_t at = text.find("counts from the next map"); at != std::string::npos;
             at = text.find("counts from the next map", at + 1))
            ++count;
        EXPECT_EQ(count, step.warned ? 1u : 0u) << step.limit << ": " << text;
    }
    EXPECT_EQ(get("serverMaxPlayers"), "2"); // stored all the same, for the next map
    // The script written at the map's end and read back says nothing.
    TempDir::put(kScript, "game.serverMaxPlayers 2\n");
    // The flag is still set from the last step when this load begins, and the script's limit
    // equals the one already stored.
    WarningCapture warnings;
    setup.loadServerSettings();
    EXPECT_EQ(get("serverMaxPlayers"), "2");
    EXPECT_EQ(warnings.text(), "");
    // Cleared again, so that the driver does not go on treating the limit as taken.
    setup.m_playerLimitTaken = false;
}

// The link goes one way: setting the server's mode also changes the driver's, but setting the
// driver's leaves the server's alone.
TEST_F(ServerSettingsCommands, ThePlayModeSetsTheDriversToo)
{
    EXPECT_EQ(set("serverGamePlayMode", "GPM_TDM"), "");
    EXPECT_EQ(get("serverGamePlayMode"), "GPM_TDM");
    EXPECT_EQ(get("gamePlayMode"), "GPM_TDM");
    set("gamePlayMode", "GPM_COOP");
    // The two are now apart, COOP for the driver and TDM for the server setting, which proves that
    // they are separate values.
    EXPECT_EQ(get("gamePlayMode"), "GPM_COOP");
    EXPECT_EQ(get("serverGamePlayMode"), "GPM_TDM");

    // So does the script's line at every load.
    TempDir::put(kScript, "game.serverGamePlayMode GPM_CTF\n");
    setup.loadServerSettings();
    // The driver's mode was COOP before the load, so CTF can only have come from the script's
    // line.
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_CTF);
}

// A line is taken only when its number equals the count of lines stored so far, and only while
// there are fewer than ten. Numbers below the count do not replace a line, and numbers above it
// would leave a gap.
TEST_F(ServerSettingsCommands, WelcomeLinesGrowInOrderUpToTen)
{
    // Traced: with no line stored, 1 and -1 are ignored and 0 is taken. With one stored, 0 and 2
    // are ignored and 1 is taken. Number 10 equals the count at the end but is over the limit.
    const struct {
        int line;
        const char* text;
        int count; // lines stored afterwards
    } steps[] = {
        {1, "too early", 0}, {-1, "negative", 0}, {0, "Hello_there", 1}, {0, "again", 1},
        {2, "skips one", 1}, {1, "two", 2},       {2, "3", 3},           {3, "4", 4},
        {4, "5", 5},         {5, "6", 6},         {6, "7", 7},           {7, "8", 8},
        {8, "9", 9},         {9, "10", 10},       {10, "eleventh", 10},
    };
    for (const auto& step : steps) {
        // The answer is empty for ignored lines too, so the count is what shows whether the line
        // was taken.
        EXPECT_EQ(console.call("game", "setServerWelcomeMessage", {std::to_string(step.line), step.text}), "");
        EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, step.count) << step.line << " " << step.text;
    }
    EXPECT_EQ(setup.m_serverSettings.m_welcomeMessages[0], "Hello there");
    EXPECT_EQ(setup.m_serverSettings.m_welcomeMessages[9], "10");

    // The get does nothing, whatever the line.
    for (const char* line : {"0", "3", "42", "-1"})
        EXPECT_EQ(console.call("game", "getServerWelcomeMessage", {line}), "") << line;
    // Asking for lines inside and outside the stored range must not change the count.
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 10);
    // The number of arguments is checked by the console before the command runs, so the lack of a
    // text is reported in the answer and not as a warning.
    EXPECT_EQ(console.call("game", "setServerWelcomeMessage", {"0"}),
              "Too few arguments, the min no of arguments is 2!");

    // A load starts the lines again.
    TempDir::put(kScript, "game.setServerWelcomeMessage 0 \"Back_again\"\n");
    setup.loadServerSettings();
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 1);
    EXPECT_EQ(setup.m_serverSettings.m_welcomeMessages[0], "Back again");
}

// A quote would end the quoted text in the script and a line break would start a new command: the
// first row would otherwise come back as a set of serverPort. Each setting is given a known value
// first, to show that a refusal keeps it.
TEST_F(ServerSettingsCommands, TextsTheScriptCouldNotReadBackAreRefusedWithoutShowingThem)
{
    set("serverName", "Kept name");
    set("serverPassword", "kept");
    set("serverReservedPassword", "kept");
    // The clan tags are process-wide: set here, not left to the tests before.
    set("serverClanTagTeam1", "[A]");
    set("serverClanTagTeam2", "[B]");
    set("serverIP", "10.0.0.1");
    // Many of the texts carry the word "leak" as a marker, so that a warning that repeats the
    // refused text can be recognised.
    const struct {
        const char* command;
        std::string text;
        const char* named; // what the warning calls the setting
    } refusals[] = {
        {"serverName", "evil\"\ngame.serverPort 1", "server name"},
        {"serverPassword", "pw\"leak", "server password"},
        {"serverPassword", "pw\tleak", "server password"},
        {"serverReservedPassword", "pw\x7fleak", "reserved slots password"},
        {"serverClanTagTeam1", "\"tag", "clan tag of team 1"},
        {"serverClanTagTeam2", "tag\r", "clan tag of team 2"},
        {"serverIP", "10.0.0.1 leak", "server address"},
        {"serverIP", "10.0.0.1\"leak", "server address"},
        {"serverIP", "10.0.0.1\nleak", "server address"},
        {"serverIP", "my_leak", "server address"}, // the writer would drop the '_'
        {"serverIP", "", "server address"},
    };
    for (const auto& refusal : refusals) {
        WarningCapture warnings;
        EXPECT_EQ(set(refusal.command, refusal.text), "") << refusal.command;
        // The warning has to name the setting in words, so that the admin can find it without the
        // text being shown.
        EXPECT_NE(warnings.text().find(refusal.named), std::string::npos) << refusal.command << warnings.text();
        EXPECT_EQ(warnings.text().find("leak"), std::string::npos) << warnings.text();
    }
    {
        // In a block of its own, so that the capture ends before the checks and sets that follow.
        WarningCapture warnings;
        set("setServerWelcomeMessage", "0"); // too few: nothing runs
        console.call("game", "setServerWelcomeMessage", {"0", "hi\"leak"});
        EXPECT_NE(warnings.text().find("welcome message"), std::string::npos);
        EXPECT_EQ(warnings.text().find("leak"), std::string::npos);
    }
    // All refused texts are behind us, and the values set at the start must still be in force.
    EXPECT_EQ(get("serverName"), "Kept name");
    EXPECT_EQ(get("serverPassword"), "kept");
    EXPECT_EQ(get("serverReservedPassword"), "kept");
    EXPECT_EQ(get("serverClanTagTeam1"), "[A]");
    EXPECT_EQ(get("serverClanTagTeam2"), "[B]");
    EXPECT_EQ(get("serverIP"), "10.0.0.1");
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 0);

    // Blanks, single quotes and letters beyond ASCII are fine between quotes.
    set("serverPassword", "two words 'ok' \xc3\xa9");
    // The last two bytes are one letter in UTF-8. They must come back unchanged, so the check for
    // control characters may not treat bytes above 127 as such.
    EXPECT_EQ(get("serverPassword"), "two words 'ok' \xc3\xa9");
}

// The switch is kept in the driver and not in the settings record, so the defaults a load puts
// back do not reach it.
TEST_F(ServerSettingsCommands, TheStatusScreenSwitchIsTheDriversOwnAndOutlastsALoad)
{
    EXPECT_EQ(set("serverStatusMonitor", "1"), "");
    EXPECT_TRUE(setup.m_serverStatusMonitor);
    TempDir::put(kScript, "");
    setup.loadServerSettings();
    // Still on after loading an empty script, where a setting from the record would have returned
    // to its default.
    EXPECT_EQ(get("serverStatusMonitor"), "1");
    set("serverStatusMonitor", "0");
    // Turned off through the command too, which shows that both directions work.
    EXPECT_EQ(get("serverStatusMonitor"), "0");
}

// Checks that starting the world runs the script by itself, with no call to loadServerSettings
// from the test.
TEST_F(ServerSettingsCommands, TheWorldStartReadsTheSettingsScript)
{
    TempDir::put(kScript, "game.ServerMaxPlayers 100\ngame.serverPort 16000\ngame.serverName \"From_script\"\n");
    // Only the settings matter here: no server game, so no port is opened.
    setup.m_serverGameClass = 0;
    ASSERT_TRUE(setup.initWorld());
    // The script asks for 100, so 64 shows that its lines pass through the commands and their
    // limits and are not copied into the record.
    EXPECT_EQ(setup.m_serverSettings.m_maxPlayers, 64);
    EXPECT_EQ(setup.m_serverSettings.m_serverPort, 16000);
    // The underscore in the script's text arrives as a blank, as it does for the welcome lines.
    EXPECT_EQ(setup.m_serverSettings.m_serverName, "From script");
}

// Works like the player limit: a warning comes only for a real change after the map took the
// password, and a refused text brings its own warning instead.
TEST_F(ServerSettingsCommands, AJoinPasswordSetAfterTheMapTookItWarnsOnceThatItCountsFromTheNextMap)
{
    set("serverPassword", "first");
    const struct {
        bool taken;
        const char* password;
        bool warned;
    } steps[] = {
        {false, "before", false}, // the start-up scripts: in time
        {true, "before", false},  // no change
        {true, "later", true},
        {true, "pw\"bad", false}, // refused, with its own warning only
    };
    for (const auto& step : steps) {
        // Set by hand before each step, because no map is started that would take the password.
        setup.m_joinPasswordTaken = step.taken;
        WarningCapture warnings;
        set("serverPassword", step.password);
        const std::string text = warnings.text();
        // Counted so that a repeated warning fails as well as a missing one.
        size_t count = 0;
        for (size_t at = text.find("counts from the next map"); at != std::string::npos;
             at = text.find("counts from the next map", at + 1))
            ++count;
        EXPECT_EQ(count, step.warned ? 1u : 0u) << step.password << ": " << text;
        // Checked for refused and accepted texts alike, since the captured warnings may end up in
        // a log.
        EXPECT_EQ(text.find(step.password), std::string::npos) << "the warning shows no password";
    }
    // The refused text of the last step has not replaced the one stored before it.
    EXPECT_EQ(get("serverPassword"), "later"); // stored all the same, for the next map
    setup.m_joinPasswordTaken = false;
}

// A plain test without the fixture, because the fixture would bring a driver with it.
TEST(ServerSettingsCommandsWithoutDriver, AreNotActive)
{
    // The engine has to be started for the commands to be registered; otherwise the console could
    // not find them and would not get as far as asking whether they are active.
    drivertest::startEngineOnce();
    // The condition the test rests on: with a driver left over from elsewhere the commands would
    // answer normally.
    ASSERT_EQ(qz::setup, nullptr);
    const mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
    // Includes a clan tag, which is a static member and exists without a driver, and the status
    // switch, which belongs to the driver. Both are inactive all the same.
    for (const char* command :
         {"serverName", "serverDedicated", "serverClanTagTeam1", "serverStatusMonitor", "ASEPort"})
        EXPECT_EQ(console.call("game", command), "Method is not active!") << command;
}

// serverautoexec.con runs at every start, after the settings script: the
// join password it sets is in force, but the map's end writes the settings
// script's own, so that removing the line removes the password.
TEST_F(ServerSettingsCommands, AJoinPasswordFromServerAutoexecIsInForceButNotWrittenBack)
{
    constexpr const char* kAutoexec = "s/settings/serverautoexec.con";
    // Repeats the order of a program start: a new record, the settings script, then the autoexec
    // script. The autoexec has to run last, or the settings script would replace its password.
    const auto start = [this] {
        setup.m_serverSettings = ServerSettings(); // a new program
        setup.loadServerSettings();
        mox2::io::mainConsole->run(setup.getValidLoadSettingsDir("Settings/ServerAutoexec.con"), true);
    };
    // Cuts the password line out of the saved script without its line break, or answers "none" if
    // there is no such line, so a failed check shows what was written.
    const auto written = [] {
        const std::string text = TempDir::get(kScript);
        const size_t at = text.find("game.serverPassword ");
        return at == std::string::npos ? std::string("none") : text.substr(at, text.find('\n', at) - at);
    };
    // Runs once without a password line in the settings script and once with one, since both cases
    // have to survive the autoexec's password.
    for (const std::string own : {"", "kept"}) {
        TempDir::put(kScript, own.empty() ? "" : "game.serverPassword \"" + own + "\"\n");
        TempDir::put(kAutoexec, "game.serverPassword \"autoexec\"\n");
        start();
        // The autoexec ran after the settings script, so its password is the one in use.
        EXPECT_EQ(get("serverPassword"), "autoexec") << own;
        setup.saveServerSettings(setup.m_serverSettings);
        // The saved script holds the settings script's own password, although another one is in
        // force at that moment.
        EXPECT_EQ(written(), "game.serverPassword \"" + own + "\"");
        EXPECT_EQ(get("serverPassword"), "autoexec") << "the script read back keeps it in force";
        // The next start, once the line is gone from serverautoexec.con.
        TempDir::put(kAutoexec, "");
        // Starts from the script the save above wrote. Had the autoexec's password been saved, it
        // would come back here although its line is gone.
        start();
        EXPECT_EQ(get("serverPassword"), own);
        setup.saveServerSettings(setup.m_serverSettings);
        // Saving once more changes nothing: what was loaded is written again.
        EXPECT_EQ(written(), "game.serverPassword \"" + own + "\"");
    }
    // The settings script's own password is written back as before.
    TempDir::put(kScript, "game.serverPassword \"mine\"\n");
    // The autoexec script is still empty from the loop, so only the settings script sets a
    // password here.
    start();
    setup.saveServerSettings(setup.m_serverSettings);
    EXPECT_EQ(written(), "game.serverPassword \"mine\"");
    EXPECT_EQ(get("serverPassword"), "mine");
}

// A script that sets the password after the map took it (the ban list, run
// last) has it counted from the next map: written into the settings script.
TEST_F(ServerSettingsCommands, AJoinPasswordSetAfterTheMapTookItIsWrittenForTheNextMap)
{
    TempDir::put(kScript, "game.serverPassword \"mine\"\n");
    setup.m_serverSettings = ServerSettings();
    // Gives the settings script a password of its own, so that three different ones are in play
    // and the saved one can be told apart.
    setup.loadServerSettings();
    set("serverPassword", "early"); // the start-up script
    // From here on a change counts as meant for the next map, which is what decides whether the
    // save writes it.
    setup.m_joinPasswordTaken = true;
    WarningCapture warnings;
    set("serverPassword", "late");
    // Searched for with the command's name, since the player limit gives a warning with the same
    // ending.
    EXPECT_NE(WarningCapture::text().find("game.serverPassword counts from the next map"), std::string::npos);
    setup.saveServerSettings(setup.m_serverSettings);
    // Neither the script's own password nor the one set before the map took it may be written; the
    // last one wins.
    EXPECT_NE(TempDir::get(kScript).find("game.serverPassword \"late\"\n"), std::string::npos);
    // The save leaves the value in the running record as it was.
    EXPECT_EQ(get("serverPassword"), "late");
    setup.m_joinPasswordTaken = false;
}
