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
#include "engine/world/tests/PlayerFakes.h"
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
    t->magSize = 20, t->numOfMag = 4, t->dropClipOnReload = false, t->zoomFov = 0.5f;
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

// A game server that records the special events it is asked for.
class RefillServer : public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void triggerSpecialGameEvent(int kind, int value) override { events.emplace_back(kind, value); }
    std::vector<std::pair<int, int>> events;
};

// A game that answers the server face.
class RefillGame : public InputGame {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(const_cast<RefillServer*>(&server));
        return nullptr;
    }
    RefillServer server;
};

TEST_F(FireArmsTest, AFinishedReloadFollowsTheMagazineModel)
{
    struct Case {
        const char* name;
        bool dropClips;
        int numOfMag;
        std::vector<std::int32_t> before, after;
        bool outOfAmmo;
    };
    const Case cases[] = {
        {"drop clips", true, 3, {12, 30, 30}, {30, 30}, false},
        {"keep clips", false, 3, {12, 30, 30}, {30, 30, 12}, false},
        {"keep clips, empty active", false, 3, {0, 30}, {30}, false},
        {"keep clips, reserve runs dry", false, 3, {10, 5, 6}, {21}, false},
        {"single magazine", true, 3, {4}, {4}, false},
        {"unlimited", true, -1, {3}, {30}, false},
        {"empty left", true, 3, {5, 0}, {0}, true},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        t->dropClipOnReload = c.dropClips, t->numOfMag = c.numOfMag;
        FireArms* w = weapon(t);
        w->mags() = c.before;
        w->EjectClip();
        w->ReloadFinished();
        EXPECT_EQ(w->mags(), c.after) << c.name;
        EXPECT_EQ(w->outOfAmmo(), c.outOfAmmo) << c.name;
        EXPECT_EQ(w->clipLoaded(), c.after[0] > 0) << c.name;
    }
}

TEST_F(FireArmsTest, ReloadAmmoLoadsByTheMagazineModel)
{
    struct Case {
        const char* name;
        bool dropClips;
        int numOfMag, magSize;
        std::vector<std::int32_t> before;
        unsigned rounds;
        std::vector<std::int32_t> after;
        int answer, loose;
    };
    const Case cases[] = {
        {"keep clips", false, 3, 30, {10}, 45, {10, 30, 15}, 0, 0},
        {"keep clips, full", false, 3, 30, {10, 30, 30}, 45, {10, 30, 30}, 45, 0},
        {"keep clips, overflow", false, 2, 30, {10, 20}, 45, {10, 30}, 35, 0},
        {"drop clips", true, 3, 30, {10}, 45, {10, 30}, 0, 15},
        {"drop clips, reaching the count", true, 3, 30, {10}, 75, {10, 30, 30}, 15, 0},
        {"drop clips, full", true, 3, 30, {10, 30, 30}, 45, {10, 30, 30}, 45, 0},
        {"one magazine", true, 1, 30, {25}, 9, {30}, 4, 0},
        {"one magazine, none left", true, 1, 30, {}, 9, {9}, 0, 0},
        {"unlimited", true, -1, 30, {30}, 5, {30}, 5, 0},
        {"no magazine model", true, 3, 0, {0, 0, 0}, 5, {0, 0, 0}, 5, 0},
        {"nothing", true, 3, 30, {10}, 0, {10}, 0, 0},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        t->dropClipOnReload = c.dropClips, t->numOfMag = c.numOfMag, t->magSize = c.magSize;
        FireArms* w = weapon(t);
        w->mags() = c.before;
        EXPECT_EQ(w->reloadAmmo(c.rounds), c.answer) << c.name;
        EXPECT_EQ(w->mags(), c.after) << c.name;
        EXPECT_EQ(w->looseRounds(), c.loose) << c.name;
    }
}

TEST_F(FireArmsTest, ReloadTimeAndTheStartedTests)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    t->singleBulletReloadTime = 0.5f, t->reloadTime = 1.0f, t->magSize = 8, t->numOfMag = 2;
    t->ejectClipTime = 0.3f;
    FireArms* w = weapon(t);
    w->mags() = {3, 7};
    w->Reload();
    EXPECT_FLOAT_EQ(w->getTimeToReloadFinished(), 3.5f);
    EXPECT_TRUE(w->startedReloading());
    w->timeToReloadFinished() -= 0.01f;
    EXPECT_FALSE(w->startedReloading());

    EXPECT_FALSE(w->startedEjecting());
    w->EjectClip();
    EXPECT_TRUE(w->startedEjecting());
    EXPECT_FALSE(w->clipLoaded());
    w->timeToEjectClipFinished() -= 1.0f / 60;
    EXPECT_FALSE(w->startedEjecting());

    // Whole-magazine reloads take reloadTime; refused reloads leave the timer.
    struct Case {
        const char* name;
        int type, magSize;
        bool emptyOnly;
        float want;
    };
    const Case cases[] = {
        {"whole magazine", 0, 30, false, 1.0f},
        {"recharging", 1, 30, false, 0.0f},
        {"no magazines", 0, 0, false, 0.0f},
        {"empty clip only, one round in", 0, 30, true, 0.0f},
    };
    for (const Case& c : cases) {
        auto* u = makeTemplate<FireArmsTemplate>("gun2");
        u->type = c.type, u->magSize = c.magSize, u->allowReloadOnEmptyClipOnly = c.emptyOnly;
        FireArms* v = weapon(u);
        v->mags() = {1, 30};
        v->Reload();
        EXPECT_FLOAT_EQ(v->getTimeToReloadFinished(), c.want) << c.name;
    }
}

TEST_F(FireArmsTest, RefillEventOnlyWhenTheTotalGrows)
{
    RefillGame game;
    RefillServer& server = game.server;
    vorn::qz::IGame* before = vorn::qz::game;
    vorn::qz::game = &game;
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    t->dropClipOnReload = false, t->startingMag = 10, t->numOfMag = 2;
    TestHolder holder;
    worldtest::FakePlayer player("p", 7);
    holder.player = &player;
    FireArms* w = weapon(t); // (10, 30): the last total is 40
    holder.addChild(w);
    w->mags()[0] = 2;
    w->reloadAmmo(0);
    EXPECT_TRUE(server.events.empty()) << "a total below the last one";
    t->numOfMag = 3;
    w->reloadAmmo(6);
    EXPECT_TRUE(server.events.empty()) << "38 is still below 40";
    w->reloadAmmo(15);
    ASSERT_EQ(server.events.size(), 1u);
    EXPECT_EQ(server.events[0], std::make_pair(0, 7));
    w->mags()[0] = 0; // a shot
    w->reloadAmmo(0);
    EXPECT_EQ(server.events.size(), 1u);
    holder.removeChild(w);
    vorn::qz::game = before;
}

TEST_F(FireArmsTest, DeviationRecoversOncePerUpdate)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    t->setFireDev(1.0f, 0.2f, 0.05f);
    t->minDev = 0.1f;
    FireArms* w = weapon(t);
    w->setFireDeviation(0.6f); // three quick shots
    w->updateDeviation(false);
    w->updateDeviation(true);
    EXPECT_FLOAT_EQ(w->fireDeviation(), 0.5f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.6f);
    for (int i = 0; i < 30; ++i)
        w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);

    w->setAIDeviation(0.3f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.4f);
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.4f) << "counts in the next update too";
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);
}

TEST_F(FireArmsTest, ZoomStates)
{
    auto* none = makeTemplate<FireArmsTemplate>("plain");
    FireArms* plain = weapon(none);
    plain->setZoom(true);
    EXPECT_FALSE(plain->isZoomed()) << "zoomFov -1 does not zoom";

    auto* t = makeTemplate<FireArmsTemplate>("scope");
    t->zoomFov = 0.5f;
    FireArms* w = weapon(t);
    w->toggleZoom();
    EXPECT_TRUE(w->isZoomed());
    EXPECT_EQ(w->zoomRestoreFov(), 10000.0f);
    w->setZoom(true);
    EXPECT_EQ(w->zoomRestoreFov(), 10000.0f);
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    EXPECT_EQ(w->zoomRestoreFov(), -1.0f);

    // A running timer refuses a zoom in; a reload zooms out.
    w->timeToReloadFinished() = 1.0f;
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    w->timeToReloadFinished() = 0.0f;
    t->unZoomBetweenFireTime = 0.2f;
    w->timeToFireFinished() = 0.1f;
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    w->timeToFireFinished() = 0.0f;
    w->toggleZoom();
    EXPECT_TRUE(w->isZoomed());
    w->Reload();
    EXPECT_FALSE(w->isZoomed());
}

} // namespace
} // namespace bundletest
