/*
 * Runs a BotManager through the life of its bots and through its frames. Bots are added from
 * players, held in spawned, unspawned and deactivated lists, and looked up by bot id, player id,
 * name or vehicle. Each call of action is one frame, whose argument is the time budget shared out
 * among plan execution, decision making, sensing and path search. The scheduling tests control
 * that budget with world.timer.step, which moves the clock at every reading, and then read
 * counters, priorities and list order. Where a test needs bots that record calls or take long to
 * search, a derived manager overrides makeBot to supply them.
 */
#include "game/ai/AIBot/BotManager.h"

#include <gtest/gtest.h>

#include "BotWorld.h"
#include "engine/world/objects/PlayerManager.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"

namespace bottest {
namespace {

// Players of ids 1, 2, ... each in a vehicle of its own with a record of
// side 1; the manager is made once the maximum is set.
class BotManagerTest : public ::testing::Test {
protected:
    BotManagerTest() : world(1) {}

    std::unique_ptr<BotManager> manager(int maximum)
    {
        // The constructor fills the pool of spares from this setting, so a value written after it
        // would come too late for them.
        world.settings.maxBots = maximum;
        return std::make_unique<BotManager>();
    }
    // Both lists grow together, so vehicles[i] is the one made for players[i] even when the player
    // is not put into it. The returned reference survives later calls, because growing the vector
    // moves the owning pointers and not the players.
    PlayerDouble& player(int id, bool inVehicle = true)
    {
        auto& p = *players.emplace_back(std::make_unique<PlayerDouble>());
        auto& v = *vehicles.emplace_back(std::make_unique<Vehicle>(world.pool, 1u << ITSoldier, 0));
        p.setId(id);
        p.setIsAIPlayer(true);
        p.setIsAlive(true);
        p.vehicle = inVehicle ? v.object : nullptr;
        return p;
    }
    std::vector<unsigned> ids(const std::list<unsigned>& list) { return {list.begin(), list.end()}; }

    // Declared first and so destroyed last: the vehicles below were built on its pool.
    BotWorld world;
    std::vector<std::unique_ptr<PlayerDouble>> players;
    std::vector<std::unique_ptr<Vehicle>> vehicles;
};

TEST_F(BotManagerTest, TheTuningStartsAtItsDefaultsAndKeepsItsArithmetic)
{
    auto bots = manager(0);
    EXPECT_EQ(bots->getLodLevelFullTicks(), 3u);
    EXPECT_EQ(bots->getLodLevelLightPriority(), 1u);
    EXPECT_EQ(bots->getPlannedDecisionMakingThresholdLight(), 3.0);
    EXPECT_EQ(bots->getUnplannedDecisionMakingThresholdMedium(), 0.8);
    EXPECT_EQ(bots->getPlannedDecisionMakingInterleave(), 2u);
    EXPECT_EQ(bots->getSensingQuotient(), 0.5);
    EXPECT_DOUBLE_EQ(bots->getSystemSensingQuotient(), 0.4);

    bots->setSensingQuotient(0, 0);
    bots->setSystemQuotient(0, 0, 0);
    EXPECT_EQ(bots->getSensingQuotient(), 0.5) << "all 0 changes nothing";
    EXPECT_EQ(bots->getSystemDecisionMakingQuotient(), 0.2);
    // The weights are divided by their sum of 4, giving 0.25, 0.25 and 0.5. These are exact in
    // binary, so plain equality will do.
    bots->setSystemQuotient(1, 1, 2);
    EXPECT_EQ(bots->getSystemDecisionMakingQuotient(), 0.25);
    EXPECT_EQ(bots->getSystemPathfindingQuotient(), 0.25);
    EXPECT_EQ(bots->getSystemSensingQuotient(), 0.5);
    // Weights whose sum does not fit 32 bits change nothing, as a zero sum.
    bots->setSensingQuotient(UINT32_MAX, 1);
    // In 32 bits UINT32_MAX + 1 wraps to 0, but UINT32_MAX + 2 wraps to 1. The second case would
    // pass a bare test for a zero sum, so both are needed.
    bots->setSensingQuotient(UINT32_MAX, 2);
    bots->setSystemQuotient(UINT32_MAX, 2, 0);
    EXPECT_EQ(bots->getSensingQuotient(), 0.5);
    EXPECT_EQ(bots->getMemoryUpdateQuotient(), 0.5);
    EXPECT_EQ(bots->getSystemDecisionMakingQuotient(), 0.25);
    EXPECT_EQ(bots->getSystemSensingQuotient(), 0.5);
    // This sum still fits 32 bits, so the weights are taken and the quotient becomes 1.0.
    bots->setSensingQuotient(UINT32_MAX, 0);
    EXPECT_EQ(bots->getSensingQuotient(), 1.0);
    bots->setPlannedDecisionMakingThreshold(-1.0, 2.0, 3.0);
    EXPECT_EQ(bots->getPlannedDecisionMakingThresholdFull(), 1.0);
    EXPECT_FALSE(bots->followAndDontCharge(4));
    EXPECT_TRUE(bots->setFollowAndDontCharge(4, true));
    EXPECT_TRUE(bots->followAndDontCharge(4));
    // Ids outside the table answer nothing.
    EXPECT_EQ(bots->getBotFromId(7), nullptr);
    EXPECT_EQ(bots->getPlanExecutionUpdateCount(7), 0);
    EXPECT_FALSE(bots->isPathfinding(7));
    // There is nothing to compare here: the call has to come back without touching any entry.
    bots->registerDamageOnBot(5.0f, 7, 0);
}

// The switch reaches the bots held at the time; each keeps one debugger.
TEST_F(BotManagerTest, TheScriptDebuggerSwitchActsOnTheBotsHeldNow)
{
    // Counts the debuggers that exist at the moment, up in the maker and down in the destroyer. It
    // is static so that the lambdas can reach it without a capture, and it is set to 0 below in
    // case the test runs more than once.
    static int debuggers = 0;
    static char debugger;
    BotMain::factories.makeDebugger = [](BotMain*) {
        ++debuggers;
        return reinterpret_cast<BAPDebugger*>(&debugger);
    };
    BotMain::factories.destroyDebugger = [](BAPDebugger*) { --debuggers; };
    debuggers = 0;
    {
        auto bots = manager(0);
        bots->enableBotScriptDebugger(false);
        ASSERT_TRUE(bots->addUnspawnedBot(&player(1), 1, nullptr, nullptr));
        ASSERT_TRUE(bots->addUnspawnedBot(&player(2), 2, nullptr, nullptr));
        bots->enableBotScriptDebugger(true);
        bots->enableBotScriptDebugger(true);
        // Switching on twice still gives 2 and not 4, because a bot that has a debugger makes no
        // second one.
        EXPECT_EQ(debuggers, 2);
        ASSERT_TRUE(bots->addUnspawnedBot(&player(3), 1, nullptr, nullptr));
        EXPECT_EQ(bots->getBotFromId(2)->getDebugger(), nullptr) << "a later bot starts without";
        EXPECT_NE(bots->getBotFromId(1)->getDebugger(), nullptr);
        bots->enableBotScriptDebugger(false);
        EXPECT_EQ(debuggers, 0);
        EXPECT_EQ(bots->getBotFromId(0)->getDebugger(), nullptr);
        // Switched on once more so that the bots hold debuggers when the manager goes; the count
        // after the scope then shows that they were given back.
        bots->enableBotScriptDebugger(true);
    }
    EXPECT_EQ(debuggers, 0) << "the bots take theirs along";
    // Done after the manager is gone, since its bots call the destroyer while they are being
    // destroyed.
    BotMain::factories = {};
}

TEST_F(BotManagerTest, SpawnedBotsComeFromSparesOnlyWhenTheIdsAgree)
{
    auto none = manager(0);
    EXPECT_EQ(none->getSpareCount(), 0u);
    EXPECT_FALSE(none->addBot(&player(1), 1, nullptr, nullptr, nullptr)) << "maximum 0";
    EXPECT_TRUE(none->addUnspawnedBot(&player(2), 1, nullptr, nullptr)) << "unspawned bots ignore the maximum";
    // This is the reset of the unique_ptr, so it destroys the manager; it is not the manager's own
    // reset, which other tests call.
    none.reset();

    auto bots = manager(3);
    EXPECT_EQ(bots->getSpareCount(), 3u);
    // The unspawned bot takes table position 0 without using a spare. The next bot therefore gets
    // position 1, and it is spare 1 that fits.
    ASSERT_TRUE(bots->addUnspawnedBot(&player(3), 1, nullptr, nullptr));
    ASSERT_TRUE(bots->addBot(&player(4), 1, world.profile.get(), nullptr, nullptr));
    EXPECT_FALSE(bots->addBot(players.back().get(), 2, nullptr, nullptr, nullptr)) << "a player has one bot";
    EXPECT_FALSE(bots->addBot(&player(5, false), 1, nullptr, nullptr, nullptr)) << "no vehicle";
    // The bot of player 4 was created, but the refused calls since then leave no last created bot
    // behind.
    EXPECT_EQ(bots->getLastCreatedBot(), nullptr);
    // A vehicle that is no player-control object cannot be the equipment.
    EXPECT_FALSE(bots->addBot(&player(6), 1, nullptr, nullptr, vehicles.back()->object));

    // Spare 1 fits table position 1; spare 0 never does again.
    EXPECT_EQ(bots->getSpareCount(), 2u);
    // Whether a bot was made fresh or came from the spares, its own id must equal its position in
    // the table, since lookups by id rely on that.
    for (unsigned id = 0; id < 2; ++id)
        EXPECT_EQ(bots->getBotFromId(id)->getBotId(), id);
    EXPECT_EQ(bots->getBotFromPlayerId(4), bots->getBotFromId(1));
    EXPECT_EQ(ids(bots->getSpawned()), std::vector<unsigned>{1});
    EXPECT_EQ(ids(bots->getUnspawned()), std::vector<unsigned>{0});
    // The spawned bot's equipment warmed up and holds its first waypoints.
    EXPECT_EQ(vehicles[3]->record.m_temperature, 3.0f * 1.3333334f + 1.0f);
    EXPECT_NE(bots->getBotFromId(1)->getWaypoints(), nullptr);
}

TEST_F(BotManagerTest, PlayerIdsBeyondTheTableGrowIt)
{
    auto bots = manager(0);
    ASSERT_TRUE(bots->addUnspawnedBot(&player(300), 1, nullptr, nullptr));
    EXPECT_EQ(bots->getBotFromPlayerId(300), bots->getBotFromId(0));
    // 299 and 256 lie below the id that made the table grow but have no bot, 301 is one past it,
    // and -1 and 100000 lie far outside. All must answer null and not some stale or foreign entry.
    const struct {
        int playerId;
    } empty[] = {{299}, {256}, {301}, {-1}, {100000}};
    for (const auto& c : empty)
        EXPECT_EQ(bots->getBotFromPlayerId(c.playerId), nullptr) << c.playerId;
    // Notices for ids without a bot are ignored, a negative id included. Coming back from both
    // calls is the whole check.
    bots->setBotIsDead(301);
    bots->setBotIsAlive(-5);
}

TEST_F(BotManagerTest, BotsMoveBetweenWaitingDeactivatedAndBack)
{
    auto bots = manager(2);
    EXPECT_FALSE(bots->reactivateBot(&player(9), 1, "x")) << "nothing deactivated";
    ASSERT_TRUE(bots->addBot(&player(1), 1, nullptr, nullptr, nullptr));
    ASSERT_TRUE(bots->addUnspawnedBot(&player(2), 2, nullptr, nullptr));
    // players[0] is the one with id 9 from the refused call above, so the index equals the id for
    // these two.
    players[1]->setName("Able");
    players[2]->setName("Baker");

    EXPECT_EQ(bots->deactivateBotFromPlayerId(1), -1) << "a live spawned bot stays";
    EXPECT_EQ(ids(bots->getSpawned()), std::vector<unsigned>{0});
    // The argument is a side and not a bot id. The one waiting bot belongs to side 2, so side 1
    // finds nothing and the call for side 2 returns that bot's id, 1.
    EXPECT_EQ(bots->deactivateBot(1), -1) << "no waiting bot of side 1";
    EXPECT_EQ(bots->deactivateBot(2), 1);
    EXPECT_EQ(bots->getNumberOfActiveBots(), 1);
    EXPECT_EQ(bots->getBotFromPlayerId(2), nullptr);
    EXPECT_TRUE(bots->getBotFromId(1)->isDeactivated());
    // A deactivated bot has no player and so no name to match.
    EXPECT_EQ(bots->getBotFromName("Baker"), nullptr);
    EXPECT_EQ(bots->getBotFromName("Able"), bots->getBotFromId(0));

    PlayerDouble& fresh = player(7);
    // The bot was added for side 2 and comes back for side 1 with another player, so a deactivated
    // bot is tied to neither. It keeps its id and returns to the waiting list, not to the spawned
    // one.
    ASSERT_TRUE(bots->reactivateBot(&fresh, 1, "Charlie"));
    EXPECT_EQ(fresh.getName(), "Charlie");
    EXPECT_EQ(bots->getBotFromPlayerId(7), bots->getBotFromId(1));
    EXPECT_EQ(ids(bots->getUnspawned()), std::vector<unsigned>{1});
    // A bot that is still waiting can be deactivated by its player's id at once, unlike the live
    // spawned bot above.
    EXPECT_EQ(bots->deactivateBotFromPlayerId(7), 1);

    // Nothing leads to the destroyed bots after a reset.
    EXPECT_TRUE(bots->reset());
    EXPECT_EQ(bots->getBotCount(), 0u);
    EXPECT_FALSE(bots->reactivateBot(&fresh, 1, "Dog"));
    EXPECT_EQ(bots->getBotFromPlayerId(1), nullptr);
    EXPECT_EQ(bots->getLastCreatedBot(), nullptr);
}

// The game tells the manager of every vehicle change, also of the one a bot's
// player makes as it leaves the game.
class ReportingGame : public knowledgetest::RecordingGame {
public:
    // The lookup is noted before the manager is told of the change, so the list shows what the
    // manager still knew when the player began to leave. The manager pointer is used without a
    // check and has to be set before a player leaves.
    bool exitVehicle(vorn::mox2::world::IPlayer* player, bool force) override
    {
        RecordingGame::exitVehicle(player, force);
        foundWhileLeaving.push_back(manager->getBotFromPlayerId(player->getId()) != nullptr);
        manager->setBotChangedVehicle(player->getId(), nullptr);
        return true;
    }
    BotManager* manager = nullptr;
    std::vector<bool> foundWhileLeaving;
};

TEST_F(BotManagerTest, ABotsPlayerLeavingAsTheBotGoesFindsNoBot)
{
    ReportingGame game;
    auto bots = manager(2);
    game.manager = bots.get();
    ASSERT_TRUE(bots->addBot(&player(1), 1, nullptr, nullptr, nullptr));
    ASSERT_TRUE(bots->addBot(&player(2), 1, nullptr, nullptr, nullptr));

    // The reset must take a bot out of the lookup before its player leaves. Otherwise the notice
    // sent back from exitVehicle would reach a bot that is just being destroyed.
    EXPECT_TRUE(bots->reset());
    // There is one entry for each of the two bots, so this also proves that both players did
    // leave.
    EXPECT_EQ(game.foundWhileLeaving, (std::vector<bool>{false, false}));
    EXPECT_EQ(bots->getBotCount(), 0u);
}

TEST_F(BotManagerTest, DeathAndRespawnNoticesRunThroughTheTransitionPhase)
{
    auto bots = manager(1);
    PlayerDouble& p = player(1);
    ASSERT_TRUE(bots->addBot(&p, 1, nullptr, nullptr, nullptr));
    Bot* bot = bots->getBotFromId(0);
    // The notice comes before any death, so it has to be without effect; the one about death then
    // starts the transition.
    bots->setBotIsAlive(1);
    EXPECT_FALSE(bot->isInTransitionPhase()) << "only a bot in transition respawns";
    bots->setBotIsDead(1);
    EXPECT_TRUE(bot->isInTransitionPhase());
    p.setIsAlive(false);
    // The budget is 0, so moving a dead bot to the waiting list must not depend on time being
    // left.
    bots->action(0.0);
    EXPECT_EQ(ids(bots->getUnspawned()), std::vector<unsigned>{0}) << "the frame moves the dead bot";
    EXPECT_EQ(bots->deactivateBotFromPlayerId(1), 0) << "a dead bot may be deactivated";
}

// Bots scheduled frame by frame; the clock moves on by a step at every
// reading.
class BotSchedulingTest : public BotManagerTest {
protected:
    // Bot i belongs to the player with id i + 1, found at players[i], and the tests below count on
    // that. The maximum is set to exactly the number of bots asked for.
    std::unique_ptr<BotManager> spawned(unsigned count)
    {
        auto bots = manager(static_cast<int>(count));
        for (unsigned i = 0; i < count; ++i)
            EXPECT_TRUE(bots->addBot(&player(static_cast<int>(i) + 1), 1, nullptr, nullptr, nullptr));
        return bots;
    }
};

TEST_F(BotSchedulingTest, AZeroBudgetRunsNoPlanButStillQueuesEveryBot)
{
    auto bots = spawned(3);
    world.timer.increase = 1.0f;
    bots->action(0.0);
    EXPECT_EQ(ids(bots->getSpawned()), (std::vector<unsigned>{0, 1, 2})) << "skipped bots keep their places";
    for (unsigned id = 0; id < 3; ++id) {
        EXPECT_EQ(bots->getPlanExecutionUpdateCount(id), 0);
        EXPECT_EQ(bots->getDecisionMakingUpdateCount(id), 0);
        EXPECT_EQ(bots->getSensingUpdateCount(id), 0);
        // Served by decision making with a share of 0: the priority drops.
        EXPECT_EQ(bots->getInfo(id)->decisionPriority, 0u) << id;
        // No bot was sensed, so each one's claim has grown to 3, whereas decision making served
        // them all and brought theirs down to 0.
        EXPECT_EQ(bots->getInfo(id)->sensingPriority, 3u);
    }
}

TEST_F(BotSchedulingTest, BotsSkippedForLackOfTimeComeFirstNextFrame)
{
    auto bots = spawned(3);
    // The first reading, 1, sets the deadline at 1 + 4 = 5. Bots 0 and 1 are let through at
    // readings 2 and 4, the next check comes too late, and bot 2 is skipped.
    world.timer.step = 1.0;
    // Plan execution gets 4 s: readings 2 and 4 are before the deadline 5.
    bots->action(10.0);
    // The skipped bot moves to the front, and the two that ran follow in their old order, so with
    // a short budget the bots take turns.
    EXPECT_EQ(ids(bots->getSpawned()), (std::vector<unsigned>{2, 0, 1}));
    EXPECT_EQ(bots->getPlanExecutionUpdateCount(2), 0);
    EXPECT_EQ(bots->getPlanExecutionUpdateCount(0), 1);
}

TEST_F(BotSchedulingTest, FourUnplannedBotsDecideWhenNoneIsPlannedAndNoneLevelsNever)
{
    auto bots = spawned(6);
    bots->getBotFromId(5)->setLodLevel(BLLNone);
    world.timer.increase = 1.0f;
    // The budget is far larger than the frame needs, so the counts below come from the limits on
    // how many bots are served and not from lack of time.
    bots->action(1000.0);
    int decided = 0;
    for (unsigned id = 0; id < 6; ++id)
        decided += bots->getDecisionMakingUpdateCount(id);
    // Five bots are candidates, since bot 5 has no level, yet only four of them get a decision in
    // one frame.
    EXPECT_EQ(decided, 4);
    EXPECT_EQ(bots->getDecisionMakingUpdateCount(5), 0);
    EXPECT_EQ(bots->getInfo(5)->decisionPriority, 0u) << "a bot without a level gains nothing";
    EXPECT_EQ(bots->getPlanExecutionUpdateCount(5), 1) << "but executes its plan";
    int sensed = 0;
    for (unsigned id = 0; id < 6; ++id)
        sensed += bots->getSensingUpdateCount(id);
    EXPECT_EQ(sensed, 2);
}

TEST_F(BotSchedulingTest, ADeadBotsDamageIsDroppedAndASharedVehicleAnswersTheFirstBot)
{
    auto bots = spawned(2);
    players[1]->vehicle = players[0]->vehicle;
    // The second argument is the bot's id, so the damage goes to the bot of players[1], whose
    // player dies before the frame can deliver it.
    bots->registerDamageOnBot(4.0f, 1, 0);
    players[1]->setIsAlive(false);
    // The frame has to run before the lookups, because it is the frame that settles which bot
    // answers for which vehicle.
    bots->action(0.0);
    EXPECT_EQ(bots->getInfo(1)->pendingDamage, 0.0f);
    // Both bots sit in vehicle 0 and the one that comes first answers for it. Vehicle 1 is empty
    // and so answers null.
    EXPECT_EQ(bots->getBot(&vehicles[0]->ai), bots->getBotFromId(0));
    EXPECT_EQ(bots->getBot(&vehicles[1]->ai), nullptr);
}

TEST_F(BotSchedulingTest, EveryFrameEachVehicleAnswersItsFirstBotAmongMany)
{
    constexpr unsigned kBots = 40;
    auto bots = spawned(kBots);
    // Every odd bot rides in the vehicle of the bot before it.
    for (unsigned i = 1; i < kBots; i += 2)
        players[i]->vehicle = players[i - 1]->vehicle;
    bots->action(0.0);
    // Vehicle 6, for example, carries bots 6 and 7 and answers bot 6, while vehicle 7 stands empty
    // and answers null.
    for (unsigned i = 0; i < kBots; ++i)
        EXPECT_EQ(bots->getBot(&vehicles[i]->ai), i % 2 ? nullptr : bots->getBotFromId(i)) << i;
    EXPECT_EQ(bots->getBot(nullptr), nullptr);

    // The next frame follows the changes.
    for (unsigned i = 1; i < kBots; i += 2)
        players[i]->vehicle = vehicles[i]->object;
    // With the odd bots back in their own vehicles, vehicle 0 loses its last rider. An answer left
    // over from the frame before would show up as bot 0.
    players[0]->vehicle = nullptr;
    bots->action(0.0);
    EXPECT_EQ(bots->getBot(&vehicles[0]->ai), nullptr);
    for (unsigned i = 1; i < kBots; ++i)
        EXPECT_EQ(bots->getBot(&vehicles[i]->ai), bots->getBotFromId(i)) << i;
}

// A player driving a standing vehicle that moves with a mobile plug-in, so
// that it is heard within the template's smallest sound radius.
struct SoundSource {
    // mobile is built from the address of ai and from mobileTemplate, so both must stay declared
    // above it.
    explicit SoundSource(int side) : mobile(&ai, mobileTemplate)
    {
        ai.side = side;
        ai.position = Vec3(10.0f, 0.0f, 25.0f);
        ai.mobile = &mobile;
        mobileTemplate->m_maxSpeed = 10.0f;
        object = new vorn::mox2::world::SimpleObject(Vehicle::objectTemplate());
        object->m_aiObject = &ai;
        player.vehicle = object;
    }
    ~SoundSource()
    {
        // The link is cut before the object is released, because ai is a member of this struct and
        // does not belong to the object.
        object->m_aiObject = nullptr;
        object->release();
    }
    struct Moving : FakeAIObject {
        // Any slot other than the mobile one answers null, so the source shows no further
        // abilities.
        AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override { return slot == AIOMobile ? mobile : nullptr; }
        AIObjectPlugIn* mobile = nullptr;
    } ai;
    AITemplateMobile* mobileTemplate = new AITemplateMobile(); // the plug-in's last holder
    AIObjectMobile mobile;
    vorn::mox2::world::SimpleObject* object;
    PlayerDouble player;
};

TEST_F(BotSchedulingTest, HearingResumesAfterTheLastPlayerItVisited)
{
    auto bots = spawned(1);
    bots->action(0.0);
    EXPECT_EQ(bots->getHearingCursor(), 0u) << "no players";

    vorn::mox2::world::PlayerManager manager;
    vorn::mox2::world::IPlayerManager* previous = vorn::mox2::world::playerManager;
    // The player manager is global, so the former one is kept and put back at the end; otherwise
    // later tests would be left with a pointer to this local.
    vorn::mox2::world::playerManager = &manager;
    // The source stands at index 1 of four players. If time runs out after it, the cursor rests on
    // the next index, 2; a frame that gets through the whole list leaves it at 4.
    const struct {
        int sourceSide;
        double step;
        unsigned cursor;
    } cases[] = {
        {2, 1.0, 2}, // the clock passes the deadline after the one source
        {0, 1.0, 4}, // a source of side 0 is no source
        {2, 0.0, 4}, // in time: all four
    };
    for (const auto& c : cases) {
        SoundSource source(c.sourceSide);
        PlayerDouble silent[3];
        manager.getPlayers() = {&silent[0], &source.player, &silent[1], &silent[2]};
        world.timer.step = c.step;
        bots->action(0.0);
        EXPECT_EQ(bots->getHearingCursor(), c.cursor) << c.sourceSide << " " << c.step;
        // From 2 the search visits 2, 3, 0 and 1 and runs out of time after the source again, so
        // it ends at 2 once more. From 4, the end of the list, it starts over at 0.
        bots->action(0.0);
        EXPECT_EQ(bots->getHearingCursor(), c.cursor) << "the next frame starts over or wraps";
        // The list must be emptied before the players in it go out of scope with this pass, and
        // the next frame then shows that an empty list puts the cursor back to 0.
        manager.getPlayers().clear();
        bots->action(0.0);
        EXPECT_EQ(bots->getHearingCursor(), 0u);
    }
    vorn::mox2::world::playerManager = previous;
}

// Bots that note, in one list for all, which of them was told of a sound.
class ListeningBot : public BotMain {
public:
    using BotMain::BotMain;
    // told is used without a check, so the test has to set it before the first frame in which a
    // sound can be heard.
    void event_soundEmitter(AIHandle) override { told->push_back(id); }
    std::vector<int>* told = nullptr;
    int id = 0;
};

class ListeningBots : public BotManager {
protected:
    // This hook is where the manager gets its bots from. getBotCount() is taken before the new bot
    // is counted and so equals the table position it will have, which must match its id.
    BotMain* makeBot(vorn::mox2::world::IPlayer* player, int side, BotMoralAdmin*, float*, bool) override
    {
        const int n = BotMain::getNBehaviours();
        auto** generators = new UrgencyGenerator*[static_cast<std::size_t>(n)]();
        return new ListeningBot(new AIPlayer(player), getBotCount(), nullptr, 1.0f, 1.0f, 0, 0.5f, nullptr, nullptr,
                                new BotMemory(), nullptr, side, new UrgencyMerger(n, nullptr, generators),
                                generators);
    }
};

// Every listener within the sound's radius (the edge included) is told, in
// the spawned order, whatever its place among the others: counts that fill
// groups of four and leave some over, heard ones first, last and alone.
TEST_F(BotSchedulingTest, HearingTellsEveryListenerWithinTheSoundInTheirOrder)
{
    // With -1 there are no spares but also no limit on added bots. Spares would come from the base
    // class constructor, where this override is not yet in force, and the cast to ListeningBot
    // below would then be wrong.
    world.settings.maxBots = -1;
    vorn::mox2::world::PlayerManager sources;
    vorn::mox2::world::IPlayerManager* previous = vorn::mox2::world::playerManager;
    vorn::mox2::world::playerManager = &sources;
    // Runs on through all layouts, since the fixture keeps every player and each needs an id of
    // its own.
    int made = 0;
    // Offsets from the source (10, 0, 25), whose sound reaches 10.
    const Vec3 in(3, 1, -4), edge(10, 0, 0), corner(6, 0, 8), out(7.1f, 0, 7.1f), far(0, 30, 0);
    // Squared distances are compared with 100: in gives 9 + 1 + 16 = 26, edge and corner give
    // exactly 100, and out gives 100.82 although neither axis reaches 10. far differs in height
    // alone, which therefore has to count. Lengths 5, 9, 10 and 11 leave one, one, two and three
    // listeners over after groups of four.
    const std::vector<std::vector<Vec3>> layouts = {
        {in},
        {far},
        {in, far, far, edge},
        {far, far, far, far, corner},
        {edge, far, in, out, far, far, corner, out, far, in, far},
        {far, far, far, far, far, far, far, far, far, corner},
        {in, in, in, in, in, in, in, in, in},
    };
    for (const std::vector<Vec3>& layout : layouts) {
        // A new manager for each layout starts its ids at 0 again, so that id i is the listener at
        // layout[i].
        ListeningBots bots;
        std::vector<int> told, expected;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            PlayerDouble& listener = player(++made);
            vehicles.back()->ai.position = Vec3(10, 0, 25) + layout[i];
            ASSERT_TRUE(bots.addBot(&listener, 1, nullptr, nullptr, nullptr));
            auto* bot = static_cast<ListeningBot*>(bots.getBotFromId(static_cast<unsigned>(i)));
            bot->told = &told;
            bot->id = static_cast<int>(i);
            if (layout[i].lengthSquared() <= 100.0f)
                expected.push_back(static_cast<int>(i));
        }
        // The source is on side 2 and the listeners on side 1. A source of side 0 would not be
        // heard at all.
        SoundSource source(2);
        source.mobileTemplate->setSoundSphereRadius(10.0f, 10.0f);
        sources.getPlayers() = {&source.player};
        bots.action(1000.0);
        EXPECT_EQ(told, expected) << layout.size();
        sources.getPlayers().clear();
    }
    vorn::mox2::world::playerManager = previous;
}

// A bot whose path search runs for a set number of continued calls after
// it starts, or that has to wait for an engine.
class SearchingBot : public BotMain {
public:
    using BotMain::BotMain;
    // A pointer in waiting marks the start of a search and null a continued call. With calls at 4,
    // the continued calls count left down to 3, 2 and 1 while still searching, and the fourth
    // reaches 0 and ends it. With mustWait the start reports waiting and no search, so nothing is
    // continued.
    bool updatePathfinding(const double&, bool& searching, bool* waiting) override
    {
        if (waiting) {
            ++starts;
            *waiting = mustWait;
            searching = !mustWait;
            left = calls;
            return true;
        }
        searching = --left > 0;
        return true;
    }
    int calls = 1;
    int left = 0;
    int starts = 0;
    bool mustWait = false;
};

class SearchingBots : public BotManager {
protected:
    // Same pattern as in ListeningBots: each bot the manager asks for is a SearchingBot, on which
    // the casts in the test depend.
    BotMain* makeBot(vorn::mox2::world::IPlayer* player, int side, BotMoralAdmin*, float*, bool) override
    {
        const int n = BotMain::getNBehaviours();
        auto** generators = new UrgencyGenerator*[static_cast<std::size_t>(n)]();
        return new SearchingBot(new AIPlayer(player), getBotCount(), nullptr, 1.0f, 1.0f, 0, 0.5f, nullptr, nullptr,
                                new BotMemory(), nullptr, side, new UrgencyMerger(n, nullptr, generators),
                                generators);
    }
};

TEST_F(BotSchedulingTest, ALongSearchKeepsItsBotOutOfTheQueueUntilItEnds)
{
    // No spare bots: every bot is made fresh.
    world.settings.maxBots = -1;
    SearchingBots bots;
    for (int id = 1; id <= 3; ++id) {
        PlayerDouble& p = player(id);
        // Both the template and the record get a mobile plug-in, and both before addBot, so that
        // the bot is one the path search will queue.
        vehicles.back()->aiTemplate.addPlugIn(new AITemplateMobile());
        vehicles.back()->record.addPlugIn(new knowledgetest::CountingView(IPTMobile, nullptr));
        ASSERT_TRUE(bots.addBot(&p, 1, nullptr, nullptr, nullptr));
    }
    player(4); // a vehicle without a mobile plug-in is never queued
    ASSERT_TRUE(bots.addBot(players.back().get(), 1, nullptr, nullptr, nullptr));
    auto* longSearch = static_cast<SearchingBot*>(bots.getBotFromId(0));
    auto* waiting = static_cast<SearchingBot*>(bots.getBotFromId(1));
    auto* dying = static_cast<SearchingBot*>(bots.getBotFromId(2));
    longSearch->calls = 4;
    waiting->mustWait = true;
    dying->calls = 10;

    bots.action(1.0);
    EXPECT_TRUE(bots.isPathfinding(0));
    // Bots 0 and 2 are searching. Bot 1 is waiting for an engine and is not counted as a search.
    EXPECT_EQ(bots.getSearchingCount(), 2u);
    EXPECT_TRUE(bots.getPathfindingStall(1));
    EXPECT_EQ(bots.getInfo(1)->pathfindingPriority, 3u) << "a waiting search gains the level's priority";
    EXPECT_EQ(static_cast<SearchingBot*>(bots.getBotFromId(3))->starts, 0);

    players[2]->setIsAlive(false);
    bots.action(1.0);
    bots.action(1.0);
    EXPECT_EQ(longSearch->starts, 1) << "not queued again while it searches";
    EXPECT_TRUE(bots.isPathfinding(0));
    EXPECT_FALSE(bots.isPathfinding(2)) << "a dead bot's search is dropped";
    EXPECT_EQ(bots.getSearchingCount(), 1u);
    // In this fourth frame the four continued calls of bot 0 are used up. That fits one such call
    // in each frame, the starting one included.
    bots.action(1.0);
    EXPECT_FALSE(bots.isPathfinding(0));
    // The search counts as a success because updatePathfinding returned true in the call that
    // ended it.
    EXPECT_TRUE(bots.getLastPathfindingSucceeded(0));
    EXPECT_EQ(bots.getSearchingCount(), 0u);
    EXPECT_EQ(waiting->starts, 4) << "a waiting bot asks every frame";
    bots.action(1.0);
    // Once its search has ended the bot is queued again, so the fifth frame starts its second
    // search.
    EXPECT_EQ(longSearch->starts, 2);
}

} // namespace
} // namespace bottest
