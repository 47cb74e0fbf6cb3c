// The player triggers that reach a real soldier's weapons: alternative fire
// takes loose ammunition into the active weapon, the drop key swaps to a
// kit lying near or fills every weapon that names the ammunition.

#include <gtest/gtest.h>

#include <vector>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/objects/items/Kit.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/HandFireArms.h"

using namespace vorn;
using mox2::Vec3;
using mox2::world::IObject;

namespace {

// Builds the input of one frame. Each listed input gets both its enabled flag and the value 1, and
// the rest stay as a new PlayerInput leaves them.
mox2::io::PlayerInput pressed(std::initializer_list<int> inputs)
{
    mox2::io::PlayerInput input;
    for (int each : inputs) {
        input.setEnabled(each, true);
        input.setInput(static_cast<mox2::io::PlayerInputMap>(each), 1.0f);
    }
    return input;
}

// The grid of the test: the listed objects within the radius.
class ListedGrid : public mox2::world::ObjectManager {
public:
    // Takes the place of the global object manager for as long as the grid lives, so the server's
    // searches for near objects come here. The former manager is put back by the destructor.
    ListedGrid() : m_saved(mox2::world::objectManager) { mox2::world::objectManager = this; }
    ~ListedGrid() override { mox2::world::objectManager = m_saved; }
    // The predicator is ignored, so what is found depends on the list and the distance alone. An
    // object exactly at the radius counts as near.
    void getObjectsFromGrid(const Vec3& centre, float radius, mox2::world::ObjectVector& out,
                            mox2::world::ObjectPredicator*) override
    {
        out.clear();
        for (IObject* object : listed)
            if ((object->getAbsolutePosition() - centre).length() <= radius)
                out.push_back(object);
    }
    // Plain pointers that the grid does not own. The fixture's make() records the same objects for
    // destruction.
    std::vector<IObject*> listed;

private:
    mox2::world::IObjectManager* m_saved;
};

// Makes a template and gives up the creator's reference, so the returned pointer is valid only
// while the template manager keeps the template.
template <class T>
T* named(const std::string& name)
{
    auto* t = new T();
    t->setName(name);
    t->release(); // the template manager holds it
    return t;
}

class SoldierTriggers : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // A logger an earlier test of this program registered is gone by now.
        qz::setEventLog(nullptr);
        server.init();
        server.setStatus(1);
        // The clock stands at 100 for the whole test. Times of item actions are measured against
        // it, so 99 means one second ago.
        server.setWorldTime(100.0f);
        player = players.add(3);
        player->setTeam(1);
        player->setIsAlive(true);

        // The soldier template has a fixed name and outlives a single test, so it is looked up
        // first and created only when absent.
        auto* soldierT = mox2::world::objectTemplateManager->getTemplate("TriggerRealSoldier")
                             ? static_cast<mox2::world::QZSoldierTemplate*>(
                                   mox2::world::objectTemplateManager->getTemplate("TriggerRealSoldier"))
                             : named<mox2::world::QZSoldierTemplate>("TriggerRealSoldier");
        soldierT->setItemContainerType(2);
        // The counter gives the weapon templates new names in each test, so ammunition settings
        // changed by one test do not reach the next. The pistol reuses the number raised here.
        rifleT = named<mox2::world::HandFireArmsTemplate>("TriggerRifle" + std::to_string(++s_count));
        rifleT->setItemIndex(3);
        // The two weapons name the same shell in different ways: the rifle as its projectile, the
        // pistol as its alternate ammunition and in lower case. The drop test needs both.
        rifleT->projectileTemplate = "TriggerShell";
        rifleT->magSize = 5;
        rifleT->numOfMag = 1;
        pistolT = named<mox2::world::HandFireArmsTemplate>("TriggerPistol" + std::to_string(s_count));
        pistolT->setItemIndex(2);
        pistolT->alternateAmmoTemplate = "triggershell";
        pistolT->magSize = 5;
        pistolT->numOfMag = 1;
        shellT = static_cast<mox2::world::SimpleObjectTemplate*>(
            mox2::world::objectTemplateManager->getTemplate("TriggerShell"));
        if (!shellT)
            shellT = named<mox2::world::SimpleObjectTemplate>("TriggerShell");

        soldier = static_cast<mox2::world::QZSoldier*>(soldierT->createObject());
        soldier->init();
        rifle = make<mox2::world::FireArms>(rifleT, Vec3());
        pistol = make<mox2::world::FireArms>(pistolT, Vec3());
        soldier->addItem(rifle, 3);
        soldier->addItem(pistol, 2);
        // Makes the rifle in slot 3 the active weapon, while the pistol in slot 2 is only carried.
        soldier->enableItem(3);
        soldier->enter(player, false);
        // Both magazines hold fewer than their five rounds, so a pickup has room to show as one
        // round more.
        rifle->setAmmoInActiveMag(2);
        pistol->setAmmoInActiveMag(1);
    }
    // The soldier is left and the player's vehicle cleared before anything is destroyed, so the
    // player does not keep a pointer to a dead soldier. The grid is still the global manager here,
    // so destroyObjects runs on it.
    void TearDown() override
    {
        soldier->exit(false);
        player->setVehicle(nullptr, -1);
        for (IObject* object : made)
            object->destroy();
        soldier->destroy();
        mox2::world::objectManager->destroyObjects();
    }
    // The cast is unchecked: O has to match what the template creates. The object is recorded in
    // made, so callers must not destroy it themselves.
    template <class O>
    O* make(const mox2::world::IObjectTemplate* t, const Vec3& position)
    {
        IObject* object = t->createObject();
        object->init();
        object->setAbsolutePosition(position);
        made.push_back(object);
        return static_cast<O*>(object);
    }
    // Loose ammunition of the shell template's name at position.
    IObject* shell(const Vec3& position, bool converts = true)
    {
        // This is a setting of the shared template and not of the one object, so it holds for
        // earlier shells as well and is set again at each call.
        shellT->setCanConvertToAmmo(converts);
        IObject* object = make<IObject>(shellT, position);
        grid.listed.push_back(object);
        return object;
    }

    // Shared by all tests of the fixture, since a member of the fixture object would start at 0
    // again for each test.
    static inline int s_count = 0;
    ListedGrid grid;
    gametest::RecordingServer server;
    gametest::Players players;
    qz::QZPlayer* player = nullptr;
    mox2::world::QZSoldier* soldier = nullptr;
    mox2::world::HandFireArmsTemplate* rifleT = nullptr;
    mox2::world::HandFireArmsTemplate* pistolT = nullptr;
    mox2::world::SimpleObjectTemplate* shellT = nullptr;
    mox2::world::FireArms* rifle = nullptr;
    mox2::world::FireArms* pistol = nullptr;
    std::vector<IObject*> made;
};

TEST_F(SoldierTriggers, AlternativeFireTakesLooseAmmunitionIntoTheActiveWeapon)
{
    // Each row after the first changes one condition of the row that succeeds. There the rifle
    // goes from 2 rounds to 3; elsewhere it stays at 2. The last action at -99999 is long past,
    // while 99 is too recent for a clock at 100.
    struct Case {
        const char* what;
        bool pickup;
        Vec3 at;
        bool converts;
        float lastAction;
        int rifleAfter;
    };
    const Case cases[] = {
        {"near, named, convertible", true, Vec3(1.0f, 0.0f, 0.0f), true, -99999.0f, 3},
        {"the weapon takes no ammunition", false, Vec3(1.0f, 0.0f, 0.0f), true, -99999.0f, 2},
        {"too far", true, Vec3(3.0f, 0.0f, 0.0f), true, -99999.0f, 2},
        {"not convertible", true, Vec3(1.0f, 0.0f, 0.0f), false, -99999.0f, 2},
        {"an item action 1 s ago", true, Vec3(1.0f, 0.0f, 0.0f), true, 99.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shells of earlier cases live until TearDown, so they are taken off the list to keep them
        // from being found again.
        grid.listed.clear();
        rifle->setAmmoInActiveMag(2);
        rifleT->altFireAmmoPickup = c.pickup;
        rifleT->preservePickedUpProjectile = false;
        player->setLastItemActionTime(c.lastAction);
        shell(c.at, c.converts);
        server.checkPlayerTriggers(player, pressed({mox2::io::PIAltFire}));
        EXPECT_EQ(rifle->getAmmoInActiveMag(), c.rifleAfter);
        EXPECT_EQ(pistol->getAmmoInActiveMag(), 1) << "only the active weapon";
    }
}

TEST_F(SoldierTriggers, DropSwapsToANearKitOfTheSoldiersKindElseFillsEveryWeaponNamingTheAmmunition)
{
    // No kit is listed yet, so the drop key falls through to the ammunition: the rifle goes from 2
    // to 3 and the pistol from 1 to 2.
    shell(Vec3(0.5f, 0.0f, 0.0f));
    server.checkPlayerTriggers(player, pressed({mox2::io::PIDrop}));
    EXPECT_EQ(rifle->getAmmoInActiveMag(), 3);
    EXPECT_EQ(pistol->getAmmoInActiveMag(), 2) << "names compare without case";

    auto* kitT = named<mox2::world::KitTemplate>("TriggerKit" + std::to_string(s_count));
    auto* kit = make<mox2::world::Kit>(kitT, Vec3(0.0f, 0.0f, 1.0f));
    grid.listed.push_back(kit);
    kit->updateFlags(0x200, 0);
    // The soldier's container type is 2, so type 5 marks a kit he cannot take.
    kit->setItemType(5);
    server.calls.clear();
    server.checkPlayerTriggers(player, pressed({mox2::io::PIDrop}));
    EXPECT_TRUE(server.calls.empty()) << "a kit of another kind is left";
    EXPECT_EQ(rifle->getAmmoInActiveMag(), 3) << "a kit near keeps the ammunition for later";

    kit->setItemType(2);
    // The clock has not moved since the two earlier presses, yet this one succeeds, so neither
    // taking ammunition with the drop key nor meeting a foreign kit starts the waiting time.
    server.checkPlayerTriggers(player, pressed({mox2::io::PIDrop}));
    EXPECT_EQ(server.calls, std::vector<std::string>{"handlePickup"});
    EXPECT_FLOAT_EQ(static_cast<float>(player->getLastItemActionTime()), 100.0f);
    // The swap was noted at 100 and the clock is still 100, so no time has passed and the number
    // of calls stays at 1.
    server.checkPlayerTriggers(player, pressed({mox2::io::PIDrop}));
    EXPECT_EQ(server.calls.size(), 1u) << "one item action in two seconds";
}

} // namespace
