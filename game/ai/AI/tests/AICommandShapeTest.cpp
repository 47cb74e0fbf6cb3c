/*
 * Defines small console commands that echo their arguments and checks how the command templates
 * read texts, write results, pick a call by argument count and follow the AI main object. The
 * commands are globals that file themselves in one list when they are constructed. Most tests run
 * them directly through run(); the last one registers the list and goes through the console by
 * name. Commands keep parsed values between runs, so the order of runs on the same command
 * matters.
 */
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/AIMain.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using enum mox2::ConsoleName;

// Commands over the AI's value types that answer what they were given, so
// that the answer shows what an argument text read as. Each has its own
// parse values, as every command has.
std::list<mox2::ConsoleObject*>& shapeList()
{
    // Built on the first call, which the first command below makes while it is being constructed.
    // The list therefore exists before any command needs it and is destroyed after them.
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

std::string mapPosText(const MapPos& p)
{
    // Prints all three coordinates, so a part left out of the argument text is visible in the
    // answer.
    std::ostringstream out;
    out << p.x << ',' << p.y << ',' << p.z;
    return out.str();
}

template <class L>
std::string listText(const L& items)
{
    // Brackets around each item show where one ends and the next begins; an empty list gives an
    // empty text.
    std::ostringstream out;
    for (const auto& item : items)
        out << '[' << item << ']';
    return out.str();
}
std::string pointsText(const std::list<mox2::Vec2>& points)
{
    std::ostringstream out;
    for (const mox2::Vec2& p : points)
        out << '[' << p.x << '/' << p.y << ']';
    return out.str();
}

// Has to stand before the commands: globals in one file are constructed in order, and the commands
// after it take their group name and access from it, as the last test checks.
mox2::SetConsoleClassDefaults shapeMarker("AIShape", mox2::fullAccess);
ConsoleMethod<int(int), [](int v) { return v; }> echoInt{shapeList(), Dynamic, "echoInt"};
// Does the same as echoInt but is a separate command. Given "x" as its first text it answers 0,
// while echoInt answers its earlier 5, so the kept value belongs to the command and not to the
// type.
ConsoleMethod<int(int), [](int v) { return v; }> freshInt{shapeList(), Dynamic, "freshInt"};
// Reads numbers, not words: "true" leaves the value as it was, so it answers 0 at first and 1
// after a "1" has been read.
ConsoleMethod<bool(bool), [](bool v) { return v; }> echoBool{shapeList(), Dynamic, "echoBool"};
ConsoleMethod<AIUInt(AIUInt), [](unsigned v) { return v; }> echoUInt{shapeList(), Dynamic, "echoUInt"};
ConsoleMethod<float(float), [](float v) { return v; }> echoFloat{shapeList(), Dynamic, "echoFloat"};
ConsoleMethod<double(double), [](double v) { return v; }> echoDouble{shapeList(), Dynamic, "echoDouble"};
// A short text repeats its last number: "1/2" after "1,2,3" gives 1/2/2, not the old 3 at the end.
// Commas and slashes both separate.
ConsoleMethod<AIMoxVec3(AIMoxVec3), [](const mox2::Vec3& v) { return v; }> echoVec3{shapeList(), Dynamic,
                                                                                     "echoVec3"};
ConsoleMethod<AIVec3(AIVec3), [](const mox2::Vec3& v) { return v; }> echoShortVec3{shapeList(), Dynamic,
                                                                                  "echoShortVec3"};
ConsoleMethod<AIPos2(AIMoxPos2), [](const mox2::Pos2& v) { return v; }> echoPos2{shapeList(), Dynamic,
                                                                                "echoPos2"};
// Unlike the other vectors, missing or unreadable parts become 0 and nothing is kept from before.
// Fractions are cut towards zero (-2.7 gives -2), and numbers too large for an int stop at its
// limits.
ConsoleMethod<std::string(AIMapPos), mapPosText> echoMapPos{shapeList(), Dynamic, "echoMapPos"};
// Reading stops at the first item that is not a number: "3/5/x/7" gives 3 and 5, and the 7 after
// it is lost.
ConsoleMethod<std::string(AIUIntList), listText<AIUIntList>> echoUIntList{shapeList(), Dynamic, "echoUIntList"};
// A comma separates the points, a slash the two coordinates within one.
ConsoleMethod<std::string(AIVec2List), pointsText> echoPoints{shapeList(), Dynamic, "echoPoints"};
ConsoleMethod<std::string(std::string), [](const std::string& v) { return "<" + v + ">"; }> echoText{
    shapeList(), Dynamic, "echoText"};
ConsoleMethod<int(CombatStrengthType), [](CombatStrengthType v) { return static_cast<int>(v); }> echoStrength{
    shapeList(), Dynamic, "echoStrength"};
ConsoleMethod<AIMoxInput(AIInput), [](AIPlayerInput v) { return v; }> echoInput{shapeList(), Dynamic, "echoInput"};
ConsoleMethod<AIKitType(AIKitType), [](qz::KitType v) { return v; }> echoKit{shapeList(), Dynamic, "echoKit"};
// Takes a plain int and casts it, so the test can also hand over a number that has no status name,
// such as 17.
ConsoleMethod<statusmap::Status(int), [](int v) { return static_cast<statusmap::Status>(v); }> echoStatus{
    shapeList(), Dynamic, "echoStatus"};
ConsoleMethod<AIVec2(), [] { return mox2::Vec2(0.5f, -2.0f); }> giveVec2{shapeList(), Dynamic, "giveVec2"};

// A value, a setter that keeps no result, and the count-dispatched calls.
float g_value = 0.0f;
std::vector<std::string> g_calls;
ConsoleProperty<float, &g_value> value{shapeList(), Dynamic, "value"};
// Names a result type but answers nothing. The sum is stored in g_value, so a test can still see
// that the call took place.
ConsoleMethod<AINoResult<"std::string">(float, float), [](float a, float b) { g_value = a + b; }> setNoAnswer{
    shapeList(), Dynamic, "setNoAnswer"};
// The lambda receives as many arguments as the text had, starting from the minimum of 0 given in
// the template. Without one it acts as a getter, with one as a setter, and g_calls records which
// branch ran.
ConsoleMethodByCount<bool(bool), 0,
                     [](const auto&... on) {
                         if constexpr (sizeof...(on) == 0) {
                             g_calls.push_back("get");
                             return false;
                         } else {
                             g_calls.push_back("set");
                             return (on && ...);
                         }
                     }>
    lodEnable{shapeList(), Dynamic, "lodEnable"};
// Takes five or six arguments, so two or three points. It records the count the caller stated next
// to the number of points that arrived, which must agree.
ConsoleMethodByCount<void(int, float, int, AIMoxVec3, AIMoxVec3, AIMoxVec3), 5,
                     [](int, float, int count, const auto&... points) {
                         g_calls.push_back(std::to_string(count) + ":" + std::to_string(sizeof...(points)));
                     }>
    patrol{shapeList(), Dynamic, "patrol"};
// Active while the AI main object exists.
ConsoleMethod<int(), [](AIMain&) { return 1; }, aiMainTarget> needsMain{shapeList(), Dynamic, "needsMain"};

// The arguments are taken by value because execute() is given a pointer into the vector and its
// count.
std::string run(mox2::ConsoleObject& command, std::vector<std::string> args)
{
    return command.execute(args.data(), static_cast<int>(args.size()));
}

// A run of one command: each argument text and the answer it must give.
struct Reading {
    mox2::ConsoleObject* command;
    const char* text;
    const char* answer;
};

// The rows depend on each other. For echoInt, "x" after "5" answers 5 again, "12abc" reads its
// leading 12, and 99999999999 does not fit an int, so 12 stays. Moving or removing a row can
// change what the rows after it must answer.
TEST(AICommandShapeTest, ArgumentTextsReadByTheirRegisteredType)
{
    // In order: a text that does not read keeps the last reading.
    const Reading readings[] = {
        {&echoInt, "5", "5"},
        {&echoInt, "x", "5"},
        {&echoInt, "12abc", "12"},
        {&echoInt, "99999999999", "12"},
        {&echoInt, "-7", "-7"},
        {&freshInt, "x", "0"},
        {&echoBool, "true", "0"},
        {&echoBool, "1", "1"},
        {&echoBool, "true", "1"},
        {&echoBool, "2", "1"},
        {&echoBool, "0", "0"},
        {&echoUInt, "-1", "4294967295"},
        {&echoFloat, "1.5x", "1.5"},
        {&echoDouble, "2.25", "2.25"},
        {&echoVec3, "1,2,3", "1/2/3"},
        {&echoVec3, "1/2", "1/2/2"},
        {&echoVec3, "7", "7/7/7"},
        {&echoVec3, "x", "7/7/7"},
        {&echoShortVec3, "4 / 5 / 6", "4/5/6"},
        {&echoPos2, "3/4", "3/4"},
        {&echoPos2, "3,4", "3/4"},
        {&echoPos2, "9", "9/9"},
        {&echoMapPos, "1.9/-2.7", "1,-2,0"},
        {&echoMapPos, "3", "3,0,0"},
        {&echoMapPos, "x", "0,0,0"},
        {&echoMapPos, "1e20/-1e20/nan", "2147483647,-2147483648,0"},
        {&echoUIntList, "3/5/7", "[3][5][7]"},
        {&echoUIntList, "4", "[4]"},
        {&echoUIntList, "3/5/x/7", "[3][5]"},
        {&echoPoints, "10/20,30.5/40", "[10/20][30.5/40]"},
        {&echoPoints, "1/2", "[1/2]"},
        {&echoText, "a 12 b!", "<a 12 b!>"},
        {&echoStrength, "CSTAir", "4"},
        {&echoStrength, "All", "6"},
        {&echoInput, "PIFire", "PIFire"},
        {&echoInput, "c_PIFire", ""},
        {&echoKit, "KTAssault", "KTAssault"},
        {&echoKit, "2", "KTAT"},
    };
    for (const Reading& r : readings)
        EXPECT_EQ(run(*r.command, {r.text}), r.answer)
            << r.command->getFunctionName() << " given \"" << r.text << '"';
}

TEST(AICommandShapeTest, ResultsInTheStreamsDefaultForms)
{
    // Streams write six significant digits by default: 100000 just fits, while 1234567 is rounded
    // and changes to the exponent form.
    const std::pair<const char*, const char*> floats[] = {
        {"0.1", "0.1"}, {"1234567", "1.23457e+06"}, {"100000", "100000"}, {"1e9", "1e+09"}, {"-0.5", "-0.5"}};
    for (const auto& [text, answer] : floats)
        EXPECT_EQ(run(echoFloat, {text}), answer) << text;
    EXPECT_EQ(run(echoVec3, {"1/2.5/-3"}), "1/2.5/-3");
    EXPECT_EQ(run(giveVec2, {}), "0.5/-2");
    EXPECT_EQ(run(echoStatus, {"1"}), "Hostile");
    EXPECT_EQ(run(echoStatus, {"17"}), "Unknown");
    EXPECT_EQ(run(echoKit, {"NoSuchKit"}), "") << "a kit without a name writes nothing";
}

// Given an argument the property sets its value and answers nothing; without one it answers the
// value. hasReturnValue() describes the latest run, so it has to be asked right after the run it
// is about.
TEST(AICommandShapeTest, PropertiesSetSilentlyAndAResultlessSetterAnswersNothing)
{
    EXPECT_EQ(run(value, {"2.5"}), "");
    EXPECT_FALSE(value.hasReturnValue());
    EXPECT_EQ(run(value, {}), "2.5");
    EXPECT_TRUE(value.hasReturnValue());
    EXPECT_EQ(run(setNoAnswer, {"1", "2"}), "");
    EXPECT_FALSE(setNoAnswer.hasReturnValue());
    EXPECT_EQ(g_value, 3.0f) << "the setter ran";
    EXPECT_STREQ(setNoAnswer.getReturnType(), "std::string");
}

TEST(AICommandShapeTest, EachArgumentCountMakesItsOwnCall)
{
    // The list is shared by all commands here, and the test compares it as a whole.
    g_calls.clear();
    EXPECT_EQ(run(lodEnable, {}), "0");
    EXPECT_EQ(run(lodEnable, {"1"}), "1");
    EXPECT_EQ(run(lodEnable, {"1", "1"}), "") << "a count outside 0 to 1 calls nothing";
    EXPECT_EQ(run(patrol, {"0", "5", "2", "1/1/1", "2/2/2"}), "");
    EXPECT_EQ(run(patrol, {"0", "5", "3", "1/1/1", "2/2/2", "3/3/3"}), "");
    EXPECT_EQ(run(patrol, {"0", "5", "1", "1/1/1"}), "");
    // Six runs, four entries: the two arguments for lodEnable lie above its maximum and the four
    // for patrol below its minimum of five, so neither reached its lambda.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"get", "set", "2:2", "3:3"}));
    EXPECT_EQ(lodEnable.getMinNoArgs(), 0);
    EXPECT_EQ(lodEnable.getMaxNoArgs(), 1);
    EXPECT_EQ(patrol.getMinNoArgs(), 5);
    EXPECT_EQ(patrol.getMaxNoArgs(), 6);
    // Arguments count from 0, so 5 is the last of the six and 6 lies past the end and gives an
    // empty text.
    EXPECT_STREQ(patrol.getArgType(5), "mox2::Vec3");
    EXPECT_STREQ(patrol.getArgType(6), "");
}

TEST(AICommandShapeTest, ACommandFollowsTheAIMainObjectAndTheConsoleSaysSo)
{
    // Filed under the group's name with its first letter lower-cased, found
    // under either spelling.
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(shapeList());
    // The result is kept in a static, so the list is registered once per process even if the test
    // is repeated.
    ASSERT_TRUE(registered);
    EXPECT_STREQ(needsMain.getObjectName(), "aIShape");
    EXPECT_TRUE(needsMain.isDynamic());
    EXPECT_EQ(needsMain.getAccess(), mox2::fullAccess);
    mox2::io::OldConsole console;
    std::string text;
    // The test needs to start without an AI main object; one left over would make the command
    // active too early.
    ASSERT_EQ(IAIMain::instance, nullptr);
    EXPECT_FALSE(needsMain.isActive());
    // The console answers 2 for a command that is not active and 0 for one that ran; the text
    // carries the reason or the result.
    EXPECT_EQ(console.handleCommand("AIShape.needsMain", text, mox2::fullAccess), 2);
    EXPECT_EQ(text, "Method is not active!");
    {
        // The object lives for this block alone. The command turns active with its construction
        // and inactive again at the closing brace, without being registered anew.
        AIMain main;
        EXPECT_TRUE(needsMain.isActive());
        EXPECT_EQ(console.handleCommand("AIShape.needsMain", text, mox2::fullAccess), 0);
        EXPECT_EQ(text, "1");
    }
    EXPECT_FALSE(needsMain.isActive()) << "asked again at every lookup";
    // The group is found in all lower case too.
    console.handleCommand("aishape.echoInt 41", text, mox2::fullAccess);
    EXPECT_EQ(text, "41");
    console.handleCommand("AIShape.echoInt 1 2", text, mox2::fullAccess);
    // Here the console checks the count itself and explains the error, whereas a command run
    // directly with too many arguments just answers an empty text.
    EXPECT_EQ(text, "Too many arguments, the max no of arguments is 1!");
}

} // namespace
} // namespace aitest
