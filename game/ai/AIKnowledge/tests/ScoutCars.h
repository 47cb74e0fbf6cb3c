#pragma once
// Scout cars as the demo's, built from the landed vehicle objects: the
// driver's position with its seat, and passenger positions with theirs below
// it. Every position has an AI object with a unit plug-in (the driver's
// primary, the passengers' secondary) of the cars' side, and the asking
// side's record of it, with its unit view. The pool, timer and settings the
// AI objects need belong to the user, and must outlive the cars.

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace knowledgetest {

namespace world = vorn::mox2::world;

struct ScoutCar {
    world::PlayerControlObject* driver;
    std::vector<world::PlayerControlObject*> passengers;
    AIObject* ai;
    Information* record; // the asking side's
    std::vector<Information*> seatRecords;
    std::vector<unsigned> seatHandles;

    unsigned handle() const { return static_cast<unsigned>(ai->getHandle(record)); }
};

class ScoutCars {
public:
    // Cars of side, known to asking (the same side: its real records).
    explicit ScoutCars(int side = 1, int asking = 1) : m_side(side), m_asking(asking)
    {
        registerWorldModules();
        seatTemplate.m_secondary = true;
        vehicleTemplate.addPlugIn(new AITemplateUnit());
        seatTemplate.addPlugIn(new AITemplateUnit());
        world::playerManager = &players;
    }
    ~ScoutCars()
    {
        world::playerManager = nullptr;
        // A release frees the root alone; the tree's children go with the
        // destroy, as the object manager's do.
        for (world::IObject* o : roots)
            o->immediateDestroy();
        positionTemplate->release();
        chairTemplate->release();
    }
    ScoutCars(const ScoutCars&) = delete;
    ScoutCars& operator=(const ScoutCars&) = delete;

    ScoutCar build(int passengerCount = 2, const Vec3& at = Vec3())
    {
        ScoutCar car;
        car.driver = position();
        car.driver->setAbsolutePosition(at);
        roots.push_back(car.driver);
        std::vector<AIObject*> seats;
        for (int i = 0; i < passengerCount; ++i) {
            world::PlayerControlObject* p = position();
            car.driver->addChild(p);
            car.passengers.push_back(p);
            seats.push_back(attach(seatTemplate, p));
        }
        car.ai = attach(vehicleTemplate, car.driver);
        car.ai->init(); // collects the seats in order
        car.record = resolveInformation(static_cast<std::uint32_t>(known(car.ai)));
        EXPECT_NE(dynamic_cast<IPIUnit*>(car.record->getPlugIn(IPTUnit)), nullptr);
        for (AIObject* seat : seats) {
            seat->init();
            car.seatHandles.push_back(static_cast<unsigned>(known(seat)));
            car.seatRecords.push_back(resolveInformation(car.seatHandles.back()));
        }
        return car;
    }
    // Somebody of the cars' side sits at the position (entering gives the
    // vehicle the sitter's side).
    void occupy(world::PlayerControlObject* pco)
    {
        sitters.push_back(
            std::make_unique<worldtest::FakePlayer>("sitter", 100 + static_cast<int>(sitters.size()), m_side));
        pco->enter(sitters.back().get(), false);
        ASSERT_TRUE(pco->isOccupied());
    }

    world::PlayerManager players;
    AITemplate vehicleTemplate{"scoutcar"};
    AITemplate seatTemplate{"scoutcar_seat"};
    world::PlayerControlObjectTemplate* positionTemplate = new world::PlayerControlObjectTemplate();
    world::SeatObjectTemplate* chairTemplate = new world::SeatObjectTemplate();
    std::vector<world::IObject*> roots;
    std::vector<std::unique_ptr<worldtest::FakePlayer>> sitters;

private:
    world::PlayerControlObject* position()
    {
        auto* pco = new world::PlayerControlObject(positionTemplate);
        auto* seat = new world::SeatObject(chairTemplate);
        pco->addChild(seat); // the tree takes the reference, destroy gives it back
        return pco;
    }
    AIObject* attach(AITemplate& t, world::IObject* object)
    {
        AIObject* ai = t.createObject(m_side, object);
        object->setComponent(IID_IAIObject, ai);
        ai->release();
        return ai;
    }
    int known(AIObject* ai) { return m_asking == m_side ? ai->getInformation(m_asking) : ai->createInformation(m_asking); }

    int m_side;
    int m_asking;
};

} // namespace knowledgetest
