// Chat and radio of the server game: who receives a message, what the
// console and the event log show, the 63-character cut, control bytes, and
// radio by team or by distance, with the bots hearing only humans.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "GameServerChatSupport.h"
#include "SettingsScriptSupport.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/ai/AIBase/tests/NullRadio.h"

using namespace vorn;
using chattest::ChatServer;
using chattest::ClientSpec;
using chattest::World;

namespace {

// Records what reaches the console through the chat window.
class EchoServer : public ChatServer {
public:
    // Keeps the text and then passes it on, so the base class still does its own work. The kept
    // strings are the complete console lines, down to the newline at the end.
    void addTextToChatWindow(const std::string& text) override
    {
        echoed.push_back(text);
        ChatServer::addTextToChatWindow(text);
    }
    std::vector<std::string> echoed;
};

// Ann and Bob (team 1), Cid and Dan (team 2), Eve (team 1, not ready yet),
// connection 6 without a player, Sam (spectators).
void addRoutingClients(World& world, ChatServer& server)
{
    world.add(server, {.id = 1, .name = "Ann", .team = 1});
    world.add(server, {.id = 2, .name = "Bob", .team = 1});
    world.add(server, {.id = 3, .name = "Cid", .team = 2});
    world.add(server, {.id = 4, .name = "Dan", .team = 2});
    // With ready false the connection's m_databaseSent stays unset, and this alone keeps Eve out
    // of the receiver sets below.
    world.add(server, {.id = 5, .name = "Eve", .team = 1, .ready = false});
    // The connection is ready but World::add stops before making a player, so it shows which
    // messages need a player at the receiving end.
    world.add(server, {.id = 6, .withPlayer = false});
    world.add(server, {.id = 7, .name = "Sam", .team = 3});
}

// Asks connections 1 to 7, and chatOf looks each one up with at(), so all seven must exist, as
// addRoutingClients makes them. Reading copies the queue and leaves the messages there, so the
// test can read them again afterwards.
std::set<int> receiversOf(ChatServer& server)
{
    std::set<int> ids;
    for (int id = 1; id <= 7; ++id) {
        if (!chattest::chatOf(server, id).empty())
            ids.insert(id);
    }
    return ids;
}

// Builds a message as it would arrive from a client. The text must fit the message's buffer, as
// the copy has no bound of its own. The length alone marks the end, since no zero is written after
// the text.
qz::ChatMessage clientMessage(int sender, bool toEveryone, const std::string& text)
{
    qz::ChatMessage message;
    message.target = toEveryone ? 1 : 0;
    std::memcpy(message.text, text.data(), text.size());
    message.length = static_cast<std::int32_t>(text.size());
    message.playerId = sender;
    return message;
}

class ServerChat : public drivertest::SettingsScriptTest {};

TEST_F(ServerChat, RoutingByTargetTeamReadinessAndSender)
{
    // A null echo means that nothing may reach the chat window. In "global" Ann's text goes to 2,
    // 3, 4 and 7: not back to her, not to Eve who is not ready, and not to connection 6, which has
    // no player. The server's own text to all does reach 1 and 6.
    const struct {
        const char* name;
        int sender; // -1: the server's say
        bool toEveryone;
        std::set<int> receivers;
        const char* echo;
    } cases[] = {
        {"global", 1, true, {2, 3, 4, 7}, "-- [Global] Ann: hello\n"},
        {"team 1", 1, false, {2}, "-- [RED] Ann: hello\n"},
        {"team 2", 3, false, {4}, "-- [BLUE] Cid: hello\n"},
        {"spectators", 7, false, {}, "-- [SPEC] Sam: hello\n"},
        {"server to all", -1, true, {1, 2, 3, 4, 6, 7}, nullptr},
        {"server to a team", -1, false, {}, nullptr},
        {"no player, global", 6, true, {1, 2, 3, 4, 7}, nullptr},
        {"no player, team", 6, false, {}, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts with empty queues. The world is declared before the server so that it
        // is destroyed after it: the connections the server deletes point to the net player the
        // world owns.
        World world;
        EchoServer server;
        addRoutingClients(world, server);
        if (c.sender == -1) {
            // The third argument asks for a team message, the opposite of toEveryone, hence the
            // negation.
            server.say(-1, "hello", !c.toEveryone, true);
        } else {
            qz::ChatMessage message = clientMessage(c.sender, c.toEveryone, "hello");
            server.handleChatMessage(message);
        }
        EXPECT_EQ(receiversOf(server), c.receivers) << c.name;
        if (c.echo)
            EXPECT_EQ(server.echoed, std::vector<std::string>{c.echo}) << c.name;
        else
            EXPECT_TRUE(server.echoed.empty()) << c.name;
        // Each receiver must hold the text exactly once. Only the server's own say carries sender
        // -1 and the fromServer and verbatim marks; a client's message keeps its sender's id and
        // has neither.
        for (int id : c.receivers) {
            const std::vector<qz::ChatMessage> got = chattest::chatOf(server, id);
            ASSERT_EQ(got.size(), 1u) << c.name << " " << id;
            EXPECT_EQ(chattest::textOf(got[0]), "hello");
            EXPECT_EQ(got[0].playerId, c.sender) << c.name;
            EXPECT_EQ(got[0].fromServer, c.sender == -1) << c.name;
            EXPECT_EQ(got[0].verbatim, c.sender == -1) << c.name;
            EXPECT_EQ(got[0].target, c.toEveryone ? 1 : 0) << c.name;
        }
    }
}

TEST_F(ServerChat, TextsAreCutAtZeroAnd63CharactersAndLoseControlBytes)
{
    World world;
    EchoServer server;
    world.add(server, {.id = 1, .name = "Ann"});
    world.add(server, {.id = 2, .name = "Bob"});

    // With the tail this makes 104 characters, of which the first 63 may arrive.
    const std::string hundred(100, 'x');
    server.say(1, hundred + "tail", false, false);
    server.say(1, "", false, false);
    // The explicit length of 4 keeps the leading zero in the string. Cut at that zero nothing is
    // left, so the text is dropped just like the empty one before it.
    server.say(1, std::string("\0abc", 4), false, false);
    // Escape, delete and tab each turn into a question mark, while the byte E9, above the ASCII
    // range, passes unchanged.
    const std::string dirty = "a\x1b[2Jb\x7f\tc\xE9";
    server.say(1, dirty, false, false);

    const std::vector<qz::ChatMessage> got = chattest::chatOf(server, 2);
    // Four texts were said but two arrive, and the console below shows two as well: a text that
    // ends up empty is neither sent nor echoed.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(chattest::textOf(got[0]), std::string(63, 'x'));
    EXPECT_EQ(chattest::textOf(got[1]), "a?[2Jb??c\xE9");
    ASSERT_EQ(server.echoed.size(), 2u);
    EXPECT_EQ(server.echoed[1], "-- [Global] Ann: a?[2Jb??c\xE9\n");
}

TEST_F(ServerChat, ChatIsLoggedForTheSenderWithItsTeamForTeamMessages)
{
    World world;
    ChatServer server;
    world.add(server, {.id = 1, .name = "Ann", .team = 2});
    world.add(server, {.id = 2, .withPlayer = false});
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile("events.xml"));
    // The server only borrows this local log. The log is declared later and so destroyed first,
    // which is why the pointer is set back to null before the test ends.
    server.m_eventLogger = &log;

    qz::ChatMessage global = clientMessage(1, true, "one\x01");
    server.handleChatMessage(global);
    qz::ChatMessage team = clientMessage(1, false, "two");
    server.handleChatMessage(team);
    qz::ChatMessage anonymous = clientMessage(2, true, "three");
    server.handleChatMessage(anonymous);
    // Closed before the file is read back, so that everything written is in it.
    log.closeFile();
    server.m_eventLogger = nullptr;

    std::ifstream in("events.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string param = "<qz:param type=\"";
    // A global message is logged with team 0 although Ann is in team 2; only her team message
    // carries the 2. The control byte is already replaced in the logged text. The search spans
    // both parameters, so team must come directly before text.
    EXPECT_NE(text.find(param + "int\" name=\"team\">0</qz:param>\n    " + param +
                        "string\" name=\"text\">one?</qz:param>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(param + "int\" name=\"team\">2</qz:param>\n    " + param +
                        "string\" name=\"text\">two</qz:param>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("three"), std::string::npos) << "a connection without a player is not logged";
}

TEST_F(ServerChat, PrivateTextsReachOnlyTheirReadyClientAsTheServers)
{
    World world;
    ChatServer server;
    world.add(server, {.id = 1});
    world.add(server, {.id = 2});
    world.add(server, {.id = 3, .ready = false});
    server.sayClient(2, "only you");
    // The text for a client that is not ready is dropped, not queued for later: its queue is
    // checked to be empty below.
    server.sayClient(3, "not yet");
    // No connection has the id 9, and the call must simply do nothing.
    server.sayClient(9, "nobody");
    EXPECT_TRUE(chattest::chatOf(server, 1).empty());
    EXPECT_TRUE(chattest::chatOf(server, 3).empty());
    const std::vector<qz::ChatMessage> got = chattest::chatOf(server, 2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(chattest::textOf(got[0]), "only you");
    // A private text carries the id of its receiver, not the -1 of a say to all, though it is
    // marked as the server's too.
    EXPECT_EQ(got[0].playerId, 2);
    EXPECT_TRUE(got[0].fromServer && got[0].verbatim);
    EXPECT_EQ(got[0].target, 1);
}

// The radio messages each connection was sent.
std::map<int, std::vector<qz::RadioMessageEvent>> radioReceived(ChatServer& server, std::initializer_list<int> ids)
{
    // Unlike chatOf, reading here takes the events out of the connection's queue, so a second call
    // sees only what was sent in between. Ids that received no radio message get no entry, which
    // lets callers use the map's size as the number of receivers.
    std::map<int, std::vector<qz::RadioMessageEvent>> got;
    for (int id : ids) {
        std::vector<qz::RadioMessageEvent> events = chattest::eventsOfType<qz::RadioMessageEvent>(server, id);
        if (!events.empty())
            got[id] = events;
    }
    return got;
}

// Ann speaks at the origin (team 1); Cid (team 2) at 69 m, Dan (team 2) at
// 71 m, Bob (team 1) at 200 m, Eve (team 1) at 10 m but not ready.
void addRadioClients(World& world, ChatServer& server, bool annAlive = true)
{
    // Cid and Dan stand one metre either side of the 70 metre limit. Bob is far outside it and can
    // only be reached through the team, and Eve is near and in the team, so only her not being
    // ready keeps her out.
    world.add(server, {.id = 1, .name = "Ann", .team = 1, .alive = annAlive});
    world.add(server, {.id = 2, .name = "Cid", .team = 2, .position = {69.0f, 0.0f, 0.0f}});
    world.add(server, {.id = 3, .name = "Dan", .team = 2, .position = {0.0f, 0.0f, 71.0f}});
    world.add(server, {.id = 4, .name = "Bob", .team = 1, .position = {0.0f, 200.0f, 0.0f}});
    world.add(server, {.id = 5, .name = "Eve", .team = 1, .ready = false, .position = {10.0f, 0.0f, 0.0f}});
}

TEST_F(ServerChat, RadioGoesToTheTeamOrToThoseWithin70Metres)
{
    // A local message goes by distance whatever the team: Cid at 69 m hears it, Dan at 71 m does
    // not. A team message goes by team whatever the distance: Bob hears it at 200 m and Cid does
    // not. A dead speaker reaches nobody, not even the team.
    const struct {
        const char* name;
        bool broadcast;
        bool alive;
        std::set<int> receivers;
    } cases[] = {
        {"local", false, true, {2}},
        {"team", true, true, {4}},
        {"dead speaker", true, false, {}},
    };
    for (const auto& c : cases) {
        World world;
        ChatServer server;
        addRadioClients(world, server, c.alive);
        // The result is -1 in all three cases, so it does not tell whether anybody received the
        // message.
        EXPECT_EQ(server.radioMessage(1, 50, c.broadcast), -1);
        const auto got = radioReceived(server, {1, 2, 3, 4, 5});
        std::set<int> ids;
        for (const auto& [id, events] : got) {
            ids.insert(id);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].m_messageId, 50);
            EXPECT_EQ(events[0].m_broadcast, c.broadcast);
            EXPECT_EQ(events[0].m_senderId, 1);
        }
        EXPECT_EQ(ids, c.receivers) << c.name;
    }
}

TEST_F(ServerChat, AClientsRadioSpeaksAsItsOwnPlayerAndIsLoggedForIt)
{
    World world;
    ChatServer server;
    addRadioClients(world, server);
    world.add(server, {.id = 6, .withPlayer = false});
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile("radio.xml"));
    server.m_eventLogger = &log;

    qz::RadioMessageEvent claim;
    claim.m_messageId = 12;
    claim.m_broadcast = true;
    claim.m_senderId = 3; // Dan's id: Ann's client speaks as Ann all the same
    server.handleRadioMessageEvent(1, claim);
    server.handleRadioMessageEvent(6, claim); // no player: nothing
    log.closeFile();
    server.m_eventLogger = nullptr;

    const auto got = radioReceived(server, {1, 2, 3, 4, 5, 6});
    // Only Bob, of Ann's team, receives it. Had the claimed id 3 been believed, the message would
    // have gone to Dan's team and reached Cid instead.
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got.count(4));
    EXPECT_EQ(got.at(4)[0].m_senderId, 1);
    std::ifstream in("radio.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("name=\"radioMessage\""), std::string::npos);
    EXPECT_NE(text.find("name=\"player_id\">1<"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"message\">12<"), std::string::npos);
    EXPECT_NE(text.find("name=\"broadcast\">1<"), std::string::npos);
    EXPECT_EQ(text.find("name=\"player_id\">3<"), std::string::npos);
}

// The fields stand in the order of the sendMessage parameters, because the record is filled by
// position. The message and its type are kept as plain ints to compare with the numbers in the
// table.
struct HeardMessage {
    int message, team, playerId;
    mox2::Vec3 position;
    float range, second;
    bool first, secondFlag;
    int messagingType, last;
};

class RecordingRadio : public qz::ai::test::NullRadio {
public:
    void sendMessage(qz::menu::RadioMessage message, int team, int playerId, const mox2::Vec3& position,
                     float range, float second, bool first, bool secondFlag, qz::ai::Messaging_Type messagingType,
                     int last) override
    {
        heard.push_back({message, team, playerId, position, range, second, first, secondFlag, messagingType, last});
    }
    std::vector<HeardMessage> heard;
};

TEST_F(ServerChat, TheBotsHearHumansByTheRadioTableButNotThemselves)
{
    // Each row gives a message and what the bots' radio must be told for it. The last two rows
    // send message 50 both ways: only the first flag follows broadcast, while range and second
    // flag stay the same.
    const struct {
        int message;
        bool broadcast;
        float range;
        bool first, secondFlag;
        int type, last;
    } rows[] = {
        {8, true, 100.0f, false, false, 3, 100},  {9, false, 0.0f, false, false, 0, 100},
        {86, true, 10.0f, false, false, 0, 100},  {88, false, 15.0f, false, false, 0, 6},
        {92, false, 15.0f, false, false, 0, 4},   {93, true, 15.0f, false, false, 0, 100},
        {50, true, 70.0f, true, true, 0, 100},    {50, false, 70.0f, false, true, 0, 100},
    };
    World world;
    ChatServer server;
    addRadioClients(world, server);
    RecordingRadio radio;
    // Clients are still served on a level without AI, so this leaves an event queued for Cid.
    server.radioMessage(1, 50, false);
    EXPECT_TRUE(radio.heard.empty()) << "a level without AI";

    server.setIsAiLevel(true);
    for (const auto& row : rows) {
        // Cleared for each row, so that the single entry expected below belongs to this row's
        // message.
        radio.heard.clear();
        server.radioMessage(1, row.message, row.broadcast);
        ASSERT_EQ(radio.heard.size(), 1u) << row.message;
        const HeardMessage& h = radio.heard[0];
        EXPECT_EQ(h.message, row.message);
        EXPECT_EQ(h.team, 1);
        EXPECT_EQ(h.playerId, 1);
        EXPECT_EQ(h.range, row.range) << row.message;
        EXPECT_EQ(h.second, 0.0f);
        EXPECT_EQ(h.first, row.first) << row.message;
        EXPECT_EQ(h.secondFlag, row.secondFlag) << row.message;
        EXPECT_EQ(h.messagingType, row.type) << row.message;
        EXPECT_EQ(h.last, row.last) << row.message;
    }

    // A bot speaks: the clients near it hear it, the bots do not.
    world.addPlayer({.id = 9, .name = "Bot", .team = 2, .position = {0.0f, 0.0f, 140.0f}, .ai = true});
    // The rows above left a record in the radio and events queued for Cid and Bob. Both are
    // emptied first, so that what follows comes from the bot alone.
    radio.heard.clear();
    (void)radioReceived(server, {1, 2, 3, 4});
    // Sender -1 makes radioMessage speak for the player set here. The id serves one message and is
    // back at -1 afterwards.
    server.setAIRadioID(9);
    server.radioMessage(-1, 50, false);
    EXPECT_TRUE(radio.heard.empty());
    EXPECT_EQ(server.getAIRadioID(), -1);
    const auto got = radioReceived(server, {1, 2, 3, 4});
    // The bot stands at 140 m and Dan at 71 m on the same axis, 69 m apart. Cid is in the bot's
    // team but about 156 m away, so he hears nothing.
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got.count(3)) << "Dan stands 69 m from the bot";
    EXPECT_EQ(got.at(3)[0].m_senderId, 9);
}

} // namespace
