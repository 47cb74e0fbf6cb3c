// The level checksum and debug commands, the engine and camera settings and
// the restart state commands as the console reaches them: what each stores,
// what it answers, the file the checksum table is written to, and the main
// loop paced by the frame rate limit that `game.lockFps` sets.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameServerWorldDoubles.h"
#include "SettingsScriptSupport.h"
#include "core/tests/FakeConsoleCaller.h"
#include "engine/world/physics/CollisionSettings.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"
#include "game/objects/soldier/SoldierSwitches.h"

using namespace vorn;
using drivertest::consoleTail;
using drivertest::WarningCapture;
using qz::MD5Database;

namespace {

constexpr const char* kHeader = "rem *** automatically generated, do not edit ***\n";

std::string tooFew(int least)
{
    return "Too few arguments, the min no of arguments is " + std::to_string(least) + "!";
}

std::string tooMany(int most)
{
    return "Too many arguments, the max no of arguments is " + std::to_string(most) + "!";
}

// Time moves only when the loop reads it (by `step`) or sleeps to a deadline.
class ScriptedClock : public qz::DriverClock {
public:
    void reset() override { time = 0.0; }
    double now() override
    {
        const double answer = time;
        time += step;
        return answer;
    }
    void sleepUntil(double deadline) override
    {
        deadlines.push_back(deadline);
        time = deadline > time ? deadline : time;
    }
    double time = 0.0;
    double step = 0.0001;
    std::vector<double> deadlines;
};

class ChecksumEngineCommands : public drivertest::SettingsScriptTest {
protected:
    void TearDown() override
    {
        drivertest::SettingsScriptTest::TearDown();
        mox2::world::collisionSettings = {};
        g_animationTweakingEnabled = false;
        globalUseGrid = false;
    }
    std::string game(const std::string& command, std::vector<std::string> args = {}) const
    {
        return console.call("game", command, std::move(args));
    }

    mox2::testing::FakeConsoleCaller console{mox2::mainConsoleObjects()};
};

// The checksum script's level blocks, as the level name's header line and
// the lines that follow it up to the next empty line.
std::string levelBlock(const std::string& script, const std::string& level)
{
    const std::string header = "\nrem *** level: " + level + "\n";
    const size_t at = script.find(header);
    if (at == std::string::npos)
        return {};
    const size_t end = script.find("\n\n", at + 1);
    return script.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

// A fresh table filled from a written script, word by word as the console
// hands the words of each "md5.addChecksum" line over.
MD5Database readBack(const std::string& script)
{
    MD5Database table;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, level, digest;
        int ordinal = 0;
        if (words >> command && command == "md5.addChecksum" && words >> level >> ordinal >> digest)
            table.addChecksum(level, ordinal, digest);
    }
    return table;
}

} // namespace

TEST_F(ChecksumEngineCommands, ChecksumsKeepTheFirstDigestAndAreWrittenByLevelAndOrdinal)
{
    const std::string first = "00112233445566778899AABBCCDDEEFF";
    const struct {
        const char* object;
        const char* level;
        const char* ordinal;
        std::string digest;
    } adds[] = {
        {"mD5", "Harbour", "3", first},
        {"md5", "harbour", "3", std::string(32, 'F')}, // the first digest of a level and ordinal stays
        {"MD5", "Bay", "1", std::string(31, 'A')},      // a text that is not 32 digits long stores zeros
        {"md5", "Bay", "2", std::string(33, 'A')},
        {"md5", "Atoll", "10", "0123456789abcdef0123456789abcdef"},
        {"md5", "Atoll", "0", "ffffffffffffffffffffffffffffffff"},
        {"md5", "Atoll", "-1", "0000000000000000000000000000000a"},
    };
    for (const auto& add : adds)
        EXPECT_EQ(console.call(add.object, "addChecksum", {add.level, add.ordinal, add.digest}), "") << add.level;
    EXPECT_EQ(console.call("md5", "addChecksum", {"Lagoon", "1"}), tooFew(3));

    EXPECT_EQ(console.call("md5", "writeToFile", {"written/levelcheck.con"}), "");
    const std::string script = TempDir::get("written/levelcheck.con");
    EXPECT_EQ(script, MD5Database::getInstance().toScript());
    EXPECT_EQ(script.rfind(kHeader, 0), 0u);
    EXPECT_EQ(levelBlock(script, "atoll"), "\nrem *** level: atoll\n"
                                           "md5.addChecksum atoll -1 0000000000000000000000000000000A\n"
                                           "md5.addChecksum atoll 0 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
                                           "md5.addChecksum atoll 10 0123456789ABCDEF0123456789ABCDEF\n");
    EXPECT_EQ(levelBlock(script, "bay"), "\nrem *** level: bay\n"
                                         "md5.addChecksum bay 1 00000000000000000000000000000000\n"
                                         "md5.addChecksum bay 2 00000000000000000000000000000000\n");
    EXPECT_EQ(levelBlock(script, "harbour"), "\nrem *** level: harbour\n"
                                             "md5.addChecksum harbour 3 " + first + "\n");
    EXPECT_LT(script.find("level: atoll"), script.find("level: bay"));
    EXPECT_LT(script.find("level: bay"), script.find("level: harbour"));
    EXPECT_EQ(script.find("Harbour"), std::string::npos);

    // The written script builds the same table again.
    EXPECT_EQ(readBack(script).toScript(), script);
}

TEST_F(ChecksumEngineCommands, AnEmptyChecksumTableIsWrittenAsItsFirstLineAlone)
{
    ASSERT_EQ(MD5Database::getInstance().toScript(), kHeader);
    EXPECT_EQ(console.call("mD5", "writeToFile", {"empty.con"}), "");
    EXPECT_EQ(TempDir::get("empty.con"), kHeader);
}

TEST_F(ChecksumEngineCommands, ChecksumsAreNotWrittenOutsideTheServersFolder)
{
    const std::string outside = (std::filesystem::current_path().parent_path() / "levelcheck-outside.con").string();
    for (const std::string& path : {outside, std::string("../levelcheck-outside.con")}) {
        WarningCapture warnings;
        EXPECT_EQ(console.call("md5", "writeToFile", {path}), "");
        EXPECT_NE(warnings.text().find("Refused"), std::string::npos) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(console.call("md5", "writeToFile"), tooFew(1));
}

TEST_F(ChecksumEngineCommands, DebugSwitchesAreStoredWhereTheirReadersLook)
{
    EXPECT_EQ(console.call("debug", "profilerPrioritizeGame"), "1");
    EXPECT_EQ(console.call("debug", "profilerPrioritizeGame", {"0"}), "");
    EXPECT_EQ(console.call("debug", "profilerPrioritizeGame"), "0");
    EXPECT_FALSE(setup.m_profilerPrioritizeGame);

    EXPECT_FALSE(g_animationTweakingEnabled);
    EXPECT_FALSE(globalUseGrid);
    EXPECT_EQ(console.call("debug", "animationTweakingEnabled", {"1"}), "");
    EXPECT_TRUE(g_animationTweakingEnabled);
    EXPECT_EQ(console.call("debug", "useFrustumGrid", {"1"}), "");
    EXPECT_TRUE(globalUseGrid);
    EXPECT_EQ(console.call("debug", "animationTweakingEnabled", {"0"}), "");
    EXPECT_FALSE(g_animationTweakingEnabled);
    EXPECT_TRUE(globalUseGrid);
    EXPECT_EQ(console.call("debug", "useFrustumGrid"), tooFew(1));

    // The game's switch needs a game.
    qz::IGame* const current = qz::game;
    qz::game = nullptr;
    EXPECT_EQ(console.call("debug", "setDebugFreeCameraEnter", {"1"}), "Method is not active!");
    qz::game = current;
}

TEST_F(ChecksumEngineCommands, FreeCameraEnterLetsTheUseInputActFromTheFreeCamera)
{
    gametest::RecordingServer server;
    server.init();
    server.setStatus(1);
    gametest::Players players;
    qz::QZPlayer* player = players.add(2);
    player->setTeam(1);
    gametest::Thing freeCamera{"camera", nullptr, true};
    player->setDefaultCamera(&freeCamera);
    player->setDefaultVehicle(&freeCamera);
    gametest::EntryPoints entries;
    mox2::io::PlayerInput use;
    use.setEnabled(mox2::io::PIUse, true);
    use.setInput(mox2::io::PIUse, 1.0f);

    qz::IGame* const current = qz::game;
    qz::game = &server;
    EXPECT_FALSE(server.getDebugFreeCameraEnter());
    server.setWorldTime(10.0f);
    server.checkPlayerTriggers(player, use);
    EXPECT_TRUE(entries.radii.empty()); // from the free camera the input does nothing

    EXPECT_EQ(console.call("debug", "setDebugFreeCameraEnter", {"1"}), "");
    EXPECT_TRUE(server.getDebugFreeCameraEnter());
    server.checkPlayerTriggers(player, use);
    EXPECT_EQ(entries.radii.size(), 1u); // now it looks for an entry point

    EXPECT_EQ(console.call("debug", "setDebugFreeCameraEnter", {"0"}), "");
    EXPECT_FALSE(server.getDebugFreeCameraEnter());
    qz::game = current;
}

TEST_F(ChecksumEngineCommands, EngineSettingsReadTheirDefaultsAndStoreWhatTheyAreGiven)
{
    const std::vector<std::pair<const char*, const char*>> fresh = {
        {"viewDistance", "0"},     {"isTunnelMap", "0"},           {"maxCollVelSqr", "25"},
        {"collisionFactor", "50"}, {"maxCollInterval", "6"},       {"useBelowGroundCulling", "0"},
        {"entryPointRadius", "10"}, {"debugEntryPoints", "0"},
    };
    for (const auto& [command, value] : fresh)
        EXPECT_EQ(game(command), value) << command;

    // No range check: every value reads back as given.
    const std::vector<std::pair<const char*, const char*>> sets = {
        {"viewDistance", "-250.5"}, {"isTunnelMap", "1"},     {"maxCollVelSqr", "-1"},
        {"collisionFactor", "0"},   {"maxCollInterval", "-3"}, {"useBelowGroundCulling", "1"},
        {"entryPointRadius", "2.5"}, {"debugEntryPoints", "1"}, {"lockFps", "-20"},
    };
    for (const auto& [command, value] : sets) {
        EXPECT_EQ(game(command, {value}), "") << command;
        EXPECT_EQ(game(command), value) << command;
    }
    // The physics and the game server read them where the commands put them.
    const mox2::world::CollisionSettings& physics = mox2::world::collisionSettings;
    EXPECT_EQ(physics.maxCollInterval, -3);
    EXPECT_EQ(physics.maxCollVelSqr, -1.0f);
    EXPECT_EQ(physics.collisionFactor, 0.0f);
    EXPECT_TRUE(physics.useBelowGroundCulling);
    EXPECT_EQ(physics.tunnelEntryRadius, 2.5f);
    EXPECT_TRUE(physics.debugEntryPoints);
    EXPECT_EQ(setup.getViewDistance(), -250.5f);
    EXPECT_TRUE(setup.m_isTunnelMap);

    EXPECT_EQ(game("maxCollInterval", {"1", "2"}), "Properties only takes one argument!");
    qz::Setup* const driver = qz::setup;
    qz::setup = nullptr;
    EXPECT_EQ(game("lockFps"), "Method is not active!");
    EXPECT_EQ(game("maxCollVelSqr", {"3"}), "Method is not active!");
    qz::setup = driver;
    EXPECT_EQ(game("maxCollVelSqr"), "-1");
}

TEST_F(ChecksumEngineCommands, TheMainLoopPacesToTheFrameRateLimitAndKeepsRunningAtAnyLimit)
{
    ScriptedClock clock;
    setup.setClock(&clock);
    setup.initInputDevices();
    setup.initTime();
    setup.setFrameRateLimit(2.0f * g_simulationFps); // as the engine start-up sets it
    EXPECT_EQ(game("lockFps"), "60");

    EXPECT_EQ(game("lockFps", {"30"}), "");
    EXPECT_EQ(game("lockFps"), "30");
    EXPECT_FLOAT_EQ(setup.m_frameRateLimitPeriod, 1.0f / 30.0f);
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(setup.mainLoop());
    ASSERT_EQ(clock.deadlines.size(), 5u);
    for (size_t i = 1; i < clock.deadlines.size(); ++i)
        EXPECT_NEAR(clock.deadlines[i] - clock.deadlines[i - 1], 1.0 / 30.0, 1e-9);

    // A limit of 0 or below paces nothing; a limit too small to wait on wakes
    // the loop once a second. Each reads back as given.
    const struct {
        const char* limit;
        size_t sleeps;
    } limits[] = {{"0", 0}, {"-5", 0}, {"1e-30", 3}};
    for (const auto& each : limits) {
        EXPECT_EQ(game("lockFps", {each.limit}), "");
        EXPECT_EQ(game("lockFps"), each.limit);
        clock.deadlines.clear();
        const double start = clock.time;
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_TRUE(setup.mainLoop()) << each.limit;
        EXPECT_EQ(clock.deadlines.size(), each.sleeps) << each.limit;
        EXPECT_LE(clock.time - start, 3.0 + 0.01) << each.limit;
    }
    setup.setClock(nullptr);
}

TEST_F(ChecksumEngineCommands, BeforeSpawnCamerasFoldTheTeamIntoTheTwoSlots)
{
    EXPECT_EQ(game("setBeforeSpawnCameraPosition", {"0", "10/20/30"}), "");
    EXPECT_EQ(setup.getBeforeSpawnCameraPosition(1), mox2::Vec3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(game("setBeforeSpawnCameraPosition", {"7", "40/50/60"}), "");
    EXPECT_EQ(setup.getBeforeSpawnCameraPosition(2), mox2::Vec3(40.0f, 50.0f, 60.0f));
    EXPECT_EQ(setup.getBeforeSpawnCameraPosition(1), mox2::Vec3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(setup.getBeforeSpawnCameraPosition(3), mox2::Vec3(40.0f, 50.0f, 60.0f)); // spectators see team 2's

    EXPECT_EQ(game("setBeforeSpawnCameraRotation", {"2", "90/0/5"}), "");
    EXPECT_EQ(setup.getBeforeSpawnCameraRotation(2), mox2::Vec3(90.0f, 0.0f, 5.0f));
    EXPECT_EQ(setup.getBeforeSpawnCameraRotation(1), mox2::Vec3());
    EXPECT_EQ(game("setBeforeSpawnCameraRotation", {"-4", "1"}), ""); // one number is all three
    EXPECT_EQ(setup.getBeforeSpawnCameraRotation(1), mox2::Vec3(1.0f, 1.0f, 1.0f));

    EXPECT_EQ(game("setBeforeSpawnCameraPosition", {"1"}), tooFew(2));
    EXPECT_EQ(game("setBeforeSpawnCameraRotation", {"1", "1/2/3", "4"}), tooMany(2));
}

TEST_F(ChecksumEngineCommands, PortsAndVersionGoToTheConsole)
{
    setup.m_serverSettings.m_serverPort = 15567;
    setup.m_serverSettings.m_gameSpyPort = 0;
    setup.m_serverSettings.m_asePort = 0;
    // The last lines, above the console's edit line.
    EXPECT_EQ(game("showPorts"), "");
    EXPECT_EQ(consoleTail(4).rfind("QZ Tarvish port: 15567\nServer-browser query port: 0\n"
                                   "Second server-browser query port: 0\n",
                                   0),
              0u)
        << consoleTail(4);

    EXPECT_EQ(game("showVersion"), "");
    EXPECT_EQ(consoleTail(2).rfind(" : QZTarvish v0.1210\n", 0), 0u) << consoleTail(2);
    EXPECT_EQ(game("showVersion", {"1"}), tooMany(0));

    // The version needs no driver; the ports do.
    qz::Setup* const driver = qz::setup;
    qz::setup = nullptr;
    EXPECT_EQ(game("showVersion"), "");
    EXPECT_EQ(game("showPorts"), "Method is not active!");
    qz::setup = driver;
}

TEST_F(ChecksumEngineCommands, RestartStateIsStoredAsGivenAndStartsNothing)
{
    EXPECT_EQ(game("joinServer", {"", "0"}), "");
    EXPECT_EQ(setup.m_joinServerAddress, "");
    EXPECT_TRUE(setup.m_joinServer);
    EXPECT_FALSE(setup.m_joinInternet);
    EXPECT_EQ(game("joinServer", {"10.1.2.3:15567 spare", "1"}), "");
    EXPECT_EQ(setup.m_joinServerAddress, "10.1.2.3:15567 spare"); // the whole text
    EXPECT_TRUE(setup.m_joinInternet);

    for (const char* value : {"1", "0"}) {
        EXPECT_EQ(game("hostServer", {value}), "");
        EXPECT_EQ(setup.m_hostServer, value[0] == '1');
        EXPECT_EQ(game("continueSkirmish", {value}), "");
        EXPECT_EQ(setup.m_continueSkirmish, value[0] == '1');
    }
    EXPECT_EQ(setup.getGameServer(), nullptr);
    EXPECT_FALSE(setup.m_worldLoaded);

    EXPECT_EQ(game("goToInterface", {"4"}), "");
    EXPECT_EQ(setup.m_goToInterface, 4);
    EXPECT_EQ(game("goToInterface", {"-1"}), "");
    EXPECT_EQ(setup.m_goToInterface, -1);

    EXPECT_EQ(game("continueCampaign", {"1", "Long Campaign", "3", "0"}), "");
    EXPECT_TRUE(setup.m_continueCampaign);
    EXPECT_EQ(setup.m_campaignProfile, "Long Campaign");
    EXPECT_EQ(setup.m_campaignId, 3);
    EXPECT_FALSE(setup.m_newCampaign);
    EXPECT_EQ(game("continueCampaign", {"0", "", "-1", "1"}), "");
    EXPECT_FALSE(setup.m_continueCampaign);
    EXPECT_EQ(setup.m_campaignProfile, "");
    EXPECT_EQ(setup.m_campaignId, -1);
    EXPECT_TRUE(setup.m_newCampaign);

    EXPECT_EQ(game("joinServer", {"10.1.2.3"}), tooFew(2));
    EXPECT_EQ(game("hostServer"), tooFew(1));
    EXPECT_EQ(game("continueCampaign", {"1", "p", "3"}), tooFew(4));
    EXPECT_EQ(game("goToInterface", {"1", "2"}), tooMany(1));
}

TEST(ChecksumEngineCommandsRegistration, RegisteredWithTheirKindsCountsAndTypes)
{
    const struct {
        const char* key;
        int kind, min, max;
        const char* result;
        std::vector<std::string> args;
    } rows[] = {
        {"mD5.addChecksum", 0, 3, 3, "void", {"std::string", "int", "std::string"}},
        {"mD5.writeToFile", 0, 1, 1, "void", {"std::string"}},
        {"debug.animationTweakingEnabled", 0, 1, 1, "void", {"bool"}},
        {"debug.useFrustumGrid", 0, 1, 1, "void", {"bool"}},
        {"debug.setDebugFreeCameraEnter", 0, 1, 1, "void", {"bool"}},
        {"debug.profilerPrioritizeGame", 1, 0, 1, "bool", {"bool"}},
        {"game.viewDistance", 1, 0, 1, "float", {"float"}},
        {"game.isTunnelMap", 1, 0, 1, "bool", {"bool"}},
        {"game.maxCollVelSqr", 1, 0, 1, "float", {"float"}},
        {"game.collisionFactor", 1, 0, 1, "float", {"float"}},
        {"game.maxCollInterval", 1, 0, 1, "int", {"int"}},
        {"game.useBelowGroundCulling", 1, 0, 1, "bool", {"bool"}},
        {"game.entryPointRadius", 1, 0, 1, "float", {"float"}},
        {"game.debugEntryPoints", 1, 0, 1, "bool", {"bool"}},
        {"game.lockFps", 1, 0, 1, "float", {"float"}},
        {"game.showVersion", 0, 0, 0, "void", {}},
        {"game.setBeforeSpawnCameraPosition", 0, 2, 2, "void", {"int", "Vec3"}},
        {"game.setBeforeSpawnCameraRotation", 0, 2, 2, "void", {"int", "Vec3"}},
        {"game.joinServer", 0, 2, 2, "void", {"std::string", "bool"}},
        {"game.hostServer", 0, 1, 1, "void", {"bool"}},
        {"game.continueCampaign", 0, 4, 4, "void", {"bool", "std::string", "int", "bool"}},
        {"game.continueSkirmish", 0, 1, 1, "void", {"bool"}},
        {"game.goToInterface", 0, 1, 1, "void", {"int"}},
    };
    for (const auto& row : rows) {
        const mox2::ConsoleObject* command = nullptr;
        for (const mox2::ConsoleObject* candidate : qz::myList())
            if (std::string(candidate->getObjectName()) + "." + candidate->getFunctionName() == row.key)
                command = candidate;
        ASSERT_NE(command, nullptr) << row.key;
        EXPECT_EQ(command->getType(), row.kind) << row.key;
        EXPECT_EQ(command->getMinNoArgs(), row.min) << row.key;
        EXPECT_EQ(command->getMaxNoArgs(), row.max) << row.key;
        EXPECT_STREQ(command->getReturnType(), row.result) << row.key;
        for (int position = 0; position < row.max; ++position)
            EXPECT_EQ(command->getArgType(position), row.args[position]) << row.key << " " << position;
    }
}
