/*
 * Builds the movement plans that carry out a bot's waypoint list, for boats and for soldiers. Both
 * createPlan methods let startPlan fetch the list and the vehicle values, decide whether the
 * running root may stay, and otherwise drop the old plan and its variables before building a tree
 * under a BAPIWMoveTo wrapper. The boat decides by the list's change flag alone, while the soldier
 * compares the new goal with the destination stored in the wrapper, so that stored point must
 * match the goal of the move. When no goal can be found after the old plan is dropped, the answer
 * is null and the bot is left without a plan.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"

#include <algorithm>
#include <optional>

#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointParts.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Pos2;
using mox2::Vec3;
using namespace waypointparts;

namespace {

constexpr float kPatrolReach = 50.0f;

// The beach list's zone and whether the boat is inside it.
AILandingZone* beachZone(WaypointList* list, bool& inside)
{
    if (list->getId() == WPIdBeachLanding) {
        auto* beach = static_cast<WPBeachLanding*>(list);
        inside = beach->insideZone();
        return beach->getZone();
    }
    // Any id other than WPIdBeachLanding is cast to WPMoveToBeachLanding without a check, so
    // callers may pass only the two beach lists.
    auto* beach = static_cast<WPMoveToBeachLanding*>(list);
    inside = beach->insideZone();
    return beach->getZone();
}

// Straight at the goal without path finding, pitch held, for ever; the
// wrapper carries the zone's centre at height 0.
BotScript* landing(const GroundBuild& build, const Vec3& g, AILandingZone* zone)
{
    const int id = build.id;
    const float v = build.own.maxSpeed;
    auto* parallel = new BAPCombinerParallel(id, false);
    // The end condition is BAPConFalse and the loop below runs on BAPConTrue, so this drive stops
    // only when the plan is replaced, for example after the list has changed.
    parallel->addStatement(
        new BAPAMoveToDirect(build.bot, g, v, v, new BAPConFalse(), build.own.driveMask, id, false));
    if (build.lookAhead)
        parallel->addStatement(
            new BAPALookAhead(build.bot, kLookAheadAngle, new BAPConFalse(), build.own.lookMask, id));
    // The 64-bit one keeps the shift valid for input numbers of 32 and above, where a plain int
    // would overflow.
    parallel->addStatement(new BAPATriggerContinously(io::PIPitch, new BAPConTrue(), new BAPConFalse(),
                                                      new BAPConFalse(), std::uint64_t{1} << io::PIPitch, id));
    auto* serial = new BAPCombinerSerial(id);
    serial->addStatement(new BAPFlowCWhile(new BAPConTrue(), parallel, false, id));
    // The zone's corners are ground coordinates, so their y becomes world z: corners (100, 200)
    // and (140, 260) give the centre (120, 230) and c = (120, 0, 230). Only the wrapper gets this
    // point; the boat itself steers for g.
    mox2::Vec2 centre;
    getBoxCentre(mox2::Vec2(zone->getMinCorner().x, zone->getMinCorner().y), centre,
                 mox2::Vec2(zone->getMaxCorner().x, zone->getMaxCorner().y));
    Vec3 c;
    pos2ToPos3XZ(Pos2(centre.x, centre.y), c);
    return new BAPIWMoveTo(c, serial, id);
}

} // namespace

BotScript* BBPGotoWaypointBoat::createPlan(Bot* bot)
{
    WaypointList* list = nullptr;
    BBPVehicleValues own;
    if (BotScript* stop = nullptr; !startPlan(bot, list, own, stop))
        return stop;
    // Without a change the plan stays even if the followed object has moved on; the
    // BAPConObjectMoved condition given to the move covers that case.
    if (BAPStatement* root = ownRoot(bot, behaviourId); root && !list->m_changed)
        return root;

    // Cleared before the build, so the next request finds an unchanged list and keeps the new
    // plan. Left set, it would cause a rebuild on every request.
    list->m_changed = false;
    dropPlan(bot);
    clearPlanState(bot);
    if (list->getWayPointError())
        return nullptr;
    // GroundBuild holds own by reference, so build must not outlive this call.
    const GroundBuild build{bot, own, own.looksIndependently(), behaviourId};
    const float v = own.maxSpeed;
    const float wpRadius = list->getWayPointRadius();
    Vec3 g;
    switch (list->getId()) {
    case WPIdCloseTo: {
        const std::uint32_t handle = followed(list);
        Information* object = resolveInformation(handle);
        if (!object)
            return nullptr;
        // With an own radius of 3 and an object radius of 5, d is 4 * 3 + 5 = 17. A waypoint
        // radius of 10 then gives a reach of 17, and one of 25 gives 25, while the object-moved
        // threshold stays at 17 in both cases.
        const float d = objectDistance(own, object);
        return parented(build.follow(object->getPosition(), handle, std::max(wpRadius, d), d), this);
    }
    case WPIdMoveTo:
        if (!list->getGoalPoint(g))
            return nullptr;
        return parented(build.go(g, new BAPConFalse(), wpRadius), this);
    case WPIdPatrol: {
        if (!list->getGoalPoint(g))
            return nullptr;
        // The move sits in a parallel combiner even without the look flag;
        // at the point the boat lets go of every control.
        auto* parallel = new BAPCombinerParallel(behaviourId, false);
        // Arrival is tested on the ground plane, so height plays no part. A boat of radius 3
        // arrives within 12 when the waypoint radius is 8, and within 20 when it is 20.
        parallel->addStatement(new BAPAMoveToFinding(bot, g, v, v,
                                                     new BAPConPosition(Pos2(g.x, g.z), std::max(wpRadius, 4.0f * own.radius)),
                                                     own.driveMask, behaviourId, true, wpRadius));
        if (build.lookAhead)
            parallel->addStatement(
                new BAPALookAhead(bot, kLookAheadAngle, new BAPConFalse(), own.lookMask, behaviourId));
        auto* serial = new BAPCombinerSerial(behaviourId);
        serial->addStatement(parallel);
        // Being second in the serial combiner, the reset waits until the move has finished; in
        // parallel it would work against the steering.
        serial->addStatement(new BAPAResetControls(true, true, true, behaviourId));
        return parented(new BAPIWMoveTo(g, serial, behaviourId), this);
    }
    case WPIdBeachLanding:
    case WPIdMoveToBeachLanding: {
        if (!list->getGoalPoint(g))
            return nullptr;
        // Whether the boat is inside is sampled once, here. A boat that enters the zone later
        // keeps its path-finding move until the list changes or the plan goes.
        bool inside = false;
        AILandingZone* zone = beachZone(list, inside);
        // landing reads the zone's corners, so a null zone has to take the ordinary move below.
        if (inside && zone)
            return parented(landing(build, g, zone), this);
        return parented(build.go(g, new BAPConFalse(), wpRadius), this);
    }
    default:
        return nullptr;
    }
}

BAPStatement* BBPGotoWaypointSoldier::createPosePlan(Bot*)
{
    return new BAPASoldierPose(SPStanding, new BAPConTrue(), behaviourId);
}

BotScript* BBPGotoWaypointSoldier::createPlan(Bot* bot)
{
    WaypointList* list = nullptr;
    BBPVehicleValues own;
    if (BotScript* stop = nullptr; !startPlan(bot, list, own, stop))
        return stop;
    const float v = own.maxSpeed;
    const float wpRadius = list->getWayPointRadius();
    const int id = behaviourId;
    // The standing pose, then the move, in the wrapper carrying g.
    auto standThen = [&](const Vec3& g, BAPStatement* move) {
        // The pose comes first in the serial combiner, so the move starts only once the pose
        // statement is done.
        auto* serial = new BAPCombinerSerial(id);
        serial->addStatement(createPosePlan(bot));
        serial->addStatement(move);
        return parented(new BAPIWMoveTo(g, serial, id), this);
    };
    auto follow = [&](const Vec3& g, std::uint32_t handle, float d) {
        return standThen(g, new BAPAMoveToObjectFinding(bot, handle, std::max(wpRadius, d), v, v, new BAPConFalse(),
                                                        own.driveMask, id, true, new BAPConObjectMoved(handle, d),
                                                        0.0f));
    };
    auto go = [&](const Vec3& g, BAPCondition* arrived) {
        return standThen(g, new BAPAMoveToFinding(bot, g, v, v, arrived, own.driveMask, id, true, wpRadius));
    };

    if (BAPStatement* root = ownRoot(bot, behaviourId)) {
        // A changed goal within four top speeds keeps the plan.
        const std::optional<BotScript*> replanned = replanChangedGoal(
            bot, list, root, v, [](float distance, float limit) { return distance <= limit; },
            [&](const Vec3& g, std::uint32_t handle, Information* object) {
                return follow(g, handle, objectDistance(own, object));
            },
            [&](const Vec3& g, bool patrol) {
                if (!patrol)
                    return go(g, new BAPConFalse());
                return go(g, new BAPConPosition(Pos2(g.x, g.z), std::max(wpRadius, kPatrolReach)));
            });
        // This tests whether there is an answer, not whether the answer is a plan. A null inside
        // the optional is final and is returned as it is; only an empty optional, meaning a root
        // without a move-to wrapper, goes on to the fresh build.
        if (replanned)
            return *replanned;
    }

    dropPlan(bot);
    clearPlanState(bot);
    if (list->getWayPointError())
        return nullptr;
    Vec3 g;
    switch (list->getId()) {
    case WPIdCloseTo: {
        const std::uint32_t handle = followed(list);
        Information* object = resolveInformation(handle);
        if (!object)
            return nullptr;
        return follow(object->getPosition(), handle, objectDistance(own, object));
    }
    case WPIdMoveTo:
        if (!list->getGoalPoint(g))
            return nullptr;
        return go(g, new BAPConFalse());
    case WPIdPatrol:
        if (!list->getGoalPoint(g))
            return nullptr;
        return go(g, new BAPConPosition(Pos2(g.x, g.z), std::min(wpRadius, kPatrolReach)));
    // The beach lists end here as well, since soldiers have no landing plan.
    default:
        return nullptr;
    }
}

} // namespace vorn::qz::ai
