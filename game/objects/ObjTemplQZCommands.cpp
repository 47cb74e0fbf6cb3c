// The game template module's console commands, in registration order: the
// commands of placed objects ("Object": spawners, soldiers, areas), those of
// the active template ("ObjectTemplate"), then "Admin". A command of the
// same name for several template classes answers for the first class in
// this order that the active template implements, so the order is part of
// the behaviour. Each run joins at its place with its template class.
//
// Targets: an "ObjectTemplate" run binds consoleActiveTemplate<T, CID_...>
// (the active template, when it implements that class); an "Object" run
// binds consoleActiveObjectOf<T, CID_...> (the active object, when its
// template's class id is exactly that one); renderLines and collisionLatency
// have none. Types: TemplateConsoleTypes.h; "RandomDistribution" is read
// and written by the effect values' own codec (reflection/ValueKinds.h).

#include "core/ConsoleClass.h"
#include "game/objects/GameTemplateIds.h"
#include "game/objects/ObjTemplQZModule.h"
#include "game/objects/ObjectCommandTarget.h"
#include "game/objects/TemplateConsoleTypes.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& objTemplQZList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
// CONNECT: [W32] the object spawner (CID_ObjectSpawnerTemplate): setTeam ... allowSpawningBelowGround, 7.
// CONNECT: [W13] the soldier (CID_QZSoldierTemplate): handleDamage ... showAnimationStateInfo, 6.
// CONNECT: [W24] the area object (CID_AreaObjectTemplate): addAbsolutePoint.
// CONNECT: [W24] renderLines (AreaObject::m_render), always active.

SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
// CONNECT: [W13] QZSoldierTemplate: createSkeleton ... slowDownMod, 26.
// CONNECT: [W13] AnimatedBundleTemplate: createSkeleton ... setAnimationState, 11.
// CONNECT: [W13] ItemTemplate: itemType, yawSpeed, team, teamChange.
// CONNECT: [W19] HandFireArmsTemplate: itemIndex ... healDistance, 13.
// CONNECT: [W19] FireArmsTemplate: setTracerTemplate ... lieDownAngle, 102 (RandomDistribution:
//          setTracerTemplate, setRecoilForceUp, setRecoilForceLeftRight).
// CONNECT: [W28] FireArmsBundleTemplate: numOfMag ... fireAllAtOnce, 6.
// CONNECT: [W21] ClusterProjectileTemplate: iscluster ... MaxTimeToEffect, 28 (RandomDistribution:
//          ClusterChildNum, ClusterRecDepth, YOffset, ZOffset).
// CONNECT: [W21] ProjectileTemplate: timeToLive (a RandomDistribution) ... ProximityFusePrimer, 40.
// CONNECT: [W32] ObjectSpawnerTemplate: setObjectTemplate ... teamOnVehicle, 19.
// CONNECT: [W24] FlagTemplate: radius, timeToReSpawn.
// CONNECT: [W32] FlagBaseTemplate: flagTemplate, radius, team, setFlagLocation.
// CONNECT: [W28] PlayerControlObjectTemplate: pcoId ... useParentCameraToTrackObject, 50.
// CONNECT: [W28] SeatObjectTemplate: seatFlags ... passengerDownAngle, 7.
// CONNECT: [W13] KitPartTemplate: boneName, copyLinksCount, setTeamGeometry.
// CONNECT: [W24] KitTemplate: timeToLiveAftherDeath ... setKitActiveName, 10.
// CONNECT: [W24] SupplyDepotTemplate: radius ... showOn3dMap, 8.
// CONNECT: [W24] SonarObjectTemplate: detectionRadius, scanForEnemySonars, scanOnlyBelow.
// CONNECT: [W24] ObstacleTemplate: damage.
// CONNECT: [W24] AreaObjectTemplate: addLinePoint, triggerRadius.
// CONNECT: [W32] ControlPointTemplate: radius ... setAnimationState, 28.

SetConsoleClassDefaults AdminfullAccessSetConsoleClassDefaults("Admin", fullAccess);
// CONNECT: [W13] collisionLatency (QZSoldierTemplate::latency), always active.

} // namespace

} // namespace vorn::mox2::world
