#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

#include "KnowledgeFakes.h"
#include "ScoutCars.h"

#include "engine/world/tests/PlayerFakes.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace knowledgetest;
namespace world = vorn::mox2::world;

namespace {

class Occupancy : public ::testing::Test {
protected:
    ScoutCar scoutCar(int passengerCount = 2) { return cars.build(passengerCount); }
    void occupy(world::PlayerControlObject* pco) { cars.occupy(pco); }

    PoolScope pool;
    FakeAITimer timer;
    FakeAISettings settings;
    // Outlives the soldier among the cars' roots.
    std::unique_ptr<world::QZSoldierTemplate, void (*)(world::QZSoldierTemplate*)> soldierTemplate{
        new world::QZSoldierTemplate(), [](world::QZSoldierTemplate* t) { t->release(); }};
    ScoutCars cars; // side 1's, after what its AI objects need
    world::PlayerManager& players = cars.players;
};

} // namespace

TEST_F(Occupancy, SeatsWalkInOrderAndAnswerForTheWholeVehicle)
{
    struct Case {
        const char* name;
        bool driver, first, second;
        bool free;
        int freeSeat; // index of the seat found
        bool occupied;
    };
    const Case cases[] = {
        {"empty", false, false, false, true, 0, false},
        {"first seat taken", false, true, false, true, 1, true},
        {"both seats taken", false, true, true, false, -1, true},
        {"only the driver", true, false, false, true, 0, true},
        {"second seat taken", false, false, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoutCar car = scoutCar();
        if (c.driver)
            occupy(car.driver);
        if (c.first)
            occupy(car.passengers[0]);
        if (c.second)
            occupy(car.passengers[1]);

        EXPECT_TRUE(doIHavePassengerPositions(car.record));
        EXPECT_FALSE(doIHavePassengerPositions(car.seatRecords[0]));
        // Asked with the vehicle's record or a seat's, the same seat.
        for (Information* asking : {car.record, car.seatRecords[0], car.seatRecords[1]}) {
            unsigned handle = 12345;
            EXPECT_EQ(doIHaveFreePassengerPositions(asking, 1, handle), c.free);
            EXPECT_EQ(handle, c.freeSeat < 0 ? 12345u : car.seatHandles[static_cast<std::size_t>(c.freeSeat)]);
        }
        for (unsigned handle : {static_cast<unsigned>(car.ai->getInformation(1)), car.seatHandles[0], car.seatHandles[1]})
            EXPECT_EQ(vehicleOccupied(handle, 1), c.occupied);
    }
}

TEST_F(Occupancy, PassengersOtherThanTheAskingSeat)
{
    ScoutCar car = scoutCar();
    bool ok = true;
    EXPECT_FALSE(amICarryingAnyPassengers(car.seatRecords[0], 1, ok));
    EXPECT_TRUE(ok);
    // Only the asking seat is taken: nobody else is carried.
    occupy(car.passengers[0]);
    EXPECT_FALSE(amICarryingAnyPassengers(car.seatRecords[0], 1, ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(amICarryingAnyPassengers(car.seatRecords[1], 1, ok));
    EXPECT_TRUE(amICarryingAnyPassengers(car.record, 1, ok));
    EXPECT_TRUE(ok);
    // A seat without a unit view makes the answer untrustworthy; the flag is
    // never set again.
    car.seatRecords[1]->removePlugIn(IPTUnit);
    EXPECT_FALSE(amICarryingAnyPassengers(car.seatRecords[0], 1, ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(amICarryingAnyPassengers(car.record, 1, ok));
    EXPECT_FALSE(ok);

    // A vehicle without further seats.
    ScoutCar bike = scoutCar(0);
    occupy(bike.driver);
    ok = true;
    EXPECT_FALSE(amICarryingAnyPassengers(bike.record, 1, ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(doIHavePassengerPositions(bike.record));
    unsigned handle = 7;
    EXPECT_FALSE(doIHaveFreePassengerPositions(bike.record, 1, handle));
    EXPECT_EQ(handle, 7u);
    EXPECT_TRUE(vehicleOccupied(static_cast<unsigned>(bike.ai->getInformation(1)), 1));
}

TEST_F(Occupancy, MissingRecordsEndOrSkipTheWalk)
{
    ScoutCar car = scoutCar();
    occupy(car.passengers[1]);
    const unsigned vehicle = static_cast<unsigned>(car.ai->getInformation(1));
    EXPECT_TRUE(vehicleOccupied(vehicle, 1));
    // Side 3 has no seat records: the occupancy walk ends at the first
    // seat, the free-seat search finds none, the passenger count is not to
    // be trusted.
    EXPECT_FALSE(vehicleOccupied(vehicle, 3));
    unsigned handle = 0;
    EXPECT_FALSE(doIHaveFreePassengerPositions(car.record, 3, handle));
    EXPECT_EQ(handle, 0u);
    bool ok = true;
    amICarryingAnyPassengers(car.record, 3, ok);
    EXPECT_FALSE(ok);

    // Without the vehicle's own unit view the seats are not asked; handles
    // that name nothing.
    car.record->removePlugIn(IPTUnit);
    EXPECT_FALSE(vehicleOccupied(vehicle, 1));
    EXPECT_FALSE(vehicleOccupied(kNoHandle, 1));
    EXPECT_FALSE(vehicleOccupied(0, 1));
    // A record of no object has no vehicle.
    InformationDummy spot(Vec3(), 1, 0);
    ok = true;
    EXPECT_FALSE(amICarryingAnyPassengers(&spot, 1, ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(doIHaveFreePassengerPositions(&spot, 1, handle));
    EXPECT_FALSE(doIHavePassengerPositions(&spot));
}

TEST_F(Occupancy, SamePrimaryObjectBySide)
{
    ScoutCar one = scoutCar();
    ScoutCar two = scoutCar();
    InformationDummy spot(Vec3(), 1, 0), otherSpot(Vec3(1.0f, 0.0f, 0.0f), 2, 0);
    const struct {
        Information *a, *b;
        int side;
        bool same;
    } cases[] = {
        {one.seatRecords[0], one.record, 1, true},
        {one.seatRecords[0], one.seatRecords[1], 1, true},
        {one.record, one.record, 1, true},
        {one.seatRecords[0], two.seatRecords[0], 1, false},
        {one.record, two.record, 1, false},
        {one.record, nullptr, 1, false},
        {nullptr, nullptr, 1, false},
        // Another side's records of the same vehicle.
        {one.seatRecords[0], one.record, 2, false},
        // Records of no object: both without a vehicle, the same.
        {&spot, &otherSpot, 1, true},
        {&spot, one.record, 1, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(samePrimaryObject(cases[i].a, cases[i].b, cases[i].side), cases[i].same) << "case " << i;
}

TEST_F(Occupancy, PlayersOnFootInVehiclesAndUnknown)
{
    ScoutCar car = scoutCar();
    car.driver->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    auto* soldier = new world::QZSoldier(soldierTemplate.get());
    cars.roots.push_back(soldier);

    worldtest::FakePlayer onFoot("onFoot", 1, 1), driving("driving", 2, 1), nothing("nothing", 3, 2);
    onFoot.vehicle = soldier;
    driving.vehicle = car.driver;
    for (worldtest::FakePlayer* p : {&onFoot, &driving, &nothing})
        players.addPlayer(p);

    InformationDummy there(Vec3(3.0f, 4.0f, 0.0f), 1, 0);
    const struct {
        int id;
        bool soldier;
        unsigned handle;
        bool fartherThan5, fartherThan4;
    } cases[] = {
        {1, true, kNoHandle, false, true}, // a soldier without an AI object, at the origin too
        {2, false, static_cast<unsigned>(car.ai->getInformation(1)), false, true},
        {3, false, kNoHandle, true, true},
        {-1, false, kNoHandle, true, true},
        {99, false, kNoHandle, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(amISoldier(c.id), c.soldier);
        EXPECT_EQ(getPlayerAIHandle(c.id), c.handle);
        EXPECT_EQ(botPlayerDistance(c.id, &there, 5.0f), c.fartherThan5);
        EXPECT_EQ(botPlayerDistance(c.id, &there, 4.99f), c.fartherThan4);
    }
    // The player's own team decides whose record is answered.
    const int known = car.ai->createInformation(2);
    ASSERT_NE(known, -1);
    driving.team = 2;
    EXPECT_EQ(getPlayerAIHandle(2), static_cast<unsigned>(known));
    for (worldtest::FakePlayer* p : {&onFoot, &driving, &nothing})
        players.removePlayer(p);
}
