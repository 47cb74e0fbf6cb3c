// The event log: its escaping and number forms, a session written plain and
// compressed (checked by a reader written from the format), the round
// closing rules, the file names and the driver's opening step; the flushes
// that leave a deflated log readable when its process dies, and a write
// that fails.

#include <sys/resource.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameServerDoubles.h"
#include "SettingsScriptSupport.h"
#include "game/QZMainNewRend/server/EventLogCheck.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using qz::EventLogger;

namespace {

// At six significant digits this prints as 1.23457e+06, so the timestamps the tests expect are
// constant and also show the exponent form.
double fixedClock()
{
    return 1234567.25;
}

// Fixture for the tests that write logs. It swaps two process-wide things, the logger's clock and
// the score manager, and TearDown has to undo both or later tests would see them.
class EventLog : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // The clock is shared by every EventLogger. Tests that need time to move replace it with
        // steppedClock after this, and TearDown's nullptr clears either one.
        EventLogger::setClock(fixedClock);
        // Holds &, < and >, so the settings block shows whether it escapes its values; the
        // apostrophe is expected to stay as it is.
        setup.m_serverSettings.m_serverName = "Tom & Jerry's <server>";
        // A mode without a name: the log is expected to call it "unknown".
        setup.m_serverSettings.m_gamePlayMode = static_cast<qz::GamePlayMode>(7);
        // The round statistics without a score manager, not with the one an
        // earlier test made and left holding its round's winner.
        m_savedScores = mox2::world::scoreManager;
        mox2::world::scoreManager = nullptr;
    }
    void TearDown() override
    {
        mox2::world::scoreManager = m_savedScores;
        EventLogger::setClock(nullptr);
        SettingsScriptTest::TearDown();
    }

    // One session: a round with an event and the statistics, then a
    // second round left open for the end of the log to close.
    static void writeSession(EventLogger& log)
    {
        log.beginLog("20040315_2107");
        log.beginRound();
        qz::QZPlayer player;
        log.beginEvent("chat", &player);
        // Markup characters, a tab and a byte above 127 in one text, so both kinds of escaping
        // pass through a real log.
        log.addEventParam("text", std::string("a<&>\tb\xE9"));
        log.addEventParam("count", -3);
        log.addEventParam("where", mox2::Vec3(10.0f, 2.5f, -30.0f));
        log.endEvent();
        log.logRoundStats(nullptr);
        log.endRound();
        // No endRound() follows: endLog() has to write this round's end tag ahead of the log's
        // own.
        log.beginRound();
        log.endLog();
    }

    mox2::world::IScoreManager* m_savedScores = nullptr;
};

TEST(EventLogText, EscapingAndNumbers)
{
    EXPECT_EQ(EventLogger::escape("a<b&c>d"), "a&lt;b&amp;c&gt;d");
    // A nonprintable byte is written as its decimal code. Where char is signed, \xE9 holds -23, so
    // the expected 233 requires the code to be taken as unsigned.
    EXPECT_EQ(EventLogger::escape("x\ty\xE9\x7F"),
              "x<qz:nonprint>9</qz:nonprint>y<qz:nonprint>233</qz:nonprint><qz:nonprint>127</qz:nonprint>");
    // Space (32) and tilde (126) are the two ends of printable ASCII, and both must pass
    // unchanged.
    EXPECT_EQ(EventLogger::escape(" ~"), " ~");
    EXPECT_EQ(EventLogger::number(1234567.25), "1.23457e+06");
    EXPECT_EQ(EventLogger::number(2.5), "2.5");
}

TEST_F(EventLog, PlainAndCompressedLogsHoldTheSameDocument)
{
    {
        // Neither block calls closeFile(): the logger's destruction at the block's end comes
        // before the files are read back.
        EventLogger plain(false);
        ASSERT_TRUE(plain.openFile("plain.xml"));
        // A logger that already has a file refuses a second one, and the session below still goes
        // to plain.xml.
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

    // The environment variable overrides the source folder fixed at build time, for when the tests
    // run against another checkout.
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string root = source ? source : GAMEHOST_REPO_DIR;
    // The script gets both logs and the namespace. Its output goes to check.txt, which is shown
    // only if the exit status is not 0.
    const std::string command = "python3 '" + root + "/game/QZMainNewRend/tests/event_log_check.py' plain.xml packed.zxml '" +
                                qz::kEventLogNamespace + "' > check.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << TempDir::get("check.txt");
}

// The whole session runs on a logger that never opened a file, so callers need no check of their
// own before each call.
TEST_F(EventLog, WithoutAFileEveryCallDoesNothing)
{
    EventLogger log(true);
    writeSession(log);
    EXPECT_FALSE(log.isOpen());
}

TEST_F(EventLog, NamesNeverReuseAnExistingLog)
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 2 is March.
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 15;
    when.tm_hour = 21;
    when.tm_min = 7;
    // -1 lets mktime work out whether summer time applies. A fixed guess could move the hour in
    // some time zones, and the expected name has 2107 in local time.
    when.tm_isdst = -1;
    const std::time_t now = std::mktime(&when);
    std::string timeText;
    // Asking for a path creates no log: the first openEventLog below still gets the name without a
    // number.
    EXPECT_EQ(qz::eventLogPath("mods/demo/", 15567, false, now, timeText), "mods/demo/Logs/ev_15567-20040315_2107.xml");
    EXPECT_EQ(timeText, "20040315_2107");

    EventLogger* first = qz::openEventLog("mods/demo/", 15567, true, now);
    ASSERT_NE(first, nullptr);
    // Same port, same minute, and the first log is still open: the taken name is numbered _2
    // instead of being shared or overwritten.
    EventLogger* second = qz::openEventLog("mods/demo/", 15567, true, now);
    ASSERT_NE(second, nullptr);
    delete first;
    delete second;
    EXPECT_TRUE(std::filesystem::exists("mods/demo/logs/ev_15567-20040315_2107.zxml"));
    EXPECT_TRUE(std::filesystem::exists("mods/demo/logs/ev_15567-20040315_2107_2.zxml"));
    EXPECT_EQ(qz::eventLogPath("mods/demo/", 15567, true, now, timeText),
              "mods/demo/Logs/ev_15567-20040315_2107_3.zxml");

    // A plain file stands where the folder should be, so no log can be created beneath it. The
    // caller gets nullptr and a warning with the path.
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
    // Flattens a call to one string, such as "-1 first": player -1, with neither the team nor the
    // echo flag set.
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
    // The global points at an object on this test's stack, so it must be cleared before the test
    // returns.
    qz::game = &server;
    setup.sayAll("first");
    {
        EventLogger log(false);
        ASSERT_TRUE(log.openFile("said.xml"));
        log.beginLog("20040315_2107");
        log.beginRound();
        setup.m_eventLogger = &log;
        setup.sayAll("second <b>");
        // Detached while the log still exists, so setup is not left pointing at a destroyed
        // logger.
        setup.m_eventLogger = nullptr;
        log.endLog();
    }
    qz::game = nullptr;
    // Players get the raw text, while the log holds it escaped. "first" was said before a logger
    // was attached, so it must be missing from the file.
    EXPECT_EQ(server.said, (std::vector<std::string>{"-1 first", "-1 second <b>"}));
    const std::string text = TempDir::get("said.xml");
    EXPECT_NE(text.find("sayAll"), std::string::npos);
    EXPECT_NE(text.find("second &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(text.find("first"), std::string::npos);
}

namespace {

// The time steppedClock reports. It keeps its value between tests, so each one that uses it sets
// it first.
double g_now = 0.0;

double steppedClock()
{
    return g_now;
}

// What zlib inflates of `bytes`, as far as they go.
std::string inflatePrefix(const std::string& bytes)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    std::string out;
    std::vector<unsigned char> buffer(4096);
    // Without ZLIB_CONST, zlib declares next_in as non-const; inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        // Appended before the result is looked at, so output produced just ahead of an error or
        // the stream's end is kept.
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        // Used-up input is not enough to stop: a full output buffer may mean that zlib holds more
        // text, so the loop goes round again.
        if (result != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    inflateEnd(&stream);
    return out;
}

bool isWhole(const std::string& bytes)
{
    const qz::EventLogReader read = [&bytes](uint64_t offset, unsigned char* buffer, size_t size) -> long {
        // The offset is compared first because the subtraction is unsigned and would wrap to a
        // huge size past the end; 0 tells the reader there is no more.
        const size_t n = offset < bytes.size() ? std::min(size, static_cast<size_t>(bytes.size() - offset)) : 0;
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<long>(n);
    };
    return qz::eventLogIsWhole(bytes.size(), true, read);
}

void logChat(EventLogger& log, const std::string& text)
{
    log.beginEvent("chat", nullptr);
    log.addEventParam("text", text);
    log.endEvent();
}

// Files of this process may grow to `bytes`; a write past it fails with
// EFBIG, as one on a full disk does with ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // logger can handle.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_old{};
    void (*m_signal)(int);
};

} // namespace

// Writes the same calls to a deflated and a plain log, notes the file size at each flush, then
// cuts the deflated file at every length from the first noted flush on.
TEST_F(EventLog, ADeflatedLogCutAfterAFlushInflatesToWhatWasWrittenUpToIt)
{
    g_now = 100.0;
    EventLogger::setClock(steppedClock);
    // The same calls to a plain log give the text the deflated one holds.
    EventLogger packed(true), plain(false);
    ASSERT_TRUE(packed.openFile("cut.zxml"));
    ASSERT_TRUE(plain.openFile("cut.xml"));
    std::vector<std::pair<size_t, std::string>> flushes; // file size, text up to it
    // A flush shows only as growth of the deflated file. Its new size is paired with the plain
    // log's text at that moment, the least a cut there must give back.
    auto noteFlush = [&] {
        const std::string bytes = TempDir::get("cut.zxml");
        if (flushes.empty() || bytes.size() != flushes.back().first)
            flushes.emplace_back(bytes.size(), TempDir::get("cut.xml"));
    };
    // One write to both, and the flush it may have made.
    auto both = [&](auto call) {
        // Both logs take the call before the note is made, so the noted text includes the write
        // that set off the flush.
        call(packed);
        call(plain);
        noteFlush();
    };
    both([](EventLogger& log) { log.beginLog("20040315_2107"); });
    both([](EventLogger& log) { log.beginRound(); });
    both([](EventLogger& log) { logChat(log, "early"); });
    // Half an interval after the start nothing is due yet; the full interval added below makes it
    // one and a half.
    g_now += EventLogger::kFlushInterval / 2;
    packed.flushIfDue();
    EXPECT_TRUE(inflatePrefix(TempDir::get("cut.zxml")).empty()) << "flushed before its time";
    // A quiet log is flushed by the driver's call between writes.
    g_now += EventLogger::kFlushInterval;
    packed.flushIfDue();
    flushes.clear(); // the stream's header alone is no flush
    noteFlush();
    for (int i = 0; i < 40; ++i) {
        // Each write flushes once the last flush is old enough.
        g_now += 0.3;
        both([](EventLogger& log) { log.beginEvent("chat", nullptr); });
        both([i](EventLogger& log) { log.addEventParam("text", "line " + std::to_string(i)); });
        both([](EventLogger& log) { log.endEvent(); });
    }
    both([](EventLogger& log) { log.endLog(); });
    both([](EventLogger& log) { log.closeFile(); });
    const std::string whole = TempDir::get("cut.xml");
    const std::string bytes = TempDir::get("cut.zxml");
    ASSERT_GE(flushes.size(), 5u);
    ASSERT_NE(flushes.front().second.find("early"), std::string::npos);
    EXPECT_EQ(inflatePrefix(bytes), whole);
    EXPECT_TRUE(isWhole(bytes));
    size_t flush = 0;
    for (size_t cut = flushes.front().first; cut < bytes.size(); ++cut) {
        // Moves to the last flush that fits within the cut. With flushes at 50 and 80 bytes, a cut
        // at 79 is held to the first and one at 80 to the second.
        while (flush + 1 < flushes.size() && flushes[flush + 1].first <= cut)
            ++flush;
        const std::string text = inflatePrefix(bytes.substr(0, cut));
        // Bounded from both sides: at least the text flushed by then, and nothing that the
        // complete log does not have at the same place.
        ASSERT_TRUE(text.starts_with(flushes[flush].second) && whole.starts_with(text))
            << "cut at " << cut << " of " << bytes.size() << " inflates to " << text.size() << " bytes";
        // The start-up check still calls the cut log unterminated.
        ASSERT_FALSE(isWhole(bytes.substr(0, cut))) << cut;
    }
}

TEST_F(EventLog, AFailedWriteIsNamedOnceAndEndsTheLog)
{
    for (const bool compression : {false, true}) {
        SCOPED_TRACE(compression ? "deflated" : "plain");
        g_now = 0.0;
        EventLogger::setClock(steppedClock);
        const std::string path = compression ? "full.zxml" : "full.xml";
        drivertest::WarningCapture warnings;
        {
            // Declared before the logger and so destroyed after it: everything the log writes, its
            // closing included, happens under the limit.
            FileSizeLimit limit(4096);
            EventLogger log(compression);
            ASSERT_TRUE(log.openFile(path));
            log.beginLog("20040315_2107");
            log.beginRound();
            // Text that deflate cannot shrink much: the limit is passed soon.
            unsigned state = 12345;
            // 600 texts of 40 letters are 24000 characters. Random letters carry about 4.7 bits
            // each, so even deflated they need some 14000 bytes, far beyond 4096.
            for (int i = 0; i < 600; ++i) {
                std::string text;
                for (int c = 0; c < 40; ++c) {
                    // A fixed seed gives the same letters on each run. Unsigned overflow wraps by
                    // definition, and the upper bits are used because the low bits of such a
                    // generator repeat quickly.
                    state = state * 1103515245u + 12345u;
                    text += static_cast<char>('a' + (state >> 16) % 26);
                }
                g_now += 0.5;
                logChat(log, text);
                log.flushIfDue();
            }
            EXPECT_TRUE(log.writeFailed());
            // Ending and closing after the failure must add neither an end tag nor a second
            // warning; both are checked below.
            log.endLog();
            log.closeFile();
        }
        const std::string text = warnings.text();
        EXPECT_NE(text.find("The event log " + path + " cannot be written (" + std::strerror(EFBIG) + ")"),
                  std::string::npos)
            << text;
        // The first and the last match are at the same place only if the phrase occurs once.
        EXPECT_EQ(text.find("cannot be written"), text.rfind("cannot be written")) << "one warning: " << text;
        const std::string bytes = TempDir::get(path);
        EXPECT_LE(bytes.size(), 4096u);
        // What reached the file is the log's beginning, and it is not whole.
        const std::string held = compression ? inflatePrefix(bytes) : bytes;
        EXPECT_TRUE(held.starts_with("<?xml version=")) << held.substr(0, 80);
        EXPECT_EQ(held.find("</qz:log>"), std::string::npos);
    }
}
