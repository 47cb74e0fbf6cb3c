/*
 * Turns a bot's waypoint list into a move plan, one version for ground vehicles and one for
 * aircraft. Both first require a plan slot and an initiated bot, then decide whether the running
 * plan can stay, and otherwise build a new one chosen by the list's id. The ground version leaves
 * that decision to replanChangedGoal, while the air version reads and lowers the list's changed
 * flag itself. Distances come from the vehicle values read for the bot, so nothing is built until
 * that read succeeds.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"

#include <algorithm>
#include <optional>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointParts.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec3;
using namespace waypointparts;


// Only a bot that is not initiated gets droppedPlan's answer in stop. With no slot, no list or
// unreadable vehicle values, stop stays null and the caller returns null.
bool BBPGotoWaypoint::startPlan(Bot* bot, WaypointList*& list, BBPVehicleValues& own, BotScript*& stop)
{
    stop = nullptr;
    const int i = planSlot(bot);
    if (i < 0)
        return false;
    if (!initiated[i]) {
        stop = droppedPlan(bot);
        return false;
    }
    list = bot->getWaypoints();
    return list && own.read(bot, kVehicleNeeds);
}

BotScript* BBPGotoWaypoint2d::createPlan(Bot* bot)
{
    WaypointList* list = nullptr;
    BBPVehicleValues own;
    if (BotScript* stop = nullptr; !startPlan(bot, list, own, stop))
        return stop;
    const GroundBuild build{bot, own, own.looksIndependently(), behaviourId};
    const float v = own.maxSpeed;
    const float wpRadius = list->getWayPointRadius();

    if (BAPStatement* root = ownRoot(bot, behaviourId)) {
        // A changed goal more than four top speeds away keeps the plan.
        const std::optional<BotScript*> replanned = replanChangedGoal(
            bot, list, root, v, [](float distance, float limit) { return distance > limit; },
            [&](const Vec3& g, std::uint32_t handle, Information* object) {
                // The distance is worked out anew for this object and serves as both follow
                // distances, whereas a fresh plan widens the first to the waypoint radius.
                const float d = objectDistance(own, object);
                return parented(build.follow(g, handle, d, d), this);
            },
            [&](const Vec3& g, bool patrol) {
                if (!patrol)
                    return parented(build.go(g, new BAPConFalse(), 0.5f * wpRadius), this);
                // The end radius of a replanned patrol is at least 50: a waypoint radius of 20
                // gives 50, one of 80 stays 80.
                return parented(build.go(g, new BAPConPosition(Pos2(g.x, g.z), std::max(wpRadius, 50.0f)), wpRadius),
                                this);
            });
        // This tests whether the optional holds an answer, not whether the plan is non-null: a
        // held null is returned as it is, and only an empty optional goes on to a fresh plan.
        if (replanned)
            return *replanned;
    }

    // A fresh plan.
    dropPlan(bot);
    clearPlanState(bot);
    // The old plan and its state are already gone here, so a list in error leaves the bot without
    // a plan.
    if (list->getWayPointError())
        return nullptr;
    Vec3 g;
    switch (list->getId()) {
    case WPIdCloseTo: {
        const std::uint32_t handle = followed(list);
        Information* object = resolveInformation(handle);
        if (!object)
            return nullptr;
        const float d = objectDistance(own, object);
        return parented(build.follow(object->getPosition(), handle, std::max(wpRadius, d), d), this);
    }
    case WPIdMoveTo:
        if (!list->getGoalPoint(g))
            return nullptr;
        return parented(build.go(g, new BAPConPosition(Pos2(g.x, g.z), 1.0f), 0.5f * wpRadius), this);
    case WPIdPatrol:
        if (!list->getGoalPoint(g))
            return nullptr;
        // The end radius grows with the vehicle: with a waypoint radius of 10, an own radius of 3
        // gives 12, while an own radius of 2 gives 10.
        return parented(
            build.go(g, new BAPConPosition(Pos2(g.x, g.z), std::max(wpRadius, 4.0f * own.radius)), wpRadius), this);
    default:
        return nullptr;
    }
}

BotScript* BBPGotoWaypoint3d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    WaypointList* list = bot->getWaypoints();
    if (bot->hasPlan()) {
        if (list && list->m_changed) {
            // Lowering the flag makes the change count once; left raised, it would force a new
            // plan on every call.
            list->m_changed = false;
            dropPlan(bot);
        } else if (BAPStatement* root = ownRoot(bot, behaviourId)) {
            return root;
        }
    } else {
        dropPlan(bot);
    }
    clearPlanState(bot);

    if (!list)
        return droppedPlan(bot);
    BBPVehicleValues own;
    if (!own.read(bot, kVehicleNeeds))
        return nullptr;
    const float v = own.maxSpeed;
    const float h = heightOf(list);
    Vec3 g;
    switch (list->getId()) {
    case WPIdAltitudeCloseTo: {
        const std::uint32_t handle = followed(list);
        Information* object = resolveInformation(handle);
        if (!object)
            return nullptr;
        return parented(new BAPAMoveTo3dObject(handle, objectDistance(own, object), v, v, h, new BAPConFalse(),
                                               own.driveMask, behaviourId),
                        this);
    }
    case WPIdAltitudeMoveTo:
    case WPIdAltitudePatrol:
        if (!list->getGoalPoint(g))
            return nullptr;
        // Both ids end within four own radii of the goal, 20 for a radius of 5, with no waypoint
        // radius as a lower bound.
        return parented(new BAPAMoveTo3d(bot, g, g, v, v, new BAPConPosition(g, 4.0f * own.radius), own.driveMask, h,
                                         behaviourId),
                        this);
    default:
        return droppedPlan(bot);
    }
}

} // namespace vorn::qz::ai
