// Fire arms: magazines made from the template, the tracer countdown drawn
// from the shared generator, the weapon link through the holder's inventory
// (shared magazines and timers, a vanished link, a cycle), cluster records,
// recoil counts and the face the fire arms networkable reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "BundleTestSupport.h"
#include "NullGame.h"
#include "engine/world/tests/CameraFakes.h"
#include "game/objects/FireArms.h"
#include "game/objects/IItemObject.h"

namespace bundletest {
namespace {

// A soldier stand-in: a player-control object whose inventory is a map.
class TestHolder : public worldtest::FakePco, public IItemContainerObject {
public:
    int addRef() override { return FakePco::addRef(); }
    int release() override { return FakePco::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<TestHolder*>(this));
        return FakePco::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    bool addItem(IObject* item, int slot) override
    {
        items[slot] = item;
        return true;
    }
    IObject* getItem(int slot) override
    {
        auto it = items.find(slot);
        return it == items.end() ? nullptr : it->second;
    }
    IObject* removeItem(int slot) override
    {
        IObject* o = getItem(slot);
        items.erase(slot);
        return o;
    }
    IObject* removeItem(IObject*) override { return nullptr; }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return -1; }

    std::map<int, IObject*> items;
};

class InputGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    int getCurrentInputIndex() override { return inputIndex; }
    int inputIndex = 0;
};

class FireArmsTest : public BundleTest {
protected:
    void TearDown() override
    {
        for (IObject* o : m_objects)
            o->release();
        BundleTest::TearDown();
    }
    FireArms* weapon(FireArmsTemplate* t, std::uint32_t id = 0)
    {
        auto* w = static_cast<FireArms*>(t->createObject());
        w->m_id = id;
        m_objects.push_back(w);
        return w;
    }
    std::vector<IObject*> m_objects;
};

TEST_F(FireArmsTest, MagazinesFollowTheTemplate)
{
    struct Case {
        int magSize, numOfMag, startingMag;
        std::vector<std::int32_t> mags;
        int total;
        bool outOfAmmo;
    };
    const Case cases[] = {
        {30, 3, -1, {30, 30, 30}, 90, false},
        {30, 3, 5, {5, 30, 30}, 65, false},
        {30, -1, -1, {30}, -1, false},
        {30, -1, 5, {30}, -1, false}, // no first magazine of an unlimited supply
        {30, 2, 0, {0, 30}, 30, true},
        {30, 0, 5, {}, 0, false}, // no magazines: an empty active one
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        t->magSize = c.magSize, t->numOfMag = c.numOfMag, t->startingMag = c.startingMag;
        FireArms* w = weapon(t);
        SCOPED_TRACE(testing::Message() << c.magSize << " " << c.numOfMag << " " << c.startingMag);
        EXPECT_EQ(w->mags(), c.mags);
        EXPECT_EQ(w->getTotalAmmo(), c.total);
        EXPECT_EQ(w->lastTotalAmmo(), c.total);
        EXPECT_EQ(w->outOfAmmo(), c.outOfAmmo);
        EXPECT_EQ(w->getAmmoInActiveMag(), c.mags.empty() ? 0 : c.mags[0]);
        w->setAmmoInActiveMag(7);
        EXPECT_EQ(w->mags().size(), c.mags.size());
    }
}

TEST_F(FireArmsTest, DefaultsAndDerivedValues)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    EXPECT_EQ(t->crossHairIcon, "hk.tga");
    EXPECT_EQ(t->scopeIcon, "sniper.tga");
    EXPECT_EQ(t->sightIcon, "scout_ring_128x128.tga");
    EXPECT_EQ(t->timeDelayOnOverHeat, 0.0f);
    EXPECT_EQ(t->inputFire, 8);
    EXPECT_EQ(t->inputReload, 24);
    EXPECT_EQ(t->queryImplementation(CID_FireArmsTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_AnimatedBundleTemplate), t);
    t->roundOfFire = 4.0f;
    t->minDev = 0.25f;
    t->timeToNotAllowChange = 0.05f;
    FireArms* w = weapon(t);
    EXPECT_FLOAT_EQ(w->fireInterval(), 0.25f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.25f);
    EXPECT_FLOAT_EQ(w->getTimeToNotAllowChange(), 0.2f);
    EXPECT_FALSE(w->isZoomed());
    EXPECT_FALSE(w->hasClusterRecords());
    t->timeToNotAllowChange = -1.0f;
    EXPECT_EQ(w->getTimeToNotAllowChange(), -1.0f);

    // A stored deployed object counts one round, whatever the magazines hold.
    IObject* stored = makeTemplate<FireArmsTemplate>("other")->createObject();
    w->setStoredObject(stored);
    EXPECT_EQ(w->getTotalAmmo(), 1);
    w->setStoredObject(nullptr);
    stored->release();
}

TEST_F(FireArmsTest, TracerCountdownIsDrawnFromTheSharedGenerator)
{
    struct Case {
        RandomDistribution interval;
        int positions;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{CRDNone, 3.0f, 0.0f, false}, 2},
        {{CRDNone, 3.0f, 0.0f, false}, 0},
        {{CRDUniform, 2.0f, 9.0f, false}, 3},
        {{CRDNone, nan, 0.0f, false}, 2},
        {{CRDNone, 1e20f, 0.0f, false}, 0},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        for (int i = 0; i < c.positions; ++i)
            t->addFireArmsPosition(Vec3(float(i), 0, 0), Vec3());
        t->setTracerTemplate("", c.interval);
        Rand.mState = 12345;
        FireArms* w = weapon(t);
        if (c.interval.m_kind == CRDNone && c.interval.m_a == 3.0f)
            EXPECT_EQ(w->tracerCountdown(), c.positions ? 6 : 3);
        else if (std::isnan(c.interval.m_a))
            EXPECT_EQ(w->tracerCountdown(), 0) << "NaN";
        else if (c.interval.m_a > 1e10f)
            EXPECT_EQ(w->tracerCountdown(), 2147483520) << "clamped";
        else {
            // Uniform between 2 and 9, truncated, times three positions.
            EXPECT_EQ(w->tracerCountdown() % 3, 0);
            EXPECT_GE(w->tracerCountdown(), 6);
            EXPECT_LE(w->tracerCountdown(), 27);
        }
    }
}

TEST_F(FireArmsTest, LinkedWeaponsShareMagazinesAndTimers)
{
    auto* own = makeTemplate<FireArmsTemplate>("rifle");
    own->magSize = 12, own->numOfMag = 2;
    auto* linked = makeTemplate<FireArmsTemplate>("launcher");
    linked->weaponLink = 2;
    TestHolder holder;
    FireArms* rifle = weapon(own, 11);
    FireArms* launcher = weapon(linked, 12);
    holder.addChild(launcher);
    holder.items[2] = rifle;

    EXPECT_EQ(&launcher->mags(), &rifle->mags());
    EXPECT_EQ(launcher->getTotalAmmo(), 24);
    launcher->setAmmoInActiveMag(0);
    EXPECT_EQ(rifle->getAmmoInActiveMag(), 0);
    launcher->timeToReloadFinished() = 1.5f;
    EXPECT_EQ(rifle->getTimeToReloadFinished(), 1.5f);
    EXPECT_EQ(launcher->linkedWeapon(), rifle);

    // The linked item goes: the weapon falls back to its own single -1.
    holder.items.erase(2);
    EXPECT_EQ(launcher->linkedWeapon(), launcher);
    EXPECT_EQ(launcher->mags(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(launcher->getTotalAmmo(), -1);
    // Another object in the slot is no fire arm.
    IObject* other = makeTemplate<AnimatedBundleTemplate>("box")->createObject();
    holder.items[2] = other;
    EXPECT_EQ(launcher->getTotalAmmo(), -1);
    holder.items.erase(2);
    other->release();
    holder.removeChild(launcher);
}

TEST_F(FireArmsTest, ALinkCycleStopsAtAWeaponAlreadyVisited)
{
    auto* a = makeTemplate<FireArmsTemplate>("a");
    a->weaponLink = 1;
    auto* b = makeTemplate<FireArmsTemplate>("b");
    b->weaponLink = 0;
    TestHolder holder;
    FireArms* first = weapon(a, 21);
    FireArms* second = weapon(b, 22);
    holder.addChild(first);
    holder.addChild(second);
    holder.items[0] = first;
    holder.items[1] = second;
    EXPECT_EQ(first->mags(), std::vector<std::int32_t>{-1});
    EXPECT_NE(first->linkedWeapon(), nullptr);
    first->timeToFireFinished() = 0.5f;
    EXPECT_EQ(first->getTotalAmmo(), -1);
    holder.removeChild(first);
    holder.removeChild(second);
}

TEST_F(FireArmsTest, ClusterRecordsOnlyForAClusterProjectile)
{
    auto* cluster = new worldtest::ClassTemplate(CID_ClusterProjectileTemplate);
    cluster->setName("cluster");
    cluster->release();
    auto* plain = new worldtest::ClassTemplate(CID_ProjectileTemplate);
    plain->setName("plain");
    plain->release();
    for (const auto& [name, want] : {std::pair{"cluster", true}, {"plain", false}, {"missing", false}}) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        t->projectileTemplate = name;
        FireArms* w = weapon(t);
        EXPECT_EQ(w->hasClusterRecords(), want) << name;
        EXPECT_EQ(w->getProjectileTemplate() != nullptr, std::string(name) != "missing") << name;
    }
}

TEST_F(FireArmsTest, RecoilCountFadesOverTwentyInputs)
{
    InputGame game;
    vorn::qz::IGame* before = vorn::qz::game;
    vorn::qz::game = &game;
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    FireArms* w = weapon(t);
    game.inputIndex = 100;
    w->recordRecoilInput(100);
    EXPECT_EQ(w->getRecoilCnt(), 0) << "without hasRecoilForce";
    t->hasRecoilForce = true;
    const std::pair<int, int> table[] = {{100, 20}, {105, 15}, {119, 1}, {120, 0}, {200, 0}};
    for (auto [index, want] : table) {
        game.inputIndex = index;
        EXPECT_EQ(w->getRecoilCnt(), want) << index;
    }
    // An entry ahead of the current index is ignored; the ring keeps ten.
    game.inputIndex = 10;
    EXPECT_EQ(w->getRecoilCnt(), 10) << "the unused entries hold 0";
    for (int i = 0; i < 10; ++i)
        w->recordRecoilInput(60 + i);
    EXPECT_EQ(w->getRecoilCnt(), 0);
    game.inputIndex = 69;
    EXPECT_EQ(w->getRecoilCnt(), 20);
    vorn::qz::game = before;
}

TEST_F(FireArmsTest, TheNetworkFaceIsTheMagazineList)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    t->magSize = 20, t->numOfMag = 4, t->dropClipOnReload = false;
    FireArms* w = weapon(t);
    auto* face = dynamic_cast<INetworkedFireArms*>(static_cast<IObject*>(w));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(&face->mags(), &w->mags());
    EXPECT_EQ(face->getMagSize(), 20);
    EXPECT_EQ(face->getNumOfMag(), 4);
    EXPECT_FALSE(face->getDropClipOnReload());
    EXPECT_EQ(face->getAlternativeWeapon(), nullptr);
    face->setZoom(true);
    EXPECT_TRUE(face->isZoomed());
    face->setZoom(false);
    EXPECT_FALSE(face->isZoomed());
    face->setEjectRequested(true);
    face->setClipLoaded(false);
    EXPECT_TRUE(w->ejectRequested());
    EXPECT_FALSE(w->clipLoaded());
}

} // namespace
} // namespace bundletest
