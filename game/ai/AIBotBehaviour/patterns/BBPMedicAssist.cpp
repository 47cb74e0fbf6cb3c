/*
 * Builds the plan by which a medic heals a patient, who may be the medic. init stores the patient
 * and the preferred weapon per bot; createPlan then chooses the weapon, adds the control reset and
 * weapon selection, and appends either a self-treatment loop or an approach followed by a
 * treatment loop. The whole body sits in a BAPIWFire wrapper whose target later tells createPlan
 * whether the running plan still serves the same patient.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr float kHealthy = 0.95f;
constexpr float kFiveDegrees = 0.0872665f;
// Magazines the ammunition test compares against.
constexpr int kMagazines = 2;

// A patient that is no unit, or whose object lacks the unit plug-in, counts as not free, so the
// wrapper's flag is set only for a unit known to be empty.
bool patientUnitFree(Information* patient)
{
    if (!patient->getPlugIn(IPTUnit) || !patient->m_object)
        return false;
    auto* unit = dynamic_cast<AIObjectUnit*>(patient->m_object->getPlugIn(AIOUnit));
    return unit && !unit->isOccupied();
}

// A patient without an object, template or unit plug-in answers false and gets the following move.
bool walksStraightTo(Information* patient)
{
    AITemplate* t = patient->m_object ? patient->m_object->getAITemplate() : nullptr;
    auto* unit = t ? dynamic_cast<AITemplateUnit*>(t->getPlugIn(AIOUnit)) : nullptr;
    return unit && unit->m_useNoPathfindingToGetToObject;
}

} // namespace

BBPMedicAssist::BBPMedicAssist(int behaviourId) : BBPPattern(behaviourId)
{
    const auto n = static_cast<std::size_t>(getNBots());
    patients = new std::uint32_t[n];
    weaponIndices = new int[n];
}

BBPMedicAssist::~BBPMedicAssist()
{
    delete[] patients;
    delete[] weaponIndices;
}

void BBPMedicAssist::init(unsigned patient, int weaponIndex, Bot* bot)
{
    const int i = markInitiated(bot);
    if (i < 0)
        return;
    patients[i] = patient;
    weaponIndices[i] = weaponIndex;
}

BotScript* BBPMedicAssist::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return nullptr;
    }
    const AIHandle patientHandle = patients[i];
    // Only the target is compared, so a new weapon index for the same patient does not disturb a
    // running plan. The id and info type are checked before the casts because static_cast itself
    // verifies nothing.
    if (auto* root = bot->hasPlan() ? dynamic_cast<BAPStatement*>(bot->getPlan()) : nullptr;
        root && root->getBehaviourId() == behaviourId && root->getId() == BAPSTInfoWrapper &&
        static_cast<BAPInfoWrapper*>(root)->getInfoType() == BAPITFire &&
        static_cast<BAPIWFire*>(root)->m_target == patientHandle)
        return root;
    // Both steps come before the lookups, so every null answer below leaves the bot without a
    // plan. Clearing must also precede the creation of the new plan variables further down, which
    // live in the same context.
    clearPlanState(bot);
    dropPlan(bot);

    BBPOwnVehicle own;
    if (!own.resolve(bot) || !own.info->getPlugIn(IPTUnit))
        return nullptr;
    Information* patient = resolveInformation(patientHandle);
    if (!patient)
        return nullptr;
    // Views the plan reads; without them there is nothing to build.
    auto* armament = static_cast<IPIArmament*>(own.info->getPlugIn(IPTArmament));
    auto* physical = static_cast<IPIPhysical*>(patient->getPlugIn(IPTPhysical));
    if (!armament || !physical)
        return nullptr;

    const Vec3 position = own.info->getPosition();
    // The stored index is only one input here; the weapon also depends on the distance and the
    // patient's strength type, so k may differ from it.
    const Vec3 patientPosition = patient->getPosition();
    const int k = choseWeapon(armament->getWeapons(), weaponIndices[i], (patientPosition - position).length(),
                              physical->getStrengthType(), false, true);
    if (k == -1) {
        if (own.info->m_object)
            own.info->m_object->update();
        return nullptr;
    }
    Weapon* weapon = armament->getWeapon(k);
    WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
    if (!weaponTemplate)
        return nullptr;
    const io::PlayerInputMap activate = weaponTemplate->m_weaponActivate;
    const io::PlayerInputMap fire = weaponTemplate->m_weaponFire;
    const float range = weaponTemplate->m_maxRange;
    const float v = own.maxSpeed();
    const int id = behaviourId;

    auto* body = new BAPCombinerSerial(id);
    // A weapon without an activation input needs no selecting, so the reset stands alone;
    // otherwise the reset and the activation trigger run side by side.
    if (activate == io::PINone) {
        body->addStatement(new BAPAResetControls(true, false, true, id));
    } else {
        auto* select = new BAPCombinerParallel(id);
        select->addStatement(new BAPAResetControls(true, false, true, id));
        select->addStatement(
            new BAPATrigger(activate, new BAPConTrue(), new BAPConFalse(), inputMask(activate), id));
        body->addStatement(select);
    }

    BAPContext* context = bot->getScriptContext();
    auto* weaponVariable = new BAPVariable<Weapon*>(context, weapon);
    auto* magazines = new BAPVariable<int>(context, kMagazines);
    // The condition, trigger and look builders return new objects on each call because deleting a
    // plan deletes its whole tree, so one node must not hang in two places.
    auto ammunition = [&] { return new BAPConNot(new BAPConWeaponMagAmmo(weaponVariable, magazines, false)); };
    auto trigger = [&] { return new BAPATrigger(fire, new BAPConTrue(), new BAPConFalse(), inputMask(fire), id); };

    bool unoccupied = false;
    // Both pointers are information records, so equality means the medic treats itself: no
    // approach, look or distance test is needed, only health and ammunition.
    if (patient == own.info) {
        body->addStatement(new BAPFlowCWhile(new BAPConObjectHealth(patientHandle, kHealthy),
                                             new BAPFlowCIf(ammunition(), trigger(), nullptr, id, true), id));
    } else {
        // With a patient radius of 0.5 and a weapon range of 10, reach is 0.5 + 9 = 9.5. Staying
        // under the full range leaves some margin when the patient shifts. The following move
        // below uses half of it, 4.75, as its object-moved threshold.
        const float reach = physical->getRadius() + 0.9f * range;
        auto* arrived = new BAPConOr();
        // A patient that no longer exists also ends the approach; otherwise the move would have no
        // way to arrive.
        arrived->addCondition(new BAPConNot(new BAPConObjectExists(patientHandle)));
        arrived->addCondition(new BAPConObjectDistance(patientHandle, reach, false, false));
        BAPStatement* move;
        if (!walksStraightTo(patient)) {
            move = new BAPAMoveToObjectFinding(bot, patientHandle, reach, v, v, arrived, own.driveControls, id, true,
                                               new BAPConObjectMoved(patientHandle, 0.5f * reach), 0.0f);
        } else {
            // Behind the patient, as near as the map allows.
            const mox2::Mat4& frame = patient->getTransformation();
            const Pos2 p(patientPosition.x, patientPosition.z);
            const Pos2 f(frame.m[2][0], frame.m[2][2]);
            // With a radius of 0.5 and a range of 5 the point lies 4.5 behind the patient, inside
            // the reach of 5. It is computed once, so this move keeps its goal if the patient
            // walks off, although arrival is still measured to the patient.
            const Pos2 behind = p - f * (physical->getRadius() + range - 1.0f);
            // Without a valid point on the way the patient's own spot is the goal.
            Pos2 goal = p;
            // A failed trace may have written to goal, so it is set back to p. Without a
            // path-finding instance the trace is skipped and goal is still p.
            if (IAIPathfinding::instance &&
                !IAIPathfinding::instance->traceValidPoint(own.vehicleNumber(), p, behind, goal))
                goal = p;
            // Pos2 holds world x and z, so goal.y goes into the third component.
            move = new BAPAMoveToFinding(bot, Vec3(goal.x, 0.0f, goal.y), v, v, arrived, own.driveControls, id, true,
                                         0.0f);
        }
        body->addStatement(move);
        body->addStatement(new BAPAResetControls(true, true, true, id));
        auto look = [&] {
            return new BAPALookAtObject(bot, patientHandle, kFiveDegrees, new BAPConFalse(), own.lookControls, id);
        };
        // All three must hold, so the loop also ends when the patient walks out of reach or
        // disappears, not only when healed.
        auto* treating = new BAPConAnd();
        treating->addCondition(new BAPConObjectExists(patientHandle));
        treating->addCondition(new BAPConObjectHealth(patientHandle, kHealthy));
        treating->addCondition(new BAPConObjectDistance(patientHandle, reach, false, false));
        auto* heal = new BAPCombinerParallel(id);
        heal->addStatement(look());
        heal->addStatement(trigger());
        // When the ammunition test fails, the else branch keeps the medic facing the patient
        // without pulling the trigger.
        body->addStatement(new BAPFlowCWhile(treating, new BAPFlowCIf(ammunition(), heal, look(), id, true), id));
        unoccupied = patientUnitFree(patient);
    }

    auto* root = new BAPIWFire(patientHandle, unoccupied, false, k, -1, body, id);
    root->parent = this;
    // Live inputs are released only once a complete plan exists; the early returns above leave
    // them untouched.
    bot->input()->resetAllControls(true, true, true);
    return root;
}

} // namespace vorn::qz::ai
