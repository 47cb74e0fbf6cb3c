// AI weapons over real fire arms and bundles: the classes a template makes,
// live and copied answers, magazines of dry and unlimited weapons, refills,
// the bot-skill deviation, charging, the template's one measurement, and a
// shot reaching the AI weapon.
#include "game/ai/AIKnowledge/Weapon.h"

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "core/math/Random.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/ObjectKindFakes.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/objects/tests/NullGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace knowledgetest;

namespace {

// Gives back the reference a weapon is created with instead of deleting it, so a weapon that
// something else still holds outlives the pointer.
struct Released {
    void operator()(Weapon* w) const
    {
        if (w)
            w->release();
    }
};
using WeaponPtr = std::unique_ptr<Weapon, Released>;

class NightGame : public gametest::NullGame {
public:
    // The count stays at 1 whatever is added or released, because the game lives on the test's
    // stack and must not be freed through its interface.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    bool getIsNightLevel() override { return night; }
    // Public, so that a test can turn day and night around while the game stays installed.
    bool night = true;
};

// Installs a game for the test and takes it away again.
class GameScope {
public:
    // The game found at construction is put back rather than null, so one scope may lie inside
    // another.
    explicit GameScope(vorn::qz::IGame* g) : m_old(vorn::qz::game) { vorn::qz::game = g; }
    ~GameScope() { vorn::qz::game = m_old; }

private:
    vorn::qz::IGame* m_old;
};

// Members go in reverse order of declaration: the AI template first, then the world weapons, then
// the timer. The WeaponPtrs a test holds in its body are gone before all three.
class Weapons : public ::testing::Test {
protected:
    // With real set the AI weapon reads its world weapon at the moment of the question; without it
    // the answers come from a snapshot that update() renews.
    WeaponPtr make(bool real, world::IObject* object) { return WeaponPtr(weaponTemplate.createWeapon(real, object)); }

    FakeAITimer timer;
    WorldWeapons weapons;
    WeaponTemplate weaponTemplate;
};

} // namespace

TEST(WeaponTemplates, DefaultsStrengthsAndTheOneInit)
{
    WeaponTemplate t;
    EXPECT_FLOAT_EQ(t.m_deviation, 5.0f);
    EXPECT_FLOAT_EQ(t.m_deviationCorrectionTime, 10.0f);
    // The rate is one over the correction time: 10 gives 0.1.
    EXPECT_FLOAT_EQ(t.m_deviationCorrectionRate, 0.1f);
    EXPECT_FLOAT_EQ(t.m_chargePossibility, 1.0f);
    EXPECT_EQ(t.m_weaponActivate, vorn::mox2::io::PINone);
    EXPECT_EQ(t.m_weaponFire, vorn::mox2::io::PINone);
    EXPECT_EQ(t.m_projectileEffect, -1);
    // Seven strengths leave 0 to 6 as indices. Writing to 7 or -1 is refused with false and must
    // not touch memory outside the list.
    ASSERT_EQ(t.getNStrengths(), 7);
    EXPECT_TRUE(t.setStrength(6, 40));
    EXPECT_FALSE(t.setStrength(7, 1));
    EXPECT_FALSE(t.setStrength(-1, 1));
    EXPECT_EQ(t.getStrength(6), 40);
    // A time of 0 has no reciprocal; the rate becomes 0 instead of infinity.
    t.setDeviationCorrectionTime(0.0f);
    EXPECT_FLOAT_EQ(t.m_deviationCorrectionRate, 0.0f);
    t.setDeviationCorrectionTime(4.0f);
    EXPECT_FLOAT_EQ(t.m_deviationCorrectionRate, 0.25f);

    // A console exit velocity survives; the second init changes nothing.
    t.m_exitVelocity = 350.0f;
    // The 200 in third place is the measured exit velocity, which gives way to the 350 set
    // beforehand.
    EXPECT_TRUE(t.init(0.5f, 2.0f, 200.0f, 4, 90, 270));
    EXPECT_FLOAT_EQ(t.m_exitVelocity, 350.0f);
    // False tells the caller that the values were not taken; drag and refill below still hold the
    // first call's 0.5 and 270.
    EXPECT_FALSE(t.init(9.0f, 9.0f, 9.0f, 9, 9, 9));
    EXPECT_FLOAT_EQ(t.m_drag, 0.5f);
    EXPECT_EQ(t.m_refillShots, 270);
    WeaponTemplate fresh;
    // With no exit velocity set beforehand the measured 200 is taken.
    fresh.init(0.0f, 0.0f, 200.0f, -1, 0, 0);
    EXPECT_FLOAT_EQ(fresh.m_exitVelocity, 200.0f);

    // A kit has two strategic strengths (indices 0 and 1) and six battle strengths (0 to 5); the
    // first index past either end is refused.
    KitTemplate kit(vorn::qz::KTAssault);
    EXPECT_TRUE(kit.setStrategicStrength(1, 3));
    EXPECT_FALSE(kit.setStrategicStrength(2, 3));
    EXPECT_TRUE(kit.setBattleStrength(5, 8));
    EXPECT_FALSE(kit.setBattleStrength(6, 8));
    EXPECT_EQ(kit.m_strategicStrengths[1], 3);
    EXPECT_EQ(kit.getType(), vorn::qz::KTAssault);
}

TEST(WeaponTemplates, ChargingDrawsOnlyWhenOn)
{
    WeaponTemplate t;
    // A known state of the shared generator: if it still reads 12345 after the call, no number was
    // drawn and the sequence other code sees is unchanged.
    vorn::mox2::Rand.mState = 12345;
    EXPECT_FALSE(t.getChargeTowards());
    EXPECT_EQ(vorn::mox2::Rand.mState, 12345) << "no draw while charging is off";
    t.setChargeTowards(true);
    // 3 lies above any draw from 0 to 1, so all twenty attempts must charge; the -1 further down
    // is the opposite end, where none may.
    t.setChargePossibility(3.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(t.getChargeTowards());
    EXPECT_NE(vorn::mox2::Rand.mState, 12345);
    t.setChargePossibility(-1.0f);
    int charged = 0;
    for (int i = 0; i < 20; ++i)
        charged += t.getChargeTowards();
    // u reaches 1 at most once in 2^24 draws.
    EXPECT_EQ(charged, 0);
}

TEST_F(Weapons, TheClassFollowsTheWorldWeapon)
{
    // A plain object is neither fire arms nor a bundle, so no AI weapon class fits it and the
    // template answers null, as it does for no object at all.
    auto* partTemplate = new world::SimpleObjectTemplate();
    auto* part = new world::SimpleObject(partTemplate);
    EXPECT_EQ(weaponTemplate.createWeapon(true, part), nullptr);
    EXPECT_EQ(weaponTemplate.createWeapon(false, nullptr), nullptr);
    // These two were made outside WorldWeapons, so the fixture does not release them.
    part->release();
    partTemplate->release();

    struct Case {
        world::IObject* object;
        bool real;
        int id;
    };
    // Hand fire arms count as fire arms and share id 0; a bundle has id 1. The id does not depend
    // on whether the weapon is live or a copy.
    const Case cases[] = {
        {weapons.gun(), true, 0},
        {weapons.gun(), false, 0},
        {weapons.handGun(), true, 0},
        {weapons.bundle({weapons.gun()}), true, 1},
        {weapons.bundle({weapons.gun()}), false, 1},
    };
    for (const Case& c : cases) {
        WeaponPtr w = make(c.real, c.object);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getId(), c.id);
        EXPECT_EQ(w->getObject(), c.object);
        EXPECT_EQ(w->getTemplate(), &weaponTemplate);
        // The three interface ids lead back to the same object.
        for (unsigned iid : {1u, 9990004u, 50043u})
            EXPECT_EQ(w->queryInterface(iid), w.get()) << iid;
        EXPECT_EQ(w->queryInterface(9990001u), nullptr);
        // The answer 2 also shows that the queries above took no reference: the count was still
        // the 1 from creation.
        EXPECT_EQ(w->addRef(), 2);
        EXPECT_EQ(w->release(), 1);
    }
}

TEST_F(Weapons, MagazinesLiveCopiedDryAndUnlimited)
{
    // Four magazines of 30 rounds make the 120 expected from both views.
    ProbeFireArms* gun = weapons.gun(30, 4);
    WeaponPtr real = make(true, gun);
    WeaponPtr known = make(false, gun);
    EXPECT_EQ(real->getAmmo(), 120);
    EXPECT_EQ(real->getNMags(), 4);
    EXPECT_EQ(known->getAmmo(), 120);
    EXPECT_EQ(known->getMags(), (std::vector<std::int32_t>{30, 30, 30, 30}));

    // Dry: the live view still counts magazines, the copy keeps its list.
    gun->getAmmo().assign(4, 0);
    // Four magazines at 0 rounds are still four magazines, so the total falls to 0 while the count
    // stays.
    EXPECT_EQ(real->getAmmo(), 0);
    EXPECT_EQ(real->getNMags(), 4);
    // update() takes the new total but leaves the magazine list alone when the weapon is dry. The
    // list of a copy therefore need not add up to its getAmmo().
    known->update();
    EXPECT_EQ(known->getAmmo(), 0);
    EXPECT_EQ(known->getMags(), (std::vector<std::int32_t>{30, 30, 30, 30}));
    // A copy made of a dry weapon has no list.
    WeaponPtr dry = make(false, gun);
    EXPECT_EQ(dry->getNMags(), 0);

    // Unlimited ammunition.
    ProbeFireArms* endless = weapons.gun(30, -1);
    // A magazine count of -1 stands for no limit, and both the total and the count pass it on as
    // -1 instead of multiplying it by 30.
    EXPECT_EQ(make(true, endless)->getAmmo(), -1);
    EXPECT_EQ(make(true, endless)->getNMags(), -1);

    // A bundle without ammunition has -1 magazines.
    ProbeFireArms* a = weapons.gun(10, 2);
    ProbeFireArms* b = weapons.gun(10, 2);
    // The 3 is the bundle's own magazine count, set apart from the four magazines its two guns
    // carry together.
    world::FireArmsBundle* pod = weapons.bundle({a, b}, 3.0f);
    WeaponPtr live = make(true, pod);
    WeaponPtr copy = make(false, pod);
    // Two guns with two magazines of 10 rounds: 2 x 2 x 10 = 40.
    EXPECT_EQ(live->getAmmo(), 40);
    EXPECT_EQ(live->getNMags(), 4);
    EXPECT_EQ(copy->getNMags(), 3) << "no more than the bundle's magazine count";
    EXPECT_FLOAT_EQ(live->getReloadTime(), 2.5f);
    a->getAmmo().assign(2, 0);
    b->getAmmo().assign(2, 0);
    // Here a bundle differs from single fire arms, which went on counting their empty magazines
    // above.
    EXPECT_EQ(live->getNMags(), -1);
    copy->update();
    EXPECT_EQ(copy->getNMags(), 3);
}

TEST_F(Weapons, CopiesTakeTheirSnapshotAtUpdate)
{
    ProbeFireArms* gun = weapons.gun();
    vorn::mox2::Mat4 m;
    m.setPosition(Vec3(5, 6, 7));
    gun->setAbsoluteTransformation(m);
    gun->setHeat(0.5f);
    gun->setFakeFire(true);
    WeaponPtr real = make(true, gun);
    WeaponPtr known = make(false, gun);
    // Fake fire is not part of the snapshot: the live weapon passes on the gun's switch, while the
    // copy says false even though the switch was on when it was made.
    EXPECT_TRUE(real->getFakeFire());
    EXPECT_FALSE(known->getFakeFire());
    known->setFakeFire(false);
    EXPECT_TRUE(gun->getFakeFire()) << "a copy switches nothing";
    real->setFakeFire(false);
    EXPECT_FALSE(gun->getFakeFire());

    // From here the gun and the snapshot differ, which tells the live answers from the copied ones
    // until update() brings them together.
    gun->setAbsolutePosition(Vec3(1, 1, 1));
    gun->setHeat(0.75f);
    EXPECT_EQ(known->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(known->getHeat(), 0.5f);
    EXPECT_FLOAT_EQ(real->getHeat(), 0.75f);
    EXPECT_TRUE(known->update());
    EXPECT_EQ(known->getPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(known->getHeat(), 0.75f);
    const vorn::mox2::Mat4 copied = known->getAbsoluteTransformation();
    // The copied matrix has to stay a complete transformation, so two entries of its fourth column
    // are checked: 0 at the top and 1 at the bottom.
    EXPECT_EQ(copied.m[0][3], 0.0f);
    EXPECT_EQ(copied.m[3][3], 1.0f);
    EXPECT_EQ(known->isReadyToFire(), gun->isReadyToUse());
}

TEST_F(Weapons, EqualityAndHeatByKind)
{
    ProbeFireArms* gun = weapons.gun();
    ProbeFireArms* other = weapons.gun();
    world::FireArmsBundle* pod = weapons.bundle({weapons.gun()});
    WeaponPtr a = make(true, gun);
    WeaponPtr b = make(false, gun);
    WeaponPtr c = make(true, other);
    WeaponPtr d = make(true, pod);
    // Two AI weapons are equal when they stand for the same world weapon, live or copied. The
    // second gun has the same settings as the first and is still a different weapon.
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    EXPECT_FALSE(*a == *d);
    EXPECT_TRUE(*a == *static_cast<world::FireArms*>(gun));
    EXPECT_FALSE(*a == *pod);
    EXPECT_TRUE(*d == *pod);
    EXPECT_TRUE(*d == *make(false, pod));

    // Heat: a thrown weapon has none, whatever its world weapon says.
    world::FireArmsTemplate* hot = weapons.gunTemplate();
    // Adding heat with a shot is what makes fire arms count as having heat.
    hot->heatAddWhenFire = 0.2f;
    ProbeFireArms* hotGun = weapons.gun(hot);
    EXPECT_TRUE(make(true, hotGun)->hasHeat());
    // The same hot gun seen through a template marked as thrown; the mark outweighs what the gun
    // says.
    WeaponTemplate thrown;
    thrown.setIsThrown(true);
    EXPECT_FALSE(WeaponPtr(thrown.createWeapon(true, hotGun))->hasHeat());

    // A bundle takes the first fire arms' heat at init, 0 without heat.
    hotGun->setHeat(0.4f);
    world::FireArmsBundle* hotPod = weapons.bundle({hotGun});
    WeaponPtr e = make(true, hotPod);
    // Before init() the bundle has not yet looked at its fire arms, so even a bundle with a hot
    // gun has no heat.
    EXPECT_FALSE(e->hasHeat());
    e->init();
    EXPECT_TRUE(e->hasHeat());
    EXPECT_FLOAT_EQ(e->getHeat(), 0.4f);
    EXPECT_FLOAT_EQ(d->getHeat(), 0.0f);
    EXPECT_TRUE(d->isReadyToFire());
}

TEST_F(Weapons, RefillsAddUpToWholeShots)
{
    ProbeFireArms* gun = weapons.gun(100, 1);
    // An empty magazine with room for 100, so the four refills are not cut short by a full one.
    gun->getAmmo().assign(1, 0);
    WeaponPtr w = make(true, gun);
    // A refill of 0.25 is worth 30 x 0.25 = 7.5 shots. The first loads 7 and keeps 0.5, the second
    // has 7.5 + 0.5 = 8 to load, and so on; four refills give exactly 30. Dropping the fraction
    // would lose two shots.
    weaponTemplate.m_refillShots = 30;
    std::vector<int> loaded;
    for (int i = 0; i < 4; ++i) {
        const int before = w->getAmmo();
        w->refillAmmo(0.25f);
        loaded.push_back(w->getAmmo() - before);
    }
    EXPECT_EQ(loaded, (std::vector<int>{7, 8, 7, 8}));
    // A bundle refills nothing.
    WeaponPtr pod = make(true, weapons.bundle({weapons.gun(100, 1)}));
    pod->refillAmmo(1.0f);
    EXPECT_EQ(pod->getAmmo(), 100);
}

TEST_F(Weapons, BotSkillDeviation)
{
    ProbeFireArms* gun = weapons.gun();
    WeaponPtr w = make(true, gun);
    // Times count back from 20: a start of 20 means no time has passed, 18 means 2 of the 10
    // seconds.
    timer.gameTime = 20.0f;
    IAITimer::instance = &timer;
    struct Case {
        float skill, start, extra;
        bool flag;
        float expected;
    };
    // D = 5, T = 10.
    const Case cases[] = {
        {1.0f, 20.0f, 0.0f, false, 0.0f},
        {1.0f, 5.0f, 0.0f, true, 0.0f},
        {0.0f, 20.0f, 2.0f, false, 52.0f},
        {0.0f, -100.0f, 2.0f, false, 52.0f},
        {0.5f, 18.0f, 4.0f, false, 2.5f + 5.0f * 4.0f},
        {0.5f, 18.0f, 4.0f, true, (2.5f + 20.0f) / 0.75f},
        // The divisor 2s - 0.25 is 0 here; it is held at 0.05.
        {0.125f, 20.0f, 0.0f, true, 5.0f * 8.75f / 0.05f},
    };
    for (const Case& c : cases) {
        w->setBotSkill(c.skill, c.start, c.extra, c.flag);
        // Tested on its own because a zero divisor would show up here as infinity, ahead of the
        // comparison with the expected value.
        EXPECT_TRUE(std::isfinite(gun->aiDeviation()));
        EXPECT_NEAR(gun->aiDeviation(), c.expected, 1e-3f) << c.skill << " " << c.start << " " << c.flag;
    }
    {
        NightGame night;
        GameScope scope(&night);
        // Night makes the template's deviation half as large again: 5 x 1.5 = 7.5. At skill 0 and
        // without the extra the gun gets ten times that, 75.
        EXPECT_FLOAT_EQ(weaponTemplate.getDeviation(), 7.5f);
        w->setBotSkill(0.0f, 20.0f, 0.0f, false);
        EXPECT_NEAR(gun->aiDeviation(), 75.0f, 1e-3f);
        // The level is asked at each call, so the change shows at once, without a new template.
        night.night = false;
        EXPECT_FLOAT_EQ(weaponTemplate.getDeviation(), 5.0f);
    }
    // The timer is a member of the fixture and must not stay reachable through the global after
    // the test.
    IAITimer::instance = nullptr;
}

TEST_F(Weapons, InitRegistersTheShotsAndMeasuresOnce)
{
    timer.gameTime = 33.0f;
    IAITimer::instance = &timer;
    // Three magazines of 30 are 90 rounds a gun, hence 180 for the bundle of two.
    world::FireArmsTemplate* t = weapons.gunTemplate(30, 3);
    t->velocity = 420.0f;
    t->projectileTemplate = "noSuchProjectile";
    ProbeFireArms* a = weapons.gun(t);
    ProbeFireArms* b = weapons.gun(t);
    world::FireArmsBundle* pod = weapons.bundle({a, b});
    WeaponPtr w = make(true, pod);
    // -1 marks a weapon that has not fired yet.
    EXPECT_EQ(w->getTimeOfFiring(), -1.0f);
    w->init();
    w->init(); // once registered, whatever the number of inits
    // Without a projectile template: no drag, no gravity, no effect.
    EXPECT_TRUE(weaponTemplate.m_initialised);
    EXPECT_FLOAT_EQ(weaponTemplate.m_drag, 0.0f);
    EXPECT_EQ(weaponTemplate.m_projectileEffect, -1);
    EXPECT_FLOAT_EQ(weaponTemplate.getCarry(), 0.0f) << "a projectile's life not known, nor its carry";
    EXPECT_FLOAT_EQ(weaponTemplate.m_exitVelocity, 420.0f);
    EXPECT_EQ(weaponTemplate.m_initialAmmo, 180);
    // The refill is six times the initial ammunition for this bundle of two, and three times (270
    // from 90) for the single gun below.
    EXPECT_EQ(weaponTemplate.m_refillShots, 180 * 6);

    pod->handleMessage(world::TemplateMessage(6), nullptr);
    EXPECT_FLOAT_EQ(w->getTimeOfFiring(), 33.0f) << "a bundle shot reaches the AI weapon's fire";

    // A second template is needed, because the first has had its one measurement from the bundle
    // and would keep the bundle's numbers.
    WeaponTemplate gunTemplate;
    WeaponPtr g(gunTemplate.createWeapon(true, a));
    g->init();
    EXPECT_EQ(gunTemplate.m_initialAmmo, 90);
    EXPECT_EQ(gunTemplate.m_refillShots, 270);
    static_cast<WeaponFireArm*>(g.get())->fire();
    EXPECT_FLOAT_EQ(g->getTimeOfFiring(), 33.0f);
    IAITimer::instance = nullptr;
}


TEST_F(Weapons, TheFirstWeaponMeasuresItsProjectile)
{
    // TemplateRegistry overwrites the global and leaves null behind, so a registry left by another
    // test would be lost here.
    ASSERT_EQ(world::objectTemplateManager, nullptr);
    // The test's registry, gone with it.
    knowledgetest::TemplateRegistry registry;
    ShellTemplate* shell = registry.shell("aiTestShell");
    shell->setDrag(0.2f);
    shell->setMass(2.0f);
    shell->setGravityModifier(0.75f);
    // The longest life this distribution can draw is its 0.8; the carry below takes that one, 300
    // x 0.8 = 240.
    shell->setTimeToLive(vorn::mox2::RandomDistribution{vorn::mox2::CRDUniform, 0.8f, 0.5f, false});
    world::FireArmsTemplate* t = weapons.gunTemplate();
    t->projectileTemplate = "aiTestShell";
    t->velocity = 300.0f;
    ProbeFireArms* gun = weapons.gun(t);
    WeaponPtr w = make(true, gun);
    w->init();
    // Fire arms clear the radius-stale flag first, so r is the radius the
    // fresh projectile last computed (its initial 0.01), not its box's.
    EXPECT_NEAR(weaponTemplate.m_drag, 3.1415927f * 0.0001f * 0.2f / 2.0f, 1e-9f) << "pi r^2 c / m";
    EXPECT_FLOAT_EQ(w->getGravityModifier(), 0.75f);
    EXPECT_EQ(weaponTemplate.m_projectileEffect, -1);
    EXPECT_FLOAT_EQ(weaponTemplate.getCarry(), 240.0f) << "300 m/s for the longest life, 0.8 s";

    // Another template again, since weaponTemplate already holds the single gun's measurement.
    WeaponTemplate podTemplate;
    WeaponPtr pod(podTemplate.createWeapon(true, weapons.bundle({weapons.gun(t)})));
    pod->init();
    // With the box's radius of 0.5, r squared is 0.25, and the drag comes to about 0.0393 after
    // halving. The carry in the next check is not halved.
    EXPECT_NEAR(podTemplate.m_drag, 0.5f * 3.1415927f * 0.25f * 0.2f / 2.0f, 1e-6f)
        << "a bundle's projectile counts half, with its box's radius";
    EXPECT_FLOAT_EQ(podTemplate.getCarry(), 240.0f);
    (void)shell;
}

// On an AI level a world weapon asks for its AI weapon in its own
// constructor; the AI weapon still knows its fire arms or bundle, and the
// bundle's init (which registers its shots) runs on it.
TEST_F(Weapons, AWeaponMadeWithItsObjectKnowsIt)
{
    std::vector<std::string> log;
    kindtest::FakeGame game(&log);
    game.aiLevel = true;
    world::objectGame = &game;
    test::AIMainStub main;
    IAIMain::instance = &main;
    AITemplateManager templates;
    WeaponTemplateManager weaponTemplates(WeaponTemplate::kDefaultStrengths);
    // Both AI templates must exist under their names before the world weapons are built, since the
    // constructors look them up.
    weaponTemplates.create("gunAI");
    weaponTemplates.create("podAI");

    world::FireArmsTemplate* gunTemplate = weapons.gunTemplate();
    gunTemplate->setAITemplate("gunAI");
    ProbeFireArms* gun = weapons.gun(gunTemplate);
    // The component comes back without a type and is taken as the IWeapon it was asked for; the
    // dynamic cast then gives null unless the class is the expected one.
    auto* gunWeapon = dynamic_cast<WeaponFireArm*>(
        static_cast<IWeapon*>(gun->queryComponent(IID_IWeapon, IID_IWeapon)));
    ASSERT_NE(gunWeapon, nullptr);
    EXPECT_EQ(gunWeapon->fireArms(), gun);

    // Built by hand instead of through WorldWeapons::bundle, because the AI template's name must
    // be set before the bundle's constructor runs.
    auto* madeTemplate = new world::FireArmsBundleTemplate();
    madeTemplate->setAITemplate("podAI");
    auto* made = new world::FireArmsBundle(madeTemplate);
    made->init();
    auto* podWeapon = dynamic_cast<WeaponBundle*>(
        static_cast<IWeapon*>(made->queryComponent(IID_IWeapon, IID_IWeapon)));
    ASSERT_NE(podWeapon, nullptr);
    EXPECT_EQ(podWeapon->bundle(), made);
    // Released while the game, the AI main and the template managers are still installed, since
    // the bundle's end may take its AI weapon with it.
    made->release();
    madeTemplate->release();

    // Both globals point at objects on this test's stack and have to be cleared before those go.
    IAIMain::instance = nullptr;
    world::objectGame = nullptr;
}
