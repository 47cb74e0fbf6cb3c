#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/AseKit.h"
#include "game/Matchmaking/GameSpyHost.h"
#include "game/Matchmaking/QueryLimiter.h"

#include "FakeGame.h"
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <future>
#include <thread>
#include <vector>

using namespace vorn::matchmaking;
using namespace vorn::matchmaking::test;

namespace {

// Shared by both clocks below and kept from one test to the next, so a test that needs a known
// time has to set it.
uint64_t g_frozenNow = 0;
uint64_t frozenClock()
{
    // Time stands still until a test moves g_frozenNow, which keeps a burst of queries inside one
    // window.
    return g_frozenNow;
}
// Lets every query through: each reading is a window later.
uint64_t steppingClock()
{
    return g_frozenNow += 1000;
}

// The status answer read back into its parts.
struct StatusAnswer {
    std::vector<std::string> status;
    // Key and value pairs in the order they were sent; a value may be empty.
    std::vector<std::pair<std::string, std::string>> rules;
    std::vector<std::vector<std::string>> players; // name, team, skin, score, ping, time ("<none>" when absent)
};

// Reads one field whose first byte is its length, that byte included: 4 then "abc" gives "abc",
// and 1 is an empty field. On false neither `at` nor `out` has changed, so the caller can go on
// from the same place.
bool readField(const std::string& a, size_t& at, std::string* out)
{
    // A zero byte can't start a field, as even an empty one has length 1.
    if (at >= a.size() || static_cast<unsigned char>(a[at]) == 0)
        return false;
    const size_t length = static_cast<unsigned char>(a[at]) - 1u;
    // Equality is allowed: the last field may end exactly at the end of the answer.
    if (at + 1 + length > a.size())
        return false;
    *out = a.substr(at + 1, length);
    at += 1 + length;
    return true;
}

// Walks the answer in its order of sending: a four-byte mark, nine status fields, the rules, then
// the players. Nothing stops at a wrong mark or a short answer; the parts just come out wrong or
// missing and the calling test's comparison fails.
StatusAnswer readStatus(const std::string& a)
{
    StatusAnswer r;
    EXPECT_EQ(a.substr(0, 4), "EYE1");
    size_t at = 4;
    std::string field, value;
    for (int i = 0; i < 9 && readField(a, at, &field); ++i)
        r.status.push_back(field);
    // An empty key ends the rules. Reading it also steps over its byte, which leaves `at` on the
    // flags of the first player.
    while (readField(a, at, &field) && !field.empty() && readField(a, at, &value))
        r.rules.emplace_back(field, value);
    while (at < a.size()) {
        const unsigned flags = static_cast<unsigned char>(a[at++]);
        std::vector<std::string> player;
        for (unsigned bit = 0; bit < 6; ++bit)
            player.push_back((flags & (1u << bit)) && readField(a, at, &field) ? field : "<none>");
        r.players.push_back(player);
    }
    return r;
}

// The zero byte after the value makes it match to its end: "2" isn't found where the answer holds
// "20".
bool holds(const std::string& reply, const std::string& key, const std::string& value)
{
    return reply.find(key + std::string(1, '\0') + value + std::string(1, '\0')) != std::string::npos;
}

// The main loop on a thread of its own while an outside client asks: the
// hosts move to it whole, started there and updated until stop().
class MainLoop {
public:
    // Returns only when both hosts have been started on the new thread. From then until stop() the
    // test must not call the matchmaking object itself, since the loop is using it.
    explicit MainLoop(HostMatchmaking& mm)
    {
        mm.stopHost("");
        // The thread holds this local by reference, so the constructor can't return before the
        // wait at its end.
        std::promise<void> listening;
        std::future<void> started = listening.get_future();
        m_thread = std::thread([this, &mm, &listening] {
            mm.startHost("lan");
            mm.startHost("ase");
            listening.set_value();
            while (!m_done) {
                mm.update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // An outside client asks only once both hosts listen: a query that
        // comes before would find the port closed.
        started.wait();
    }
    // A failed ASSERT leaves the test before its own stop(), and destroying a std::thread that is
    // still joinable ends the process.
    ~MainLoop() { stop(); }
    // May be called twice: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing more.
    void stop()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Atomic because the test's thread sets it while the loop reads it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// The order of the members matters: `mm` is built from `game` and is destroyed before it.
struct Queries : ::testing::Test {
    FakeGame game;
    std::unique_ptr<HostMatchmaking> mm{game.makeMatchmaking()};
    unsigned lanPort = freeUdpPort(), asePort = freeUdpPort();
    QueryClient client;
    std::function<void()> pump = [this] { mm->update(); };

    void SetUp() override
    {
        kit::queryClock = &steppingClock;
        game.setStandardServer();
        // This service is added but not started; the tests talk to the two hosts started below.
        mm->addBackendService("gamespy", "127.0.0.1", freeUdpPort());
        mm->addBackendService("lan", "127.0.0.1", lanPort);
        mm->addBackendService("ase", "127.0.0.1", asePort);
        // Comes back as the second field of the status answer.
        mm->m_gamePort = 14567;
        mm->startHost("lan");
        mm->startHost("ase");
    }
    // The pointer outlives the fixture, so it can't be left on a test clock.
    void TearDown() override { kit::queryClock = &kit::monotonicMilliseconds; }

    // Answers waiting after one main-loop pass.
    std::vector<std::string> answersOfOnePass()
    {
        mm->update();
        std::vector<std::string> out;
        // The empty pump gives the hosts no second pass while the answers are collected. The loop
        // ends after 100 ms of silence, so that is the least each call takes.
        while (auto a = client.receive([] {}, 100))
            out.push_back(*a);
        return out;
    }
};

} // namespace

TEST_F(Queries, KeyValueAnswerLooksEachKeyUpFresh)
{
    // 0xFF asks for a section and 0 leaves it out; here all three are wanted.
    auto reply = client.ask(lanPort, keyValueQuery(0xFF, 0xFF, 0xFF), pump);
    ASSERT_TRUE(reply);
    // The answer starts with a zero byte and the four bytes the request carried after its first
    // three.
    EXPECT_EQ(reply->substr(0, 5), std::string("\0ABCD", 5));
    // basic before info before rules
    EXPECT_TRUE(holds(*reply, "gamever", "1.0"));
    EXPECT_TRUE(holds(*reply, "password", "0"));
    EXPECT_TRUE(holds(*reply, "dedicated", "2"));
    EXPECT_TRUE(holds(*reply, "ticket_ratio", "100%"));
    EXPECT_TRUE(holds(*reply, "timelimit", "unlimited"));
    // Control bytes never reach the answer.
    EXPECT_TRUE(holds(*reply, "hostname", "Test server"));
    EXPECT_NE(reply->find(std::string("Bob\0", 4)), std::string::npos);
    // Stored but never listed, or listed but stored nowhere.
    EXPECT_EQ(reply->find("fraglimit"), std::string::npos);
    EXPECT_EQ(reply->find("gamename"), std::string::npos);
    EXPECT_EQ(reply->find("bot_skill"), std::string::npos);
    // The game fills each kind once per main-loop pass, however many keys
    // the answer holds; outside a pass every request fills again.
    for (keyType kind : {basic, info, players, teams, rules})
        EXPECT_EQ(game.fills[kind], 1) << kind;
    // Calls the host directly, with no update() around it. Key 1 is the host name, and each call
    // appends it to the same buffer and fills info again: one fill from the pass above and two
    // here make 3.
    auto* host = static_cast<gamespy::GameSpyHost*>(mm->service("lan")->host());
    qr2_buffer_s out;
    host->basicRequest(&out, 1);
    host->basicRequest(&out, 1);
    EXPECT_EQ(game.fills[info], 3);
    EXPECT_EQ(out.data, "Test serverTest server");

    // Only the asked sections.
    reply = client.ask(lanPort, keyValueQuery(0, 0, 0xFF), pump);
    ASSERT_TRUE(reply);
    // A section is a zero byte, the row count, the column names closed by an empty one, then the
    // values row by row. The literal is split before the digits because "\0150" would be read as a
    // longer octal escape; sizeof less 1 drops the literal's own closing zero.
    const char teams[] = "\0ABCD\0\x02team_t\0tickets_t\0\0red\0" "150\0blue\0" "149\0";
    EXPECT_EQ(*reply, std::string(teams, sizeof teams - 1));
}

TEST_F(Queries, PlayerRowsFollowTheInfoCount)
{
    // An earlier fill left a fourth row; the count stays with "numplayers".
    game.players.push_back({{"player_", "Gone"}});
    // Fills the store while the fourth row exists. Removing it from the game afterwards doesn't
    // remove it from the store, as a fill only overwrites the rows it has.
    mm->playersRequest(nullptr);
    game.players.pop_back();
    auto reply = client.ask(lanPort, keyValueQuery(0, 0xFF, 0), pump);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->substr(5, 2), std::string("\0\x03", 2));
    EXPECT_EQ(reply->find("Gone"), std::string::npos);
    // With the count raised to 4 the old row shows again: its name, then an empty value, because
    // only "player_" was ever written for it.
    game.info[4].second = "4";
    reply = client.ask(lanPort, keyValueQuery(0, 0xFF, 0), pump);
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find(std::string("Gone\0\0", 6)), std::string::npos);
}

TEST_F(Queries, MalformedRequestsGetNoAnswer)
{
    // A valid request is exactly ten bytes: three fixed, four to echo and three section bytes of 0
    // or 0xFF. The entries break one of these rules each, and the last is the other host's
    // request. The stepping clock keeps the limiter from being the reason for the silence.
    const std::vector<std::string> bad = {
        "",
        std::string("\xFE\xFD\x00", 3),
        keyValueQuery(0xFF, 0xFF, 0xFF).substr(0, 9),
        keyValueQuery(0xFF, 0xFF, 0xFF) + "x",
        keyValueQuery(0x01, 0xFF, 0xFF),
        keyValueQuery(0xFF, 0x10, 0x00),
        std::string("\xFE\xFE\x00" "ABCD\xFF\xFF\xFF", 10),
        std::string("\xFE\xFD\x01" "ABCD\xFF\xFF\xFF", 10),
        "s",
    };
    for (const auto& datagram : bad)
        client.send(lanPort, datagram);
    // This host answers a lone lower-case "s" and nothing longer or in another case.
    for (const auto& datagram : {std::string("S"), std::string("ss"), std::string("\x00", 1), keyValueQuery(0xFF, 0, 0)})
        client.send(asePort, datagram);
    EXPECT_TRUE(answersOfOnePass().empty());
}

TEST_F(Queries, AnswersPerSourceAreCapped)
{
    kit::queryClock = &frozenClock;
    g_frozenNow = 5000;
    for (int i = 0; i < 6; ++i) {
        // Asks for no section at all, yet is answered and counted.
        client.send(lanPort, keyValueQuery(0, 0, 0));
        client.send(asePort, "s");
    }
    // Twice the limit, since each host allows the same source its own share.
    EXPECT_EQ(answersOfOnePass().size(), 2 * kit::QueryLimiter::kPerSource);
    // Exactly one window later is already enough for a new answer.
    g_frozenNow += kit::QueryLimiter::kWindowMs;
    client.send(lanPort, keyValueQuery(0, 0, 0));
    EXPECT_EQ(answersOfOnePass().size(), 1u);
}

TEST_F(Queries, StoppedHostsAreSilent)
{
    mm->stopHost("");
    client.send(lanPort, keyValueQuery(0xFF, 0xFF, 0xFF));
    client.send(asePort, "s");
    EXPECT_TRUE(answersOfOnePass().empty());
    // A state change with both hosts stopped has to return normally; there is nothing else to
    // check.
    mm->stateChange();
}

TEST_F(Queries, StatusAnswerCapsPlayersAndBuildsScores)
{
    // This entry is the player count. Both it and the list are set to 70, and the answer must show
    // 64 in the status field as well as in the rows.
    game.info[4].second = "70";
    game.info[5].second = "100";
    game.info[7].second = "1";
    game.players.resize(70, {{"player_", "p"}, {"team_", "1"}, {"ping_", "5"}});
    game.players[0] = {{"player_", "Ann"}, {"score_", "12"}, {"kills_", "5"}, {"deaths_", "3"}, {"team_", "2"}, {"ping_", "40"}};
    auto reply = client.ask(asePort, "s", pump);
    ASSERT_TRUE(reply);
    const StatusAnswer a = readStatus(*reply);
    const std::vector<std::string> status = {"qztarvish", "14567", "Test server", "conquest", "island", "1.0", "1", "64", "100"};
    EXPECT_EQ(a.status, status);
    ASSERT_EQ(a.players.size(), 64u);
    // The score field is built as score (kills/deaths), so 12, 5 and 3 give "12 (5/3)". Row 5 has
    // none of the three and keeps the bare frame.
    EXPECT_EQ(a.players[0], (std::vector<std::string>{"Ann", "2", "<none>", "12 (5/3)", "40", "<none>"}));
    EXPECT_EQ(a.players[5][3], " (/)");
    // The store's rules in its order, then the ten extra names from info.
    ASSERT_EQ(a.rules.size(), game.rules.size() + 10);
    EXPECT_EQ(a.rules.front(), (std::pair<std::string, std::string>("all_active_mods", "demo")));
    EXPECT_EQ(a.rules[game.rules.size()], (std::pair<std::string, std::string>("averageFPS", "")));
    EXPECT_EQ(a.rules[game.rules.size() + 1], (std::pair<std::string, std::string>("dedicated", "2")));
    EXPECT_EQ(a.rules[game.rules.size() + 5], (std::pair<std::string, std::string>("status", "4")));

    // Only the exact text "1" sets the field. " 1" shows that the value isn't read as a number,
    // which would skip the blank.
    for (const char* flag : {"", "yes", "0", " 1"}) {
        game.info[7].second = flag;
        reply = client.ask(asePort, "s", pump);
        ASSERT_TRUE(reply);
        EXPECT_EQ(readStatus(*reply).status[6], "0") << flag;
    }
}

TEST_F(Queries, StatusAnswerNeverHasTheSplitLength)
{
    std::string answer;
    game.rules.clear();
    for (int i = 0; i < 5; ++i)
        game.rules.push_back({"r" + std::to_string(i), std::string(200, 'v')});
    game.rules.push_back({"adjust", ""});
    ASSERT_TRUE(kit::buildStatusReply(1, &answer));
    // The value length that would bring the answer to exactly the split length. Were the answer
    // already longer, the unsigned subtraction would wrap to a huge number and the next check
    // would stop the test.
    const size_t missing = kit::kSplitAnswerLength - answer.size();
    ASSERT_LT(missing, 254u);
    game.rules.back().second = std::string(missing, 'a');
    ASSERT_TRUE(kit::buildStatusReply(1, &answer));
    // Instead of the split length the answer gets one zero byte more. That byte is cut off before
    // parsing below, as readStatus would take it for a fourth player with no fields.
    EXPECT_EQ(answer.size(), kit::kSplitAnswerLength + 1);
    EXPECT_EQ(answer.back(), '\0');
    EXPECT_EQ(readStatus(answer.substr(0, kit::kSplitAnswerLength)).players.size(), 3u);
}

// An independent client checks both answers byte by byte.
TEST_F(Queries, IndependentClientReadsBothAnswers)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // Reading the pipe blocks this thread, so the hosts need another one to answer on.
    MainLoop loop(*mm);
    const std::string command = std::string("python3 '") + source + "/game/Matchmaking/tests/query_client.py' " +
                                std::to_string(lanPort) + " " + std::to_string(asePort) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        output += line;
    // Zero only if the script ran and exited with 0.
    const int status = ::pclose(pipe);
    loop.stop();
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("both answers match"), std::string::npos) << output;
}

// The browser tool of the qstat package lists the server, where installed.
TEST_F(Queries, QuakestatListsTheServer)
{
    if (std::system("command -v quakestat > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "quakestat is not installed (the qstat package; make deps installs it)";
    MainLoop loop(*mm);
    // A pipe that can't be opened gives empty text, which then fails the checks below.
    auto run = [](const std::string& command) {
        std::string output;
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        char line[4096];
        while (pipe && std::fgets(line, sizeof line, pipe))
            output += line;
        if (pipe)
            ::pclose(pipe);
        return output;
    };
    const std::string gs = run("quakestat -raw , -gs2 127.0.0.1:" + std::to_string(lanPort));
    const std::string eye = run("quakestat -raw , -R -eye,qp 127.0.0.1:" + std::to_string(asePort));
    const std::string gsRules = run("quakestat -raw , -R -gs2 127.0.0.1:" + std::to_string(lanPort));
    loop.stop();
    // address, name, map, limit, players, ...
    EXPECT_NE(gs.find("Test server,island,16,3,"), std::string::npos) << gs;
    EXPECT_NE(eye.find("Test server,island,16,3,"), std::string::npos) << eye;
    EXPECT_NE(eye.find("conquest"), std::string::npos) << eye;
    EXPECT_NE(gsRules.find("gametype=conquest"), std::string::npos) << gsRules;
}
