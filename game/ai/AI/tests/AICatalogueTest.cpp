/*
 * Holds the AI's console commands against kAICatalogue, a table with one row for each
 * registration. The first tests check the table by itself: group order, counts, argument slots,
 * repeated names and type names. Then the list from aiList() is walked beside the table, and the
 * fixture's tests ask the console's registry how names are looked up. A command that is added,
 * dropped or moved therefore has to change in the table and in the counts here as well.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AICatalogue.h"
#include "console/OldConsole.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// Gives the group name as the command objects report it, with only the first letter lowered:
// "AIRadio" becomes "aIRadio", while "aiSettings" stays as it is. The cast to unsigned char is
// needed because tolower is undefined for negative char values.
std::string filedName(const char* group)
{
    std::string name = group;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

// Keeps the table's own spelling of the group. The result serves both as a failure label and as
// the key by which repeated names are found.
std::string describe(const CatalogueRow& row)
{
    return std::string(row.group) + "." + row.name;
}

TEST(AICatalogueTest, FifteenGroupsInRegistrationOrderWithTheirKinds)
{
    // The three counts stand in the order of the row kinds 0, 1 and 2, because they are compared
    // below with a vector indexed by row.kind.
    struct Group {
        const char* name;
        int methods, properties, readOnly;
    };
    // "ObjectTemplate" comes between "aiScript" and "Object" with no command.
    const Group groups[] = {
        {"aiSettings", 46, 1, 0},       {"aiStrategy", 36, 7, 0},  {"AI", 82, 24, 0},
        {"AIBotManager", 27, 0, 0},     {"AIStrategicArea", 46, 4, 0}, {"AILandingZone", 3, 3, 0},
        {"AITemplate", 3, 8, 0},        {"AITemplatePlugIn", 15, 46, 3}, {"AIRadio", 5, 0, 0},
        {"weaponTemplate", 4, 18, 0},   {"kitTemplate", 6, 1, 0},  {"aiCheats", 1, 0, 0},
        {"aiScript", 49, 1, 0},         {"Object", 0, 1, 0},
    };
    // A name is added whenever the group differs from the row before, so a group split into two
    // runs would be listed twice and fail the size check.
    std::vector<std::string> order;
    std::map<std::string, std::vector<int>> kinds;
    int fullAccess = 0;
    for (const CatalogueRow& row : kAICatalogue) {
        if (order.empty() || order.back() != row.group)
            order.push_back(row.group);
        // Growing to three on every row keeps the counts already made and leaves a zero for a kind
        // the group lacks, as in "aiCheats" with 1, 0, 0.
        kinds[row.group].resize(3);
        ++kinds[row.group][row.kind];
        fullAccess += row.access == mox2::fullAccess;
        EXPECT_EQ(row.access, std::strcmp(row.group, "aiCheats") == 0 ? 1u : 2u) << describe(row);
        // Properties read with none and set with one; read-only ones take none.
        if (row.kind != kMethod) {
            EXPECT_EQ(row.minArgs, 0) << describe(row);
        }
        if (row.kind == kProperty) {
            // The count is tested first, so strcmp sees args[0] only when the row has an argument.
            // The type a property is set with must be the type it returns.
            EXPECT_TRUE(row.maxArgs == 1 && std::strcmp(row.args[0], row.result) == 0) << describe(row);
        }
        if (row.kind == kReadOnly) {
            EXPECT_EQ(row.maxArgs, 0) << describe(row);
        }
        // Arguments fill the ten slots from the front and the rest are null. Other loops here rely
        // on this when they read args[i] for i below maxArgs.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(row.args[i] != nullptr, i < row.maxArgs) << describe(row) << " argument " << i;
    }
    // An ASSERT, since the loop below indexes groups by the positions in order.
    ASSERT_EQ(order.size(), std::size(groups));
    for (std::size_t g = 0; g < order.size(); ++g) {
        EXPECT_EQ(order[g], groups[g].name);
        EXPECT_EQ(kinds[order[g]], (std::vector<int>{groups[g].methods, groups[g].properties, groups[g].readOnly}))
            << order[g];
    }
    EXPECT_EQ(std::size(kAICatalogue), 440u);
    // All rows but the single "aiCheats" one have full access: 440 - 1 = 439.
    EXPECT_EQ(fullAccess, 439);
    EXPECT_EQ(describe(kAICatalogue[0]), "aiSettings.setNVehiclesTypes");
    EXPECT_EQ(describe(kAICatalogue[439]), "Object.aiSide");
}

TEST(AICatalogueTest, NamesRegisteredMoreThanOnceComeInTheirOrder)
{
    std::map<std::string, std::vector<std::string>> seen;
    for (const CatalogueRow& row : kAICatalogue) {
        // A form is the argument range followed by the type names, such as "3-3 RadioMessage float
        // float". Rows with the same name and the same form are still kept apart, as the vector
        // holds one entry per row.
        std::string form = std::to_string(row.minArgs) + "-" + std::to_string(row.maxArgs);
        for (int i = 0; i < row.maxArgs; ++i)
            form += std::string(" ") + row.args[i];
        seen[describe(row)].push_back(form);
    }
    std::map<std::string, std::vector<std::string>> repeated;
    for (const auto& [name, forms] : seen)
        if (forms.size() > 1)
            repeated[name] = forms;
    // The map sorts the names, but the forms under a name stay in table order.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"AIRadio.subscribeToMessage", {"1-1 RadioMessage", "3-3 RadioMessage float float"}},
        {"aiScript.createScript", {"1-1 std::string", "1-1 std::string"}},
        {"aiScript.createScriptVariable",
         {"2-2 ScriptVariableType std::string", "2-2 ScriptVariableType std::string"}},
        {"aiScript.setConditional", {"1-1 std::string", "1-1 std::string", "1-1 std::string"}},
    };
    EXPECT_EQ(repeated, expected);
}

// Every registered type name is one the AI's value types answer to, and
// each of those is used.
TEST(AICatalogueTest, EveryTypeNameHasItsValueType)
{
    using mox2::ConsoleArg;
    // Names that are both argument and result types.
    const std::set<std::string> shared = {
        ConsoleArg<std::string>::typeName,
        ConsoleArg<float>::typeName,
        ConsoleArg<double>::typeName,
        ConsoleArg<int>::typeName,
        ConsoleArg<unsigned int>::typeName,
        ConsoleArg<AIUInt>::typeName,
        ConsoleArg<bool>::typeName,
        ConsoleArg<AIMoxVec3>::typeName,
        ConsoleArg<AIVec3>::typeName,
        ConsoleArg<AIMoxPos2>::typeName,
        ConsoleArg<AIPos2>::typeName,
        ConsoleArg<AIInput>::typeName,
        ConsoleArg<AIMoxInput>::typeName,
        ConsoleArg<AIKitType>::typeName,
        ConsoleArg<LandingZoneDirection>::typeName,
        ConsoleArg<statusmap::Status>::typeName,
        ConsoleArg<strategycondition::ConditionStrength>::typeName,
    };
    // Names that occur only as argument types; the shared ones are merged in below.
    std::set<std::string> argumentNames = {
        ConsoleArg<AIMapPos>::typeName,
        ConsoleArg<AIUIntList>::typeName,
        ConsoleArg<AIVec2List>::typeName,
        ConsoleArg<strategicobject::StrategicObjectType>::typeName,
        ConsoleArg<BAPStatementType>::typeName,
        ConsoleArg<BotLodLevel>::typeName,
        ConsoleArg<CombatStrengthType>::typeName,
        ConsoleArg<qz::menu::RadioMessage>::typeName,
        ConsoleArg<SCMoveType>::typeName,
        ConsoleArg<ScriptCommandType>::typeName,
        ConsoleArg<ScriptFlowType>::typeName,
        ConsoleArg<ScriptVariableType>::typeName,
        ConsoleArg<ScriptVariableUpdaterType>::typeName,
        ConsoleArg<strategycondition::Compare>::typeName,
        ConsoleArg<strategycondition::CompareType>::typeName,
        ConsoleArg<strategycondition::ConditionSide>::typeName,
        ConsoleArg<strategycondition::Conditional>::typeName,
        ConsoleArg<TemperatureTreeNode>::typeName,
        ConsoleArg<InformationType>::typeName,
    };
    std::set<std::string> resultNames = {ConsoleArg<void>::typeName, ConsoleArg<AIVec2>::typeName};
    argumentNames.insert(shared.begin(), shared.end());
    resultNames.insert(shared.begin(), shared.end());
    // A set drops duplicates, so these sizes also prove that no two types answer to the same name:
    // 19 + 17 shared = 36 for arguments, and 2 + 17 = 19 for results.
    EXPECT_EQ(argumentNames.size(), 36u);
    EXPECT_EQ(resultNames.size(), 19u);
    std::set<std::string> usedArguments, usedResults;
    for (const CatalogueRow& row : kAICatalogue) {
        usedResults.insert(row.result);
        for (int i = 0; i < row.maxArgs; ++i)
            usedArguments.insert(row.args[i]);
    }
    // Equality works both ways: a name in the table without a type here fails, and so does a type
    // that no row uses.
    EXPECT_EQ(usedArguments, argumentNames);
    EXPECT_EQ(usedResults, resultNames);
}

TEST(AICatalogueTest, TheCommandListIsTheCatalogueInItsOrder)
{
    // Position in the table, which only moves forward. A command whose row lies behind it is never
    // found, and that is how a wrong order shows up.
    std::size_t next = 0;
    for (const mox2::ConsoleObject* command : aiList()) {
        const std::string name = std::string(command->getObjectName()) + "." + command->getFunctionName();
        while (next < std::size(kAICatalogue) &&
               (filedName(kAICatalogue[next].group) + "." + kAICatalogue[next].name) != name)
            ++next;
        // Ends the test before the table would be read past its last row.
        ASSERT_LT(next, std::size(kAICatalogue)) << name << " is out of order or not in the catalogue";
        // Stepping past the matched row lets namesakes pair up in turn: the first
        // "subscribeToMessage" takes the 1-1 row and the second the 3-3 row.
        const CatalogueRow& row = kAICatalogue[next++];
        EXPECT_EQ(command->getType(), row.kind) << name;
        EXPECT_EQ(command->getAccess(), row.access) << name;
        EXPECT_EQ(command->getMinNoArgs(), row.minArgs) << name;
        EXPECT_EQ(command->getMaxNoArgs(), row.maxArgs) << name;
        EXPECT_STREQ(command->getReturnType(), row.result) << name;
        EXPECT_TRUE(command->isDynamic()) << name;
        // An unused slot is null in the table but an empty string from the command.
        for (int i = 0; i < 10; ++i)
            EXPECT_STREQ(command->getArgType(i), row.args[i] ? row.args[i] : "") << name << " argument " << i;
    }
    // Each command has used up a row of its own, so equal sizes mean the search above skipped
    // none.
    EXPECT_EQ(aiList().size(), std::size(kAICatalogue)) << "every row is registered";
}

// The console's reading of the registered names.
class AICatalogueConsoleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static local registers the list once per process, even if the suite is set up again,
        // as when tests are repeated in one run.
        static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)registered;
    }
    // The AI's program-wide objects made afresh, whatever an earlier test
    // left of them.
    AICatalogueConsoleTest() { Module().reset(); }
    // Resetting here too keeps what a test set up, such as the bots and radio, from reaching the
    // next one.
    ~AICatalogueConsoleTest() override { Module().reset(); }

    // Runs one line with full access, so an answer never depends on the access level, and returns
    // the text the console wrote.
    std::string line(const std::string& text)
    {
        std::string answer;
        console.handleCommand(text, answer, mox2::fullAccess);
        return answer;
    }

    mox2::io::OldConsole console;
};

TEST_F(AICatalogueConsoleTest, TheFirstOfTwoNamesakesAnswersForThem)
{
    // The radio comes with the number of bots.
    EXPECT_EQ(line("aiSettings.setMaxNBots 4"), "");
    // The table does hold a form with three arguments, but the lookup stops at the one registered
    // first, which takes only one.
    EXPECT_EQ(line("AIRadio.subscribeToMessage RMRoger 5 0.3"), "Too many arguments, the max no of arguments is 1!");
}

TEST_F(AICatalogueConsoleTest, AGroupIsFoundUnderEitherSpelling)
{
    const mox2::ConsoleObject* command = mox2::mainConsoleObjects().getConsoleObject("AI", "init");
    ASSERT_NE(command, nullptr);
    // The object reports the lowered spelling even though it was asked for as "AI".
    EXPECT_STREQ(command->getObjectName(), "aI");
    // Case doesn't matter in the function name either, and the same object comes back.
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("ai", "INIT"), command);
    // A separate module object, closed without having been started; the registry must still return
    // the same command.
    vorn::qz::ai::Module module;
    module.close();
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("AI", "init"), command) << "close removes nothing";
}

TEST_F(AICatalogueConsoleTest, MisspelledNamesStandAsRegistered)
{
    // Case is ignored but the letters must match, so the corrected spelling on the next line finds
    // nothing. Scripts have to use the registered name.
    EXPECT_NE(mox2::mainConsoleObjects().getConsoleObject("AIStrategicArea", "DRAWVEAHICLESEARCHRADI"), nullptr);
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("AIStrategicArea", "drawVehicleSearchRadi"), nullptr);
}

} // namespace
} // namespace aitest
