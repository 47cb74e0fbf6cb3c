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
// and written by the effect values' own codec (reflection/values/ValueKinds.h).

#include "core/console/ConsoleClass.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/items/Item.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/commands/ObjectCommandTarget.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/TemplateConsoleTypes.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& objTemplQZList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

constexpr auto activeSoldier = consoleActiveTemplate<QZSoldierTemplate, CID_QZSoldierTemplate>;
constexpr auto activeAnimatedBundle = consoleActiveTemplate<AnimatedBundleTemplate, CID_AnimatedBundleTemplate>;
constexpr auto activeItem = consoleActiveTemplate<ItemTemplate, CID_ItemTemplate>;
constexpr auto soldierObject = consoleActiveObjectOf<QZSoldier, CID_QZSoldierTemplate>;
constexpr auto activeFireArms = consoleActiveTemplate<FireArmsTemplate, CID_FireArmsTemplate>;
constexpr auto activeHandFireArms = consoleActiveTemplate<HandFireArmsTemplate, CID_HandFireArmsTemplate>;

// A soldier template setting written by a one-value method.
template <auto Field>
using SoldierSetter = ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.*Field = v; }, activeSoldier>;

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
// CONNECT: [W32] the object spawner (CID_ObjectSpawnerTemplate): setTeam ... allowSpawningBelowGround, 7.
// The soldier (CID_QZSoldierTemplate). handleDamage goes through the
// object's virtual damage entry.
ConsoleMethod<void(float), [](QZSoldier& s, float amount) { s.handleDamage(amount); }, soldierObject>
    cmdSoldierHandleDamage{objTemplQZList(), Dynamic, "handleDamage"};
ConsoleMethod<void(bool), [](QZSoldier& s, bool firstPerson) { s.setFirstPerson(firstPerson, false, true, true); },
              soldierObject>
    cmdSoldierSetFirstPerson{objTemplQZList(), Dynamic, "setFirstPerson"};
// CONNECT: [W25] addItem (std::string, int) and addKitByName (std::string), once the kit slots exist.
ConsoleMethod<void(int, std::string),
              [](QZSoldier& s, int half, const std::string& name) { s.setAnimationState(half, name, true); },
              soldierObject>
    cmdObjectSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};
ConsoleMethod<void(), &QZSoldier::showAnimationStateInfo, soldierObject> cmdShowAnimationStateInfo{
    objTemplQZList(), Dynamic, "showAnimationStateInfo"};
// CONNECT: [W24] the area object (CID_AreaObjectTemplate): addAbsolutePoint.
// CONNECT: [W24] renderLines (AreaObject::m_render), always active.

SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);

// The soldier template. Its createSkeleton, bindToSkeletonPart and
// setAnimationState come before the animated bundle's: a soldier template
// is no animated bundle, so for it only these act.
ConsoleMethod<void(std::string), &QZSoldierTemplate::createSkeleton, activeSoldier> cmdSoldierCreateSkeleton{
    objTemplQZList(), Dynamic, "createSkeleton"};
ConsoleMethod<void(std::string, int), &QZSoldierTemplate::bindToSkeletonPart, activeSoldier>
    cmdSoldierBindToSkeletonPart{objTemplQZList(), Dynamic, "bindToSkeletonPart"};
// Three poses (standing, crouching, lying); any other pose is ignored.
ConsoleMethod<void(int, ConsoleVec3),
              [](QZSoldierTemplate& t, int pose, const Vec3& position) {
                  if (pose >= 0 && pose < 3)
                      t.poseCameraPos[pose] = position;
              },
              activeSoldier>
    cmdSetPoseCameraPos{objTemplQZList(), Dynamic, "setPoseCameraPos"};
ConsoleMethod<void(std::string, float, float, int), &QZSoldierTemplate::setSkeletonCollisionBone, activeSoldier>
    cmdSetSkeletonCollisionBone{objTemplQZList(), Dynamic, "setSkeletonCollisionBone"};
ConsoleMethod<void(int), &QZSoldierTemplate::setIsFirstPersonPart, activeSoldier> cmdSetIsFirstPersonPart{
    objTemplQZList(), Dynamic, "setIsFirstPersonPart"};
SoldierSetter<&QZSoldierTemplate::lodDistance> cmdSetLodDistance{objTemplQZList(), Dynamic, "setLodDistance"};
ConsoleMethod<void(float), &QZSoldierTemplate::setLodValue, activeSoldier> cmdSetLodValue{objTemplQZList(), Dynamic,
                                                                                          "setLodValue"};
ConsoleMethod<void(int, std::string), &QZSoldierTemplate::setAnimationState, activeSoldier>
    cmdSoldierSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float left, float right) {
                  t.turnLeftAngle = left;
                  t.turnRightAngle = right;
              },
              activeSoldier>
    cmdSetTurnLeftRightAngle{objTemplQZList(), Dynamic, "setTurnLeftRightAngle"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float up, float down) {
                  t.pointUpAngle = up;
                  t.pointDownAngle = down;
              },
              activeSoldier>
    cmdSetPointUpDownAngle{objTemplQZList(), Dynamic, "setPointUpDownAngle"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float up, float down) {
                  t.liePointUpAngle = up;
                  t.liePointDownAngle = down;
              },
              activeSoldier>
    cmdSetLiePointUpDownAngle{objTemplQZList(), Dynamic, "setLiePointUpDownAngle"};
SoldierSetter<&QZSoldierTemplate::characterHeight> cmdSetCharacterHeight{objTemplQZList(), Dynamic,
                                                                         "setCharacterHeight"};
SoldierSetter<&QZSoldierTemplate::zoomedSpeedFactor> cmdSetZoomedSpeedFactor{objTemplQZList(), Dynamic,
                                                                             "setZoomedSpeedFactor"};
SoldierSetter<&QZSoldierTemplate::zoomedAccelFactor> cmdSetZoomedAccelFactor{objTemplQZList(), Dynamic,
                                                                             "setZoomedAccelFactor"};
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[0] = v; }, activeSoldier>
    cmdSetBackPitchFactor1{objTemplQZList(), Dynamic, "setBackPitchFactor1"};
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[1] = v; }, activeSoldier>
    cmdSetBackPitchFactor2{objTemplQZList(), Dynamic, "setBackPitchFactor2"};
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[2] = v; }, activeSoldier>
    cmdSetBackPitchFactor3{objTemplQZList(), Dynamic, "setBackPitchFactor3"};
SoldierSetter<&QZSoldierTemplate::headPitchFactor> cmdSetHeadPitchFactor{objTemplQZList(), Dynamic,
                                                                         "setHeadPitchFactor"};
ConsoleProperty<Vec3, &QZSoldierTemplate::center1pHands, nullptr, activeSoldier> cmdCenter1pHands{
    objTemplQZList(), Dynamic, "center1pHands"};
SoldierSetter<&QZSoldierTemplate::fov1p> cmdSet1pFov{objTemplQZList(), Dynamic, "set1pFov"};
SoldierSetter<&QZSoldierTemplate::parachuteDrag> cmdSetParachuteDrag{objTemplQZList(), Dynamic, "setParachuteDrag"};
SoldierSetter<&QZSoldierTemplate::parachuteSpeed> cmdSetParachuteSpeed{objTemplQZList(), Dynamic,
                                                                       "setParachuteSpeed"};
// Through the template's own id: the registry keeps finding it by the
// number it gave at registration.
ConsoleProperty<int, [](QZSoldierTemplate& t) { return static_cast<int>(t.getId()); },
                [](QZSoldierTemplate& t, int id) { t.setId(static_cast<unsigned int>(id)); }, activeSoldier>
    cmdSoldierId{objTemplQZList(), Dynamic, "id"};
ConsoleProperty<float, &QZSoldierTemplate::swimBoost, nullptr, activeSoldier> cmdSwimBoost{objTemplQZList(), Dynamic,
                                                                                           "swimBoost"};
ConsoleMethod<void(std::string), &QZSoldierTemplate::addKitItem, activeSoldier> cmdAddKitItem{objTemplQZList(),
                                                                                              Dynamic, "addKitItem"};
ConsoleProperty<float, &QZSoldierTemplate::slowDownMod, nullptr, activeSoldier> cmdSlowDownMod{
    objTemplQZList(), Dynamic, "slowDownMod"};

// The animated bundle template, also reached through the fire arms, hand
// fire arms and control point templates built on it. The two editor tools
// keep the files they write below the working folder.
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::createSkeleton, activeAnimatedBundle>
    cmdBundleCreateSkeleton{objTemplQZList(), Dynamic, "createSkeleton"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::bindToSkeletonPart, activeAnimatedBundle>
    cmdBundleBindToSkeletonPart{objTemplQZList(), Dynamic, "bindToSkeletonPart"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::useSkeletonPartAsMain, activeAnimatedBundle>
    cmdUseSkeletonPartAsMain{objTemplQZList(), Dynamic, "useSkeletonPartAsMain"};
ConsoleMethod<void(std::string, std::string), &AnimatedBundleTemplate::buildSkin, activeAnimatedBundle> cmdBuildSkin{
    objTemplQZList(), Dynamic, "buildSkin"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::buildSkeleton, activeAnimatedBundle> cmdBuildSkeleton{
    objTemplQZList(), Dynamic, "buildSkeleton"};
ConsoleMethod<void(ConsoleVec3), &AnimatedBundleTemplate::useAsBone, activeAnimatedBundle> cmdUseAsBone{
    objTemplQZList(), Dynamic, "useAsBone"};
ConsoleMethod<void(float), &AnimatedBundleTemplate::setCheckBoneDistance, activeAnimatedBundle>
    cmdSetCheckBoneDistance{objTemplQZList(), Dynamic, "setCheckBoneDistance"};
ConsoleMethod<void(ConsoleVec3), &AnimatedBundleTemplate::setBoneOriginOffset, activeAnimatedBundle>
    cmdSetBoneOriginOffset{objTemplQZList(), Dynamic, "setBoneOriginOffset"};
ConsoleMethod<void(ConsoleVec2),
              [](AnimatedBundleTemplate& t, const Vec2& speed) { t.setAnimatedTextureSpeed(speed.x, speed.y); },
              activeAnimatedBundle>
    cmdSetAnimatedTextureSpeed{objTemplQZList(), Dynamic, "setAnimatedTextureSpeed"};
// Angles in degrees, as the operation takes them.
ConsoleMethod<void(std::string, ConsoleVec3, ConsoleVec3), &AnimatedBundleTemplate::addSkeletonIK, activeAnimatedBundle>
    cmdBundleAddSkeletonIK{objTemplQZList(), Dynamic, "addSkeletonIK"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::setAnimationState, activeAnimatedBundle>
    cmdBundleSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};

// The item template, also reached through the kit and flag templates; the
// accessors are the template's virtual ones.
ConsoleProperty<int, &ItemTemplate::getItemType, &ItemTemplate::setItemType, activeItem> cmdItemType{
    objTemplQZList(), Dynamic, "itemType"};
ConsoleProperty<float, &ItemTemplate::getYawSpeed, &ItemTemplate::setYawSpeed, activeItem> cmdYawSpeed{
    objTemplQZList(), Dynamic, "yawSpeed"};
ConsoleProperty<int, &ItemTemplate::getTeam, &ItemTemplate::setTeam, activeItem> cmdItemTeam{objTemplQZList(),
                                                                                            Dynamic, "team"};
ConsoleProperty<bool, &ItemTemplate::getTeamChange, &ItemTemplate::setTeamChange, activeItem> cmdTeamChange{
    objTemplQZList(), Dynamic, "teamChange"};

// The hand fire arms template; it answers the fire arms and animated
// bundle commands below too. Its item slot and type go through the
// template's virtual accessors.
ConsoleProperty<int, &HandFireArmsTemplate::getItemIndex, &HandFireArmsTemplate::setItemIndex, activeHandFireArms>
    cmdHandItemIndex{objTemplQZList(), Dynamic, "itemIndex"};
ConsoleProperty<int, &HandFireArmsTemplate::getItemType, &HandFireArmsTemplate::setItemType, activeHandFireArms>
    cmdHandItemType{objTemplQZList(), Dynamic, "itemType"};
ConsoleProperty<bool, &HandFireArmsTemplate::cantSelectWhenNoAmmo, nullptr, activeHandFireArms> cmdHandCantSelectWhenNoAmmo{
    objTemplQZList(), Dynamic, "cantSelectWhenNoAmmo"};
ConsoleMethod<void(float, float, float, float), &HandFireArmsTemplate::setTurnDev, activeHandFireArms> cmdSetTurnDev{
    objTemplQZList(), Dynamic, "setTurnDev"};
ConsoleMethod<void(float, float, float, float), &HandFireArmsTemplate::setSpeedDev, activeHandFireArms>
    cmdSetSpeedDev{objTemplQZList(), Dynamic, "setSpeedDev"};
ConsoleMethod<void(float, float, float), &HandFireArmsTemplate::setMiscDev, activeHandFireArms> cmdSetMiscDev{
    objTemplQZList(), Dynamic, "setMiscDev"};
// Stand, crouch, lie and zoom multipliers of the deviation.
ConsoleMethod<void(float, float, float, float),
              [](HandFireArmsTemplate& t, float stand, float crouch, float lie, float zoom) {
                  t.devModStand = stand;
                  t.devModCrouch = crouch;
                  t.devModLie = lie;
                  t.devModZoom = zoom;
              },
              activeHandFireArms>
    cmdSetDevMod{objTemplQZList(), Dynamic, "setDevMod"};
ConsoleProperty<float, &HandFireArmsTemplate::healFactor, nullptr, activeHandFireArms> cmdHandHealFactor{
    objTemplQZList(), Dynamic, "healFactor"};
ConsoleProperty<float, &HandFireArmsTemplate::selfHealFactor, nullptr, activeHandFireArms> cmdHandSelfHealFactor{
    objTemplQZList(), Dynamic, "selfHealFactor"};
ConsoleProperty<float, &HandFireArmsTemplate::repairFactor, nullptr, activeHandFireArms> cmdHandRepairFactor{
    objTemplQZList(), Dynamic, "repairFactor"};
ConsoleProperty<float, &HandFireArmsTemplate::repairDistance, nullptr, activeHandFireArms> cmdHandRepairDistance{
    objTemplQZList(), Dynamic, "repairDistance"};
ConsoleProperty<float, &HandFireArmsTemplate::disarmMinesDistance, nullptr, activeHandFireArms> cmdHandDisarmMinesDistance{
    objTemplQZList(), Dynamic, "disarmMinesDistance"};
ConsoleProperty<float, &HandFireArmsTemplate::healDistance, nullptr, activeHandFireArms> cmdHandHealDistance{
    objTemplQZList(), Dynamic, "healDistance"};

// The fire arms template. Template names are kept as typed and looked up
// when a weapon is made; values are stored as typed, never clamped.
ConsoleMethod<void(std::string, RandomDistribution), &FireArmsTemplate::setTracerTemplate, activeFireArms>
    cmdSetTracerTemplate{objTemplQZList(), Dynamic, "setTracerTemplate"};
ConsoleProperty<std::string, &FireArmsTemplate::alternateAmmoTemplate, nullptr, activeFireArms> cmdFireAlternateAmmoTemplate{
    objTemplQZList(), Dynamic, "alternateAmmoTemplate"};
ConsoleProperty<std::string, &FireArmsTemplate::projectileTemplate, nullptr, activeFireArms> cmdFireProjectileTemplate{
    objTemplQZList(), Dynamic, "projectileTemplate"};
ConsoleProperty<std::string, &FireArmsTemplate::projectile2Template, nullptr, activeFireArms> cmdFireProjectile2Template{
    objTemplQZList(), Dynamic, "projectile2Template"};
ConsoleProperty<std::string, &FireArmsTemplate::visibleDummyProjectileTemplate, nullptr, activeFireArms> cmdFireVisibleDummyProjectileTemplate{
    objTemplQZList(), Dynamic, "visibleDummyProjectileTemplate"};
ConsoleProperty<std::string, &FireArmsTemplate::visibleBarrelTemplate, nullptr, activeFireArms> cmdFireVisibleBarrelTemplate{
    objTemplQZList(), Dynamic, "visibleBarrelTemplate"};
ConsoleProperty<Vec3, &FireArmsTemplate::projectilePosition, nullptr, activeFireArms> cmdFireProjectilePosition{
    objTemplQZList(), Dynamic, "projectilePosition"};
ConsoleProperty<Vec3, &FireArmsTemplate::fireInDofOffset, nullptr, activeFireArms> cmdFireInDofOffset{
    objTemplQZList(), Dynamic, "fireInDofOffset"};
ConsoleProperty<int, &FireArmsTemplate::weaponLink, nullptr, activeFireArms> cmdFireWeaponLink{
    objTemplQZList(), Dynamic, "weaponLink"};
ConsoleProperty<int, &FireArmsTemplate::magSize, nullptr, activeFireArms> cmdFireMagSize{
    objTemplQZList(), Dynamic, "magSize"};
ConsoleProperty<int, &FireArmsTemplate::startingMag, nullptr, activeFireArms> cmdFireStartingMag{
    objTemplQZList(), Dynamic, "startingMag"};
ConsoleProperty<bool, &FireArmsTemplate::altFireAmmoPickup, nullptr, activeFireArms> cmdFireAltFireAmmoPickup{
    objTemplQZList(), Dynamic, "altFireAmmoPickup"};
ConsoleProperty<bool, &FireArmsTemplate::preservePickedUpProjectile, nullptr, activeFireArms> cmdFirePreservePickedUpProjectile{
    objTemplQZList(), Dynamic, "preservePickedUpProjectile"};
ConsoleProperty<int, &FireArmsTemplate::type, nullptr, activeFireArms> cmdFireType{
    objTemplQZList(), Dynamic, "type"};
// The magazine model; "type" and "magType" are one field.
ConsoleProperty<int, &FireArmsTemplate::type, nullptr, activeFireArms> cmdFireMagType{
    objTemplQZList(), Dynamic, "magType"};
ConsoleProperty<int, &FireArmsTemplate::ammoType, nullptr, activeFireArms> cmdFireAmmoType{
    objTemplQZList(), Dynamic, "ammoType"};
ConsoleProperty<int, &FireArmsTemplate::numOfMag, nullptr, activeFireArms> cmdFireNumOfMag{
    objTemplQZList(), Dynamic, "numOfMag"};
ConsoleProperty<float, &FireArmsTemplate::reloadTime, nullptr, activeFireArms> cmdFireReloadTime{
    objTemplQZList(), Dynamic, "reloadTime"};
ConsoleProperty<float, &FireArmsTemplate::singleBulletReloadTime, nullptr, activeFireArms> cmdFireSingleBulletReloadTime{
    objTemplQZList(), Dynamic, "singleBulletReloadTime"};
ConsoleProperty<float, &FireArmsTemplate::roundOfFire, nullptr, activeFireArms> cmdFireRoundOfFire{
    objTemplQZList(), Dynamic, "roundOfFire"};
ConsoleProperty<float, &FireArmsTemplate::exhaustRepairTime, nullptr, activeFireArms> cmdFireExhaustRepairTime{
    objTemplQZList(), Dynamic, "exhaustRepairTime"};
ConsoleProperty<int, &FireArmsTemplate::inputFire, nullptr, activeFireArms> cmdFireInputFire{
    objTemplQZList(), Dynamic, "inputFire"};
ConsoleProperty<int, &FireArmsTemplate::inputReload, nullptr, activeFireArms> cmdFireInputReload{
    objTemplQZList(), Dynamic, "inputReload"};
ConsoleProperty<bool, &FireArmsTemplate::autoReload, nullptr, activeFireArms> cmdFireAutoReload{
    objTemplQZList(), Dynamic, "autoReload"};
ConsoleProperty<bool, &FireArmsTemplate::selfDestroy, nullptr, activeFireArms> cmdFireSelfDestroy{
    objTemplQZList(), Dynamic, "selfDestroy"};
ConsoleProperty<bool, &FireArmsTemplate::fireInRootDof, nullptr, activeFireArms> cmdFireFireInRootDof{
    objTemplQZList(), Dynamic, "fireInRootDof"};
ConsoleProperty<bool, &FireArmsTemplate::deployOnGround, nullptr, activeFireArms> cmdFireDeployOnGround{
    objTemplQZList(), Dynamic, "deployOnGround"};
ConsoleProperty<bool, &FireArmsTemplate::fireInCameraDof, nullptr, activeFireArms> cmdFireFireInCameraDof{
    objTemplQZList(), Dynamic, "fireInCameraDof"};
ConsoleProperty<ConsoleVec3, &FireArmsTemplate::rotationalSpeed, nullptr, activeFireArms> cmdFireRotationalSpeed{
    objTemplQZList(), Dynamic, "rotationalSpeed"};
ConsoleProperty<float, &FireArmsTemplate::velocity, nullptr, activeFireArms> cmdFireVelocity{
    objTemplQZList(), Dynamic, "velocity"};
ConsoleProperty<float, &FireArmsTemplate::recoilSpeed, nullptr, activeFireArms> cmdFireRecoilSpeed{
    objTemplQZList(), Dynamic, "recoilSpeed"};
ConsoleProperty<float, &FireArmsTemplate::recoilSize, nullptr, activeFireArms> cmdFireRecoilSize{
    objTemplQZList(), Dynamic, "recoilSize"};
ConsoleProperty<bool, &FireArmsTemplate::autoFire, nullptr, activeFireArms> cmdFireAutoFire{
    objTemplQZList(), Dynamic, "autoFire"};
ConsoleProperty<float, &FireArmsTemplate::zoomFov, nullptr, activeFireArms> cmdFireZoomFov{
    objTemplQZList(), Dynamic, "zoomFov"};
// CONNECT: [W19] FireArmsTemplate: soldierZoomFov ... lieDownAngle, 68 (RandomDistribution:
//          setRecoilForceUp, setRecoilForceLeftRight).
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
// The lag compensation's fixed latency, seconds, for every soldier; stored
// as typed, the soldier bounds it where it uses it.
ConsoleProperty<float, &QZSoldierTemplate::latency> cmdCollisionLatency{objTemplQZList(), Dynamic,
                                                                        "collisionLatency"};

} // namespace

} // namespace vorn::mox2::world
