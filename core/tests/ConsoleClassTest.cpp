// The generic bindings: argument reading and result texts per type, method
// defaults, properties over fields, variables and accessors, targets (global
// services and the active template), and the refusal of excess arguments.

#include "core/console/ConsoleClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "FakeConsoleCaller.h"

using namespace vorn::mox2;
using vorn::mox2::testing::FakeConsoleCaller;
using enum vorn::mox2::ConsoleName;

namespace {

struct TestVec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const TestVec3&) const = default;
};

} // namespace

// A specialization has to be declared in a namespace that encloses its template, hence the break
// between the two unnamed namespaces. It must also come before the first binding that uses
// TestVec3.
template <>
struct vorn::mox2::ConsoleValue<TestVec3> {
    static constexpr const char* typeName = "Math::Vec3";
    // Reads into a local array first, so out keeps its old value when the text does not read.
    static bool read(const std::string& text, TestVec3& out)
    {
        float v[3];
        if (!readConsoleFloats(text, v, 3))
            return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    static void write(std::ostream& out, const TestVec3& v)
    {
        const float f[3] = {v.x, v.y, v.z};
        writeConsoleFloats(out, f, 3);
    }
};

namespace {

// The hook is a plain function and cannot reach the fixture, so the messages are kept in a global
// that SetUp empties.
std::vector<std::string> g_warnings;
void collectWarning(const std::string& message)
{
    g_warnings.push_back(message);
}

// Captures binding warnings for the length of a test.
class ConsoleBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_warnings.clear();
        // The hook is shared by the whole process. The one in force is kept so that TearDown can
        // put it back for tests outside this fixture.
        previousHook = setConsoleWarningHook(&collectWarning);
    }
    void TearDown() override { setConsoleWarningHook(previousHook); }

    template <class... T>
    static std::string run(ConsoleObject& binding, T... texts)
    {
        // Calls execute() on the binding itself, without the name lookup and the checks that a
        // console caller makes first. With no texts the count is 0.
        std::vector<std::string> args{std::string(texts)...};
        return binding.execute(args.data(), static_cast<int>(args.size()));
    }

    // Bindings are constructed onto this list. As a fixture member it exists before the bindings a
    // test body declares and outlives them.
    std::list<ConsoleObject*> list;
    ConsoleWarningHook previousHook = nullptr;
};

// ---- The two commands of the debug group, declared as a module declares them.

struct RecordedDebugCall {
    int kind = -1;
    std::string category;
} g_debugCall;
void turnOnDebug(int kind, const std::string& category)
{
    g_debugCall = {kind, category};
}

struct FakeLoadStat {
    bool m_outputLoadStats = false;
};
// The target of outputLoadStats: while it is null the command is inactive, so tests switch the
// command on and off by setting this pointer.
FakeLoadStat* g_loadStat = nullptr;

// The list is a local static because the bindings below ask for it while globals are being
// initialized. It is built on the first call, and so is also destroyed after them.
std::list<ConsoleObject*>& coreList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// Gives its group name and access to the bindings declared after it. Globals in one source file
// are initialized from top to bottom, so moving it below the commands would leave them without the
// group.
SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", fullAccess);
ConsoleMethod<void(int, std::string), turnOnDebug> cmdTurnOnDebug{coreList(), Static, "turnOnDebug"};
// The null in the setter's place means that a new value goes straight into the field.
// consolePointee looks at g_loadStat on use, so the pointer may still be null here.
ConsoleProperty<bool, &FakeLoadStat::m_outputLoadStats, nullptr, consolePointee<g_loadStat>>
    cmdOutputLoadStats{coreList(), Dynamic, "outputLoadStats"};

// The module's init: one pass over its list. A registry of its own, since the
// core module's real "Debug" commands may be in the main one already.
ConsoleObjects& debugGroupRegistry()
{
    static ConsoleObjects registry;
    return registry;
}
bool registerDebugGroup()
{
    // The static makes registration happen once per process. Each test that needs the group calls
    // this function, so either can run alone, in any order or repeatedly.
    static const bool done = debugGroupRegistry().registerConsoleObjects(coreList());
    return done;
}

TEST_F(ConsoleBinding, WorkedExampleTurnOnDebug)
{
    ASSERT_TRUE(registerDebugGroup());
    EXPECT_STREQ(cmdTurnOnDebug.getObjectName(), "Debug");
    EXPECT_STREQ(cmdTurnOnDebug.getFunctionName(), "turnOnDebug");
    EXPECT_EQ(cmdTurnOnDebug.getType(), kConsoleMethod);
    EXPECT_EQ(cmdTurnOnDebug.getAccess(), fullAccess);
    // Two parameters without defaults make the least and the greatest count both 2.
    EXPECT_EQ(cmdTurnOnDebug.getMinNoArgs(), 2);
    EXPECT_EQ(cmdTurnOnDebug.getMaxNoArgs(), 2);
    EXPECT_STREQ(cmdTurnOnDebug.getReturnType(), "void");
    EXPECT_STREQ(cmdTurnOnDebug.getArgType(0), "int");
    EXPECT_STREQ(cmdTurnOnDebug.getArgType(1), "std::string");
    // An index past the last argument, or below zero, answers an empty text and not a null
    // pointer.
    EXPECT_STREQ(cmdTurnOnDebug.getArgType(2), "");
    EXPECT_STREQ(cmdTurnOnDebug.getArgType(-1), "");
    EXPECT_TRUE(cmdTurnOnDebug.isActive());
    EXPECT_FALSE(cmdTurnOnDebug.hasRange());
    EXPECT_EQ(cmdTurnOnDebug.getRange(), std::make_pair(0, 0));
    EXPECT_EQ(cmdTurnOnDebug.getRangeAsString(), std::make_pair(std::string(), std::string()));

    FakeConsoleCaller console{debugGroupRegistry()};
    // The caller finds group and command without regard to case. A void method answers an empty
    // text and reports no return value.
    EXPECT_EQ(console.call("DEBUG", "TURNONDEBUG", {"2", "X"}), "");
    EXPECT_EQ(g_debugCall.kind, 2);
    EXPECT_EQ(g_debugCall.category, "X");
    EXPECT_FALSE(cmdTurnOnDebug.hasReturnValue());
    EXPECT_EQ(console.call("Debug", "turnOnDebug", {"2"}),
              "Too few arguments, the min no of arguments is 2!");
}

TEST_F(ConsoleBinding, WorkedExampleOutputLoadStats)
{
    ASSERT_TRUE(registerDebugGroup());
    // Both commands were declared under "Debug", but the Dynamic one reports the group in lower
    // case and the Static one as written.
    EXPECT_STREQ(cmdOutputLoadStats.getObjectName(), "debug");
    EXPECT_TRUE(cmdOutputLoadStats.isDynamic());
    EXPECT_EQ(cmdOutputLoadStats.getType(), kConsoleProperty);
    // The argument count selects the direction: none reads the property, one writes it.
    EXPECT_EQ(cmdOutputLoadStats.getMinNoArgs(), 0);
    EXPECT_EQ(cmdOutputLoadStats.getMaxNoArgs(), 1);
    EXPECT_STREQ(cmdOutputLoadStats.getReturnType(), "bool");
    EXPECT_STREQ(cmdOutputLoadStats.getArgType(0), "bool");

    FakeConsoleCaller console{debugGroupRegistry()};
    g_loadStat = nullptr;
    EXPECT_EQ(console.call("debug", "outputLoadStats"), "Method is not active!");
    // Run around the caller while inactive: nothing happens.
    EXPECT_EQ(run(cmdOutputLoadStats), "");

    FakeLoadStat stat;
    g_loadStat = &stat;
    EXPECT_EQ(console.call("Debug", "outputLoadStats"), "0");
    EXPECT_TRUE(cmdOutputLoadStats.hasReturnValue());
    EXPECT_EQ(console.call("debug", "outputLoadStats", {"1"}), "");
    EXPECT_FALSE(cmdOutputLoadStats.hasReturnValue());
    EXPECT_TRUE(stat.m_outputLoadStats);
    // No command of this name was declared; the get prefix reaches the property, and the read
    // shows the 1 written just before.
    EXPECT_EQ(console.call("debug", "getOutputLoadStats"), "1");
    // stat dies with this test, so the global must not go on pointing at it.
    g_loadStat = nullptr;
}

// ---- Reading arguments and writing results, per type.

template <class A>
ConsoleValueOf<A> g_var{};

// Sets a fresh property of type A from `text`. Answers whether it read (no
// warning) and leaves the value in g_var<A>.
template <class A>
bool setFromText(const std::string& text)
{
    std::list<ConsoleObject*> list;
    // The binding is built anew for each call, so no value held from an earlier text can stand in
    // for one that fails to read.
    ConsoleProperty<A, &g_var<A>> binding{list, Static, "value"};
    // Compares counts, so warnings left from earlier calls do no harm. It relies on the fixture's
    // hook: without it a failed read would leave the count unchanged and look like a success.
    const size_t warningsBefore = g_warnings.size();
    std::string args[1] = {text};
    binding.execute(args, 1);
    return g_warnings.size() == warningsBefore;
}

// Reads through a read-only binding, which takes no arguments, so a null array with count 0 is
// enough. The call overwrites g_var<A>.
template <class A>
std::string textOf(const ConsoleValueOf<A>& value)
{
    std::list<ConsoleObject*> list;
    ConsoleReadOnly<A, &g_var<A>> binding{list, Static, "value"};
    g_var<A> = value;
    return binding.execute(nullptr, 0);
}

using UInt = ConsoleAs<unsigned int, "uint">;
using Word = ConsoleAs<std::string, "word">;

TEST_F(ConsoleBinding, ReadsArgumentsByType)
{
    struct IntCase {
        const char* text;
        bool reads;
        int value;
    };
    for (const IntCase& c : {IntCase{"42", true, 42}, IntCase{"-7", true, -7}, IntCase{" 12abc", true, 12},
                             IntCase{"abc", false, 0}, IntCase{"", false, 0},
                             IntCase{"2147483648", false, 0}}) {
        // 99 is none of the expected values, so a 0 afterwards shows that the binding did write
        // after a failed read. The last text is one above the greatest 32-bit int.
        g_var<int> = 99;
        EXPECT_EQ(setFromText<int>(c.text), c.reads) << c.text;
        // A fresh binding's held value is zero, so a failed read sets 0.
        EXPECT_EQ(g_var<int>, c.value) << c.text;
    }

    // A minus sign is accepted and wraps: -1 becomes 4294967295. One more than that maximum does
    // not read.
    EXPECT_TRUE(setFromText<UInt>("-1"));
    EXPECT_EQ(g_var<UInt>, 4294967295u);
    EXPECT_FALSE(setFromText<UInt>("4294967296"));

    EXPECT_TRUE(setFromText<float>("2.5"));
    EXPECT_EQ(g_var<float>, 2.5f);
    EXPECT_TRUE(setFromText<float>("1e3"));
    EXPECT_EQ(g_var<float>, 1000.f);
    EXPECT_FALSE(setFromText<float>("x1"));

    // A bool reads only as 0 or 1; words and other numbers are refused.
    for (const char* text : {"true", "2", "t"})
        EXPECT_FALSE(setFromText<bool>(text)) << text;
    EXPECT_TRUE(setFromText<bool>("1"));
    EXPECT_TRUE(g_var<bool>);
    EXPECT_TRUE(setFromText<bool>("0"));
    EXPECT_FALSE(g_var<bool>);

    EXPECT_TRUE(setFromText<char>("  q"));
    EXPECT_EQ(g_var<char>, 'q');

    // Word stops at the first blank, whereas a plain std::string argument keeps the whole text
    // with its blanks.
    EXPECT_TRUE(setFromText<Word>("  one two"));
    EXPECT_EQ(g_var<Word>, "one");

    for (const char* text : {"1/2/3", "1,2,3", "1 / 2 / 3", " 1/2/3 rest"}) {
        EXPECT_TRUE(setFromText<TestVec3>(text)) << text;
        EXPECT_EQ(g_var<TestVec3>, (TestVec3{1, 2, 3})) << text;
    }
    // Component by component: the separator is the next non-blank
    // character whatever it is, and a component that does not read repeats
    // the one before it; only a first component that does not read fails.
    const std::pair<const char*, TestVec3> partial[] = {
        {"5", {5, 5, 5}},         {"1/2", {1, 2, 2}},   {"1 2 3", {1, 3, 3}},
        {"1/x/3", {1, 1, 1}},     {"1/2/", {1, 2, 2}},  {"-1.5;2e1|0.25", {-1.5f, 20, 0.25f}},
    };
    // In "1 2 3" the character after 1 that is not blank is the 2, which is taken as the
    // separator; y then reads 3, and z finds nothing and repeats it. In "1/x/3" y repeats 1, and z
    // does too, as the 3 is not reached.
    for (const auto& [text, expected] : partial) {
        EXPECT_TRUE(setFromText<TestVec3>(text)) << text;
        EXPECT_EQ(g_var<TestVec3>, expected) << text;
    }
    for (const char* text : {"", "x/1/2", "/1/2/3"})
        EXPECT_FALSE(setFromText<TestVec3>(text)) << text;
}

TEST_F(ConsoleBinding, WritesResultsByType)
{
    EXPECT_EQ(textOf<int>(-5), "-5");
    EXPECT_EQ(textOf<UInt>(4294967295u), "4294967295");
    EXPECT_EQ(textOf<float>(0.1f), "0.1");
    EXPECT_EQ(textOf<float>(2.5f), "2.5");
    // Floats are written with six significant digits, so 1234567 turns into 1.23457e+06 and such a
    // value does not survive a round trip through text.
    EXPECT_EQ(textOf<float>(1234567.f), "1.23457e+06");
    EXPECT_EQ(textOf<float>(1.f / 3.f), "0.333333");
    EXPECT_EQ(textOf<double>(0.25), "0.25");
    EXPECT_EQ(textOf<bool>(true), "1");
    EXPECT_EQ(textOf<bool>(false), "0");
    EXPECT_EQ(textOf<char>('x'), "x");
    EXPECT_EQ(textOf<std::string>("  a b "), "  a b ");
    EXPECT_EQ(textOf<TestVec3>({1.5f, 0.f, -2.f}), "1.5/0/-2");
}

// ---- Methods: defaults, passed texts, kept values, results.

struct ReportCall {
    float threshold = 0;
    int depth = 0;
    bool sorted = false;
    std::string name;
};
// One entry per call that got through, so the size tells how often a bound function ran and the
// entries tell with which values.
std::vector<ReportCall> g_reports;
std::string report(float threshold, int depth, bool sorted)
{
    // The answer repeats the depth, so a test can see from the text alone whether the default or a
    // typed value arrived.
    g_reports.push_back({threshold, depth, sorted, {}});
    return "report " + std::to_string(depth);
}
bool reportFile(const std::string& name, float threshold, int depth, bool sorted)
{
    g_reports.push_back({threshold, depth, sorted, name});
    return true;
}
int g_activeMemberId = 0;
int activeMemberId()
{
    return g_activeMemberId;
}
int g_selected = -1;
void selectMember(int id)
{
    g_selected = id;
}

TEST_F(ConsoleBinding, MethodDefaultsStandInForMissingTrailingArguments)
{
    // The values after the name are defaults for the last parameters. Three of them for three
    // parameters bring the least count down to 0.
    ConsoleMethod<std::string(float, int, bool), report> cmd{list, Dynamic, "report", 0.004f, 16, true};
    EXPECT_EQ(cmd.getMinNoArgs(), 0);
    EXPECT_EQ(cmd.getMaxNoArgs(), 3);
    EXPECT_STREQ(cmd.getReturnType(), "std::string");

    g_reports.clear();
    EXPECT_EQ(run(cmd), "report 16");
    EXPECT_TRUE(cmd.hasReturnValue());
    // Two texts fill the first two parameters, and the default true still fills the third.
    EXPECT_EQ(run(cmd, "0.5", "4"), "report 4");
    EXPECT_EQ(run(cmd, "0.5", "4", "0"), "report 4");
    ASSERT_EQ(g_reports.size(), 3u);
    EXPECT_FLOAT_EQ(g_reports[0].threshold, 0.004f);
    EXPECT_TRUE(g_reports[0].sorted);
    EXPECT_FLOAT_EQ(g_reports[1].threshold, 0.5f);
    EXPECT_TRUE(g_reports[1].sorted);
    EXPECT_FALSE(g_reports[2].sorted);

    // A default computed at call time.
    ConsoleMethod<void(int), selectMember> select{list, Dynamic, "select", activeMemberId};
    // Set after the binding was built, so the 7 can arrive only if activeMemberId is called when
    // the command runs.
    g_activeMemberId = 7;
    run(select);
    EXPECT_EQ(g_selected, 7);
    run(select, "3");
    EXPECT_EQ(g_selected, 3);
}

TEST_F(ConsoleBinding, TextArgumentsArriveAsGivenAndBadNumbersKeepTheirLastValue)
{
    // Applies to the bindings built after it, which is why the warning below starts with the group
    // name, in lower case.
    SetConsoleClassDefaults group("Profiler", fullAccess);
    // Three defaults for four parameters leave the first, the name, as the only required one.
    ConsoleMethod<bool(std::string, float, int, bool), reportFile> cmd{list, Dynamic, "reportFile", 0.004f,
                                                                        16, true};
    EXPECT_EQ(cmd.getMinNoArgs(), 1);
    g_reports.clear();
    EXPECT_EQ(run(cmd, "  my file.txt ", "0.25"), "1");
    EXPECT_TRUE(g_warnings.empty());
    // "abc" does not read as float, so the binding passes the 0.25 held from the call before, not
    // the default 0.004. The function still runs, and the warning counts arguments from 1.
    EXPECT_EQ(run(cmd, "b", "abc"), "1");
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].name, "  my file.txt ");
    EXPECT_FLOAT_EQ(g_reports[1].threshold, 0.25f);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0], "profiler.reportFile: argument 2 \"abc\" does not read as float; it keeps its last value");
}

// An exact number that does not read whole as typed runs nothing: the value
// in force stays, and the line names what was typed and, for a property,
// the value in force. A later call runs with its own values.
TEST_F(ConsoleBinding, ExactArgumentsThatDoNotReadRunNothing)
{
    SetConsoleClassDefaults group("Profiler", fullAccess);
    using ExactU = ConsoleExact<UInt>;
    // ConsoleExact changes how the text is read but not the type name shown: getArgType still
    // answers "int".
    ConsoleProperty<ConsoleExact<int>, &g_var<int>> limit{list, Dynamic, "limit"};
    ConsoleMethod<bool(std::string, ConsoleExact<float>, ExactU, ConsoleExact<bool>), reportFile> cmd{
        list, Dynamic, "reportFile", 0.004f, 16u, true};
    EXPECT_STREQ(limit.getArgType(0), "int");
    EXPECT_STREQ(cmd.getArgType(2), "uint");
    g_var<int> = 12;
    // The plain int reader takes the leading number of " 12abc"; the exact one refuses text left
    // over after the number, as in "20x5" and " 7 kg". Fractions, exponents, values out of range
    // and an empty text are refused too.
    for (const char* text : {"abc", "1e3", "0x10", "20x5", "20x", " 7 kg", "3.7", "4294967296", ""}) {
        g_warnings.clear();
        EXPECT_EQ(run(limit, text), "") << text;
        EXPECT_EQ(g_var<int>, 12) << text;
        ASSERT_EQ(g_warnings.size(), 1u) << text;
        EXPECT_EQ(g_warnings[0], std::string("profiler.limit: argument 1 \"") + text +
                                     "\" does not read as int; the command is not run, what it sets keeps the "
                                     "value in force: 12");
    }
    g_warnings.clear();
    // A fraction of zero leaves a whole number, so "3.0" reads as 3.
    EXPECT_EQ(run(limit, "3.0"), "");
    EXPECT_EQ(g_var<int>, 3);
    EXPECT_TRUE(g_warnings.empty());

    g_reports.clear();
    // A good call first, so that held values exist. The refused calls below must not run the
    // function with them.
    EXPECT_EQ(run(cmd, "a", "0.25", "7", "0"), "1");
    g_warnings.clear();
    for (const auto& args : {std::vector<std::string>{"b", "1e3 5"}, {"c", "0.5", "-1"}, {"d", "0.5", "7", "1x"}}) {
        // execute() takes a plain array of strings. Four places are enough, as the longest case
        // gives four arguments.
        std::string given[4];
        std::copy(args.begin(), args.end(), given);
        EXPECT_EQ(cmd.execute(given, static_cast<int>(args.size())), "") << args[0];
        EXPECT_FALSE(cmd.hasReturnValue());
    }
    ASSERT_EQ(g_reports.size(), 1u);
    // A method reads back nothing: its line names no value in force.
    ASSERT_EQ(g_warnings.size(), 3u);
    EXPECT_EQ(g_warnings[2], "profiler.reportFile: argument 4 \"1x\" does not read as bool; the command is not "
                             "run, what it sets keeps the value in force");
    // The same spelling that the exact int refused is a valid float, and the refusals before it do
    // not block this call.
    EXPECT_EQ(run(cmd, "e", "1e3"), "1");
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_FLOAT_EQ(g_reports[1].threshold, 1000.0f);
    EXPECT_EQ(g_reports[1].name, "e");
}

// Overloads and commands that answer something of their own go through a lambda.
TEST_F(ConsoleBinding, LambdaBindingsAndRenamedResultTypes)
{
    // The signature in the first argument decides the type names shown and how texts are read; the
    // lambda only has to accept and return values that convert.
    ConsoleMethod<UInt(std::string), [](const std::string& name) { return unsigned(name.size()); }> cmd{
        list, Dynamic, "startTimer"};
    EXPECT_STREQ(cmd.getReturnType(), "uint");
    EXPECT_EQ(run(cmd, "abcd"), "4");

    // An empty string is still an answer: the text looks like that of a void method, but
    // hasReturnValue() tells the two apart.
    ConsoleMethod<std::string(), [] { return std::string(); }> empty{list, Static, "resetDiffAllocations"};
    EXPECT_EQ(run(empty), "");
    EXPECT_TRUE(empty.hasReturnValue());
}

TEST_F(ConsoleBinding, ResultThatOnlyNamesATypeRunsAndAnswersNothing)
{
    // The lambda is a template argument and cannot capture, so its counter has to be static.
    static int calls;
    calls = 0; // the same count in every repetition of the test
    ConsoleMethod<ConsoleAs<void, "bool">(std::string), [](const std::string&) { ++calls; }> cmd{list, Dynamic,
                                                                                                 "runLevel"};
    EXPECT_STREQ(cmd.getReturnType(), "bool");
    EXPECT_EQ(cmd.getMinNoArgs(), 1);
    EXPECT_EQ(run(cmd, "level"), "");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cmd.hasReturnValue());
    EXPECT_EQ(cmd.getReturnValueAsString(), "");
}

// ---- Targets.

struct FakeProfiler {
    bool enabled = false;
    int lastTimer = -1;
    bool getEnable() const { return enabled; }
    void setEnable(bool on) { enabled = on; }
    void enableTimer(int id) { lastTimer = id; }
    // Returns a C string although the binding declares std::string, so the result is converted on
    // the way out.
    const char* name() const { return "main profiler"; }
};
FakeProfiler* g_profiler = nullptr;
FakeProfiler g_consoleProfiler;

TEST_F(ConsoleBinding, ServiceTargetsDecideActivity)
{
    // consolePointee follows a global pointer and makes the command inactive while that is null.
    // consoleGlobal, used for name, binds an object that exists throughout, so that command is
    // active without any setup.
    ConsoleMethod<void(int), &FakeProfiler::enableTimer, consolePointee<g_profiler>> enableTimer{
        list, Dynamic, "enableTimer"};
    ConsoleProperty<bool, &FakeProfiler::getEnable, &FakeProfiler::setEnable, consolePointee<g_profiler>>
        enable{list, Dynamic, "enable"};
    ConsoleReadOnly<std::string, &FakeProfiler::name, consoleGlobal<g_consoleProfiler>> name{list, Dynamic,
                                                                                              "name"};

    g_profiler = nullptr;
    EXPECT_FALSE(enableTimer.isActive());
    EXPECT_FALSE(enable.isActive());
    EXPECT_EQ(run(enableTimer, "3"), "");
    EXPECT_EQ(run(enable), "");
    EXPECT_FALSE(enable.hasReturnValue());

    FakeProfiler profiler;
    g_profiler = &profiler;
    EXPECT_TRUE(enableTimer.isActive());
    run(enableTimer, "3");
    EXPECT_EQ(profiler.lastTimer, 3);
    EXPECT_EQ(run(enable), "0");
    // One argument goes through setEnable and answers nothing; the read after it goes through
    // getEnable.
    EXPECT_EQ(run(enable, "1"), "");
    EXPECT_TRUE(profiler.enabled);
    EXPECT_EQ(run(enable), "1");
    // Cleared while the bindings still exist, because they follow the pointer on each use and
    // profiler is a local object.
    g_profiler = nullptr;

    EXPECT_TRUE(name.isActive());
    EXPECT_EQ(name.getMaxNoArgs(), 0);
    EXPECT_EQ(run(name), "main profiler");
}

struct FakeSpawnTemplate {
    int m_rollingSpawnTeam = 0;
    TestVec3 m_spawnRotation;
    void setSpawnRotation(const TestVec3& r) { m_spawnRotation = r; }
};
constexpr unsigned int kSpawnTemplateId = 38045;
FakeSpawnTemplate g_template;
// The result is an untyped pointer, so only the id ties it to a type: it must point to a
// FakeSpawnTemplate whenever the id is kSpawnTemplateId. Another id gets null, which means no such
// template is active.
void* lookupTemplate(unsigned int classId)
{
    return classId == kSpawnTemplateId ? &g_template : nullptr;
}
constexpr auto spawnTemplate = consoleActiveTemplate<FakeSpawnTemplate, kSpawnTemplateId>;

TEST_F(ConsoleBinding, TemplateCommandsActOnTheActiveTemplate)
{
    SetConsoleClassDefaults group("ObjectTemplate", fullAccess);
    // The team is written directly into the field, while the rotation below goes through a member
    // function; both ask for the active template at the time of the call.
    ConsoleProperty<int, &FakeSpawnTemplate::m_rollingSpawnTeam, nullptr, spawnTemplate> team{
        list, Dynamic, "rollingSpawnTeam"};
    ConsoleMethod<void(TestVec3), &FakeSpawnTemplate::setSpawnRotation, spawnTemplate> rotation{
        list, Dynamic, "setSpawnRotation"};
    ConsoleObjects registry;
    registry.registerConsoleObjects(list);
    FakeConsoleCaller console{registry};

    // No world library yet: no template is ever active.
    EXPECT_EQ(console.call("ObjectTemplate", "rollingSpawnTeam"), "Method is not active!");

    // The lookup is global, so the previous one is kept and put back below; otherwise templates
    // would stay active for later tests.
    const ActiveTemplateLookup previous = setActiveTemplateLookup(&lookupTemplate);
    EXPECT_EQ(console.call("objectTemplate", "rollingSpawnTeam", {"2"}), "");
    EXPECT_EQ(g_template.m_rollingSpawnTeam, 2);
    EXPECT_EQ(console.call("objectTemplate", "getRollingSpawnTeam"), "2");
    EXPECT_EQ(console.call("objectTemplate", "setSpawnRotation", {"0,90,0"}), "");
    EXPECT_EQ(g_template.m_spawnRotation, (TestVec3{0, 90, 0}));
    setActiveTemplateLookup(previous);
    EXPECT_FALSE(team.isActive());
}

// ---- Set-only values and the argument limit.

int g_setOnly = 0;
std::vector<int> g_tenArgs;
void takeTen(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j)
{
    g_tenArgs = {a, b, c, d, e, f, g, h, i, j};
}

TEST_F(ConsoleBinding, SetOnlyValueWritesAndNeverAnswers)
{
    // Doubling the value shows that the lambda ran: 21 arrives and 42 is stored.
    ConsoleSetOnly<int, [](int v) { g_setOnly = v * 2; }> cmd{list, Static, "target"};
    EXPECT_EQ(cmd.getMinNoArgs(), 1);
    EXPECT_EQ(cmd.getMaxNoArgs(), 1);
    EXPECT_STREQ(cmd.getReturnType(), "int");
    EXPECT_EQ(run(cmd, "21"), "");
    EXPECT_EQ(g_setOnly, 42);
    // Without an argument there is nothing to set and nothing to read, so the call answers an
    // empty text.
    EXPECT_EQ(run(cmd), "");
    EXPECT_FALSE(cmd.hasReturnValue());
}

TEST_F(ConsoleBinding, RefusesMoreArgumentsThanDeclared)
{
    ConsoleMethod<void(int, int, int, int, int, int, int, int, int, int), takeTen> ten{list, Static, "ten"};
    EXPECT_EQ(ten.getMaxNoArgs(), 10);
    run(ten, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10");
    EXPECT_EQ(g_tenArgs, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    g_tenArgs.clear();
    g_warnings.clear();
    // An eleventh argument refuses the whole call with one warning; the first ten are not passed
    // on.
    EXPECT_EQ(run(ten, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"), "");
    EXPECT_TRUE(g_tenArgs.empty());
    EXPECT_EQ(g_warnings.size(), 1u);

    // A property takes one argument at most; its last answer is dropped.
    g_var<int> = 4;
    ConsoleProperty<int, &g_var<int>> value{list, Static, "value"};
    EXPECT_EQ(run(value), "4");
    // The surplus argument stops the write as well, so the value stays 4 and does not become 1.
    // The "4" answered just before must not remain as a result.
    EXPECT_EQ(run(value, "1", "2"), "");
    EXPECT_FALSE(value.hasReturnValue());
    EXPECT_EQ(g_var<int>, 4);
    std::string arg = "5";
    // A negative count, or a count of 1 with no array, is turned away before any text is read, and
    // the value stays as it was.
    EXPECT_EQ(value.execute(&arg, -1), "");
    EXPECT_EQ(value.execute(nullptr, 1), "");
    EXPECT_EQ(g_var<int>, 4);
}

} // namespace
