/*
 * Takes a ground vehicle's move through one step. breakOrVehicle settles a break or a missing
 * vehicle, the views are gathered and the physics woken, and followPoint then turns the move's
 * next point into a direction for the drive function it was handed. Results travel in the success
 * and finished references; when breakOrVehicle or objectMoveReady returns false, both are already
 * set.
 */
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/MovementDecision.h"

namespace vorn::qz::ai {

using mox2::Vec2;

// vehicle must be resolved before this call. On false some views may be set while others are null.
bool GroundVehicle::takeViews()
{
    mobile = static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile));
    controlInfo = static_cast<IPIControlInfo*>(vehicle->getPlugIn(IPTControlInfo));
    physical = static_cast<IPIPhysical*>(vehicle->getPlugIn(IPTPhysical));
    return mobile && controlInfo && physical;
}

bool endUnsuccessful(bool& success, bool& finished)
{
    success = false;
    finished = true;
    return false;
}

bool breakOrVehicle(BAPCondition* breakCondition, Bot* bot, bool& success, bool& finished, Information*& vehicle)
{
    // The break is tested before the vehicle is looked up, so a broken statement succeeds even
    // without one; vehicle is then left unwritten.
    if (breakCondition && breakCondition->evaluate(bot)) {
        success = true;
        finished = true;
        return false;
    }
    finished = false;
    vehicle = resolveInformation(bot->getCurrentEquipment());
    return vehicle ? true : endUnsuccessful(success, finished);
}

void wakePhysics(Information* vehicle)
{
    auto* physics = vehicle->m_object ? static_cast<AIObjectPhysical*>(vehicle->m_object->getPlugIn(AIOPhysical))
                                      : nullptr;
    if (physics && !physics->hasPhysicsEnabled())
        physics->enablePhysics(vehicle->getSide());
}

bool objectMoveReady(BAPAMoveToObject* move, GroundVehicle& v, bool targetFirst, bool& success, bool& finished)
{
    // Without targetFirst, a lost target still lets the physics wake before the statement ends.
    if ((targetFirst && !resolveInformation(move->getObject())) || !v.takeViews())
        return endUnsuccessful(success, finished);
    wakePhysics(v.vehicle);
    return resolveInformation(move->getObject()) ? true : endUnsuccessful(success, finished);
}

void followPoint(Bot* bot, BAPAMoveTo* move, const GroundVehicle& v, bool finishAtEnd, DriveFunction driveFn,
                 float window, bool& success, bool& finished)
{
    move->update(bot, 0);
    const mox2::Pos2* point = move->getSecondPoint(success);
    if (!success) {
        finished = true;
        return;
    }
    const mox2::Vec3& position = v.vehicle->getPosition();
    // The ground plane is x and z, so a Pos2's y is set against position.z: point (13, 24) seen
    // from x 10, z 20 gives d (3, 4), dist 5 and dir (0.6, 0.8).
    const Vec2 d(point->x - position.x, point->y - position.z);
    const float dist = d.length();
    mox2::io::PlayerInput* input = &bot->input()->getInput();
    if (dist < move->getMaxPointRemovalDistance()) {
        CarControl::resetControls(input, true, false, false);
        success = true;
        finished = finishAtEnd && bot->reachedEndOfPath();
        return;
    }
    const Vec2 dir = dist > 0.0f ? d * (1.0f / dist) : Vec2();
    float drive = 0.0f, steering = 0.0f, travel = 0.0f;
    // finished is not written from here on and keeps the false that breakOrVehicle gave it.
    success = CommonControls::actionStatusDecision(bot, v.vehicle, dir, move, drive, steering, travel);
    if (!success)
        return;
    AITemplateMobile* mobileTemplate = mobileTemplateOf(v.vehicle);
    const float maxSpeed = mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f;
    success = driveFn(v, input, dir, maxSpeed, drive, steering, travel, window);
}

} // namespace vorn::qz::ai
