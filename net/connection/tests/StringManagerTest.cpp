// Chat: lines cut into paced fragments, and a client's fragments put back
// together as one message of that client's player.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "net/connection/StringManager.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace conntest;

namespace {

// Time that moves only when a test adds to now, so pacing is checked without sleeping. The
// function from fn() captures this, so the Clock must stay where it is and outlive the manager
// that calls the function; the tests declare it first for that reason.
struct Clock {
    double now = 1000.0;
    std::function<double()> fn()
    {
        return [this] { return now; };
    }
};

using FragmentPtr = std::unique_ptr<ChatFragmentEvent>;

// Every fragment of the queue, taking them 0.5 s apart.
std::vector<FragmentPtr> drain(StringManager& manager, Clock& clock)
{
    std::vector<FragmentPtr> out;
    // The clock moves only after a fragment was taken, so a null with messages still queued would
    // repeat forever; the break ends the loop once EXPECT_TRUE has reported it.
    while (manager.queuedCount() > 0) {
        FragmentPtr f(manager.updateSendStream());
        EXPECT_TRUE(f);
        if (!f)
            break;
        out.push_back(std::move(f));
        clock.now += 0.5;
    }
    return out;
}

// The fragment events of a section.py run, read with the event makers.
std::vector<FragmentPtr> fragmentsOf(const std::string& name)
{
    ReadStream in(section(name).bytes);
    std::vector<FragmentPtr> out;
    // Fewer bits than a type number cannot start another event. The type is consumed here because
    // deSerialize begins at the fields after it. A wrong type or a failed read ends the run early,
    // and the caller gets a shorter vector.
    while (in.stream.getReadPosition() + kGameEventTypeBits <= in.stream.getSizeBits()) {
        if (in.stream.readUnsigned(kGameEventTypeBits) != unsigned(GEChatFragment))
            break;
        FragmentPtr f(new ChatFragmentEvent);
        if (!f->deSerialize(&in.stream))
            break;
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace

TEST(ChatSending, LinesLeaveInPacedFragments)
{
    // A piece holds at most 15 characters: 63 gives four of 15 and one of 3, and 16 gives 15 and
    // 1. Length 0 still sends one empty fragment. 80 is cut to 63 and so gives the same pieces as
    // 63.
    struct Case {
        std::size_t length;
        std::vector<int> pieces;
    } cases[] = {{63, {15, 15, 15, 15, 3}}, {15, {15}}, {16, {15, 1}}, {0, {0}}, {80, {15, 15, 15, 15, 3}}};
    for (const Case& c : cases) {
        Clock clock;
        StringManager manager(clock.fn());
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        // Target 0 is expected back as m_teamMessage and the last argument as m_verbatim, on each
        // fragment and not just the first.
        ASSERT_TRUE(manager.addStringMsg(text, 0, 9, false, true));
        std::vector<FragmentPtr> fragments = drain(manager, clock);
        std::vector<int> pieces;
        std::string joined;
        for (const FragmentPtr& f : fragments) {
            pieces.push_back(f->m_fragmentLength);
            joined += f->m_text;
            EXPECT_EQ(f->m_totalLength, std::min<std::size_t>(c.length, 63));
            EXPECT_EQ(f->m_playerId, 9);
            EXPECT_TRUE(f->m_teamMessage);
            EXPECT_TRUE(f->m_verbatim);
        }
        EXPECT_EQ(pieces, c.pieces) << c.length;
        // The letters repeat every 26 while the pieces are 15 long, so two full pieces in the
        // wrong order would show here.
        EXPECT_EQ(joined, text.substr(0, 63));
        EXPECT_TRUE(fragments.front()->m_firstFragment);
        if (fragments.size() > 1) {
            EXPECT_FALSE(fragments.back()->m_firstFragment);
        }
    }
}

TEST(ChatSending, OneFragmentPerHalfSecondAndQueueLimits)
{
    Clock clock;
    StringManager manager(clock.fn());
    EXPECT_EQ(manager.updateSendStream(), nullptr); // nothing queued
    // say is refused once its four messages wait, while addStringMsg goes on until sixteen are
    // queued: four from say and twelve more.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(manager.say("x" + std::to_string(i), 1));
    EXPECT_FALSE(manager.say("fifth", 1));
    for (int i = 4; i < 16; ++i)
        EXPECT_TRUE(manager.addStringMsg("server", 1, -1, true, true));
    EXPECT_FALSE(manager.addStringMsg("seventeenth", 1, -1, true, true));

    FragmentPtr first(manager.updateSendStream());
    ASSERT_TRUE(first);
    // The call on the empty queue started no wait, so the first fragment left at once. From then
    // on 0.49 s is too early and 0.5 s is enough.
    clock.now += 0.49;
    EXPECT_EQ(manager.updateSendStream(), nullptr);
    clock.now += 0.01;
    FragmentPtr second(manager.updateSendStream());
    ASSERT_TRUE(second);
    EXPECT_STREQ(first->m_text, "x0");
    EXPECT_STREQ(second->m_text, "x1");
}

TEST(ChatReceiving, ClientMessageIsTheConnectionsPlayers)
{
    ASSERT_FALSE(sections().empty()) << "sections.py did not run";
    FakeGame game;
    HookGuard guard(&game);
    StringManager manager;
    std::vector<FragmentPtr> run = fragmentsOf("chat_63");
    ASSERT_EQ(run.size(), 5u);
    // The second argument is the player of the connection, which replaces the id inside the
    // fragments. The pointers are only lent: run still owns them.
    for (const FragmentPtr& f : run)
        EXPECT_TRUE(manager.processReceivedEvent(f.get(), 5));
    for (const FragmentPtr& f : fragmentsOf("chat_server_flags"))
        EXPECT_TRUE(manager.processReceivedEvent(f.get(), 5));
    // The five fragments of the first run made one message and the second run made the other.
    ASSERT_EQ(game.chat.size(), 2u);
    EXPECT_STREQ(game.chat[0].text, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!");
    EXPECT_EQ(game.chat[0].length, 63);
    EXPECT_EQ(game.chat[0].playerId, 5); // the fragments named 9
    EXPECT_EQ(game.chat[0].target, 1);
    // A client never speaks as the server.
    EXPECT_EQ(game.chat[1].playerId, 5);
    EXPECT_FALSE(game.chat[1].fromServer);
    EXPECT_FALSE(game.chat[1].verbatim);
    // A connection without a player speaks as nobody, whatever id it names.
    for (const FragmentPtr& f : fragmentsOf("chat_63"))
        EXPECT_TRUE(manager.processReceivedEvent(f.get(), -1));
    ASSERT_EQ(game.chat.size(), 3u);
    EXPECT_EQ(game.chat[2].playerId, -1);
}

TEST(ChatReceiving, FragmentsOutOfTurnAreRefused)
{
    FakeGame game;
    HookGuard guard(&game);
    struct Case {
        const char* name;
        std::vector<bool> accepted;
    } cases[] = {
        {"chat_continuation_first", {false}},
        {"chat_past_total", {true, false}},
        {"chat_16", {true, true}},
    };
    for (const Case& c : cases) {
        // A fresh manager for each case, so that a message one case leaves half assembled cannot
        // affect the next.
        StringManager manager;
        std::vector<FragmentPtr> run = fragmentsOf(c.name);
        ASSERT_EQ(run.size(), c.accepted.size()) << c.name;
        for (std::size_t i = 0; i < run.size(); ++i)
            EXPECT_EQ(manager.processReceivedEvent(run[i].get(), 3), c.accepted[i]) << c.name << " " << i;
    }
    // A first fragment while assembling is refused; the message waits on.
    StringManager manager;
    std::vector<FragmentPtr> run = fragmentsOf("chat_16");
    EXPECT_TRUE(manager.processReceivedEvent(run[0].get(), 3));
    EXPECT_FALSE(manager.processReceivedEvent(run[0].get(), 3));
    EXPECT_TRUE(manager.assembling());
    EXPECT_TRUE(manager.processReceivedEvent(run[1].get(), 3));
    EXPECT_FALSE(manager.assembling());
    // One message comes from the chat_16 case of the loop and one from the run above; the two
    // cases with a refused fragment delivered nothing.
    ASSERT_EQ(game.chat.size(), 2u);
    EXPECT_STREQ(game.chat[1].text, "sixteen chars!!!");
}

TEST(ChatReceiving, TargetsOtherThanTeamArriveAsEverybody)
{
    FakeGame game;
    HookGuard guard(&game);
    Clock clock;
    StringManager sender(clock.fn());
    StringManager receiver;
    // A fragment only tells whether its message is for the team, so target 2 comes back as 1 while
    // 0 stays 0. Both texts fit into one fragment.
    sender.addStringMsg("to all", 2, 4, false, false);
    sender.addStringMsg("team", 0, 4, false, false);
    for (const FragmentPtr& f : drain(sender, clock))
        EXPECT_TRUE(receiver.processReceivedEvent(f.get(), 4));
    ASSERT_EQ(game.chat.size(), 2u);
    EXPECT_EQ(game.chat[0].target, 1);
    EXPECT_EQ(game.chat[1].target, 0);
}
