#pragma once
// The names of the behaviour kinds that level scripts build and of the plan
// generator classes those kinds make, each written once, here. The
// registry's kind table (BotBehaviourManager.cpp) refers to them by id; the
// behaviour library, which builds them, makes one factory per kind id and
// one generator per generator id.

#include <iterator>

namespace vorn::qz::ai {

// In the order of the registry's kinds.
#define AI_BEHAVIOUR_KINDS(X)                                                                                       \
    X(BBAirLift) X(BBAvoid) X(BBMoveTo) X(BBMoveToFixed) X(BBMedicAssist) X(BBIdle) X(BBScout) X(BBFire)          \
    X(BBFire3d) X(BBFireInfantery) X(BBFireUnarmed) X(BBFireLargeBore) X(BBFireDriver) X(BBRoam) X(BBTakeCover) \
    X(BBTakeCoverInfantry) X(BBTakeCover3d) X(BBBailOut) X(BBChange) X(BBChangeLandingCraft) X(BBChangeTeleport)

// Each is the name of the class the behaviour library makes for it.
#define AI_PLAN_GENERATORS(X)                                                                                       \
    X(BBPAirLift) X(BBPAvoidCollision2d) X(BBPAvoidCollision3d) X(BBPAvoidCollisionInfantery) X(BBPBailOut)       \
    X(BBPChange) X(BBPChangeLandingCraft) X(BBPChangeTeleport) X(BBPFire2d) X(BBPFire2dDriver) X(BBPFire3d)       \
    X(BBPFireInfantery) X(BBPIdle2d) X(BBPIdle3d) X(BBPIdleInfantery) X(BBPRoam2d) X(BBPRoam3d) X(BBPScout)       \
    X(BBPScoutInfantery) X(BBPGotoWaypoint2d) X(BBPGotoWaypoint3d) X(BBPGotoWaypointBoat)                        \
    X(BBPGotoWaypointSoldier) X(BBPMedicAssist) X(BBPTakeCover) X(BBPTakeCover3d) X(BBPTakeCoverInfantry)

#define AI_BEHAVIOUR_NAME_ID(name) name,
#define AI_BEHAVIOUR_NAME_TEXT(name) #name,

enum class BehaviourKindId : int { AI_BEHAVIOUR_KINDS(AI_BEHAVIOUR_NAME_ID) };
inline constexpr const char* kBehaviourKindNames[] = {AI_BEHAVIOUR_KINDS(AI_BEHAVIOUR_NAME_TEXT)};
inline constexpr int kBehaviourKindCount = static_cast<int>(std::size(kBehaviourKindNames));

enum class PlanGeneratorId : int { AI_PLAN_GENERATORS(AI_BEHAVIOUR_NAME_ID) };
inline constexpr const char* kPlanGeneratorNames[] = {AI_PLAN_GENERATORS(AI_BEHAVIOUR_NAME_TEXT)};
inline constexpr int kPlanGeneratorCount = static_cast<int>(std::size(kPlanGeneratorNames));

#undef AI_BEHAVIOUR_NAME_ID
#undef AI_BEHAVIOUR_NAME_TEXT

inline const char* behaviourKindName(BehaviourKindId kind) { return kBehaviourKindNames[static_cast<int>(kind)]; }
inline const char* planGeneratorName(PlanGeneratorId generator)
{
    return kPlanGeneratorNames[static_cast<int>(generator)];
}

} // namespace vorn::qz::ai
