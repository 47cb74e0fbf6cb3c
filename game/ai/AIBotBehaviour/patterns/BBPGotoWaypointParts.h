#pragma once
// What the go-to-waypoint patterns share: the followed object, the
// altitude, the close distance and the moves inside a move-to wrapper.

#include <cstdint>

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

} // namespace waypointparts

} // namespace vorn::qz::ai
