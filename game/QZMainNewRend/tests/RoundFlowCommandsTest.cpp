// The round-flow, rule, ticket and spawn commands as the console calls them
// on the server game with client connections, frame by frame: each
// administrator's twin against its full-access form, clamps and readings,
// the pre-game and end-game countdowns, pausing through the main loop, the
// rules event, server messages, kick-back, tickets and team choice.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "GameServerChatSupport.h"
#include "RoundsDoubles.h"
#include "SettingsScriptSupport.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZScoreSystem/IScoreManager.h"

using namespace vorn;
using drivertest::levelArchive;

namespace {

// The server game of these tests: its rule state open to them, the process
// restart and every damage dealt recorded.
class FlowServer : public chattest::ChatServer {
public:
    using Game::m_numberOfTickets;
    using GameServer::getSpawnWaveWindow;

    // One entry for each call of giveDamage. The object pointer is borrowed and serves for
    // comparing addresses, so the struct does not keep the object alive.
    struct Dealt {
        mox2::world::IObject* object;
        float damage;
    };
    bool giveDamage(mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                    mox2::Vec3 at, int material, bool allowKickBack, bool canTeamKill) override
    {
        // The record is taken before the call is handed on. A kick-back dealt from inside
        // GameServer::giveDamage comes through this override again, so the original hit stays at
        // index 0 and the kick-back lands at index 1. Recording afterwards would swap the two.
        dealt.push_back({object, damage});
        return GameServer::giveDamage(object, damage, attackerId, attackerTeam, weapon, at, material, allowKickBack,
                                      canTeamKill);
    }
    using GameServer::giveDamage;
    // The base is not called, so a level change leaves the test process running; the length of the
    // list tells how many restarts were asked for.
    void restartProcess(const std::string& arguments) override { restarts.push_back(arguments); }
    // Main-loop passes that test the pause alone leave the round as it is.
    void update(int ticks, float dt) override
    {
        // This gates only the path through update(). The fixture's frames() calls updateGameLogic
        // directly and advances the round whatever the flag says.
        if (!holdRound)
            GameServer::update(ticks, dt);
    }

    bool holdRound = false;
    std::vector<Dealt> dealt;
    std::vector<std::string> restarts;
};

// A transport that keeps the statistics switch of the connections it knows.
class StatsNetServer : public roundstest::RecordingNetServer {
public:
    void setStatsGatheringEnabled(int id, bool on) override
    {
        // Writing through operator[] without this check would insert the id and make an unknown
        // connection look known. The test of connection 9 relies on no entry appearing.
        if (switches.count(id))
            switches[id] = on;
    }
    // count() is asked first, so that operator[] runs only for an id already present and a mere
    // reading adds no entry.
    bool getStatsGatheringEnabled(int id) override { return switches.count(id) && switches[id]; }
    std::map<int, bool> switches;
};

// Time moves only when the main loop reads it.
class SteppingClock : public qz::DriverClock {
public:
    void reset() override { time = 0.0; }
    // Each reading moves time on by a millisecond, so code that polls the clock until a moment is
    // reached comes to an end. The first reading after reset() is 0.001, not 0.
    double now() override { return time += 0.001; }
    // Sleeping jumps straight to the deadline without waiting in real time. A deadline already
    // past leaves the time as it is, so the clock does not run backwards.
    void sleepUntil(double deadline) override { time = deadline > time ? deadline : time; }
    double time = 0.0;
};

// The fixture holds two callers on the same console objects: game() speaks with full access,
// admin() with the access of a remote administrator. Results are read back through either group or
// directly from the server, which shows whether a command reached the rule state or only its own
// reading.
class RoundFlowCommands : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // The score manager is global and outlives a single test. It is created once if missing
        // and then reset for each test, so no tickets or scores carry over.
        if (!mox2::world::scoreManager)
            mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
        ASSERT_NE(mox2::world::scoreManager, nullptr);
        mox2::world::scoreManager->reset();
        setup.m_gameMode = qz::GMServer;
        setup.m_currentGamePlayMode = qz::GPM_CQ;
        setup.m_customGame.id = "demo";
        server.init();
        server.setGamePlayMode(qz::GPM_CQ);
        // True means the wait for a minimum number of players is already over, so the other tests
        // are not restarted by it. MinimumPlayersRestartTheMapOnceReached sets it to false to arm
        // the check.
        server.setMinNrOfPlayersUsed(true);
        // The ticket figures below depend on this 16: the loss per minute is scaled by the maximum
        // of players, and a maximum of 32 halves the countdown.
        server.setMaxNrOfPlayers(16);
        // The server becomes the current game only after it is initialised and configured, since
        // the console commands find it through this pointer.
        qz::game = &server;
    }
    void TearDown() override
    {
        // The server is a member of the fixture and is destroyed after TearDown, so the global
        // pointer to it is cleared first.
        qz::game = nullptr;
        if (mox2::world::scoreManager)
            mox2::world::scoreManager->reset();
        SettingsScriptTest::TearDown();
    }

    std::string game(const std::string& command, std::vector<std::string> args = {}) const
    {
        return full.call("game", command, std::move(args));
    }
    std::string admin(const std::string& command, std::vector<std::string> args = {}) const
    {
        return remote.call("admin", command, std::move(args));
    }
    static std::string text(float value)
    {
        // Stream output drops trailing zeros, so 0.5f gives "0.5" and 2.0f gives "2", the form the
        // console answers use. std::to_string would give "0.500000".
        std::ostringstream out;
        out << value;
        return out.str();
    }
    // The tests use bare numbers: 1 is the running round, 2 the end game, 3 the pre-game and 4 the
    // pause.
    int status() { return static_cast<int>(server.getGameStatus()); }
    void setStatus(int status) { server.setGameStatus(static_cast<qz::GameStatus>(status)); }
    void frames(int count, float dt)
    {
        // The tests step with 0.25, which a float holds exactly, so sums carry no rounding error:
        // four frames are one second and 28 frames are seven.
        for (int i = 0; i < count; ++i)
            server.updateGameLogic(dt);
    }
    // The score is dereferenced unchecked, so this needs the score manager that SetUp provides and
    // a team it keeps a score for.
    mox2::world::TeamScore& team(int t) { return *mox2::world::scoreManager->getTeamScore(t); }
    // The round's tickets of a team as the next round start sets them.
    int ticketsAfterRestart(int t)
    {
        // One restart sets the tickets of both teams. After this call the other team is read with
        // team(), without a second restart.
        server.restartMap();
        return team(t).m_tickets;
    }

    const mox2::testing::FakeConsoleCaller full{mox2::mainConsoleObjects()};
    const mox2::testing::FakeConsoleCaller remote{mox2::mainConsoleObjects(), mox2::endUserAccess};
    // Members are destroyed in reverse order, so the server below goes before the world whose
    // players it deals with.
    chattest::World world;
    FlowServer server;
};

} // namespace

// A limit typed negative would reach the game as some four billion, a
// negative ratio or voting time would leave no tickets or end every vote at
// once: refused with a line naming the value as typed and the value in force,
// which stays.
TEST_F(RoundFlowCommands, NegativeLimitsRatiosAndVotingTimesAreRefusedWithALine)
{
    // The common tail of the lines for text that does not read as the argument's type; the value
    // in force follows it. Values that read but lie out of range get the other wording, "refused:
    // it lies in".
    const std::string notRun = "; the command is not run, what it sets keeps the value in force: ";
    // The rows cover both ways to be turned down. "-5" fails while it is read as U32, whereas
    // 4294967236, which is 2^32 - 60 and so what -60 wraps to, reads well and is refused by its
    // range. 2147483648 is the first value above the top. A voting time is a float, so there a
    // minus sign reads and the range check has to catch it.
    const struct {
        const char* group;
        const char* command;
        const char* kept;
        const char* refused;
        std::string line;
    } rows[] = {
        {"admin", "timeLimit", "300", "-5", "admin.timeLimit: argument 1 \"-5\" does not read as U32" + notRun + "300\n"},
        {"game", "timeLimit", "300", "-1", "game.timeLimit: argument 1 \"-1\" does not read as U32" + notRun + "300\n"},
        {"admin", "timeLimit", "300", "4294967236",
         "admin.timeLimit 4294967236 refused: it lies in 0 to 2147483647; 300 stays in force\n"},
        {"admin", "timeLimit", "300", "2147483648",
         "admin.timeLimit 2147483648 refused: it lies in 0 to 2147483647; 300 stays in force\n"},
        {"admin", "scoreLimit", "40", "3000000000",
         "admin.scoreLimit 3000000000 refused: it lies in 0 to 2147483647; 40 stays in force\n"},
        {"game", "scoreLimit", "40", "-2147483648",
         "game.scoreLimit: argument 1 \"-2147483648\" does not read as U32" + notRun + "40\n"},
        {"admin", "votingTime", "45", "-5", "admin.votingTime -5 refused: it is 0 or more; 45 stays in force\n"},
        {"admin", "votingTime", "45", "-0.5", "admin.votingTime -0.5 refused: it is 0 or more; 45 stays in force\n"},
    };
    setStatus(1);
    for (const auto& row : rows) {
        const auto call = [this, &row](std::vector<std::string> args) {
            return std::string(row.group) == "admin" ? admin(row.command, args) : game(row.command, args);
        };
        // The valid value is set before the capture begins, and the capture lasts for one row, so
        // the text compared below holds this row's refusal alone.
        ASSERT_EQ(call({row.kept}), "") << row.command;
        drivertest::WarningCapture warnings;
        EXPECT_EQ(call({row.refused}), "") << row.command << " " << row.refused;
        EXPECT_EQ(call({}), row.kept) << row.command << " " << row.refused;
        EXPECT_EQ(drivertest::WarningCapture::text(), row.line);
    }
    // The ratio has no reading of its own: the game server's.
    for (const char* group : {"game", "admin"}) {
        // 0.75 has an exact float form, so the checks can compare with plain equality. It is set
        // again for each group because the pass before ended with the ratio at 0.
        server.setTicketRatio(0.75f);
        drivertest::WarningCapture warnings;
        const auto call = [this, group](std::vector<std::string> args) {
            return std::string(group) == "admin" ? admin("setTicketRatio", args) : game("setTicketRatio", args);
        };
        EXPECT_EQ(call({"-0.5"}), "");
        EXPECT_EQ(server.getTicketRatio(), 0.75f) << group;
        EXPECT_EQ(drivertest::WarningCapture::text(), std::string(group) + ".setTicketRatio -0.5 refused: it is 0 or more; 0.75 stays in force\n");
        EXPECT_EQ(call({"0"}), "");
        EXPECT_EQ(server.getTicketRatio(), 0.0f) << group;
    }
    // 0 and the top of the range stay as given, without a word.
    drivertest::WarningCapture warnings;
    EXPECT_EQ(admin("timeLimit", {"0"}), "");
    EXPECT_EQ(admin("scoreLimit", {"2147483647"}), "");
    EXPECT_EQ(admin("votingTime", {"0"}), "");
    EXPECT_EQ(admin("timeLimit"), "0");
    EXPECT_EQ(drivertest::WarningCapture::text(), "");
}

// Typed at the console, a form that does not read whole as typed (an
// exponent or a fraction on a limit, a hex prefix, letters, a second number)
// runs nothing and is named with the value in force. A text that does not
// read after a refused value is named itself, not the refusal before it.
TEST_F(RoundFlowCommands, TypedFormsThatReadAsAnotherNumberRunNothing)
{
    setStatus(1);
    const struct {
        const char* command;
        const char* type;
        // Null for setTicketRatio, which cannot be read from the console. Its warning then ends
        // after "in force" with no value, and its result is checked on the server.
        const char* kept;
    } commands[] = {{"timeLimit", "U32", "300"},
                    {"scoreLimit", "U32", "40"},
                    {"votingTime", "float", "45"},
                    {"setTicketRatio", "float", nullptr},
                    {"spawnWaveTime", "float", "15"}};
    for (const auto& command : commands) {
        // Each form is passed as one argument, the ones with a space too, so "9 9" tests a single
        // text holding two numbers and not a call with two arguments.
        for (const char* form : {"1e10 5", "0x10", "20x5", "20x", "2.5s", "abc", "nan", "1.2.3", "9 9"}) {
            if (command.kept) {
                ASSERT_EQ(admin(command.command, {command.kept}), "") << command.command;
            }
            // Set before and checked after every form, for all five commands: it proves that
            // setTicketRatio kept its value and that a refused limit did not touch the ratio.
            server.setTicketRatio(0.75f);
            drivertest::WarningCapture warnings;
            EXPECT_EQ(admin(command.command, {form}), "") << command.command << " " << form;
            if (command.kept) {
                EXPECT_EQ(admin(command.command), command.kept) << command.command << " " << form;
            }
            EXPECT_EQ(server.getTicketRatio(), 0.75f) << command.command << " " << form;
            EXPECT_EQ(drivertest::WarningCapture::text(),
                      std::string("admin.") + command.command + ": argument 1 \"" + form + "\" does not read as " +
                          command.type + "; the command is not run, what it sets keeps the value in force" +
                          (command.kept ? std::string(": ") + command.kept : std::string()) + "\n");
        }
    }
    // An exponent is a number of its own to a float, not to a limit; a
    // limit's fraction is taken only when it is zeros.
    for (const auto& [command, form, answer] : {std::tuple{"timeLimit", "1e10", "300"},
                                                {"scoreLimit", "1e3", "40"},
                                                {"votingTime", "1e3", "1000"},
                                                {"timeLimit", "90.9", "300"},
                                                {"scoreLimit", "7.", "7"},
                                                {"timeLimit", "20.0", "20"},
                                                {"votingTime", "2.5", "2.5"},
                                                {"timeLimit", "1e10x", "300"},
                                                {"votingTime", "1e3x", "45"}}) {
        // All three values are put back before each row, so an answer depends on that row alone.
        // "90.9" answers 300 and not 90, because a fraction that is not zero is refused and not
        // cut off; "7." has no digits after the point and gives 7. "1e3x" leaves the voting time
        // at 45, although "1e3" by itself gives 1000.
        admin("timeLimit", {"300"});
        admin("scoreLimit", {"40"});
        admin("votingTime", {"45"});
        admin(command, {form});
        EXPECT_EQ(admin(command), answer) << command << " " << form;
    }
    // What does not read after a refusal is named itself.
    drivertest::WarningCapture warnings;
    // Both calls fall in one capture. The second line must name "abc", and both lines must show
    // 300, since neither call changed the limit.
    admin("timeLimit", {"3000000000"});
    admin("timeLimit", {"abc"});
    EXPECT_EQ(drivertest::WarningCapture::text(),
              "admin.timeLimit 3000000000 refused: it lies in 0 to 2147483647; 300 stays in force\n"
              "admin.timeLimit: argument 1 \"abc\" does not read as U32; the command is not run, what it sets keeps "
              "the value in force: 300\n");
    EXPECT_EQ(admin("timeLimit"), "300");
}

// Each row runs the game form and then the admin form with different arguments, so the second
// reading cannot pass on a value left by the first. The same probe reads both results, which ties
// the two forms to one piece of state.
TEST_F(RoundFlowCommands, EachAdministratorsTwinDoesWhatItsGameFormDoes)
{
    // The two levels exist so that setNextLevel has something to find, each with the mode that its
    // row asks for.
    levelArchive("bridge", {"conquest.con"});
    levelArchive("hill", {"ctf.con"});
    // Builds the default probe, which reads a command back through its own game form when a row
    // supplies none.
    const auto read = [this](const char* command) { return [this, command] { return game(command); }; };
    // In the pause row the game form leaves a request pending while the round still runs, "1 1".
    // The admin form meets that request, clears it and pauses at once, "0 4". In the setNrOfRounds
    // row -1 is stored unsigned and reads 4294967295.
    const struct {
        const char* command;
        std::vector<std::string> gameArgs;
        std::string afterGame;
        std::vector<std::string> adminArgs;
        std::string afterAdmin;
        std::function<std::string()> probe; // none: the variable itself
        // Runs before each of the two forms. The rows that watch the status use it to return to 1,
        // so that the change seen comes from the form just called; without it the second form
        // would start in the status the first one left.
        std::function<void()> before = [] {};
    } rows[] = {
        // The first request waits for the main loop; a second one before it toggles.
        {"toggleGamePause", {}, "1 1", {}, "0 4",
         [this] { return std::to_string(setup.m_pauseRequested) + " " + std::to_string(status()); }},
        {"setTicketRatio", {"0.5"}, "0.5", {"2"}, "2", [this] { return text(server.getTicketRatio()); }},
        {"autoBalanceTeam", {"1"}, "1", {"0"}, "0", nullptr},
        {"delayBeforeStartingGame", {"10"}, "10", {"4"}, "4", nullptr},
        {"roundDelayBeforeStartingGame", {"7"}, "7", {"3"}, "3", nullptr},
        {"soldierFFRatio", {"0.6"}, "0.6", {"0"}, "0", nullptr},
        {"vehicleFFRatio", {"0.25"}, "0.25", {"1"}, "1", nullptr},
        {"soldierFFRatioOnSplash", {"0.5"}, "0.5", {"0.1"}, "0.1", nullptr},
        {"vehicleFFRatioOnSplash", {"1"}, "1", {"0.75"}, "0.75", nullptr},
        {"kickBack", {"2"}, "2", {"0.5"}, "0.5", nullptr},
        {"kickBackOnSplash", {"-1"}, "-1", {"3"}, "3", nullptr},
        {"timeLimit", {"600"}, "600", {"0"}, "0", nullptr},
        {"scoreLimit", {"50"}, "50", {"2147483647"}, "2147483647", nullptr},
        {"restartMap", {}, "3", {}, "3", [this] { return std::to_string(status()); }, [this] { setStatus(1); }},
        {"runNextLevel", {}, "2", {}, "2", [this] { return std::to_string(status()); }, [this] { setStatus(1); }},
        {"setNextLevel", {"bridge", "cq", "demo"}, "bridge", {"hill", "ctf", "demo"}, "hill",
         [this] { return setup.m_nextLevel.levelName; }},
        {"timeBeforeRestartMap", {"1"}, "1", {"30"}, "30", nullptr},
        {"setNrOfRounds", {"-1"}, "4294967295", {"3"}, "3", [this] { return std::to_string(server.getNrOfRounds()); }},
        {"timeToNextWave", {"12"}, "12", {"30"}, "30", nullptr},
        {"spawnWaveTime", {"8"}, "8", {"6"}, "6", nullptr},
    };
    setStatus(1);
    for (const auto& row : rows) {
        // The refusal comes before the row's own calls. Had the remote call run all the same,
        // toggleGamePause would start with a request already pending and fail its first reading.
        const std::function<std::string()> probe = row.probe ? row.probe : read(row.command);
        // Remote administrators reach only the "admin" form.
        EXPECT_EQ(remote.call("game", row.command, row.gameArgs), "Unauthorized method!") << row.command;
        row.before();
        EXPECT_EQ(game(row.command, row.gameArgs), "") << row.command;
        EXPECT_EQ(probe(), row.afterGame) << "game." << row.command;
        row.before();
        EXPECT_EQ(admin(row.command, row.adminArgs), "") << row.command;
        EXPECT_EQ(probe(), row.afterAdmin) << "admin." << row.command;
        // Rows with the default probe have a readable variable, so the administrator's form must
        // give the same answer as the game form.
        if (!row.probe) {
            EXPECT_EQ(admin(row.command), row.afterAdmin) << row.command;
        }
    }

    // Both groups reach the one value, whichever of their two declarations answers.
    EXPECT_EQ(admin("kickBackOnSplash", {"0.25"}), "");
    EXPECT_EQ(game("kickBackOnSplash"), "0.25");

    // The minimum number of players is the game's alone, the server message the administrators'.
    EXPECT_EQ(game("setMinNrOfPlayers", {"5"}), "");
    EXPECT_EQ(server.getMinNrOfPlayers(), 5);
    // The same missing command gives two answers. The direct caller with full access is told that
    // it is unknown, while a line handled by the console at remote access returns 2 and says
    // unauthorized. Neither changes the 5 set above.
    EXPECT_EQ(full.call("admin", "setMinNrOfPlayers", {"3"}), "Unknown object or method or: admin.setMinNrOfPlayers");
    mox2::io::OldConsole console;
    std::string answer;
    EXPECT_EQ(console.handleCommand("admin.setMinNrOfPlayers 3", answer, mox2::endUserAccess), 2);
    EXPECT_EQ(answer, "Unauthorized method!");
    EXPECT_EQ(server.getMinNrOfPlayers(), 5);
    EXPECT_EQ(game("serverMessage", {"hi"}), "Unknown object or method or: game.serverMessage");
}

TEST_F(RoundFlowCommands, BeforeTheHostGameOnlyTheDriverCommandsRun)
{
    levelArchive("bridge", {"conquest.con"});
    // status() reads the fixture's server directly and not the current game, so it can still show
    // whether a command reached that server after the pointers are cleared.
    const int before = status();
    // Both routes to the server are cut: the global current game and the one the setup holds.
    qz::game = nullptr;
    setup.setGameServer(nullptr);
    for (const char* command : {"restartMap", "setTicketRatio", "timeLimit", "spawnWaveTime", "setMinNrOfPlayers",
                                "setCurrentNumberOfTickets", "spawnDelay", "getStatsGatheringEnabled"})
        EXPECT_EQ(game(command, {"1"}), "Method is not active!") << command;
    EXPECT_EQ(admin("restartMap"), "Method is not active!");
    EXPECT_EQ(admin("serverMessage", {"hi"}), "Method is not active!");

    // The next level belongs to the setup and not to the server game, so it can be chosen before
    // any game runs. The mode's long name is taken as well and is stored as GPM_CQ.
    EXPECT_EQ(game("setNextLevel", {"bridge", "CONQUEST", "demo"}), "");
    EXPECT_EQ(setup.m_nextLevel.levelName, "bridge");
    // A mode the level lacks is reported on the console and changes nothing.
    EXPECT_EQ(game("setNextLevel", {"bridge", "tdm", "demo"}), "");
    EXPECT_NE(drivertest::consoleTail().find("error: couldn't set the game mode for the level bridge"),
              std::string::npos);
    // The failed call named the same level, so the mode is what shows that the earlier choice was
    // kept.
    EXPECT_EQ(setup.m_nextLevel.gamePlayMode, qz::GPM_CQ);
    EXPECT_EQ(game("toggleGamePause"), "");
    EXPECT_EQ(admin("toggleGamePause"), "");
    EXPECT_FALSE(setup.m_pauseRequested);
    EXPECT_EQ(game("runNextLevel"), "");
    EXPECT_EQ(status(), before) << "the server game is not the current game";
    EXPECT_FALSE(setup.m_pauseRequested);
}

TEST_F(RoundFlowCommands, PreGameCountsDownFromTheDelayAndRestartsReloadTheRoundDelay)
{
    setStatus(3);
    EXPECT_EQ(game("delayBeforeStartingGame", {"10"}), "");
    // One second of pre-game takes the running countdown from 10 to 9, while the delay kept for
    // later rounds stays at 10.
    frames(4, 0.25f);
    EXPECT_EQ(game("delayBeforeStartingGame"), "9");
    EXPECT_EQ(game("roundDelayBeforeStartingGame"), "10");

    EXPECT_EQ(game("roundDelayBeforeStartingGame", {"7"}), "");
    EXPECT_EQ(game("delayBeforeStartingGame"), "9") << "the running countdown is left alone";
    // A restart during the pre-game stays in status 3 and loads the round delay, 7, into the
    // countdown, dropping the 9 seconds left.
    EXPECT_EQ(game("restartMap"), "");
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(game("delayBeforeStartingGame"), "7");
    // 27 frames are 6.75 seconds, just short of the delay; the 28th completes the seven and starts
    // the round.
    frames(27, 0.25f);
    EXPECT_EQ(status(), 3);
    frames(1, 0.25f);
    EXPECT_EQ(status(), 1) << "seven seconds of pre-game";
    EXPECT_EQ(game("delayBeforeStartingGame"), "0");

    // The wave time reads as configured while its running countdown follows it.
    team(1).setTickets(50);
    team(2).setTickets(50);
    EXPECT_EQ(game("spawnWaveTime", {"8"}), "");
    EXPECT_EQ(game("spawnWaveTime"), "8");
    EXPECT_EQ(server.getSpawnWaveWindow(), 8.0f);
    // 30 frames are 7.5 seconds, half a second less than the wave time of 8. The command still
    // answers with the configured value, and only the server's window shows the countdown.
    frames(30, 0.25f);
    EXPECT_EQ(game("spawnWaveTime"), "8");
    EXPECT_LT(server.getSpawnWaveWindow(), 8.0f);
    EXPECT_EQ(game("timeToNextWave", {"2.5"}), "");
    EXPECT_EQ(game("timeToNextWave"), "2.5");
}

TEST_F(RoundFlowCommands, EndGameCountdownAndRoundsLeftUntilTheNextLevelIsForced)
{
    EXPECT_EQ(game("timeBeforeRestartMap", {"2"}), "");
    EXPECT_EQ(game("setNrOfRounds", {"-1"}), "");
    setStatus(2);
    frames(4, 0.25f);
    EXPECT_EQ(game("timeBeforeRestartMap"), "1") << "the running countdown";
    EXPECT_EQ(admin("timeBeforeRestartMap", {"5"}), "");
    EXPECT_EQ(game("timeBeforeRestartMap"), "5") << "restarted at the new value";
    // Five seconds are 20 frames, yet the end game still stands after 21 and gives way on the
    // 22nd. The counts are exact, so a change to when the frame logic tests the countdown shows up
    // here.
    frames(21, 0.25f);
    EXPECT_EQ(status(), 2);
    frames(1, 0.25f);
    EXPECT_EQ(status(), 3) << "the next round on the same level";
    // The -1 given above is stored as 4294967295, and the finished round takes one off. The next
    // round stays in the same process, so no restart is recorded.
    EXPECT_EQ(server.getNrOfRounds(), 4294967294u);
    EXPECT_EQ(game("timeBeforeRestartMap"), "5");
    EXPECT_TRUE(server.restarts.empty());

    setStatus(1);
    EXPECT_EQ(admin("runNextLevel"), "");
    EXPECT_EQ(status(), 2);
    // The same 22 frames as above, now ending in a process restart: runNextLevel overrules the
    // four billion rounds still left.
    frames(22, 0.25f);
    EXPECT_EQ(server.restarts.size(), 1u) << "the level changes whatever the rounds left";
}

TEST_F(RoundFlowCommands, TwoRequestsPauseOnceAndTheMainLoopCarriesOutOne)
{
    SteppingClock clock;
    // The clock is set before initTime, so the loop's timing starts from the stepping clock. The
    // setup keeps only a pointer to this local object.
    setup.setClock(&clock);
    setup.m_frameRateLimit = 60.0f;
    setup.initInputDevices();
    setup.initTime();
    const auto pass = [this] { setup.mainLoop(); };
    // With the round held, the passes cannot move it from one status to another by themselves, so
    // each change seen comes from the pause handling.
    server.holdRound = true;

    setStatus(1);
    game("toggleGamePause");
    // The second request finds the first still pending, clears it and pauses at once, before any
    // pass. The pass that follows therefore has nothing to carry out and must not resume the game.
    game("toggleGamePause");
    EXPECT_EQ(status(), 4);
    pass();
    EXPECT_EQ(status(), 4) << "paused once";
    // A single request during the pause only waits; the status stays 4 until the next pass takes
    // it up.
    admin("toggleGamePause");
    EXPECT_EQ(status(), 4);
    pass();
    EXPECT_EQ(status(), 1) << "the main loop resumes";

    // The pre-game holds the request pass after pass.
    setStatus(3);
    game("toggleGamePause");
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_EQ(status(), 3);
    EXPECT_TRUE(setup.m_pauseRequested);
    setStatus(1);
    pass();
    EXPECT_EQ(status(), 4);
    // A pass with nothing pending leaves the pause in place. The toggle after it is then a fresh
    // single request, which the next pass turns into a resume.
    pass();
    game("toggleGamePause");
    pass();
    EXPECT_EQ(status(), 1);

    // The end game drops it: nothing waits for a later status.
    setStatus(2);
    game("toggleGamePause");
    game("toggleGamePause");
    EXPECT_FALSE(setup.m_pauseRequested);
    setStatus(1);
    pass();
    EXPECT_EQ(status(), 1);
    // The clock is local to this test while the setup still points to it, so the pointer is
    // cleared before the clock goes.
    setup.setClock(nullptr);
}

TEST_F(RoundFlowCommands, TimeLimitTellsEveryReadyClientAtOnceTheTicketRatioNobody)
{
    world.add(server, {.id = 1, .name = "Ann"});
    world.add(server, {.id = 2, .name = "Bob", .team = 2});
    world.add(server, {.id = 3, .name = "Eve", .ready = false});
    // Called to empty the queues: the events that joining produced would otherwise be counted with
    // those of the commands below.
    for (int id : {1, 2, 3})
        chattest::eventsOf(server, id);

    // The new ratio is silent by itself, but it is not lost: the rules event that the time limit
    // sends later carries 2.0.
    EXPECT_EQ(game("setTicketRatio", {"2"}), "");
    for (int id : {1, 2, 3})
        EXPECT_TRUE(chattest::eventsOf(server, id).empty()) << id;

    EXPECT_EQ(admin("timeLimit", {"600"}), "");
    EXPECT_EQ(game("timeLimit"), "600");
    for (int id : {1, 2}) {
        const auto rules = chattest::eventsOfType<qz::GameRulesEvent>(server, id);
        ASSERT_EQ(rules.size(), 1u) << id;
        EXPECT_EQ(rules[0].m_timeLimit, 600u);
        EXPECT_FLOAT_EQ(rules[0].m_ticketRatio, 2.0f) << "the ratio travels with the next rules";
    }
    EXPECT_TRUE(chattest::eventsOfType<qz::GameRulesEvent>(server, 3).empty());
}

TEST_F(RoundFlowCommands, ServerMessagesReachEveryReadyClientCutTo63Characters)
{
    world.add(server, {.id = 1, .name = "Ann"});
    world.add(server, {.id = 2, .name = "Bob", .team = 2});
    world.add(server, {.id = 3, .name = "Eve", .ready = false});
    const std::string consoleBefore = drivertest::consoleTail();

    EXPECT_EQ(admin("serverMessage", {""}), "");
    for (int id : {1, 2, 3})
        EXPECT_TRUE(chattest::chatOf(server, id).empty()) << id;

    // The change of letter at 60 makes the place of the cut visible: 63 characters keep all the
    // a's and exactly three b's.
    const std::string hundred = std::string(60, 'a') + std::string(40, 'b');
    EXPECT_EQ(admin("serverMessage", {hundred}), "");
    for (int id : {1, 2}) {
        const std::vector<qz::ChatMessage> got = chattest::chatOf(server, id);
        ASSERT_EQ(got.size(), 1u) << id;
        EXPECT_EQ(chattest::textOf(got[0]), hundred.substr(0, 63));
        // Id -1 belongs to no player, and together with fromServer it tells this line from a
        // player's chat.
        EXPECT_EQ(got[0].playerId, -1);
        EXPECT_TRUE(got[0].fromServer);
        EXPECT_EQ(got[0].target, 1);
    }
    EXPECT_TRUE(chattest::chatOf(server, 3).empty()) << "not ready for the game state yet";
    EXPECT_EQ(drivertest::consoleTail(), consoleBefore) << "nothing on the server console";

    // Twenty notes are more than the queue takes. Ending on note 14 shows that the newest are
    // dropped; pushing out the oldest would end on note 19. Notes 0 to 14 make fifteen, so one of
    // the 16 places was taken before them.
    for (int i = 0; i < 20; ++i)
        admin("serverMessage", {"note " + std::to_string(i)});
    const std::vector<qz::ChatMessage> queued = chattest::chatOf(server, 1);
    ASSERT_EQ(queued.size(), 16u) << "a client holds at most 16 pending messages";
    EXPECT_EQ(chattest::textOf(queued.back()), "note 14");
}

TEST_F(RoundFlowCommands, KickBackDealsItsShareOfATeamHitToTheAttacker)
{
    using roundstest::RoundSoldier;
    using roundstest::RoundTemplate;
    RoundTemplate soldierTemplate{mox2::world::CID_QZSoldierTemplate, "Soldier", 700};
    chattest::Player* attacker = world.addPlayer({.id = 1, .name = "Ann", .team = 1});
    chattest::Player* mate = world.addPlayer({.id = 2, .name = "Bob", .team = 1});
    RoundSoldier own(&soldierTemplate, 1001, 1);
    // The link is made both ways, occupant and default vehicle, because giveDamage gets only the
    // attacker's id and the kick-back has to find this soldier from it.
    own.occupant = attacker;
    attacker->setDefaultVehicle(&own);
    RoundSoldier body(&soldierTemplate, 1002, 1);
    body.occupant = mate;
    setStatus(1);

    EXPECT_EQ(game("soldierFFRatio", {"0.4"}), "");
    EXPECT_EQ(admin("kickBack", {"0.5"}), "");
    // Attacker 1 of team 1 hits a soldier of the same team. The friendly-fire ratio applies first,
    // 100 * 0.4 = 40, and the kick-back takes its share of that, 40 * 0.5 = 20, not of the full
    // 100.
    server.giveDamage(&body, 100.0f, 1, 1, -1, mox2::Vec3(), -1, true, true);
    ASSERT_EQ(server.dealt.size(), 2u);
    EXPECT_EQ(server.dealt[1].object, &own);
    EXPECT_FLOAT_EQ(server.dealt[1].damage, 20.0f) << "half of the 40 the team mate took";

    server.dealt.clear();
    EXPECT_EQ(game("kickBack", {"0"}), "");
    server.giveDamage(&body, 100.0f, 1, 1, -1, mox2::Vec3(), -1, true, true);
    // With a share of 0 there is no second call at all, not one with zero damage.
    EXPECT_EQ(server.dealt.size(), 1u) << "nothing is dealt back";
    // The soldier is a local object and the player belongs to the longer-lived world, so the
    // player lets go of it first.
    attacker->setDefaultVehicle(nullptr);
}

TEST_F(RoundFlowCommands, MinimumPlayersRestartTheMapOnceReached)
{
    server.setMinNrOfPlayersUsed(false);
    team(1).setTickets(50);
    team(2).setTickets(50);
    setStatus(1);
    // The largest unsigned value. Read as signed it would be -1, and the single player added next
    // would already satisfy it.
    EXPECT_EQ(game("setMinNrOfPlayers", {"4294967295"}), "");
    world.addPlayer({.id = 1, .name = "Ann"});
    frames(1, 0.25f);
    EXPECT_EQ(status(), 1) << "no player count reaches it";

    EXPECT_EQ(game("setMinNrOfPlayers", {"3"}), "");
    // Four players are present after this block but only Ann and Bob count, one short of 3: Sam is
    // on team 3 and Bot is an AI. Cid then makes the third and the map restarts into the pre-game.
    world.addPlayer({.id = 2, .name = "Bob", .team = 2});
    world.addPlayer({.id = 3, .name = "Sam", .team = 3});
    world.addPlayer({.id = 4, .name = "Bot", .team = 2, .ai = true});
    frames(1, 0.25f);
    EXPECT_EQ(status(), 1) << "spectators and bots do not count";
    world.addPlayer({.id = 5, .name = "Cid", .team = 2});
    frames(1, 0.25f);
    EXPECT_EQ(status(), 3);
    EXPECT_TRUE(server.getMinNrOfPlayersUsed());
}

TEST_F(RoundFlowCommands, TicketCommandsActOnTeamsOneAndTwoOnly)
{
    // Base tickets, seen at the next round start (16 players, ratio 1).
    EXPECT_EQ(game("setNumberOfTickets", {"1", "100"}), "");
    EXPECT_EQ(game("setNumberOfTickets", {"2", "150"}), "");
    // The last value is the unsigned form of -1. None of the three may reach a store, which the
    // arrays and loss rates below confirm.
    for (const char* other : {"0", "3", "4294967295"}) {
        EXPECT_EQ(game("setNumberOfTickets", {other, "999"}), "");
        EXPECT_EQ(game("setNumberOfTicketPerPlayer", {other, "999"}), "");
        EXPECT_EQ(game("setTicketLostPerMin", {other, "60"}), "");
        EXPECT_EQ(game("setCurrentNumberOfTickets", {other, "999"}), "");
    }
    // The array counts from 0, so team 1 is at index 0.
    EXPECT_EQ(server.m_numberOfTickets[0], 100);
    EXPECT_EQ(server.m_numberOfTickets[1], 150);
    EXPECT_EQ(server.getTicketLostPerMin(1), 0.0f);
    EXPECT_EQ(server.getTicketLostPerMin(2), 0.0f);
    EXPECT_EQ(ticketsAfterRestart(1), 100);
    EXPECT_EQ(team(2).m_tickets, 150);

    // Current tickets at once; 2^31 and more read as negative and store none.
    const std::pair<const char*, int> counts[] = {
        {"40", 40}, {"4294967295", 0}, {"2147483648", 0}, {"2147483647", 2147483647}};
    for (const auto& [given, stored] : counts) {
        EXPECT_EQ(game("setCurrentNumberOfTickets", {"2", given}), "");
        EXPECT_EQ(team(2).m_tickets, stored) << given;
    }
    // Team 1 still has the tickets of the restart: the four writes went to team 2 alone.
    EXPECT_EQ(team(1).m_tickets, 100);

    // Per player: 33 players make 16 per team, shares 2 and 1.
    server.setMaxNrOfPlayers(33);
    EXPECT_EQ(game("setTeamRatio", {"2", "1"}), "");
    EXPECT_EQ(game("setNumberOfTicketPerPlayer", {"1", "10"}), "");
    EXPECT_EQ(game("setNumberOfTicketPerPlayer", {"2", "10"}), "");
    EXPECT_EQ(server.m_numberOfTickets[0], 320);
    EXPECT_EQ(server.m_numberOfTickets[1], 80);
    // A share of 0 gives no tickets rather than an endless count.
    EXPECT_EQ(game("setTeamRatio", {"1", "0"}), "");
    EXPECT_EQ(game("setNumberOfTicketPerPlayer", {"1", "10"}), "");
    EXPECT_EQ(server.m_numberOfTickets[0], 0);
}

TEST_F(RoundFlowCommands, TicketLossIsScaledByTheMaximumInForceAndRestartsItsCountdown)
{
    EXPECT_EQ(game("setTicketLostPerMin", {"1", "10"}), "");
    // Ten tickets a minute at 16 players is one every 60 / 10 = 6 seconds; 20 a minute makes it 3.
    EXPECT_FLOAT_EQ(server.getTicketCountdown(1), 6.0f);
    EXPECT_FLOAT_EQ(server.getTicketLostPerMin(1), 10.0f);

    EXPECT_EQ(game("setTicketLostPerMin", {"2", "20"}), "");
    EXPECT_FLOAT_EQ(server.getTicketCountdown(2), 3.0f);
    EXPECT_FLOAT_EQ(server.getTicketCountdown(1), 6.0f) << "each team keeps its own";

    // Raising the maximum later keeps the old scale, in play too; a new call
    // takes the new one and restarts the countdown.
    team(1).setTickets(50);
    team(2).setTickets(50);
    setStatus(1);
    server.setMaxNrOfPlayers(32);
    // A second of play leaves the reading at 6, so it is the interval between losses and not the
    // time left. With 32 players the next call halves it to 3, while the loss per minute still
    // reads as the 10 that was given.
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(server.getTicketCountdown(1), 6.0f);
    EXPECT_EQ(game("setTicketLostPerMin", {"1", "10"}), "");
    EXPECT_FLOAT_EQ(server.getTicketCountdown(1), 3.0f);
    EXPECT_FLOAT_EQ(server.getTicketLostPerMin(1), 10.0f);

    // A rate of 0 loses nothing: the countdown never runs.
    EXPECT_EQ(game("setTicketLostPerMin", {"2", "0"}), "");
    EXPECT_FLOAT_EQ(server.getTicketCountdown(2), 0.0f);
    // Ten seconds at rate 0. The one second played before, at one ticket every 3 seconds, was too
    // short to cost any, so all 50 are still there.
    frames(40, 0.25f);
    EXPECT_EQ(team(2).m_tickets, 50);
}

TEST_F(RoundFlowCommands, SpawnRulesReadTheirInitialValuesAndForcedTeamsHold)
{
    const std::pair<const char*, const char*> initial[] = {{"spawnPlayers", "1"},
                                                           {"spawnWaves", "1"},
                                                           {"spawnDelay", "3"},
                                                           {"damageForBeingOutSideWorld", "5"},
                                                           {"forcePlayerToTeam", "0"}};
    // Read before anything is written, on a server that is new for each test. The values written
    // afterwards differ from these, so a command that ignored its argument would be caught.
    for (const auto& [command, value] : initial)
        EXPECT_EQ(game(command), value) << command;
    const std::pair<const char*, const char*> written[] = {{"spawnPlayers", "0"},
                                                           {"spawnWaves", "0"},
                                                           {"spawnDelay", "4.5"},
                                                           {"damageForBeingOutSideWorld", "12"}};
    for (const auto& [command, value] : written) {
        EXPECT_EQ(game(command, {value}), "") << command;
        EXPECT_EQ(game(command), value) << command;
    }
    // The spawn delay also answers to a separate pair of set and get commands, and the server's
    // own value confirms what they store.
    EXPECT_EQ(game("setSpawnDelay", {"6"}), "");
    EXPECT_EQ(game("getSpawnDelay"), "6");
    EXPECT_EQ(server.getSpawnDelay(), 6.0f);

    chattest::Player* player = world.add(server, {.id = 1, .name = "Ann", .team = 1});
    EXPECT_EQ(game("forcePlayerToTeam", {"1"}), "");
    EXPECT_EQ(game("forcePlayerToTeam"), "1");
    // The first argument is the player's id, the second the team asked for.
    server.setTeam(1, 2);
    EXPECT_EQ(player->getTeam(), 1) << "a change of team is ignored";
    EXPECT_EQ(game("autoBalanceTeam", {"1"}), "");
    server.setTeam(1, 0);
    EXPECT_EQ(player->getTeam(), 1) << "nor is the player balanced";
    EXPECT_EQ(game("forcePlayerToTeam", {"0"}), "");
    // The same request that was ignored above now goes through, which shows that the forced team,
    // not something else about the player, had held it back.
    server.setTeam(1, 2);
    EXPECT_EQ(player->getTeam(), 2);
}

TEST_F(RoundFlowCommands, TrafficStatisticsAreSwitchedPerConnection)
{
    // Without a transport the reading is 0 and the switch does nothing, so both commands can be
    // called before the network is up.
    EXPECT_EQ(game("getStatsGatheringEnabled", {"4"}), "0") << "no transport";
    EXPECT_EQ(game("setStatsGatheringEnabled", {"4", "1"}), "");

    StatsNetServer net;
    net.switches[4] = false;
    server.m_netServer = &net;
    // The transport lives on the stack, so the test holds a reference of its own to keep the count
    // from reaching zero when the server lets go.
    net.addRef();
    EXPECT_EQ(game("setStatsGatheringEnabled", {"4", "1"}), "");
    EXPECT_EQ(game("getStatsGatheringEnabled", {"4"}), "1");
    EXPECT_EQ(game("setStatsGatheringEnabled", {"9", "1"}), "");
    EXPECT_EQ(game("getStatsGatheringEnabled", {"9"}), "0") << "no such connection";
    EXPECT_EQ(net.switches.count(9), 0u);
    EXPECT_EQ(game("setStatsGatheringEnabled", {"4", "0"}), "");
    EXPECT_EQ(game("getStatsGatheringEnabled", {"4"}), "0");
    // Cleared while the transport still exists, since the server outlives this local object.
    server.m_netServer = nullptr;
}
