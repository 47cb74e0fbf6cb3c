// The game module's command list: its registration order against the full
// list of the game's commands, the registered form of each command, and how
// its value types read and print arguments and results.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "GameDoubles.h"
#include "GameServerDoubles.h"
#include "SettingsScriptSupport.h"
#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZMainNewRend/commands/GameConsoleTypes.h"
#include "game/QZMainNewRend/commands/GameModule.h"

using namespace vorn;

namespace {

// Joins group and function name with a dot, as in game.addLevel, which is the form the golden list
// uses for its first field.
std::string keyOf(const mox2::ConsoleObject* command)
{
    return std::string(command->getObjectName()) + "." + command->getFunctionName();
}

} // namespace

namespace {

// One line of the golden list: the command and its access, and for the
// second command set its kind, argument bounds, type names and active test.
struct GoldenRow {
    std::string key;
    unsigned int access = 0;
    bool detailed = false;
    int kind = 0, min = 0, max = 0;
    std::string result;
    // One type per argument position, up to the maximum; empty for a command that takes none.
    std::vector<std::string> args;
    std::string test;
};

// Parses one row per line, with fields split at whitespace. A line without at least a key and a
// numeric access is skipped, and a line with just those two gives a row that is not detailed.
std::vector<GoldenRow> goldenRows()
{
    std::istringstream golden(drivertest::golden("game-commands.txt"));
    std::vector<GoldenRow> rows;
    for (std::string line; std::getline(golden, line);) {
        std::istringstream fields(line);
        GoldenRow row;
        if (!(fields >> row.key >> row.access))
            continue;
        std::string args;
        // The six further fields count only together: if one is missing the extraction fails and
        // detailed stays false, so the partly filled values are not compared later.
        if (fields >> row.kind >> row.min >> row.max >> row.result >> args >> row.test) {
            row.detailed = true;
            // A dash marks a command without arguments, which leaves the list empty;
            // int,std::string gives two entries, int and std::string.
            std::istringstream list(args == "-" ? std::string() : args);
            for (std::string type; std::getline(list, type, ',');)
                row.args.push_back(type);
        }
        rows.push_back(row);
    }
    return rows;
}

// A game that answers only the game interface.
class PlainGame : public gametest::TestGame {
public:
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The base double answers null to every interface id, so this override is what lets the
        // game be found as IGame at all, while a query for the server interface still fails.
        return iid == qz::IID_IGame ? static_cast<qz::IGame*>(const_cast<PlainGame*>(this)) : nullptr;
    }
};

// Whether each command is active with nothing, with only the driver, with
// a game that is no server game and with the server game, in that order.
std::string activity(const mox2::ConsoleObject* command)
{
    // The globals are borrowed for the measurement and put back below. The driver for state 1 is
    // whatever qz::setup holds on entry, so a caller needs one in place before a driver command
    // can show a 1 there.
    qz::Setup* const driver = qz::setup;
    qz::IGame* const current = qz::game;
    mox2::io::NetworkManager* const network = mox2::io::networkManager;
    mox2::world::IPlayerManager* const players = mox2::world::playerManager;
    // Both managers stay null in all four states, so a command that depends on one of them must
    // read 0000, even if the engine was started by an earlier test.
    mox2::io::networkManager = nullptr;
    mox2::world::playerManager = nullptr;
    PlainGame plain;
    gametest::TestGameServer server;
    std::string pattern;
    for (int state = 0; state < 4; ++state) {
        // One condition is true at a time: the driver is taken away again in states 2 and 3, so
        // 0011 means that the command needs a game and no driver.
        qz::setup = state == 1 ? driver : nullptr;
        qz::game = state == 2 ? static_cast<qz::IGame*>(&plain) : state == 3 ? &server : nullptr;
        pattern += command->isActive() ? '1' : '0';
    }
    qz::setup = driver;
    qz::game = current;
    mox2::io::networkManager = network;
    mox2::world::playerManager = players;
    return pattern;
}

} // namespace

TEST(GameCommands, RegistrationKeepsTheGameOrderAndItsGroups)
{
    // Every command of the game in registration order, with its access.
    const std::vector<GoldenRow> all = goldenRows();
    // These totals guard the golden file itself. A truncated or badly read file fails here and not
    // as a puzzling order error further down.
    ASSERT_EQ(all.size(), 275u);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const GoldenRow& row) { return row.detailed; }), 166);
    // Remote lines (end-user access) reach the 60 "admin" commands and 12 of "game".
    std::map<std::string, int> remote;
    for (const GoldenRow& row : all)
        if (row.access & mox2::endUserAccess)
            ++remote[row.key.substr(0, row.key.find('.'))];
    // Comparing the whole map also fails when a command of a third group becomes reachable with
    // end-user access.
    EXPECT_EQ(remote, (std::map<std::string, int>{{"admin", 60}, {"game", 12}}));

    ASSERT_FALSE(qz::myList().empty());
    std::vector<std::pair<const mox2::ConsoleObject*, const GoldenRow*>> detailed;
    size_t at = 0;
    for (const mox2::ConsoleObject* command : qz::myList()) {
        // The registered commands have to be a subsequence of the golden list. Rows that are not
        // registered are passed over, and the position never moves back, so with rows A, B, C the
        // order A, C passes while C, A runs to the end at A and fails.
        while (at < all.size() && all[at].key != keyOf(command))
            ++at;
        ASSERT_LT(at, all.size()) << keyOf(command) << " is out of order or not a game command";
        EXPECT_EQ(command->getAccess(), all[at].access) << keyOf(command);
        EXPECT_TRUE(command->isDynamic()) << keyOf(command);
        if (all[at].detailed)
            detailed.emplace_back(command, &all[at]);
        // Stepping past the matched row means a command registered twice would need two rows.
        ++at;
    }

    // The second command set: each registered command as its row declares it.
    qz::Setup driver;
    // Expected activity strings by the test name in a row. The digits stand for nothing, driver
    // alone, plain game and server game, so gameServer is 0001 because the plain game does not
    // answer that interface.
    const std::map<std::string, std::string> patterns = {
        {"driver", "0100"},        {"game", "0011"},           {"gameServer", "0001"}, {"networkedGame", "0001"},
        {"networkManager", "0000"}, {"activePlayer", "0000"}, {"always", "1111"}};
    for (const auto& [command, row] : detailed) {
        EXPECT_EQ(command->getType(), row->kind) << row->key;
        EXPECT_EQ(command->getMinNoArgs(), row->min) << row->key;
        EXPECT_EQ(command->getMaxNoArgs(), row->max) << row->key;
        EXPECT_EQ(command->getReturnType(), row->result) << row->key;
        // This has to stop the test, as the loop below indexes args up to the maximum.
        ASSERT_EQ(static_cast<int>(row->args.size()), row->max) << row->key;
        for (int position = 0; position < row->max; ++position)
            EXPECT_EQ(command->getArgType(position), row->args[position]) << row->key << " " << position;
        ASSERT_TRUE(patterns.count(row->test)) << row->key;
        EXPECT_EQ(activity(command), patterns.at(row->test)) << row->key;
    }
}

TEST(GameCommands, DriverCommandsAreRegisteredWithTheirKindsAndTypes)
{
    // Kind 0 rows return void, kind 1 rows read without an argument and set with one of the same
    // type, and kind 2 rows take no argument and return a value.
    const struct {
        const char* name;
        int kind, min, max;
        const char* result;
        // Null where the maximum is 0, in which case the loop below never compares it.
        const char* argument; // every argument position's type
    } rows[] = {
        {"addLevel", 0, 1, 3, "void", "std::string"},
        {"addSortedLevel", 0, 1, 1, "void", "std::string"},
        {"addModPath", 0, 1, 1, "void", "std::string"},
        {"settingsPath", 1, 0, 1, "std::string", "std::string"},
        {"customGameName", 1, 0, 1, "std::string", "std::string"},
        {"customGameVersion", 1, 0, 1, "std::string", "std::string"},
        {"customGameUrl", 1, 0, 1, "std::string", "std::string"},
        {"customGameInfo", 1, 0, 1, "std::string", "std::string"},
        {"addModServerInfoIcon", 0, 2, 2, "void", "std::string"},
        {"dedicatedServer", 2, 0, 0, "bool", nullptr},
        {"gameMode", 1, 0, 1, "QZGameMode", "QZGameMode"},
        {"gameLevelPath", 1, 0, 1, "std::string", "std::string"},
        {"aiPathfindingDebuggingActive", 1, 0, 1, "bool", "bool"},
        {"aiSensingDebuggingActive", 1, 0, 1, "bool", "bool"},
        {"gamePlayMode", 1, 0, 1, "GamePlayMode", "GamePlayMode"},
        {"showPorts", 0, 0, 0, "void", nullptr},
        {"sayAll", 0, 1, 1, "void", "std::string"},
        {"serverName", 1, 0, 1, "std::string", "std::string"},
        {"serverDedicated", 2, 0, 0, "bool", nullptr},
        {"serverGamePlayMode", 1, 0, 1, "GamePlayMode", "GamePlayMode"},
        {"serverMaxPlayers", 1, 0, 1, "int", "int"},
        {"serverInternet", 1, 0, 1, "bool", "bool"},
        {"serverSpectatorAllowSwitchTime", 1, 0, 1, "float", "float"},
        {"getServerWelcomeMessage", 0, 1, 1, "void", "int"},
        {"serverMaxAllowedConnectionType", 1, 0, 1, "ConnectionType", "ConnectionType"},
        {"serverKickBack", 1, 0, 1, "float", "float"},
        {"serverIP", 1, 0, 1, "std::string", "std::string"},
        {"serverStatusMonitor", 1, 0, 1, "bool", "bool"},
        {"ASEPort", 1, 0, 1, "int", "int"},
    };
    for (const auto& row : rows) {
        const mox2::ConsoleObject* command = nullptr;
        for (const mox2::ConsoleObject* candidate : qz::myList())
            if (keyOf(candidate) == std::string("game.") + row.name)
                command = candidate;
        ASSERT_NE(command, nullptr) << row.name;
        EXPECT_EQ(command->getType(), row.kind) << row.name;
        EXPECT_EQ(command->getMinNoArgs(), row.min) << row.name;
        EXPECT_EQ(command->getMaxNoArgs(), row.max) << row.name;
        EXPECT_STREQ(command->getReturnType(), row.result) << row.name;
        for (int position = 0; position < row.max; ++position)
            EXPECT_STREQ(command->getArgType(position), row.argument) << row.name << " " << position;
    }

    // The welcome line method: a line number, then the whole text.
    for (const mox2::ConsoleObject* candidate : qz::myList())
        if (keyOf(candidate) == "game.setServerWelcomeMessage") {
            EXPECT_EQ(candidate->getType(), 0);
            EXPECT_EQ(candidate->getMinNoArgs(), 2);
            EXPECT_EQ(candidate->getMaxNoArgs(), 2);
            // The two positions differ in type, which the table above cannot express with its
            // single argument type per row.
            EXPECT_STREQ(candidate->getArgType(0), "int");
            EXPECT_STREQ(candidate->getArgType(1), "std::string");
        }
}

namespace {

// The storage behind the value commands. Two fields have two commands each, at with position and
// count with deltas, which lets one field be reached under different type names.
struct Values {
    int number = 0;
    bool flag = false;
    float amount = 0.0f;
    mox2::Vec3 at;
    qz::GamePlayMode mode = qz::GPM_CTF;
    qz::ConnectionType connection = qz::CTConnecting;
    qz::QZGameMode role = qz::GMSingle;
    std::uint8_t team = 0;
    unsigned int count = 0;
    qz::KitType kit = qz::KTScout;
    std::list<int> materials;
};
Values values;
Values* valuesTarget()
{
    return &values;
}

// A function static, built when the first property below asks for it; it is therefore also
// destroyed after those properties.
std::list<mox2::ConsoleObject*>& valueList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

using enum mox2::ConsoleName;
using mox2::ConsoleProperty;
// Has to stay above the properties, which name no group or access of their own: objects in one
// file are constructed from top to bottom.
mox2::SetConsoleClassDefaults valueGroup("Value", mox2::fullAccess);
ConsoleProperty<int, &Values::number, nullptr, valuesTarget> cmdNumber{valueList(), Dynamic, "number"};
ConsoleProperty<bool, &Values::flag, nullptr, valuesTarget> cmdFlag{valueList(), Dynamic, "flag"};
ConsoleProperty<float, &Values::amount, nullptr, valuesTarget> cmdAmount{valueList(), Dynamic, "amount"};
ConsoleProperty<mox2::ConsoleAs<mox2::Vec3, "Vec3">, &Values::at, nullptr, valuesTarget> cmdAt{valueList(), Dynamic,
                                                                                             "at"};
ConsoleProperty<qz::GamePlayMode, &Values::mode, nullptr, valuesTarget> cmdMode{valueList(), Dynamic, "mode"};
ConsoleProperty<qz::ConnectionType, &Values::connection, nullptr, valuesTarget> cmdConnection{valueList(), Dynamic,
                                                                                             "connection"};
ConsoleProperty<qz::QZGameMode, &Values::role, nullptr, valuesTarget> cmdRole{valueList(), Dynamic, "role"};
ConsoleProperty<qz::U8, &Values::team, nullptr, valuesTarget> cmdTeam{valueList(), Dynamic, "team"};
ConsoleProperty<qz::U32, &Values::count, nullptr, valuesTarget> cmdCount{valueList(), Dynamic, "count"};
ConsoleProperty<qz::KitType, &Values::kit, nullptr, valuesTarget> cmdKit{valueList(), Dynamic, "kit"};
ConsoleProperty<std::list<int>, &Values::materials, nullptr, valuesTarget> cmdMaterials{valueList(), Dynamic,
                                                                                      "materials"};
ConsoleProperty<qz::ConsoleVec3, &Values::at, nullptr, valuesTarget> cmdPosition{valueList(), Dynamic, "position"};
ConsoleProperty<qz::UInt, &Values::count, nullptr, valuesTarget> cmdDeltas{valueList(), Dynamic, "deltas"};

int& warnings()
{
    static int count = 0;
    return count;
}

} // namespace

TEST(GameCommands, ArgumentsReadAsTheConsoleAlwaysHasAndResultsPrintWithStreamDefaults)
{
    // A registry of its own keeps the Value group out of the main console objects.
    mox2::ConsoleObjects registry;
    registry.registerConsoleObjects(valueList());
    const mox2::testing::FakeConsoleCaller console{registry};
    const mox2::ConsoleWarningHook previous = mox2::setConsoleWarningHook([](const std::string&) { ++warnings(); });

    // In order: each set, then the get's answer and whether the set warned.
    const struct {
        // Steps build on each other, because a rejected argument leaves the earlier value:
        // 99999999999 does not fit an int, so number still answers 7 from the first step. Numbers
        // are read up to the first character that does not belong, hence 7x gives 7. Answers use
        // six significant digits, so 1234567 comes back as 1.23457e+06.
        const char* command;
        const char* argument;
        const char* answer;
        bool warns;
    } steps[] = {
        {"number", "7x", "7", false},
        {"number", "", "7", true}, // text that does not read keeps the last value
        {"number", "abc", "7", true},
        {"number", "99999999999", "7", true},
        {"number", " -12", "-12", false},
        {"flag", "1", "1", false},
        {"flag", "true", "1", true}, // only the numbers 0 and 1 read
        {"flag", "2", "1", true},
        {"flag", "0", "0", false},
        {"amount", "2.5", "2.5", false},
        {"amount", "0.5", "0.5", false},
        {"amount", "1234567", "1.23457e+06", false},
        {"amount", "0.0001", "0.0001", false},
        {"amount", "1e3", "1000", false},
        {"amount", "x", "1000", true},
        {"at", "1/2/3", "1/2/3", false},
        {"at", "1 2 3", "1/3/3", false}, // the 2 is taken as the separator
        {"at", "4, 5 ,6", "4/5/6", false},
        {"at", "7", "7/7/7", false},
        {"at", "x", "7/7/7", true},
        {"mode", "tdm", "GPM_TDM", false},
        {"mode", "deathmatch", "GPM_CQ", false}, // the enumerations store their default instead
        {"mode", "", "GPM_CQ", false},
        {"connection", "CTLanT1", "CTLanT1", false},
        {"connection", "ctlant1", "CTNumTypes", false},
        {"role", "GMServer", "GMServer", false},
        {"role", "gmserver", "GMInvalid", false},
        // "U8" is a decimal number from 0 to 255; anything else keeps the value.
        {"team", "2", "2", false},
        {"team", "255", "255", false},
        {"team", "256", "255", true},
        {"team", "-1", "255", true},
        {"team", "2x", "2", false},
        {"team", "a", "2", true},
        {"count", "4000000000", "4000000000", false},
        {"count", "-1", "4294967295", false}, // the stream library's reading of a sign
        {"count", "4294967296", "4294967295", true},
        {"kit", "KTAT", "KTAT", false},
        {"kit", "5", "KTAssaultAlt", false},
        {"kit", "sniper", "", false}, // no kit, which writes nothing
        {"materials", "4,5,6", "4,5,6", false},
        {"materials", "7", "7", false},
        {"position", "1/2/3", "1/2/3", false},
        {"position", "x", "1/2/3", true},
    };
    for (const auto& step : steps) {
        // Taken again for each step, and compared before the get, so the expectation covers
        // warnings of the set alone.
        const int before = warnings();
        // A set answers with empty text even when it is refused; the stored value shows only in
        // the get.
        EXPECT_EQ(console.call("value", step.command, {step.argument}), "") << step.command << " " << step.argument;
        EXPECT_EQ(warnings() - before, step.warns ? 1 : 0) << step.command << " " << step.argument;
        EXPECT_EQ(console.call("value", step.command), step.answer) << step.command << " " << step.argument;
    }
    // Checks the stored values as well as the text, since KTNone prints as nothing and an empty
    // answer alone would not identify it.
    EXPECT_EQ(values.role, qz::GMInvalid);
    EXPECT_EQ(values.kit, qz::KTNone);
    // The names belong to the declared type and not to the field: count answers U32 through one
    // command and uint through the other.
    const std::pair<const mox2::ConsoleObject*, const char*> typeNames[] = {
        {&cmdTeam, "U8"},      {&cmdCount, "U32"}, {&cmdDeltas, "uint"}, {&cmdKit, "KitType"},
        {&cmdMaterials, "std::list<int>"}, {&cmdPosition, "vorn::mox2::Vec3"}};
    for (const auto& [command, type] : typeNames) {
        EXPECT_STREQ(command->getReturnType(), type);
        EXPECT_STREQ(command->getArgType(0), type);
    }
    mox2::setConsoleWarningHook(previous);
}

TEST(GameCommands, TargetsFollowTheGameItsInterfacesTheNetworkAndTheActivePlayer)
{
    drivertest::startEngineOnce();
    qz::IGame* const current = qz::game;
    PlainGame plain;
    gametest::TestGameServer server;
    qz::game = &plain;
    EXPECT_EQ(qz::gameTarget(), &plain);
    // No server interface comes back from the plain game's query, so both targets are null
    // although a game is set.
    EXPECT_EQ(qz::gameServerTarget(), nullptr);
    EXPECT_EQ(qz::networkedGameTarget(), nullptr);
    qz::game = &server;
    EXPECT_EQ(qz::gameServerTarget(), static_cast<qz::IGameServer*>(&server));
    EXPECT_EQ(qz::networkedGameTarget(), static_cast<qz::IGameServer*>(&server));
    // Restored before the assertion below, which could end the test early and leave the global
    // pointing at a destroyed local.
    qz::game = current;

    EXPECT_EQ(qz::networkManagerTarget(), mox2::io::networkManager);
    ASSERT_NE(mox2::world::playerManager, nullptr);
    mox2::world::IPlayer* const active = mox2::world::playerManager->getActivePlayer();
    auto* player = new qz::QZPlayer();
    mox2::world::playerManager->setActivePlayer(player);
    EXPECT_EQ(qz::activePlayerTarget(), player);
    mox2::world::playerManager->setActivePlayer(nullptr);
    EXPECT_EQ(qz::activePlayerTarget(), nullptr);
    // The manager goes back to the former player before the test drops its reference to its own.
    mox2::world::playerManager->setActivePlayer(active);
    player->release();
}
