#pragma once
// Class ids of the twenty game template classes, and the ids of the
// player-controlled objects and their seats. Ids that the engine already
// tests (soldier, projectile, cluster projectile, obstacle, player-control
// object) come from the world's headers; the rest are defined here.
//
// Scripts find a template class by a prefix of its type name in ascending
// id order, so "Kit", "Flag" and "FireArms" must keep lower ids than
// "KitPart", "FlagBase" and "FireArmsBundle".

#include <cstdint>

#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "net/networkables/SoldierFaces.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_ItemTemplate = 38034;
inline constexpr std::uint32_t CID_FireArmsTemplate = 38036;
inline constexpr std::uint32_t CID_KitTemplate = 38038;
inline constexpr std::uint32_t CID_HandFireArmsTemplate = 38039;
inline constexpr std::uint32_t CID_FireArmsBundleTemplate = 38041;
inline constexpr std::uint32_t CID_FlagTemplate = 38042;
inline constexpr std::uint32_t CID_AnimatedBundleTemplate = 38044;
inline constexpr std::uint32_t CID_ObjectSpawnerTemplate = 38049;
inline constexpr std::uint32_t CID_FlagBaseTemplate = 38050;
inline constexpr std::uint32_t CID_KitPartTemplate = 38051;
inline constexpr std::uint32_t CID_SupplyDepotTemplate = 38052;
inline constexpr std::uint32_t CID_ControlPointTemplate = 38053;
inline constexpr std::uint32_t CID_AreaObjectTemplate = 38067;

// One block of consecutive ids, beginning with CID_PlayerControlObjectTemplate
// (50370), IID_IPlayerControlObjectTemplate (50372) and IID_IPlayerControlObject
// (50373), which the world defines.
inline constexpr std::uint32_t CID_AnimatedPlayerControlObjectTemplate = 50371;
inline constexpr std::uint32_t CID_SeatObjectTemplate = 50374;
inline constexpr std::uint32_t IID_ISeatObjectTemplate = 50375;
inline constexpr std::uint32_t CID_SonarObjectTemplate = 50377;

static_assert(CID_KitTemplate < CID_KitPartTemplate && CID_FlagTemplate < CID_FlagBaseTemplate &&
                  CID_FireArmsTemplate < CID_FireArmsBundleTemplate,
              "a type name that begins another must have the lower class id");

} // namespace vorn::mox2::world
