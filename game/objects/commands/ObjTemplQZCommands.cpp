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

#include <limits>

#include "core/ConsoleClass.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"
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
constexpr auto activeFireArmsBundle = consoleActiveTemplate<FireArmsBundleTemplate, CID_FireArmsBundleTemplate>;
constexpr auto activePco = consoleActiveTemplate<PlayerControlObjectTemplate, CID_PlayerControlObjectTemplate>;
constexpr auto activeSeat = consoleActiveTemplate<SeatObjectTemplate, CID_SeatObjectTemplate>;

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
// The fire arms bundle template. numOfMag is kept as a float; a read
// saturates at the int range instead of overflowing.
ConsoleProperty<int,
                [](FireArmsBundleTemplate& t) {
                    constexpr float kTop = 2147483648.0f; // 2^31, the first float past INT_MAX
                    if (!(t.numOfMag == t.numOfMag))
                        return 0;
                    if (t.numOfMag >= kTop)
                        return std::numeric_limits<int>::max();
                    if (t.numOfMag < -kTop)
                        return std::numeric_limits<int>::min();
                    return static_cast<int>(t.numOfMag);
                },
                [](FireArmsBundleTemplate& t, int v) { t.numOfMag = static_cast<float>(v); }, activeFireArmsBundle>
    cmdBundleNumOfMag{objTemplQZList(), Dynamic, "numOfMag"};
ConsoleProperty<int, &FireArmsBundleTemplate::inputFire, nullptr, activeFireArmsBundle> cmdBundleInputFire{
    objTemplQZList(), Dynamic, "inputFire"};
ConsoleProperty<int, &FireArmsBundleTemplate::inputReload, nullptr, activeFireArmsBundle> cmdBundleInputReload{
    objTemplQZList(), Dynamic, "inputReload"};
ConsoleProperty<float, &FireArmsBundleTemplate::reloadTime, nullptr, activeFireArmsBundle> cmdBundleReloadTime{
    objTemplQZList(), Dynamic, "reloadTime"};
ConsoleProperty<float, &FireArmsBundleTemplate::roundOfFire, nullptr, activeFireArmsBundle> cmdBundleRoundOfFire{
    objTemplQZList(), Dynamic, "roundOfFire"};
ConsoleProperty<bool, &FireArmsBundleTemplate::fireAllAtOnce, nullptr, activeFireArmsBundle> cmdBundleFireAllAtOnce{
    objTemplQZList(), Dynamic, "fireAllAtOnce"};
// CONNECT: [W21] ClusterProjectileTemplate: iscluster ... MaxTimeToEffect, 28 (RandomDistribution:
//          ClusterChildNum, ClusterRecDepth, YOffset, ZOffset).
// CONNECT: [W21] ProjectileTemplate: timeToLive (a RandomDistribution) ... ProximityFusePrimer, 40.
// CONNECT: [W32] ObjectSpawnerTemplate: setObjectTemplate ... teamOnVehicle, 19.
// CONNECT: [W24] FlagTemplate: radius, timeToReSpawn.
// CONNECT: [W32] FlagBaseTemplate: flagTemplate, radius, team, setFlagLocation.
// The player control object template: every position of a vehicle or
// weapon station. The enumerations, minimap icon and size and the mobile
// spawn flag are only given by scripts, never read back.
ConsoleProperty<int, &PlayerControlObjectTemplate::getPcoId, &PlayerControlObjectTemplate::setPcoId, activePco> cmdPco_pcoId{objTemplQZList(), Dynamic, "pcoId"};
// Bits are only added: 4 then 1 reads 5.
ConsoleProperty<int, &PlayerControlObjectTemplate::getPcoFlags, [](PlayerControlObjectTemplate& t, int bits) { t.setPcoFlags(bits); }, activePco>
    cmdPco_pcoFlags{objTemplQZList(), Dynamic, "pcoFlags"};
ConsoleMethod<void(ConsoleVec3, ConsoleVec3), &PlayerControlObjectTemplate::setSoldierExitLocation, activePco> cmdPco_setSoldierExitLocation{
    objTemplQZList(), Dynamic, "setSoldierExitLocation"};
ConsoleMethod<void(ConsoleVec3), &PlayerControlObjectTemplate::setAIExitOffset, activePco> cmdPco_setAIExitOffset{
    objTemplQZList(), Dynamic, "setAIExitOffset"};
ConsoleProperty<int, &PlayerControlObjectTemplate::getGuiIndex, &PlayerControlObjectTemplate::setGuiIndex, activePco> cmdPco_GUIIndex{objTemplQZList(), Dynamic, "GUIIndex"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getVehicleIcon, &PlayerControlObjectTemplate::setVehicleIcon, activePco> cmdPco_vehicleIcon{objTemplQZList(), Dynamic, "vehicleIcon"};
ConsoleProperty<ConsoleVec2, &PlayerControlObjectTemplate::getVehicleIconPos, &PlayerControlObjectTemplate::setVehicleIconPos, activePco> cmdPco_vehicleIconPos{objTemplQZList(), Dynamic, "vehicleIconPos"};
ConsoleProperty<int, &PlayerControlObjectTemplate::getNumberOfWeaponIcons, &PlayerControlObjectTemplate::setNumberOfWeaponIcons, activePco> cmdPco_numberOfWeaponIcons{objTemplQZList(), Dynamic, "numberOfWeaponIcons"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getPrimaryAmmoIcon, &PlayerControlObjectTemplate::setPrimaryAmmoIcon, activePco> cmdPco_primaryAmmoIcon{objTemplQZList(), Dynamic, "primaryAmmoIcon"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getSecondaryAmmoIcon, &PlayerControlObjectTemplate::setSecondaryAmmoIcon, activePco> cmdPco_secondaryAmmoIcon{objTemplQZList(), Dynamic, "secondaryAmmoIcon"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getHasTurretIcon, &PlayerControlObjectTemplate::setHasTurretIcon, activePco> cmdPco_hasTurretIcon{objTemplQZList(), Dynamic, "hasTurretIcon"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getCrossHairIcon, &PlayerControlObjectTemplate::setCrossHairIcon, activePco> cmdPco_crossHairIcon{objTemplQZList(), Dynamic, "crossHairIcon"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getShowVehicleHealth, &PlayerControlObjectTemplate::setShowVehicleHealth, activePco> cmdPco_showVehicleHealth{objTemplQZList(), Dynamic, "showVehicleHealth"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getVehicleSpawnRadius, &PlayerControlObjectTemplate::setVehicleSpawnRadius, activePco> cmdPco_vehicleSpawnRadius{objTemplQZList(), Dynamic, "vehicleSpawnRadius"};
ConsoleMethod<void(AmmoBar), &PlayerControlObjectTemplate::setPrimaryAmmoBar, activePco> cmdPco_primaryAmmoBar{objTemplQZList(), Dynamic, "primaryAmmoBar"};
ConsoleMethod<void(AmmoBar), &PlayerControlObjectTemplate::setSecondaryAmmoBar, activePco> cmdPco_secondaryAmmoBar{objTemplQZList(), Dynamic, "secondaryAmmoBar"};
ConsoleMethod<void(CrossHairType), &PlayerControlObjectTemplate::setCrossHairType, activePco> cmdPco_crossHairType{objTemplQZList(), Dynamic, "crossHairType"};
ConsoleMethod<void(VehicleCategory), &PlayerControlObjectTemplate::setVehicleCategory, activePco> cmdPco_vehicleCategory{objTemplQZList(), Dynamic, "vehicleCategory"};
// The template keeps these two as plain numbers.
ConsoleMethod<void(VehicleType), [](PlayerControlObjectTemplate& t, VehicleType v) { t.setVehicleType(v); }, activePco> cmdPco_vehicleType{objTemplQZList(), Dynamic, "vehicleType"};
ConsoleMethod<void(ToolTipType), [](PlayerControlObjectTemplate& t, ToolTipType v) { t.setToolTipType(v); }, activePco> cmdPco_toolTipType{objTemplQZList(), Dynamic, "toolTipType"};
ConsoleMethod<void(std::string), &PlayerControlObjectTemplate::setMinimapIcon, activePco> cmdPco_minimapIcon{objTemplQZList(), Dynamic, "minimapIcon"};
ConsoleMethod<void(int), &PlayerControlObjectTemplate::setMinimapIconSize, activePco> cmdPco_minimapIconSize{objTemplQZList(), Dynamic, "minimapIconSize"};
ConsoleMethod<void(bool), &PlayerControlObjectTemplate::setIsMobileSpawn, activePco> cmdPco_isMobileSpawn{objTemplQZList(), Dynamic, "isMobileSpawn"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getArtPos, &PlayerControlObjectTemplate::setArtPos, activePco> cmdPco_artPos{objTemplQZList(), Dynamic, "artPos"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarXScale, &PlayerControlObjectTemplate::setDirBarXScale, activePco> cmdPco_dirBarXScale{objTemplQZList(), Dynamic, "dirBarXScale"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleAbove, &PlayerControlObjectTemplate::setDirBarYScaleAbove, activePco> cmdPco_dirBarYScaleAbove{objTemplQZList(), Dynamic, "dirBarYScaleAbove"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleBelow, &PlayerControlObjectTemplate::setDirBarYScaleBelow, activePco> cmdPco_dirBarYScaleBelow{objTemplQZList(), Dynamic, "dirBarYScaleBelow"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarRotate, &PlayerControlObjectTemplate::setDirBarRotate, activePco> cmdPco_dirBarRotate{objTemplQZList(), Dynamic, "dirBarRotate"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleMin, &PlayerControlObjectTemplate::setDirBarYScaleMin, activePco> cmdPco_dirBarYScaleMin{objTemplQZList(), Dynamic, "dirBarYScaleMin"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleMax, &PlayerControlObjectTemplate::setDirBarYScaleMax, activePco> cmdPco_dirBarYScaleMax{objTemplQZList(), Dynamic, "dirBarYScaleMax"};
ConsoleProperty<ConsoleVec3, &PlayerControlObjectTemplate::getNameTagOffset, &PlayerControlObjectTemplate::setNameTagOffset, activePco> cmdPco_nameTagOffset{objTemplQZList(), Dynamic, "nameTagOffset"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getHasRestrictedExit, &PlayerControlObjectTemplate::setHasRestrictedExit, activePco> cmdPco_hasRestrictedExit{objTemplQZList(), Dynamic, "hasRestrictedExit"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getAllowedToSpawnWhenPlayerClose, &PlayerControlObjectTemplate::setAllowedToSpawnWhenPlayerClose, activePco> cmdPco_allowedToSpawnWhenPlayerClose{objTemplQZList(), Dynamic, "allowedToSpawnWhenPlayerClose"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDisableHitIndicators, &PlayerControlObjectTemplate::setDisableHitIndicators, activePco> cmdPco_disableHitIndicators{objTemplQZList(), Dynamic, "disableHitIndicators"};
ConsoleProperty<ConsoleVec3, &PlayerControlObjectTemplate::getAltSoldierExitPosition, &PlayerControlObjectTemplate::setAltSoldierExitPosition, activePco> cmdPco_altSoldierExitPosition{objTemplQZList(), Dynamic, "altSoldierExitPosition"};
ConsoleMethod<void(int), &PlayerControlObjectTemplate::addPcoPosId, activePco> cmdPco_addPcoPosId{objTemplQZList(), Dynamic, "addPcoPosId"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getSubPos, &PlayerControlObjectTemplate::setSubPos, activePco> cmdPco_subPos{objTemplQZList(), Dynamic, "subPos"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getSonarPos, &PlayerControlObjectTemplate::setSonarPos, activePco> cmdPco_sonarPos{objTemplQZList(), Dynamic, "sonarPos"};
ConsoleMethod<void(float, float, float, float, float, float, float), &PlayerControlObjectTemplate::submarineData, activePco>
    cmdPco_submarineData{objTemplQZList(), Dynamic, "submarineData"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getSubmarineHudDepthModifier, &PlayerControlObjectTemplate::setSubmarineHudDepthModifier, activePco> cmdPco_submarineHudDepthModifier{objTemplQZList(), Dynamic, "submarineHudDepthModifier"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getSubmarineHudDirModifier, &PlayerControlObjectTemplate::setSubmarineHudDirModifier, activePco> cmdPco_submarineHudDirModifier{objTemplQZList(), Dynamic, "submarineHudDirModifier"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getExitSpeedMod, &PlayerControlObjectTemplate::setExitSpeedMod, activePco> cmdPco_exitSpeedMod{objTemplQZList(), Dynamic, "exitSpeedMod"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDisableSpawnPointsOnEnter, &PlayerControlObjectTemplate::setDisableSpawnPointsOnEnter, activePco> cmdPco_disableSpawnPointsOnEnter{objTemplQZList(), Dynamic, "disableSpawnPointsOnEnter"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDontClearTeamOnExit, &PlayerControlObjectTemplate::setDontClearTeamOnExit, activePco> cmdPco_dontClearTeamOnExit{objTemplQZList(), Dynamic, "dontClearTeamOnExit"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDestroyOnExit, &PlayerControlObjectTemplate::setDestroyOnExit, activePco> cmdPco_destroyOnExit{objTemplQZList(), Dynamic, "destroyOnExit"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDamageForBeingOutSideWorld, &PlayerControlObjectTemplate::setDamageForBeingOutSideWorld, activePco> cmdPco_damageForBeingOutSideWorld{objTemplQZList(), Dynamic, "damageForBeingOutSideWorld"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getCameraDelayTime, &PlayerControlObjectTemplate::setCameraDelayTime, activePco> cmdPco_cameraDelayTime{objTemplQZList(), Dynamic, "cameraDelayTime"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getCameraDelayDistance, &PlayerControlObjectTemplate::setCameraDelayDistance, activePco> cmdPco_cameraDelayDistance{objTemplQZList(), Dynamic, "cameraDelayDistance"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getForwardMod, &PlayerControlObjectTemplate::setForwardMod, activePco> cmdPco_forwardMod{objTemplQZList(), Dynamic, "forwardMod"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getUseParentCameraToTrackObject, &PlayerControlObjectTemplate::setUseParentCameraToTrackObject, activePco> cmdPco_useParentCameraToTrackObject{objTemplQZList(), Dynamic, "useParentCameraToTrackObject"};
// The seat template. seatFlags only gains bits: 1 then 64 reads 65.
ConsoleProperty<int, &SeatObjectTemplate::getSeatFlags, [](SeatObjectTemplate& t, int bits) { t.setSeatFlags(bits); },
                activeSeat>
    cmdSeatFlags{objTemplQZList(), Dynamic, "seatFlags"};
ConsoleProperty<std::string, &SeatObjectTemplate::getSeatAnimationUpperBody, &SeatObjectTemplate::setSeatAnimationUpperBody, activeSeat> cmdSeat_seatAnimationUpperBody{objTemplQZList(), Dynamic, "seatAnimationUpperBody"};
ConsoleProperty<std::string, &SeatObjectTemplate::getSeatAnimationLowerBody, &SeatObjectTemplate::setSeatAnimationLowerBody, activeSeat> cmdSeat_seatAnimationLowerBody{objTemplQZList(), Dynamic, "seatAnimationLowerBody"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerTurnLeftAngle, &SeatObjectTemplate::setPassengerTurnLeftAngle, activeSeat> cmdSeat_passengerTurnLeftAngle{objTemplQZList(), Dynamic, "passengerTurnLeftAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerTurnRightAngle, &SeatObjectTemplate::setPassengerTurnRightAngle, activeSeat> cmdSeat_passengerTurnRightAngle{objTemplQZList(), Dynamic, "passengerTurnRightAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerUpAngle, &SeatObjectTemplate::setPassengerUpAngle, activeSeat> cmdSeat_passengerUpAngle{objTemplQZList(), Dynamic, "passengerUpAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerDownAngle, &SeatObjectTemplate::setPassengerDownAngle, activeSeat> cmdSeat_passengerDownAngle{objTemplQZList(), Dynamic, "passengerDownAngle"};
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
