// The armour over a fake terrain with water and a recording game server:
// its states and messages, damage over time, effects, last-hit memory and
// collision list, and the credit of a destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "MaterialTestSupport.h"
#include "engine/world/faces/ISoldier.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/QZMaterialSystem/Armor.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/QZPlayer.h"

namespace {

using namespace materialtest;

// Inputs that are no usable number. HitPointsMoveThroughTheThreeStates feeds them to damage, heal
// and setHitPoints and expects the 50 hit points to stay.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An owner that is also an ISoldier, so the armour can ask it whether it swims. The test flips the
// swimming flag between updates; the camera methods are there because the interface demands them.
class SwimmingSoldier : public OwnerObject, public ISoldier {
public:
    using OwnerObject::OwnerObject;
    void setFirstPerson(bool, bool, bool, bool) override {}
    void triggerCameraShake(int, float, float) override {}
    void updateCameraShake(float) override {}
    const Mat4& getCameraTransformation() const override { return eye; }
    bool isSwimming() override { return swimming; }

    // A member and not a local, because getCameraTransformation returns it by reference.
    Mat4 eye;
    bool swimming = false;
};

// One object plays three parts: the driver services hand out this same object as the stats
// recorder and as the stats of one player. Calls from each part that matter to a destruction
// therefore land in one log, which lets a test check their order as well as their number.
class Stats : public vorn::matchmaking::PlayerStats,
              public vorn::matchmaking::StatsRecorder,
              public vorn::qz::IDriverServices {
public:
    void placedExplosive(const IObjectTemplate*) override {}
    void roundsFired(const IObjectTemplate*, int) override {}
    void roundsHit(const IObjectTemplate*, int) override {}
    // std::to_string writes six decimals, so an exit time of 12.5 is logged as "exit 12.500000".
    void setExitTime(double seconds) override { log.push_back("exit " + std::to_string(seconds)); }
    void setOccupied(bool occupied) override { log.push_back(occupied ? "occupied" : "empty"); }
    void addDestroyedVehicle() override { log.push_back("destroyed"); }
    vorn::matchmaking::PlayerStats* getPlayerStats(int id) override { return id == keptFor ? this : nullptr; }
    std::string getValidSaveSettingsDir(const std::string& path) override { return path; }
    std::string getValidLoadSettingsDir(const std::string& path) override { return path; }
    std::string getCurrentLevel() override { return {}; }
    vorn::matchmaking::StatsRecorder* getStatsRecorder() override { return this; }

    // The id that has stats here; getPlayerStats gives null for another one. It must match the id
    // given to the hitter in the destruction test.
    int keptFor = 4;
    std::vector<std::string> log;
};

class ArmorTest : public MaterialTest {
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        m_vehicle = addTemplate("Jeep");
        // What makes an owner a soldier here is the class id of its template. The tests put a
        // plain OwnerObject on this template and expect soldier rules, such as no vehicle credit
        // and no bleeding.
        m_soldier = addTemplate("Soldier", CID_QZSoldierTemplate);
    }

    // An armour of hp of max hit points on a new object, which the object
    // manager owns from here.
    Armor* armorOn(OwnerObject* owner, float hp = 10.0f, float max = 10.0f, const DamageEffectMap* effects = nullptr)
    {
        owner->init();
        auto* armor = effects ? new Armor(*effects) : new Armor();
        armor->init(owner);
        // The maximum is set before the hit points, since setHitPoints raises the maximum when it
        // gets a larger value. The maximum goes through a cap of 128 here, the hit points do not.
        armor->setMaxHitPoints(max);
        armor->setHitPoints(hp);
        owner->setComponent(IID_IArmor, armor);
        // The owner's component slot keeps the armour alive from here, so the creating reference
        // is given back. The returned pointer is good for as long as the owner lives.
        armor->release();
        // Drops what the set-up itself may have recorded, so a test that compares the events sees
        // its own steps alone. Making a second armour also wipes the events of the first.
        events().clear();
        return armor;
    }
    Armor* vehicleArmor(float hp = 10.0f, float max = 10.0f, const DamageEffectMap* effects = nullptr)
    {
        // The name given here is the prefix of the recorded messages, as in "jeep.message21".
        return armorOn(new OwnerObject(m_vehicle, "jeep"), hp, max, effects);
    }
    // Updates the armour until the given time is used up. The small margin keeps rounding from
    // adding a step: 3.0 seconds at 0.25 make 12 updates. A time that is no multiple of the step
    // is rounded up, so 0.3 seconds would make two updates, or 0.5 seconds.
    void run(Armor* armor, float seconds, float step = 0.25f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
            armor->update(step);
    }

    TestTemplate* m_vehicle = nullptr;
    TestTemplate* m_soldier = nullptr;
    // Tests move its water level to put an object under water or out of it. It is a member of the
    // fixture, so a level set in one test does not reach the next.
    worldtest::FakeTerrain m_terrain{0.0f};
};

TEST_F(ArmorTest, HitPointsMoveThroughTheThreeStates)
{
    Armor* a = vehicleArmor();
    EXPECT_FALSE(a->isDestroyed());
    a->setMaxHitPoints(500.0f);
    EXPECT_EQ(a->getMaxHitPoints(), 128.0f);
    a->setHitPoints(500.0f);
    EXPECT_EQ(a->getHitPoints(), 500.0f);
    EXPECT_EQ(a->getMaxHitPoints(), 500.0f) << "raised by the hit points, without the cap";

    a->setHitPoints(10.0f);
    a->damage(3.0f);
    EXPECT_EQ(a->getHitPoints(), 7.0f);
    EXPECT_TRUE(events().empty()) << "no change of state";
    // From 7 this leaves 0.0005, which is within the 0.001 that counts as nothing, so the hit
    // points become exactly 0 and the armour is destroyed.
    a->damage(6.9995f);
    EXPECT_EQ(a->getHitPoints(), 0.0f) << "0.001 or less is none";
    EXPECT_TRUE(a->isDestroyed());
    EXPECT_TRUE(a->isCriticalDamaged()) << "destroyed counts as critical";
    EXPECT_EQ(events(), (std::vector<std::string>{"jeep.message21"}));
    a->damage(1.0f);
    a->heal(5.0f);
    a->setHitPoints(5.0f);
    EXPECT_EQ(a->getHitPoints(), 0.0f) << "a destroyed armour takes no change";
    EXPECT_EQ(events().size(), 1u);

    // The critical limit is 5. Damage of 6 leaves 4, which is at or below it and sends message 20;
    // healing 2 gives 6, which is above it and sends message 19.
    Armor* c = vehicleArmor(10.0f, 50.0f);
    c->setCriticalDamage(5.0f);
    c->damage(6.0f);
    c->heal(2.0f);
    EXPECT_EQ(events(), (std::vector<std::string>{"jeep.message20", "jeep.message19"}));
    EXPECT_FALSE(c->isCriticalDamaged());
    c->heal(100.0f);
    EXPECT_EQ(c->getHitPoints(), 50.0f) << "healed up to the maximum";

    // No number is no change; nor is damage or healing off the server.
    for (float bad : {kNaN, kInf, -kInf}) {
        c->damage(bad);
        c->heal(bad);
        c->setHitPoints(bad);
        EXPECT_EQ(c->getHitPoints(), 50.0f) << bad;
    }
    // Off the server both calls must be ignored. The negative heal would take the armour to 40 if
    // it were let through, so the unchanged 50 covers that way round too.
    m_game->server = false;
    c->damage(10.0f);
    c->heal(-10.0f);
    EXPECT_EQ(c->getHitPoints(), 50.0f);
    c->setHitPoints(40.0f);
    EXPECT_EQ(c->getHitPoints(), 40.0f) << "the hit points are set anywhere";
}

TEST_F(ArmorTest, ARepairableWreckComesBackAndCanBeDestroyedAgain)
{
    // One row for each outcome of setting a wreck to 30. With no critical limit it comes back
    // healthy and sends message 19; with a limit of 40 the 30 still count as critical and message
    // 20 goes out; a wreck that is not repairable stays at 0 and sends nothing, which the null
    // message stands for.
    struct Case {
        bool repairable;
        float crit, repairedTo;
        const char* message;
        float hp;
    } cases[] = {
        {true, 0.0f, 30.0f, "jeep.message19", 30.0f},
        {true, 40.0f, 30.0f, "jeep.message20", 30.0f},
        {false, 0.0f, 30.0f, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        Armor* a = vehicleArmor(10.0f, 50.0f);
        a->setCanBeRepairedAndDestroyed(c.repairable);
        a->setCriticalDamage(c.crit);
        // Large enough for a blast, so that the second destruction has an explosion to record
        // besides its message.
        a->setExplosionDamage(20.0f);
        a->setHitPoints(0.0f);
        ASSERT_TRUE(a->isDestroyed());
        // Removes the message and blast of the first destruction, leaving what the repair sends.
        events().clear();
        a->setHitPoints(c.repairedTo);
        EXPECT_EQ(a->getHitPoints(), c.hp);
        if (!c.message) {
            EXPECT_TRUE(events().empty());
            continue;
        }
        EXPECT_EQ(events(), std::vector<std::string>{c.message});
        EXPECT_FALSE(a->isDestroyed());
        // Destroyed again: message 21 and the blast once more.
        events().clear();
        // Set to 0 twice on purpose. The first call destroys the armour and the second finds it
        // destroyed already, yet both send message 21 and explode, which makes four events. Code
        // that sets 0 repeatedly on a repairable wreck gets a blast each time.
        a->setHitPoints(0.0f);
        a->setHitPoints(0.0f);
        ASSERT_EQ(events().size(), 4u);
        EXPECT_EQ(events()[0], "jeep.message21");
        // rfind from position 0 asks whether the text starts with "explosion"; the values after it
        // do not matter here.
        EXPECT_EQ(events()[1].rfind("explosion", 0), 0u);
        EXPECT_EQ(events()[2], "jeep.message21") << "the steps run again on a destroyed armour";
    }
}

TEST_F(ArmorTest, DestructionCreditsTheLastHitterAndExplodes)
{
    PlayerManager players;
    // A global pointer to a local object, so it has to be null again before the test returns. The
    // same goes for the driver services below.
    playerManager = &players;
    auto* hitter = new vorn::qz::QZPlayer();
    hitter->setId(4);
    players.addPlayer(hitter);
    Stats stats;
    vorn::qz::setDriverServices(&stats);

    Armor* a = vehicleArmor();
    OwnerObject* jeep = static_cast<OwnerObject*>(a->getObject());
    jeep->setAbsolutePosition(Vec3(1, 2, 3));
    a->setExitTime(12.5);
    a->setExplosionDamage(30.0f);
    a->setExplosionRadius(6.0f);
    a->setExplosionMaterial(204);
    a->setExplosionForce(150.0f);
    // The blast takes over this flag and the last hitter: they show up as "tk0" and "by 4" in the
    // recorded explosion, beside the position, radius, material, damage and force set above.
    a->setLastHitCanTK(false);
    a->setLastHitPlayer(4);
    a->damage(20.0f);
    // The player's count is kept by template id, so two jeeps destroyed would add to one entry.
    EXPECT_EQ(hitter->getVehiclesDestroyed().at(static_cast<std::int32_t>(m_vehicle->getId())), 1);
    // The order is part of the check: the exit time is handed over first, then the seat is marked
    // empty, then the destruction is counted.
    EXPECT_EQ(stats.log, (std::vector<std::string>{"exit 12.500000", "empty", "destroyed"}));
    EXPECT_EQ(events(), (std::vector<std::string>{"jeep.message21",
                                                  "explosion at 1,2,3 r6 m204 d30 by 4 f150 tk0 srcyes"}));

    // A soldier is no vehicle; a tiny blast is none; an unknown hitter
    // credits nobody.
    stats.log.clear();
    Armor* s = armorOn(new OwnerObject(m_soldier, "soldier"));
    // 0.001 is still no blast, so the event list below holds the message alone.
    s->setExplosionDamage(0.001f);
    s->setLastHitPlayer(4);
    s->damage(20.0f);
    // Still the one jeep entry: the soldier's template was not added to the map, though the
    // recorder got its three calls.
    EXPECT_EQ(hitter->getVehiclesDestroyed().size(), 1u);
    EXPECT_EQ(stats.log.size(), 3u) << "statistics count every kill";
    EXPECT_EQ(events(), (std::vector<std::string>{"soldier.message21"}));
    Armor* nobody = vehicleArmor();
    nobody->setExplosionDamage(0.0f);
    // No player has the id 9, so the manager finds nobody. The destruction must go through without
    // a player, and the count of player 4 stays at 1.
    nobody->setLastHitPlayer(9);
    nobody->damage(20.0f);
    EXPECT_EQ(hitter->getVehiclesDestroyed().at(static_cast<std::int32_t>(m_vehicle->getId())), 1);

    // The globals are cleared and the player is taken out of the manager before the locals they
    // refer to go out of scope. The last release is for the reference made by new.
    vorn::qz::setDriverServices(nullptr);
    players.removePlayer(hitter);
    hitter->release();
    playerManager = nullptr;
}

TEST_F(ArmorTest, EffectsFollowTheHitPointsAndTheKillingMaterial)
{
    TestTemplate* fxA = addTemplate("FxA");
    TestTemplate* fxB = addTemplate("FxB");
    TestTemplate* fxC = addTemplate("FxC");
    TestTemplate* fxD = addTemplate("FxD");
    DamageEffectMap effects;
    // The positive keys are upper limits of the hit points and the smallest key that still holds
    // them is chosen: 35 falls to 50 and 20 falls to 20. Key 0 is for the destroyed state and a
    // negative key for a wreck last hit by that ground material, so -3 means material 3. The
    // maximum is 100 in this test, so hit points and per cent of it are the same numbers.
    effects[20] = {{fxA}, {Vec3(1, 0, 0)}};
    effects[50] = {{fxB, fxB}, {Vec3(0, 1, 0), Vec3(0, 2, 0)}};
    effects[0] = {{fxC}, {Vec3()}};
    effects[-3] = {{fxD}, {Vec3()}};
    // Names the templates of the direct children in sibling order, passing over children that have
    // no template.
    auto children = [](IObject* owner) {
        std::vector<std::string> names;
        for (IObject* c = owner->m_firstChild; c; c = c->m_nextSibling)
            if (c->m_template)
                names.push_back(c->m_template->getName());
        return names;
    };

    Armor* a = vehicleArmor(35.0f, 100.0f, &effects);
    IObject* owner = a->getObject();
    a->update(0.01f);
    EXPECT_EQ(children(owner), (std::vector<std::string>{"FxB", "FxB"}));
    // The first child has the first position of the entry, so templates and positions are paired
    // by index.
    EXPECT_EQ(owner->m_firstChild->getRelativePosition().y, 1.0f);
    EXPECT_EQ(events(), (std::vector<std::string>{"FxB.message0", "FxB.message0"})) << "started by message 0";
    // Exactly 20 still belongs to key 20, as a limit includes its own value.
    a->setHitPoints(20.0f);
    a->update(0.01f);
    EXPECT_EQ(children(owner), (std::vector<std::string>{"FxA"})) << "the old effects go";
    a->setHitPoints(60.0f);
    a->update(0.01f);
    EXPECT_TRUE(children(owner).empty()) << "above every key: no effects";

    struct Case {
        int material;
        bool inWater;
        const char* shown;
    } cases[] = {{3, false, "FxD"}, {7, false, "FxC"}, {3, true, "FxC"}, {-1, false, "FxC"}};
    // Material 3 on dry ground has its own key and gives FxD. Material 7 has no key -7, water
    // overrides the material, and -1 means that no material is known; those three fall back to key
    // 0 and FxC.
    for (const Case& c : cases) {
        Armor* d = vehicleArmor(10.0f, 100.0f, &effects);
        d->setLastHitMaterialIndex(c.material);
        m_terrain.water = c.inWater ? 1000.0f : -1000.0f;
        // At 10 hit points this shows FxA, from key 20. The destruction then has to take that
        // effect away as well as add its own, which is why one name is expected below.
        d->update(0.01f);
        d->setHitPoints(0.0f);
        d->update(0.01f);
        EXPECT_EQ(children(d->getObject()), std::vector<std::string>{c.shown}) << c.material << c.inWater;
        d->update(0.01f);
        EXPECT_EQ(children(d->getObject()).size(), 1u) << "chosen once";
    }
    m_terrain.water = -1000.0f;

    // An entry of more than 32 templates: every effect object goes with it.
    DamageEffectMap many;
    // Key 100 holds 50 hit points and starts 40 effects; at 4 hit points key 5 takes over. All 40
    // must be gone then, not just the first 32.
    many[100].templates.assign(40, fxA);
    many[100].positions.assign(40, Vec3());
    many[5] = {{fxB}, {Vec3()}};
    Armor* m = vehicleArmor(50.0f, 100.0f, &many);
    m->update(0.01f);
    EXPECT_EQ(children(m->getObject()).size(), 40u);
    m->setHitPoints(4.0f);
    m->update(0.01f);
    EXPECT_EQ(children(m->getObject()), std::vector<std::string>{"FxB"});
    (void)fxC;
    (void)fxD;
}

TEST_F(ArmorTest, CollisionPartnersExpireAfterASecond)
{
    Armor* a = vehicleArmor();
    OwnerObject first, second;
    // Added at time 0, and the second at 0.5. An entry goes once it is older than a second, not at
    // the second itself, so with steps of 0.25 they disappear at 1.25 and 1.75.
    a->addColObject(&first);
    run(a, 0.5f);
    a->addColObject(&second);
    run(a, 0.5f);
    EXPECT_TRUE(a->isInColList(&first)) << "its second is up at 1.0";
    a->update(0.25f);
    EXPECT_FALSE(a->isInColList(&first)) << "gone past 1.0";
    EXPECT_TRUE(a->isInColList(&second));
    a->update(0.25f);
    EXPECT_TRUE(a->isInColList(&second));
    a->update(0.25f);
    EXPECT_FALSE(a->isInColList(&second)) << "gone past 1.5";

    // Fifteen fit; the sixteenth drops the oldest.
    std::vector<std::unique_ptr<OwnerObject>> objects;
    for (int i = 0; i < 16; ++i) {
        objects.push_back(std::make_unique<OwnerObject>());
        a->addColObject(objects.back().get());
    }
    EXPECT_FALSE(a->isInColList(objects[0].get()));
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(a->isInColList(objects[i].get())) << i;
    a->clearColObjectList();
    EXPECT_FALSE(a->isInColList(objects[5].get()));
    for (auto& o : objects)
        o->addRef(); // the unique_ptr owns the last reference
}

TEST_F(ArmorTest, TheLastHitIsForgottenAfterTwoSeconds)
{
    Armor* a = vehicleArmor();
    a->setLastHitPlayer(4);
    a->setLastHitCanTK(false);
    run(a, 1.75f);
    EXPECT_EQ(a->getLastHitPlayer(), 4);
    // This makes 2.25 seconds in total, past the two that a hit is remembered. The player goes
    // back to -1 and the flag back to true together, so an old hitter gets no credit for a later
    // destruction.
    run(a, 0.5f);
    EXPECT_EQ(a->getLastHitPlayer(), -1);
    EXPECT_TRUE(a->getLastHitCanTK());
    a->setLastHitPlayer(4);
    a->setLastHitPlayer(-1);
    EXPECT_EQ(a->getLastHitPlayer(), 4) << "-1 is ignored";

    a->setLastHitMaterialIndex(7);
    // A material above 15 becomes the last one hit but leaves the ground material alone, so 7 is
    // kept. Setting -1, in contrast, clears the ground material too.
    a->setLastHitMaterialIndex(20);
    EXPECT_EQ(a->getLastHitMaterialIndex(), 20);
    EXPECT_EQ(a->getLastGroundHitMaterialIndex(), 7) << "only materials up to 15 are ground";
    a->setLastHitMaterialIndex(-1);
    EXPECT_EQ(a->getLastGroundHitMaterialIndex(), -1);
}

TEST_F(ArmorTest, WaterHitsAndWaterDamageCountDown)
{
    // A water hit makes the next update count the object in water, once.
    Armor* a = vehicleArmor(100.0f, 100.0f);
    a->setLastHitMaterialIndex(1);
    a->update(0.25f);
    EXPECT_TRUE(a->getInWater());
    a->update(0.25f);
    EXPECT_FALSE(a->getInWater());
    // A soldier is in the water only while it swims.
    auto* swimmer = new SwimmingSoldier(m_soldier, "swimmer");
    Armor* s = armorOn(swimmer, 100.0f, 100.0f);
    s->setLastHitMaterialIndex(1);
    s->update(0.25f);
    EXPECT_FALSE(s->getInWater());
    swimmer->swimming = true;
    // The hit has to be set again, because it counts for one update and the one above has used it.
    s->setLastHitMaterialIndex(1);
    s->update(0.25f);
    EXPECT_TRUE(s->getInWater());

    // Water over the object: damage after the delay, then every second;
    // out of the water the delay starts again.
    Armor* w = vehicleArmor(100.0f, 100.0f);
    w->setDamageFromWater(true);
    w->setWaterDamageDelay(3.0f);
    w->setHpLostWhileDamageFromWater(2.0f);
    m_terrain.water = 5.0f;
    EXPECT_TRUE(w->getCollisionWithWater());
    // Twelve updates of 0.25 bring the delay from 3 to exactly 0, and damage needs it below 0. The
    // thirteenth update does the first damage. The wait that follows is one second, which by the
    // same rule takes five updates at this step, hence the pause of four updates without damage.
    run(w, 3.0f);
    EXPECT_EQ(m_game->damages.size(), 0u) << "not below 0 yet";
    run(w, 0.25f);
    EXPECT_EQ(m_game->damages, std::vector<float>{2.0f});
    run(w, 1.0f);
    EXPECT_EQ(m_game->damages.size(), 1u);
    run(w, 0.25f);
    EXPECT_EQ(m_game->damages.size(), 2u) << "a second later";
    // Two rounds of 2 points each, from 100.
    EXPECT_EQ(w->getHitPoints(), 96.0f);
    m_terrain.water = -5.0f;
    w->update(0.25f);
    EXPECT_EQ(w->getWaterDamageDelay(), 3.0f);

    // Deep water: the level must reach above the object by the allowance.
    Armor* d = vehicleArmor(100.0f, 100.0f);
    d->getObject()->setAbsolutePosition(Vec3(0, 0, 0));
    // The allowance is given as a negative number: -2 puts the limit two above the object. A water
    // level of 1 is therefore not deep for an object at 0, while 2.5 is.
    d->setDeepWaterLevel(-2.0f);
    d->setDamageFromDeepWater(true);
    d->setDeepWaterDamageDelay(0.5f);
    m_terrain.water = 1.0f;
    d->update(0.25f);
    EXPECT_FALSE(d->getInDeepWater());
    m_terrain.water = 2.5f;
    m_game->damages.clear();
    // Four updates against a delay of 0.5: the third takes it below 0 and does the damage, and the
    // fourth is too early for another. The 1.0 is the loss an armour starts with, as the test sets
    // none.
    run(d, 1.0f);
    EXPECT_TRUE(d->getInDeepWater());
    EXPECT_EQ(m_game->damages, std::vector<float>{1.0f});
    m_terrain.water = -1000.0f;
}

TEST_F(ArmorTest, OncePerSecondTheWreckBleedsAndTheUpturnedLoseHitPoints)
{
    // Each row gives the owner's up direction and height, whether it is touched, and the damage
    // expected from one second of updates. Turning over costs 1 point and needs a collision and a
    // height near the ground; bleeding costs the 3 points set below and needs the critical limit
    // of 60 to be above the 50 hit points.
    struct Case {
        const char* what;
        bool soldier;
        float upDotNormal, height, crit;
        bool collided;
        std::vector<float> damages;
    } cases[] = {
        {"upright on the ground", false, 1.0f, 0.5f, 0.0f, true, {}},
        {"upside down after a collision", false, -1.0f, 0.5f, 0.0f, true, {1.0f}},
        {"upside down but resting on nothing", false, -1.0f, 0.5f, 0.0f, false, {}},
        {"upside down high above the ground", false, -1.0f, 5.0f, 0.0f, true, {}},
        {"critically damaged", false, 1.0f, 0.5f, 60.0f, false, {3.0f}},
        {"a soldier neither bleeds nor turns over", true, -1.0f, 0.5f, 60.0f, true, {}},
    };
    for (const Case& c : cases) {
        m_game->damages.clear();
        Armor* a = armorOn(new OwnerObject(c.soldier ? m_soldier : m_vehicle), 50.0f, 100.0f);
        a->setCriticalDamage(c.crit);
        a->setHpLostWhileCriticalDamage(3.0f);
        Mat4 frame;
        // Row 1 is the up axis of the frame. With y at 1 the object stands upright, with -1 it is
        // upside down.
        frame.setRow(1, Vec3(0, c.upDotNormal, 0));
        frame.setPosition(Vec3(0, c.height, 0));
        a->getObject()->setAbsoluteTransformation(frame);
        for (int i = 0; i < 4; ++i) {
            // Reported again before every update, since a collision counts for the frame it
            // happens in and the once-a-second check may fall on any of the four.
            if (c.collided)
                a->collision();
            a->update(0.25f);
        }
        EXPECT_EQ(m_game->damages, c.damages) << c.what;
    }
    // Nothing over time on a client.
    m_game->server = false;
    // 5 hit points under a limit of 60 would bleed on the server; two seconds of updates on a
    // client must leave them as they are.
    Armor* a = vehicleArmor(5.0f, 100.0f);
    a->setCriticalDamage(60.0f);
    run(a, 2.0f);
    EXPECT_EQ(a->getHitPoints(), 5.0f);
}

TEST_F(ArmorTest, TheHighestPointSinceTheLastCollisionIsKept)
{
    Armor* a = vehicleArmor();
    EXPECT_EQ(a->getLastCollisionHeight(), -1.0f);
    IObject* o = a->getObject();
    o->setAbsolutePosition(Vec3(0, 8, 0));
    a->update(0.1f);
    o->setAbsolutePosition(Vec3(0, 3, 0));
    a->update(0.1f);
    // The later drop to 3 does not lower the value; the highest point of 8 is what stays.
    EXPECT_EQ(a->getLastCollisionHeight(), 8.0f);
    a->setLastCollisionHeight(3.0f);
    // Without the collision this height of 6 would replace the 3.
    o->setAbsolutePosition(Vec3(0, 6, 0));
    a->collision();
    a->update(0.1f);
    EXPECT_EQ(a->getLastCollisionHeight(), 3.0f) << "a collision this frame keeps it";
}

TEST_F(ArmorTest, TemplateSettingsAndTheFactory)
{
    Armor* a = vehicleArmor();
    ArmorSettings s;
    s.damageMod = 2.0f;
    s.criticalDamage = 4.0f;
    s.explosionMaterial = 77;
    s.waterDamageDelay = 2.5f;
    s.deepWaterDamageDelay = 1.5f;
    s.canBeRepairedAndDestroyed = true;
    a->setSettings(s);
    EXPECT_EQ(a->getDamageMod(), 2.0f);
    EXPECT_EQ(a->getCriticalDamage(), 4.0f);
    EXPECT_EQ(a->getExplosionMaterial(), 77);
    EXPECT_EQ(a->getWaterDamageDelay(), 2.5f);
    EXPECT_EQ(a->getDeepWaterDamageDelay(), 1.5f);
    EXPECT_TRUE(a->getCanBeRepairedAndDestroyed());
    // The material and the time to live are not among the settings given, so these are the values
    // an armour starts with.
    EXPECT_EQ(a->getMaterial(), 0);
    EXPECT_EQ(a->getTimeToLiveAfterDeath(), -1.0f);

    // Created through the class interface without an owner or init. Such an armour already has its
    // default values, and it belongs to the caller, who has to release it.
    IBase* made = Armor::create(IID_IArmor, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->queryInterface(IID_IBase), made);
    EXPECT_EQ(made->queryInterface(IID_IMaterialManager), nullptr);
    auto* fresh = static_cast<IArmor*>(made);
    EXPECT_EQ(fresh->getHitPoints(), 10.0f);
    EXPECT_EQ(fresh->getSpeedMod(), 0.05f);
    EXPECT_EQ(Armor::create(IID_IArmor, made), nullptr) << "no outer objects";
    made->release();
    EXPECT_EQ(Armor::create(IID_IMaterialManager, nullptr), nullptr);

    // The templates' factory is the module's while it runs.
    ASSERT_NE(armorFactory, nullptr);
    DamageEffectMap none;
    IArmor* pooled = armorFactory->createArmor(none);
    ASSERT_NE(pooled, nullptr);
    pooled->release();
}

// The module's close releases the pool; an armour still alive then keeps
// its block until it goes, and no armour is made meanwhile.
TEST_F(ArmorTest, ThePoolOutlivesTheLastArmourAtClose)
{
    IBase* alive = Armor::create(IID_IArmor, nullptr);
    ASSERT_NE(alive, nullptr);
    Armor::closeMemory();
    // With the pool released, creation gives null, and callers have to expect that. The armour
    // made before still works, as the calls below show.
    EXPECT_EQ(Armor::create(IID_IArmor, nullptr), nullptr);
    static_cast<IArmor*>(alive)->setHitPoints(3.0f);
    EXPECT_EQ(static_cast<IArmor*>(alive)->getHitPoints(), 3.0f);
    alive->release();
    // The release of the last armour frees its block but does not open the pool again; that takes
    // initMemory.
    EXPECT_EQ(Armor::create(IID_IArmor, nullptr), nullptr);
    ArmorFactory factory;
    const DamageEffectMap none;
    EXPECT_EQ(factory.createArmor(none), nullptr);
    // The pool is shared by the whole class, so it is opened again here for whatever runs after
    // this test.
    Armor::initMemory();
    IBase* again = Armor::create(IID_IArmor, nullptr);
    ASSERT_NE(again, nullptr);
    again->release();
}

} // namespace

// The destroyed model is switched through the levels of detail: on at the
// destruction, off again when a repairable wreck comes back.
TEST_F(ArmorTest, DestructionAndRepairSwitchTheDestroyedLevelOfDetail)
{
    // Records the switches in order together with the object they are for. The two other methods
    // do nothing that the test looks at.
    struct Lods : ILodServices {
        void setComparisonLodSelectorValue(float) override {}
        bool setOpacity(geom::IGeometry*, float) override { return false; }
        void setUseDestroyedLod(IObject* object, bool on) override { calls.emplace_back(object, on); }
        std::vector<std::pair<IObject*, bool>> calls;
    } lods;
    ILodServices* const before = lodServices;
    lodServices = &lods;

    auto* owner = new OwnerObject(m_vehicle, "jeep");
    Armor* a = armorOn(owner, 10.0f, 50.0f);
    a->setCanBeRepairedAndDestroyed(true);
    a->setHitPoints(0.0f);
    a->setHitPoints(30.0f);
    // The global is put back before the local recorder goes out of scope, and before the checks,
    // which need just the recorded calls.
    lodServices = before;

    // Exactly two calls for the same owner: on with the destruction, off with the repair to 30. A
    // repeated switch would fail the comparison too.
    const std::vector<std::pair<IObject*, bool>> expected{{owner, true}, {owner, false}};
    EXPECT_EQ(lods.calls, expected);
}
