// The host game start against a recording server game, the world teardown,
// the pause request, and the driver's small services: world size, language,
// welcome lines and the pre-spawn camera slots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/module/WorldPref.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/Matchmaking/tests/QueryClient.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
// After the headers above: zlib names a macro after a frustum plane.
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QzMenu/LevelManager.h"
#include "game/objects/services/IEventLog.h"

using namespace vorn;

namespace {

constexpr unsigned int kRecordingServerClass = 991002;

// Stands in for the real server game and keeps what the start hands it. The driver creates the
// object through the class factory, so a test cannot build or configure it itself; the static
// members are the way in (portOpens, duringStart) and out (last, released).
class RecordingServer : public gametest::TestGameServer {
public:
    static inline RecordingServer* last = nullptr;
    static inline bool portOpens = true;
    static inline int released = 0;

    RecordingServer() { last = this; }
    ~RecordingServer() override
    {
        ++released;
        if (last == this)
            last = nullptr;
    }
    bool startServer(const std::string& address, int port, const std::string&, int) override
    {
        startAddress = address;
        startPort = port;
        // Runs after the address and port are recorded and before the result is returned, so a
        // test can change settings in the middle of a start.
        if (duringStart)
            duringStart();
        return portOpens;
    }
    // What the server start-up script does while the server starts.
    static inline std::function<void()> duringStart;
    bool setGameStartup(const std::string& name) override
    {
        startup = name;
        return true;
    }
    bool setReservedPassword(const std::string& text, int slots) override
    {
        reserved = text + "/" + std::to_string(slots);
        return true;
    }
    std::string startAddress, startup, reserved;
    int startPort = 0;
};

class RecordingServerModule : public mox2::IClassServer {
public:
    // The module is a static object with no reference count, so both calls return a fixed 1 and
    // release never deletes it.
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    void getClassList(std::vector<mox2::ClassRegInfo>& list) override
    {
        list.push_back({kRecordingServerClass, "test.recordingGameServer",
                        &mox2::ClassFactory<RecordingServer, qz::IGame>::create});
    }
    void getSingletonList(std::vector<mox2::SingletonRegInfo>&) override {}
};

void registerRecordingServer()
{
    static RecordingServerModule module;
    // The comma expression registers the module and then yields true, so the static makes this
    // happen once per process. The module is static too, since the class manager goes on using it
    // after this call.
    static const bool done = (mox2::classManager->registerServer(&module), true);
    (void)done;
}

} // namespace

// Gives each test a fresh Setup that will start a RecordingServer on the local host. The
// process-wide game and event log are set aside in SetUp and put back in TearDown.
class HostGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        registerRecordingServer();
        savedGame = qz::game;
        qz::game = nullptr;
        // The game's init registers the driver's log for the objects; a
        // test's log lives on its stack and must not outlive the test there.
        savedEventLog = qz::eventLog();
        setup.m_serverGameClass = kRecordingServerClass;
        setup.m_serverSettings.m_serverIP = "127.0.0.1";
        setup.m_serverSettings.m_serverPort = 15567;
        setup.m_serverSettings.m_internet = false;
        setup.m_serverSettings.m_gameSpyLANPort = static_cast<int>(matchmaking::test::freeUdpPort());
        // Static, so the false left by the port failure test would otherwise reach the next one.
        RecordingServer::portOpens = true;
    }
    void TearDown() override
    {
        // Unloading comes first, while qz::game still names the game this test started; the saved
        // pointer goes back after that.
        setup.unloadWorld();
        qz::game = savedGame;
        qz::setEventLog(savedEventLog);
    }
    bool start(qz::GamePlayMode mode)
    {
        // The mode travels in the setup's field and not as an argument. The start may replace it,
        // and the tests read the outcome from the same field.
        setup.m_currentGamePlayMode = mode;
        const qz::ServerSettings& s = setup.m_serverSettings;
        return setup.startHostGame(s.m_serverName, 16, 0, 20, 5.0f, 10.0f, 1.0f, 0.5f, 1.0f, 3, 20, "join", false);
    }

    qz::Setup setup;
    qz::IGame* savedGame = nullptr;
    qz::IEventLog* savedEventLog = nullptr;
};

TEST_F(HostGame, ModeTableGivesEachModeItsScript)
{
    struct Case {
        qz::GamePlayMode requested;
        const char* script;
        qz::GamePlayMode mode;
    };
    // Without a level catalogue no level offers co-op: it starts as conquest.
    const std::vector<Case> table = {
        {qz::GPM_CTF, "ctf.con", qz::GPM_CTF},      {qz::GPM_CQ, "conquest.con", qz::GPM_CQ},
        {qz::GPM_TDM, "tdm.con", qz::GPM_TDM},      {qz::GPM_COOP, "conquest.con", qz::GPM_CQ},
        {qz::GPM_CCOMBAT, "conquest.con", qz::GPM_CCOMBAT}, {qz::GPM_EVOL, "conquest.con", qz::GPM_EVOL},
    };
    // Each pass unloads its world, because a start on a loaded world keeps the running game and
    // the next row would see the old script.
    for (const Case& c : table) {
        ASSERT_TRUE(start(c.requested));
        ASSERT_NE(RecordingServer::last, nullptr);
        EXPECT_EQ(qz::game, static_cast<qz::IGame*>(RecordingServer::last));
        EXPECT_EQ(RecordingServer::last->startup, c.script) << c.requested;
        EXPECT_EQ(RecordingServer::last->getGamePlayMode(), c.mode) << c.requested;
        EXPECT_EQ(setup.m_currentGamePlayMode, c.mode) << c.requested;
        EXPECT_EQ(RecordingServer::last->startAddress, "127.0.0.1");
        EXPECT_EQ(RecordingServer::last->startPort, 15567);
        EXPECT_TRUE(setup.unloadWorld());
        EXPECT_EQ(qz::game, nullptr);
    }
}

TEST_F(HostGame, CatalogueLevelDecidesCoopAndTheMapId)
{
    // The start finds this catalogue though the test never passes it on, so it has to be built
    // before start is called.
    qz::menu::LevelManager levels;
    auto* coop = new qz::menu::Level("GPM COOP", "gpm_coop", "QzTarvish/Levels/", "");
    coop->m_gameTypes = {"conquest", "Coop"};
    coop->m_mapId = "xpack1";
    auto* plain = new qz::menu::Level("PLAIN", "plain", "QzTarvish/Levels/", "");
    plain->m_gameTypes = {"conquest"};
    levels.m_levels = {coop, plain};
    setup.m_customGame.id = "demo";

    struct Case {
        const char* level;
        const char* script;
        qz::GamePlayMode mode;
        qz::menu::Level* current;
        const char* mapId;
    };
    // The hosted level becomes current by name in any case; one that no
    // folder carries leaves none, and a level without a map id keeps the mod.
    const std::vector<Case> table = {
        {"GPM_Coop", "coop.con", qz::GPM_COOP, coop, "xpack1"},
        {"plain", "conquest.con", qz::GPM_CQ, plain, "demo"},
        {"elsewhere", "conquest.con", qz::GPM_CQ, nullptr, "demo"},
    };
    for (const Case& c : table) {
        setup.m_currentLevel = c.level;
        ASSERT_TRUE(start(qz::GPM_COOP)) << c.level;
        EXPECT_EQ(RecordingServer::last->startup, c.script) << c.level;
        EXPECT_EQ(setup.m_currentGamePlayMode, c.mode) << c.level;
        // The rows run on one catalogue, so elsewhere follows plain and must clear the current
        // level that plain left behind.
        EXPECT_EQ(levels.m_currentLevel, c.current) << c.level;
        EXPECT_EQ(setup.getMapId(), c.mapId) << c.level;
        // A recorded round names the catalogue's level.
        ASSERT_NE(qz::getDriverServices(), nullptr);
        EXPECT_EQ(qz::getDriverServices()->getCatalogueLevel(), c.current ? c.current->m_name : "") << c.level;
        EXPECT_TRUE(setup.unloadWorld());
    }
}

TEST_F(HostGame, CoopHandsTheAIItsSkillAndShareAsFractions)
{
    qz::menu::LevelManager levels;
    auto* coop = new qz::menu::Level("GPM COOP", "gpm_coop", "QzTarvish/Levels/", "");
    coop->m_gameTypes = {"Coop"};
    levels.m_levels = {coop};
    setup.m_currentLevel = "gpm_coop";
    ASSERT_NE(qz::ai::IAISettings::instance, nullptr);
    qz::ai::AIMain main;
    struct Case {
        int skill, cpu;
        float botSkill;
        double quotient;
    };
    // Settings are whole percentages and the AI takes fractions: skill 75 becomes 0.75 and share
    // 20 becomes 0.2. The second row shows that a new start replaces the first values.
    for (const Case& c : {Case{75, 20, 0.75f, 0.2}, Case{40, 5, 0.4f, 0.05}}) {
        setup.m_serverSettings.m_coopAiSkill = c.skill;
        setup.m_serverSettings.m_coopCpu = c.cpu;
        ASSERT_TRUE(start(qz::GPM_COOP));
        EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_COOP);
        EXPECT_FLOAT_EQ(qz::ai::IAISettings::instance->getBotSkill(), c.botSkill);
        EXPECT_DOUBLE_EQ(main.getAISystemQuotient(), c.quotient);
        EXPECT_TRUE(setup.unloadWorld());
    }
    // The settings instance is global and would carry the skill of 0.4 into later tests.
    qz::ai::IAISettings::instance->reset();
}

TEST_F(HostGame, SettingsReachTheServerGame)
{
    setup.m_serverSettings.m_autoBalanceTeams = true;
    setup.m_serverSettings.m_autoSwitchTeams = true;
    setup.m_serverSettings.m_numReservedSlots = 2;
    setup.m_serverSettings.m_reservedPassword = "vip";
    setup.m_serverSettings.m_soldierFriendlyFireOnSplash = 50;
    setup.m_serverSettings.m_kickBack = 0.25f;
    setup.m_serverSettings.m_spawnDelay = 7;
    // The slots go from 2 to 0 here and back to 2 during the start. The expected vip/2 can
    // therefore come only from a read after the start-up script.
    setup.m_serverSettings.m_numReservedSlots = 0;
    setup.m_serverSettings.m_alliedTeamRatio = 4;
    // Changing values in the middle of the start tells early reads from late ones. Rounds move to
    // 9 and the ratio to 5, yet the hosted copy holds 3 and 4, taken before; the slots move to 2
    // and are taken after.
    RecordingServer::duringStart = [this] {
        setup.m_serverSettings.m_numberOfRounds = 9;
        setup.m_serverSettings.m_alliedTeamRatio = 5;
        setup.m_serverSettings.m_numReservedSlots = 2;
    };
    setup.m_multiplayerLobby = new qz::QzMultiplayerLobby(nullptr);
    qz::EventLogger log(false);
    setup.m_eventLogger = &log;
    mox2::world::Emitter::mDebugNoParticles = false;
    ASSERT_TRUE(start(qz::GPM_CQ));
    // The callback is static and captures this fixture; it must be gone before the fixture is.
    RecordingServer::duringStart = nullptr;
    // setup outlives the local log, so its pointer is dropped as soon as the start has passed the
    // log on to the game.
    setup.m_eventLogger = nullptr;
    RecordingServer& server = *RecordingServer::last;
    // The game logs to the driver's event log; the driver's ban list, settings
    // writer and level cycle reach the game.
    EXPECT_EQ(server.getEventLogger(), &log);
    ASSERT_NE(setup.getGameServer(), nullptr);
    server.setVotingTime(42.0f);
    EXPECT_FLOAT_EQ(setup.getGameServer()->getVotingTime(), 42.0f);
    EXPECT_FALSE(server.getAutoBalanceTeam()); // switching wins over balancing
    EXPECT_EQ(server.reserved, "vip/2");
    EXPECT_FLOAT_EQ(server.getSoldierFFRatioOnSplash(), 0.5f);
    EXPECT_FLOAT_EQ(server.getKickBack(), 0.25f);
    EXPECT_FLOAT_EQ(server.getSpawnDelay(), 7.0f);
    EXPECT_FLOAT_EQ(server.getVehicleFFRatio(), 0.5f);
    EXPECT_EQ(server.getNrOfRounds(), 3u);
    EXPECT_FALSE(mox2::world::FreeCamera::m_enableFreeCamera);
    // What the browsers are told the map took: the rounds before the
    // start-up script, the reserved places after it, as the game took them.
    EXPECT_EQ(setup.m_hostedSettings.m_numberOfRounds, 3);
    EXPECT_EQ(setup.m_hostedSettings.m_numReservedSlots, 2);
    EXPECT_EQ(setup.m_hostedSettings.m_alliedTeamRatio, 4);
    EXPECT_EQ(setup.m_serverSettings.m_numberOfRounds, 9);
    // Particle work stays off on the host.
    EXPECT_TRUE(mox2::world::Emitter::mDebugNoParticles);
    mox2::world::Emitter::mDebugNoParticles = false;
    ASSERT_NE(setup.m_multiplayerLobby, nullptr);
    matchmaking::HostMatchmaking* hosts = setup.m_multiplayerLobby->getMatchmaking();
    ASSERT_NE(hosts, nullptr);
    EXPECT_EQ(hosts->m_gamePort, 15567);
    // SetUp turned the internet setting off, so the host is active on the LAN service and stays
    // inactive on the other.
    EXPECT_TRUE(hosts->service("lan")->host()->active());
    EXPECT_FALSE(hosts->service("gamespy")->host()->active());

    // The host game starts once per world.
    RecordingServer* first = RecordingServer::last;
    // A second start reports success but changes nothing: the mode asked for is different, and the
    // first server is still the one in place.
    EXPECT_TRUE(start(qz::GPM_TDM));
    EXPECT_EQ(RecordingServer::last, first);
    // Once the game is gone, so is the driver's link to it.
    server.setEventLogger(nullptr);
    EXPECT_TRUE(setup.unloadWorld());
    EXPECT_EQ(setup.getGameServer(), nullptr);
}

TEST_F(HostGame, PortFailureEndsTheStart)
{
    RecordingServer::portOpens = false;
    EXPECT_FALSE(start(qz::GPM_CQ));
}

TEST_F(HostGame, UnloadReleasesTheGameOnce)
{
    const int before = RecordingServer::released;
    EXPECT_FALSE(setup.unloadWorld()); // no world yet
    ASSERT_TRUE(start(qz::GPM_CQ));
    EXPECT_TRUE(setup.unloadWorld());
    EXPECT_EQ(RecordingServer::released, before + 1);
    EXPECT_EQ(qz::game, nullptr);
    EXPECT_FALSE(setup.unloadWorld());
}

TEST_F(HostGame, PauseIsTwoStepsAndWaitsForThePreGame)
{
    ASSERT_TRUE(start(qz::GPM_CQ));
    RecordingServer& server = *RecordingServer::last;
    // The status reads 1, then 4 over the two calls with true, and is back at 1 after two more
    // with false. One call alone records the request and the next carries it out.
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    setup.toggleGamePause(true); // recorded only
    EXPECT_EQ(server.getGameStatus(), 1);
    EXPECT_TRUE(setup.m_pauseRequested);
    setup.toggleGamePause(true); // the main loop's next pass performs it
    EXPECT_EQ(server.getGameStatus(), 4);
    EXPECT_FALSE(setup.m_pauseRequested);
    setup.toggleGamePause(false);
    setup.toggleGamePause(false);
    EXPECT_EQ(server.getGameStatus(), 1); // back to the status before

    // In the pre-game even the second call leaves the status at 3, and the request stays pending
    // instead of being lost.
    server.setGameStatus(static_cast<qz::GameStatus>(3));
    setup.toggleGamePause(true);
    setup.toggleGamePause(true);
    EXPECT_EQ(server.getGameStatus(), 3);
    EXPECT_TRUE(setup.m_pauseRequested); // waits for the pre-game to end

    server.setGameStatus(static_cast<qz::GameStatus>(2));
    // The request still pending from the pre-game is cleared by hand, so the next call starts from
    // nothing and the false found after it is the end game's doing.
    setup.m_pauseRequested = false;
    setup.toggleGamePause(true);
    EXPECT_FALSE(setup.m_pauseRequested); // dropped during the end game
}

TEST(DriverServices, WorldSizeWelcomeLinesAndCameraSlots)
{
    drivertest::startEngineOnce();
    qz::Setup setup;
    setup.setWorldSize(2048);
    EXPECT_EQ(setup.getWorldSize(), 2048);
    EXPECT_EQ(mox2::WorldPref::mWorldMapIntSizeZ, 2048);
    // setWorldSize also writes the process-wide WorldPref, so 2048 must not be left there for
    // later tests.
    setup.setWorldSize(4096);

    setup.m_serverSettings.m_numWelcomeMessages = 0;
    // Neither slot 1, with slot 0 still empty, nor slot 10 is counted, so the count ends at 1. The
    // underscore stands for a space, turning Hello_there into Hello there.
    setup.setServerWelcomeMessage(1, "early");
    setup.setServerWelcomeMessage(0, "Hello_there");
    setup.setServerWelcomeMessage(10, "late");
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 1);
    EXPECT_EQ(setup.getServerWelcomeMessage(0), "Hello there");
    EXPECT_EQ(setup.getServerWelcomeMessage(-1), "");
    EXPECT_EQ(setup.getServerWelcomeMessage(10), "");

    // Two cameras serve the team numbers tried here: 0 and 1 read the first, while 2, 3 and 7 read
    // the second.
    setup.setBeforeSpawnCameraPosition(1, mox2::Vec3{1, 2, 3});
    setup.setBeforeSpawnCameraPosition(2, mox2::Vec3{4, 5, 6});
    for (int team : {0, 1})
        EXPECT_EQ(setup.getBeforeSpawnCameraPosition(team).x, 1.0f) << team;
    for (int team : {2, 3, 7})
        EXPECT_EQ(setup.getBeforeSpawnCameraPosition(team).x, 4.0f) << team;
}

TEST(DriverServices, LanguageFromTheEnvironment)
{
    struct Case {
        const char* lcAll;
        const char* lang;
        mox2::LocaleId id;
    };
    // LC_ALL beats LANG, so C with fr_FR gives English. An encoding suffix does not get in the way
    // of German, and sv_SE falls back to English.
    const std::vector<Case> table = {
        {nullptr, "de_DE.UTF-8", mox2::LOCALE_GERMAN}, {nullptr, "en_US", mox2::LOCALE_ENGLISH},
        {nullptr, "sv_SE", mox2::LOCALE_ENGLISH},      {nullptr, nullptr, mox2::LOCALE_ENGLISH},
        {"C", "fr_FR", mox2::LOCALE_ENGLISH},          {nullptr, "fr_FR", mox2::LOCALE_FRENCH},
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // Pointers from getenv may go stale once the environment changes, so the texts are copied.
    // Afterwards saved is used just to tell a variable that was unset from one that was empty.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    for (const Case& c : table) {
        ::unsetenv("LC_MESSAGES");
        c.lcAll ? ::setenv("LC_ALL", c.lcAll, 1) : ::unsetenv("LC_ALL");
        c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
        qz::Setup setup;
        EXPECT_EQ(setup.getLanguageId(), c.id) << (c.lang ? c.lang : "none");
    }
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i)
        saved[i] ? ::setenv(names[i], keep[i].c_str(), 1) : ::unsetenv(names[i]);
}
