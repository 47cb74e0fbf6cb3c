/*
 * Checks how AILODManager grades bots by their distance to human players. The fixture installs its
 * own player manager and game in the engine's globals. Tests then add humans and bots, build the
 * manager with make(), and run it for one bot, for a frame or for one player's record. The results
 * are read back from the detail level stored in each BotDouble and from the manager's per-player
 * stats. Humans added before make() have a record as soon as the manager exists; later changes to
 * players reach it through updatePlayers().
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AIDoubles.h"
#include "core/math/RenderView.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/tests/NullGame.h"

using namespace aitest;
namespace world = vorn::mox2::world;
namespace geom = vorn::mox2::geom;
using vorn::mox2::Vec3;

namespace {

// Terrain that hides everything: every ray hits it 1 m from its start.
class WallTerrain : public worldtest::FakeTerrain, public geom::IVectorCollider {
public:
    // The counts are fixed, so a release() never destroys a terrain that the test holds in a
    // unique_ptr.
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The cast picks the collider base, because the caller needs that part of the object and
        // not the terrain part.
        if (iid == geom::IID_IVectorCollider)
            return static_cast<geom::IVectorCollider*>(const_cast<WallTerrain*>(this));
        return worldtest::FakeTerrain::queryInterface(iid);
    }
    bool getDistanceToGeometry(bool, const vorn::mox2::Mat4&, const Vec3& position, const Vec3& movement, Vec3&,
                               Vec3& point, float&, float&, float&, int*) const override
    {
        // The hit lies one unit along the ray whatever its length: a movement of 300 m along x
        // from the origin is reported as hit at (1, 0, 0). The other output arguments are left as
        // the caller set them.
        Vec3 step = movement;
        step.normalize();
        point = position + step;
        return true;
    }
};

class MovingView : public vorn::qz::ai::test::MobileViewStub {
public:
    using MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return speed; }
    Vec3 speed;
};

class CappedServer : public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // Only the game server interface is answered; a query for anything else gets null.
        return iid == vorn::qz::IID_IGameServer ? const_cast<CappedServer*>(this) : nullptr;
    }
    int getMaxAILodNum() override { return cap; }
    int cap = 7;
};

class CappedGame : public gametest::NullGame {
public:
    explicit CappedGame(CappedServer* server) : m_server(server) {}
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The server is lent, not owned, so it has to outlive the game. The fixture declares it
        // first for that reason.
        return iid == vorn::qz::IID_IGameServer ? m_server : nullptr;
    }

private:
    CappedServer* m_server;
};

class AILODManagerTest : public ::testing::Test {
protected:
    // Runs before the first fixture is constructed, and so before the member initialisers create
    // the soldier and car templates.
    static void SetUpTestSuite() { knowledgetest::registerWorldModules(); }

    AILODManagerTest()
    {
        world::playerManager = &players;
        vorn::qz::game = &game;
    }
    // The manager goes first, while the player manager and game it worked with are still
    // installed. As a plain member it would be destroyed only after this body, with both globals
    // already changed. The templates are released after the objects made from them.
    ~AILODManagerTest() override
    {
        lod.reset();
        vorn::qz::game = previousGame;
        world::playerManager = nullptr;
        for (world::IObject* o : objects)
            o->release();
        soldierTemplate->release();
        carTemplate->release();
    }

    world::IObject* car(const Vec3& at = Vec3())
    {
        objects.push_back(new world::SimpleObject(carTemplate));
        objects.back()->setAbsolutePosition(at);
        return objects.back();
    }
    world::IObject* soldier()
    {
        objects.push_back(new world::QZSoldier(soldierTemplate));
        return objects.back();
    }
    // A bot of side 1 at position, with a player in a car or on foot.
    BotDouble* addBot(const Vec3& position, BotLodLevel level = BLLLight, bool onFoot = false)
    {
        // The double gives the bot a player id of 100 plus its index, so the third bot has id 2
        // and player 102, clear of the humans' ids 1 and 2. Only the record carries the requested
        // position; the player's car or soldier stays at the origin.
        bots.add(1);
        BotDouble* bot = bots.bots.back().get();
        records.push_back(std::make_unique<InformationDummy>(position, 1, 0));
        auto* mobile = new MovingView(records.back().get());
        records.back()->addPlugIn(mobile);
        mobiles.push_back(mobile);
        // The manager reaches the bot's record through this handle, so a bot whose handle is
        // kNoHandle cannot be graded.
        bot->setCurrentEquipment(pool.pool().allocateHandle(records.back().get()));
        bot->setLodLevel(level);
        botPlayers.push_back(std::make_unique<PlayerInVehicle>(bot->getPlayerId(), onFoot ? soldier() : car()));
        // Marks the player as a bot's, which keeps it from getting a record of its own in the
        // manager.
        botPlayers.back()->setIsAIPlayer(true);
        players.addPlayer(botPlayers.back().get());
        return bot;
    }
    // The human's position is that of its car. The returned reference stays valid when more humans
    // are added, since the vector holds pointers.
    PlayerInVehicle& addHuman(int id, const Vec3& at)
    {
        humans.push_back(std::make_unique<PlayerInVehicle>(id, car(at)));
        players.addPlayer(humans.back().get());
        return *humans.back();
    }
    void make(float basic = 50.0f, float lookAhead = 2.0f)
    {
        lod = std::make_unique<AILODManager>(basic, lookAhead);
    }

    ProgramSettingsGuard guard;
    knowledgetest::PoolScope pool;
    BotManagerDouble bots;
    world::PlayerManager players;
    CappedServer server;
    CappedGame game{&server};
    // Initialised before the constructor body replaces the global, so it still holds the earlier
    // game.
    vorn::qz::IGame* previousGame = vorn::qz::game;
    world::QZSoldierTemplate* soldierTemplate = new world::QZSoldierTemplate();
    world::SimpleObjectTemplate* carTemplate = new world::SimpleObjectTemplate();
    std::vector<world::IObject*> objects;
    std::vector<std::unique_ptr<InformationDummy>> records;
    std::vector<MovingView*> mobiles;
    std::vector<std::unique_ptr<PlayerInVehicle>> botPlayers;
    std::vector<std::unique_ptr<PlayerInVehicle>> humans;
    std::unique_ptr<AILODManager> lod;
};

TEST_F(AILODManagerTest, BotsAreGradedByDistanceInUnitsOfTheDetailRadius)
{
    // Basic distance 50: a non-local player counts as seeing every bot, so
    // 600 m is one unit, hidden 50 m.
    struct Case {
        float distance;
        BotLodLevel before;
        bool hidden;
        float speed;
        BotLodLevel after;
    };
    // In view, 590 m is 0.98 units, which alone would keep a full bot full; the 400 m limit is
    // what makes it light. Hidden, 300 m is 6 units and 60 m is 1.2. The pairs at 52 and 48.5 m
    // show hysteresis: the same distance keeps the current level but does not raise a light bot as
    // far. With speed, 88 - 40 = 48 m gives 0.96 units, without it 1.76.
    const Case cases[] = {
        {590.0f, BLLFull, false, 0.0f, BLLLight}, // beyond 400 m
        {300.0f, BLLLight, false, 0.0f, BLLFull},
        {300.0f, BLLLight, true, 0.0f, BLLLight},
        {60.0f, BLLLight, true, 0.0f, BLLMedium},
        // Thresholds by the current level, at 1.04 and 0.97 units (hidden).
        {52.0f, BLLFull, true, 0.0f, BLLFull},
        {52.0f, BLLLight, true, 0.0f, BLLMedium},
        {48.5f, BLLMedium, true, 0.0f, BLLMedium},
        {48.5f, BLLLight, true, 0.0f, BLLFull},
        // 20 m/s for 2 s brings a bot 40 m closer.
        {88.0f, BLLLight, true, 20.0f, BLLFull},
        {88.0f, BLLLight, true, 0.0f, BLLLight},
    };
    addHuman(1, Vec3(0.0f, -1.0f, 0.0f));
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The wall is handed to nobody and acts just by existing. Its end with each pass puts the
        // next case back in view.
        std::unique_ptr<WallTerrain> wall;
        if (c.hidden)
            wall = std::make_unique<WallTerrain>();
        BotDouble* bot = addBot(Vec3(c.distance, 0.0f, 0.0f), c.before);
        mobiles.back()->speed = Vec3(0.0f, 0.0f, c.speed);
        ASSERT_TRUE(lod->updateBot(bot));
        EXPECT_EQ(bot->getLodLevel(), c.after);
        // Bots of earlier cases stay in the manager and may still be listed, so only the newest
        // entry is compared.
        const auto& full = lod->stats(1)->m_fullList;
        EXPECT_EQ(!full.empty() && full.back().botId == bot->getBotId(), c.after == BLLFull);
    }
}

TEST_F(AILODManagerTest, AFrameGradesAtMostFourBotsAndTheCursorWraps)
{
    make();
    for (int i = 0; i < 10; ++i)
        addBot(Vec3(), BLLNone);
    // A bot without a record is passed over and does not count.
    bots.bots[1]->setCurrentEquipment(kNoHandle);
    // The first frame grades bots 0, 2, 3 and 4 and stops at 5; the second grades 5 to 8. The
    // third grades only bot 9, because reaching the end closes the frame even with fewer than four
    // graded.
    const unsigned cursors[] = {5, 9, 0, 5};
    for (unsigned expected : cursors) {
        lod->updateBots();
        EXPECT_EQ(lod->cursor(), expected);
    }
    EXPECT_EQ(bots.bots[1]->getLodLevel(), BLLNone);
    // With no human in the game a graded bot drops to light. Bot 4 is the fourth one graded in the
    // first frame.
    EXPECT_EQ(bots.bots[4]->getLodLevel(), BLLLight);
    // Fewer bots than the cursor: it starts again at the first.
    bots.bots.resize(3);
    lod->updateBots();
    EXPECT_EQ(lod->cursor(), 0u);
    EXPECT_EQ(bots.bots[0]->getLodLevel(), BLLLight);

    // Disabled: each frame sets the one bot at the cursor to full.
    lod->lodEnable(false);
    lod->updateBots();
    EXPECT_EQ(bots.bots[0]->getLodLevel(), BLLFull);
    EXPECT_EQ(lod->cursor(), 1u);
}

TEST_F(AILODManagerTest, TheLocalPlayersNearestBotsStayFullUpToTheCap)
{
    server.cap = 2;
    PlayerInVehicle& local = addHuman(1, Vec3());
    auto* view = new vorn::mox2::rend::RenderView();
    local.setRenderView(view);
    players.setLocalHumanPlayer(&local);
    make();
    // In view, not in view, in view (on foot), in view (in a car).
    BotDouble* a = addBot(Vec3(), BLLMedium);
    BotDouble* b = addBot(Vec3(), BLLMedium);
    BotDouble* c = addBot(Vec3(), BLLMedium, true);
    BotDouble* d = addBot(Vec3(), BLLMedium, true);
    BotDouble* e = addBot(Vec3(), BLLMedium);
    PlayerLODStats* s = lod->stats(1);
    ASSERT_NE(s, nullptr);
    // The list is given farthest first, so the expected levels hold only if update() ranks the
    // bots by distance. In view a and c use up the cap of 2, which leaves d and e beyond it.
    s->m_fullList = {{e->getBotId(), 5.0f, true}, {d->getBotId(), 4.0f, true}, {c->getBotId(), 3.0f, true},
                     {b->getBotId(), 2.0f, false}, {a->getBotId(), 1.0f, true}};
    s->update(-1.0f, 50.0f, 2.0f);
    EXPECT_FALSE(s->m_nonLocal);
    EXPECT_EQ(a->getLodLevel(), BLLFull);
    EXPECT_EQ(b->getLodLevel(), BLLFull); // out of view: the cap is not used
    EXPECT_EQ(c->getLodLevel(), BLLFull);
    EXPECT_EQ(d->getLodLevel(), BLLMedium); // beyond the cap, on foot
    EXPECT_EQ(e->getLodLevel(), BLLFull); // beyond the cap, in a vehicle
    // The player lets go of the view before the test gives up its reference.
    local.setRenderView(nullptr);
    view->release();
}

TEST_F(AILODManagerTest, RecordsFollowTheConnectedHumans)
{
    PlayerInVehicle& first = addHuman(1, Vec3());
    addHuman(2, Vec3(10.0f, 0.0f, 0.0f));
    addBot(Vec3());
    make();
    EXPECT_EQ(AILODManager::m_instance, lod.get());
    ASSERT_NE(lod->stats(1), nullptr);
    ASSERT_NE(lod->stats(2), nullptr);
    EXPECT_EQ(lod->stats(2)->m_position, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(lod->stats(100), nullptr) << "bots have no record";

    first.setIsConnected(false);
    lod->updatePlayers();
    EXPECT_EQ(lod->stats(1), nullptr);
    first.setIsConnected(true);
    lod->updatePlayers();
    ASSERT_NE(lod->stats(1), nullptr);
    EXPECT_TRUE(lod->stats(1)->m_fullList.empty());

    // A new distance reaches the records at the next updatePlayers(). A negative one falls back to
    // the basic distance of 50.
    lod->setNonLocalLODDistance(80.0f);
    lod->updatePlayers();
    EXPECT_EQ(lod->stats(2)->m_radius, 80.0f);
    lod->setNonLocalLODDistance(-1.0f);
    lod->updatePlayers();
    EXPECT_EQ(lod->stats(2)->m_radius, 50.0f);

    // Removal takes effect at once, without an updatePlayers().
    lod->removePlayer(humans[1].get());
    EXPECT_EQ(lod->stats(2), nullptr);
    lod.reset();
    EXPECT_EQ(AILODManager::m_instance, nullptr);
}

TEST_F(AILODManagerTest, SoldiersSmallObjectsAndTheViewersOwnVehicleNeverHide)
{
    world::IObject* own = car();
    world::IObject* wall = car(Vec3(50.0f, 0.0f, 0.0f));
    // Both objects carry the flags the predicate is made with, so a false answer for them cannot
    // come from missing flags.
    wall->m_flags |= 0x400100;
    own->m_flags |= 0x400100;
    world::HiddenBehindBuidingsPred pred(own, 0x400100, Vec3());
    EXPECT_FALSE(pred.predicate(own));
    EXPECT_FALSE(pred.predicate(soldier()));
    // A flagged object without geometry has radius 0, below 1 m.
    EXPECT_FALSE(pred.predicate(wall));
    EXPECT_EQ(pred.getFlags(), 0x400100u);
    EXPECT_TRUE(pred.performCulling(wall));
}

} // namespace

TEST_F(AILODManagerTest, TheViewDistanceBoundsTheBasicDistance)
{
    AISettings settings;
    make(500.0f);
    // Each pair is a view distance and the basic distance expected after it. The 500 given to
    // make() is kept as the upper limit: 800 yields 500, and 400 yields 400 even after 300 had
    // lowered it.
    const float steps[][2] = {{300.0f, 300.0f}, {800.0f, 500.0f}, {400.0f, 400.0f}};
    for (const auto& [view, basic] : steps) {
        settings.setViewDistance(view);
        EXPECT_EQ(lod->getBasicLODDistance(), basic) << view;
    }
}
