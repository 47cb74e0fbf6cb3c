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

const std::array<EntryCatalogueRow, kEntryCatalogueSize> entryCatalogue = {{
    {"TankMoveTo", makeEntry<EntryTankMoveTo>, BAPSTMoveTo},
    {"TankMoveToObject", makeEntry<EntryTankMoveToObject>, BAPSTMoveToObject},
    {"TankMoveToDirection", makeEntry<EntryTankMoveToDirection>, BAPSTMoveToDirection},
    {"TankResetControls", makeEntry<EntryTankResetControls>, BAPSTResetControls},
    {"TankTurnTo", makeEntry<EntryTankTurnTo>, BAPSTTurn},
    {"CarMoveTo", makeEntry<EntryCarMoveTo>, BAPSTMoveTo},
    {"CarMoveToDirection", makeEntry<EntryCarMoveToDirection>, BAPSTMoveToDirection},
    {"CarMoveToObject", makeEntry<EntryCarMoveToObject>, BAPSTMoveToObject},
    {"CarResetControls", makeEntry<EntryCarResetControls>, BAPSTResetControls},
    {"HeliAimAt", makeEntry<EntryHeliAimAt>, BAPSTAimAt},
    {"HeliMoveTo", makeEntry<EntryHeliMoveTo>, BAPSTMoveTo},
    {"HeliMoveToObject", makeEntry<EntryHeliMoveToObject>, BAPSTMoveToObject},
    {"HeliMoveToDirection", makeEntry<EntryHeliMoveToDirection>, BAPSTMoveToDirection},
    {"HeliResetControls", makeEntry<EntryHeliResetControls>, BAPSTResetControls},
    {"PlaneMoveTo", makeEntry<EntryPlaneMoveTo>, BAPSTMoveTo},
    {"PlaneMoveToDirection", makeEntry<EntryPlaneMoveToDirection>, BAPSTMoveToDirection},
    {"PlaneMoveToObject", makeEntry<EntryPlaneMoveToObject>, BAPSTMoveToObject},
    {"PlaneAimAt", makeEntry<EntryPlaneAimAt>, BAPSTAimAt},
    {"PlaneResetControls", makeEntry<EntryPlaneResetControls>, BAPSTResetControls},
    {"PlaneRoll", makeEntry<EntryPlaneRoll>, BAPSTRoll3d},
    {"BoatMoveTo", makeEntry<EntryBoatMoveTo>, BAPSTMoveTo},
    {"BoatMoveToObject", makeEntry<EntryBoatMoveToObject>, BAPSTMoveToObject},
    {"BoatMoveToDirection", makeEntry<EntryBoatMoveToDirection>, BAPSTMoveToDirection},
    {"BoatResetControls", makeEntry<EntryBoatResetControls>, BAPSTResetControls},
    {"InfanteryMoveTo", makeEntry<EntryInfanteryMoveTo>, BAPSTMoveTo},
    {"InfanteryMoveToObject", makeEntry<EntryInfanteryMoveToObject>, BAPSTMoveToObject},
    {"InfanteryMoveToDirection", makeEntry<EntryInfanteryMoveToDirection>, BAPSTMoveToDirection},
    {"InfanteryResetControls", makeEntry<EntryInfanteryResetControls>, BAPSTResetControls},
    {"SendMessage", makeEntry<EntrySendMessage>, BAPSTSendMessage},
    {"Trigger", makeEntry<EntryTrigger>, BAPSTTrigger},
    {"TriggerContinously", makeEntry<EntryTriggerContinously>, BAPSTTriggerContinously},
    {"KeyTurretAimAt", makeEntry<EntryKeyTurretAimAt>, BAPSTAimAt},
    {"MouseTurretAimAt", makeEntry<EntryMouseTurretAimAt>, BAPSTAimAt},
    {"MouseTurretLookAt", makeEntry<EntryMouseTurretLookAt>, BAPSTLookAt},
    {"Sense", makeEntry<EntrySense>, BAPSTSense},
    {"SoldierPose", makeEntry<EntrySoldierPose>, BAPSTSoldierPose},
    {"MoveToLight", makeEntry<EntryMoveToLight>, BAPSTMoveTo},
    {"MoveToLightSoldier", makeEntry<EntryMoveToLightSoldier>, BAPSTMoveTo},
    {"MoveToMedium", makeEntry<EntryMoveToMedium>, BAPSTMoveTo},
    {"MoveToMediumBoat", makeEntry<EntryMoveToMediumBoat>, BAPSTMoveTo},
    {"MoveToMediumSoldier", makeEntry<EntryMoveToMediumSoldier>, BAPSTMoveTo},
    {"MoveToObjectMedium", makeEntry<EntryMoveToObjectMedium>, BAPSTMoveToObject},
    {"MoveToObjectMediumBoat", makeEntry<EntryMoveToObjectMediumBoat>, BAPSTMoveToObject},
    {"MoveToObjectMediumSoldier", makeEntry<EntryMoveToObjectMediumSoldier>, BAPSTMoveToObject},
    {"InfoWrapper", makeEntry<EntryInfoWrapper>, BAPSTInfoWrapper},
}};

const EntryCatalogueRow* findCatalogueRow(const char* name)
{
    for (const EntryCatalogueRow& row : entryCatalogue)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

} // namespace vorn::qz::ai
