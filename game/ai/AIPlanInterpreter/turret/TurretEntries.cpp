/*
 * Steers a bot's mounted weapon or view toward a target by writing the same input channels a
 * player would use. Each execute call is one step: it tests the statement's break condition, finds
 * the control info of the bot's current equipment, gets a direction, turns it into input and
 * stores the remaining error in the statement. Both aim entries share startAim for everything up
 * to the firing direction and differ in how they steer. The return value is true on every path, so
 * the outcome travels through success and finished alone.
 */
#include "game/ai/AIPlanInterpreter/turret/TurretEntries.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"
#include "game/ai/AIPlanInterpreter/InfantryControl.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// A statement without a condition counts as one whose condition does not hold, so it keeps
// running.
bool holds(BAPCondition* condition, Bot* bot) { return condition && condition->evaluate(bot); }

// The statement ends or is given up: pi tells the aim conditions so.
void end(float& horizontalError, bool& success, bool& finished, bool succeeded)
{
    horizontalError = kPi;
    success = succeeded;
    finished = true;
}

// Both vectors must have unit length. The clamp catches a dot product that rounding pushes just
// past 1, for which acos would give NaN.
float angleTo(const Vec3& a, const Vec3& b) { return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)); }

// What both aim entries work with: the seat, its weapon and the firing
// direction.
struct Aiming {
    Information* vehicle = nullptr;
    IPIControlInfo* controlInfo = nullptr;
    Weapon* weapon = nullptr;
    // Row 3 is the weapon's position; rows 0 and 1 are the axes the traverse and elevation errors
    // are measured from, and row 2 tells front from behind.
    Mat4 w;
    Vec3 aim;
};

// The common start of the aim entries; false once the statement has ended.
// A seat without armament, active weapon or control info ends it without
// success, as no firing direction does.
bool startAim(BAPAAimAt* statement, Bot* bot, bool freeFireSoldier, bool& success, bool& finished, Aiming& a)
{
    // Tested before the equipment is looked at, so a met condition ends the statement with success
    // even when the bot has no usable weapon.
    if (holds(statement->m_breakCondition, bot)) {
        end(statement->m_aimErrorA, success, finished, true);
        return false;
    }
    finished = false;
    a.vehicle = resolveInformation(bot->getCurrentEquipment());
    IPIArmament* armament = nullptr;
    if (a.vehicle) {
        armament = freeFireSoldier ? shooterArmament(a.vehicle, bot)
                                   : static_cast<IPIArmament*>(a.vehicle->getPlugIn(IPTArmament));
        a.controlInfo = static_cast<IPIControlInfo*>(a.vehicle->getPlugIn(IPTControlInfo));
    }
    a.weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    WeaponTemplate* weaponTemplate = a.weapon ? a.weapon->getTemplate() : nullptr;
    // A missing vehicle also ends up here, since it leaves both pointers null. Past this check the
    // callers may use vehicle, weapon and controlInfo without testing them again.
    if (!weaponTemplate || !a.controlInfo) {
        end(statement->m_aimErrorA, success, finished, false);
        return false;
    }
    a.w = a.weapon->getAbsoluteTransformation();

    // A seat that does not move of its own moves with its primary object.
    Vec3 ownVelocity;
    if (auto* mobile = static_cast<IPIMobile*>(a.vehicle->getPlugIn(IPTMobile)))
        ownVelocity = mobile->getSpeed();
    else if (a.vehicle->m_object && !a.vehicle->m_object->isPrimary())
        ownVelocity = primaryVelocity(a.vehicle, bot->getSide());

    if (!statement->getAimVec(a.w, a.weapon->getProjectileOrigin(), ownVelocity, a.aim, 0.5f,
                              weaponTemplate->m_drag, a.weapon->getExitVelocity(), a.weapon->getGravityModifier(),
                              weaponTemplate->m_indirect, bot)) {
        // With no ballistic solution the weapon is pointed straight at the target from its own
        // position.
        if (!statement->getVectorToTarget(a.w.getRow(3), a.aim)) {
            end(statement->m_aimErrorA, success, finished, false);
            return false;
        }
        // This vector is as long as the target is far, and angleTo needs unit length. At 50 m with
        // 5 m along the up axis the raw dot product of 5 would clamp to 1 and read as 90 degrees
        // off, where the true elevation is about 5.7.
        a.aim.normalize();
    }
    return true;
}

} // namespace

bool EntryKeyTurretAimAt::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryKeyTurretAimAt", __LINE__);
    auto* statement = static_cast<BAPAAimAt*>(script);
    Aiming a;
    if (!startAim(statement, bot, false, success, finished, a))
        return true;
    AITemplateControlInfo* config = controlTemplateOf(a.vehicle);
    if (!config) {
        end(statement->m_aimErrorA, success, finished, false);
        return true;
    }

    // Negative while the target is above the weapon's axis, and to the
    // right; behind the weapon the traverse error runs on towards pi.
    const float ev = angleTo(a.aim, a.w.getRow(1)) - kHalfPi;
    float eh = angleTo(a.aim, a.w.getRow(0)) - kHalfPi;
    // The angle to the side axis cannot tell front from behind. A target 120 degrees to the right
    // first gives 30 - 90 = -60 degrees, the same as one at 60; the negative forward part turns it
    // into -180 + 60 = -120.
    if (a.aim.dot(a.w.getRow(2)) < 0.0f)
        eh = eh >= 0.0f ? kPi - eh : -kPi - eh;

    mox2::io::PlayerInput& input = bot->input()->getInput();
    // The regulators adjust the present input values in place, so these are read first and written
    // back afterwards.
    float cv = input.value(config->m_aimVerticalControl);
    float ch = input.value(config->m_aimHorizontalControl);
    // The second argument is the change since the last call: an error going from 0.20 to 0.15
    // passes -0.05.
    updateAngle(ev, ev - statement->m_aimErrorB, cv, config->m_pitchSensitivity, config->m_pitchLookAhead,
                config->m_pitchScale);
    updateAngle(eh, eh - statement->m_aimErrorA, ch, config->m_rollSensitivity, config->m_rollLookAhead,
                config->m_rollScale);
    input.setInput(config->m_aimVerticalControl, cv);
    input.setInput(config->m_aimHorizontalControl, ch);

    // Stored only after both regulators have used the previous errors; storing earlier would make
    // every change zero.
    statement->m_aimErrorB = ev;
    statement->m_aimErrorA = eh;
    // Success means the step was carried out, not that the weapon is on target; finished stays
    // false until the break condition holds or a step fails.
    success = true;
    return true;
}

bool EntryMouseTurretAimAt::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMouseTurretAimAt", __LINE__);
    auto* statement = static_cast<BAPAAimAt*>(script);
    Aiming a;
    if (!startAim(statement, bot, true, success, finished, a))
        return true;

    FireCorrectionData& correction = bot->firing()->getFireCorrectionData();
    // The flag is only read here, so the recorded aim is refreshed on each call for as long as it
    // stays set.
    if (correction.newShot) {
        correction.aimVector = a.aim;
        // Without a valid aim there is no prediction to pass on.
        Vec3 predicted;
        if (statement->getPredictedPosition(predicted))
            correction.aimTarget = predicted;
    }
    success = true;
    float vertical = 0.0f;
    float horizontal = 0.0f;
    mouseControlLookAtDirection(a.aim, bot->getPlayer()->getCameraTransformation(), vertical, horizontal, 0.0f,
                                a.controlInfo, &bot->input()->getInput(), nullptr);
    statement->m_aimErrorB = vertical;
    statement->m_aimErrorA = horizontal;
    return true;
}

bool EntryMouseTurretLookAt::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMouseTurretLookAt", __LINE__);
    auto* look = static_cast<BAPALook*>(script);
    if (holds(look->m_breakCondition, bot)) {
        end(look->m_lookError, success, finished, true);
        return true;
    }
    finished = false;
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    auto* controlInfo = vehicle ? static_cast<IPIControlInfo*>(vehicle->getPlugIn(IPTControlInfo)) : nullptr;
    if (!controlInfo) {
        end(look->m_lookError, success, finished, false);
        return true;
    }
    // The call sets success itself. A waiting step therefore reports no success with finished
    // still false, which sets it apart from the failure above.
    Vec3 direction = look->getLookDirection(success);
    if (!success) {
        // Nothing to look at yet: the statement waits.
        look->m_lookError = kPi;
        return true;
    }
    direction.normalize();
    float vertical = 0.0f;
    float horizontal = 0.0f;
    mouseControlLookAtDirection(direction, bot->getPlayer()->getCameraTransformation(), vertical, horizontal,
                                look->m_lookValue, controlInfo, &bot->input()->getInput(), nullptr);
    look->m_lookError = horizontal;
    // Records where the view points at this step, not the direction asked for.
    look->m_currentLookDirection = bot->getPlayer()->getCameraTransformation().getRow(2);
    return true;
}

} // namespace vorn::qz::ai
