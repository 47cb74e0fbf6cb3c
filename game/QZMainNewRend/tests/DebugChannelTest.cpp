// Where the driver's debug callback sends each kind of message, the
// silencing switches, the script-line suffix and its masking of secrets.

#include <fcntl.h>

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "DriverTestSupport.h"
#include "console/Console.h"
#include "core/console/ConsoleClass.h"
#include "core/diagnostics/AuditLine.h"
#include "core/diagnostics/Debug.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"

using namespace vorn;
using drivertest::ErrorCapture;

namespace {

// Raises messages through Debug, auditLine and console scripts, and checks which of three places
// they reach: captured standard error, the console's lines and engine.log. The DebugChannel
// fixture installs the driver's callbacks, hands its Setup a fresh log file and puts the default
// callbacks back afterwards. Messages must be raised before engineLog() is called, because it
// closes the log to read it. Expected texts take their category from category(), whose temporary
// callback leaves it in the string kept here.
std::string& lastCategory()
{
    static std::string text;
    return text;
}

// A command that raises a warning, run from scripts to test the suffix.
void warnOnce(std::string)
{
    mox2::Debug(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 7, "") << "probe warning";
}

std::list<mox2::ConsoleObject*>& probeList()
{
    // Made on first use, so the list exists when the command objects below are initialised with
    // it.
    static std::list<mox2::ConsoleObject*> list;
    return list;
}
using enum mox2::ConsoleName;
// Objects in one source file are initialised from top to bottom, so this one is built before the
// two commands that follow.
mox2::SetConsoleClassDefaults probefullAccessSetConsoleClassDefaults("probe", mox2::fullAccess);
mox2::ConsoleMethod<void(std::string), warnOnce> cmdWarn{probeList(), Static, "warn"};
// Runs the same function as "warn", so only the command's name can account for its arguments being
// masked.
mox2::ConsoleMethod<void(std::string), warnOnce> cmdPassword{probeList(), Static, "setServerPassword"};

void registerProbe()
{
    // Two tests call this in one process; the static makes the registration happen once.
    static const bool done = mox2::mainConsoleObjects().registerConsoleObjects(probeList());
    (void)done;
}

// The category the core gives a source path (it splits at backslashes).
std::string category(const std::string& path)
{
    std::string seen;
    const auto catch_ = [](mox2::DebugType, const std::string& cat, const std::string&, int, const std::string&,
                           const std::string&, const std::string&) { lastCategory() = cat; };
    (void)seen;
    // The probe message goes to the temporary callback and so adds nothing to the outputs under
    // test. The driver's callback is then installed whatever stood there before, so call this only
    // after initDebugCallBack().
    mox2::setDebugCallback(mox2::DT_Debug, catch_);
    mox2::Debug(mox2::DT_Debug, path, 1, "") << "";
    mox2::setDebugCallback(mox2::DT_Debug, qz::debugCallback);
    return lastCategory();
}

std::string consoleText()
{
    // The console belongs to the process and not to the fixture, so the tests look for a piece of
    // this text instead of comparing the whole.
    std::vector<std::string> lines;
    mox2::io::mainConsole->getLines(200, lines);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

class DebugChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        setup.initDebugCallBack();
        const int fd = ::open("engine.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A fatal failure in SetUp keeps the test body from running without a log.
        ASSERT_GE(fd, 0);
        // The log takes the descriptor over, so the fixture closes it through m_engineLog and
        // never directly.
        setup.m_engineLog.adopt(fd);
    }
    void TearDown() override { drivertest::restoreDefaultDebugCallbacks(); }
    std::string engineLog()
    {
        // Messages raised after this are not in the text returned, so a test that needs it for
        // several checks keeps a copy.
        setup.m_engineLog.close();
        return TempDir::get("engine.log");
    }

    // Members are destroyed in reverse order, so the Setup goes first and the temporary folder
    // last.
    TempDir dir;
    ErrorCapture errors;
    qz::Setup setup;
};

} // namespace

TEST_F(DebugChannel, WarningGoesToStandardErrorAndConsole)
{
    mox2::Debug(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 12, "") << "low on space";
    // The category is the source file's folder as the core splits it.
    EXPECT_EQ(ErrorCapture::text(), "game/QZMainNewRend/Probe.cpp(12): Warning: " + category("game/QZMainNewRend/Probe.cpp") +
                                        ": low on space\n\n");
    EXPECT_NE(consoleText().find("Warning[" + category("game/QZMainNewRend/Probe.cpp") + "] : low on space"),
              std::string::npos);
    // A warning leaves no trace in the engine log; the tests below find plain log lines, asserts
    // and errors there.
    EXPECT_EQ(engineLog(), "");
}

// A status screen's terminal, with a screen or without one (output to a pipe).
class Terminal : public qz::StatusMonitorImpl {
public:
    explicit Terminal(bool screen) : m_screen(screen) {}
    bool shouldUpdate() override { return false; }
    void clearScreen() override {}
    // Minus one for both sizes stands for output without a screen; otherwise the screen is 80 by
    // 80.
    void getDimensions(int& columns, int& rows) override { columns = rows = m_screen ? 80 : -1; }
    void outputString(int, int, const std::string&) override {}
    void flushToScreen() override {}
    bool quit_p() override { return false; }

private:
    bool m_screen;
};

TEST_F(DebugChannel, TheStatusScreenTakesTheLogOnlyWhenItHasATerminal)
{
    setup.m_serverStatusMonitor = true;
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "a terminal" : "no terminal");
        // The second pass must end the first pass's monitor before the pointer is overwritten; the
        // call after the loop ends the last one.
        setup.destroyStatusMonitor();
        setup.m_statusMonitor = new qz::StatusMonitor(new Terminal(screen));
        ErrorCapture::text().clear();
        // The wording differs between passes because the console is not cleared: the first pass's
        // line would otherwise be found again in the second.
        const std::string line = std::string("seen ") + (screen ? "on the screen" : "on standard error");
        mox2::Debug(mox2::DT_Info, "game/QZMainNewRend/Probe.cpp", 4, "") << line;
        const bool onError = ErrorCapture::text().find(line) != std::string::npos;
        EXPECT_EQ(onError, !screen) << ErrorCapture::text();
        // The whole line in the console, which the screen shows.
        const std::string whole =
            "game/QZMainNewRend/Probe.cpp(4): Info: " + category("game/QZMainNewRend/Probe.cpp") + ": " + line;
        // The full form with file and line is in the console only when a screen shows it; without
        // one it goes to standard error.
        EXPECT_EQ(consoleText().find(whole) != std::string::npos, screen) << consoleText();
    }
    setup.destroyStatusMonitor();
}

TEST_F(DebugChannel, LogKindReachesOnlyTheEngineLog)
{
    mox2::Debug(mox2::DT_Log, "game/QZMainNewRend/Probe.cpp", 3, "") << "plain text";
    EXPECT_EQ(ErrorCapture::text(), "");
    // The log holds the bare text, with no file, line or category before it.
    EXPECT_EQ(engineLog(), "plain text\n");
}

TEST_F(DebugChannel, DisabledSilencesAllButAssertsAndErrors)
{
    setup.m_debugCallbackDisabled = true;
    for (mox2::DebugType kind : {mox2::DT_Debug, mox2::DT_Info, mox2::DT_Warning, mox2::DT_Log})
        mox2::Debug(kind, "game/QZMainNewRend/Probe.cpp", 1, "") << "hidden";
    EXPECT_EQ(ErrorCapture::text(), "");
    mox2::Debug(mox2::DT_Assert, "game/QZMainNewRend/Probe.cpp", 5, "x > 0") << "broken";
    // This works while the channel is disabled, because category() puts its own callback in place
    // of the driver's.
    const std::string cat = category("game/QZMainNewRend/Probe.cpp");
    EXPECT_EQ(ErrorCapture::text(), "game/QZMainNewRend/Probe.cpp(5): Assert: " + cat + ": (x > 0) broken\n\n");
    const std::string log = engineLog();
    // The same assert takes two shapes: one line with the expression in brackets on standard
    // error, and a record of labelled lines here.
    EXPECT_EQ(log, "Debug asertion failed!\n\nModule: " + cat + "\nFile: game/QZMainNewRend/Probe.cpp\n"
                   "Line: 5\n\nExpression: x > 0\nText: broken\n\n");
    EXPECT_EQ(log.find("hidden"), std::string::npos);
}

TEST_F(DebugChannel, DisabledKeepsTheRemoteAdministrationRecord)
{
    // An end user may silence the channel; logins and remote commands still
    // reach the operator, and a plain line raised meanwhile does not.
    setup.m_debugCallbackDisabled = true;
    mox2::auditLine(mox2::DT_Info, "console/RemoteAdminServer.cpp", 2, "login from 127.0.0.1");
    mox2::auditLine(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 3, "remote command refused");
    // Raised after two audit lines, this shows that the mark which lets them through does not
    // carry over to the next message.
    mox2::Debug(mox2::DT_Warning, "game/QZMainNewRend/Probe.cpp", 4, "") << "hidden";
    const std::string shown = ErrorCapture::text();
    EXPECT_NE(shown.find("login from 127.0.0.1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("remote command refused"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("hidden"), std::string::npos) << shown;
    EXPECT_NE(consoleText().find("remote command refused"), std::string::npos);
    EXPECT_FALSE(mox2::isAuditMessage()) << "the mark ends with its line";
}

TEST_F(DebugChannel, OnlyToFileKeepsLogAndConsoleCopies)
{
    // The switch empties standard error only: the error still gets its record in the log, and the
    // information its console line.
    setup.m_debugOutputOnlyToFile = true;
    mox2::Debug(mox2::DT_Error, "game/QZMainNewRend/Probe.cpp", 9, "") << "failed";
    mox2::Debug(mox2::DT_Info, "game/QZMainNewRend/Probe.cpp", 9, "") << "informed";
    EXPECT_EQ(ErrorCapture::text(), "");
    EXPECT_NE(engineLog().find("Text: failed"), std::string::npos);
    EXPECT_NE(consoleText().find("informed"), std::string::npos);
}

TEST_F(DebugChannel, ScriptLineSuffixMasksSecrets)
{
    registerProbe();
    // Two scripts, since the suffix quotes the command being run: the first must appear in full,
    // the second with its argument replaced.
    TempDir::put("plain.con", "probe.warn visible\n");
    TempDir::put("secret.con", "probe.setServerPassword hunter2\n");
    mox2::io::mainConsole->run("plain.con");
    std::string result;
    EXPECT_TRUE(mox2::io::mainConsole->run("secret.con", false, "", "", "", "", "", "", "", "", result)) << result;
    const std::string out = ErrorCapture::text();
    EXPECT_NE(out.find("Current con-file: "), std::string::npos) << out << consoleText();
    EXPECT_NE(out.find("  probe.warn visible"), std::string::npos) << out;
    EXPECT_NE(out.find("  probe.setServerPassword ***"), std::string::npos) << out;
    EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
}

// A typo in a script the driver runs is reported where the operator looks,
// with the script's name and statement number, never with the line itself.
TEST_F(DebugChannel, ScriptErrorsAreReportedAsWarnings)
{
    registerProbe();
    // The remark counts as statement 1, so the faulty commands are 2 and 3. The third being
    // reported shows that an error in the second does not stop the script.
    TempDir::put("typo.con", "rem fine\nprobe.setServerPassword hunter2 extra\nFoo\n");
    mox2::io::mainConsole->run("typo.con");
    const std::string out = ErrorCapture::text();
    EXPECT_NE(out.find(": Warning: "), std::string::npos) << out;
    EXPECT_NE(out.find("Script error in typo.con(2): Too many arguments, the max no of arguments is 1!"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Script error in typo.con(3): Wrong syntax!"), std::string::npos) << out;
    EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
}

TEST(MaskSecrets, Lines)
{
    // A secret command anywhere in the line hides everything after the first word, so "v_x = 1 ;
    // game.serverPassword abc" becomes "v_x ***". Letter case does not matter, and leading blanks
    // are kept.
    struct Case {
        const char* line;
        const char* masked;
    } cases[] = {
        {"game.serverName \"x\"", "game.serverName \"x\""},
        {"admin.enableRemoteConsole user pass 4711", "admin.enableRemoteConsole ***"},
        {"  ADMIN.ENABLEREMOTEADMIN pw", "  ADMIN.ENABLEREMOTEADMIN ***"},
        {"game.serverReservedPassword abc", "game.serverReservedPassword ***"},
        {"v_x = 1 ; game.serverPassword abc", "v_x ***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qz::maskSecrets(c.line), c.masked) << c.line;
}
