// Supply depots: the give schedule and stocks of ammunition, the healing
// and its used share, who is served (team, reach, seats), vehicle repairs by
// type, a destroyed depot, the update phase, reset and registration.
#include <gtest/gtest.h>

#include "RoundTestSupport.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/vehicles/PlayerControlObject.h"

namespace roundtest {
namespace {

class SupplyDepotTest : public RoundTest {
protected:
    SupplyDepotTemplate* depotTemplate()
    {
        // The running number keeps template names distinct when one test makes several depots;
        // weapon() draws from the same counter.
        return makeTemplate<SupplyDepotTemplate>("depot" + std::to_string(m_templates++));
    }
    SupplyDepot* depot(const SupplyDepotTemplate* t, const Vec3& position = Vec3())
    {
        auto* d = own(static_cast<SupplyDepot*>(t->createObject()));
        d->setAbsolutePosition(position);
        return d;
    }
    // Gives the holder a weapon for one ammunition type. `room` limits how much it accepts, while
    // `offered` records what the depot tried to hand over, so a test can tell the two apart.
    RoomWeapon* weapon(Body* holder, int ammoType, int room)
    {
        auto* t = makeTemplate<FireArmsTemplate>("gun" + std::to_string(m_templates++));
        t->ammoType = ammoType;
        auto* w = own(new RoomWeapon(t, room));
        holder->weapons.push_back(w);
        return w;
    }
    CappedArmor* armor(IObject* object, float hp, float max)
    {
        auto* a = new CappedArmor(hp, max);
        object->setComponent(IID_IArmor, a);
        // The object keeps the armour after this release, so the returned pointer stays usable as
        // long as the object holds the component. The caller must not release it.
        a->release();
        return a;
    }
    void clearPlayers()
    {
        // The manager is given raw pointers, so each player is taken out of it before clear()
        // destroys the records that own them.
        for (auto& record : m_records)
            m_players->removePlayer(record.get());
        m_records.clear();
    }

    int m_templates = 0;
};

TEST_F(SupplyDepotTest, AmmunitionIsGivenAtItsRateFromItsStock)
{
    SupplyDepotTemplate* t = depotTemplate();
    t->addAmmoType(1, 10.0f, 1.0f, 0.0f);  // one unit a second
    t->addAmmoType(2, 3.0f, 10.0f, 0.0f);  // five an update from a stock of three
    t->addAmmoType(3, -1.0f, 4.0f, 0.0f);  // unlimited
    t->addAmmoType(4, -5.0f, 10.0f, 1.0f); // a stock set below 0 counts as empty
    // A healing rate of 0 keeps this test to ammunition alone.
    t->setHealth(-1.0f, 0.0f, 0.0f);
    SupplyDepot* d = depot(t);
    Body* soldier = body(&soldierTemplate, Vec3(1.0f, 0.0f, 0.0f), 1);
    player(1, soldier);
    RoomWeapon* slow = weapon(soldier, 1, 100);
    RoomWeapon* small = weapon(soldier, 2, 2);
    RoomWeapon* endless = weapon(soldier, 3, 100);
    RoomWeapon* negative = weapon(soldier, 4, 100);
    RoomWeapon* other = weapon(soldier, 5, 100);

    d->update(0.5f);
    // Each count is rate x 0.5 s in whole units: 10 a second gives 5 and 4 a second gives 2, while
    // 1 a second gives only half a unit, so 0 for now. The fourth type would also come to 5, but
    // its empty stock makes it 0.
    EXPECT_EQ(d->giveCounts(), (std::vector<int>{0, 5, 2, 0}));
    EXPECT_EQ(d->ammoStock(), (std::vector<float>{10.0f, 1.0f, -1.0f, 0.0f}))
        << "stock 3 offered whole, the weapon took 2";
    d->update(0.5f);
    // The two halves of the first type now make one unit, which leaves its stock at 9. The second
    // weapon is full, so the 1 offered to it is not taken and that stock stays at 1.
    EXPECT_EQ(d->giveCounts(), (std::vector<int>{1, 5, 2, 0}));
    EXPECT_EQ(d->ammoStock(), (std::vector<float>{9.0f, 1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(slow->offered, std::vector<int>{1});
    EXPECT_EQ(small->offered, (std::vector<int>{3, 1}));
    EXPECT_EQ(endless->offered, (std::vector<int>{2, 2}));
    EXPECT_TRUE(negative->offered.empty());
    EXPECT_TRUE(other->offered.empty());
    // The unit just given used up both halves, so nothing is carried into the next update.
    EXPECT_FLOAT_EQ(d->giveTimers()[0], 0.0f);
}

TEST_F(SupplyDepotTest, HealingPaysOnlyWhatTheSoldierLacked)
{
    // `rate` is in hit points a second, so 50 offers 25 in each update. In the first row the
    // soldier lacks only 10, so the stock goes from 50 to 40 and the second update takes nothing.
    // In the refill row the 10 in stock and two refills of 1 all reach the soldier, 12 in total
    // with 0 left, so the refill must come before the healing within an update.
    struct Case {
        const char* name;
        float amount, rate, refill, hp;
        float hpAfter;
        int stockAfter;
    };
    // Two updates of 0.5 s each; maximum hit points 100.
    const Case cases[] = {
        {"lacking 10 of a heal of 25", 50.0f, 50.0f, 0.0f, 90.0f, 100.0f, 40},
        {"unlimited stock", -1.0f, 50.0f, 0.0f, 90.0f, 100.0f, -1},
        {"rate 0 never heals", 50.0f, 0.0f, 0.0f, 90.0f, 90.0f, 50},
        {"refill of 2 a second adds 1 an update", 10.0f, 20.0f, 4.0f, 0.0f, 12.0f, 0},
        {"the default refill adds nothing", 10.0f, 20.0f, 0.25f, 0.0f, 10.0f, 0},
        {"a stock below 0 counts as empty", -5.0f, 20.0f, 0.0f, 50.0f, 50.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplyDepotTemplate* t = depotTemplate();
        t->setHealth(c.amount, c.rate, c.refill);
        SupplyDepot* d = depot(t);
        Body* soldier = body(&soldierTemplate, Vec3(), 1);
        CappedArmor* a = armor(soldier, c.hp, 100.0f);
        player(1, soldier);
        d->update(0.5f);
        d->update(0.5f);
        EXPECT_FLOAT_EQ(a->getHitPoints(), c.hpAfter);
        EXPECT_EQ(d->healthStock(), c.stockAfter);
        // A soldier at full health must not lead to a negative amount, which would take hit points
        // away and add to the stock.
        for (float amount : a->healed)
            EXPECT_GE(amount, 0.0f);
        // The soldiers of all rows stand at the origin, within reach of every depot made here, so
        // one left over would draw on the next row's stock.
        clearPlayers();
    }
}

TEST_F(SupplyDepotTest, OnlyTheServedTeamInReachAndOnFootIsServed)
{
    // Being seated normally rules a soldier out. The exception is a depot that is carried by the
    // same vehicle, which serves the soldiers in it.
    enum Seat { OnFoot, InVehicle, InDepotsVehicle };
    struct Case {
        const char* name;
        int depotTeam, playerTeam;
        float distance;
        Seat seat;
        bool alive;
        bool served;
    };
    // Team 0 serves any team, other depots only their own. The two distance rows enclose the
    // default radius of 2 and show that the limit itself is still in reach.
    const Case cases[] = {
        {"team 0 serves team 2", 0, 2, 1.0f, OnFoot, true, true},
        {"team 1 ignores team 2", 1, 2, 1.0f, OnFoot, true, false},
        {"exactly at the radius", 1, 1, 2.0f, OnFoot, true, true},
        {"beyond the radius", 1, 1, 2.5f, OnFoot, true, false},
        {"a dead player", 0, 1, 1.0f, OnFoot, false, false},
        {"seated in another vehicle", 0, 1, 0.0f, InVehicle, true, false},
        {"seated in the depot's own vehicle", 0, 1, 0.0f, InDepotsVehicle, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplyDepotTemplate* t = depotTemplate();
        t->setTeam(c.depotTeam);
        // 2 a second over 0.5 s makes one hit point, so a served soldier goes from 50 to 51, and
        // the unlimited stock can't be the reason for a refusal.
        t->setHealth(-1.0f, 2.0f, 0.0f); // one hit point an update
        SupplyDepot* d = depot(t, Vec3(100.0f, 0.0f, 0.0f));
        Body* soldier = body(&soldierTemplate, Vec3(100.0f + c.distance, 0.0f, 0.0f), c.playerTeam);
        CappedArmor* a = armor(soldier, 50.0f, 100.0f);
        if (c.seat != OnFoot) {
            Body* vehicle = body(&vehicleTemplate, Vec3(100.0f, 0.0f, 0.0f), c.playerTeam);
            vehicle->addChild(soldier);
            if (c.seat == InDepotsVehicle)
                vehicle->addChild(d);
        }
        player(c.playerTeam, soldier, c.alive);
        d->update(0.5f);
        EXPECT_FLOAT_EQ(a->getHitPoints(), c.served ? 51.0f : 50.0f);
        clearPlayers();
    }
}

TEST_F(SupplyDepotTest, VehiclesOfListedTypesAreRepairedAndReloaded)
{
    auto* jeepTemplate = new BodyTemplate(CID_PlayerControlObjectTemplate);
    // addVehicleType refers to templates by name, so both templates are named before the depot is
    // set up. The depot itself compares template ids, as the hasVehicleType checks show.
    jeepTemplate->setName("jeep");
    jeepTemplate->release();
    auto* tankTemplate = new BodyTemplate(CID_PlayerControlObjectTemplate);
    tankTemplate->setName("tank");
    tankTemplate->release();
    SupplyDepotTemplate* t = depotTemplate();
    t->setTeam(1);
    t->setWorkOnVehicles(true);
    t->setWorkOnSoldiers(false);
    // This entry is resolved to type -1 and keeps its place in the list, so the jeep's stock is at
    // index 1 and this one, at index 0, must stay at 100.
    t->addVehicleType("nothing", 100.0f, 100.0f, 0.0f);
    // Unlike healing and ammunition, the repair rate is an amount for each update and is not
    // scaled by time: 3 in the first update, then the 2 left of 5, which takes the jeep from 60 to
    // 65.
    t->addVehicleType("jeep", 5.0f, 3.0f, 0.0f);
    t->addAmmoType(6, -1.0f, 2.0f, 0.0f);
    SupplyDepot* d = depot(t);
    EXPECT_TRUE(d->hasVehicleType(static_cast<int>(jeepTemplate->getId())));
    EXPECT_TRUE(d->hasVehicleType(-1)) << "a name that names no template";

    struct Vehicle {
        const char* name;
        const SimpleObjectTemplate* t;
        int team;
        float distance;
        bool mounted;
        float hpAfter;
    };
    const Vehicle vehicles[] = {
        {"a jeep of the team", jeepTemplate, 1, 1.0f, false, 65.0f},
        {"a tank is not listed", tankTemplate, 1, 1.0f, false, 60.0f},
        {"an enemy jeep", jeepTemplate, 2, 1.0f, false, 60.0f},
        {"a jeep out of reach", jeepTemplate, 1, 3.0f, false, 60.0f},
        {"a jeep carried by another object", jeepTemplate, 1, 1.0f, true, 60.0f},
    };
    std::vector<std::pair<CappedArmor*, RoomWeapon*>> made;
    for (const Vehicle& v : vehicles) {
        Body* vehicle = body(v.t, Vec3(v.distance, 0.0f, 0.0f), v.team);
        // A vehicle with a parent is left out of both repairs and reloads, even though its type,
        // team and distance would all do.
        if (v.mounted)
            body(&vehicleTemplate, Vec3(v.distance, 0.0f, 0.0f), v.team)->addChild(vehicle);
        // These vehicles have no players; being registered as control objects is how the depot
        // gets to see them.
        objectManager->addPco(vehicle);
        made.emplace_back(armor(vehicle, 60.0f, 100.0f), weapon(vehicle, 6, 100));
    }
    d->update(0.5f);
    d->update(0.5f);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(vehicles[i].name);
        EXPECT_FLOAT_EQ(made[i].first->getHitPoints(), vehicles[i].hpAfter);
        // The first two rows are the jeep and the tank, so this check depends on the order of the
        // table. Each is offered ammunition in both updates, 2 a second x 0.5 s = 1 unit at a
        // time.
        EXPECT_EQ(made[i].second->offered.size(), i == 0 || i == 1 ? 2u : 0u) << "reloads need no listed type";
    }
    EXPECT_FLOAT_EQ(d->vehicleStock()[1], 0.0f) << "3 then the 2 left";
    EXPECT_FLOAT_EQ(d->vehicleStock()[0], 100.0f);
}

TEST_F(SupplyDepotTest, AnAbandonedVehicleWhoseTimeRanOutIsNotRepaired)
{
    auto* boatTemplate = makeTemplate<PlayerControlObjectTemplate>("boat");
    SupplyDepotTemplate* t = depotTemplate();
    t->setWorkOnVehicles(true);
    // The stock is unlimited and the rate is 4 for each update, so one update takes a repaired
    // boat from 50 to 54.
    t->addVehicleType("boat", -1.0f, 4.0f, 0.0f);
    SupplyDepot* d = depot(t);
    struct Case {
        const char* name;
        float timeToLiveUnused; // < -1: never set
        float hpAfter;
    };
    const Case cases[] = {
        {"never abandoned", -2.0f, 54.0f},
        {"time left", 30.0f, 54.0f},
        {"time run out", 0.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* boat = own(static_cast<PlayerControlObject*>(boatTemplate->createObject()));
        // Values below -1 exist only in this table: the call is skipped and the boat keeps the
        // value it was created with.
        if (c.timeToLiveUnused >= -1.0f)
            boat->setTimeToLiveUnused(c.timeToLiveUnused);
        CappedArmor* a = armor(boat, 50.0f, 100.0f);
        objectManager->addPco(boat);
        d->update(0.5f);
        EXPECT_FLOAT_EQ(a->getHitPoints(), c.hpAfter);
        // Each boat is unregistered again, so the next row's update deals with its own boat alone.
        objectManager->removePco(boat);
    }
}

TEST_F(SupplyDepotTest, ADestroyedDepotNeitherRefillsNorGives)
{
    SupplyDepotTemplate* t = depotTemplate();
    // An intact depot would hand out 10 x 0.5 = 5 units here, so the zero count below can come
    // only from the destroyed armour.
    t->addAmmoType(1, 10.0f, 10.0f, 100.0f);
    t->setHealth(10.0f, 20.0f, 4.0f);
    SupplyDepot* d = depot(t);
    auto* own = new worldtest::BasicArmor();
    own->destroyed = true;
    d->setComponent(IID_IArmor, own);
    own->release();
    Body* soldier = body(&soldierTemplate, Vec3(), 1);
    CappedArmor* a = armor(soldier, 50.0f, 100.0f);
    RoomWeapon* w = weapon(soldier, 1, 100);
    player(1, soldier);
    d->update(0.5f);
    EXPECT_EQ(d->giveCounts(), std::vector<int>{0});
    EXPECT_TRUE(w->offered.empty());
    EXPECT_FLOAT_EQ(a->getHitPoints(), 50.0f);
    // With this refill an intact depot would add 1 in the update, so an unchanged 10 shows that
    // refilling stops too, not just giving.
    EXPECT_EQ(d->healthStock(), 10);
}

TEST_F(SupplyDepotTest, UpdatesRunEachIntervalFromARandomPhaseAndResetKeepsTheGiveCounts)
{
    SupplyDepotTemplate* t = depotTemplate();
    t->addAmmoType(1, 20.0f, 4.0f, 0.0f);
    t->setHealth(30.0f, 20.0f, 0.0f);
    t->addVehicleType("jeep", 8.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(t->getUpdateInterval(), 0.5f);
    SupplyDepot* d = depot(t);
    EXPECT_EQ(objectManager->getSupplyDepotMap().count(d->m_id), 1u);
    EXPECT_TRUE(d->m_flags & OF_HAS_UPDATE);
    // The timer starts at a random point within one interval, so the test can check only its range
    // and must read the value before working with it.
    EXPECT_GT(d->updateTimer(), 0.0f);
    EXPECT_LE(d->updateTimer(), 0.5f);

    Body* soldier = body(&soldierTemplate, Vec3(), 1);
    armor(soldier, 0.0f, 100.0f);
    weapon(soldier, 1, 1);
    player(1, soldier);
    const float phase = d->updateTimer();
    // This step brings the timer to exactly 0.5 whatever the phase was. Reaching the interval is
    // not enough, so nothing is given until the next 0.01 passes it.
    d->handleUpdate(0.5f - phase, 3);
    EXPECT_EQ(d->giveCounts(), std::vector<int>{0}) << "an update needs more than one interval";
    d->handleUpdate(0.01f, 3);
    EXPECT_EQ(d->giveCounts(), std::vector<int>{2});
    // Only the interval is subtracted, so the excess of 0.01 counts towards the next update.
    EXPECT_NEAR(d->updateTimer(), 0.01f, 1e-5f);
    // 4 a second x 0.5 s gives a count of 2, but the weapon has room for 1, so the stock drops
    // from 20 to 19. The healing takes 20 x 0.5 = 10 from its stock of 30.
    EXPECT_FLOAT_EQ(d->ammoStock()[0], 19.0f);
    EXPECT_EQ(d->healthStock(), 20);

    // Stocks return to the template's amounts and the give timers to 0, while the counts of the
    // last update stay as they were.
    d->reset();
    EXPECT_EQ(d->giveCounts(), std::vector<int>{2});
    EXPECT_EQ(d->ammoStock(), std::vector<float>{20.0f});
    EXPECT_EQ(d->giveTimers(), std::vector<float>{0.0f});
    EXPECT_EQ(d->healthStock(), 30);
    EXPECT_EQ(d->vehicleStock(), std::vector<float>{8.0f});

    // destroy() takes the depot out of the manager's map, which it had entered when it was
    // created.
    d->destroy();
    EXPECT_EQ(objectManager->getSupplyDepotMap().count(d->m_id), 0u);
}

TEST_F(SupplyDepotTest, MenuIconsFollowTheServiceTheDepotWouldGive)
{
    auto* jeepTemplate = new BodyTemplate(CID_PlayerControlObjectTemplate);
    jeepTemplate->setName("iconJeep");
    jeepTemplate->release();
    SupplyDepotTemplate* t = depotTemplate();
    t->setTeam(1);
    t->setWorkOnVehicles(true);
    t->addVehicleType("iconJeep", 5.0f, 3.0f, 0.0f);
    t->addAmmoType(6, -1.0f, 2.0f, 0.0f);
    SupplyDepot* d = depot(t);

    Body* walker = body(&soldierTemplate, Vec3(1.0f, 0.0f, 0.0f), 1);
    weapon(walker, 6, 10);
    qz::QZPlayer* onFoot = player(1, walker);
    // No update has run and the soldier has no armour, so the icon depends on whether the depot
    // would serve this player, not on missing hit points.
    EXPECT_TRUE(d->showHealIconInMenu(onFoot));
    EXPECT_TRUE(d->showAmmoIconInMenu(onFoot));
    EXPECT_FALSE(d->showRepairIconInMenu(onFoot));

    Body* driverBody = body(&soldierTemplate, Vec3(50.0f, 0.0f, 0.0f), 1);
    Body* jeep = body(jeepTemplate, Vec3(1.5f, 0.0f, 0.0f), 1);
    qz::QZPlayer* driver = player(1, jeep);
    // The player's vehicle is the jeep, 1.5 from the depot, while the soldier's own body is 50
    // away. The repair icon is judged by the jeep and its listed type.
    driver->setSoldierVehicle(driverBody);
    EXPECT_TRUE(d->showRepairIconInMenu(driver));
    EXPECT_FALSE(d->showHealIconInMenu(driver)) << "seated elsewhere";
    EXPECT_FALSE(d->showAmmoIconInMenu(driver)) << "the jeep has no weapon of the depot";
    weapon(jeep, 6, 10);
    // For a driver the weapons of the vehicle count: with one of type 6 on the jeep, the icon
    // appears.
    EXPECT_TRUE(d->showAmmoIconInMenu(driver));

    // This soldier stands right at the depot, so distance can't explain the refused heal icon; the
    // team does.
    qz::QZPlayer* enemy = player(2, body(&soldierTemplate, Vec3(), 2));
    EXPECT_FALSE(d->showHealIconInMenu(enemy));
    EXPECT_FALSE(d->showAmmoIconInMenu(enemy));
}

} // namespace
} // namespace roundtest
