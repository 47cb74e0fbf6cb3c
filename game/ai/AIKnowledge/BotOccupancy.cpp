/*
 * Answers the occupancy questions by going from a record to its AI object, on to the vehicle's
 * primary object and then along its seats. vehicleRecord finds the record to start from and
 * anySeat does the walk, while the asking function's visitor decides what a seat means and when to
 * stop. Questions by player id start at the player manager instead and go through the object the
 * player controls. Nothing is kept between calls.
 */
#include "game/ai/AIKnowledge/BotOccupancy.h"

#include "core/classes/KeptCast.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

namespace world = mox2::world;

namespace {


// -1 is no handle, whatever slot its bits would name.
Information* recordOf(int handle)
{
    return handle == -1 ? nullptr : resolveInformation(static_cast<std::uint32_t>(handle));
}

AIObject* objectOf(Information* record) { return record ? record->m_object : nullptr; }

Information* vehicleRecord(Information* record, int side)
{
    AIObject* object = objectOf(record);
    if (!object)
        return nullptr;
    // side plays no part for a primary object: its record comes back unchanged, even one that
    // another side holds. Only the step from a seat to its primary looks up side's own record.
    if (object->isPrimary())
        return record;
    AIObject* primary = object->getPrimaryObject();
    return primary ? recordOf(primary->getInformation(side)) : nullptr;
}

// Uses record unchecked, so the visitors below test for null first.
bool hasUnitView(Information* record) { return mox2::keptCast<IPIUnit>(record->getPlugIn(IPTUnit)) != nullptr; }

// The answer of the unit plug-in behind the record's unit view.
bool unitOccupied(Information* record)
{
    // Occupancy is asked of the AI object, not of the record; without an object or a unit plug-in
    // the answer is "not occupied".
    AIObject* object = objectOf(record);
    auto* unit = object ? mox2::keptCast<AIObjectUnit>(object->getPlugIn(AIOUnit)) : nullptr;
    return unit && unit->isOccupied();
}

// Calls visit(seat record or null, its handle) for each seat of vehicle in
// order until visit answers true; answers whether one did.
template <class Visit>
bool anySeat(Information* vehicle, int side, Visit visit)
{
    // vehicle must be a record with an object, so callers test vehicleRecord's result before they
    // walk.
    AIObject* primary = objectOf(vehicle);
    int it = 0;
    for (AIObject* seat = primary->getFirstSecondaryObject(it); seat; seat = primary->getSecondaryObject(it)) {
        const int handle = seat->getInformation(side);
        if (visit(recordOf(handle), handle))
            return true;
    }
    return false;
}

world::IPlayer* playerOf(int playerId)
{
    return playerId == -1 || !world::playerManager ? nullptr : world::playerManager->getPlayerFromId(playerId);
}

world::IObject* controlledObject(int playerId)
{
    world::IPlayer* player = playerOf(playerId);
    return player ? player->getVehicle() : nullptr;
}

} // namespace

bool doIHavePassengerPositions(Information* record)
{
    AIObject* object = objectOf(record);
    return object && object->isPrimary() && object->hasSecondaryPosition();
}

bool amISoldier(int playerId)
{
    world::IObject* object = controlledObject(playerId);
    return object && object->m_template && object->m_template->getClassID() == world::CID_QZSoldierTemplate;
}

unsigned getPlayerAIHandle(int playerId)
{
    world::IPlayer* player = playerOf(playerId);
    world::IObject* object = player ? player->getVehicle() : nullptr;
    auto* ai = object ? mox2::keptCast<AIObject>(object->m_aiObject) : nullptr;
    const world::IPlayerRecord* team = player ? world::playerRecord(player) : nullptr;
    // Checked together at the end because each step above passes null on: no player gives no
    // object, no AI object and no team.
    if (!ai || !team)
        return kNoHandle;
    return static_cast<unsigned>(ai->getInformation(team->getTeam()));
}

bool botPlayerDistance(int playerId, Information* record, float distance)
{
    world::IObject* object = controlledObject(playerId);
    // A missing record counts as out of range too.
    if (!object || !record)
        return true;
    return (object->getAbsolutePosition() - record->getPosition()).length() > distance;
}

bool doIHaveFreePassengerPositions(Information* record, int side, unsigned& handle)
{
    Information* vehicle = vehicleRecord(record, side);
    if (!vehicle)
        return false;
    return anySeat(vehicle, side, [&](Information* seat, int seatHandle) {
        // A seat the side has no record of, or one without a unit view, is passed over and not
        // offered as free.
        if (!seat || !hasUnitView(seat) || unitOccupied(seat))
            return false;
        // Written only for the accepted seat: with seats taken, unknown, free, free, the third
        // seat's handle is stored and the walk ends.
        handle = static_cast<unsigned>(seatHandle);
        return true;
    });
}

bool samePrimaryObject(Information* a, Information* b, int side)
{
    if (!a || !b)
        return false;
    return vehicleRecord(a, side) == vehicleRecord(b, side);
}

bool amICarryingAnyPassengers(Information* record, int side, bool& ok)
{
    Information* vehicle = vehicleRecord(record, side);
    if (!vehicle) {
        // ok is not set to true anywhere here, so the caller has to do that before the call.
        ok = false;
        return false;
    }
    if (!vehicle->m_object->hasSecondaryPosition())
        ok = false;
    return anySeat(vehicle, side, [&](Information* seat, int) {
        // record cannot be null once a vehicle was found, so a null seat never matches here and
        // goes on to clear ok.
        if (seat == record)
            return false;
        if (!seat || !hasUnitView(seat)) {
            ok = false;
            // The walk goes on, so a later occupied seat still gives true, with ok cleared.
            return false;
        }
        return unitOccupied(seat);
    });
}

bool vehicleOccupied(unsigned handle, int side)
{
    Information* vehicle = vehicleRecord(recordOf(static_cast<int>(handle)), side);
    if (!vehicle || !hasUnitView(vehicle))
        return false;
    if (unitOccupied(vehicle))
        return true;
    // anySeat's own result only says that the walk stopped, which a seat without a record also
    // causes, so the answer is kept apart.
    bool occupied = false;
    anySeat(vehicle, side, [&](Information* seat, int) {
        if (!seat)
            return true; // the walk ends at the first seat without a record
        occupied = hasUnitView(seat) && unitOccupied(seat);
        return occupied;
    });
    return occupied;
}

} // namespace vorn::qz::ai
