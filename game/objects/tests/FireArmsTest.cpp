// Fire arms: magazines made from the template, the tracer countdown drawn
// from the shared generator, the weapon link through the holder's inventory
// (shared magazines and timers, a vanished link, a cycle), cluster records,
// recoil counts and the face the fire arms networkable reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include "RecordTestSupport.h"
#include "BundleTestSupport.h"
#include "NullGame.h"
#include "engine/world/tests/CameraFakes.h"
#include "engine/world/tests/PlayerFakes.h"
#include "core/math/RenderView.h"
#include "core/tests/TempDir.h"
#include "io/module/IoModule.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/FireArmsNetworkable.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/ISoldierSettings.h"
#include "game/objects/items/IItemObject.h"

namespace bundletest {
namespace {

// A soldier stand-in: a player-control object whose inventory is a map.
class TestHolder : public worldtest::FakePco, public IItemContainerObject {
public:
    using FakePco::FakePco;
    // Both bases carry the reference-counting calls, so these overrides make either face count on
    // the one counter in FakePco.
    int addRef() override { return FakePco::addRef(); }
    int release() override { return FakePco::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast chooses the IItemContainerObject part of the object, whose address can differ
        // from the FakePco part; a caller casts the answer back to that face. No reference is
        // added in this branch, so the pointer is borrowed. The const_cast is needed because the
        // query is const while the face has changing methods.
        if (iid == IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<TestHolder*>(this));
        return FakePco::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    bool addItem(IObject* item, int slot) override
    {
        // An item already in the slot is overwritten without being released, and the new one gets
        // no extra reference. Slot numbers are not checked, which lets an item arrive under -1 in
        // the pickup test.
        items[slot] = item;
        return true;
    }
    IObject* getItem(int slot) override
    {
        // A find instead of operator[] keeps a lookup of an empty slot from inserting a null
        // entry. The weapon link tests depend on an empty slot answering null.
        auto it = items.find(slot);
        return it == items.end() ? nullptr : it->second;
    }
    IObject* removeItem(int slot) override
    {
        // The item is read before the erase, since the map entry is the holder's sole record of
        // it. An empty slot gives null and the erase does nothing.
        IObject* o = getItem(slot);
        items.erase(slot);
        return o;
    }
    // Removal by object gives null and leaves the map as it is. TemplateAndItemFace relies on this
    // when it expects handleDrop to answer false.
    IObject* removeItem(IObject*) override { return nullptr; }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return -1; }

    // Raw pointers without ownership: an object must leave the map before its last release, or a
    // later link lookup would follow a dangling pointer.
    std::map<int, IObject*> items;
};

// A soldier stand-in: the holder with the soldier's settings face.
class TestSoldier : public TestHolder, public ISoldierSettings {
public:
    // The template decides what kind of holder this is to a weapon. With a template of another
    // class the object still has the settings face, which the auto reload test uses to build a
    // vehicle.
    explicit TestSoldier(const IObjectTemplate* t) : TestHolder(t) {}
    void setAutoReload(bool on) override { autoReload = on; }
    bool getAutoReload() const override { return autoReload; }
    int getPose() const override { return pose; }
    const vorn::mox2::io::PlayerInput& getPlayerInput() const override { return input; }
    bool isFirstPerson() const override { return firstPerson; }
    void calcRecoil() override { ++recoils; }
    void setZoomTargets(float fovModifier, const Vec3& cameraOffset) override
    {
        // Just the last call is kept. The fields start at -7 and (9, 9, 9), values no test passes
        // in, so finding them unchanged proves that the weapon made no call.
        fovModifierTarget = fovModifier;
        cameraOffsetTarget = cameraOffset;
    }
    bool firstPerson = true;
    int recoils = 0;
    float fovModifierTarget = -7.0f; // untouched
    Vec3 cameraOffsetTarget{9, 9, 9};

    bool autoReload = false;
    int pose = 0;
    vorn::mox2::io::PlayerInput input;
};

// Supplies the current input index that recoil fading is measured against. Instances live on the
// stack of a test, so the reference calls return a constant and delete nothing.
class InputGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    int getCurrentInputIndex() override { return inputIndex; }
    int inputIndex = 0;
};

// Shared fixture for the weapon tests. Weapons made through weapon() are owned by m_objects and
// released at the end of the test, so they outlive the holders and games declared inside a test
// body. That is why the tests detach a weapon from its holder before returning.
class FireArmsTest : public BundleTest {
protected:
    void TearDown() override
    {
        // The weapons go before the base fixture cleans up, while what BundleTest set up for them
        // is still there.
        for (IObject* o : m_objects)
            o->release();
        BundleTest::TearDown();
    }
    FireArms* weapon(FireArmsTemplate* t, std::uint32_t id = 0)
    {
        // The reference from createObject passes to m_objects, so a test must not release the
        // result itself. The static_cast is unchecked: the template has to be one that creates a
        // FireArms or a class derived from it. The id is assigned after creation, so code run
        // during creation does not see it.
        auto* w = static_cast<FireArms*>(t->createObject());
        w->m_id = id;
        m_objects.push_back(w);
        return w;
    }
    std::vector<IObject*> m_objects;
};

TEST_F(FireArmsTest, MagazinesFollowTheTemplate)
{
    // One row gives the three template values and the magazine list they must produce. A numOfMag
    // of -1 means an unlimited supply, held as one magazine with a total of -1; a startingMag of
    // -1 leaves the first magazine full.
    struct Case {
        int magSize, numOfMag, startingMag;
        std::vector<std::int32_t> mags;
        int total;
        bool outOfAmmo;
    };
    // In the second row the first magazine starts with 5, so the total is 5 + 30 + 30 = 65. In the
    // fifth row the weapon counts as out of ammunition although 30 rounds remain, because
    // outOfAmmo looks at the active magazine and not at the total.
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
        // The values have to be in place before weapon() runs, because the magazine list is built
        // when the object is created.
        t->magSize = c.magSize, t->numOfMag = c.numOfMag, t->startingMag = c.startingMag;
        FireArms* w = weapon(t);
        SCOPED_TRACE(testing::Message() << c.magSize << " " << c.numOfMag << " " << c.startingMag);
        EXPECT_EQ(w->mags(), c.mags);
        EXPECT_EQ(w->getTotalAmmo(), c.total);
        EXPECT_EQ(w->lastTotalAmmo(), c.total);
        EXPECT_EQ(w->outOfAmmo(), c.outOfAmmo);
        EXPECT_EQ(w->getAmmoInActiveMag(), c.mags.empty() ? 0 : c.mags[0]);
        // Setting the active magazine must not add one. For the row without magazines the list has
        // to stay empty, where an unguarded write to element 0 would be out of bounds.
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
    // The template answers for its own class id and for that of its base, with the same address
    // both times.
    EXPECT_EQ(t->queryImplementation(CID_FireArmsTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_AnimatedBundleTemplate), t);
    t->roundOfFire = 4.0f;
    t->minDev = 0.25f;
    t->timeToNotAllowChange = 0.05f;
    FireArms* w = weapon(t);
    // The interval is the inverse of roundOfFire: 1 / 4 = 0.25. With no shot fired, the deviation
    // is minDev alone.
    EXPECT_FLOAT_EQ(w->fireInterval(), 0.25f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.25f);
    // The 0.2 is the 0.25 interval less the template's 0.05, so the value depends on the rate of
    // fire as well.
    EXPECT_FLOAT_EQ(w->getTimeToNotAllowChange(), 0.2f);
    EXPECT_FALSE(w->isZoomed());
    EXPECT_FALSE(w->hasClusterRecords());
    // A negative setting comes back as it is, without the interval entering into it. The weapon
    // already exists here, so the getter must read the template at each call and not a copy taken
    // at creation.
    t->timeToNotAllowChange = -1.0f;
    EXPECT_EQ(w->getTimeToNotAllowChange(), -1.0f);

    // A stored deployed object counts one round, whatever the magazines hold.
    IObject* stored = makeTemplate<FireArmsTemplate>("other")->createObject();
    w->setStoredObject(stored);
    EXPECT_EQ(w->getTotalAmmo(), 1);
    // The weapon lets go of the object first, then the test gives up the reference it got from
    // createObject. In the other order the weapon would point at a released object.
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
    // The countdown is fixed when the weapon is created, so firing positions and tracer interval
    // are set on the template beforehand. Each row makes its own template, which keeps positions
    // from adding up across rows.
    for (const Case& c : cases) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        for (int i = 0; i < c.positions; ++i)
            t->addFireArmsPosition(Vec3(float(i), 0, 0), Vec3());
        t->setTracerTemplate("", c.interval);
        // The generator is shared by the whole program. A fixed state makes the uniform row draw
        // the same number on each run, whatever ran earlier.
        Rand.mState = 12345;
        FireArms* w = weapon(t);
        // An interval of 3 with two positions gives 3 x 2 = 6. Without positions the factor is 1
        // and not 0, so the result is 3. NaN gives 0, and 1e20 is held at 2147483520, the largest
        // float below 2^31, because converting a larger float to a 32-bit int is undefined.
        if (c.interval.m_kind == CRDNone && c.interval.m_a == 3.0f)
            EXPECT_EQ(w->tracerCountdown(), c.positions ? 6 : 3);
        else if (std::isnan(c.interval.m_a))
            EXPECT_EQ(w->tracerCountdown(), 0) << "NaN";
        else if (c.interval.m_a > 1e10f)
            EXPECT_EQ(w->tracerCountdown(), 2147483520) << "clamped";
        else {
            // Uniform between 2 and 9, truncated, times three positions.
            EXPECT_EQ(w->tracerCountdown() % 3, 0);
            // The bounds are 2 x 3 and 9 x 3. The remainder check before them shows that
            // truncation comes before the multiplication: a draw of 2.5 must give 6, not 7.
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
    // weaponLink is a slot number in the holder's inventory, so it has to match the key used for
    // holder.items below.
    linked->weaponLink = 2;
    TestHolder holder;
    FireArms* rifle = weapon(own, 11);
    FireArms* launcher = weapon(linked, 12);
    // The launcher alone is a child of the holder. It reaches the rifle through the holder's item
    // container, so the rifle needs no parent of its own for the link to work.
    holder.addChild(launcher);
    holder.items[2] = rifle;

    // Addresses are compared because the two must use one list, not equal copies. The total of 12
    // x 2 = 24 is therefore the rifle's.
    EXPECT_EQ(&launcher->mags(), &rifle->mags());
    EXPECT_EQ(launcher->getTotalAmmo(), 24);
    // An empty magazine does not stop aiming, so the launcher is still ready to aim afterwards. A
    // running reload does, as the checks further down show.
    launcher->setAmmoInActiveMag(0);
    EXPECT_EQ(rifle->getAmmoInActiveMag(), 0);
    EXPECT_TRUE(launcher->isReadyToAim());
    // The accessor returns a reference to the rifle's timer, so an assignment through the launcher
    // changes both weapons.
    launcher->timeToReloadFinished() = 1.5f;
    EXPECT_EQ(rifle->getTimeToReloadFinished(), 1.5f);
    EXPECT_EQ(launcher->linkedWeapon(), rifle);
    EXPECT_FALSE(launcher->isReadyToAim()) << "the linked rifle reloads";
    EXPECT_FALSE(rifle->isReadyToAim());

    // The linked item goes: the weapon falls back to its own single -1.
    holder.items.erase(2);
    EXPECT_EQ(launcher->linkedWeapon(), launcher);
    // The one magazine of -1 stands for an unlimited supply, which is why the total is -1 as well.
    // The link is looked up again on each call, so the change shows as soon as the slot is empty.
    EXPECT_EQ(launcher->mags(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(launcher->getTotalAmmo(), -1);
    // Another object in the slot is no fire arm.
    IObject* other = makeTemplate<AnimatedBundleTemplate>("box")->createObject();
    holder.items[2] = other;
    EXPECT_EQ(launcher->getTotalAmmo(), -1);
    // The map does not own the box, so the slot is cleared before the release.
    holder.items.erase(2);
    other->release();
    // The holder is a local and the weapon lives until TearDown, so the two are parted here.
    holder.removeChild(launcher);
}

TEST_F(FireArmsTest, ALinkCycleStopsAtAWeaponAlreadyVisited)
{
    auto* a = makeTemplate<FireArmsTemplate>("a");
    // Weapon a points at slot 1, where b lies, and b points back at slot 0, where a lies.
    // Following the links without remembering the visited weapons would not end.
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
    // Which of the two weapons comes back is left open; what matters is that the search ends with
    // a usable one.
    EXPECT_NE(first->linkedWeapon(), nullptr);
    // Timers are found through the same link as magazines, so a write through the timer accessor
    // has to end in a cycle too.
    first->timeToFireFinished() = 0.5f;
    EXPECT_EQ(first->getTotalAmmo(), -1);
    holder.removeChild(first);
    holder.removeChild(second);
}

TEST_F(FireArmsTest, ClusterRecordsOnlyForAClusterProjectile)
{
    auto* cluster = new worldtest::ClassTemplate(CID_ClusterProjectileTemplate);
    cluster->setName("cluster");
    // The test gives up its reference straight after naming the template. The weapon still finds
    // it by name below, so naming has to come before the release, while the test's reference keeps
    // the object alive.
    cluster->release();
    auto* plain = new worldtest::ClassTemplate(CID_ProjectileTemplate);
    plain->setName("plain");
    plain->release();
    // The first element spells out std::pair so that the element type of the list can be deduced;
    // the other two then convert to it.
    for (const auto& [name, want] : {std::pair{"cluster", true}, {"plain", false}, {"missing", false}}) {
        auto* t = makeTemplate<FireArmsTemplate>("gun");
        // The projectile is given by name, before the weapon is made. An unknown name leaves
        // getProjectileTemplate at null and simply means no cluster records.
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
    // The recoil count reads the current input index from the global game. The previous pointer is
    // put back at the end, because this game dies with the test body.
    vorn::qz::game = &game;
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    FireArms* w = weapon(t);
    game.inputIndex = 100;
    w->recordRecoilInput(100);
    EXPECT_EQ(w->getRecoilCnt(), 0) << "without hasRecoilForce";
    // The input was recorded while the flag was off, yet the table below finds it. The flag
    // therefore gates the reading and not the recording.
    t->hasRecoilForce = true;
    // The count is 20 less the distance to the recorded input: at index 105 it is 20 - (105 - 100)
    // = 15. From a distance of 20 on it is 0 and does not go negative.
    const std::pair<int, int> table[] = {{100, 20}, {105, 15}, {119, 1}, {120, 0}, {200, 0}};
    for (auto [index, want] : table) {
        game.inputIndex = index;
        EXPECT_EQ(w->getRecoilCnt(), want) << index;
    }
    // An entry ahead of the current index is ignored; the ring keeps ten.
    game.inputIndex = 10;
    // The entry at 100 lies ahead of index 10 and is skipped. An unused entry of 0 counts like an
    // input at index 0, which gives 20 - 10 = 10.
    EXPECT_EQ(w->getRecoilCnt(), 10) << "the unused entries hold 0";
    // Ten records, 60 to 69, fill the ring and push out both the 100 and the zeros. At index 10
    // all of them lie ahead, so nothing is left to count.
    for (int i = 0; i < 10; ++i)
        w->recordRecoilInput(60 + i);
    EXPECT_EQ(w->getRecoilCnt(), 0);
    game.inputIndex = 69;
    // The entry at 69 alone gives 20 and the one at 60 gives 11. The answer of 20 shows that one
    // entry decides the count; the entries are not summed.
    EXPECT_EQ(w->getRecoilCnt(), 20);
    vorn::qz::game = before;
}

TEST_F(FireArmsTest, TheNetworkFaceIsTheMagazineList)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    t->magSize = 20, t->numOfMag = 4, t->dropClipOnReload = false, t->zoomFov = 0.5f;
    FireArms* w = weapon(t);
    // Starting from IObject makes this a cast at run time between two faces of the object. A cast
    // straight from FireArms to its base would be settled by the compiler and prove nothing about
    // a caller that holds just an IObject.
    auto* face = dynamic_cast<INetworkedFireArms*>(static_cast<IObject*>(w));
    ASSERT_NE(face, nullptr);
    // The face must hand out the weapon's own list, so that a change made through it is a change
    // to the weapon.
    EXPECT_EQ(&face->mags(), &w->mags());
    EXPECT_EQ(face->getMagSize(), 20);
    EXPECT_EQ(face->getNumOfMag(), 4);
    EXPECT_FALSE(face->getDropClipOnReload());
    EXPECT_EQ(face->getAlternativeWeapon(), nullptr);
    // Zooming works here because zoomFov was set to 0.5. With a zoomFov of -1 the call would be
    // ignored, as ZoomMovesTheViewOverFrames checks.
    face->setZoom(true);
    EXPECT_TRUE(face->isZoomed());
    face->setZoom(false);
    EXPECT_FALSE(face->isZoomed());
    // The flags are written through the face and read through the weapon, which shows that both
    // use the same state.
    face->setEjectRequested(true);
    face->setClipLoaded(false);
    EXPECT_TRUE(w->ejectRequested());
    EXPECT_FALSE(w->clipLoaded());
}

// A game server that records the special events it is asked for.
class RefillServer : public gametest::NullGameServer {
public:
    // The server is a member of RefillGame, so its lifetime is the game's and the reference calls
    // have nothing to manage.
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
        // The server face is a separate object held by the game, not a base of it. The static_cast
        // picks the right base of the server, and the const_cast is there because the query is
        // const.
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(const_cast<RefillServer*>(&server));
        return nullptr;
    }
    RefillServer server;
};

TEST_F(FireArmsTest, AFinishedReloadFollowsTheMagazineModel)
{
    // The rows give the magazines before and after one eject and reload. Index 0 is the active
    // magazine.
    struct Case {
        const char* name;
        bool dropClips;
        int numOfMag;
        std::vector<std::int32_t> before, after;
        bool outOfAmmo;
    };
    // With dropped clips the active 12 rounds are lost and the next magazine moves up. With kept
    // clips the rounds are preserved: 12 + 30 + 30 = 72 becomes 30, 30, 12, and 10 + 5 + 6 = 21
    // fits into one magazine. An only magazine is left as it is, and an unlimited supply refills
    // to 30.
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
        // The list made from the template is replaced through the returned reference, so a row may
        // hold fewer magazines than numOfMag.
        w->mags() = c.before;
        // Ejecting marks the clip as not loaded and finishing the reload marks it as loaded again
        // if the new active magazine has rounds. Both calls are needed, in this order, for the
        // clipLoaded check to mean anything.
        w->EjectClip();
        w->ReloadFinished();
        EXPECT_EQ(w->mags(), c.after) << c.name;
        EXPECT_EQ(w->outOfAmmo(), c.outOfAmmo) << c.name;
        // Reading after[0] needs a magazine in the result, so a new row must not expect an empty
        // list.
        EXPECT_EQ(w->clipLoaded(), c.after[0] > 0) << c.name;
    }
}

TEST_F(FireArmsTest, ReloadAmmoLoadsByTheMagazineModel)
{
    // The answer is the number of rounds the weapon did not take. The loose count is the number it
    // took but could not form into a full magazine. Rounds offered equal rounds added to the
    // magazines plus answer plus loose.
    struct Case {
        const char* name;
        bool dropClips;
        int numOfMag, magSize;
        std::vector<std::int32_t> before;
        unsigned rounds;
        std::vector<std::int32_t> after;
        int answer, loose;
    };
    // Kept clips fill a partial reserve first: in the overflow row 20 takes 10 of the 45, and 35
    // come back. Dropped clips add full magazines: 45 gives one of 30 and 15 loose, while 75 gives
    // two, reaches the count of 3 and returns the last 15. The active magazine is topped up just
    // in the "one magazine" row, where 25 takes 5 of the 9.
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
        // The rounds are offered once per fresh weapon, so loose rounds from one row cannot
        // complete a magazine in the next.
        EXPECT_EQ(w->reloadAmmo(c.rounds), c.answer) << c.name;
        EXPECT_EQ(w->mags(), c.after) << c.name;
        EXPECT_EQ(w->looseRounds(), c.loose) << c.name;
    }
}

TEST_F(FireArmsTest, ReloadTimeAndTheStartedTests)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    // With singleBulletReloadTime set, the reload lasts 3.5 here in place of the flat reloadTime
    // of 1 that the whole-magazine case below expects.
    t->singleBulletReloadTime = 0.5f, t->reloadTime = 1.0f, t->magSize = 8, t->numOfMag = 2;
    t->ejectClipTime = 0.3f;
    FireArms* w = weapon(t);
    w->mags() = {3, 7};
    w->Reload();
    EXPECT_FLOAT_EQ(w->getTimeToReloadFinished(), 3.5f);
    EXPECT_TRUE(w->startedReloading());
    // The started test holds while the timer still has its starting value. A step of 0.01 is
    // enough to end it, so a caller has to ask before the timer is advanced.
    w->timeToReloadFinished() -= 0.01f;
    EXPECT_FALSE(w->startedReloading());

    EXPECT_FALSE(w->startedEjecting());
    w->EjectClip();
    EXPECT_TRUE(w->startedEjecting());
    EXPECT_FALSE(w->clipLoaded());
    // One tick at 60 per second ends the started state of the eject in the same way.
    w->timeToEjectClipFinished() -= 1.0f / 60;
    EXPECT_FALSE(w->startedEjecting());

    // Whole-magazine reloads take reloadTime; refused reloads leave the timer.
    struct Case {
        const char* name;
        int type, magSize;
        bool emptyOnly;
        float want;
    };
    // A refused reload leaves the timer at 0. It is refused for type 1, for a magSize of 0, and
    // for a weapon that reloads on an empty clip only while a round is still in the active
    // magazine.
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
    // The id 7 is what the event must carry as its value; the weapon gets at the player through
    // its holder.
    worldtest::FakePlayer player("p", 7);
    holder.player = &player;
    FireArms* w = weapon(t); // (10, 30): the last total is 40
    holder.addChild(w);
    w->mags()[0] = 2;
    w->reloadAmmo(0);
    EXPECT_TRUE(server.events.empty()) << "a total below the last one";
    // A third magazine makes room for more rounds. Taking 6 gives 2 + 30 + 6 = 38. The last total
    // is still 40, so the earlier drop to 32 did not lower it.
    t->numOfMag = 3;
    w->reloadAmmo(6);
    EXPECT_TRUE(server.events.empty()) << "38 is still below 40";
    // The third magazine grows from 6 to 21, and 2 + 30 + 21 = 53 passes 40. That is the one
    // event, and 53 is now the total to beat.
    w->reloadAmmo(15);
    ASSERT_EQ(server.events.size(), 1u);
    EXPECT_EQ(server.events[0], std::make_pair(0, 7));
    // The total falls to 51, below 53, so a call that adds nothing must not report a refill.
    w->mags()[0] = 0; // a shot
    w->reloadAmmo(0);
    EXPECT_EQ(server.events.size(), 1u);
    holder.removeChild(w);
    vorn::qz::game = before;
}

TEST_F(FireArmsTest, DeviationRecoversOncePerUpdate)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    // The arguments are the cap, the growth per shot and the recovery per update: 1, 0.2 and 0.05.
    t->setFireDev(1.0f, 0.2f, 0.05f);
    t->minDev = 0.1f;
    FireArms* w = weapon(t);
    // Three shots of 0.2 make 0.6. Two updates take 0.05 each and leave 0.5, to which deviation()
    // adds the minDev of 0.1.
    w->setFireDeviation(0.6f); // three quick shots
    w->updateDeviation(false);
    w->updateDeviation(true);
    EXPECT_FLOAT_EQ(w->fireDeviation(), 0.5f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.6f);
    // Ten updates already use up the 0.5. The others show that the value stops at 0 and does not
    // pull the deviation below minDev.
    for (int i = 0; i < 30; ++i)
        w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);

    // The extra 0.3 does not fade like fire deviation. It stays whole through one update and is
    // gone after the second.
    w->setAIDeviation(0.3f);
    EXPECT_FLOAT_EQ(w->deviation(), 0.4f);
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.4f) << "counts in the next update too";
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);
}

// The server's render view, replaced for one test.
class ScopedView {
public:
    // The old pointer is saved in the initializer, before the body replaces the global.
    explicit ScopedView(float fov) : m_before(vorn::mox2::rend::renderView)
    {
        view.setFieldOfView(fov);
        vorn::mox2::rend::renderView = &view;
    }
    // Restoring in the destructor covers each way out of the test, including the early return of a
    // failed ASSERT, so the global does not keep pointing at a dead view.
    ~ScopedView() { vorn::mox2::rend::renderView = m_before; }
    vorn::mox2::rend::RenderView view;

private:
    vorn::mox2::rend::IRenderView* m_before;
};

TEST_F(FireArmsTest, ZoomMovesTheViewOverFrames)
{
    ScopedView scoped(1.2f);
    auto* none = makeTemplate<FireArmsTemplate>("plain");
    FireArms* plain = weapon(none);
    plain->setZoom(true);
    EXPECT_FALSE(plain->isZoomed()) << "zoomFov -1 does not zoom";

    auto* t = makeTemplate<FireArmsTemplate>("scope");
    t->zoomFov = 0.5f;
    FireArms* w = weapon(t);
    // The first argument holds the flags to set and the second the flags to clear. Clearing 0x1
    // shows the weapon, which matters because a hidden weapon does not move the view step by step.
    w->updateFlags(0, 0x1); // shown
    w->setZoom(true);
    EXPECT_TRUE(w->isZoomed());
    EXPECT_FLOAT_EQ(w->zoomRestoreFov(), 1.2f);
    // Flag 0x2000 is what requests frame updates. Zooming in turns it on, since the view moves
    // inside handleFrameUpdate.
    EXPECT_TRUE(w->m_flags & 0x2000);
    // Each frame moves the view by 5/60, about 0.083. The way from 1.2 to 0.5 takes 8.4 such
    // steps, so eight frames leave 0.533 and the ninth is cut short at 0.5.
    for (int i = 0; i < 8; ++i)
        w->handleFrameUpdate(1.0f / 60);
    EXPECT_NEAR(scoped.view.getFieldOfView(), 1.2f - 8 * 5.0f / 60, 1e-4);
    w->handleFrameUpdate(1.0f / 60);
    EXPECT_FLOAT_EQ(scoped.view.getFieldOfView(), 0.5f) << "nine frames, never past the target";
    w->setZoom(true);
    EXPECT_FLOAT_EQ(w->zoomRestoreFov(), 1.2f) << "a second zoom in does nothing";
    // The first frame after arrival sets the target back to -1, meaning no movement, and the frame
    // after that gives up the updates. The two steps are checked separately.
    w->handleFrameUpdate(1.0f / 60);
    EXPECT_EQ(w->zoomTargetFov(), -1.0f);
    w->handleFrameUpdate(1.0f / 60);
    EXPECT_FALSE(w->m_flags & 0x2000) << "no more frame updates";

    w->setZoom(false);
    EXPECT_FALSE(w->isZoomed());
    for (int i = 0; i < 9; ++i)
        w->handleFrameUpdate(1.0f / 60);
    EXPECT_FLOAT_EQ(scoped.view.getFieldOfView(), 1.2f);

    // Zooming out while hidden snaps the view back at once.
    w->setZoom(true);
    // One frame takes the view partway to about 1.117, so the snap back to 1.2 has something to
    // undo.
    w->handleFrameUpdate(1.0f / 60);
    w->updateFlags(0x1, 0);
    w->setZoom(false);
    EXPECT_FLOAT_EQ(scoped.view.getFieldOfView(), 1.2f);
    EXPECT_EQ(w->zoomTargetFov(), -1.0f);
}

TEST_F(FireArmsTest, ZoomToggleThirdPersonAndTheSoldiersCamera)
{
    ScopedView scoped(1.0f);
    auto* t = makeTemplate<FireArmsTemplate>("scope");
    t->zoomFov = 0.5f;
    // The class id of this template is what makes the weapon treat its holder as a soldier. The
    // template is declared before the soldiers that use it, so it is destroyed after them.
    worldtest::ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    TestSoldier soldier(&soldierTemplate);
    soldier.firstPerson = false;
    FireArms* w = weapon(t);
    soldier.addChild(w);
    // In third person the weapon counts as zoomed although the view is left alone: the restore
    // value stays at 10000 and no target is set. Zooming out must then leave the field of view at
    // 1.
    w->toggleZoom();
    EXPECT_TRUE(w->isZoomed());
    EXPECT_EQ(w->zoomRestoreFov(), 10000.0f) << "third person: no view change";
    EXPECT_EQ(w->zoomTargetFov(), -1.0f);
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    EXPECT_FLOAT_EQ(scoped.view.getFieldOfView(), 1.0f);

    // A running timer refuses a zoom in; a reload zooms out.
    w->timeToReloadFinished() = 1.0f;
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    w->timeToReloadFinished() = 0.0f;
    t->unZoomBetweenFireTime = 0.2f;
    // With unZoomBetweenFireTime set to 0.2, a fire timer still at 0.1 refuses the zoom. Once the
    // timer is 0, the same call works.
    w->timeToFireFinished() = 0.1f;
    w->toggleZoom();
    EXPECT_FALSE(w->isZoomed());
    w->timeToFireFinished() = 0.0f;
    w->toggleZoom();
    EXPECT_TRUE(w->isZoomed());
    w->Reload();
    EXPECT_FALSE(w->isZoomed());
    soldier.removeChild(w);

    // The zoom sets the targets the soldier's camera eases toward.
    struct Case {
        bool firstPerson;
        float soldierZoomFov;
        bool hiddenOnZoomOut;
        float zoomedFovTarget;
        Vec3 zoomedOffsetTarget;
        float unzoomedFovTarget;
        Vec3 unzoomedOffsetTarget;
    };
    const Vec3 untouched(9, 9, 9), zoomPosition(0, 0.1f, 0.3f), cameraPosition(0, 0.2f, 0);
    const Case cases[] = {
        {true, 0.6f, false, 0.6f, zoomPosition, 1.0f, cameraPosition},
        {true, 0.6f, true, 0.6f, zoomPosition, 1.0f, cameraPosition}, // the view snaps back
        {true, -1.0f, false, -7.0f, untouched, 1.0f, cameraPosition}, // no soldier zoom: only the way back
        {false, 0.6f, false, -7.0f, untouched, -7.0f, untouched}, // third person: neither way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstPerson << " " << c.soldierZoomFov << " " << c.hiddenOnZoomOut);
        auto* st = makeTemplate<FireArmsTemplate>("sniper");
        st->zoomFov = 0.5f, st->soldierZoomFov = c.soldierZoomFov;
        st->soldierZoomPosition = zoomPosition, st->soldierCameraPosition = cameraPosition;
        TestSoldier holder(&soldierTemplate);
        holder.firstPerson = c.firstPerson;
        FireArms* sniper = weapon(st);
        holder.addChild(sniper);
        sniper->updateFlags(0, 0x1);
        sniper->setZoom(true);
        EXPECT_TRUE(sniper->isZoomed());
        EXPECT_FLOAT_EQ(holder.fovModifierTarget, c.zoomedFovTarget);
        EXPECT_EQ(holder.cameraOffsetTarget, c.zoomedOffsetTarget);
        // One frame starts the view moving, so the zoom out happens midway and the hidden row
        // takes the path that snaps back.
        sniper->handleFrameUpdate(1.0f / 60);
        if (c.hiddenOnZoomOut)
            sniper->updateFlags(0x1, 0);
        sniper->setZoom(false);
        EXPECT_FALSE(sniper->isZoomed());
        EXPECT_FLOAT_EQ(holder.fovModifierTarget, c.unzoomedFovTarget);
        EXPECT_EQ(holder.cameraOffsetTarget, c.unzoomedOffsetTarget);
        holder.removeChild(sniper);
        // A zoom out that runs over frames is left unfinished here, so the shared view is set back
        // by hand before the next row.
        scoped.view.setFieldOfView(1.0f);
    }
}

// Exposes the flags the message handling sets.
class OpenFireArms : public FireArms {
public:
    using FireArms::FireArms;
    using FireArms::m_altFireBlocked;
    using FireArms::m_fireBlocked;
    using FireArms::m_fireQueued;
    using FireArms::m_waitForEnable;
};

TEST_F(FireArmsTest, ReadinessTests)
{
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    // At ten rounds per second the interval is 0.1, and a fire timer of 0.1 in the table is
    // therefore a shot made in this very tick.
    t->roundOfFire = 10.0f; // interval 0.1
    t->fireOnce = true;
    OpenFireArms w(t);
    EXPECT_TRUE(w.isReadyToUse());
    EXPECT_TRUE(w.isReadyToAim());

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the weapon to
        // change comes in as the argument.
        void (*apply)(OpenFireArms&);
        bool use, useFire, aim, animation;
    };
    // The four answers differ on purpose. A blocked alternative fire leaves isReadyToUseFire true,
    // and a queued shot leaves the animation ready. A shot in this tick (timer equal to the
    // interval) still counts as ready to use, while 0.05 does not. An empty magazine stops all but
    // aiming, whereas -1 and an empty list do not count as empty.
    const Case cases[] = {
        {"ready", [](OpenFireArms&) {}, true, true, true, true},
        {"waiting for enable", [](OpenFireArms& f) { f.m_waitForEnable = true; }, false, false, false, false},
        {"fire blocked", [](OpenFireArms& f) { f.m_fireBlocked = true; }, false, false, false, false},
        {"alt fire blocked", [](OpenFireArms& f) { f.m_altFireBlocked = true; }, false, true, false, true},
        {"reloading", [](OpenFireArms& f) { f.timeToReloadFinished() = 0.5f; }, false, false, false, false},
        {"ejecting", [](OpenFireArms& f) { f.timeToEjectClipFinished() = 0.5f; }, false, false, false, false},
        {"overheated", [](OpenFireArms& f) { f.timeToOverHeatFinished() = 0.5f; }, false, false, false, false},
        {"shot this tick", [](OpenFireArms& f) { f.timeToFireFinished() = 0.1f; }, true, true, false, true},
        {"between shots", [](OpenFireArms& f) { f.timeToFireFinished() = 0.05f; }, false, false, false, false},
        {"queued", [](OpenFireArms& f) { f.m_fireQueued = true; }, false, false, false, true},
        {"empty", [](OpenFireArms& f) { f.mags()[0] = 0; }, false, false, true, false},
        {"unlimited", [](OpenFireArms& f) { f.mags()[0] = -1; }, true, true, true, true},
        {"no magazines", [](OpenFireArms& f) { f.mags().clear(); }, true, true, true, true},
    };
    for (const Case& c : cases) {
        // A fresh weapon for each row keeps the state set by one row out of the next.
        OpenFireArms f(t);
        c.apply(f);
        EXPECT_EQ(f.isReadyToUse(), c.use) << c.name;
        EXPECT_EQ(f.isReadyToUseFire(), c.useFire) << c.name;
        EXPECT_EQ(f.isReadyToAim(), c.aim) << c.name;
        EXPECT_EQ(f.isAnimationReadyToUse(false), c.animation) << c.name;
    }
}

TEST_F(FireArmsTest, AutoReloadComesFromTheTemplateOrTheSoldier)
{
    worldtest::ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    worldtest::ClassTemplate vehicleTemplate(38100);
    auto* t = makeTemplate<FireArmsTemplate>("gun");
    FireArms* w = weapon(t);
    EXPECT_FALSE(w->hasAutoReload()) << "no holder";

    TestSoldier soldier(&soldierTemplate);
    soldier.addChild(w);
    EXPECT_FALSE(w->hasAutoReload());
    soldier.autoReload = true;
    EXPECT_TRUE(w->hasAutoReload());
    soldier.removeChild(w);

    // This holder has the settings face and its switch is on, but its template is not of the
    // soldier's class. The class must decide, so the switch is ignored.
    TestSoldier vehicle(&vehicleTemplate);
    vehicle.autoReload = true;
    vehicle.addChild(w);
    EXPECT_FALSE(w->hasAutoReload()) << "only a soldier's setting counts";
    // The template's own setting is enough by itself, whatever the holder.
    t->autoReload = true;
    EXPECT_TRUE(w->hasAutoReload());
    vehicle.removeChild(w);
}

// Turns each call into one line of text, so a test can compare names, values and order at once. A
// null player is written as -1.
class RecordingLog : public vorn::qz::IEventLog {
public:
    void beginEvent(const std::string& name, IPlayer* player) override
    {
        lines.push_back("begin " + name + " " + std::to_string(player ? player->getId() : -1));
    }
    void addEventParam(const std::string& name, const std::string& text) override
    {
        lines.push_back(name + "=" + text);
    }
    void addEventParam(const std::string& name, int value) override
    {
        lines.push_back(name + "=" + std::to_string(value));
    }
    void addEventParam(const std::string& name, const Vec3&) override { lines.push_back(name + "=vec"); }
    void endEvent() override { lines.push_back("end"); }
    std::vector<std::string> lines;
};

TEST_F(FireArmsTest, ADeployedObjectTakenBackIsLoggedAndCountsOneRound)
{
    RecordingLog log;
    auto* t = makeTemplate<FireArmsTemplate>("charge");
    // One magazine for one round, starting empty: the list is (0), and taking an object back has
    // to turn it into (1).
    t->numOfMag = 1, t->magSize = 1, t->startingMag = 0;
    auto* placed = makeTemplate<AnimatedBundleTemplate>("placedCharge");
    TestHolder holder;
    worldtest::FakePlayer player("p", 3);
    holder.player = &player;
    FireArms* w = weapon(t);
    holder.addChild(w);
    IObject* object = placed->createObject();

    // This runs before a log is set and must pass without one. The expected lines below hold a
    // single event, so nothing from this call may show up later.
    w->reloadWithObject(object); // no log registered: nothing logged
    vorn::qz::setEventLog(&log);
    // A second object and a second weapon are used because the first weapon already stores one.
    IObject* second = placed->createObject();
    FireArms* other = weapon(t);
    holder.addChild(other);
    other->reloadWithObject(second);
    // The log is a local, so the global pointer is cleared before anything else can use it.
    vorn::qz::setEventLog(nullptr);

    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin undeployObject 3", "type=placedCharge", "end"}));
    EXPECT_EQ(w->getTotalAmmo(), 1);
    EXPECT_EQ(w->mags(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(object->m_flags & 0x1) << "hidden while stored";
    holder.removeChild(w);
    holder.removeChild(other);
    // The weapons own the objects now; without a game they are released here.
    w->setStoredObject(nullptr);
    other->setStoredObject(nullptr);
    object->release();
    second->release();
}

// The clock is installed as a plain function pointer, which cannot carry state, so the time it
// returns lives at namespace scope.
double fakeNow = 0.0;
double fakeClock()
{
    return fakeNow;
}

class HandFireArmsTest : public FireArmsTest {
protected:
    void SetUp() override
    {
        FireArmsTest::SetUp();
        // The time is shared by the tests of this fixture, so each starts again from 100. The
        // tests use differences in time, not the value itself.
        fakeNow = 100.0;
        HandFireArms::setClock(&fakeClock);
    }
    void TearDown() override
    {
        // The test clock is taken out before the base fixture releases the weapons.
        HandFireArms::setClock(nullptr);
        FireArmsTest::TearDown();
    }
    // The cast relies on a HandFireArmsTemplate creating a HandFireArms. The weapon is owned by
    // the fixture, like any made through weapon().
    HandFireArms* hand(HandFireArmsTemplate* t) { return static_cast<HandFireArms*>(weapon(t)); }
};

TEST_F(HandFireArmsTest, TemplateAndItemFace)
{
    auto* t = makeTemplate<HandFireArmsTemplate>("rifle");
    EXPECT_EQ(t->delayToUse, 0.5f);
    EXPECT_TRUE(t->getFlags() & 0x2);
    EXPECT_EQ(t->queryImplementation(CID_FireArmsTemplate), static_cast<void*>(t));
    EXPECT_EQ(t->queryImplementation(CID_HandFireArmsTemplate), static_cast<void*>(t));
    EXPECT_NE(t->queryInterface(IID_IItemTemplate), nullptr);
    t->setItemIndex(2);
    t->itemType = 4;
    HandFireArms* w = hand(t);
    // A new hand weapon waits to be enabled and is not ready to use, unlike a plain FireArms,
    // which ReadinessTests finds ready at once.
    EXPECT_TRUE(w->waitsForEnable());
    EXPECT_FALSE(w->isReadyToUse());
    EXPECT_TRUE(w->isHeldBySoldier());
    EXPECT_EQ(w->getItemIndex(), 2);
    EXPECT_EQ(w->getItemType(), 4);
    EXPECT_NE(w->queryInterface(IID_IItemObject), nullptr);

    TestHolder holder;
    worldtest::FakePlayer player("p", 9);
    EXPECT_TRUE(w->handlePickup(&player, &holder));
    EXPECT_EQ(w->getOwnerId(), 9);
    // The pickup hands the weapon to the container under slot -1 and takes the player's id as the
    // owner.
    EXPECT_EQ(holder.items.at(-1), w);
    w->timeToReloadFinished() = 1.0f;
    // The answer is false because TestHolder::removeItem(IObject*) returns null. Even so, the
    // owner goes back to -1 and the running reload timer is cleared.
    EXPECT_FALSE(w->handleDrop(&player, &holder)) << "the test container gives nothing back";
    EXPECT_EQ(w->getOwnerId(), -1);
    EXPECT_EQ(w->getTimeToReloadFinished(), 0.0f);
}

TEST_F(HandFireArmsTest, EnableAndDisable)
{
    auto* t = makeTemplate<HandFireArmsTemplate>("rifle");
    t->fireOnce = true, t->altFireOnce = true, t->zoomFov = 0.5f;
    HandFireArms* w = hand(t);
    EXPECT_TRUE(w->enable());
    EXPECT_FALSE(w->enable()) << "already enabled";
    EXPECT_TRUE(w->fireBlocked()) << "the selecting press does not fire";
    EXPECT_TRUE(w->altFireBlocked());
    EXPECT_TRUE(w->waitsForEnable()) << "until message 23";
    EXPECT_FALSE(w->m_flags & 0x1) << "shown";
    w->setZoom(true);
    // A running fire timer and an active zoom are set up so that disable() has something to clear.
    w->timeToFireFinished() = 0.05f;
    w->disable();
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(w->m_flags & 0x1) << "hidden";
    EXPECT_FALSE(w->isZoomed());
    EXPECT_EQ(w->getTimeToFireFinished(), 0.0f);
    w->disable(); // not enabled: nothing
    EXPECT_FALSE(w->isEnabled());

    // No ammunition with cantSelectWhenNoAmmo, here or in the alternative weapon.
    auto* empty = makeTemplate<HandFireArmsTemplate>("empty");
    // The weapon has a single magazine with 0 rounds, so cantSelectWhenNoAmmo decides whether
    // enable() succeeds.
    empty->cantSelectWhenNoAmmo = true, empty->numOfMag = 1, empty->startingMag = 0;
    EXPECT_FALSE(hand(empty)->enable());
    empty->cantSelectWhenNoAmmo = false;
    EXPECT_TRUE(hand(empty)->enable());
}

TEST_F(HandFireArmsTest, ARechargingWeaponRefillsWhilePutAway)
{
    struct Case {
        float reloadTime;
        double away;
        int start, want;
    };
    // The refill is seconds away x reloadTime x 30, cut to whole rounds. In the second row 80 + 30
    // = 110 is held at 100, and in the third 0.3 x 0.1 x 30 = 0.9 adds nothing.
    const Case cases[] = {
        {0.1f, 10.0, 0, 30},  // 10 s x 0.1 x 30 ticks
        {0.1f, 10.0, 80, 100}, // capped at magSize
        {0.1f, 0.3, 5, 5},     // 0.9 truncates to nothing
        {0.0f, 50.0, 7, 7},
    };
    for (const Case& c : cases) {
        auto* t = makeTemplate<HandFireArmsTemplate>("pack");
        t->type = 1, t->reloadTime = c.reloadTime, t->magSize = 100, t->numOfMag = 1;
        HandFireArms* w = hand(t);
        // The weapon must be enabled once first, since disable() does nothing on a weapon that is
        // not enabled and no time away would be measured.
        ASSERT_TRUE(w->enable());
        w->disable();
        // The rounds are set after disable(), so the first enable() cannot change the starting
        // number.
        w->mags()[0] = c.start;
        fakeNow += c.away;
        ASSERT_TRUE(w->enable());
        EXPECT_EQ(w->getAmmoInActiveMag(), c.want) << c.reloadTime << " " << c.away;
    }
}

TEST_F(HandFireArmsTest, DeviationByPoseMovementAndTurning)
{
    worldtest::ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    TestSoldier soldier(&soldierTemplate);
    auto* t = makeTemplate<HandFireArmsTemplate>("rifle");
    t->setSpeedDev(1.0f, 0.2f, 0.0f, 0.1f);
    t->setTurnDev(1.0f, 0.5f, 0.5f, 0.1f);
    t->setMiscDev(1.0f, 0.3f, 0.1f);
    t->setDevMod(1.0f, 0.8f, 0.5f, 1.0f);
    t->setFireDev(1.0f, 0.2f, 0.05f);
    t->minDev = 0.1f;
    HandFireArms* w = hand(t);
    soldier.addChild(w);

    // Moving forward standing: +0.2 - 0.1 per update up to the cap of 1.
    soldier.input.setEnabled(3, true);
    // The input has to be enabled as well as set. Index 3 is the forward movement used throughout
    // this test.
    soldier.input.setInput(static_cast<vorn::mox2::io::PlayerInputMap>(3), 1.0f);
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->speedDeviation(), 0.1f);
    // Each update adds a net 0.1. The value ends at exactly 1, so the cap is applied after the
    // recovery; capped first, it would settle at 0.9.
    for (int i = 0; i < 20; ++i)
        w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->speedDeviation(), 1.0f);
    // Standing still: every accumulator decays to 0, leaving minDev.
    soldier.input.setInput(static_cast<vorn::mox2::io::PlayerInputMap>(3), 0.0f);
    for (int i = 0; i < 20; ++i)
        w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);

    // Lying (0.5): the cap halves, recovery doubles, growth is quartered.
    soldier.pose = 2;
    EXPECT_FLOAT_EQ(w->getDevMod(), 0.5f);
    soldier.input.setInput(static_cast<vorn::mox2::io::PlayerInputMap>(3), 1.0f);
    // Lying, the growth is 0.2 x 0.25 = 0.05 and the recovery is 0.01 / 0.5 = 0.02, a net 0.03 per
    // update. The earlier recovery of 0.1 would double to 0.2, outrun the growth and hold the
    // value at 0.
    t->speedDevRecovery = 0.01f;
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->speedDeviation(), 0.2f * 0.25f - 0.02f);
    for (int i = 0; i < 100; ++i)
        w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->speedDeviation(), 0.5f);

    // A pose factor of 0: caps of 0 and recovery at once, never a division by 0.
    t->devModLie = 0.0f;
    // A cap of 0 has to wipe out the whole 0.7 in one update, leaving minDev. Dividing the
    // recovery by the factor would fail here, so 0 needs its own path.
    w->setFireDeviation(0.7f);
    w->updateDeviation(true);
    EXPECT_FLOAT_EQ(w->deviation(), 0.1f);

    // Without a soldier at the root the fire arm's rule holds.
    soldier.removeChild(w);
    // One update takes the fire recovery of 0.05, and 0.45 + 0.1 = 0.55. Speed, turning and pose
    // no longer count.
    w->setFireDeviation(0.5f);
    w->updateDeviation(false);
    EXPECT_FLOAT_EQ(w->deviation(), 0.55f);
    EXPECT_EQ(w->getDevMod(), 1.0f);
}

// The weapon's soldier is found once per kind of holder, so the answers
// must follow the weapon from holder to holder and the template's values
// set after the weapon was made.
TEST_F(HandFireArmsTest, DeviationAndAutoReloadFollowTheHolderAndTheTemplate)
{
    worldtest::ClassTemplate soldierTemplate(CID_QZSoldierTemplate);
    TestSoldier standing(&soldierTemplate);
    TestSoldier lying(&soldierTemplate);
    lying.pose = 2;
    lying.autoReload = true;
    // A holder of the soldier's template class without the soldier's face.
    TestHolder stranger(&soldierTemplate);
    auto* t = makeTemplate<HandFireArmsTemplate>("rifle");
    t->setDevMod(1.0f, 0.8f, 0.5f, 1.0f);
    HandFireArms* w = hand(t);
    // The second round meets each holder again after the others, which would show an answer
    // remembered from an earlier holder.
    for (int round = 0; round < 2; ++round) {
        standing.addChild(w);
        EXPECT_FLOAT_EQ(w->getDevMod(), 1.0f);
        EXPECT_FALSE(w->hasAutoReload());
        standing.removeChild(w);
        lying.addChild(w);
        EXPECT_FLOAT_EQ(w->getDevMod(), 0.5f);
        EXPECT_TRUE(w->hasAutoReload());
        lying.removeChild(w);
        stranger.addChild(w);
        EXPECT_FLOAT_EQ(w->getDevMod(), 1.0f);
        EXPECT_FALSE(w->hasAutoReload());
        stranger.removeChild(w);
    }
    // The template's factors and the soldier's switch, changed later.
    lying.addChild(w);
    // The weapon stays on the same holder while template, pose and switch change. Whatever it
    // remembers may tell it how to reach the soldier, but the values must be read afresh.
    t->setDevMod(1.0f, 0.8f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(w->getDevMod(), 0.25f);
    lying.pose = 1;
    EXPECT_FLOAT_EQ(w->getDevMod(), 0.8f);
    lying.autoReload = false;
    EXPECT_FALSE(w->hasAutoReload());
    lying.removeChild(w);
}

std::string encodeFireArms(const std::string& json)
{
    // The expected bytes come from the record script by way of the test support, separate from the
    // networkable that is being checked.
    return recordtest::encodeRecord("soldier_records.py", json);
}

using recordtest::written;

TEST_F(FireArmsTest, ARealFireArmReplicatesThroughTheFireArmsNetworkable)
{
    // A function-local static runs the registration once per process, even if the test is
    // repeated.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    // The global points at a local, so it is set back to null at the end of the test. Both globals
    // are set before the info and the weapon are made.
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    io::INetworkableInfo* info =
        io::networkableInfoManager->createNewInfo("FireArmsInfo");

    auto* t = makeTemplate<FireArmsTemplate>("rifle");
    // The info name has to be on the template before build(), since the networkable is attached
    // while the weapon is built. The second weapon, without a name, ends up with none.
    t->setNetworkableInfo("FireArmsInfo");
    t->startingMag = 12;
    // A weapon from build() is not in m_objects, so this test releases it itself.
    auto* w = build<FireArms>(t);
    ASSERT_NE(dynamic_cast<FireArmsNetworkable*>(w->m_networkable), nullptr);
    const std::string expected = encodeFireArms(
        R"({"kind": "firearms", "mask": 35, "size": 30, "count_limit": 3, "first": 12, "last": 30, )"
        R"("count": 3, "alt": null})");
    ASSERT_FALSE(expected.empty());
    // The mask 0x23 is the 35 given in the JSON, and the two must change together. The record's
    // first value of 12 comes from startingMag, while the 30 and the count of 3 are template
    // defaults.
    EXPECT_EQ(written(w->m_networkable, 0x23), expected);

    // Without an info name the weapon stays without a networkable.
    auto* quiet = build<FireArms>(makeTemplate<FireArmsTemplate>("quiet"));
    EXPECT_EQ(quiet->m_networkable, nullptr);
    quiet->release();

    // The networkable is detached first, while the manager and the info it was made from still
    // exist. The weapon, the info manager and the test's own reference to the info follow in that
    // order.
    w->setComponent(io::IID_INetworkable, nullptr);
    w->release();
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

} // namespace
} // namespace bundletest
