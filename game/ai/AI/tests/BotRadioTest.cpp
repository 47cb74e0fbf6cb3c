/*
 * Drives the bots' radio against doubles of the bot manager, the players and the game server, and
 * checks which bots store a message, whom they count as leader and what they answer. A test places
 * bots and humans, subscribes the radio to the kinds it needs and calls send(); strengths, senders
 * and follower counts can be read at once. Spoken answers are queued, so they reach the recording
 * server when answers() moves the fake clock and updates the radio. Bots have the player ids 100,
 * 101 and so on in the order they are added, matching the radio's rows 0, 1 and so on, while
 * humans get small ids such as 7 and 8.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "AIDoubles.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "core/math/RenderView.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/BotRadio.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/NullGame.h"

using namespace aitest;
using namespace vorn::qz::menu;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

namespace {

// Every answer the bots speak, in the order the server is asked.
class RecordingServer : public gametest::NullGameServer {
public:
    // The counts are constant because the fixture owns this double as a plain member, so no
    // release may end its life.
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The method is const but hands out a mutable interface, hence the cast.
        return iid == vorn::qz::IID_IGameServer ? const_cast<RecordingServer*>(this) : nullptr;
    }
    // The speaker comes in a call of its own ahead of the message, so it is kept here until
    // radioMessage pairs the two.
    void setAIRadioID(int id) override { radioId = id; }
    void radioMessage(int senderId, int message) override
    {
        EXPECT_EQ(senderId, -1);
        spoken.emplace_back(radioId, message);
        // Forgetting the speaker means that a message without a fresh setAIRadioID is recorded
        // with -1 and fails the comparison, instead of passing under the previous speaker's id.
        radioId = -1;
    }

    int radioId = -1;
    std::vector<std::pair<int, int>> spoken;
};

class RecordingGame : public gametest::NullGame {
public:
    // The server is borrowed; the fixture declares it before the game, so it outlives this object.
    explicit RecordingGame(RecordingServer* server) : m_server(server) {}
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == vorn::qz::IID_IGameServer ? m_server : nullptr;
    }

private:
    RecordingServer* m_server;
};

class FixedRandomMain : public vorn::qz::ai::test::AIMainStub {
public:
    // A constant in place of chance gives the same result in every run for whatever is derived
    // from it.
    float getAIRandomValue() override { return 0.25f; }
};

// A live player in the vehicle the test chooses, with a render view.
class PlayerDouble : public vorn::qz::QZPlayer {
public:
    // The double starts alive, with a view and an object, which is what a sender needs; tests take
    // one of these away to see the message refused.
    PlayerDouble(int id, world::IObject* vehicle) : vehicle(vehicle), view(new vorn::mox2::rend::RenderView())
    {
        setId(id);
        setIsAlive(true);
        setRenderView(view);
    }
    // Goes through the double's own pointer, because a test may have set the player's render view
    // to null by then.
    ~PlayerDouble() override { view->release(); }
    // Reads the public field on each call, so assigning vehicle in a test takes effect
    // immediately.
    world::IObject* getVehicle() override { return vehicle; }

    world::IObject* vehicle;
    vorn::mox2::rend::RenderView* view;
};

// One bot of the manager double: its record at a position, its player, on
// foot or not.
struct RadioBot {
    // Both parts live on the heap because their raw addresses are handed out, and these must not
    // change when botParts grows.
    std::unique_ptr<InformationDummy> record;
    std::unique_ptr<PlayerDouble> player;
};

class BotRadioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { knowledgetest::registerWorldModules(); }

    BotRadioTest()
    {
        world::playerManager = &players;
        vorn::qz::game = &game;
        settings.setMaxNBots(8);
        // Fetched after setMaxNBots because the number of rows follows that maximum: 8 here, 0 in
        // the test that sets it to -1. After a further change the instance has to be fetched
        // again.
        radio = static_cast<BotRadio*>(AIRadio::m_instance);
    }
    ~BotRadioTest() override
    {
        // The globals are put back in the destructor body, before the members they point to are
        // destroyed.
        vorn::qz::game = previousGame;
        world::playerManager = nullptr;
        // Soldiers and cars go before the two templates they were made from.
        for (world::IObject* o : soldiers)
            o->release();
        soldierTemplate->release();
        carTemplate->release();
    }

    // A bot of side 1 at (x, 0, 0), its player id 100 + its index.
    Bot* addBot(float x, bool onFoot = true, std::uint32_t types = 0, int side = 1)
    {
        bots.add(side);
        BotDouble* bot = bots.bots.back().get();
        RadioBot& entry = botParts.emplace_back();
        // The types are a bit mask built from values such as 1u << ITNaval, and 0 sets none of
        // them.
        entry.record = std::make_unique<InformationDummy>(Vec3(x, 0.0f, 0.0f), side, types);
        entry.record->addPlugIn(new knowledgetest::CountingView(IPTMobile, nullptr));
        bot->setCurrentEquipment(pool.pool().allocateHandle(entry.record.get()));
        // The player is registered under the id the manager double gave the bot, which links the
        // two. Being on foot is expressed by the object alone: a soldier instead of a car.
        entry.player = std::make_unique<PlayerDouble>(bot->getPlayerId(), onFoot ? soldier() : car());
        players.addPlayer(entry.player.get());
        return bot;
    }
    PlayerDouble& addHuman(int id, bool onFoot = true)
    {
        // A human goes into the player manager but not into the bot manager, so it can send but
        // takes no row. The returned reference stays valid when more humans are added, since the
        // vector holds pointers.
        humans.push_back(std::make_unique<PlayerDouble>(id, onFoot ? soldier() : car()));
        players.addPlayer(humans.back().get());
        return *humans.back();
    }
    world::IObject* car()
    {
        // The list keeps each object so that the fixture's destructor can release it.
        soldiers.push_back(new world::SimpleObject(carTemplate));
        return soldiers.back();
    }
    world::IObject* soldier()
    {
        soldiers.push_back(new world::QZSoldier(soldierTemplate));
        return soldiers.back();
    }
    void send(RadioMessage kind, int sender, int maxFollowers = 100, Messaging_Type type = MTInRange,
              bool scale = false)
    {
        // The message is placed at the origin and addBot puts bots on the x axis, so a bot's x is
        // also its distance.
        radio->sendMessage(kind, 1, sender, Vec3(0.0f, 0.0f, 0.0f), 100.0f, 0.0f, false, scale, type,
                           maxFollowers);
    }
    // The answers due within the next second, then forgotten.
    std::vector<std::pair<int, int>> answers()
    {
        // One second makes the short answer delays run out, but it also lets stored strengths
        // fade. Tests therefore read strengths before calling this, or subscribe with a negative
        // rate.
        timer.gameTime += 1.0f;
        radio->update();
        return std::exchange(server.spoken, {});
    }

    ProgramSettingsGuard guard;
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    FixedRandomMain aiMain;
    BotManagerDouble bots;
    world::PlayerManager players;
    RecordingServer server;
    RecordingGame game{&server};
    // Initialised before the constructor body replaces the global, so it holds the value the
    // destructor has to restore.
    vorn::qz::IGame* previousGame = vorn::qz::game;
    world::QZSoldierTemplate* soldierTemplate = new world::QZSoldierTemplate();
    world::SimpleObjectTemplate* carTemplate = new world::SimpleObjectTemplate();
    std::vector<world::IObject*> soldiers; // and cars
    std::vector<RadioBot> botParts;
    std::vector<std::unique_ptr<PlayerDouble>> humans;
    AISettings settings;
    BotRadio* radio = nullptr;
};

using Answers = std::vector<std::pair<int, int>>;

TEST_F(BotRadioTest, StrengthsFadeInSteps)
{
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->rows(), 8);
    radio->subscribeToMessage(RMLocalCoverMe);
    radio->subscribeToMessage(RMLocalFallBack, -2.0f, 0.5f);
    radio->setMessageStrength(RMLocalCoverMe, 0, 1.0f);
    radio->setMessageStrength(RMLocalFallBack, 0, 1.0f);

    // Less than half a second: no step, and the last time stays.
    timer.gameTime = 0.4f;
    radio->update();
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 1.0f);
    // Counted from the start this is a full 0.5 s and takes 0.05 off. Had the update at 0.4 moved
    // the last time, only 0.1 s would have passed and the strength would still be 1.
    timer.gameTime = 0.5f;
    radio->update();
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 0.95f);
    // Ten more seconds at 0.05 per half second amount to 1.0, more than the 0.95 left, so the
    // strength has to stop at exactly 0.
    timer.gameTime = 10.5f;
    radio->update();
    EXPECT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 0.0f);
    // A negative rate never fades.
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalFallBack, 0), 1.0f);
}

TEST_F(BotRadioTest, ScaledMessagesAccumulateUncapped)
{
    addBot(50.0f);
    addBot(25.0f);
    Bot* speaker = addBot(10.0f);
    addHuman(7);
    radio->subscribeToMessage(RMLocalCoverMe);

    send(RMLocalCoverMe, speaker->getPlayerId(), 100, MTInRange, true);
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 0.5f);
    // Both rows are cleared so that the human's message is measured alone and not on top of the
    // bot's.
    radio->setMessageStrength(RMLocalCoverMe, 0, 0.0f);
    radio->setMessageStrength(RMLocalCoverMe, 1, 0.0f);
    send(RMLocalCoverMe, 7, 100, MTInRange, true);
    // At the same distance of 50 the human's message counts 1.0 where the bot's counted 0.5.
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 1.0f);
    // Half the distance, 25 instead of 50, doubles the strength to 2.0, which also shows that
    // nothing cuts it off at 1.
    EXPECT_FLOAT_EQ(radio->getMessageStrength(RMLocalCoverMe, 1), 2.0f);
    EXPECT_EQ(radio->getMessageSender(RMLocalCoverMe, 1), 7);
}

TEST_F(BotRadioTest, TheFollowLimitIsGreaterThan)
{
    for (int i = 0; i < 6; ++i)
        addBot(5.0f + static_cast<float>(i));
    addHuman(7);
    radio->subscribeToMessage(RMLocalFollowMe);
    // The limit is 4, yet five bots follow: bot 4 is asked when the count is 4, and 4 > 4 does not
    // hold, so it joins. Bot 5 meets a count of 5 and refuses.
    send(RMLocalFollowMe, 7, 4);

    EXPECT_EQ(radio->getFollowerCount(7), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, i), 1.0f) << i;
    EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, 5), 0.0f);
    // The refusing bot answers as well, and the answers come in the order of the player ids.
    EXPECT_EQ(answers(), (Answers{{100, RMLocalRoger}, {101, RMLocalRoger}, {102, RMLocalRoger},
                                  {103, RMLocalRoger}, {104, RMLocalRoger}, {105, RMLocalNegative}}));
}

TEST_F(BotRadioTest, OrdersFromTwoLeaders)
{
    addBot(5.0f);
    addHuman(7);
    addHuman(8);
    // Orders that never fade while the answers are played.
    for (RadioMessage kind : {RMLocalFollowMe, RMLocalGo, RMLocalBailOut, RMLocalHoldPosition})
        radio->subscribeToMessage2(kind, -1.0f);

    // The steps build on one another, because the one bot keeps its orders between them. Player
    // 7's second FollowMe raises the count to 2, so the Go in the fifth step brings it down to 1
    // and not to 0. Player 8 cannot take over or dismiss a bot that follows 7, but its BailOut is
    // obeyed.
    const struct {
        RadioMessage kind;
        int sender;
        int answer; // -1: silent
        // The strength of RMLocalFollowMe in row 0 after the step, whatever order was sent.
        float follow;
        // The count of player 7, also in the steps where 8 is the sender.
        int followers;
    } steps[] = {
        {RMLocalFollowMe, 7, RMLocalRoger, 1.0f, 1},
        {RMLocalFollowMe, 7, RMLocalRoger, 1.0f, 2}, // counted again
        {RMLocalFollowMe, 8, RMLocalNegative, 1.0f, 2},
        {RMLocalGo, 8, RMLocalNegative, 1.0f, 2},
        {RMLocalGo, 7, RMLocalRoger, 0.0f, 1},
        {RMLocalFollowMe, 7, RMLocalRoger, 1.0f, 2},
        {RMLocalBailOut, 8, RMLocalRoger, 0.0f, 1},
        // On hold, a Go clears the hold and is not stored.
        {RMLocalHoldPosition, 7, RMLocalRoger, 0.0f, 1},
        {RMLocalGo, 8, RMLocalRoger, 0.0f, 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        send(steps[i].kind, steps[i].sender);
        EXPECT_EQ(answers(), (Answers{{100, steps[i].answer}}));
        EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, 0), steps[i].follow);
        EXPECT_EQ(radio->getFollowerCount(7), steps[i].followers);
    }
    EXPECT_EQ(radio->getMessageStrength(RMLocalHoldPosition, 0), 0.0f);
    EXPECT_EQ(radio->getMessageStrength(RMLocalGo, 0), 0.0f);
}

TEST_F(BotRadioTest, PickupGoesToTheBestValuePerMetre)
{
    // The value per metre is 0.1 here and 0.2 for the next bot, so the nearer bot wins although
    // this one is worth five times as much.
    addBot(50.0f, false, 1u << ITNaval); // 5 / 50
    addBot(5.0f, false);                  // 1 / 5
    addBot(4.0f, true);                   // on foot: silent
    addBot(3.0f, false, 1u << ITAir);     // an aeroplane: refuses
    addHuman(7);
    addHuman(8, false);
    radio->subscribeToMessage(RMPickup);

    // A sender in a vehicle is refused by every bot in range.
    send(RMPickup, 8, 100, MTPickupInRange);
    // Even the bot on foot, 102, refuses aloud here, while it stays silent when the sender is on
    // foot.
    EXPECT_EQ(answers(), (Answers{{100, RMLocalNegative}, {101, RMLocalNegative}, {102, RMLocalNegative},
                                  {103, RMLocalNegative}}));

    // Accepting a request clears only the chosen bot's handled flag.
    radio->setPickupHandled(0, true);
    radio->setPickupHandled(1, true);
    send(RMPickup, 7, 100, MTPickupInRange);
    EXPECT_EQ(radio->getMessageStrength(RMPickup, 0), 0.0f);
    EXPECT_EQ(radio->getMessageStrength(RMPickup, 1), 1.0f);
    EXPECT_EQ(radio->getMessageSender(RMPickup, 1), 7);
    EXPECT_FALSE(radio->isPickupByHelicopter(1));
    EXPECT_TRUE(radio->isPickupHandled(0));
    EXPECT_FALSE(radio->isPickupHandled(1));
    EXPECT_FALSE(radio->isPickupHandled(2));
    // The beaten bot 100 and the bot on foot say nothing; the aeroplane still refuses.
    EXPECT_EQ(answers(), (Answers{{101, RMLocalRoger}, {103, RMLocalNegative}}));
}

TEST_F(BotRadioTest, EqualPickupValuesGoToTheLowerIndex)
{
    addBot(5.0f, false);
    addBot(5.0f, false);
    addHuman(7);
    radio->subscribeToMessage(RMPickup);
    send(RMPickup, 7, 100, MTPickupInRange);
    // Both bots score 1 / 5, so the tie is settled by the index and the other bot keeps quiet.
    EXPECT_EQ(answers(), (Answers{{100, RMLocalRoger}}));
}

TEST_F(BotRadioTest, OnlyTheLastQueuedAnswerIsPlayedInPlayerOrder)
{
    addBot(5.0f);
    addBot(6.0f);
    AIRadioDelayManager& delays = radio->delayManager();
    delays.addDelayedMessage(RMLocalRoger, 101, 0.5f);
    delays.addDelayedMessage(RMLocalRoger, 100, 0.2f);
    // Replaces the Roger queued for the same player, including its due time: 100 now speaks after
    // 0.7 s and no longer after 0.2 s.
    delays.addDelayedMessage(RMLocalNegative, 100, 0.7f);
    delays.addDelayedMessage(RMLocalRoger, 55, 0.1f); // no such player
    // After 0.6 s player 101 is due at 0.5, while 100 still has 0.1 s to wait. The entry of 55 is
    // due too but finds no player, so nothing is spoken for it.
    delays.update(0.6f);
    EXPECT_EQ(server.spoken, (Answers{{101, RMLocalRoger}}));
    delays.update(0.2f);
    EXPECT_EQ(server.spoken, (Answers{{101, RMLocalRoger}, {100, RMLocalNegative}}));
    // The entry without a player is dropped when its time comes, not kept for another attempt.
    EXPECT_FALSE(delays.hasPending(55));
}

TEST_F(BotRadioTest, UnknownKindsAndRowsAreIgnored)
{
    addBot(5.0f);
    addHuman(7);
    radio->subscribeToMessage(RMLocalFollowMe);
    for (int kind : {95, 65535, -1}) {
        SCOPED_TRACE(kind);
        const auto k = static_cast<RadioMessage>(kind);
        // Subscribing must not make such a kind known: the strength set below still reads 0 and
        // the sender -1.
        radio->subscribeToMessage(k);
        radio->subscribeToMessage2(k, 1.0f);
        radio->playerRadioModifier(k, 2.0f);
        radio->setMessageStrength(k, 0, 1.0f);
        EXPECT_EQ(radio->getMessageStrength(k, 0), 0.0f);
        EXPECT_EQ(radio->getMessageSender(k, 0), -1);
        EXPECT_FALSE(radio->receiveMessage(k, 1.0f, 0, true, 7));
        send(k, 7);
        EXPECT_TRUE(answers().empty());
    }
    // With 8 rows the valid ones are 0 to 7, so 8 is the first one past the end.
    for (int row : {8, -1, 1000}) {
        radio->setMessageStrength(RMLocalFollowMe, row, 1.0f);
        EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, row), 0.0f);
        EXPECT_FALSE(radio->receiveMessage(RMLocalFollowMe, 1.0f, row, true, 7));
        radio->clearMessagesForBot(row);
    }
    // An unsubscribed kind is ignored; answers already queued still play.
    send(RMLocalFollowMe, 7);
    radio->reset();
    send(RMLocalFollowMe, 7);
    // The message sent before the reset had been stored, so 0 shows that the reset clears
    // strengths as well as subscriptions.
    EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, 0), 0.0f);
    EXPECT_EQ(answers(), (Answers{{100, RMLocalRoger}}));
}

TEST_F(BotRadioTest, ASenderWithoutRecordObjectOrViewSendsNothing)
{
    addBot(5.0f);
    addHuman(7).vehicle = nullptr;
    addHuman(8).setRenderView(nullptr);
    radio->subscribeToMessage(RMLocalCoverMe);
    // Player 7 has no object, 8 has no render view, and 55 is not registered at all.
    for (int sender : {7, 8, 55}) {
        SCOPED_TRACE(sender);
        send(RMLocalCoverMe, sender);
        EXPECT_EQ(radio->getMessageStrength(RMLocalCoverMe, 0), 0.0f);
        EXPECT_TRUE(answers().empty());
    }
}

TEST_F(BotRadioTest, AnUnsetMaximumGivesNoRows)
{
    settings.setMaxNBots(-1);
    auto* none = static_cast<BotRadio*>(AIRadio::m_instance);
    // An instance exists even without rows, so callers get an object whose writes go nowhere
    // instead of null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->rows(), 0);
    none->setMessageStrength(RMLocalFollowMe, 0, 1.0f);
    EXPECT_EQ(none->getMessageStrength(RMLocalFollowMe, 0), 0.0f);
}

TEST_F(BotRadioTest, DeadLeadersLoseTheirFollowers)
{
    addBot(5.0f);
    PlayerDouble& leader = addHuman(7);
    radio->subscribeToMessage(RMLocalFollowMe);
    send(RMLocalFollowMe, 7);
    ASSERT_EQ(radio->getFollowerCount(7), 1);
    radio->updateDeadPeopleOrders(bots.bots[0].get());
    // While the leader lives, the check leaves the order as it is.
    EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, 0), 1.0f);
    leader.setIsAlive(false);
    // The same call now finds the sender dead and undoes the whole order: strength, follower count
    // and sender.
    radio->updateDeadPeopleOrders(bots.bots[0].get());
    EXPECT_EQ(radio->getMessageStrength(RMLocalFollowMe, 0), 0.0f);
    EXPECT_EQ(radio->getFollowerCount(7), 0);
    EXPECT_EQ(radio->getMessageSender(RMLocalFollowMe, 0), -1);
}

TEST_F(BotRadioTest, AHelicopterPickupForcesTheDescentUntilGoOrTheSenderDies)
{
    // Both bits are needed: a bot with ITAir alone counts as an aeroplane and refuses pickups.
    constexpr std::uint32_t kHeli = 1u << ITAir | 1u << ITAirHeli;
    Bot* climbing = addBot(10.0f, false, kHeli);
    Bot* cruising = addBot(5.0f, false, kHeli);
    // Without this the nearer helicopter, 5 away instead of 10, would have the better value per
    // metre and get the request.
    g_heli_Analysis.targetAnalyser(cruising)->altitudeReached = true; // no longer preferred: refuses
    PlayerDouble& sender = addHuman(7);
    radio->subscribeToMessage(RMPickup);

    send(RMPickup, 7, 100, MTPickupInRange);
    EXPECT_EQ(radio->getMessageStrength(RMPickup, 0), 1.0f);
    EXPECT_TRUE(radio->isPickupByHelicopter(0));
    // The lookup can return null, so it is asserted once before the result is dereferenced.
    ASSERT_NE(g_heli_Analysis.findTargetAnalyser(climbing), nullptr);
    EXPECT_TRUE(g_heli_Analysis.findTargetAnalyser(climbing)->forcedDescent);
    EXPECT_FALSE(g_heli_Analysis.findTargetAnalyser(cruising)->forcedDescent);

    // The Go is given straight to row 0 in the name of the pickup's sender, and it is accepted
    // although the test subscribes to RMPickup alone.
    EXPECT_TRUE(radio->receiveMessage(RMLocalGo, 1.0f, 0, true, 7));
    EXPECT_FALSE(g_heli_Analysis.findTargetAnalyser(climbing)->forcedDescent);

    // A second pickup forces the descent again, so that the other way of ending it, the sender's
    // death, can be checked.
    send(RMPickup, 7, 100, MTPickupInRange);
    ASSERT_TRUE(g_heli_Analysis.findTargetAnalyser(climbing)->forcedDescent);
    sender.setIsAlive(false);
    radio->updateDeadPeopleOrders(climbing);
    EXPECT_EQ(radio->getMessageStrength(RMPickup, 0), 0.0f);
    EXPECT_FALSE(g_heli_Analysis.findTargetAnalyser(climbing)->forcedDescent);
}

} // namespace

TEST_F(BotRadioTest, ReinforcementGoesToTheNearestAreaOwnSideFirst)
{
    StrategicObjectManager* areas = StrategicObjectManager::getInstance();
    // The area manager is shared by the whole program, so areas left by other tests would shift
    // the indices 0 and 1 used here.
    areas->reset();
    areas->create("near", vorn::mox2::Pos2(0.0f, 0.0f), vorn::mox2::Pos2(5.0f, 5.0f), 0.0f, "");
    areas->create("far", vorn::mox2::Pos2(20.0f, 0.0f), vorn::mox2::Pos2(25.0f, 5.0f), 0.0f, "");
    addHuman(7, false);
    radio->subscribeToMessage(RMReinforcement);

    send(RMReinforcement, 7);
    EXPECT_EQ(radio->getReinforcementRequests(1), (std::map<int, float>{{0, 1.0f}}));
    EXPECT_TRUE(areas->getStrategicArea(0)->m_reinforcementRequested);
    EXPECT_FALSE(areas->getStrategicArea(1)->m_reinforcementRequested);

    // As the other side sees it, the far area lies right at the sender.
    areas->getStrategicArea(1)->setPosition(2, vorn::mox2::Pos2(0.0f, 1.0f));
    send(RMReinforcement, 7);
    // The second request is filed under area 1 and leaves the entry of area 0 at 1.0. It still
    // belongs to side 1, although the position that was moved is side 2's.
    EXPECT_EQ(radio->getReinforcementRequests(1), (std::map<int, float>{{0, 1.0f}, {1, 1.0f}}));
    EXPECT_TRUE(radio->getReinforcementRequests(2).empty());
    // Reading one area's request inserts it when it is absent, so side 2's map, empty a moment
    // ago, has one entry afterwards.
    EXPECT_EQ(radio->getReinforcementRequest(5, 2), 0.0f) << "an area not asked for enters with 0";
    EXPECT_EQ(radio->getReinforcementRequests(2).size(), 1u);
    // Leaves no areas behind for later tests, since the manager outlives the fixture.
    areas->reset();
}
