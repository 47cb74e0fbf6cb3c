// The change plans that travel: a soldier walks to the target and presses
// use, a vehicle drives up to it and presses use with its turning locked.
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"

#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPVehicleActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr std::uint64_t kUseMask = std::uint64_t{1} << mox2::io::PIUse;
// The walk and the use trigger both derive from this: the walk aims for 6.25, the trigger starts
// at 12.375, so use can be pressed before the walk is over.
constexpr float kReach = 12.5f; // a soldier walking up to a vehicle

// For moves or triggers that need a place and a side at once.
BAPCondition* both(BAPCondition* a, BAPCondition* b)
{
    auto* c = new BAPConAnd();
    c->addCondition(a);
    c->addCondition(b);
    return c;
}

BAPCondition* either(BAPCondition* a, BAPCondition* b)
{
    auto* c = new BAPConOr();
    c->addCondition(a);
    c->addCondition(b);
    return c;
}

// The info must not be null. A missing object, template or control view gives an empty mask.
std::uint64_t driveControlsOf(Information* info)
{
    AITemplate* t = info->m_object ? info->m_object->getAITemplate() : nullptr;
    auto* control = t ? static_cast<AITemplateControlInfo*>(t->getPlugIn(AIOControlInfo)) : nullptr;
    // Widened from 32 bits with its sign.
    return control ? static_cast<std::uint64_t>(static_cast<std::int64_t>(control->getDriveControls())) : 0;
}

// The point 12 behind the target on its heading, on the ground plane.
Pos2 behindPoint(Information* target)
{
    // The height is dropped before normalizing, so a target on a slope still gets the full 12. A
    // target at (100, 50) heading (0, 1) gives (100, 38).
    const mox2::Mat4& m = target->getTransformation();
    Vec3 heading = m.getRow(2);
    mox2::Vec2 h(heading.x, heading.z);
    h.normalize();
    const Vec3& p = target->getPosition();
    return Pos2(p.x - 12.0f * h.x, p.z - 12.0f * h.y);
}

// The first valid point from the start towards the end; the end itself
// when path finding finds none.
Pos2 firstValid(int vehicle, const Pos2& from, const Pos2& to)
{
    // Preset to the end point, which is the answer when there is no path finding. The order of the
    // two points matters: the search favours the one given as the start.
    Pos2 out = to;
    if (IAIPathfinding* paths = IAIPathfinding::instance)
        paths->traceValidPoint(vehicle, from, to, out);
    return out;
}

} // namespace

// Walking and pressing use run side by side, and the vehicle update follows when both are done.
BotScript* BBPChange::walkPlan(Bot* bot, Information* own, std::uint32_t target)
{
    // Used without a null test: createPlan asked handOver for a target that resolves, and the
    // wrapper relies on the same handle.
    Information* goal = resolveInformation(target);
    const float maxSpeed = vehicle::maxSpeedOf(own);
    const std::uint64_t controls = driveControlsOf(own);
    const bool noPath = vehicle::noPathfinding(goal);
    const Vec3& at = goal->getPosition();

    // Parallel, so that the trigger can watch the distance while the soldier is still on the way.
    auto* walk = new BAPCombinerParallel(behaviourId, false);
    if (noPath) {
        // Path finding cannot lead to this target itself. The search starts 12 behind it and goes
        // towards it, so the soldier heads for valid ground at its rear.
        const Pos2 q = firstValid(vehicle::vehicleNumberOf(own), behindPoint(goal), Pos2(at.x, at.z));
        walk->addStatement(new BAPAMoveToFinding(
            bot, Vec3(q.x, 0.0f, q.y), maxSpeed, 0.75f * maxSpeed,
            either(new BAPConObjectOccupied(target), new BAPConObjectEnemyOccupied(target)), controls, behaviourId,
            false, 0.5f));
    } else if ((own->getPosition() - at).length() > kReach) {
        // Follows the object, not a fixed point, since the target may move. A soldier already
        // within reach gets no walk statement at all.
        walk->addStatement(new BAPAMoveToObjectFinding(
            bot, target, 0.5f * kReach, maxSpeed, 0.5f * maxSpeed,
            either(new BAPConObjectOccupied(target), new BAPConObjectEnemyOccupied(target)), controls, behaviourId,
            false, new BAPConObjectMoved(target, 5.0f), 0.0f));
    }
    BAPCondition* start = new BAPConObjectDistance(target, 0.99f * kReach, false, false);
    // With such a target being near is not enough; the soldier must also be behind it before use
    // is pressed.
    if (noPath)
        start = both(start, new BAPConObjectBehind(target, -0.8f, false));
    // Occupation of the target is the sign that use has worked, or that someone else was faster.
    walk->addStatement(
        new BAPATrigger(mox2::io::PIUse, start, new BAPConObjectOccupied(target), kUseMask, behaviourId));

    auto* serial = new BAPCombinerSerial(behaviourId);
    serial->addStatement(walk);
    serial->addStatement(new BAPAUpdateVehicle(behaviourId));
    return wrap(target, serial);
}

// Approaches in one of four ways, by whether path finding can reach the target and whether the
// vehicle flies, then changes with the turning locked.
BotScript* BBPChange::drivePlan(Bot* bot, Information* own, std::uint32_t target)
{
    Information* goal = resolveInformation(target);
    const float maxSpeed = vehicle::maxSpeedOf(own);
    const std::uint64_t controls = driveControlsOf(own);
    const bool noPath = vehicle::noPathfinding(goal);
    const bool air = hasType(own->m_types, ITAir);
    const Vec3& at = goal->getPosition();
    const Vec3& from = own->getPosition();
    // The arrival radius is the present ground distance less 5: from 30 away it is 25, so the
    // approach ends after coming 5 closer, not at the target.
    const float r = mox2::Vec2(at.x - from.x, at.z - from.z).length() - 5.0f;
    // Built once and handed to exactly one of the four moves below.
    BAPCondition* arrived = new BAPConPosition(Pos2(at.x, at.z), r);

    BAPStatement* move;
    if (noPath && air) {
        // An aircraft needs no valid ground point and flies straight at the target's present
        // position.
        move = new BAPAMoveTo3d(bot, at, at, maxSpeed, 0.75f * maxSpeed, arrived, controls, 25.0f, behaviourId);
    } else if (noPath) {
        // The search runs the other way round than for a soldier: from the target back to the
        // point behind it, so the valid point found first is the one closest to the target.
        const Pos2 q = firstValid(vehicle::vehicleNumberOf(own), Pos2(at.x, at.z), behindPoint(goal));
        // Coming closer does not end this move by itself; the vehicle must also be behind the
        // target.
        move = new BAPAMoveToFinding(bot, Vec3(q.x, 0.0f, q.y), maxSpeed, 0.75f * maxSpeed,
                                     both(arrived, new BAPConObjectBehind(target, -0.95f, false)), controls,
                                     behaviourId, false, 0.0f);
    } else if (air) {
        // Both remaining moves take the target's handle, so they can follow it when it moves.
        move = new BAPAMoveTo3dObject(target, 0.5f, maxSpeed, 0.5f * maxSpeed, 25.0f, arrived, controls, behaviourId);
    } else {
        move = new BAPAMoveToObjectFinding(bot, target, 0.5f, maxSpeed, 0.5f * maxSpeed, arrived, controls,
                                           behaviourId, false, new BAPConObjectMoved(target, 10.0f), 0.0f);
    }
    auto* serial = new BAPCombinerSerial(behaviourId);
    serial->addStatement(move);
    // The order matters: the lock must be on before use is pressed, and the last statement takes
    // it off again. A step added between them runs with the turning locked.
    serial->addStatement(new BAPICTurnLock(true));
    serial->addStatement(new BAPATrigger(mox2::io::PIUse, new BAPConTrue(), new BAPConObjectEnemyOccupied(target),
                                         kUseMask, behaviourId));
    // Must follow the trigger, as the bot's vehicle may be another one after use.
    serial->addStatement(new BAPAUpdateVehicle(behaviourId));
    serial->addStatement(new BAPICTurnLock(false));
    return wrap(target, serial);
}

} // namespace vorn::qz::ai
