#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"

#include <algorithm>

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


BotScript* BBPGotoWaypoint2d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    WaypointList* list = bot->getWaypoints();
    BBPVehicleValues own;
    if (!list || !own.read(bot, kVehicleNeeds))
        return nullptr;
    const GroundBuild build{bot, own, own.looksIndependently(), behaviourId};
    const float v = own.maxSpeed;
    const float wpRadius = list->getWayPointRadius();

    if (BAPStatement* root = ownRoot(bot, behaviourId)) {
        if (!list->m_changed || list->getWayPointError())
            return root;
        list->m_changed = false;
        if (auto* wrapper = static_cast<BAPIWMoveTo*>(asWrapper(root, BAPITMoveTo))) {
            const Vec3 w = wrapper->m_destination;
            const float far = (4.0f * v) * (4.0f * v);
            Vec3 g;
            switch (list->getId()) {
            case WPIdCloseTo: {
                const std::uint32_t handle = followed(list);
                Information* object = resolveInformation(handle);
                if (!object)
                    return droppedRoot(bot);
                g = object->getPosition();
                const Vec3 gap = g - w;
                if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z > far)
                    return root;
                dropPlan(bot);
                clearPlanState(bot);
                const float d = objectDistance(own, object);
                return parented(build.follow(g, handle, d, d), this);
            }
            case WPIdMoveTo:
            case WPIdPatrol: {
                if (!list->getGoalPoint(g))
                    return nullptr;
                if ((g.x - w.x) * (g.x - w.x) + (g.z - w.z) * (g.z - w.z) > far)
                    return root;
                dropPlan(bot);
                clearPlanState(bot);
                if (list->getId() == WPIdMoveTo)
                    return parented(build.go(g, new BAPConFalse(), 0.5f * wpRadius), this);
                return parented(build.go(g, new BAPConPosition(Pos2(g.x, g.z), std::max(wpRadius, 50.0f)), wpRadius),
                                this);
            }
            default:
                return droppedRoot(bot);
            }
        }
    }

    // A fresh plan.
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
        return parented(new BAPAMoveTo3d(bot, g, g, v, v, new BAPConPosition(g, 4.0f * own.radius), own.driveMask, h,
                                         behaviourId),
                        this);
    default:
        return droppedPlan(bot);
    }
}

} // namespace vorn::qz::ai
