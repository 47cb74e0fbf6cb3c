/*
 * Fills the table that ties a script's entry name to a factory and a statement type, and searches
 * it by name. The macro builds each row from one word, so the text and the class behind makeEntry
 * cannot drift apart. Several rows share a statement type, as BAPSTMoveTo does for tanks, cars and
 * soldiers, so a type alone does not pick out an entry, while a name does. The rows are constant
 * and a lookup changes nothing.
 */
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"

#include <cstring>

#include "game/ai/AIPlanInterpreter/ActionEntries.h"
#include "game/ai/AIPlanInterpreter/BoatEntries.h"
#include "game/ai/AIPlanInterpreter/CarEntries.h"
#include "game/ai/AIPlanInterpreter/TankEntries.h"
#include "game/ai/AIPlanInterpreter/InfantryEntries.h"
#include "game/ai/AIPlanInterpreter/ReducedDetailEntries.h"
#include "game/ai/AIPlanInterpreter/heli/HeliEntries.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneEntries.h"
#include "game/ai/AIPlanInterpreter/turret/TurretEntries.h"

namespace vorn::qz::ai {

// A row: the entry's name, which its class bears after "Entry", and the
// statement type it serves.
#define AI_ENTRY_ROW(name, type) {#name, makeEntry<Entry##name>, type}

// kEntryCatalogueSize has to change together with the rows. One row too many does not compile, but
// one too few does: std::array zeroes the rest, and the null name would reach strcmp in
// findCatalogueRow. The word in a row is also the text a lookup must match, so respelling one,
// Infantery or TriggerContinously for instance, changes the name scripts have to use.
const std::array<EntryCatalogueRow, kEntryCatalogueSize> entryCatalogue = {{
    AI_ENTRY_ROW(TankMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(TankMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(TankMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(TankResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(TankTurnTo, BAPSTTurn),
    AI_ENTRY_ROW(CarMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(CarMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(CarMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(CarResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(HeliAimAt, BAPSTAimAt),
    AI_ENTRY_ROW(HeliMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(HeliMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(HeliMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(HeliResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(PlaneMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(PlaneMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(PlaneMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(PlaneAimAt, BAPSTAimAt),
    AI_ENTRY_ROW(PlaneResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(PlaneRoll, BAPSTRoll3d),
    AI_ENTRY_ROW(BoatMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(BoatMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(BoatMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(BoatResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(InfanteryMoveTo, BAPSTMoveTo),
    AI_ENTRY_ROW(InfanteryMoveToObject, BAPSTMoveToObject),
    AI_ENTRY_ROW(InfanteryMoveToDirection, BAPSTMoveToDirection),
    AI_ENTRY_ROW(InfanteryResetControls, BAPSTResetControls),
    AI_ENTRY_ROW(SendMessage, BAPSTSendMessage),
    AI_ENTRY_ROW(Trigger, BAPSTTrigger),
    AI_ENTRY_ROW(TriggerContinously, BAPSTTriggerContinously),
    AI_ENTRY_ROW(KeyTurretAimAt, BAPSTAimAt),
    AI_ENTRY_ROW(MouseTurretAimAt, BAPSTAimAt),
    AI_ENTRY_ROW(MouseTurretLookAt, BAPSTLookAt),
    AI_ENTRY_ROW(Sense, BAPSTSense),
    AI_ENTRY_ROW(SoldierPose, BAPSTSoldierPose),
    AI_ENTRY_ROW(MoveToLight, BAPSTMoveTo),
    AI_ENTRY_ROW(MoveToLightSoldier, BAPSTMoveTo),
    AI_ENTRY_ROW(MoveToMedium, BAPSTMoveTo),
    AI_ENTRY_ROW(MoveToMediumBoat, BAPSTMoveTo),
    AI_ENTRY_ROW(MoveToMediumSoldier, BAPSTMoveTo),
    AI_ENTRY_ROW(MoveToObjectMedium, BAPSTMoveToObject),
    AI_ENTRY_ROW(MoveToObjectMediumBoat, BAPSTMoveToObject),
    AI_ENTRY_ROW(MoveToObjectMediumSoldier, BAPSTMoveToObject),
    AI_ENTRY_ROW(InfoWrapper, BAPSTInfoWrapper),
}};

#undef AI_ENTRY_ROW

// The match is exact, case included, and runs over the whole string, so TankMoveTo does not find
// TankMoveToObject. name must not be null, since strcmp reads it.
const EntryCatalogueRow* findCatalogueRow(const char* name)
{
    for (const EntryCatalogueRow& row : entryCatalogue)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

} // namespace vorn::qz::ai
