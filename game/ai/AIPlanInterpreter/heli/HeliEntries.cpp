/*
 * Carries out one step of a helicopter statement per call, flying, aiming or releasing controls.
 * Each entry casts the script to its statement type, resolves the bot's current equipment to a
 * vehicle record and passes the work to the move-set controller of that vehicle's class or to
 * HeliControl. The return value is true on every path; the outcome travels in success and
 * finished. A flying or aiming step that finds no vehicle ends the statement unsuccessfully.
 */
#include "game/ai/AIPlanInterpreter/heli/HeliEntries.h"

#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"
#include "game/ai/AIPlanInterpreter/heli/HeliControl.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace {

// Resolved anew at each step, so a vehicle lost between two steps shows up as null. The bot itself
// must not be null.
Information* vehicleOf(Bot* bot) { return resolveInformation(bot->getCurrentEquipment()); }

// A statement without a condition never breaks off.
bool holds(BAPCondition* condition, Bot* bot) { return condition && condition->evaluate(bot); }

void endUnsuccessfully(bool& success, bool& finished)
{
    success = false;
    finished = true;
}

// The point and object moves: the break condition ends the statement, but
// the helicopter still flies this step; success is left as it came while
// flying on.
template <class Move>
void flyOnToPoint(Move* move, Bot* bot, bool targetKnown, bool& success, bool& finished)
{
    if (holds(move->getBreakCondition(), bot)) {
        finished = true;
        success = true;
    } else {
        finished = false;
    }
    Information* vehicle = vehicleOf(bot);
    // Tested after the break condition, so a lost vehicle or target turns even a step that just
    // succeeded into a failure. It also has to come before the point is dereferenced below.
    if (!vehicle || !targetKnown) {
        endUnsuccessfully(success, finished);
        return;
    }
    heliControllerFor(vehicle).update(bot, *move->getFirstPoint());
}

Vec3 normalised(Vec3 v)
{
    v.normalize();
    return v;
}

float horizontalLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

} // namespace

bool EntryHeliMoveTo::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryHeliMoveTo", __LINE__);
    flyOnToPoint(static_cast<BAPAMoveTo3d*>(script), bot, true, success, finished);
    return true;
}

bool EntryHeliMoveToObject::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryHeliMoveToObject", __LINE__);
    auto* move = static_cast<BAPAMoveTo3dObject*>(script);
    // The object is resolved at each step, so the statement fails on the first step after it is
    // gone.
    flyOnToPoint(move, bot, resolveInformation(move->getObject()) != nullptr, success, finished);
    return true;
}

bool EntryHeliMoveToDirection::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryHeliMoveToDirection", __LINE__);
    auto* move = static_cast<BAPAMoveTo3dDirection*>(script);
    Information* vehicle = vehicleOf(bot);
    if (!vehicle) {
        endUnsuccessfully(success, finished);
        return true;
    }
    if (holds(move->getBreakCondition(), bot)) {
        success = true;
        finished = true;
        return true;
    }
    finished = false;
    // Pending means the point has not been made yet. Once made it stays put, so later turns of the
    // helicopter do not move it.
    if (move->isPending()) {
        // The statement's own step makes the point ahead of the vehicle and
        // answers nothing the entry needs.
        bool ignoredSuccess = false;
        bool ignoredFinished = false;
        move->execute(bot, ignoredSuccess, ignoredFinished);
        // Still pending leaves finished false, so the statement comes back and tries again on the
        // next step.
        if (move->isPending())
            return true; // no world object yet to take the point from
    }
    heliControllerFor(vehicle).update(bot, move->getPoint());
    return true;
}

bool EntryHeliAimAt::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* aim = static_cast<BAPAAimAt3d*>(script);
    success = true;
    // The condition only marks the statement as finished; the aim below is still worked out and
    // held on this step.
    finished = holds(aim->m_breakCondition, bot);
    Information* vehicle = vehicleOf(bot);
    auto* armament = vehicle ? static_cast<IPIArmament*>(vehicle->getPlugIn(IPTArmament)) : nullptr;
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
    auto* mobile = vehicle ? static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile)) : nullptr;
    // Unarmed, without an active weapon or without motion there is nothing
    // to aim with.
    if (!weaponTemplate || !mobile) {
        endUnsuccessfully(success, finished);
        return true;
    }
    // A non-null template proves that weapon, armament and vehicle are non-null too, so the code
    // below uses them untested.
    const bool indirect = weaponTemplate->m_indirect;
    const float drag = weaponTemplate->m_drag;
    const float speed = mobile->getSpeedMagnitude();
    auto* atObject = aim->getAimAtType() == 1 ? dynamic_cast<BAPAAimAtObject3d*>(aim) : nullptr;
    Information* target = atObject ? resolveInformation(atObject->m_target) : nullptr;

    Vec3 r;
    Vec3 direction;
    float scale = 0.0f;
    bool solved = false;
    // A statement that does not aim at an object, or whose object is gone, has no target here and
    // is solved like an air target, with the helicopter's own velocity.
    if (!target || hasType(target->m_types, ITAir)) {
        solved = aim->getAimVec(weapon->getAbsoluteTransformation(), weapon->getProjectileOrigin(),
                                mobile->getSpeed(), r, 0.5f, drag, weapon->getExitVelocity(),
                                weapon->getGravityModifier(), indirect);
        if (solved) {
            // The scale is the horizontal length, while the direction keeps its vertical part: r =
            // (30, 5, 40) gives scale 50 and a unit vector that still points slightly up.
            scale = horizontalLength(r);
            direction = normalised(r);
        }
    } else {
        // Ground targets are aimed at as from a standstill, the helicopter's
        // speed added to the muzzle speed instead.
        solved = aim->getAimVec(weapon->getAbsoluteTransformation(), weapon->getProjectileOrigin(), Vec3(), r,
                                indirect ? 0.75f : 0.5f, drag, weapon->getExitVelocity() + speed,
                                weapon->getGravityModifier(), false);
        if (solved && indirect) {
            // Only the heading and the horizontal length are kept for an indirect weapon: r = (30,
            // 20, 40) becomes direction (0.6, 0, 0.8) with scale 50.
            r.y = 0.0f;
            const float length = r.length();
            // An almost vertical solution leaves no heading to normalise. It counts as unsolved,
            // which avoids a division by nearly zero and falls through to the straight line.
            solved = length >= 0.001f;
            if (solved) {
                direction = r * (1.0f / length);
                scale = length;
            }
        } else if (solved) {
            scale = horizontalLength(r);
            direction = normalised(r);
        }
    }
    if (!solved) {
        // Straight at the target, at its distance.
        if (!aim->getVectorToTarget(vehicle->getPosition(), r)) {
            endUnsuccessfully(success, finished);
            return true;
        }
        // The full length here, height included, unlike the horizontal length used for the
        // ballistic solutions.
        scale = r.length();
        direction = normalised(r);
    }

    // Makes Aim the bot's current manoeuvre. The success set at the top is replaced by this
    // result, while finished keeps the answer of the break condition.
    success = HeliControl::aimAtDirection(bot, vehicle, direction, scale);
    if (IAIDebugRenderer* renderer = IAIDebugRenderer::instance) {
        const Vec3 from = weapon->getAbsoluteTransformation().getPosition();
        renderer->renderLine(from, from + direction * 10.0f, 0x00ff00u, 0.05f);
    }
    return true;
}

bool EntryHeliResetControls::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryHeliResetControls", __LINE__);
    auto* reset = static_cast<BAPAResetControls*>(script);
    // May be null: resetControls does not use the vehicle, so the inputs are released even when
    // the bot no longer has one.
    Information* vehicle = vehicleOf(bot);
    mox2::io::PlayerInput& input = bot->input()->getInput();
    // A single named input takes precedence, and the group flags are then not looked at. Either
    // way the statement is done in one step.
    if (reset->hasSingleInput())
        input.setInput(reset->getInput(), 0.0f);
    else
        HeliControl::resetControls(bot, vehicle, &input, reset->getResetMovement(), reset->getResetAiming(),
                                   reset->getResetActions());
    success = true;
    finished = true;
    return true;
}

} // namespace vorn::qz::ai
