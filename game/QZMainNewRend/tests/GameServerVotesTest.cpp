// Votes, kicks and bans of the server game: the vote record, the votes
// needed, casting and its refusals, deciding, the kick queue, the ban list
// forwarded to the transport and its listings, and the tagged player.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "BanTransport.h"
#include "GameServerChatSupport.h"
#include "SettingsScriptSupport.h"
#include "game/modes/GameModeManager.h"

using namespace vorn;
using chattest::ChatServer;
using chattest::ClientSpec;
using chattest::World;

namespace {

// The clock that votes read through testClock. Tests move it by hand, so a 60 second vote ends at
// once and a time limit can be met to the second.
double g_now = 1000.0;
double testClock()
{
    return g_now;
}

// The texts a connection was sent, in order.
std::vector<std::string> textsOf(ChatServer& server, int id)
{
    std::vector<std::string> texts;
    // Asks for the chat of one connection only, so a text sent to another player does not show up
    // here.
    for (const qz::ChatMessage& message : chattest::chatOf(server, id))
        texts.push_back(chattest::textOf(message));
    return texts;
}

class ServerVotes : public drivertest::SettingsScriptTest {
protected:
    void SetUp() override
    {
        SettingsScriptTest::SetUp();
        // The variable outlives each test, so it is set back before the vote clock is installed.
        // Otherwise a test would start at the time an earlier one had reached.
        g_now = 1000.0;
        qz::Vote::setClock(testClock);
    }
    void TearDown() override
    {
        // The clock hook is global to the vote class, so it is taken out again and no later
        // fixture runs on this test's time.
        qz::Vote::setClock(nullptr);
        SettingsScriptTest::TearDown();
    }

    // `count` human players on team 1 with ids from 1.
    void addPlayers(int count, int team = 1)
    {
        // The id and the name are both read before the comma expression raises next, so they
        // agree. A second call goes on counting: addPlayers(3, 1) then addPlayers(2, 2) gives 1 to
        // 3 on team 1 and 4 and 5 on team 2.
        for (int i = 0; i < count; ++i)
            world.add(server, {.id = next, .name = "P" + std::to_string(next), .team = team}), ++next;
    }

    // Declared before the server, so it is destroyed after it and the players it set up outlast
    // the server.
    World world;
    ChatServer server;
    int next = 1;
};

TEST_F(ServerVotes, TheRecordKeepsFirstBallotsWithinItsRangeAndDecidesAfterItsTime)
{
    qz::Vote vote;
    EXPECT_FALSE(vote.layVote(1, 0, 0)) << "no vote issued";
    vote.issueVote(60.0f, 7, 0, 1, 2);
    EXPECT_TRUE(vote.voteInProgress());
    EXPECT_TRUE(vote.layVote(1, 7, 0));
    // A second ballot by the same player reports success but leaves the first in place, so a
    // client that repeats itself is not told of an error.
    EXPECT_TRUE(vote.layVote(1, 7, 1)) << "answered, not changed";
    EXPECT_EQ(vote.getPlayerVote(1), 0);
    // Only options 0 and 1 are taken in this vote. The refused 2 and -1 leave no ballot for player
    // 2, so the count below holds just those of players 1 and 3.
    EXPECT_FALSE(vote.layVote(2, 7, 2));
    EXPECT_FALSE(vote.layVote(2, 7, -1));
    EXPECT_TRUE(vote.layVote(3, 7, 1));
    EXPECT_EQ(vote.getVoteCount(), (std::vector<int>{1, 1}));
    int option = -1, count = -1;
    EXPECT_FALSE(vote.getResult(option, count)) << "still in progress";
    // The end time itself is already outside the vote: issued at 1000 for 60 seconds, it is over
    // at exactly 1060.
    g_now += 60.0;
    EXPECT_FALSE(vote.voteInProgress());
    EXPECT_FALSE(vote.getResult(option, count)) << "a tie";
    // A tie gives no result, yet the vote still ends. Callers can't take a false result to mean
    // that the vote is running.
    EXPECT_FALSE(vote.m_active);
    vote.issueVote(1.0f, 7, 0, 1, 1);
    EXPECT_EQ(vote.getPlayerVote(1), -1) << "issuing clears the ballots";
    vote.layVote(4, 7, 1);
    // The second vote was issued at 1060 for one second, so at 1062 it is over and its single
    // ballot decides it.
    g_now += 2.0;
    EXPECT_TRUE(vote.getResult(option, count));
    EXPECT_EQ(option, 1);
    EXPECT_EQ(count, 1);
    vote.cancelVote();
    EXPECT_EQ(vote.m_endTime, 0.0f);
    EXPECT_TRUE(vote.m_counts.empty());
}

TEST_F(ServerVotes, VotesNeededAreTheWidenedMajorityRoundedUpAndAtLeastOne)
{
    // The majority is a float widened to double, and 0.6f lies slightly above 0.6. Five voters
    // therefore give a little more than 3, which rounds up to 4, and ten give 7, not 6. Seven give
    // 4.2, so 5. One half is exact, so four voters need 2. With no voters the product is 0 and the
    // lower limit of 1 applies.
    const struct {
        float majority;
        int voters;
        int needed;
    } cases[] = {{0.6f, 5, 4}, {0.6f, 7, 5}, {0.6f, 10, 7}, {0.5f, 3, 2}, {0.5f, 4, 2}, {0.6f, 0, 1}};
    for (const auto& c : cases) {
        // A new world and server for each row, so that the voters of one row are not counted in
        // the next.
        World players;
        ChatServer game;
        for (int id = 1; id <= c.voters; ++id)
            players.add(game, {.id = id});
        qz::Vote vote;
        vote.setMajority(c.majority);
        EXPECT_EQ(game.calcVotesNeeded(qz::Vote::VTKick, vote), c.needed) << c.majority << " " << c.voters;
    }
    // A team kick counts the connected humans of the vote's team.
    addPlayers(3, 1);
    addPlayers(2, 2);
    qz::Vote team;
    team.m_team = 2;
    // Two voters need 2 at a majority above one half. The three players of team 1 must not raise
    // that number.
    EXPECT_EQ(server.calcVotesNeeded(qz::Vote::VTTeamKick, team), 2);
}

TEST_F(ServerVotes, AKickVotePassesWithItsFifthOfSevenAndBansForTheRound)
{
    addPlayers(7);
    // The first cast both issues the vote and lays the caller's own ballot, which is why the start
    // event already counts 1. Seven voters at 0.6f give 4.2, so 5 are needed.
    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 1, 7, 0, 0));
    const auto started = chattest::eventsOfType<qz::VoteEvent>(server, 2);
    ASSERT_EQ(started.size(), 1u);
    // The event states met in these tests are 0 for a started vote, 3 for a ballot, 2 for a passed
    // vote and 1 for a failed one.
    EXPECT_EQ(started[0].m_state, 0);
    EXPECT_EQ(started[0].m_subject, 7);
    EXPECT_EQ(started[0].m_votesNeeded, 5);
    EXPECT_EQ(started[0].m_firstCounter, 1);
    EXPECT_EQ(started[0].m_voterId, 1);
    EXPECT_EQ(started[0].m_voteType, 1);
    // The field is an unsigned integer that carries the bits of a float, so the expected time is
    // converted bit by bit and not by value.
    EXPECT_EQ(started[0].m_votingTime, std::bit_cast<std::uint32_t>(60.0f));

    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 1, 7, 0, 0)) << "a repeated ballot is answered";
    for (int voter = 2; voter <= 4; ++voter)
        EXPECT_TRUE(server.castVote(qz::Vote::VTKick, voter, 7, 0, 0));
    server.updateVoteSystem(0.1f);
    EXPECT_TRUE(server.m_kickVote.m_active) << "4 of 5";
    const auto cast = chattest::eventsOfType<qz::VoteEvent>(server, 2);
    // Reading the events also takes them away, so the start event is not seen again. The four are
    // the repeated ballot of player 1 and the ballots of 2, 3 and 4; the repeat is announced but
    // does not raise the counter.
    ASSERT_EQ(cast.size(), 4u);
    EXPECT_EQ(cast.back().m_state, 3);
    EXPECT_EQ(cast.back().m_firstCounter, 4);

    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 5, 7, 0, 0));
    // Casting never decides a vote by itself here; the update compares the ballots with the number
    // needed. At 4 of 5 it left the vote running, at 5 it ends it.
    server.updateVoteSystem(0.1f);
    EXPECT_FALSE(server.m_kickVote.m_active);
    const auto decided = chattest::eventsOfType<qz::VoteEvent>(server, 2);
    // The fifth ballot comes first and the decision second, so clients see the final count before
    // the vote closes.
    ASSERT_EQ(decided.size(), 2u);
    EXPECT_EQ(decided[1].m_state, 2);
    EXPECT_EQ(decided[1].m_firstCounter, 5);
    EXPECT_EQ(decided[1].m_votesNeeded, 0);
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{7}));

    // A passed vote only puts its subject in the queue. The connection is closed and the player
    // destroyed when the queue is worked off here.
    server.kickPlayers();
    EXPECT_EQ(server.callCount("closeClientConnection 7 21 "), 1);
    EXPECT_EQ(server.callCount("destroyPlayer"), 1);
    EXPECT_EQ(textsOf(server, 1).back(), "Player P7 was kicked from the server.\n");
}

TEST_F(ServerVotes, AVoteShortOfItsVotesFailsWhenItsTimeIsOver)
{
    addPlayers(5);
    // Five voters at one half give 2.5, rounded up to 3 votes needed.
    server.setVoteMapMajority(0.5f);
    setup.m_mapList = {{"one", "demo", qz::GPM_CQ}, {"two", "demo", qz::GPM_CQ}};
    EXPECT_TRUE(server.castVote(qz::Vote::VTMap, 1, 1, 0, 0));
    (void)chattest::eventsOf(server, 2);
    g_now += 59.0;
    server.updateVoteSystem(0.1f);
    EXPECT_TRUE(server.m_mapVote.m_active);
    // The time is now 1060, the exact end of the vote. One second earlier the same update left it
    // running.
    g_now += 1.0;
    server.updateVoteSystem(0.1f);
    EXPECT_FALSE(server.m_mapVote.m_active);
    const auto failed = chattest::eventsOfType<qz::VoteEvent>(server, 2);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].m_state, 1);
    // In a failed vote this field carries the votes still lacking, 3 - 1 = 2, and not the number
    // that was needed at the start.
    EXPECT_EQ(failed[0].m_votesNeeded, 2) << "3 needed, 1 cast";
    EXPECT_EQ(failed[0].m_voteType, 0);
}

TEST_F(ServerVotes, RefusedVotesAreAnsweredToTheVoterOnly)
{
    addPlayers(2, 1);
    addPlayers(2, 2);
    setup.m_mapList = {{"one", "demo", qz::GPM_CQ}};
    server.setEnableMapVote(false);
    // The rows run in order on one server and build on each other. The fourth must start the kick
    // vote about 4 before the fifth can be refused for naming 3. That the fourth succeeds also
    // shows that the refusals before it did not start the issuing wait of player 1.
    const struct {
        int type, voter, subject, team;
        const char* answer;
    } cases[] = {
        {0, 1, 0, 0, "Vote Failed: Map Vote is disabled on server."},
        {1, 1, 9, 0, "Vote Failed: Target player not found."},
        {2, 1, 3, 0, "Kick Vote (Team) Failed: Target player not on the same team."},
        {1, 1, 4, 0, nullptr}, // starts a kick vote about 4
        {1, 2, 3, 0, "Vote Failed: Kick Vote already in progress."},
    };
    for (const auto& c : cases) {
        // The types are passed as plain numbers: 0 is a map vote, 1 a kick vote and 2 a team kick
        // vote.
        server.castVote(c.type, c.voter, c.subject, 0, c.team);
        const std::vector<std::string> answers = textsOf(server, c.voter);
        if (c.answer) {
            ASSERT_FALSE(answers.empty()) << c.answer;
            EXPECT_EQ(answers.back(), c.answer);
        }
    }
    // Players 3 and 4 were named in the votes above, but neither voted, so neither may receive an
    // answer.
    EXPECT_TRUE(textsOf(server, 3).empty());
    EXPECT_TRUE(textsOf(server, 4).empty());
    server.setEnableMapVote(true);
    // The cycle holds one map, so 0 is the only valid id and 1 is just past its end.
    server.castVote(0, 3, 1, 0, 0);
    EXPECT_EQ(textsOf(server, 3).back(), "Vote Failed: Map id outside Map Cycle");
    EXPECT_FALSE(server.castVote(2, 1, 2, 0, 4)) << "no team 4";
    EXPECT_FALSE(server.castVote(5, 1, 2, 0, 0)) << "no such vote";
    EXPECT_FALSE(server.castVote(0, 9, 0, 0, 0)) << "no such voter";
}

TEST_F(ServerVotes, IssuingWaits180SecondsButVotingInAnotherVoteDoesNot)
{
    addPlayers(4);
    ASSERT_TRUE(server.castVote(qz::Vote::VTKick, 1, 4, 0, 0));
    // Ends the vote but not the wait of its issuer. With the vote still running, the next cast
    // would be refused for another reason and the 180 seconds would go untested.
    server.m_kickVote.cancelVote();
    g_now += 179.0;
    EXPECT_FALSE(server.castVote(qz::Vote::VTKick, 1, 3, 0, 0));
    EXPECT_EQ(textsOf(server, 1).back(), "Vote Failed: Minimum 180 seconds between issuing votes.");
    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 2, 3, 0, 0));
    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 1, 3, 0, 0)) << "a ballot in another's vote";
    server.m_kickVote.cancelVote();
    // Now exactly 180 seconds have passed since player 1 issued at 1000, which is enough. The
    // ballot he laid at 1179 did not start the wait anew, or this cast would be refused.
    g_now += 1.0;
    EXPECT_TRUE(server.castVote(qz::Vote::VTKick, 1, 3, 0, 0));
}

TEST_F(ServerVotes, ATeamKickVoteTakesVotersOfTheSubjectsOrTheVotesTeam)
{
    addPlayers(3, 1); // 1, 2, 3
    addPlayers(2, 2); // 4, 5
    ASSERT_TRUE(server.castVote(qz::Vote::VTTeamKick, 1, 3, 0, 0));
    EXPECT_EQ(server.m_teamKickVotes[0].m_team, 1);
    // Three voters on team 1 at 0.6 give 1.8, rounded up to 2. Team 1 uses the record at index 0.
    EXPECT_EQ(server.m_teamKickVotes[0].m_needed, 2);
    // Naming the voter's own team has the same effect as passing 0, which leaves the server to
    // pick the team.
    EXPECT_TRUE(server.castVote(qz::Vote::VTTeamKick, 2, 3, 0, 1));
    EXPECT_FALSE(server.castVote(qz::Vote::VTTeamKick, 4, 3, 0, 0)) << "team 2's record holds no vote about 3";
    EXPECT_FALSE(server.castVote(qz::Vote::VTTeamKick, 4, 3, 0, 1)) << "a voter of team 2 naming team 1";
    server.updateVoteSystem(0.1f);
    // The ballots of players 1 and 2 make up the 2 needed; the refused ones of player 4 add
    // nothing.
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{3}));
}

TEST_F(ServerVotes, MapVotesRaiseTheCounterOnEveryBallotWithinTheCounters)
{
    addPlayers(3);
    // More maps than the 256 one-byte counters, so that a valid map id can lie beyond them.
    setup.m_mapList.assign(300, {"one", "demo", qz::GPM_CQ});
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 1, 2, 0, 0));
    EXPECT_TRUE(server.castVote(qz::Vote::VTMap, 1, 2, 0, 0));
    // The counter follows the casts and not the voters: two casts by player 1 make 2 here, while
    // the vote itself counts him once.
    EXPECT_EQ(server.m_mapVotes[2], 2);
    EXPECT_EQ(server.m_mapVote.countOf(0), 1);
    server.m_mapVote.cancelVote();

    std::vector<std::uint8_t> before(server.m_mapVotes.get(), server.m_mapVotes.get() + 256);
    // Player 2 issues this one, since player 1 is still inside his wait. Index 299 lies outside
    // the counters, so the ballot is accepted without raising one; the 2 left at index 2 must be
    // gone too.
    ASSERT_TRUE(server.castVote(qz::Vote::VTMap, 2, 299, 0, 0)) << "a map past the counters may be voted";
    std::fill(before.begin(), before.end(), 0); // a new map vote clears the counters
    EXPECT_EQ(std::vector<std::uint8_t>(server.m_mapVotes.get(), server.m_mapVotes.get() + 256), before);
}

TEST_F(ServerVotes, ClientVoteEventsActForTheirSenderAndSpectatorsOnlyWhenAllowed)
{
    addPlayers(3);
    // Team 3 is the spectators' team here.
    world.add(server, {.id = 4, .name = "Spec", .team = 3});
    qz::VoteEvent event;
    event.m_subject = 2;
    event.m_voteType = 1;
    event.m_voterId = 3; // the sender votes, not the id it names
    server.handleVoteEvent(4, event);
    EXPECT_FALSE(server.m_kickVote.m_active) << "spectator voting is off";
    // Type 4 comes from player 1, who may vote, so it is the type and not the sender that keeps a
    // vote from starting.
    event.m_voteType = 4;
    server.handleVoteEvent(1, event);
    EXPECT_FALSE(server.m_kickVote.m_active);
    event.m_voteType = 1;
    server.handleVoteEvent(1, event);
    EXPECT_EQ(server.m_kickVote.getPlayerVote(1), 0);
    EXPECT_EQ(server.m_kickVote.getPlayerVote(3), -1);
}

TEST_F(ServerVotes, ADestroyedPlayerEndsTheVotesAboutHimAndAVanishedOneIsToldOnce)
{
    addPlayers(4);
    ASSERT_TRUE(server.castVote(qz::Vote::VTKick, 1, 4, 0, 0));
    // Issued by player 2, because player 1 has just issued the kick vote and has to wait.
    ASSERT_TRUE(server.castVote(qz::Vote::VTTeamKick, 2, 4, 0, 0));
    server.cancelVotesAbout(3);
    EXPECT_TRUE(server.m_kickVote.m_active);
    server.cancelVotesAbout(4);
    EXPECT_FALSE(server.m_kickVote.m_active);
    EXPECT_FALSE(server.m_teamKickVotes[0].m_active);

    // Longer than the 180 second wait, so player 1 can issue again.
    g_now += 200.0;
    ASSERT_TRUE(server.castVote(qz::Vote::VTKick, 1, 3, 0, 0));
    server.m_kickVote.m_subject = 9; // its player is gone without being destroyed
    server.updateVoteSystem(0.1f);
    // The first update ends the vote with its message. The second must find nothing left to
    // report, and the missing player must not be queued.
    server.updateVoteSystem(0.1f);
    const std::vector<std::string> texts = textsOf(server, 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Vote failed: Target not found"), 1);
    EXPECT_TRUE(server.m_kickQueue.empty());
}

TEST_F(ServerVotes, KicksCloseOncePerFrameWithTheKeyBanReasonAndTheKickText)
{
    addPlayers(3);
    world.add(server, {.id = 4, .withPlayer = false});
    server.identities[2] = "banned-key";
    server.kickPlayer(1, false);
    // A player already in the queue is not queued again, but the text given later is the one sent
    // when his connection is closed.
    server.kickPlayer(1, "Too many team kills");
    server.kickPlayer(2, false);
    server.kickPlayer(4, false); // no player: ignored
    server.kickPlayer(9, false);
    // New entries go to the front, so 2 stands before 1, and the queue is worked off and announced
    // in that order.
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{2, 1}));
    server.kickPlayers();
    EXPECT_EQ(server.callCount("closeClientConnection 2 21 "), 1) << "no transport: no key is banned";
    EXPECT_EQ(server.callCount("closeClientConnection 1 21 Too many team kills"), 1);
    EXPECT_EQ(server.callCount("killPlayer"), 2);
    EXPECT_EQ(server.callCount("exitVehicle"), 2);
    EXPECT_EQ(server.callCount("destroyPlayer"), 2);
    EXPECT_TRUE(server.m_kickQueue.empty());
    EXPECT_EQ(textsOf(server, 3), (std::vector<std::string>{"Player P2 was kicked from the server.\n",
                                                            "Player P1 was kicked from the server.\n"}));
}

// Counts the driver's stores of the ban list script.
class StoreCounter : public standin::GameServer {
public:
    // Notes the call and then lets the base class answer, so the count does not change what the
    // script receives.
    bool getBanList(std::list<std::string>& lines, bool display) override
    {
        ++stores;
        return standin::GameServer::getBanList(lines, display);
    }
    int stores = 0;
};

// Adds a driver side that counts stores and a ban transport. The transport is made in SetUp but
// stays unconnected until a test asks for it, so the same test can first check what the server
// does without one.
class ServerBans : public ServerVotes {
protected:
    void SetUp() override
    {
        ServerVotes::SetUp();
        setup.setGameServer(&driverSide);
        transport = new chattest::BanTransport();
    }
    void TearDown() override
    {
        // Both pointers are cleared before their targets go: the settings must not keep the
        // address of driverSide, a member of this fixture, nor the server that of a released
        // transport.
        setup.setGameServer(nullptr);
        server.m_netServer = nullptr;
        transport->release();
        ServerVotes::TearDown();
    }
    void connectTransport() { server.m_netServer = transport; }

    StoreCounter driverSide;
    chattest::BanTransport* transport = nullptr;
};

TEST_F(ServerBans, ListingsSplitAddressAndKeyEntries)
{
    EXPECT_EQ(server.listBannedAddresses(), "");
    EXPECT_EQ(server.listBannedKeys(), "");
    std::list<std::string> lines{"left"};
    EXPECT_FALSE(server.getBanList(lines));

    connectTransport();
    // The third entry has no space after its colon and so appears in neither listing.
    transport->detailed = {"IP: 192.0.2.7 Perm", "Key: abc Round", "Key:odd Perm", "IP: host-1 Time Left: 30"};
    transport->stored = {"192.0.2.7 Perm", "key:abc :99"};
    EXPECT_EQ(server.listBannedAddresses(), "IP: 192.0.2.7 Perm\nIP: host-1 Time Left: 30\n");
    EXPECT_EQ(server.listBannedKeys(), "Key: abc Round\n");
    EXPECT_TRUE(server.getBanList(lines));
    // The earlier entry "left" is gone, so the stored lines replace the list and are not added to
    // it.
    EXPECT_EQ(lines, transport->stored);
}

TEST_F(ServerBans, EveryChangeGoesToTheTransportAndIsStored)
{
    EXPECT_FALSE(server.addAddressToBanList("192.0.2.7"));
    server.clearBanList();
    EXPECT_EQ(driverSide.stores, 0) << "nothing without a transport";

    connectTransport();
    EXPECT_TRUE(server.addAddressToBanList("192.0.2.7"));
    EXPECT_TRUE(server.addAddressToBanList("192.0.2.8", "3600"));
    EXPECT_TRUE(server.addKeyToBanList("abc"));
    EXPECT_TRUE(server.addKeyToBanList("def", "round"));
    EXPECT_TRUE(server.removeAddressFromBanList("192.0.2.7"));
    EXPECT_TRUE(server.removeKeyFromBanList("abc"));
    server.clearBanList();
    server.updateBanList(0.5f);
    EXPECT_EQ(transport->calls,
              (std::vector<std::string>{"address 192.0.2.7 []", "address 192.0.2.8 [3600]", "key abc []",
                                        "key def [round]", "remove address 192.0.2.7", "remove key abc", "clear",
                                        "update"}));
    // Four additions, two removals and the clearing make 7. The periodic update reaches the
    // transport but stores nothing.
    EXPECT_EQ(driverSide.stores, 7);
    EXPECT_TRUE(server.isKeyBanned("def"));
    EXPECT_FALSE(server.isKeyBanned(""));
}

TEST_F(ServerBans, BansByAddressAndByKeyKickTheirPlayer)
{
    addPlayers(4);
    connectTransport();
    transport->addresses[1] = "192.0.2.9:1234";
    server.identities[3] = "key-3";
    server.banPlayer(1, "Round");
    // The transport knows no address for P2, so he is kicked without a ban. Id 9 belongs to nobody
    // and changes nothing.
    server.banPlayer(std::string("P2"));
    server.banPlayer(9);
    EXPECT_EQ(transport->calls, (std::vector<std::string>{"address 192.0.2.9:1234 [Round]"}));
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{2, 1}));

    // Off an internet server a key ban does nothing at all: the player is not even kicked.
    setup.m_serverSettings.m_internet = false;
    server.banPlayerKey(3);
    EXPECT_EQ(server.m_kickQueue.size(), 2u) << "key bans only on an internet server";
    setup.m_serverSettings.m_internet = true;
    server.banPlayerKey(3, "3600");
    server.banPlayerKey(4); // no identity: kicked, nothing banned
    EXPECT_EQ(transport->calls.back(), "key key-3 [3600]");
    EXPECT_EQ(transport->calls.size(), 2u);
    EXPECT_EQ(server.m_kickQueue, (std::list<int>{4, 3, 2, 1}));

    server.kickPlayers();
    // A player whose key was banned is closed with code 22. One without an identity, or banned by
    // address, gets the plain kick code 21.
    EXPECT_EQ(server.callCount("closeClientConnection 3 22 "), 1);
    EXPECT_EQ(server.callCount("closeClientConnection 4 21 "), 1);
    EXPECT_EQ(server.callCount("closeClientConnection 1 21 "), 1);
}

TEST_F(ServerBans, APlayerLeavingAfterTooManyTeamKillsLeavesHisKeyBannedForTheRound)
{
    addPlayers(3);
    connectTransport();
    setup.m_serverSettings.m_internet = true;
    // Sets the limit to 2, so players 1 and 3 have reached it and player 2 is one short.
    server.setNrOfTKToKick(2);
    for (int id : {1, 2, 3}) {
        transport->addresses[id] = "192.0.2." + std::to_string(id) + ":1234";
        server.identities[id] = "key-" + std::to_string(id);
    }
    server.getQZPlayerById(1)->setTeamKillCount(2);
    server.getQZPlayerById(2)->setTeamKillCount(1);
    server.getQZPlayerById(3)->setTeamKillCount(2);
    // The recording server only notes destruction by id; the player form runs.
    const auto destroy = [this](int id) {
        qz::QZPlayer* player = server.getQZPlayerById(id);
        // The world lets go of the player before the server destroys him. The qualified call below
        // goes round the recording override.
        world.forget(player);
        server.GameServer::destroyPlayer(player);
    };
    destroy(1);
    EXPECT_TRUE(transport->calls.empty()) << "the option is off";
    server.setBanPlayerOnTKKick(true);
    destroy(2);
    destroy(3);
    // Player 1 left while the option was off and player 2 was below the limit, so only player 3 is
    // banned. His address is known too, but just the key is used.
    EXPECT_EQ(transport->calls, (std::vector<std::string>{"key key-3 [round]"}));
}

TEST_F(ServerBans, PasswordsAreForwardedAndTheTaggedPlayerMarked)
{
    EXPECT_EQ(server.getPassword(), "");
    EXPECT_FALSE(server.setReservedPassword("vip", 2));
    connectTransport();
    server.setPassword("secret");
    EXPECT_EQ(server.getPassword(), "secret");
    EXPECT_TRUE(server.setReservedPassword("vip", 3));
    EXPECT_EQ(transport->reservedPassword, "vip");
    EXPECT_EQ(transport->reservedSlots, 3);

    chattest::Player* two = world.add(server, {.id = 2});
    chattest::Player* three = world.add(server, {.id = 3});
    server.setTagPlayerId(2);
    EXPECT_TRUE(two->getTagged());
    // The server marks one player at a time: tagging 3 takes the mark from 2, and -1 takes it from
    // 3 and tags nobody.
    server.setTagPlayerId(3);
    EXPECT_FALSE(two->getTagged());
    EXPECT_TRUE(three->getTagged());
    server.setTagPlayerId(-1);
    EXPECT_FALSE(three->getTagged());
    EXPECT_EQ(server.getTagPlayerId(), -1);
}

TEST_F(ServerBans, AMapTheDriverRefusesLeavesTheLevelAndSaysSo)
{
    qz::GameModeManager modes("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia");
    // The global points at a local object, so it must be cleared before the test returns. The
    // checks in between are EXPECTs, which do not leave the function early.
    qz::gameModeManager = &modes;
    const qz::Evolution& evolution = *modes.getEvolution();
    setup.m_mapList = {{"one", "demo", qz::GPM_CQ}, {"two", "nomod", qz::GPM_CQ}};
    server.changeMap(1);
    std::vector<std::string> lines;
    // Joins the last four console lines, since the error need not be the very last one.
    mox2::io::mainConsole->getLines(4, lines);
    std::string tail;
    for (const std::string& line : lines)
        tail += line + "\n";
    EXPECT_NE(tail.find("Error: This map does not support the current game type!"), std::string::npos) << tail;
    EXPECT_EQ(driverSide.restarts, 0);
    EXPECT_FALSE(evolution.m_forced) << "not the evolution mode";

    server.setGamePlayMode(qz::GPM_EVOL);
    // In the evolution mode the wanted map is noted as forced although the driver still makes no
    // restart.
    server.changeMap("two", "gpm_evol", "nomod");
    EXPECT_TRUE(evolution.m_forced);
    EXPECT_EQ(evolution.m_forcedMap, "two");
    EXPECT_EQ(driverSide.restarts, 0);
    qz::gameModeManager = nullptr;
}

} // namespace
