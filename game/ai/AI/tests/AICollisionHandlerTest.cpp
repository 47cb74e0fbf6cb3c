#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AIDoubles.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AI/AICollisionHandler.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

using namespace aitest;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

namespace {

class RandomMain : public vorn::qz::ai::test::AIMainStub {
public:
    float getAIRandomValue() override { return value; }
    float value = 0.5f;
};

// A world object with an AI object, the record a side holds on it and the
// player in it.
struct Unit {
    std::unique_ptr<knowledgetest::FakeAIObject> ai; // outlives the object that releases it
    std::unique_ptr<world::SimpleObject> object;
    std::unique_ptr<InformationDummy> record;
    std::unique_ptr<PlayerInVehicle> player;
    AIHandle handle = kNoHandle;
};

class AICollisionHandlerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        knowledgetest::registerWorldModules();
        world::Projectile::initMemory();
    }

    AICollisionHandlerTest()
    {
        world::playerManager = &players;
        settings.setMaxNBots(8);
        handler = std::make_unique<AICollisionHandler>();
        g_smokymanager.clear();
        // Bot 0 shoots from the origin, for team 1.
        shooter = addBot(Vec3(0.0f, 0.0f, 0.0f), 1);
    }
    ~AICollisionHandlerTest() override
    {
        handler.reset();
        for (world::Projectile* p : projectiles)
            p->release();
        world::playerManager = nullptr;
        g_smokymanager.clear();
    }

    Unit& addUnit(const Vec3& position, int team, int playerId)
    {
        Unit& u = *units.emplace_back(std::make_unique<Unit>());
        u.object = std::make_unique<world::SimpleObject>(&objectTemplate);
        u.object->setAbsolutePosition(position);
        u.ai = std::make_unique<knowledgetest::FakeAIObject>();
        u.ai->world = u.object.get();
        u.ai->position = position;
        u.ai->side = team;
        u.object->m_aiObject = u.ai.get();
        u.record = std::make_unique<InformationDummy>(position, team, 0);
        u.record->m_object = u.ai.get();
        u.record->addPlugIn(new IPIUnit(u.record.get()));
        u.handle = pool.pool().allocateHandle(u.record.get());
        // Both sides know every unit by the same record.
        u.ai->handles[1] = u.ai->handles[2] = static_cast<int>(u.handle);
        u.player = std::make_unique<PlayerInVehicle>(playerId, u.object.get(), team);
        players.addPlayer(u.player.get());
        return u;
    }
    BotDouble* addBot(const Vec3& position, int team)
    {
        bots.add(team);
        BotDouble* bot = bots.bots.back().get();
        Unit& u = addUnit(position, team, bot->getPlayerId());
        bot->setCurrentEquipment(u.handle);
        return bot;
    }
    Unit& unitOf(const Bot* bot) { return *units[bot->getBotId()]; }
    world::Projectile* projectile(const Vec3& position, world::ProjectileType type = world::PTAntiPersonnel, int damageType = 0)
    {
        auto& t = templates.emplace_back(std::make_unique<world::ProjectileTemplate>());
        t->setProjectileType(type);
        t->setDamageType(damageType);
        auto* p = new world::Projectile(t.get());
        p->setOwner(shooter->getPlayerId());
        p->setAbsolutePosition(position);
        projectiles.push_back(p);
        return p;
    }
    world::IPlayer* shooterPlayer() { return unitOf(shooter).player.get(); }
    IAIObject* shooterAI() { return unitOf(shooter).ai.get(); }

    ProgramSettingsGuard guard;
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    RandomMain aiMain;
    BotManagerDouble bots;
    world::PlayerManager players;
    AISettings settings;
    world::SimpleObjectTemplate objectTemplate;
    std::vector<std::unique_ptr<world::ProjectileTemplate>> templates;
    std::vector<world::Projectile*> projectiles;
    std::vector<std::unique_ptr<Unit>> units;
    std::unique_ptr<AICollisionHandler> handler;
    BotDouble* shooter = nullptr;
};

TEST_F(AICollisionHandlerTest, BotsNearTheLineOfFireAreTold)
{
    // Shot from the origin to (100, 0, 0); the line ends at its ends.
    struct Case {
        Vec3 bot;
        bool told;
    };
    const Case cases[] = {
        {{50.0f, 0.0f, 8.0f}, false},
        {{50.0f, 0.0f, 7.9f}, true},
        {{50.0f, 50.0f, 5.0f}, true}, // a helicopter above the line
        {{106.0f, 0.0f, 6.0f}, false}, // beyond the impact, 8.5 m from it
        {{104.0f, 0.0f, 0.0f}, true},
        {{-5.0f, 0.0f, 5.0f}, true}, // behind the shooter, 7.1 m from him
    };
    std::vector<BotDouble*> near;
    for (const Case& c : cases)
        near.push_back(addBot(c.bot, 2));
    BotDouble* friendOnLine = addBot(Vec3(30.0f, 0.0f, 1.0f), 1);

    for (bool indirect : {false, true}) {
        handler->handleIndirectProjectileHit(shooterPlayer(), shooterAI(), Vec3(100.0f, 0.0f, 0.0f), -1, indirect);
        for (std::size_t i = 0; i < near.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(near[i]->fire.size(), cases[i].told ? 1u : 0u);
            if (!cases[i].told)
                continue;
            const FireNote& note = near[i]->fire.back();
            EXPECT_EQ(note.shooter, kNoHandle);
            EXPECT_FALSE(note.hit);
            EXPECT_EQ(note.weight, indirect ? 4.0f : 1.0f);
            EXPECT_EQ(note.grenade, indirect);
            EXPECT_EQ(note.to, Vec3(100.0f, 0.0f, 0.0f));
            near[i]->fire.clear();
        }
        // Friends are told alike; the shooter himself is not.
        EXPECT_EQ(std::exchange(friendOnLine->fire, {}).size(), 1u);
        EXPECT_TRUE(shooter->fire.empty());
    }

    // Excluded, deactivated and unplayed bots are left out.
    near[1]->deactivated = true;
    handler->handleIndirectProjectileHit(shooterPlayer(), shooterAI(), Vec3(100.0f, 0.0f, 0.0f),
                                         friendOnLine->getPlayerId(), false);
    EXPECT_TRUE(near[1]->fire.empty());
    EXPECT_TRUE(friendOnLine->fire.empty());
    EXPECT_EQ(near[2]->fire.size(), 1u);
}

TEST_F(AICollisionHandlerTest, ADirectHitTellsTheTargetOnceAndCountsForTheShooter)
{
    BotDouble* target = addBot(Vec3(50.0f, 0.0f, 0.0f), 2);
    BotDouble* bystander = addBot(Vec3(40.0f, 0.0f, 3.0f), 2);
    auto* spotted = new Bot::SpottedObject();
    shooter->spottedRecords[unitOf(target).handle] = spotted;
    world::Projectile* shot = projectile(Vec3(50.0f, 1.0f, 0.0f));

    handler->handleCollision(shot, unitOf(target).object.get(), Vec3(50.0f, 1.0f, 0.0f));
    ASSERT_EQ(target->fire.size(), 1u);
    EXPECT_TRUE(target->fire[0].hit);
    EXPECT_EQ(target->fire[0].weight, 1.0f);
    EXPECT_EQ(target->fire[0].shooter, unitOf(shooter).handle);
    EXPECT_EQ(bystander->fire.size(), 1u);
    EXPECT_FALSE(bystander->fire[0].hit);
    EXPECT_EQ(spotted->hitCount, 1);
    EXPECT_EQ(shooter->shotsHit, std::vector<int>{static_cast<int>(shot->m_id)});

    // On the ground no one is a target.
    handler->handleCollision(shot, nullptr, Vec3(50.0f, 0.0f, 0.0f));
    ASSERT_EQ(target->fire.size(), 2u);
    EXPECT_FALSE(target->fire[1].hit);
    EXPECT_EQ(target->fire[1].shooter, kNoHandle);
    EXPECT_EQ(spotted->hitCount, 1);
}

TEST_F(AICollisionHandlerTest, FireWarnsEnemiesNearTheShooter)
{
    BotDouble* enemy = addBot(Vec3(9.9f, 0.0f, 0.0f), 2);
    BotDouble* farEnemy = addBot(Vec3(0.0f, 0.0f, 10.0f), 2);
    BotDouble* mate = addBot(Vec3(2.0f, 0.0f, 0.0f), 1);
    for (float random : {0.29f, 0.3f}) {
        aiMain.value = random;
        handler->handleProjectileFire(Vec3(0.0f, 1.0f, 0.0f), nullptr, shooterPlayer());
        ASSERT_EQ(enemy->fire.size(), 1u);
        EXPECT_EQ(enemy->fire[0].weight, random < 0.3f ? 3.0f : 1.0f);
        EXPECT_EQ(enemy->fire[0].to, Vec3(0.0f, 1.0f, 0.0f));
        enemy->fire.clear();
    }
    EXPECT_TRUE(farEnemy->fire.empty());
    EXPECT_TRUE(mate->fire.empty());
}

TEST_F(AICollisionHandlerTest, SmokeGrenadesLeaveACloud)
{
    handler->handleProjectileTimeout(projectile(Vec3(1.0f, 2.0f, 3.0f), world::PTAntiVehicle));
    EXPECT_TRUE(g_smokymanager.getClouds().empty());
    handler->handleProjectileTimeout(projectile(Vec3(1.0f, 2.0f, 3.0f), world::PTSmokeGrenade));
    ASSERT_EQ(g_smokymanager.getClouds().size(), 1u);
    EXPECT_EQ(g_smokymanager.getClouds()[0].position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(g_smokymanager.getClouds()[0].life, g_smokymanager.m_life);
}

TEST_F(AICollisionHandlerTest, MissesReachTheActiveShooter)
{
    handler->handleProjectileMiss(shooter->getPlayerId(), 7, Vec3());
    shooter->deactivated = true;
    handler->handleProjectileMiss(shooter->getPlayerId(), 8, Vec3());
    handler->handleProjectileMiss(-1, 9, Vec3());
    EXPECT_EQ(shooter->shotsMissed, std::vector<int>{7});
}

TEST_F(AICollisionHandlerTest, FollowedProjectileEntries)
{
    world::Projectile* shot = projectile(Vec3(0.0f, 1.0f, 0.0f));
    handler->addBotProjectile(3, shot, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(handler->botProjectileTargetPoint(3), Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(handler->botProjectileMaxHeight(3), 1.0f);

    struct Step {
        Vec3 at;
        bool passed;
        Vec3 pre, post;
        float top;
    };
    const Step steps[] = {
        {{5.0f, 4.0f, 0.0f}, false, {5.0f, 4.0f, 0.0f}, {}, 4.0f},
        {{9.0f, 2.0f, 1.0f}, false, {9.0f, 2.0f, 1.0f}, {}, 4.0f},
        {{11.0f, 0.5f, 0.0f}, true, {9.0f, 2.0f, 1.0f}, {11.0f, 0.5f, 0.0f}, 4.0f},
        // Once passed the entry no longer moves.
        {{20.0f, 9.0f, 0.0f}, true, {9.0f, 2.0f, 1.0f}, {11.0f, 0.5f, 0.0f}, 4.0f},
    };
    for (const Step& s : steps) {
        shot->setAbsolutePosition(s.at);
        handler->updateBotProjectiles();
        EXPECT_EQ(handler->botProjectilePassedPoint(3), s.passed);
        Vec3 pre, post;
        handler->botProjectilePrePostPoints(3, pre, post);
        EXPECT_EQ(pre, s.pre);
        if (s.passed)
            EXPECT_EQ(post, s.post);
        EXPECT_EQ(handler->botProjectileMaxHeight(3), s.top);
    }

    // A projectile destroyed in flight leaves its entry inactive.
    handler->addBotProjectile(3, shot, Vec3(100.0f, 0.0f, 0.0f));
    handler->removeBotProjectile(static_cast<world::IObject*>(shot));
    shot->setAbsolutePosition(Vec3(200.0f, 0.0f, 0.0f));
    handler->updateBotProjectiles();
    EXPECT_FALSE(handler->botProjectilePassedPoint(3));

    // Ids outside the slots read as empty and change nothing.
    for (int id : {-1, 8, 1000}) {
        handler->addBotProjectile(id, shot, Vec3());
        handler->removeBotProjectile(id);
        EXPECT_FALSE(handler->botProjectilePassedPoint(id));
        EXPECT_EQ(handler->botProjectileMaxHeight(id), 0.0f);
    }
    handler->updateBotProjectiles();
}

TEST(AICollisionHandlerSlots, AnUnsetMaximumGivesNoSlots)
{
    ProgramSettingsGuard guard;
    AISettings settings;
    settings.setMaxNBots(-1);
    AICollisionHandler handler;
    EXPECT_EQ(handler.slots(), 0);
    EXPECT_EQ(IAICollisionHandler::instance, &handler);
}

} // namespace
