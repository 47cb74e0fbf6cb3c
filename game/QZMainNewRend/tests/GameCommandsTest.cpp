// The game module's command list: its registration order against the full
// list of the game's commands, the registered form of each command, and how
// its value types read and print arguments and results.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "SettingsScriptSupport.h"
#include "core/ConsoleClass.h"
#include "core/Vec.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZMainNewRend/GameConsoleTypes.h"
#include "game/QZMainNewRend/GameModule.h"

using namespace vorn;

namespace {

std::string keyOf(const mox2::ConsoleObject* command)
{
    return std::string(command->getObjectName()) + "." + command->getFunctionName();
}

} // namespace

TEST(GameCommands, RegistrationKeepsTheGameOrderAndItsGroups)
{
    // Every command of the game in registration order, with its access.
    std::istringstream golden(drivertest::golden("game-commands.txt"));
    std::vector<std::pair<std::string, unsigned int>> all;
    std::string key;
    unsigned int access = 0;
    while (golden >> key >> access)
        all.emplace_back(key, access);
    ASSERT_EQ(all.size(), 275u);

    ASSERT_FALSE(qz::myList().empty());
    size_t at = 0;
    for (const mox2::ConsoleObject* command : qz::myList()) {
        while (at < all.size() && all[at].first != keyOf(command))
            ++at;
        ASSERT_LT(at, all.size()) << keyOf(command) << " is out of order or not a game command";
        EXPECT_EQ(command->getAccess(), all[at].second) << keyOf(command);
        EXPECT_TRUE(command->isDynamic()) << keyOf(command);
        EXPECT_FALSE(command->hasReturnValue()) << keyOf(command);
        ++at;
    }
}

TEST(GameCommands, DriverCommandsAreRegisteredWithTheirKindsAndTypes)
{
    const struct {
        const char* name;
        int kind, min, max;
        const char* result;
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
            EXPECT_STREQ(candidate->getArgType(0), "int");
            EXPECT_STREQ(candidate->getArgType(1), "std::string");
        }
}

namespace {

struct Values {
    int number = 0;
    bool flag = false;
    float amount = 0.0f;
    mox2::Vec3 at;
    qz::GamePlayMode mode = qz::GPM_CTF;
    qz::ConnectionType connection = qz::CTConnecting;
    qz::QZGameMode role = qz::GMSingle;
};
Values values;
Values* valuesTarget()
{
    return &values;
}

std::list<mox2::ConsoleObject*>& valueList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

using enum mox2::ConsoleName;
using mox2::ConsoleProperty;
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

int& warnings()
{
    static int count = 0;
    return count;
}

} // namespace

TEST(GameCommands, ArgumentsReadAsTheConsoleAlwaysHasAndResultsPrintWithStreamDefaults)
{
    mox2::ConsoleObjects registry;
    registry.registerConsoleObjects(valueList());
    const mox2::testing::FakeConsoleCaller console{registry};
    const mox2::ConsoleWarningHook previous = mox2::setConsoleWarningHook([](const std::string&) { ++warnings(); });

    // In order: each set, then the get's answer and whether the set warned.
    const struct {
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
    };
    for (const auto& step : steps) {
        const int before = warnings();
        EXPECT_EQ(console.call("value", step.command, {step.argument}), "") << step.command << " " << step.argument;
        EXPECT_EQ(warnings() - before, step.warns ? 1 : 0) << step.command << " " << step.argument;
        EXPECT_EQ(console.call("value", step.command), step.answer) << step.command << " " << step.argument;
    }
    EXPECT_EQ(values.role, qz::GMInvalid);
    mox2::setConsoleWarningHook(previous);
}
