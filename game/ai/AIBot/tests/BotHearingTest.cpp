// Hearing and shots: who is heard by chance, the sound memory's silence and
// forgetting, the incoming fire and its attackers, and the tracked shot's
// hit, miss and time-out.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBot/tests/SenseWorld.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IAICollisionHandler.h"

namespace sensetest {
namespace {

// A mobile view of the speed the test sets.
class MovingView : public test::MobileViewStub {
public:
    float getSpeedMagnitude() override { return speed; }
    float speed = 0.0f;
};

// An armament view whose last fired weapon the test chooses.
class ArmamentDouble : public IPIArmament {
public:
    ArmamentDouble() : IPIArmament(nullptr) {}
    int getType() override { return IPTArmament; }
    void setTime() override {}
    void setTime(float) override {}
    int getActiveWeapon() const override { return 0; }
    void setActiveWeapon(int, int) override {}
    Weapon* getWeapon(int) override { return last; }
    const std::vector<Weapon*>& getWeapons() override { return m_weapons; }
    Weapon* getLastFiredWeapon() override { return last; }
    bool isAntiAircraft() const override { return false; }
    bool isAIStationaryFreePos() const override { return false; }
    Vec3 AIStationaryFreePosEntryPoint() const override { return {}; }
    void updateWeapons() override {}
    void rearm(float, int) override {}
    Weapon* last = nullptr;

private:
    std::vector<Weapon*> m_weapons;
};

class StrengthView : public test::PhysicalViewStub {
public:
    int getStrengthType() override { return 1; }
};

// A listener (the bot's soldier) and an emitter 20 m north, both with
// mobile plug-ins and views. The listener's miss chance is 1 while it
// stands and 0 at its top speed of 5.
struct HearingWorld : SenseWorld {
    HearingWorld() : emitter(pool, 1u << ITSoldier, Vec3(0.0f, 0.0f, 20.0f), 2)
    {
        // The fixture owns the templates: the plug-ins' references never
        // free them.
        listenerTemplate.addRef();
        emitterTemplate.addRef();
        listenerTemplate.m_maxSpeed = 5.0f;
        listenerTemplate.m_hearingProbabilityMax = 1.0f;
        listenerTemplate.m_hearingProbabilityMin = 1.0f;
        own.body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&own.body, &listenerTemplate);
        listener = own.addView(new MovingView());
        emitterTemplate.setSoundSphereRadius(25.0f, 100.0f);
        emitterTemplate.m_maxSpeed = 10.0f;
        emitter.body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&emitter.body, &emitterTemplate);
        emitter.addView(new MovingView());
        weaponTemplate.m_soundSphereRadius = 50.0f;
        weapon = new WeaponFireArmReal(nullptr, &weaponTemplate);
        armament = emitter.addView(new ArmamentDouble());
        armament->last = weapon;
    }
    ~HearingWorld()
    {
        weapon->release();
        own.body.plugIns[AIOMobile].reset(); // before its template goes
    }
    void fireEmitterAt(float time)
    {
        const float now = timer.gameTime;
        timer.gameTime = time;
        weapon->fire();
        timer.gameTime = now;
    }
    bool hears()
    {
        return bot->soundPerceptionCalculation(emitter.handle, &emitter.record);
    }

    AITemplateMobile listenerTemplate;
    AITemplateMobile emitterTemplate;
    WeaponTemplate weaponTemplate;
    Thing emitter;
    MovingView* listener = nullptr;
    ArmamentDouble* armament = nullptr;
    WeaponFireArmReal* weapon = nullptr;
};

TEST(Hearing, WhoIsHeard)
{
    struct Case {
        const char* name;
        float listenerSpeed;
        float distance;
        int pose;
        float firedAt; // game time of the emitter's last shot; now is 10
        bool heard;
    } cases[] = {
        {"a still listener misses everything", 0.0f, 20.0f, SPStanding, 9.0f, false},
        {"at top speed within the movement sphere", 5.0f, 20.0f, SPStanding, -10.0f, true},
        {"faster than top speed", 9.0f, 20.0f, SPStanding, -10.0f, true},
        {"on the edge of the current sphere", 5.0f, 25.0f, SPStanding, -10.0f, true},
        {"beyond the current sphere", 5.0f, 25.5f, SPStanding, -10.0f, false},
        {"a crouching soldier moves silently", 5.0f, 20.0f, SPCrouching, -10.0f, false},
        {"a lying soldier moves silently", 5.0f, 20.0f, SPLying, -10.0f, false},
        {"his weapon is heard for 3 s", 5.0f, 40.0f, SPCrouching, 7.01f, true},
        {"not after 3 s", 5.0f, 40.0f, SPCrouching, 7.0f, false},
        {"nor beyond the weapon's sphere", 5.0f, 50.5f, SPCrouching, 9.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HearingWorld w;
        w.timer.gameTime = 10.0f;
        w.listener->speed = c.listenerSpeed;
        w.emitter.place(Vec3(0.0f, 0.0f, c.distance));
        w.emitter.body.pose = c.pose;
        w.fireEmitterAt(c.firedAt);
        EXPECT_EQ(w.hears(), c.heard);
    }
}

// Half the way between the listener factors: the draws of the hearing
// generator decide.
TEST(Hearing, ChanceFollowsTheDistanceAndTheOwnGenerator)
{
    HearingWorld w;
    w.listenerTemplate.m_hearingProbabilityMin = 0.0f;
    w.listenerTemplate.m_hearingProbabilityMax = 1.0f;
    w.emitter.place(Vec3(0.0f, 0.0f, 12.5f)); // a = 0.125 of the 100 m sphere
    w.timer.gameTime = 10.0f;                  // his weapon is silent
    int heard = 0;
    vorn::mox2::Random expected;
    for (int i = 0; i < 200; ++i) {
        const bool h = w.hears();
        EXPECT_EQ(h, vorn::mox2::uniformFromRaw(expected.getRaw()) > 0.125f) << i;
        heard += h;
    }
    EXPECT_GT(heard, 150);
    EXPECT_EQ(w.main.draws, 0); // the AI's own generator is not touched
}

TEST(Hearing, AFreshShotDeafensAndARecentOneSilencesKnownSources)
{
    HearingWorld w;
    w.listener->speed = 5.0f;
    bool fired = false;
    w.timer.gameTime = 10.0f;
    w.bot->event_firing(fired, 1, Vec3());
    w.timer.gameTime = 12.9f;
    w.bot->event_soundEmitter(w.emitter.handle);
    w.bot->updateHearingMemory(1.0);
    EXPECT_TRUE(w.bot->getSoundEmittingEnemyObjects().empty());
    w.timer.gameTime = 13.1f;
    w.bot->event_soundEmitter(w.emitter.handle);
    w.bot->event_soundEmitter(w.emitter.handle); // tracked already
    w.bot->updateHearingMemory(1.0);
    ASSERT_EQ(w.bot->getSoundEmittingEnemyObjects().size(), 1u);
    Bot::SoundEmittingObject* sound = w.bot->getSoundEmittingEnemyObjects().front();
    EXPECT_TRUE(sound->heard);
    EXPECT_EQ(sound->position, Vec3(0.0f, 0.0f, 20.0f));

    // Firing again: within a second the source is not heard again.
    w.timer.gameTime = 20.0f;
    w.bot->event_firing(fired, 2, Vec3());
    w.timer.gameTime = 20.5f;
    w.bot->updateHearingMemory(1.0);
    EXPECT_FALSE(sound->heard);
    EXPECT_FLOAT_EQ(sound->time, 20.5f);
    // Silent from now on; forgotten once 30 s have passed.
    w.listener->speed = 0.0f;
    w.timer.gameTime = 50.5f;
    w.bot->updateHearingMemory(1.0);
    EXPECT_EQ(w.bot->getSoundEmittingEnemyObjects().size(), 1u);
    w.timer.gameTime = 50.75f;
    w.bot->updateHearingMemory(1.0);
    EXPECT_TRUE(w.bot->getSoundEmittingEnemyObjects().empty());
    // Forgotten sources can be heard anew.
    w.listener->speed = 5.0f;
    w.bot->event_soundEmitter(w.emitter.handle);
    w.bot->updateHearingMemory(1.0);
    EXPECT_EQ(w.bot->getSoundEmittingEnemyObjects().size(), 1u);
}

TEST(Hearing, ASourceWithoutAMobileViewIsIgnored)
{
    HearingWorld w;
    w.listener->speed = 5.0f;
    w.timer.gameTime = 10.0f;
    Thing still(w.pool, 0, Vec3(0.0f, 0.0f, 5.0f), 2);
    w.bot->event_soundEmitter(still.handle);
    w.bot->event_soundEmitter(kNoHandle);
    w.bot->updateHearingMemory(1.0);
    EXPECT_TRUE(w.bot->getSoundEmittingEnemyObjects().empty());
}

// Three sources told in an order unlike their handles', each twice: each is
// tracked once, and one forgotten leaves the others tracked.
TEST(Hearing, EachSourceIsTrackedOnceAndForgottenAlone)
{
    HearingWorld w;
    w.listener->speed = 5.0f;
    w.timer.gameTime = 10.0f;
    std::vector<std::unique_ptr<Thing>> more;
    for (float z : {10.0f, 15.0f}) {
        auto thing = std::make_unique<Thing>(w.pool, 1u << ITSoldier, Vec3(0.0f, 0.0f, z), 2);
        thing->body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&thing->body, &w.emitterTemplate);
        thing->addView(new MovingView());
        more.push_back(std::move(thing));
    }
    const AIHandle order[] = {more[1]->handle, w.emitter.handle, more[0]->handle};
    const auto tellAll = [&] {
        for (int pass = 0; pass < 2; ++pass)
            for (AIHandle handle : order)
                w.bot->event_soundEmitter(handle);
        w.bot->updateHearingMemory(1.0);
    };
    const auto heardHandles = [&] {
        std::vector<AIHandle> handles;
        for (Bot::SoundEmittingObject* sound : w.bot->getSoundEmittingEnemyObjects())
            handles.push_back(sound->handle);
        return handles;
    };
    tellAll();
    EXPECT_EQ(heardHandles(), (std::vector<AIHandle>{more[1]->handle, w.emitter.handle, more[0]->handle}));

    // The nearest walks out of earshot: silent at 11 s, forgotten after 41 s.
    more[0]->place(Vec3(0.0f, 0.0f, 500.0f));
    w.timer.gameTime = 11.0f;
    w.bot->updateHearingMemory(1.0);
    w.timer.gameTime = 41.5f;
    tellAll();
    EXPECT_EQ(heardHandles(), (std::vector<AIHandle>{more[1]->handle, w.emitter.handle}));

    // Back in earshot it is tracked anew, the others stay as they were.
    more[0]->place(Vec3(0.0f, 0.0f, 10.0f));
    tellAll();
    EXPECT_EQ(heardHandles(), (std::vector<AIHandle>{more[1]->handle, w.emitter.handle, more[0]->handle}));
}

// Strengths 1, 2 and 3 per shot (three battle strengths).
FireObject* shot(float time, bool hit, float weight = 0.0f)
{
    float strengths[] = {1.0f, 2.0f, 3.0f};
    return new FireObject(Vec3(), Vec3(), strengths, hit, time, weight, false);
}

TEST(IncomingFire, StrengthsDecayAndRecordsExpire)
{
    HearingWorld w;
    w.own.addView(new StrengthView());
    w.timer.gameTime = 1.0f;
    w.bot->event_projectile(shot(0.0f, true, 1.0f), 7); // decays by 1 / (1 + 1)
    w.bot->event_projectile(shot(1.0f, false), 8);
    w.bot->updateMemory(1.0);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrength(), 10.0f * 3.0f + 6.0f);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrengthAgainstSelf(), 10.0f * 1.0f + 2.0f);
    EXPECT_FLOAT_EQ(w.bot->getAttackerStrength(), 1.0f + 2.0f);
    float time = 0.0f;
    EXPECT_TRUE(w.bot->isAttacking(8, time));
    EXPECT_FLOAT_EQ(time, 1.0f);
    EXPECT_FALSE(w.bot->isAttacking(9, time));
    EXPECT_FLOAT_EQ(time, -1000.0f);

    // Both expired (5 s): each is still its attacker's latest and counts.
    w.timer.gameTime = 7.0f;
    w.bot->updateMemory(1.0);
    EXPECT_EQ(w.bot->getIncommingFire().size(), 2u);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrength(), 10.0f * 6.0f / 8.0f + 6.0f);
    // A newer shot of attacker 8 takes over; the old one goes next time.
    w.bot->event_projectile(shot(7.0f, false), 8);
    w.bot->updateMemory(1.0);
    w.bot->updateMemory(1.0);
    EXPECT_EQ(w.bot->getIncommingFire().size(), 2u);
    EXPECT_TRUE(w.bot->isAttacking(8, time));
    EXPECT_FLOAT_EQ(time, 7.0f);
    // Attackers time out after max(300 / c, 10) s: 150 s for two, 300 for
    // one; their shots go at the next pass, counted once more.
    w.timer.gameTime = 155.0f;
    w.bot->updateMemory(1.0);
    EXPECT_FALSE(w.bot->isAttacking(7, time));
    EXPECT_TRUE(w.bot->isAttacking(8, time));
    w.timer.gameTime = 307.0f;
    w.bot->updateMemory(1.0);
    EXPECT_FALSE(w.bot->isAttacking(8, time));
    EXPECT_FLOAT_EQ(w.bot->getAttackerStrength(), 0.0f);
    w.bot->updateMemory(1.0);
    EXPECT_TRUE(w.bot->getIncommingFire().empty());
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrength(), 6.0f);
    w.bot->updateMemory(1.0);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrength(), 0.0f);
}

TEST(IncomingFire, WithoutAPhysicalViewNothingCountsAgainstSelf)
{
    HearingWorld w;
    w.timer.gameTime = 1.0f;
    w.bot->event_projectile(shot(1.0f, false), 7);
    w.bot->updateMemory(1.0);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrength(), 6.0f);
    EXPECT_FLOAT_EQ(w.bot->getIncommingFireTotalStrengthAgainstSelf(), 0.0f);
    EXPECT_FLOAT_EQ(w.bot->getAttackerStrength(), 1.0f);
}

class CollisionDouble : public IAICollisionHandler {
public:
    void handleCollision(world::IObject*, world::IObject*, const Vec3&) override {}
    void handleProjectileTimeout(world::IObject*) override {}
    void handleProjectileFire(world::IObject*) override {}
    void handleProjectileDamage(world::IObject*, float, int, unsigned int, Vec3) override {}
    void handleProjectileMiss(int, int, const Vec3&) override {}
    void updateBotProjectiles() override {}
    bool reset() override { return true; }
    void removeBotProjectile(world::IObject*) override {}
    void handleIndirectProjectileHit(world::IPlayer*, IAIObject*, world::Projectile*, int) override {}
    void handleIndirectProjectileHit(world::IPlayer*, IAIObject*, const Vec3&, int, bool) override {}
    void handleProjectileFire(const Vec3&, world::Projectile*, world::IPlayer*) override {}
    void addBotProjectile(int, world::Projectile*, const Vec3&) override {}
    void removeBotProjectile(int botId) override { removed.push_back(botId); }
    bool botProjectilePassedPoint(int) override { return true; }
    void botProjectilePrePostPoints(int, Vec3& pre, Vec3& post) override
    {
        pre = prePoint(0);
        post = postPoint(0);
    }
    Vec3 botProjectilePrePoint(int id) override { return prePoint(id); }
    Vec3 botProjectilePostPoint(int id) override { return postPoint(id); }
    Vec3 botProjectileTargetPoint(int) override { return Vec3(5.0f, 5.0f, 5.0f); }
    float botProjectileMaxHeight(int) override { return 12.0f; }
    static Vec3 prePoint(int) { return Vec3(1.0f, 0.0f, 0.0f); }
    static Vec3 postPoint(int) { return Vec3(2.0f, 0.0f, 0.0f); }
    std::vector<int> removed;
};

TEST(ShotEvents, TheTrackedShotsHitMissAndTimeOut)
{
    HearingWorld w;
    CollisionDouble handler;
    w.emitter.makeRoot();
    w.bot->setFiringTarget(w.emitter.handle);
    ASSERT_EQ(w.bot->getFireCorrectionData().target, w.emitter.object);
    handler.removed.clear();
    bool fired = false;
    w.bot->event_firing(fired, 5, Vec3());
    ASSERT_TRUE(fired);
    FireCorrectionData& data = w.bot->getFireCorrectionData();

    w.bot->event_shotHit(9, w.emitter.object, Vec3()); // any shot that hits the target
    EXPECT_TRUE(data.hit);
    EXPECT_TRUE(data.resultKnown);
    EXPECT_FALSE(data.missed);

    w.bot->event_shotMissed(4, Vec3(3.0f, 0.0f, 0.0f)); // not the tracked shot
    EXPECT_TRUE(data.hit);
    EXPECT_TRUE(handler.removed.empty());

    w.timer.gameTime = 6.0f;
    auto* other = new world::SimpleObject(bottest::Vehicle::objectTemplate());
    w.bot->event_shotHit(5, other, Vec3(3.0f, 0.0f, 0.0f)); // hit something else: a miss
    other->release();
    EXPECT_FALSE(data.hit);
    EXPECT_TRUE(data.missed);
    EXPECT_TRUE(data.passedTarget);
    EXPECT_EQ(data.missPosition, Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(data.missTime, 6.0f);
    EXPECT_EQ(data.prePoint, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(data.postPoint, Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(data.targetPoint, Vec3(5.0f, 5.0f, 5.0f));
    EXPECT_FLOAT_EQ(data.maxHeight, 12.0f);
    EXPECT_EQ(handler.removed, (std::vector<int>{0}));

    // A missed shot is not followed by a new tracked one until the target
    // changes.
    w.bot->event_firing(fired, 6, Vec3());
    EXPECT_FALSE(fired);
    w.bot->setFiringTarget(kNoHandle);
    EXPECT_EQ(data.target, nullptr);
    EXPECT_FLOAT_EQ(data.missTime, -1.0f);
    w.bot->event_firing(fired, 6, Vec3());
    ASSERT_TRUE(fired);
    handler.removed.clear();
    w.bot->event_shotTimeOut(5);
    EXPECT_FALSE(data.resultKnown);
    w.bot->event_shotTimeOut(6);
    EXPECT_TRUE(data.resultKnown);
    EXPECT_EQ(handler.removed, (std::vector<int>{0}));
}

} // namespace
} // namespace sensetest
