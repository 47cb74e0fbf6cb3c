// The score system module and its "ScoreManager" commands, as a console
// caller and the mod's score settings script use them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "ScoreFakes.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/QZScoreSystem/ScoreSystemModule.h"

namespace {

using namespace scoretest;
using vorn::mox2::mainConsoleObjects;
using vorn::mox2::testing::FakeConsoleCaller;

// Makes the module on first use and shares it between the tests, so init registers the commands in
// the process-wide registry once, not once per test. It is never deleted.
ScoreSystemModule& module()
{
    static ScoreSystemModule* made = [] {
        auto* m = new ScoreSystemModule();
        EXPECT_TRUE(m->init());
        return m;
    }();
    return *made;
}

// A fresh score manager in the global slot for one test.
struct ScoreCommands : ::testing::Test {
    FakeConsoleCaller caller{mainConsoleObjects()};

    ScoreCommands()
    {
        module();
        // The new manager starts with a count of 1, owned by this fixture; the one release in the
        // destructor ends it. Each test therefore starts from the default values, whatever an
        // earlier test set.
        scoreManager = new ScoreManager();
    }
    ~ScoreCommands() override
    {
        scoreManager->release();
        // Clearing the slot keeps commands from reaching the released manager between tests.
        scoreManager = nullptr;
    }
    std::string call(const std::string& function, std::vector<std::string> args = {})
    {
        return caller.call("scoreManager", function, std::move(args));
    }
};

TEST(ScoreSystemModule, OffersTheManagerClassAndEightCommands)
{
    ScoreSystemModule& m = module();
    EXPECT_EQ(m.queryInterface(vorn::mox2::IID_IBase), &m);
    EXPECT_EQ(m.queryInterface(vorn::mox2::IID_IClassServer), &m);
    EXPECT_EQ(m.queryInterface(vorn::mox2::IID_IModule), &m);
    // The module only offers the manager's class; it does not answer as a manager itself.
    EXPECT_EQ(m.queryInterface(IID_IScoreManager), nullptr);
    std::vector<vorn::mox2::ClassRegInfo> classes;
    m.getClassList(classes);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 50361u);
    EXPECT_EQ(classes[0].className, "vorn.mox2.world.ScoreManager");
    EXPECT_EQ(classes[0].create, &ScoreManager::create);
    std::vector<vorn::mox2::SingletonRegInfo> singletons;
    m.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());

    struct Expected {
        const char* name;
        int kind;
        int minArgs;
        const char* argType;
    };
    // The rows follow the order in which the command objects are defined in the module's source
    // file, because the loop below walks both lists in step. A command added or moved there needs
    // the same change here.
    const Expected expected[] = {
        {"death", vorn::mox2::kConsoleProperty, 0, "int"},  {"kill", vorn::mox2::kConsoleProperty, 0, "int"},
        {"TK", vorn::mox2::kConsoleProperty, 0, "int"},     {"attack", vorn::mox2::kConsoleProperty, 0, "int"},
        {"defence", vorn::mox2::kConsoleProperty, 0, "int"}, {"capture", vorn::mox2::kConsoleProperty, 0, "int"},
        {"rule", vorn::mox2::kConsoleMethod, 1, "int"},     {"addScalar", vorn::mox2::kConsoleMethod, 1, "float"},
    };
    const auto& list = scoreConsoleObjects();
    ASSERT_EQ(list.size(), std::size(expected));
    auto it = list.begin();
    for (const Expected& e : expected) {
        const vorn::mox2::ConsoleObject& c = **it++;
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c.getObjectName(), "scoreManager");
        EXPECT_STREQ(c.getFunctionName(), e.name);
        EXPECT_EQ(c.getType(), e.kind);
        EXPECT_EQ(c.getAccess(), vorn::mox2::fullAccess);
        EXPECT_EQ(c.getMinNoArgs(), e.minArgs);
        // The maximum is 1 for both kinds. For a property, 0 arguments reads and 1 writes; a
        // method needs exactly 1.
        EXPECT_EQ(c.getMaxNoArgs(), 1);
        EXPECT_STREQ(c.getArgType(0), e.argType);
        EXPECT_FALSE(c.hasRange());
        EXPECT_TRUE(c.isDynamic());
        EXPECT_EQ(mainConsoleObjects().getConsoleObject("scoreManager", e.name), &c);
    }
    // Closing leaves the commands registered.
    EXPECT_TRUE(m.close());
    // The second entry of the list is kill, so this looks it up by name and by position.
    EXPECT_EQ(mainConsoleObjects().getConsoleObject("scoreManager", "kill"), *std::next(list.begin()));
}

TEST_F(ScoreCommands, ValuesReadAndWrittenAndCountedByEvents)
{
    // Without an argument the property answers its value, here the default 3; a write answers an
    // empty string.
    EXPECT_EQ(call("kill"), "3");
    EXPECT_EQ(call("kill", {"5"}), "");
    EXPECT_EQ(call("kill"), "5");
    EXPECT_EQ(call("TK", {"-10"}), "");
    EXPECT_EQ(call("TK"), "-10");
    for (const char* name : {"death", "attack", "defence", "capture"}) {
        EXPECT_EQ(call(name, {"12"}), "") << name;
        EXPECT_EQ(call(name), "12") << name;
    }
    EXPECT_EQ(scoreManager->getCapture(), 12);
    FakePlayer player(1);
    scoreManager->scoreEvent(&player, SMTK);
    // The event uses the value set through the console: -10 for a team kill instead of the default
    // -3, for player and team alike.
    EXPECT_EQ(player.round.m_score, -10);
    EXPECT_EQ(scoreManager->getTeamScore(1)->m_score, -10);
}

TEST_F(ScoreCommands, RuleThenScalarsFillThatRule)
{
    EXPECT_EQ(call("rule", {"1"}), "");
    EXPECT_EQ(call("addScalar", {"2.5"}), "");
    EXPECT_EQ(call("addScalar", {"4"}), "");
    EXPECT_EQ(scoreManager->getScalars(1), (std::vector<float>{2.5f, 4.0f}));
    EXPECT_TRUE(scoreManager->getScalars(0).empty());
    // A wrong number of arguments is refused before the method runs. The last check relies on
    // this: rule 1 still holds its 2 scalars after both refused calls.
    EXPECT_EQ(call("addScalar"), "Too few arguments, the min no of arguments is 1!");
    EXPECT_EQ(call("rule", {"1", "2"}), "Too many arguments, the max no of arguments is 1!");
    EXPECT_EQ(scoreManager->getScalars(1).size(), 2u);
}

TEST_F(ScoreCommands, InactiveWithoutAScoreManagerAndRefusedToEndUsers)
{
    FakeConsoleCaller endUser{mainConsoleObjects(), vorn::mox2::endUserAccess};
    EXPECT_EQ(endUser.call("scoreManager", "kill", {"9"}), "Unauthorized method!");
    // The pointer is kept and put back because the fixture's destructor releases through the
    // global slot, which must not be null by then.
    IScoreManager* kept = scoreManager;
    scoreManager = nullptr;
    for (const char* name : {"death", "kill", "TK", "attack", "defence", "capture", "rule", "addScalar"})
        EXPECT_EQ(call(name, {"1"}), "Method is not active!") << name;
    scoreManager = kept;
    // Still the default 3: neither the end user's write of 9 nor the inactive write of 1 reached
    // the manager.
    EXPECT_EQ(call("kill"), "3");
}

TEST_F(ScoreCommands, DemoModScoreSettingsRunCleanly)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    // The test fails, rather than being skipped, when the environment variable with the source
    // directory is not set.
    ASSERT_NE(source, nullptr);
    std::ifstream script(std::string(source) + "/mods/demo/content/QzTarvish/Game/ScoreManagerSettings.con");
    ASSERT_TRUE(script.good());
    // The script is expected to set kill to 3, which is also the default. Starting from 99 makes
    // the check at the end prove that the script wrote it.
    scoreManager->setKill(99);
    vorn::mox2::io::OldConsole console;
    std::string line;
    int commands = 0;
    while (std::getline(script, line)) {
        std::string result;
        console.handleCommand(line, result, vorn::mox2::fullAccess);
        // Every line is run, but only those that begin with the exact prefix are counted and must
        // answer an empty string. Comments, blank lines and indented commands are not checked.
        if (line.rfind("scoreManager.", 0) == 0) {
            ++commands;
            EXPECT_EQ(result, "") << line;
        }
    }
    // Guards against a script whose lines no longer match the prefix, which would pass the loop
    // without one check.
    EXPECT_GT(commands, 6);
    EXPECT_EQ(scoreManager->getKill(), 3);
    EXPECT_EQ(scoreManager->getScalars(0).size(), 9u);
    EXPECT_EQ(scoreManager->getScalars(1).size(), 1u);
}

} // namespace
