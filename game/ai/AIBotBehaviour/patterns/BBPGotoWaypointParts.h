#pragma once
// What the go-to-waypoint patterns share: the followed object, the
// altitude, the close distance and the moves inside a move-to wrapper.

#include <cstdint>
#include <optional>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

namespace waypointparts {

using mox2::Vec3;

inline constexpr float kLookAheadAngle = 0.0872665f; // 5 degrees
inline constexpr unsigned kVehicleNeeds = BBPVehicleValues::kMobileTemplate | BBPVehicleValues::kPhysicalView;

// The followed object of a close-to list, or kNoHandle.
inline std::uint32_t followed(WaypointList* list)
{
    switch (list->getId()) {
    case WPIdCloseTo:
        return static_cast<WPCloseTo*>(list)->getFollowHandle();
    case WPIdAltitudeCloseTo:
        return static_cast<WPAltitudeCloseTo*>(list)->getFollowHandle();
    default:
        return kNoHandle;
    }
}

// The height of an altitude list.
inline float heightOf(WaypointList* list)
{
    switch (list->getId()) {
    case WPIdAltitudeCloseTo:
        return static_cast<WPAltitudeCloseTo*>(list)->getValue();
    case WPIdAltitudeMoveTo:
        return static_cast<WPAltitudeMoveTo*>(list)->getValue();
    case WPIdAltitudePatrol:
        return static_cast<WPAltitudePatrol*>(list)->getValue();
    default:
        return 0.0f;
    }
}

// How near the followed object counts as close: four own radii and the
// object's.
inline float objectDistance(const BBPVehicleValues& own, Information* object)
{
    return 4.0f * own.radius + physicalRadius(object);
}

struct GroundBuild {
    Bot* bot;
    const BBPVehicleValues& own;
    bool lookAhead;
    int id;

    BAPStatement* withLook(BAPStatement* move) const
    {
        if (!lookAhead)
            return move;
        auto* pair = new BAPCombinerParallel(id, false);
        pair->addStatement(move);
        pair->addStatement(new BAPALookAhead(bot, kLookAheadAngle, new BAPConFalse(), own.lookMask, id));
        return pair;
    }
    BAPStatement* follow(const Vec3& g, std::uint32_t handle, float reach, float d) const
    {
        const float v = own.maxSpeed;
        return new BAPIWMoveTo(g,
                               new BAPAMoveToObjectFinding(bot, handle, reach, v, v, new BAPConFalse(), own.driveMask,
                                                           id, true, new BAPConObjectMoved(handle, d), 0.0f),
                               id);
    }
    BAPStatement* go(const Vec3& g, BAPCondition* arrived, float goalRadius) const
    {
        const float v = own.maxSpeed;
        return new BAPIWMoveTo(
            g, withLook(new BAPAMoveToFinding(bot, g, v, v, arrived, own.driveMask, id, true, goalRadius)), id);
    }
};

// The root goes, and no plan is made.
inline BotScript* droppedRoot(Bot* bot)
{
    BBPPattern::dropPlan(bot);
    return nullptr;
}

inline BotScript* parented(BotScript* root, void* pattern)
{
    if (root)
        root->parent = pattern;
    return root;
}

// A changed list against the bot's own plan, as the ground patterns weigh
// it. An unchanged list or one in error keeps the plan. Then, with a move-to
// wrapper, the squared distance from its destination to the new goal (in
// space for a followed object, across the ground for a point) goes to
// keeps(distance, (4 v)^2): the plan stays, or goes for the one follow(g,
// handle, object) or go(g, patrol) makes. Nothing without a wrapper: the
// caller makes a fresh plan.
template <class Keeps, class Follow, class Go>
std::optional<BotScript*> replanChangedGoal(Bot* bot, WaypointList* list, BAPStatement* root, float v, Keeps keeps,
                                            Follow follow, Go go)
{
    if (!list->m_changed || list->getWayPointError())
        return root;
    list->m_changed = false;
    auto* wrapper = static_cast<BAPIWMoveTo*>(asWrapper(root, BAPITMoveTo));
    if (!wrapper)
        return std::nullopt;
    const Vec3 w = wrapper->m_destination;
    const float limit = (4.0f * v) * (4.0f * v);
    Vec3 g;
    switch (list->getId()) {
    case WPIdCloseTo: {
        const std::uint32_t handle = followed(list);
        Information* object = resolveInformation(handle);
        if (!object)
            return droppedRoot(bot);
        g = object->getPosition();
        const Vec3 gap = g - w;
        if (keeps(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z, limit))
            return root;
        BBPPattern::dropPlan(bot);
        BBPPattern::clearPlanState(bot);
        return follow(g, handle, object);
    }
    case WPIdMoveTo:
    case WPIdPatrol: {
        if (!list->getGoalPoint(g))
            return static_cast<BotScript*>(nullptr);
        if (keeps((g.x - w.x) * (g.x - w.x) + (g.z - w.z) * (g.z - w.z), limit))
            return root;
        BBPPattern::dropPlan(bot);
        BBPPattern::clearPlanState(bot);
        return go(g, list->getId() == WPIdPatrol);
    }
    default:
        return droppedRoot(bot);
    }
}

} // namespace waypointparts

} // namespace vorn::qz::ai
