/*
 * Checks how the AI collision handler turns projectile events (fire, hits, damage, misses,
 * time-outs) into notes for nearby bots and into the shooter's own counts. Most tests share a
 * fixture that ties bot doubles to world objects, players and knowledge records, so that one
 * handler call can be followed from the projectile's owner to the bots around it. One test uses a
 * real bot instead, to follow a fired shot until its time-out. The world's player manager is a
 * global that the fixture and that test point at their own object and reset to null at the end.
 * The handler must be built after the bot maximum is set, because its slots depend on it.
 */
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
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

using namespace aitest;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

namespace {

// The world modules and the projectiles' memory, set up once per process.
void worldOnce()
{
    // The initialiser of a function-local static runs once, on the first call. Both the fixture's
    // suite set-up and the real-bot test call this, so either may come first or run alone without
    // registering the modules twice.
    static const bool done = [] {
        knowledgetest::registerWorldModules();
        world::Projectile::initMemory();
        return true;
    }();
    (void)done;
}

// Gives the same chosen number at every request, so a test can put it just below or just at a
// threshold and know which branch follows.
class RandomMain : public vorn::qz::ai::test::AIMainStub {
public:
    float getAIRandomValue() override { return value; }
    float value = 0.5f;
};

// An AI object that, once armed, answers for an armament plug-in and a
// physical one: the damage hook only asks whether they are there.
class ArmedAIObject : public knowledgetest::FakeAIObject {
public:
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override
    {
        // One plug-in stands in for both slots. Unarmed, every slot answers null, which is how the
        // damage test gets a shooter whose hits count nothing.
        return armed && (slot == AIOArmament || slot == AIOPhysical) ? &armament : nullptr;
    }
    AIObjectArmament armament{this, new AITemplateArmament()}; // the plug-in holds its template
    bool armed = false;
};

// A physical view of a chosen combat strength type.
class StrengthTypeView : public vorn::qz::ai::test::PhysicalViewStub {
public:
    // The view is added to a target's record, so that the type read through the record picks which
    // of the weapon's strengths applies.
    StrengthTypeView(Information* record, int type) : PhysicalViewStub(record), m_type(type) {}
    int getStrengthType() override { return m_type; }

private:
    int m_type;
};

// A world object with an AI object, the record a side holds on it and the
// player in it.
struct Unit {
    // Members are destroyed in reverse order: player, record, object, and this one last.
    std::unique_ptr<ArmedAIObject> ai; // outlives the object that releases it
    std::unique_ptr<world::SimpleObject> object;
    std::unique_ptr<InformationDummy> record;
    std::unique_ptr<PlayerInVehicle> player;
    AIHandle handle = kNoHandle;
};

// Wires each bot to one unit and keeps both in step: the n-th bot added owns units[n], and
// unitOf() depends on that. Units must therefore be added through addBot(); a unit added on its
// own would shift the index of the bots that follow.
class AICollisionHandlerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { worldOnce(); }

    AICollisionHandlerTest()
    {
        world::playerManager = &players;
        // Comes before the handler is built, since the maximum decides how many bots it has slots
        // for. With 8 the slots are 0 to 7, and the test of followed projectiles uses 8 as an id
        // just outside.
        settings.setMaxNBots(8);
        handler = std::make_unique<AICollisionHandler>();
        // The smoke manager is a global, so clouds from an earlier test would otherwise be counted
        // in this one.
        g_smokymanager.clear();
        // Bot 0 shoots from the origin, for team 1.
        shooter = addBot(Vec3(0.0f, 0.0f, 0.0f), 1);
    }
    ~AICollisionHandlerTest() override
    {
        // The handler goes first, while the projectiles it may still follow exist. These are held
        // as raw pointers and have to be released by hand; their templates are members and outlive
        // this body.
        handler.reset();
        for (world::Projectile* p : projectiles)
            p->release();
        world::playerManager = nullptr;
        g_smokymanager.clear();
    }

    Unit& addUnit(const Vec3& position, int team, int playerId)
    {
        // The vector holds pointers to units, not units, so the reference returned here stays
        // valid when later bots make the vector grow.
        Unit& u = *units.emplace_back(std::make_unique<Unit>());
        u.object = std::make_unique<world::SimpleObject>(&objectTemplate);
        u.object->setAbsolutePosition(position);
        u.ai = std::make_unique<ArmedAIObject>();
        // The AI object and the world object point at each other, and the record points at the AI
        // object. The handler can thus start from a world object and arrive at the record that a
        // side holds on it.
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
        // The bot is created first because the unit's player needs the bot's player id. The unit's
        // handle then goes back to the bot as its current equipment, which completes the link from
        // player id to bot to unit.
        bots.add(team);
        BotDouble* bot = bots.bots.back().get();
        Unit& u = addUnit(position, team, bot->getPlayerId());
        bot->setCurrentEquipment(u.handle);
        return bot;
    }
    // Relies on bot ids counting up from 0 in the order of addBot(), the same order in which units
    // are stored.
    Unit& unitOf(const Bot* bot) { return *units[bot->getBotId()]; }
    // Makes a projectile owned by the shooter, with a template of its own so that type and damage
    // type can differ from shot to shot. The destructor releases whatever is in the projectiles
    // list, so a test that releases one itself must take it off the list first.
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

    // The order of the members matters on destruction: the units are declared after the pool that
    // gave out their handles and after the object template their world objects use, so they go
    // before both.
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

// The rows place the limit just under 8 m from the segment between shooter and impact, measured
// without height. For example (50, 50, 5) is 5 m off and told although it is 50 m up, while (106,
// 0, 6) is measured from the end point: the root of 36 + 36 is about 8.5, too far.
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
    // Filled in the order of the cases, so near[i] is the bot of cases[i] in the checks below.
    std::vector<BotDouble*> near;
    for (const Case& c : cases)
        near.push_back(addBot(c.bot, 2));
    BotDouble* friendOnLine = addBot(Vec3(30.0f, 0.0f, 1.0f), 1);

    for (bool indirect : {false, true}) {
        // The -1 is the player id to leave out and matches no one here; the later call passes the
        // friend's id in the same place and he hears nothing.
        handler->handleIndirectProjectileHit(shooterPlayer(), shooterAI(), Vec3(100.0f, 0.0f, 0.0f), -1, indirect);
        for (std::size_t i = 0; i < near.size(); ++i) {
            SCOPED_TRACE(i);
            // Has to be an ASSERT: back() on an empty list is undefined, so the test must stop
            // here if a told bot received no note.
            ASSERT_EQ(near[i]->fire.size(), cases[i].told ? 1u : 0u);
            if (!cases[i].told)
                continue;
            const FireNote& note = near[i]->fire.back();
            // A shot that merely passes by does not say who fired it. A direct hit does, as the
            // next test shows.
            EXPECT_EQ(note.shooter, kNoHandle);
            EXPECT_FALSE(note.hit);
            // The indirect flag changes two things in the note: the weight rises from 1 to 4 and
            // the shot is marked as a grenade.
            EXPECT_EQ(note.weight, indirect ? 4.0f : 1.0f);
            EXPECT_EQ(note.grenade, indirect);
            EXPECT_EQ(note.to, Vec3(100.0f, 0.0f, 0.0f));
            // Emptied so that the second pass again expects exactly one note.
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
    // This bot was told in both passes above from the same spot, so its silence now comes from
    // being deactivated. Bot near[2] is still told, which shows that the call itself went through.
    EXPECT_TRUE(near[1]->fire.empty());
    EXPECT_TRUE(friendOnLine->fire.empty());
    EXPECT_EQ(near[2]->fire.size(), 1u);
}

// The target stands within 8 m of the line as well, yet must get a single note, the one marked as
// a hit. The bystander, 3 m beside the line, gets the ordinary note for a shot passing by.
TEST_F(AICollisionHandlerTest, ADirectHitTellsTheTargetOnceAndCountsForTheShooter)
{
    BotDouble* target = addBot(Vec3(50.0f, 0.0f, 0.0f), 2);
    BotDouble* bystander = addBot(Vec3(40.0f, 0.0f, 3.0f), 2);
    auto* spotted = new Bot::SpottedObject();
    // The hit is counted in the shooter's record of the target, found by the target's handle, so
    // the record has to be in place before the collision.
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
    // The shooter is told which shot hit by the projectile's id.
    EXPECT_EQ(shooter->shotsHit, std::vector<int>{static_cast<int>(shot->m_id)});

    // On the ground no one is a target.
    handler->handleCollision(shot, nullptr, Vec3(50.0f, 0.0f, 0.0f));
    // The impact is at the target's own position, so it is told again, but as of a near shot: no
    // hit mark, no shooter, and the shooter's hit count stays at 1.
    ASSERT_EQ(target->fire.size(), 2u);
    EXPECT_FALSE(target->fire[1].hit);
    EXPECT_EQ(target->fire[1].shooter, kNoHandle);
    EXPECT_EQ(spotted->hitCount, 1);
}

// Firing alone warns enemies close to the shooter: one at 9.9 m is told, one at 10 m is not, and a
// team mate at 2 m is not told either.
TEST_F(AICollisionHandlerTest, FireWarnsEnemiesNearTheShooter)
{
    BotDouble* enemy = addBot(Vec3(9.9f, 0.0f, 0.0f), 2);
    BotDouble* farEnemy = addBot(Vec3(0.0f, 0.0f, 10.0f), 2);
    BotDouble* mate = addBot(Vec3(2.0f, 0.0f, 0.0f), 1);
    // The random value decides how heavy the warning is. Just below 0.3 gives weight 3, while 0.3
    // itself already gives 1, so the comparison is a strict one.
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

// Both projectiles time out at the same place and differ in type alone, so the type decides
// whether a cloud appears. The new cloud starts with the manager's full life.
TEST_F(AICollisionHandlerTest, SmokeGrenadesLeaveACloud)
{
    handler->handleProjectileTimeout(projectile(Vec3(1.0f, 2.0f, 3.0f), world::PTAntiVehicle));
    EXPECT_TRUE(g_smokymanager.getClouds().empty());
    handler->handleProjectileTimeout(projectile(Vec3(1.0f, 2.0f, 3.0f), world::PTSmokeGrenade));
    ASSERT_EQ(g_smokymanager.getClouds().size(), 1u);
    EXPECT_EQ(g_smokymanager.getClouds()[0].position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(g_smokymanager.getClouds()[0].life, g_smokymanager.m_life);
}

// Three misses are reported and one arrives: shot 7. Shot 8 finds its shooter deactivated, and the
// owner id -1 of shot 9 belongs to no bot.
TEST_F(AICollisionHandlerTest, MissesReachTheActiveShooter)
{
    handler->handleProjectileMiss(shooter->getPlayerId(), 7, Vec3());
    shooter->deactivated = true;
    handler->handleProjectileMiss(shooter->getPlayerId(), 8, Vec3());
    handler->handleProjectileMiss(-1, 9, Vec3());
    EXPECT_EQ(shooter->shotsMissed, std::vector<int>{7});
}

// Follows one entry through its life: added, moved by updates, passed, replaced and removed. An
// entry keeps the last position before the target point, the first one beyond it and the greatest
// height up to then.
TEST_F(AICollisionHandlerTest, FollowedProjectileEntries)
{
    world::Projectile* shot = projectile(Vec3(0.0f, 1.0f, 0.0f));
    handler->addBotProjectile(3, shot, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(handler->botProjectileTargetPoint(3), Vec3(10.0f, 0.0f, 0.0f));
    // The height starts at the launch position, here 1, and not at 0.
    EXPECT_EQ(handler->botProjectileMaxHeight(3), 1.0f);

    struct Step {
        Vec3 at;
        bool passed;
        Vec3 pre, post;
        float top;
    };
    // The target lies at x = 10. At x = 5 and x = 9 the point before the target moves along; at x
    // = 11 it stays at the x = 9 position and the point after is set. The peak of 4 comes from the
    // first step, and the height of 9 in the last step no longer counts.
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
        // Before the target is passed there is no point beyond it yet, so the second result is not
        // compared.
        if (s.passed) {
            EXPECT_EQ(post, s.post);
        }
        EXPECT_EQ(handler->botProjectileMaxHeight(3), s.top);
    }

    // A projectile destroyed in flight leaves its entry inactive.
    handler->addBotProjectile(3, shot, Vec3(100.0f, 0.0f, 0.0f));
    // This overload takes the object and finds the entries that follow it; the other one, used at
    // the end of the test, takes a bot id.
    handler->removeBotProjectile(static_cast<world::IObject*>(shot));
    // Lies well beyond the target at x = 100, so an entry that still followed the projectile would
    // read as passed after the update.
    shot->setAbsolutePosition(Vec3(200.0f, 0.0f, 0.0f));
    handler->updateBotProjectiles();
    EXPECT_FALSE(handler->botProjectilePassedPoint(3));

    // Every bot following a projectile lets go of it when it goes, also when
    // it is freed without destroy(): no entry reads the freed projectile.
    for (bool destroyed : {false, true}) {
        world::Projectile* followed = projectile(Vec3(0.0f, 1.0f, 0.0f));
        handler->addBotProjectile(3, followed, Vec3(10.0f, 0.0f, 0.0f));
        handler->addBotProjectile(4, followed, Vec3(10.0f, 0.0f, 0.0f));
        // Past the target and higher than at launch, so an entry still reading the projectile
        // would show it twice: passed would be true and the height 5 instead of 1.
        followed->setAbsolutePosition(Vec3(20.0f, 5.0f, 0.0f));
        if (destroyed) {
            handler->removeBotProjectile(static_cast<world::IObject*>(followed));
        } else {
            // projectile() put this one at the end of the list. It has to come off before the
            // release, or the fixture's destructor would release it a second time.
            projectiles.pop_back();
            followed->release();
        }
        handler->updateBotProjectiles();
        for (int id : {3, 4}) {
            EXPECT_FALSE(handler->botProjectilePassedPoint(id)) << id << (destroyed ? " destroyed" : " freed");
            EXPECT_EQ(handler->botProjectileMaxHeight(id), 1.0f) << id;
        }
    }

    // Ids outside the slots read as empty and change nothing.
    for (int id : {-1, 8, 1000}) {
        // The fixture's handler has the slots 0 to 7: -1 lies below them, 8 is the first one above
        // and 1000 is far out. Adding must not write there, and reading gives false and 0.
        handler->addBotProjectile(id, shot, Vec3());
        handler->removeBotProjectile(id);
        EXPECT_FALSE(handler->botProjectilePassedPoint(id));
        EXPECT_EQ(handler->botProjectileMaxHeight(id), 0.0f);
    }
    handler->updateBotProjectiles();
}

// Each hit adds the weapon's strength against the target's type to the damage in the shooter's
// record, but not when the sum would exceed the strength fired in that slot. The path runs from
// the world template's id to its AI template name, to the AI weapon of that name, and on to its
// strengths and activation input.
TEST_F(AICollisionHandlerTest, DamageCountsUpToTheFiredStrength)
{
    // A world template whose AI weapon has the strengths 1, 2, 4, 8, 16, 32
    // by combat type, in the slot its activation input selects.
    knowledgetest::TemplateRegistry registry;
    // Must hold a template under the same name that the world template is given below, since the
    // name is what joins the two.
    WeaponTemplateManager aiWeapons(6);
    aiWeapons.create("gun");
    WeaponTemplate* aiWeapon = aiWeapons.getTemplate("gun");
    ASSERT_NE(aiWeapon, nullptr);
    for (int k = 0; k < 6; ++k)
        aiWeapon->setStrength(k, 1 << k);
    struct Kept {
        world::SimpleObjectTemplate* t = new world::SimpleObjectTemplate();
        // Runs also when a failed ASSERT leaves the test early, so the template never stays
        // registered for later tests. It is taken out of the manager before it is released.
        ~Kept()
        {
            world::objectTemplateManager->unregisterTemplate(t);
            t->release();
        }
    } gun;
    ASSERT_TRUE(gun.t->setName("gunObject")); // naming registers it
    gun.t->setAITemplate("gun");
    const unsigned gunId = gun.t->getId();
    unitOf(shooter).ai->armed = true;

    struct Case {
        int type;       // the target's combat strength type
        int input;      // the AI weapon's activation input
        int slot;       // where the damage is counted, -1 nowhere
        float fired;    // the fired strength in that slot
        float after[3]; // the damage after each hit
    };
    // The inputs 14, 16 and 19 select the slots 0, 2 and 5, that is, the input minus 14. Against
    // heavy armour (strength 4) a limit of 10 gives 4, 8 and again 8, because 12 would exceed it;
    // a limit of 12 lets the third hit in. Against a structure the strength of 32 is above 31 at
    // once, so nothing is counted.
    const Case cases[] = {
        {CSTInfantry, 14, 0, 2.0f, {1.0f, 2.0f, 2.0f}},
        {CSTHeavyArmour, 16, 2, 10.0f, {4.0f, 8.0f, 8.0f}},  // 12 would pass 10
        {CSTHeavyArmour, 16, 2, 12.0f, {4.0f, 8.0f, 12.0f}}, // reaching it is kept
        {CSTStructure, 19, 5, 31.0f, {0.0f, 0.0f, 0.0f}},    // one hit already passes
        {CSTAir, 55, 1, 100.0f, {16.0f, 32.0f, 48.0f}},      // no input, not the fire input: slot 1
        {CSTAir, 20, -1, 100.0f, {}},                        // no slot for input 20
        {CSTAir, 13, -1, 100.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        aiWeapon->m_weaponActivate = static_cast<vorn::mox2::io::PlayerInputMap>(c.input);
        // A new target for every case, so its counts start at zero and nothing carries over from
        // the case before.
        BotDouble* target = addBot(Vec3(50.0f, 0.0f, 0.0f), 2);
        Unit& t = unitOf(target);
        t.ai->armed = true;
        t.record->addPlugIn(new StrengthTypeView(t.record.get(), c.type));
        auto* spotted = new Bot::SpottedObject();
        // Every slot gets the same limit, so a hit counted in the wrong slot would show up there
        // instead of being held back by a limit of zero.
        for (float& f : spotted->firedStrength)
            f = c.fired;
        shooter->spottedRecords[t.handle] = spotted;
        for (float after : c.after) {
            // The reported damage of 99 appears in no expected value: what is counted comes from
            // the weapon template, not from this number.
            handler->handleProjectileDamage(t.object.get(), 99.0f, shooter->getPlayerId(), gunId, Vec3());
            for (int slot = 0; slot < 8; ++slot)
                EXPECT_EQ(spotted->hitStrength[slot], slot == c.slot ? after : 0.0f) << slot;
        }
    }

    // An unknown template, an unarmed shooter or an unknown target count nothing.
    aiWeapon->m_weaponActivate = static_cast<vorn::mox2::io::PlayerInputMap>(14);
    BotDouble* target = addBot(Vec3(50.0f, 0.0f, 0.0f), 2);
    Unit& t = unitOf(target);
    t.ai->armed = true;
    t.record->addPlugIn(new StrengthTypeView(t.record.get(), CSTInfantry));
    // The shooter has no record of this target yet. The call must simply do nothing.
    handler->handleProjectileDamage(t.object.get(), 1.0f, shooter->getPlayerId(), gunId, Vec3());
    auto* spotted = new Bot::SpottedObject();
    spotted->firedStrength[0] = 100.0f;
    shooter->spottedRecords[t.handle] = spotted;
    handler->handleProjectileDamage(t.object.get(), 1.0f, shooter->getPlayerId(), 0xFFFFFFFFu, Vec3());
    handler->handleProjectileDamage(t.object.get(), 1.0f, shooter->getPlayerId(), gunId + 1, Vec3());
    unitOf(shooter).ai->armed = false;
    handler->handleProjectileDamage(t.object.get(), 1.0f, shooter->getPlayerId(), gunId, Vec3());
    // Four calls, each with one thing missing, have left the count at zero. The last call has
    // everything in place and adds 1, the strength against infantry, which shows that the set-up
    // was able to count all along.
    EXPECT_EQ(spotted->hitStrength[0], 0.0f);
    unitOf(shooter).ai->armed = true;
    handler->handleProjectileDamage(t.object.get(), 1.0f, shooter->getPlayerId(), gunId, Vec3());
    EXPECT_EQ(spotted->hitStrength[0], 1.0f);
}

// The manager of one real bot.
class OneBotManager : public vorn::qz::ai::test::NullBotManager {
public:
    unsigned getBotCount() const override { return 1; }
    Bot* getBot(unsigned index) const override { return index == 0 ? bot : nullptr; }
    Bot* getBotFromPlayerId(int playerId) const override
    {
        // The pointer is null until the test sets it, so it is checked before the bot is asked for
        // its id.
        return bot && bot->getPlayerId() == playerId ? bot : nullptr;
    }
    Bot* bot = nullptr;
};

// Two numbers name the same bot here: the player id 7 owns the shells, while the handler's entry
// for followed projectiles is under the bot's id 2.
TEST(AICollisionHandlerRealBot, AFiredShotIsTrackedUntilItTimesOut)
{
    worldOnce();
    ProgramSettingsGuard guard;
    bottest::BotWorld botWorld(1);
    // Set before the handler is built, so that slot 2 exists.
    botWorld.settings.maxBots = 4;
    botWorld.timer.gameTime = 12.5f;
    bottest::Vehicle tank(botWorld.pool, 0, 0);
    botWorld.player.setId(7);
    botWorld.player.setIsAlive(true);
    botWorld.player.vehicle = tank.object;
    world::PlayerManager players;
    players.addPlayer(&botWorld.player);
    world::playerManager = &players;
    auto bot = botWorld.makeBot(2);
    OneBotManager bots;
    bots.bot = bot.get();
    AICollisionHandler handler;
    ASSERT_EQ(bot->getPlayerId(), 7);

    // A reference to the bot's live data, so the checks on aim see what each handler call has just
    // changed.
    FireCorrectionData& aim = bot->getFireCorrectionData();
    aim.aimTarget = Vec3(0.0f, 0.0f, 40.0f);
    world::ProjectileTemplate shellTemplate;
    std::vector<world::Projectile*> shells;
    // The id is set before the handler sees the shell, because the tracked shot is remembered by
    // that id. The shells get 500, 501 and so on; with equal ids the two shots could not be told
    // apart.
    auto fire = [&](const Vec3& from) {
        auto* p = new world::Projectile(&shellTemplate);
        p->m_id = 500 + static_cast<std::uint32_t>(shells.size()); // the world numbers its objects
        p->setOwner(7);
        p->setAbsolutePosition(from);
        shells.push_back(p);
        handler.handleProjectileFire(p);
        return p;
    };

    // The first shot becomes the tracked one and is followed towards the aim.
    world::Projectile* first = fire(Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(aim.shot, static_cast<int>(first->m_id));
    EXPECT_TRUE(aim.newShot);
    EXPECT_FALSE(aim.resultKnown);
    EXPECT_EQ(aim.firePosition, Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(bot->getLastFiringTime(), 12.5f);
    EXPECT_EQ(handler.botProjectileTargetPoint(2), Vec3(0.0f, 0.0f, 40.0f));
    EXPECT_EQ(handler.botProjectileMaxHeight(2), 2.0f);

    // While its result is unknown a second shot is not tracked, and its
    // time-out changes nothing.
    aim.aimTarget = Vec3(99.0f, 0.0f, 0.0f);
    world::Projectile* second = fire(Vec3(1.0f, 3.0f, 0.0f));
    EXPECT_EQ(aim.shot, static_cast<int>(first->m_id));
    // It was true after the first shot, and firing the second is the one handler event in between.
    EXPECT_FALSE(aim.newShot);
    // The aim was moved to x = 99 before the second shot, so an entry restarted by that shot would
    // show the new point here.
    EXPECT_EQ(handler.botProjectileTargetPoint(2), Vec3(0.0f, 0.0f, 40.0f));
    handler.handleProjectileTimeout(second);
    EXPECT_FALSE(aim.resultKnown);

    // The tracked shot's time-out makes its result known and stops the
    // following: a projectile past the aim no longer marks the entry.
    handler.handleProjectileTimeout(first);
    EXPECT_TRUE(aim.resultKnown);
    // Beyond the aim at z = 40. An entry still followed would be marked as passed by the update
    // below.
    first->setAbsolutePosition(Vec3(0.0f, 0.0f, 60.0f));
    handler.updateBotProjectiles();
    EXPECT_FALSE(handler.botProjectilePassedPoint(2));

    for (world::Projectile* p : shells)
        p->release();
    // The manager is a local of this test, so the global must not keep pointing at it.
    world::playerManager = nullptr;
}

// A maximum of -1 must end up as zero slots and not as a negative size. The constructor also makes
// the new handler available as the shared instance.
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
