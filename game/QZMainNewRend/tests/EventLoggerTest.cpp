// The event log: its escaping and number forms, a session written plain and
// compressed (checked by a reader written from the format), the round
// closing rules, the file names and the driver's opening step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameServerDoubles.h"
#include "SettingsScriptSupport.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using qz::EventLogger;

namespace {

double fixedClock()
{
    return 1234567.25;
}

class EventLog : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        EventLogger::setClock(fixedClock);
        setup.m_serverSettings.m_serverName = "Tom & Jerry's <server>";
        setup.m_serverSettings.m_gamePlayMode = static_cast<qz::GamePlayMode>(7);
    }
    void TearDown() override { EventLogger::setClock(nullptr); }

    // One session: a round with an event and the statistics, then a
    // second round left open for the end of the log to close.
    static void writeSession(EventLogger& log)
    {
        log.beginLog("20040315_2107");
        log.beginRound();
        qz::QZPlayer player;
        log.beginEvent("chat", &player);
        log.addEventParam("text", std::string("a<&>\tb\xE9"));
        log.addEventParam("count", -3);
        log.addEventParam("where", mox2::Vec3(10.0f, 2.5f, -30.0f));
        log.endEvent();
        log.logRoundStats(nullptr);
        log.endRound();
        log.beginRound();
        log.endLog();
    }
};

TEST(EventLogText, EscapingAndNumbers)
{
    EXPECT_EQ(EventLogger::escape("a<b&c>d"), "a&lt;b&amp;c&gt;d");
    EXPECT_EQ(EventLogger::escape("x\ty\xE9\x7F"),
              "x<qz:nonprint>9</qz:nonprint>y<qz:nonprint>233</qz:nonprint><qz:nonprint>127</qz:nonprint>");
    EXPECT_EQ(EventLogger::escape(" ~"), " ~");
    EXPECT_EQ(EventLogger::number(1234567.25), "1.23457e+06");
    EXPECT_EQ(EventLogger::number(2.5), "2.5");
}

TEST_F(EventLog, PlainAndCompressedLogsHoldTheSameDocument)
{
    {
        EventLogger plain(false);
        ASSERT_TRUE(plain.openFile("plain.xml"));
        EXPECT_FALSE(plain.openFile("other.xml"));
        writeSession(plain);
    }
    {
        EventLogger packed(true);
        ASSERT_TRUE(packed.openFile("packed.zxml"));
        writeSession(packed);
    }
    const std::string text = TempDir::get("plain.xml");
    EXPECT_NE(text.find("<qz:round timestamp=\"1.23457e+06\">\n<qz:server>\n"
                        "  <qz:setting name=\"server name\">Tom &amp; Jerry's &lt;server&gt;</qz:setting>\n"),
              std::string::npos);
    EXPECT_NE(text.find("  <qz:setting name=\"game mode\">unknown</qz:setting>\n"), std::string::npos);
    EXPECT_NE(text.find("<qz:event name=\"chat\" timestamp=\"1.23457e+06\">\n"
                        "    <qz:param type=\"int\" name=\"player_id\">"),
              std::string::npos);
    EXPECT_NE(text.find("    <qz:param type=\"int\" name=\"count\">-3</qz:param>\n"
                        "    <qz:param type=\"vec3\" name=\"where\">10/2.5/-30</qz:param>\n</qz:event>\n"),
              std::string::npos);
    // The open round is closed before the log.
    EXPECT_TRUE(text.ends_with("</qz:server>\n</qz:round>\n</qz:log>\n")) << text.substr(text.size() - 60);

    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string root = source ? source : GAMEHOST_REPO_DIR;
    const std::string command = "python3 '" + root + "/game/QZMainNewRend/tests/event_log_check.py' plain.xml packed.zxml '" +
                                qz::kEventLogNamespace + "' > check.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << TempDir::get("check.txt");
}

TEST_F(EventLog, WithoutAFileEveryCallDoesNothing)
{
    EventLogger log(true);
    writeSession(log);
    EXPECT_FALSE(log.isOpen());
}

TEST_F(EventLog, NamesNeverReuseAnExistingLog)
{
    std::tm when{};
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 15;
    when.tm_hour = 21;
    when.tm_min = 7;
    when.tm_isdst = -1;
    const std::time_t now = std::mktime(&when);
    std::string timeText;
    EXPECT_EQ(qz::eventLogPath("mods/demo/", 15567, false, now, timeText), "mods/demo/Logs/ev_15567-20040315_2107.xml");
    EXPECT_EQ(timeText, "20040315_2107");

    EventLogger* first = qz::openEventLog("mods/demo/", 15567, true, now);
    ASSERT_NE(first, nullptr);
    EventLogger* second = qz::openEventLog("mods/demo/", 15567, true, now);
    ASSERT_NE(second, nullptr);
    delete first;
    delete second;
    EXPECT_TRUE(std::filesystem::exists("mods/demo/logs/ev_15567-20040315_2107.zxml"));
    EXPECT_TRUE(std::filesystem::exists("mods/demo/logs/ev_15567-20040315_2107_2.zxml"));
    EXPECT_EQ(qz::eventLogPath("mods/demo/", 15567, true, now, timeText),
              "mods/demo/Logs/ev_15567-20040315_2107_3.zxml");

    TempDir::put("blocked", "");
    drivertest::WarningCapture warnings;
    EXPECT_EQ(qz::openEventLog("blocked/", 15567, false, now), nullptr);
    EXPECT_NE(warnings.text().find("Couldn't open event log blocked/Logs/ev_15567-"), std::string::npos);
}

} // namespace

namespace {

// A server game that keeps what it is asked to say.
class SayingServer : public gametest::TestGameServer {
public:
    void say(int playerId, const std::string& text, bool team, bool echo) override
    {
        said.push_back(std::to_string(playerId) + (team ? " team" : "") + (echo ? " echo" : "") + " " + text);
    }
    std::vector<std::string> said;
};

} // namespace

TEST_F(EventLog, AnEarlierLogIsNeverEmptied)
{
    TempDir::put("earlier.xml", "<kept/>");
    EventLogger log(false);
    EXPECT_FALSE(log.openFile("earlier.xml"));
    EXPECT_EQ(TempDir::get("earlier.xml"), "<kept/>");
}

TEST_F(EventLog, SayAllReachesEveryPlayerAndTheLogWhenThereIsOne)
{
    SayingServer server;
    server.addRef();
    qz::game = &server;
    setup.sayAll("first");
    {
        EventLogger log(false);
        ASSERT_TRUE(log.openFile("said.xml"));
        log.beginLog("20040315_2107");
        log.beginRound();
        setup.m_eventLogger = &log;
        setup.sayAll("second <b>");
        setup.m_eventLogger = nullptr;
        log.endLog();
    }
    qz::game = nullptr;
    EXPECT_EQ(server.said, (std::vector<std::string>{"-1 first", "-1 second <b>"}));
    const std::string text = TempDir::get("said.xml");
    EXPECT_NE(text.find("sayAll"), std::string::npos);
    EXPECT_NE(text.find("second &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(text.find("first"), std::string::npos);
}
