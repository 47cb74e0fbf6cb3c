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

#include <limits>

#include "core/console/ConsoleClass.h"
#include "core/system/SimulationRate.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/items/Item.h"
#include "game/objects/items/Kit.h"
#include "game/objects/rounds/AreaObject.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/rounds/FlagBase.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/commands/ObjectCommandTarget.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/TemplateConsoleTypes.h"

namespace vorn::mox2::world {

// The registry that the commands of this file join. A function-local static is built on the first
// call, so the list exists before the first command is constructed, whatever order the program's
// files are initialised in.
std::list<ConsoleObject*>& objTemplQZList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

// Target finders, handed to the commands as a template argument. Each pairs a class with the id it
// is looked up by. The two must match, because the command then calls members of that class on the
// object it was given.
constexpr auto activeSoldier = consoleActiveTemplate<QZSoldierTemplate, CID_QZSoldierTemplate>;
constexpr auto activeAnimatedBundle = consoleActiveTemplate<AnimatedBundleTemplate, CID_AnimatedBundleTemplate>;
constexpr auto activeItem = consoleActiveTemplate<ItemTemplate, CID_ItemTemplate>;
// For a placed object the type is the object's class but the id is its template's: a soldier is
// recognised by the template it was made from, so there is no separate object id here.
constexpr auto soldierObject = consoleActiveObjectOf<QZSoldier, CID_QZSoldierTemplate>;
constexpr auto activeFireArms = consoleActiveTemplate<FireArmsTemplate, CID_FireArmsTemplate>;
constexpr auto activeHandFireArms = consoleActiveTemplate<HandFireArmsTemplate, CID_HandFireArmsTemplate>;
constexpr auto activeFireArmsBundle = consoleActiveTemplate<FireArmsBundleTemplate, CID_FireArmsBundleTemplate>;
constexpr auto activePco = consoleActiveTemplate<PlayerControlObjectTemplate, CID_PlayerControlObjectTemplate>;
constexpr auto activeSeat = consoleActiveTemplate<SeatObjectTemplate, CID_SeatObjectTemplate>;
constexpr auto activeProjectile = consoleActiveTemplate<ProjectileTemplate, CID_ProjectileTemplate>;
// A cluster projectile template satisfies this finder and activeProjectile as well. That is why
// its own commands can stand in a run of their own, with the shared ones registered once for both.
constexpr auto activeCluster = consoleActiveTemplate<ClusterProjectileTemplate, CID_ClusterProjectileTemplate>;
constexpr auto activeSpawner = consoleActiveTemplate<ObjectSpawnerTemplate, CID_ObjectSpawnerTemplate>;
constexpr auto activeFlag = consoleActiveTemplate<FlagTemplate, CID_FlagTemplate>;
constexpr auto activeFlagBase = consoleActiveTemplate<FlagBaseTemplate, CID_FlagBaseTemplate>;
// Also the target of the animated bundle methods at the end of the list, which accept a control
// point template through its base class.
constexpr auto activeControlPoint = consoleActiveTemplate<ControlPointTemplate, CID_ControlPointTemplate>;
constexpr auto spawnerObject = consoleActiveObjectOf<ObjectSpawner, CID_ObjectSpawnerTemplate>;

// A soldier template setting written by a one-value method.
template <auto Field>
using SoldierSetter = ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.*Field = v; }, activeSoldier>;

// The commands below give only their own name; the class word they are typed after is the default
// set here. Objects of one file are constructed from top to bottom, so a command moved above or
// below such a line changes its class word.
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
// The placed object spawner (CID_ObjectSpawnerTemplate). team writes the
// start team too and leaves the delay alone; setTeam is the spawner's own.
ConsoleMethod<void(int), &ObjectSpawner::setTeam, spawnerObject> cmdSpawnerSetTeam{objTemplQZList(), Dynamic,
                                                                                  "setTeam"};
// A property answers to one name in both directions: the second template argument reads the value
// and the third writes it.
ConsoleProperty<int, &ObjectSpawner::getStartTeam, &ObjectSpawner::setStartTeam, spawnerObject> cmdSpawnerTeam{
    objTemplQZList(), Dynamic, "team"};
// A method, not a property, and no reading command stands beside it: a script can switch the
// spawner on or off but cannot ask for its state here.
ConsoleMethod<void(bool), &ObjectSpawner::setActive, spawnerObject> cmdSpawnerSetActive{objTemplQZList(), Dynamic,
                                                                                       "setActive"};
ConsoleMethod<void(int), &ObjectSpawner::setOSId, spawnerObject> cmdSpawnerSetOSId{objTemplQZList(), Dynamic,
                                                                                  "setOSId"};
// The reading half of setOSId. As two methods, the id is written under one name and read under
// another, unlike the properties around them.
ConsoleMethod<int(), &ObjectSpawner::getOSId, spawnerObject> cmdSpawnerGetOSId{objTemplQZList(), Dynamic, "getOSId"};
// Acts on one placed spawner. The "ObjectTemplate" class has a spawnOffset too, which acts on the
// spawner's template, so the class word decides which offset is meant.
ConsoleProperty<ConsoleVec3, &ObjectSpawner::getSpawnOffset, &ObjectSpawner::setSpawnOffset, spawnerObject>
    cmdSpawnerSpawnOffset{objTemplQZList(), Dynamic, "spawnOffset"};
ConsoleProperty<bool, &ObjectSpawner::getAllowSpawningBelowGround, &ObjectSpawner::setAllowSpawningBelowGround,
                spawnerObject>
    cmdSpawnerAllowSpawningBelowGround{objTemplQZList(), Dynamic, "allowSpawningBelowGround"};
// The soldier (CID_QZSoldierTemplate). handleDamage goes through the
// object's virtual damage entry.
ConsoleMethod<void(float), [](QZSoldier& s, float amount) { s.handleDamage(amount); }, soldierObject>
    cmdSoldierHandleDamage{objTemplQZList(), Dynamic, "handleDamage"};
// force is false, so asking for the view the soldier already has changes nothing. Camera and
// animations are both reset on a real change. Without a local human player in the soldier, a
// request for first person ends as third person.
ConsoleMethod<void(bool), [](QZSoldier& s, bool firstPerson) { s.setFirstPerson(firstPerson, false, true, true); },
              soldierObject>
    cmdSoldierSetFirstPerson{objTemplQZList(), Dynamic, "setFirstPerson"};
// The item is named by text and goes to the overload taking a name; the slot number is passed on
// as typed.
ConsoleMethod<void(std::string, int), [](QZSoldier& s, const std::string& name, int slot) { s.addItem(name, slot); },
              soldierObject>
    cmdSoldierAddItem{objTemplQZList(), Dynamic, "addItem"};
ConsoleMethod<void(std::string), [](QZSoldier& s, const std::string& name) { s.addKitByName(name); }, soldierObject>
    cmdSoldierAddKitByName{objTemplQZList(), Dynamic, "addKitByName"};
// The script gives the half and the state's name; the third argument is fixed to true here and
// cannot be reached from the console. Being an "Object" command, it does not compete with the
// template commands called setAnimationState.
ConsoleMethod<void(int, std::string),
              [](QZSoldier& s, int half, const std::string& name) { s.setAnimationState(half, name, true); },
              soldierObject>
    cmdObjectSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};
ConsoleMethod<void(), &QZSoldier::showAnimationStateInfo, soldierObject> cmdShowAnimationStateInfo{
    objTemplQZList(), Dynamic, "showAnimationStateInfo"};
// The area object (CID_AreaObjectTemplate): an outline point where the
// camera stands; renderLines is one switch for all area objects.
ConsoleMethod<void(), &AreaObject::addAbsolutePoint, consoleActiveObjectOf<AreaObject, CID_AreaObjectTemplate>>
    cmdAddAbsolutePoint{objTemplQZList(), Dynamic, "addAbsolutePoint"};
// m_render belongs to the class and not to one area, so no target finder is given and the command
// works with any object active, or none.
ConsoleProperty<bool, &AreaObject::m_render> cmdRenderLines{objTemplQZList(), Dynamic, "renderLines"};

// From here to the "Admin" line the commands fall under "ObjectTemplate". Several names below
// occur more than once, so where a block stands decides which class answers to a shared name.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);

// The soldier template. Its createSkeleton, bindToSkeletonPart and
// setAnimationState come before the animated bundle's: a soldier template
// is no animated bundle, so for it only these act.
ConsoleMethod<void(std::string), &QZSoldierTemplate::createSkeleton, activeSoldier> cmdSoldierCreateSkeleton{
    objTemplQZList(), Dynamic, "createSkeleton"};
// Takes a name and a number, while the animated bundle's command of the same name takes the name
// alone. Which argument list a script must use follows from the active template.
ConsoleMethod<void(std::string, int), &QZSoldierTemplate::bindToSkeletonPart, activeSoldier>
    cmdSoldierBindToSkeletonPart{objTemplQZList(), Dynamic, "bindToSkeletonPart"};
// Three poses (standing, crouching, lying); any other pose is ignored.
ConsoleMethod<void(int, ConsoleVec3),
              [](QZSoldierTemplate& t, int pose, const Vec3& position) {
                  // Keeps the index inside the three entries: 0 and 2 write the first and the
                  // last, while -1 or 3 would write outside the array.
                  if (pose >= 0 && pose < 3)
                      t.poseCameraPos[pose] = position;
              },
              activeSoldier>
    cmdSetPoseCameraPos{objTemplQZList(), Dynamic, "setPoseCameraPos"};
// All four values come in one command, and as a method it offers no way to read a bone's settings
// back.
ConsoleMethod<void(std::string, float, float, int), &QZSoldierTemplate::setSkeletonCollisionBone, activeSoldier>
    cmdSetSkeletonCollisionBone{objTemplQZList(), Dynamic, "setSkeletonCollisionBone"};
ConsoleMethod<void(int), &QZSoldierTemplate::setIsFirstPersonPart, activeSoldier> cmdSetIsFirstPersonPart{
    objTemplQZList(), Dynamic, "setIsFirstPersonPart"};
// The soldier divides its scaled camera distance by this value: with 100, a distance of 25 gives
// level 0.25. At zero or below there are no steps in between, and the level is 1 at any distance
// above 0.
SoldierSetter<&QZSoldierTemplate::lodDistance> cmdSetLodDistance{objTemplQZList(), Dynamic, "setLodDistance"};
ConsoleMethod<void(float), &QZSoldierTemplate::setLodValue, activeSoldier> cmdSetLodValue{objTemplQZList(), Dynamic,
                                                                                          "setLodValue"};
// The template's command takes a number before the state's name, like the placed soldier's,
// whereas the animated bundle's takes just the name.
ConsoleMethod<void(int, std::string), &QZSoldierTemplate::setAnimationState, activeSoldier>
    cmdSoldierSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float left, float right) {
                  // Both limits are written together, left first. A script that wants to change
                  // one has to repeat the other.
                  t.turnLeftAngle = left;
                  t.turnRightAngle = right;
              },
              activeSoldier>
    cmdSetTurnLeftRightAngle{objTemplQZList(), Dynamic, "setTurnLeftRightAngle"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float up, float down) {
                  // Up comes before down, and both are stored with the sign they were typed with.
                  t.pointUpAngle = up;
                  t.pointDownAngle = down;
              },
              activeSoldier>
    cmdSetPointUpDownAngle{objTemplQZList(), Dynamic, "setPointUpDownAngle"};
ConsoleMethod<void(float, float),
              [](QZSoldierTemplate& t, float up, float down) {
                  // Lying has its own pair, so setPointUpDownAngle leaves these two as they are.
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
// The command names count from 1 and the array from 0: setBackPitchFactor1 writes index 0, and
// setBackPitchFactor3 the last entry written here, index 2.
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[0] = v; }, activeSoldier>
    cmdSetBackPitchFactor1{objTemplQZList(), Dynamic, "setBackPitchFactor1"};
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[1] = v; }, activeSoldier>
    cmdSetBackPitchFactor2{objTemplQZList(), Dynamic, "setBackPitchFactor2"};
ConsoleMethod<void(float), [](QZSoldierTemplate& t, float v) { t.backPitchFactor[2] = v; }, activeSoldier>
    cmdSetBackPitchFactor3{objTemplQZList(), Dynamic, "setBackPitchFactor3"};
SoldierSetter<&QZSoldierTemplate::headPitchFactor> cmdSetHeadPitchFactor{objTemplQZList(), Dynamic,
                                                                         "setHeadPitchFactor"};
// A member pointer with nullptr as the setter makes the field itself the property: it is read and
// written in place, without a check and without anything else being brought up to date. Many
// properties below have this form.
ConsoleProperty<Vec3, &QZSoldierTemplate::center1pHands, nullptr, activeSoldier> cmdCenter1pHands{
    objTemplQZList(), Dynamic, "center1pHands"};
// The soldier reads this from its template whenever it hands out the first person view, so a new
// value shows at the next view or modifier change, not at once.
SoldierSetter<&QZSoldierTemplate::fov1p> cmdSet1pFov{objTemplQZList(), Dynamic, "set1pFov"};
SoldierSetter<&QZSoldierTemplate::parachuteDrag> cmdSetParachuteDrag{objTemplQZList(), Dynamic, "setParachuteDrag"};
SoldierSetter<&QZSoldierTemplate::parachuteSpeed> cmdSetParachuteSpeed{objTemplQZList(), Dynamic,
                                                                       "setParachuteSpeed"};
// Through the template's own id: the registry keeps finding it by the
// number it gave at registration.
ConsoleProperty<int, [](QZSoldierTemplate& t) { return static_cast<int>(t.getId()); },
                [](QZSoldierTemplate& t, int id) { t.setId(static_cast<unsigned int>(id)); }, activeSoldier>
    cmdSoldierId{objTemplQZList(), Dynamic, "id"};
// A property, so it can be read back, while the settings made through SoldierSetter above can only
// be written.
ConsoleProperty<float, &QZSoldierTemplate::swimBoost, nullptr, activeSoldier> cmdSwimBoost{objTemplQZList(), Dynamic,
                                                                                           "swimBoost"};
// One item name per command; a kit of several items takes several commands.
ConsoleMethod<void(std::string), &QZSoldierTemplate::addKitItem, activeSoldier> cmdAddKitItem{objTemplQZList(),
                                                                                              Dynamic, "addKitItem"};
ConsoleProperty<float, &QZSoldierTemplate::slowDownMod, nullptr, activeSoldier> cmdSlowDownMod{
    objTemplQZList(), Dynamic, "slowDownMod"};

// The animated bundle template, also reached through the fire arms, hand
// fire arms and control point templates built on it. The two editor tools
// keep the files they write below the working folder.
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::createSkeleton, activeAnimatedBundle>
    cmdBundleCreateSkeleton{objTemplQZList(), Dynamic, "createSkeleton"};
// Just the part's name: which part of the bundle is bound does not come from a typed number, as it
// does in the soldier's command.
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::bindToSkeletonPart, activeAnimatedBundle>
    cmdBundleBindToSkeletonPart{objTemplQZList(), Dynamic, "bindToSkeletonPart"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::useSkeletonPartAsMain, activeAnimatedBundle>
    cmdUseSkeletonPartAsMain{objTemplQZList(), Dynamic, "useSkeletonPartAsMain"};
// Two texts, both required; the skeleton tool below takes one.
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
// The console reads one two-part value, but the template's method wants two floats, so the lambda
// splits x and y.
ConsoleMethod<void(ConsoleVec2),
              [](AnimatedBundleTemplate& t, const Vec2& speed) { t.setAnimatedTextureSpeed(speed.x, speed.y); },
              activeAnimatedBundle>
    cmdSetAnimatedTextureSpeed{objTemplQZList(), Dynamic, "setAnimatedTextureSpeed"};
// Angles in degrees, as the operation takes them.
ConsoleMethod<void(std::string, ConsoleVec3, ConsoleVec3), &AnimatedBundleTemplate::addSkeletonIK, activeAnimatedBundle>
    cmdBundleAddSkeletonIK{objTemplQZList(), Dynamic, "addSkeletonIK"};
// No number before the name, because this command addresses the template as a whole. A soldier
// template never gets here, as its own command comes first in the list.
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::setAnimationState, activeAnimatedBundle>
    cmdBundleSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};

// The item template, also reached through the kit and flag templates; the
// accessors are the template's virtual ones.
ConsoleProperty<int, &ItemTemplate::getItemType, &ItemTemplate::setItemType, activeItem> cmdItemType{
    objTemplQZList(), Dynamic, "itemType"};
ConsoleProperty<float, &ItemTemplate::getYawSpeed, &ItemTemplate::setYawSpeed, activeItem> cmdYawSpeed{
    objTemplQZList(), Dynamic, "yawSpeed"};
// The first of several template commands called team; spawner, flag base, supply depot and control
// point register theirs later. A template built on the item template is therefore always answered
// here.
ConsoleProperty<int, &ItemTemplate::getTeam, &ItemTemplate::setTeam, activeItem> cmdItemTeam{objTemplQZList(),
                                                                                            Dynamic, "team"};
// Independent of team above: each writes through its own setter, so a script gives both where it
// needs both.
ConsoleProperty<bool, &ItemTemplate::getTeamChange, &ItemTemplate::setTeamChange, activeItem> cmdTeamChange{
    objTemplQZList(), Dynamic, "teamChange"};

// The hand fire arms template; it answers the fire arms and animated
// bundle commands below too. Its item slot and type go through the
// template's virtual accessors.
ConsoleProperty<int, &HandFireArmsTemplate::getItemIndex, &HandFireArmsTemplate::setItemIndex, activeHandFireArms>
    cmdHandItemIndex{objTemplQZList(), Dynamic, "itemIndex"};
// The item template has registered itemType above. A template that implemented both classes would
// be answered there, so this entry serves hand fire arms that are no item template.
ConsoleProperty<int, &HandFireArmsTemplate::getItemType, &HandFireArmsTemplate::setItemType, activeHandFireArms>
    cmdHandItemType{objTemplQZList(), Dynamic, "itemType"};
ConsoleProperty<bool, &HandFireArmsTemplate::cantSelectWhenNoAmmo, nullptr, activeHandFireArms> cmdHandCantSelectWhenNoAmmo{
    objTemplQZList(), Dynamic, "cantSelectWhenNoAmmo"};
// Four numbers in a fixed order, passed straight to the template's method. As a method it cannot
// be read back, so a script that changes one number has to know the other three.
ConsoleMethod<void(float, float, float, float), &HandFireArmsTemplate::setTurnDev, activeHandFireArms> cmdSetTurnDev{
    objTemplQZList(), Dynamic, "setTurnDev"};
ConsoleMethod<void(float, float, float, float), &HandFireArmsTemplate::setSpeedDev, activeHandFireArms>
    cmdSetSpeedDev{objTemplQZList(), Dynamic, "setSpeedDev"};
// One value fewer than the turn and speed deviations above; the three commands are set apart from
// each other and can come in any order.
ConsoleMethod<void(float, float, float), &HandFireArmsTemplate::setMiscDev, activeHandFireArms> cmdSetMiscDev{
    objTemplQZList(), Dynamic, "setMiscDev"};
// Stand, crouch, lie and zoom multipliers of the deviation.
ConsoleMethod<void(float, float, float, float),
              [](HandFireArmsTemplate& t, float stand, float crouch, float lie, float zoom) {
                  // All four multipliers are written each time. To change only the zoom one, a
                  // script has to repeat the stand, crouch and lie values, or they take whatever
                  // was typed in their places.
                  t.devModStand = stand;
                  t.devModCrouch = crouch;
                  t.devModLie = lie;
                  t.devModZoom = zoom;
              },
              activeHandFireArms>
    cmdSetDevMod{objTemplQZList(), Dynamic, "setDevMod"};
// This and the five properties after it are single floats kept in the template itself. Factors and
// distances are separate, so setting a distance leaves its factor as it was.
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
// The name is stored as text, so the projectile's template may be defined later in the scripts
// than the weapon; a name that matches nothing is not noticed by this command.
ConsoleProperty<std::string, &FireArmsTemplate::projectileTemplate, nullptr, activeFireArms> cmdFireProjectileTemplate{
    objTemplQZList(), Dynamic, "projectileTemplate"};
// A second name in a field of its own; writing it does not touch projectileTemplate.
ConsoleProperty<std::string, &FireArmsTemplate::projectile2Template, nullptr, activeFireArms> cmdFireProjectile2Template{
    objTemplQZList(), Dynamic, "projectile2Template"};
ConsoleProperty<std::string, &FireArmsTemplate::visibleDummyProjectileTemplate, nullptr, activeFireArms> cmdFireVisibleDummyProjectileTemplate{
    objTemplQZList(), Dynamic, "visibleDummyProjectileTemplate"};
ConsoleProperty<std::string, &FireArmsTemplate::visibleBarrelTemplate, nullptr, activeFireArms> cmdFireVisibleBarrelTemplate{
    objTemplQZList(), Dynamic, "visibleBarrelTemplate"};
// The first template argument is the console's value type and decides how the text is read and
// printed: Vec3 here, ConsoleVec3 for rotationalSpeed below. Swapping one for the other may change
// what scripts can write.
ConsoleProperty<Vec3, &FireArmsTemplate::projectilePosition, nullptr, activeFireArms> cmdFireProjectilePosition{
    objTemplQZList(), Dynamic, "projectilePosition"};
ConsoleProperty<Vec3, &FireArmsTemplate::fireInDofOffset, nullptr, activeFireArms> cmdFireInDofOffset{
    objTemplQZList(), Dynamic, "fireInDofOffset"};
ConsoleProperty<int, &FireArmsTemplate::weaponLink, nullptr, activeFireArms> cmdFireWeaponLink{
    objTemplQZList(), Dynamic, "weaponLink"};
// Rounds per magazine and magazines size each fire arm's magazine list and
// its projectile pool (2 x magSize + 1 rounds that turn into ammunition):
// -1 (none or unlimited) to 1000 each, which no weapon comes near.
constexpr int kMostMagazineCount = 1000;
// The setter behind magSize. A size of 30 means a pool of 2 x 30 + 1 = 61 rounds and the largest
// allowed size 2001, so the bound is what keeps a mistyped number from asking for a huge pool.
void setMagSizeChecked(FireArmsTemplate& t, int size)
{
    // A refused value skips the write and the template keeps what it had: with 30 stored, 1001
    // leaves 30, while -1 and 1000 are both taken.
    if (consoleValueInRange("ObjectTemplate.magSize", size, -1, kMostMagazineCount))
        t.magSize = size;
}
// The same check for the number of magazines, which sets how long the magazine list of each fire
// arm becomes.
void setNumOfMagChecked(FireArmsTemplate& t, int count)
{
    if (consoleValueInRange("ObjectTemplate.numOfMag", count, -1, kMostMagazineCount))
        t.numOfMag = count;
}
// Reading takes the field directly and writing goes through the check. The limit therefore holds
// for the console; code that assigns magSize itself does not pass it.
ConsoleProperty<int, &FireArmsTemplate::magSize, setMagSizeChecked, activeFireArms> cmdFireMagSize{
    objTemplQZList(), Dynamic, "magSize"};
// A number of its own beside numOfMag; changing one does not adjust the other.
ConsoleProperty<int, &FireArmsTemplate::startingMag, nullptr, activeFireArms> cmdFireStartingMag{
    objTemplQZList(), Dynamic, "startingMag"};
ConsoleProperty<bool, &FireArmsTemplate::altFireAmmoPickup, nullptr, activeFireArms> cmdFireAltFireAmmoPickup{
    objTemplQZList(), Dynamic, "altFireAmmoPickup"};
ConsoleProperty<bool, &FireArmsTemplate::preservePickedUpProjectile, nullptr, activeFireArms> cmdFirePreservePickedUpProjectile{
    objTemplQZList(), Dynamic, "preservePickedUpProjectile"};
// The kit template has a command called type as well, registered further down with a value type of
// its own. A fire arms template is answered here with a plain number.
ConsoleProperty<int, &FireArmsTemplate::type, nullptr, activeFireArms> cmdFireType{
    objTemplQZList(), Dynamic, "type"};
// The magazine model; "type" and "magType" are one field.
ConsoleProperty<int, &FireArmsTemplate::type, nullptr, activeFireArms> cmdFireMagType{
    objTemplQZList(), Dynamic, "magType"};
// Apart from type above: both are whole numbers, but they are two fields, and magType changes only
// the first.
ConsoleProperty<int, &FireArmsTemplate::ammoType, nullptr, activeFireArms> cmdFireAmmoType{
    objTemplQZList(), Dynamic, "ammoType"};
// Answers for a fire arms template before the fire arms bundle's numOfMag below, which has a
// different range and keeps its value as a float.
ConsoleProperty<int, &FireArmsTemplate::numOfMag, setNumOfMagChecked, activeFireArms> cmdFireNumOfMag{
    objTemplQZList(), Dynamic, "numOfMag"};
// The bundle template registers this name too. The two fields are not linked, so a bundle and the
// weapons in it have their times set one by one.
ConsoleProperty<float, &FireArmsTemplate::reloadTime, nullptr, activeFireArms> cmdFireReloadTime{
    objTemplQZList(), Dynamic, "reloadTime"};
// Kept beside reloadTime and not derived from it, so a script gives both for a weapon that uses
// both.
ConsoleProperty<float, &FireArmsTemplate::singleBulletReloadTime, nullptr, activeFireArms> cmdFireSingleBulletReloadTime{
    objTemplQZList(), Dynamic, "singleBulletReloadTime"};
ConsoleProperty<float, &FireArmsTemplate::roundOfFire, nullptr, activeFireArms> cmdFireRoundOfFire{
    objTemplQZList(), Dynamic, "roundOfFire"};
ConsoleProperty<float, &FireArmsTemplate::exhaustRepairTime, nullptr, activeFireArms> cmdFireExhaustRepairTime{
    objTemplQZList(), Dynamic, "exhaustRepairTime"};
// An input number stored as typed; firing and reloading have separate fields, so nothing here
// stops both from naming the same input.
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
// Three parts in one value: the whole vector is replaced, and an axis that should stay has to be
// typed again.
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
// Not the same as soldierZoomFov below; the two fields are written by different commands and can
// differ.
ConsoleProperty<float, &FireArmsTemplate::zoomFov, nullptr, activeFireArms> cmdFireZoomFov{
    objTemplQZList(), Dynamic, "zoomFov"};
// The zoom view and sights. The display settings are only kept: nothing
// reads them on the server and they are not sent.
ConsoleProperty<float, &FireArmsTemplate::soldierZoomFov, nullptr, activeFireArms> cmdFireSoldierZoomFov{
    objTemplQZList(), Dynamic, "soldierZoomFov"};
ConsoleProperty<ConsoleVec3, &FireArmsTemplate::soldierZoomPosition, nullptr, activeFireArms> cmdFireSoldierZoomPosition{
    objTemplQZList(), Dynamic, "soldierZoomPosition"};
ConsoleProperty<ConsoleVec3, &FireArmsTemplate::soldierCameraPosition, nullptr, activeFireArms> cmdFireSoldierCameraPosition{
    objTemplQZList(), Dynamic, "soldierCameraPosition"};
ConsoleProperty<bool, &FireArmsTemplate::useScope, nullptr, activeFireArms> cmdFireUseScope{
    objTemplQZList(), Dynamic, "useScope"};
ConsoleProperty<float, &FireArmsTemplate::unZoomBetweenFireTime, nullptr, activeFireArms> cmdFireUnZoomBetweenFireTime{
    objTemplQZList(), Dynamic, "unZoomBetweenFireTime"};
// Player control object templates have a GUIIndex too, registered later. The first match answers,
// so a fire arms template never reaches that one.
ConsoleProperty<int, &FireArmsTemplate::GUIIndex, nullptr, activeFireArms> cmdFireGUIIndex{
    objTemplQZList(), Dynamic, "GUIIndex"};
// An icon name kept as text. The player control object template registers the same command name
// further down for its own field.
ConsoleProperty<std::string, &FireArmsTemplate::crossHairIcon, nullptr, activeFireArms> cmdFireCrossHairIcon{
    objTemplQZList(), Dynamic, "crossHairIcon"};
ConsoleProperty<std::string, &FireArmsTemplate::scopeIcon, nullptr, activeFireArms> cmdFireScopeIcon{
    objTemplQZList(), Dynamic, "scopeIcon"};
ConsoleProperty<std::string, &FireArmsTemplate::sightIcon, nullptr, activeFireArms> cmdFireSightIcon{
    objTemplQZList(), Dynamic, "sightIcon"};
ConsoleProperty<bool, &FireArmsTemplate::sniperSight, nullptr, activeFireArms> cmdFireSniperSight{
    objTemplQZList(), Dynamic, "sniperSight"};
// Set through a lambda and not as a property, so the type can be given by a script but not read
// back.
ConsoleMethod<void(CrossHairType), [](FireArmsTemplate& t, CrossHairType v) { t.crossHairType = v; }, activeFireArms>
    cmdFireCrossHairType{objTemplQZList(), Dynamic, "crossHairType"};
// The console name and the field are both separate from ammoType above: that is a plain number,
// this a value of the AmmoType type.
ConsoleMethod<void(AmmoType), [](FireArmsTemplate& t, AmmoType v) { t.hudAmmoType = v; }, activeFireArms>
    cmdFireHudAmmoType{objTemplQZList(), Dynamic, "hudAmmoType"};
// This and the two names after it are texts; the bar's size and places follow as whole numbers,
// each with a command of its own.
ConsoleProperty<std::string, &FireArmsTemplate::ammoIcon, nullptr, activeFireArms> cmdFireAmmoIcon{
    objTemplQZList(), Dynamic, "ammoIcon"};
ConsoleProperty<std::string, &FireArmsTemplate::ammoBar, nullptr, activeFireArms> cmdFireAmmoBar{
    objTemplQZList(), Dynamic, "ammoBar"};
ConsoleProperty<std::string, &FireArmsTemplate::ammoBarFill, nullptr, activeFireArms> cmdFireAmmoBarFill{
    objTemplQZList(), Dynamic, "ammoBarFill"};
ConsoleProperty<int, &FireArmsTemplate::ammoBarSize, nullptr, activeFireArms> cmdFireAmmoBarSize{
    objTemplQZList(), Dynamic, "ammoBarSize"};
// Horizontal and vertical place are two commands, so a script can move the bar along one axis
// without repeating the other. The text beside the bar has its own pair below.
ConsoleProperty<int, &FireArmsTemplate::ammoBarPosX, nullptr, activeFireArms> cmdFireAmmoBarPosX{
    objTemplQZList(), Dynamic, "ammoBarPosX"};
ConsoleProperty<int, &FireArmsTemplate::ammoBarPosY, nullptr, activeFireArms> cmdFireAmmoBarPosY{
    objTemplQZList(), Dynamic, "ammoBarPosY"};
ConsoleProperty<int, &FireArmsTemplate::ammoBarTextPosX, nullptr, activeFireArms> cmdFireAmmoBarTextPosX{
    objTemplQZList(), Dynamic, "ammoBarTextPosX"};
ConsoleProperty<int, &FireArmsTemplate::ammoBarTextPosY, nullptr, activeFireArms> cmdFireAmmoBarTextPosY{
    objTemplQZList(), Dynamic, "ammoBarTextPosY"};
ConsoleProperty<bool, &FireArmsTemplate::hasMag, nullptr, activeFireArms> cmdFireHasMag{
    objTemplQZList(), Dynamic, "hasMag"};

// Timing, heat, deviation and recoil.
ConsoleProperty<float, &FireArmsTemplate::hideDuringFireTime, nullptr, activeFireArms> cmdFireHideDuringFireTime{
    objTemplQZList(), Dynamic, "hideDuringFireTime"};
// Kept apart from roundOfFire and delayToUse; none of the three is computed from another when it
// is set.
ConsoleProperty<float, &FireArmsTemplate::fireDelay, nullptr, activeFireArms> cmdFireFireDelay{
    objTemplQZList(), Dynamic, "fireDelay"};
// Belongs with heatAddWhenFire and coolDownPerSec: the start value, the amount added and the
// amount taken off are three independent settings, and only the last is converted when it is
// stored.
ConsoleProperty<float, &FireArmsTemplate::startingHeat, nullptr, activeFireArms> cmdFireStartingHeat{
    objTemplQZList(), Dynamic, "startingHeat"};
ConsoleProperty<float, &FireArmsTemplate::heatAddWhenFire, nullptr, activeFireArms> cmdFireHeatAddWhenFire{
    objTemplQZList(), Dynamic, "heatAddWhenFire"};
// Scripts give the cooling per second; the weapon takes it off per tick.
// Both ways in float, so 3 is kept as 0.1f and reads back as 3.
ConsoleProperty<float, [](FireArmsTemplate& t) { return t.coolDownPerTick * g_simulationFps; },
                [](FireArmsTemplate& t, float perSecond) { t.coolDownPerTick = perSecond / g_simulationFps; },
                activeFireArms>
    cmdFireCoolDownPerSec{objTemplQZList(), Dynamic, "coolDownPerSec"};
ConsoleProperty<bool, &FireArmsTemplate::fireOnce, nullptr, activeFireArms> cmdFireFireOnce{
    objTemplQZList(), Dynamic, "fireOnce"};
// The alternative fire has its own flag, so fireOnce says nothing about it.
ConsoleProperty<bool, &FireArmsTemplate::altFireOnce, nullptr, activeFireArms> cmdFireAltFireOnce{
    objTemplQZList(), Dynamic, "altFireOnce"};
ConsoleProperty<float, &FireArmsTemplate::delayToUse, nullptr, activeFireArms> cmdFireDelayToUse{
    objTemplQZList(), Dynamic, "delayToUse"};
// A plain switch: the speed itself is not a setting of this command, and velocity above keeps its
// value either way.
ConsoleProperty<bool, &FireArmsTemplate::addRootSpeed, nullptr, activeFireArms> cmdFireAddRootSpeed{
    objTemplQZList(), Dynamic, "addRootSpeed"};
ConsoleProperty<bool, &FireArmsTemplate::createProjectilesOnDemand, nullptr, activeFireArms>
    cmdFireCreateProjectilesOnDemand{objTemplQZList(), Dynamic, "createProjectilesOnDemand"};
ConsoleProperty<float, &FireArmsTemplate::fireingForce, nullptr, activeFireArms> cmdFireFireingForce{
    objTemplQZList(), Dynamic, "fireingForce"};
ConsoleProperty<bool, &FireArmsTemplate::asynchronyFire, nullptr, activeFireArms> cmdFireAsynchronyFire{
    objTemplQZList(), Dynamic, "asynchronyFire"};
// Three deviation numbers in one call, handled by the template's method. They go in together and
// cannot be read back.
ConsoleMethod<void(float, float, float), &FireArmsTemplate::setFireDev, activeFireArms> cmdFireSetFireDev{
    objTemplQZList(), Dynamic, "setFireDev"};
// A command of its own for the minimum, so it can be changed without typing the three setFireDev
// values again.
ConsoleMethod<void(float), &FireArmsTemplate::setMinDev, activeFireArms> cmdFireSetMinDev{objTemplQZList(), Dynamic,
                                                                                          "setMinDev"};
ConsoleProperty<float, &FireArmsTemplate::DetectionTime, nullptr, activeFireArms> cmdFireDetectionTime{
    objTemplQZList(), Dynamic, "DetectionTime"};
// Each keeps its own distribution argument: a text that stops early keeps
// that command's earlier values for the rest.
ConsoleMethod<void(RandomDistribution), [](FireArmsTemplate& t, const RandomDistribution& d) { t.recoilForceUp = d; },
              activeFireArms>
    cmdFireSetRecoilForceUp{objTemplQZList(), Dynamic, "setRecoilForceUp"};
// The sideways counterpart of setRecoilForceUp. The whole distribution is replaced, and the upward
// one is not touched.
ConsoleMethod<void(RandomDistribution),
              [](FireArmsTemplate& t, const RandomDistribution& d) { t.recoilForceLeftRight = d; }, activeFireArms>
    cmdFireSetRecoilForceLeftRight{objTemplQZList(), Dynamic, "setRecoilForceLeftRight"};
// A separate switch: the two distribution commands above write their own field and do not turn
// this on, so a script that wants recoil force gives the flag as well.
ConsoleMethod<void(bool), [](FireArmsTemplate& t, bool on) { t.hasRecoilForce = on; }, activeFireArms>
    cmdFireSetHasRecoilForce{objTemplQZList(), Dynamic, "setHasRecoilForce"};
ConsoleMethod<void(bool), [](FireArmsTemplate& t, bool on) { t.goBackOnRecoil = on; }, activeFireArms>
    cmdFireSetGoBackOnRecoil{objTemplQZList(), Dynamic, "setGoBackOnRecoil"};
// This flag and the next both concern a weapon that has run out, but they are two fields and can
// be on together.
ConsoleProperty<bool, &FireArmsTemplate::changeWeaponWhenNoAmmo, nullptr, activeFireArms> cmdFireChangeWeaponWhenNoAmmo{
    objTemplQZList(), Dynamic, "changeWeaponWhenNoAmmo"};
ConsoleProperty<bool, &FireArmsTemplate::destroyVehicleWhenNoAmmo, nullptr, activeFireArms>
    cmdFireDestroyVehicleWhenNoAmmo{objTemplQZList(), Dynamic, "destroyVehicleWhenNoAmmo"};
// The two flags for heat, velocity here and TTL below, are independent; maxHeatTTL stores a number
// and does not switch the second one on.
ConsoleProperty<bool, &FireArmsTemplate::velocityDependentOnHeat, nullptr, activeFireArms>
    cmdFireVelocityDependentOnHeat{objTemplQZList(), Dynamic, "velocityDependentOnHeat"};
ConsoleProperty<bool, &FireArmsTemplate::TTLDependentOnHeat, nullptr, activeFireArms> cmdFireTTLDependentOnHeat{
    objTemplQZList(), Dynamic, "TTLDependentOnHeat"};
ConsoleProperty<float, &FireArmsTemplate::maxHeatTTL, nullptr, activeFireArms> cmdFireMaxHeatTTL{
    objTemplQZList(), Dynamic, "maxHeatTTL"};
// Stored as a delay next to the heat settings, not as a share of them: changing startingHeat or
// coolDownPerSec leaves it as it is.
ConsoleProperty<float, &FireArmsTemplate::timeDelayOnOverHeat, nullptr, activeFireArms> cmdFireTimeDelayOnOverHeat{
    objTemplQZList(), Dynamic, "timeDelayOnOverHeat"};
ConsoleProperty<float, &FireArmsTemplate::timeToNotAllowChange, nullptr, activeFireArms> cmdFireTimeToNotAllowChange{
    objTemplQZList(), Dynamic, "timeToNotAllowChange"};

// Barrels, alternative weapons, reload and aim limits. A barrel is a
// position and a rotation, kept in two lists of the same length.
ConsoleMethod<void(Vec3, ConsoleVec3), &FireArmsTemplate::addFireArmsPosition, activeFireArms>
    cmdFireAddFireArmsPosition{objTemplQZList(), Dynamic, "addFireArmsPosition"};
// Goes through the template's method and takes the state's name only; no reading command is
// registered for it.
ConsoleMethod<void(std::string), &FireArmsTemplate::setFireCameraShakeAnimationState, activeFireArms>
    cmdFireSetFireCameraShakeAnimationState{objTemplQZList(), Dynamic, "setFireCameraShakeAnimationState"};
ConsoleProperty<bool, &FireArmsTemplate::blastAmmoCount, nullptr, activeFireArms> cmdFireBlastAmmoCount{
    objTemplQZList(), Dynamic, "blastAmmoCount"};
// The alternative weapon is given by name, with a second name below. Both are texts, so their
// templates need not exist yet when the script runs this line.
ConsoleProperty<std::string, &FireArmsTemplate::altWeapon, nullptr, activeFireArms> cmdFireAltWeapon{
    objTemplQZList(), Dynamic, "altWeapon"};
ConsoleProperty<std::string, &FireArmsTemplate::altWeapon2, nullptr, activeFireArms> cmdFireAltWeapon2{
    objTemplQZList(), Dynamic, "altWeapon2"};
// A whole number beside the two names; it is not worked out from them, so renaming an alternative
// weapon does not change it.
ConsoleProperty<int, &FireArmsTemplate::altWeaponIndex, nullptr, activeFireArms> cmdFireAltWeaponIndex{
    objTemplQZList(), Dynamic, "altWeaponIndex"};
ConsoleProperty<bool, &FireArmsTemplate::detonateAltWeapon, nullptr, activeFireArms> cmdFireDetonateAltWeapon{
    objTemplQZList(), Dynamic, "detonateAltWeapon"};
// ejectClipTime below is a separate number: writing a time there does not set this flag, and
// clearing the flag leaves the time stored.
ConsoleProperty<bool, &FireArmsTemplate::dropClipOnReload, nullptr, activeFireArms> cmdFireDropClipOnReload{
    objTemplQZList(), Dynamic, "dropClipOnReload"};
ConsoleProperty<bool, &FireArmsTemplate::allowReloadOnEmptyClipOnly, nullptr, activeFireArms>
    cmdFireAllowReloadOnEmptyClipOnly{objTemplQZList(), Dynamic, "allowReloadOnEmptyClipOnly"};
ConsoleProperty<bool, &FireArmsTemplate::disableWhenFired, nullptr, activeFireArms> cmdFireDisableWhenFired{
    objTemplQZList(), Dynamic, "disableWhenFired"};
ConsoleProperty<float, &FireArmsTemplate::ejectClipTime, nullptr, activeFireArms> cmdFireEjectClipTime{
    objTemplQZList(), Dynamic, "ejectClipTime"};
// This flag and isRepairpack are stored side by side, and neither command clears the other.
ConsoleProperty<bool, &FireArmsTemplate::isMedpack, nullptr, activeFireArms> cmdFireIsMedpack{
    objTemplQZList(), Dynamic, "isMedpack"};
ConsoleProperty<bool, &FireArmsTemplate::isRepairpack, nullptr, activeFireArms> cmdFireIsRepairpack{
    objTemplQZList(), Dynamic, "isRepairpack"};
ConsoleProperty<bool, &FireArmsTemplate::disableAsynchronyFireOnAltFire, nullptr, activeFireArms>
    cmdFireDisableAsynchronyFireOnAltFire{objTemplQZList(), Dynamic, "disableAsynchronyFireOnAltFire"};
// None of the six angle commands below sets this flag. A script that gives limits has to give the
// flag too, in either order.
ConsoleProperty<bool, &FireArmsTemplate::fireArmLimSet, nullptr, activeFireArms> cmdFireFireArmLimSet{
    objTemplQZList(), Dynamic, "fireArmLimSet"};
// Left, right, up and down are four single floats, so each limit can be changed alone. The sign is
// kept as typed, and nothing here compares left with right.
ConsoleProperty<float, &FireArmsTemplate::leftAngle, nullptr, activeFireArms> cmdFireLeftAngle{
    objTemplQZList(), Dynamic, "leftAngle"};
ConsoleProperty<float, &FireArmsTemplate::rightAngle, nullptr, activeFireArms> cmdFireRightAngle{
    objTemplQZList(), Dynamic, "rightAngle"};
ConsoleProperty<float, &FireArmsTemplate::upAngle, nullptr, activeFireArms> cmdFireUpAngle{
    objTemplQZList(), Dynamic, "upAngle"};
ConsoleProperty<float, &FireArmsTemplate::downAngle, nullptr, activeFireArms> cmdFireDownAngle{
    objTemplQZList(), Dynamic, "downAngle"};
// Lying has limits of its own for up and down. There is no lying pair for left and right, so only
// the two sideways fields above exist.
ConsoleProperty<float, &FireArmsTemplate::lieUpAngle, nullptr, activeFireArms> cmdFireLieUpAngle{
    objTemplQZList(), Dynamic, "lieUpAngle"};
ConsoleProperty<float, &FireArmsTemplate::lieDownAngle, nullptr, activeFireArms> cmdFireLieDownAngle{
    objTemplQZList(), Dynamic, "lieDownAngle"};
// The fire arms bundle template. numOfMag is kept as a float; a read
// saturates at the int range instead of overflowing.
ConsoleProperty<int,
                [](FireArmsBundleTemplate& t) {
                    // Casting a float outside the int range is undefined in C++, so the range is
                    // tested in float first. INT_MAX itself has no exact float; it would round up
                    // to this same number.
                    constexpr float kTop = 2147483648.0f; // 2^31, the first float past INT_MAX
                    // True only for a value that is not a number, the one value unequal to itself.
                    // It has to come first: such a value fails both comparisons below and would
                    // reach the cast.
                    if (!(t.numOfMag == t.numOfMag))
                        return 0;
                    // Equality counts, since 2^31 is already one too many for an int. Typing
                    // 2147483647 stores 2147483648 after rounding, and this line makes it read
                    // back as 2147483647.
                    if (t.numOfMag >= kTop)
                        return std::numeric_limits<int>::max();
                    // Strictly below, unlike the upper test: -2147483648 is a valid int and goes
                    // through the cast. The next float further down, -2147483904, ends here.
                    if (t.numOfMag < -kTop)
                        return std::numeric_limits<int>::min();
                    // The cast drops the fraction towards zero: 2.7 reads 2 and -2.7 reads -2.
                    // Whole numbers up to 16777216 survive the way through float unchanged;
                    // 16777217 reads back as 16777216.
                    return static_cast<int>(t.numOfMag);
                },
                [](FireArmsBundleTemplate& t, int v) { t.numOfMag = static_cast<float>(v); }, activeFireArmsBundle>
    cmdBundleNumOfMag{objTemplQZList(), Dynamic, "numOfMag"};
// Fire arms register this name and the three after it as well, earlier in the list. These entries
// are reached when the active template is a bundle and not fire arms.
ConsoleProperty<int, &FireArmsBundleTemplate::inputFire, nullptr, activeFireArmsBundle> cmdBundleInputFire{
    objTemplQZList(), Dynamic, "inputFire"};
ConsoleProperty<int, &FireArmsBundleTemplate::inputReload, nullptr, activeFireArmsBundle> cmdBundleInputReload{
    objTemplQZList(), Dynamic, "inputReload"};
ConsoleProperty<float, &FireArmsBundleTemplate::reloadTime, nullptr, activeFireArmsBundle> cmdBundleReloadTime{
    objTemplQZList(), Dynamic, "reloadTime"};
ConsoleProperty<float, &FireArmsBundleTemplate::roundOfFire, nullptr, activeFireArmsBundle> cmdBundleRoundOfFire{
    objTemplQZList(), Dynamic, "roundOfFire"};
// Has no counterpart among the fire arms commands, so the order of the two blocks does not matter
// for it.
ConsoleProperty<bool, &FireArmsBundleTemplate::fireAllAtOnce, nullptr, activeFireArmsBundle> cmdBundleFireAllAtOnce{
    objTemplQZList(), Dynamic, "fireAllAtOnce"};
// The cluster projectile template; it answers the projectile commands
// below too. Each distribution method keeps its own argument and replaces
// the field whole; effect and flame names are kept as typed and looked up
// by the template when its projectiles need them.
ConsoleProperty<bool, &ClusterProjectileTemplate::getIscluster, &ClusterProjectileTemplate::setIscluster, activeCluster> cmdClusterIscluster{
    objTemplQZList(), Dynamic, "iscluster"};
// A flag separate from iscluster, with its own accessor pair; setting one through the console does
// not call the setter of the other.
ConsoleProperty<bool, &ClusterProjectileTemplate::getIsce, &ClusterProjectileTemplate::setIsce, activeCluster> cmdClusterIsce{
    objTemplQZList(), Dynamic, "isce"};
// The value is a whole distribution and not a fixed number, and as a method it cannot be read
// back. The same holds for the three other distribution commands of this block.
ConsoleMethod<void(RandomDistribution), &ClusterProjectileTemplate::setClusterChildNum, activeCluster> cmdClusterClusterChildNum{
    objTemplQZList(), Dynamic, "ClusterChildNum"};
ConsoleMethod<void(RandomDistribution), &ClusterProjectileTemplate::setClusterRecDepth, activeCluster> cmdClusterClusterRecDepth{
    objTemplQZList(), Dynamic, "ClusterRecDepth"};
// Name, distance, radius and spacing go to four lists of the same length.
ConsoleMethod<void(std::string, float, float, float), &ClusterProjectileTemplate::addScaleEffectTemplate, activeCluster>
    cmdClusterAddScaleEffectTemplate{objTemplQZList(), Dynamic, "addScaleEffectTemplate"};
// Takes a template name, while stickyFlame below is a switch. The names are close, but they write
// through two different setters, so a script may need both.
ConsoleMethod<void(std::string), &ClusterProjectileTemplate::setStickyFlameTemplate, activeCluster> cmdClusterStickyFlameTemplate{
    objTemplQZList(), Dynamic, "StickyFlameTemplate"};
// One number per command; a list of several is built by repeating it.
ConsoleMethod<void(int), &ClusterProjectileTemplate::addToColMatList, activeCluster> cmdClusterAddToColMatList{
    objTemplQZList(), Dynamic, "addToColMatList"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getIsSymmetrical, &ClusterProjectileTemplate::setIsSymmetrical, activeCluster> cmdClusterIsSymmetrical{
    objTemplQZList(), Dynamic, "isSymmetrical"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getPassThrough, &ClusterProjectileTemplate::setPassThrough, activeCluster> cmdClusterPassThrough{
    objTemplQZList(), Dynamic, "passThrough"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getCEDamage, &ClusterProjectileTemplate::setCEDamage, activeCluster> cmdClusterCEDamage{
    objTemplQZList(), Dynamic, "CEDamage"};
// A plain float with a reader, unlike the distributions, so a script can check the value it set.
ConsoleProperty<float, &ClusterProjectileTemplate::getStartDamageAfter, &ClusterProjectileTemplate::setStartDamageAfter, activeCluster> cmdClusterStartDamageAfter{
    objTemplQZList(), Dynamic, "StartDamageAfter"};
// A switch only. The offset itself comes from ZOffset below, which has a setter of its own;
// randYOff and YOffset form the same pair for the other axis.
ConsoleProperty<bool, &ClusterProjectileTemplate::getRandZOff, &ClusterProjectileTemplate::setRandZOff, activeCluster> cmdClusterRandZOff{
    objTemplQZList(), Dynamic, "randZOff"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getStickyFlame, &ClusterProjectileTemplate::setStickyFlame, activeCluster> cmdClusterStickyFlame{
    objTemplQZList(), Dynamic, "stickyFlame"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getRandYOff, &ClusterProjectileTemplate::setRandYOff, activeCluster> cmdClusterRandYOff{
    objTemplQZList(), Dynamic, "randYOff"};
// fireStarter is the flag, and radius, frame damage and durations are separate values. Each has
// its own accessors, so they can be given in any order.
ConsoleProperty<bool, &ClusterProjectileTemplate::getFireStarter, &ClusterProjectileTemplate::setFireStarter, activeCluster> cmdClusterFireStarter{
    objTemplQZList(), Dynamic, "fireStarter"};
ConsoleProperty<float, &ClusterProjectileTemplate::getFireRadius, &ClusterProjectileTemplate::setFireRadius, activeCluster> cmdClusterFireRadius{
    objTemplQZList(), Dynamic, "fireRadius"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getFlameGround, &ClusterProjectileTemplate::setFlameGround, activeCluster> cmdClusterFlameGround{
    objTemplQZList(), Dynamic, "flameGround"};
ConsoleProperty<float, &ClusterProjectileTemplate::getFireFrameDamage, &ClusterProjectileTemplate::setFireFrameDamage, activeCluster> cmdClusterFireFrameDamage{
    objTemplQZList(), Dynamic, "fireFrameDamage"};
ConsoleProperty<float, &ClusterProjectileTemplate::getFireDuration, &ClusterProjectileTemplate::setFireDuration, activeCluster> cmdClusterFireDuration{
    objTemplQZList(), Dynamic, "fireDuration"};
// A second duration beside fireDuration. Writing one does not go through the setter of the other.
ConsoleProperty<float, &ClusterProjectileTemplate::getFireDurationAlt, &ClusterProjectileTemplate::setFireDurationAlt, activeCluster> cmdClusterFireDurationAlt{
    objTemplQZList(), Dynamic, "fireDurationAlt"};
// The distance is one command and the switch DistanceClustering the next; giving a distance here
// does not call the switch's setter.
ConsoleProperty<float, &ClusterProjectileTemplate::getSpawnDistance, &ClusterProjectileTemplate::setSpawnDistance, activeCluster> cmdClusterSpawnDistance{
    objTemplQZList(), Dynamic, "SpawnDistance"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getDistanceClustering, &ClusterProjectileTemplate::setDistanceClustering, activeCluster> cmdClusterDistanceClustering{
    objTemplQZList(), Dynamic, "DistanceClustering"};
// Registered under exactly this spelling, and a script has to type it so; the accessors use the
// same one.
ConsoleProperty<bool, &ClusterProjectileTemplate::getCEOnCollission, &ClusterProjectileTemplate::setCEOnCollission, activeCluster> cmdClusterCEOnCollission{
    objTemplQZList(), Dynamic, "CEOnCollission"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getClusterAfterFirstCol, &ClusterProjectileTemplate::setClusterAfterFirstCol, activeCluster> cmdClusterClusterAfterFirstCol{
    objTemplQZList(), Dynamic, "ClusterAfterFirstCol"};
// Replaces the whole distribution for this axis at once. To change one part of it, a script gives
// the distribution again.
ConsoleMethod<void(RandomDistribution), &ClusterProjectileTemplate::setYOffset, activeCluster> cmdClusterYOffset{
    objTemplQZList(), Dynamic, "YOffset"};
ConsoleMethod<void(RandomDistribution), &ClusterProjectileTemplate::setZOffset, activeCluster> cmdClusterZOffset{
    objTemplQZList(), Dynamic, "ZOffset"};
ConsoleProperty<bool, &ClusterProjectileTemplate::getDrawClusterDebugSpheres, &ClusterProjectileTemplate::setDrawClusterDebugSpheres, activeCluster> cmdClusterDrawClusterDebugSpheres{
    objTemplQZList(), Dynamic, "DrawClusterDebugSpheres"};
// The last command of the cluster's own. From here on a cluster projectile template is answered by
// the projectile commands, through the class it is built on.
ConsoleProperty<float, &ClusterProjectileTemplate::getMaxTimeToEffect, &ClusterProjectileTemplate::setMaxTimeToEffect, activeCluster> cmdClusterMaxTimeToEffect{
    objTemplQZList(), Dynamic, "MaxTimeToEffect"};

// The projectile template, and the cluster projectile template built on it.
// Its life time is a distribution, read and written whole.
ConsoleProperty<RandomDistribution, &ProjectileTemplate::getTimeToLive, &ProjectileTemplate::setTimeToLive, activeProjectile> cmdProjectileTimeToLive{
    objTemplQZList(), Dynamic, "timeToLive"};
// Goes with explodeNearSoldiers and timeUntilExplodeActive: a distance, a switch and a time, set
// by three commands that do not call each other's setters.
ConsoleProperty<float, &ProjectileTemplate::getExplodeNearEnemyDistance, &ProjectileTemplate::setExplodeNearEnemyDistance, activeProjectile> cmdProjectileExplodeNearEnemyDistance{
    objTemplQZList(), Dynamic, "explodeNearEnemyDistance"};
ConsoleProperty<bool, &ProjectileTemplate::getExplodeNearSoldiers, &ProjectileTemplate::setExplodeNearSoldiers, activeProjectile> cmdProjectileExplodeNearSoldiers{
    objTemplQZList(), Dynamic, "explodeNearSoldiers"};
ConsoleProperty<float, &ProjectileTemplate::getTimeUntilExplodeActive, &ProjectileTemplate::setTimeUntilExplodeActive, activeProjectile> cmdProjectileTimeUntilExplodeActive{
    objTemplQZList(), Dynamic, "timeUntilExplodeActive"};
// A number handed to the template's accessor as typed; zero and negative values are not turned
// away by the command.
ConsoleProperty<float, &ProjectileTemplate::getGravityModifier, &ProjectileTemplate::setGravityModifier, activeProjectile> cmdProjectileGravityModifier{
    objTemplQZList(), Dynamic, "gravityModifier"};
// An effect's template name as text. The start effect below has its own, so a projectile can have
// one without the other.
ConsoleProperty<std::string, &ProjectileTemplate::getEndEffectTemplate, &ProjectileTemplate::setEndEffectTemplate, activeProjectile> cmdProjectileEndEffectTemplate{
    objTemplQZList(), Dynamic, "endEffectTemplate"};
ConsoleProperty<std::string, &ProjectileTemplate::getStartEffectTemplate, &ProjectileTemplate::setStartEffectTemplate, activeProjectile> cmdProjectileStartEffectTemplate{
    objTemplQZList(), Dynamic, "startEffectTemplate"};
// This flag and hasOnTimeEffect are two settings; neither is derived from whether an effect name
// has been given by the commands above.
ConsoleProperty<bool, &ProjectileTemplate::getHasCollisionEffect, &ProjectileTemplate::setHasCollisionEffect, activeProjectile> cmdProjectileHasCollisionEffect{
    objTemplQZList(), Dynamic, "hasCollisionEffect"};
ConsoleProperty<bool, &ProjectileTemplate::getHasOnTimeEffect, &ProjectileTemplate::setHasOnTimeEffect, activeProjectile> cmdProjectileHasOnTimeEffect{
    objTemplQZList(), Dynamic, "hasOnTimeEffect"};
ConsoleProperty<bool, &ProjectileTemplate::getLargePool, &ProjectileTemplate::setLargePool, activeProjectile> cmdProjectileLargePool{
    objTemplQZList(), Dynamic, "largePool"};
ConsoleProperty<bool, &ProjectileTemplate::getInvisibleAtEndEffect, &ProjectileTemplate::setInvisibleAtEndEffect, activeProjectile> cmdProjectileInvisibleAtEndEffect{
    objTemplQZList(), Dynamic, "invisibleAtEndEffect"};
// dieAfterColl and dieAtObjectHit are two flags with their own setters, so setting one leaves the
// other at its value.
ConsoleProperty<bool, &ProjectileTemplate::getDieAfterColl, &ProjectileTemplate::setDieAfterColl, activeProjectile> cmdProjectileDieAfterColl{
    objTemplQZList(), Dynamic, "dieAfterColl"};
ConsoleProperty<bool, &ProjectileTemplate::getDieAtObjectHit, &ProjectileTemplate::setDieAtObjectHit, activeProjectile> cmdProjectileDieAtObjectHit{
    objTemplQZList(), Dynamic, "dieAtObjectHit"};
ConsoleProperty<bool, &ProjectileTemplate::getStopAtEndEffect, &ProjectileTemplate::setStopAtEndEffect, activeProjectile> cmdProjectileStopAtEndEffect{
    objTemplQZList(), Dynamic, "stopAtEndEffect"};
// A flag for itself: invisibleAtEndEffect above is a different setting and is not changed here.
ConsoleProperty<bool, &ProjectileTemplate::getInvisible, &ProjectileTemplate::setInvisible, activeProjectile> cmdProjectileInvisible{
    objTemplQZList(), Dynamic, "invisible"};
// A number kept as typed; the command does not look it up.
ConsoleProperty<int, &ProjectileTemplate::getMaterial2, &ProjectileTemplate::setMaterial2, activeProjectile> cmdProjectileMaterial2{
    objTemplQZList(), Dynamic, "material2"};
// The start of the damage loss, with distToMinDamage below as its other end. They are set one at a
// time, and this command does not compare them, so the script has to keep them in order.
ConsoleProperty<float, &ProjectileTemplate::getDistToStartLoseDamage, &ProjectileTemplate::setDistToStartLoseDamage, activeProjectile> cmdProjectileDistToStartLoseDamage{
    objTemplQZList(), Dynamic, "distToStartLoseDamage"};
ConsoleProperty<float, &ProjectileTemplate::getDistToMinDamage, &ProjectileTemplate::setDistToMinDamage, activeProjectile> cmdProjectileDistToMinDamage{
    objTemplQZList(), Dynamic, "distToMinDamage"};
ConsoleProperty<bool, &ProjectileTemplate::getIsSticky, &ProjectileTemplate::setIsSticky, activeProjectile> cmdProjectileIsSticky{
    objTemplQZList(), Dynamic, "isSticky"};
ConsoleProperty<bool, &ProjectileTemplate::getIsVehicleTrap, &ProjectileTemplate::setIsVehicleTrap, activeProjectile> cmdProjectileIsVehicleTrap{
    objTemplQZList(), Dynamic, "isVehicleTrap"};
ConsoleProperty<bool, &ProjectileTemplate::getDamageOwner, &ProjectileTemplate::setDamageOwner, activeProjectile> cmdProjectileDamageOwner{
    objTemplQZList(), Dynamic, "damageOwner"};
ConsoleProperty<bool, &ProjectileTemplate::getDetonateOnWaterCollision, &ProjectileTemplate::setDetonateOnWaterCollision, activeProjectile> cmdProjectileDetonateOnWaterCollision{
    objTemplQZList(), Dynamic, "detonateOnWaterCollision"};
ConsoleProperty<float, &ProjectileTemplate::getForceOnExplosion, &ProjectileTemplate::setForceOnExplosion, activeProjectile> cmdProjectileForceOnExplosion{
    objTemplQZList(), Dynamic, "forceOnExplosion"};
ConsoleProperty<float, &ProjectileTemplate::getTracerLength, &ProjectileTemplate::setTracerLength, activeProjectile> cmdProjectileTracerLength{
    objTemplQZList(), Dynamic, "tracerLength"};
// The flag and the two turn forces below are independent: a force can be stored while the flag is
// off, and turning the flag on does not fill in a force.
ConsoleProperty<bool, &ProjectileTemplate::getIsHeatSeeking, &ProjectileTemplate::setIsHeatSeeking, activeProjectile> cmdProjectileIsHeatSeeking{
    objTemplQZList(), Dynamic, "isHeatSeeking"};
ConsoleProperty<float, &ProjectileTemplate::getHeatMaxTurnForce, &ProjectileTemplate::setHeatMaxTurnForce, activeProjectile> cmdProjectileHeatMaxTurnForce{
    objTemplQZList(), Dynamic, "heatMaxTurnForce"};
// Its own value for this case, not a factor on heatMaxTurnForce: changing the general force leaves
// this one where it was.
ConsoleProperty<float, &ProjectileTemplate::getHeatMaxTurnForceVsAir, &ProjectileTemplate::setHeatMaxTurnForceVsAir, activeProjectile> cmdProjectileHeatMaxTurnForceVsAir{
    objTemplQZList(), Dynamic, "heatMaxTurnForceVsAir"};
ConsoleProperty<float, &ProjectileTemplate::getDamageDelayTime, &ProjectileTemplate::setDamageDelayTime, activeProjectile> cmdProjectileDamageDelayTime{
    objTemplQZList(), Dynamic, "damageDelayTime"};
// Switch of a group of five: the four numbers that follow give two distances and an alpha for
// each. They are stored even while this is off.
ConsoleProperty<bool, &ProjectileTemplate::getFadeOnDist, &ProjectileTemplate::setFadeOnDist, activeProjectile> cmdProjectileFadeOnDist{
    objTemplQZList(), Dynamic, "fadeOnDist"};
ConsoleProperty<float, &ProjectileTemplate::getMinDist, &ProjectileTemplate::setMinDist, activeProjectile> cmdProjectileMinDist{
    objTemplQZList(), Dynamic, "minDist"};
ConsoleProperty<float, &ProjectileTemplate::getMaxDist, &ProjectileTemplate::setMaxDist, activeProjectile> cmdProjectileMaxDist{
    objTemplQZList(), Dynamic, "maxDist"};
// The alpha that belongs to minDist. Pairs are matched by name alone, so minDist with minDistAlpha
// and maxDist with maxDistAlpha should be changed together.
ConsoleProperty<float, &ProjectileTemplate::getMinDistAlpha, &ProjectileTemplate::setMinDistAlpha, activeProjectile> cmdProjectileMinDistAlpha{
    objTemplQZList(), Dynamic, "minDistAlpha"};
ConsoleProperty<float, &ProjectileTemplate::getMaxDistAlpha, &ProjectileTemplate::setMaxDistAlpha, activeProjectile> cmdProjectileMaxDistAlpha{
    objTemplQZList(), Dynamic, "maxDistAlpha"};
ConsoleProperty<float, &ProjectileTemplate::getYModOnExplosion, &ProjectileTemplate::setYModOnExplosion, activeProjectile> cmdProjectileYModOnExplosion{
    objTemplQZList(), Dynamic, "YModOnExplosion"};
ConsoleProperty<bool, &ProjectileTemplate::getUseMMOnEndEffect, &ProjectileTemplate::setUseMMOnEndEffect, activeProjectile> cmdProjectileUseMMOnEndEffect{
    objTemplQZList(), Dynamic, "useMMOnEndEffect"};
ConsoleProperty<bool, &ProjectileTemplate::getNoFFSound, &ProjectileTemplate::setNoFFSound, activeProjectile> cmdProjectileNoFFSound{
    objTemplQZList(), Dynamic, "noFFSound"};
// A time in a float, read and written through the template; no unit is converted on the way,
// unlike coolDownPerSec of the fire arms.
ConsoleProperty<float, &ProjectileTemplate::getTimeToRemoveTK, &ProjectileTemplate::setTimeToRemoveTK, activeProjectile> cmdProjectileTimeToRemoveTK{
    objTemplQZList(), Dynamic, "timeToRemoveTK"};
// Kept on the template, so it applies to projectiles by kind and not to a single one.
ConsoleProperty<bool, &ProjectileTemplate::getAddToProjectileList, &ProjectileTemplate::setAddToProjectileList, activeProjectile> cmdProjectileAddToProjectileList{
    objTemplQZList(), Dynamic, "addToProjectileList"};
// A word that names no kind stores -1.
ConsoleMethod<void(ProjectileType), &ProjectileTemplate::setProjectileType, activeProjectile> cmdProjectileProjectileType{
    objTemplQZList(), Dynamic, "projectileType"};
ConsoleProperty<float, &ProjectileTemplate::getProximityFusePrimer, &ProjectileTemplate::setProximityFusePrimer, activeProjectile> cmdProjectileProximityFusePrimer{
    objTemplQZList(), Dynamic, "ProximityFusePrimer"};
// The object spawner template. The team key is typed signed and kept
// unsigned, so -1 sorts after every team; the first name of a team stays.
ConsoleMethod<void(int, std::string),
              [](ObjectSpawnerTemplate& t, int team, const std::string& name) {
                  // The cast wraps: 2 stays 2, and -1 becomes 4294967295, the largest key there
                  // is.
                  t.setObjectTemplate(static_cast<unsigned int>(team), name);
              },
              activeSpawner>
    cmdSpawnerSetObjectTemplate{objTemplQZList(), Dynamic, "setObjectTemplate"};
// Both bounds at once: a fixed delay.
ConsoleMethod<void(float), &ObjectSpawnerTemplate::setSpawnDelay, activeSpawner> cmdSpawnerSetSpawnDelay{
    objTemplQZList(), Dynamic, "setSpawnDelay"};
// A second name for setSpawnDelay with the same method behind it. Neither can be read, as they
// write two bounds; minSpawnDelay and maxSpawnDelay below read them one by one.
ConsoleMethod<void(float), &ObjectSpawnerTemplate::setSpawnDelay, activeSpawner> cmdSpawnerSpawnDelay{
    objTemplQZList(), Dynamic, "spawnDelay"};
// Separate from the two bounds: setSpawnDelay has its own method and this value its own accessors.
ConsoleProperty<float, &ObjectSpawnerTemplate::getSpawnDelayAtStart, &ObjectSpawnerTemplate::setSpawnDelayAtStart,
                activeSpawner>
    cmdSpawnerSpawnDelayAtStart{objTemplQZList(), Dynamic, "spawnDelayAtStart"};
// One float here, while the projectile's timeToLive above is a distribution. The projectile's
// entry comes first but does not fit a spawner template, so this one answers.
ConsoleProperty<float, &ObjectSpawnerTemplate::getTimeToLive, &ObjectSpawnerTemplate::setTimeToLive, activeSpawner>
    cmdSpawnerTimeToLive{objTemplQZList(), Dynamic, "timeToLive"};
ConsoleProperty<float, &ObjectSpawnerTemplate::getDistance, &ObjectSpawnerTemplate::setDistance, activeSpawner>
    cmdSpawnerDistance{objTemplQZList(), Dynamic, "distance"};
// Typed unsigned, used signed by the spawner.
ConsoleProperty<U32, [](ObjectSpawnerTemplate& t) { return static_cast<unsigned int>(t.getTeam()); },
                [](ObjectSpawnerTemplate& t, unsigned int team) { t.setTeam(static_cast<int>(team)); }, activeSpawner>
    cmdSpawnerTemplateTeam{objTemplQZList(), Dynamic, "team"};
// Objects one spawner keeps at once: far more than a level places.
constexpr long long kMostObjectsSpawned = 1024;
// Set: team 0's name; get: every team's name, each ended by a line feed.
ConsoleProperty<std::string, [](ObjectSpawnerTemplate& t) { return t.getObjectTemplate(); },
                [](ObjectSpawnerTemplate& t, const std::string& name) { t.setObjectTemplate(name); }, activeSpawner>
    cmdSpawnerObjectTemplate{objTemplQZList(), Dynamic, "objectTemplate"};
// Typed signed and without a range test, in contrast to the limit on objects at once below.
ConsoleProperty<int, &ObjectSpawnerTemplate::getNrOfObjectToSpawn, &ObjectSpawnerTemplate::setNrOfObjectToSpawn,
                activeSpawner>
    cmdSpawnerNrOfObjectToSpawn{objTemplQZList(), Dynamic, "nrOfObjectToSpawn"};
// Typed unsigned and stored signed, so the test has to come before the cast: 4294967295 would turn
// into -1. A refused number leaves the old limit; 0 and 1024 are both accepted.
ConsoleProperty<U32, [](ObjectSpawnerTemplate& t) { return static_cast<unsigned int>(t.getMaxNrOfObjectSpawned()); },
                [](ObjectSpawnerTemplate& t, unsigned int n) {
                    // Each spawner keeps one slot per object at once.
                    if (consoleValueInRange("ObjectTemplate.maxNrOfObjectSpawned", n, 0, kMostObjectsSpawned))
                        t.setMaxNrOfObjectSpawned(static_cast<int>(n));
                },
                activeSpawner>
    cmdSpawnerMaxNrOfObjectSpawned{objTemplQZList(), Dynamic, "maxNrOfObjectSpawned"};
// The first of five template commands called radius; flag, flag base, supply depot and control
// point follow. Each is reached when no earlier class in the list fits the active template.
ConsoleProperty<float, &ObjectSpawnerTemplate::getRadius, &ObjectSpawnerTemplate::setRadius, activeSpawner>
    cmdSpawnerRadius{objTemplQZList(), Dynamic, "radius"};
// No check that the minimum stays below the maximum.
ConsoleProperty<float, &ObjectSpawnerTemplate::getMaxSpawnDelay, &ObjectSpawnerTemplate::setMaxSpawnDelay,
                activeSpawner>
    cmdSpawnerMaxSpawnDelay{objTemplQZList(), Dynamic, "maxSpawnDelay"};
// Writes the lower bound only, so after setSpawnDelay 20 a script can type 10 here for a delay
// between 10 and 20.
ConsoleProperty<float, &ObjectSpawnerTemplate::getMinSpawnDelay, &ObjectSpawnerTemplate::setMinSpawnDelay,
                activeSpawner>
    cmdSpawnerMinSpawnDelay{objTemplQZList(), Dynamic, "minSpawnDelay"};
ConsoleProperty<float, &ObjectSpawnerTemplate::getUseButtonRadius, &ObjectSpawnerTemplate::setUseButtonRadius,
                activeSpawner>
    cmdSpawnerUseButtonRadius{objTemplQZList(), Dynamic, "useButtonRadius"};
// Empty or not, the name is passed to the template as text; the command does not search for the
// effect.
ConsoleProperty<std::string, &ObjectSpawnerTemplate::getEffectOnSpawn, &ObjectSpawnerTemplate::setEffectOnSpawn,
                activeSpawner>
    cmdSpawnerEffectOnSpawn{objTemplQZList(), Dynamic, "effectOnSpawn"};
// The offset of the template. The "Object" command of the same name sets the offset of one placed
// spawner through that spawner's own accessors.
ConsoleProperty<ConsoleVec3, &ObjectSpawnerTemplate::getSpawnOffset, &ObjectSpawnerTemplate::setSpawnOffset,
                activeSpawner>
    cmdSpawnerTemplateSpawnOffset{objTemplQZList(), Dynamic, "spawnOffset"};
ConsoleProperty<float, &ObjectSpawnerTemplate::getDamageWhenLost, &ObjectSpawnerTemplate::setDamageWhenLost,
                activeSpawner>
    cmdSpawnerDamageWhenLost{objTemplQZList(), Dynamic, "damageWhenLost"};
ConsoleProperty<bool, &ObjectSpawnerTemplate::getHoldObject, &ObjectSpawnerTemplate::setHoldObject, activeSpawner>
    cmdSpawnerHoldObject{objTemplQZList(), Dynamic, "holdObject"};
// A flag of the template and not a team number: the number is typed with team above.
ConsoleProperty<bool, &ObjectSpawnerTemplate::getTeamOnVehicle, &ObjectSpawnerTemplate::setTeamOnVehicle,
                activeSpawner>
    cmdSpawnerTeamOnVehicle{objTemplQZList(), Dynamic, "teamOnVehicle"};
// The flag template; as an item template it also answers the item's
// commands, team among them.
ConsoleProperty<float, &FlagTemplate::getRadius, &FlagTemplate::setRadius, activeFlag> cmdFlagRadius{
    objTemplQZList(), Dynamic, "radius"};
// The flag's own delay, in the unit the template keeps; no conversion takes place here.
ConsoleProperty<float, &FlagTemplate::getTimeToReSpawn, &FlagTemplate::setTimeToReSpawn, activeFlag>
    cmdFlagTimeToReSpawn{objTemplQZList(), Dynamic, "timeToReSpawn"};
// The flag base template: where and how its flag stands (an offset along
// the world axes, angles in degrees); neither vector reads back.
ConsoleProperty<std::string, &FlagBaseTemplate::getFlagTemplate, &FlagBaseTemplate::setFlagTemplate, activeFlagBase>
    cmdFlagBaseFlagTemplate{objTemplQZList(), Dynamic, "flagTemplate"};
// Reached for a flag base template because the spawner and flag finders above do not match it.
ConsoleProperty<float, &FlagBaseTemplate::getRadius, &FlagBaseTemplate::setRadius, activeFlagBase> cmdFlagBaseRadius{
    objTemplQZList(), Dynamic, "radius"};
// Signed, unlike the spawner's team, which is typed unsigned and cast. The flag base keeps its own
// number, and the flag's team is set on the flag template through the item command.
ConsoleProperty<int, &FlagBaseTemplate::getTeam, &FlagBaseTemplate::setTeam, activeFlagBase> cmdFlagBaseTeam{
    objTemplQZList(), Dynamic, "team"};
ConsoleMethod<void(ConsoleVec3, ConsoleVec3), &FlagBaseTemplate::setFlagLocation, activeFlagBase>
    cmdFlagBaseSetFlagLocation{objTemplQZList(), Dynamic, "setFlagLocation"};
// The player control object template: every position of a vehicle or
// weapon station. The enumerations, minimap icon and size and the mobile
// spawn flag are only given by scripts, never read back.
ConsoleProperty<int, &PlayerControlObjectTemplate::getPcoId, &PlayerControlObjectTemplate::setPcoId, activePco> cmdPco_pcoId{
    objTemplQZList(), Dynamic, "pcoId"};
// Bits are only added: 4 then 1 reads 5.
ConsoleProperty<int, &PlayerControlObjectTemplate::getPcoFlags, [](PlayerControlObjectTemplate& t, int bits) { t.setPcoFlags(bits); }, activePco>
    cmdPco_pcoFlags{objTemplQZList(), Dynamic, "pcoFlags"};
// Both vectors are required in one command. altSoldierExitPosition below is a single vector with a
// reader of its own and does not go through this method.
ConsoleMethod<void(ConsoleVec3, ConsoleVec3), &PlayerControlObjectTemplate::setSoldierExitLocation, activePco> cmdPco_setSoldierExitLocation{
    objTemplQZList(), Dynamic, "setSoldierExitLocation"};
// The exit offset for AI is a setting of its own, and setSoldierExitLocation does not write it
// through this command's method.
ConsoleMethod<void(ConsoleVec3), &PlayerControlObjectTemplate::setAIExitOffset, activePco> cmdPco_setAIExitOffset{
    objTemplQZList(), Dynamic, "setAIExitOffset"};
// Stands after the fire arms' GUIIndex. A player control object template that is no fire arms
// template falls through to this entry.
ConsoleProperty<int, &PlayerControlObjectTemplate::getGuiIndex, &PlayerControlObjectTemplate::setGuiIndex, activePco> cmdPco_GUIIndex{
    objTemplQZList(), Dynamic, "GUIIndex"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getVehicleIcon, &PlayerControlObjectTemplate::setVehicleIcon, activePco> cmdPco_vehicleIcon{
    objTemplQZList(), Dynamic, "vehicleIcon"};
// Two parts in one value, both replaced together; the icon's name is set by vehicleIcon above and
// stays.
ConsoleProperty<ConsoleVec2, &PlayerControlObjectTemplate::getVehicleIconPos, &PlayerControlObjectTemplate::setVehicleIconPos, activePco> cmdPco_vehicleIconPos{
    objTemplQZList(), Dynamic, "vehicleIconPos"};
// A count given by the script; it is not taken from the ammunition icons named below.
ConsoleProperty<int, &PlayerControlObjectTemplate::getNumberOfWeaponIcons, &PlayerControlObjectTemplate::setNumberOfWeaponIcons, activePco> cmdPco_numberOfWeaponIcons{
    objTemplQZList(), Dynamic, "numberOfWeaponIcons"};
// Primary and secondary have separate icon commands and, further down, separate bar commands, so a
// position with one weapon can leave the second pair out.
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getPrimaryAmmoIcon, &PlayerControlObjectTemplate::setPrimaryAmmoIcon, activePco> cmdPco_primaryAmmoIcon{
    objTemplQZList(), Dynamic, "primaryAmmoIcon"};
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getSecondaryAmmoIcon, &PlayerControlObjectTemplate::setSecondaryAmmoIcon, activePco> cmdPco_secondaryAmmoIcon{
    objTemplQZList(), Dynamic, "secondaryAmmoIcon"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getHasTurretIcon, &PlayerControlObjectTemplate::setHasTurretIcon, activePco> cmdPco_hasTurretIcon{
    objTemplQZList(), Dynamic, "hasTurretIcon"};
// The fire arms template registers this name earlier for its own icon. Which of the two icons is
// set depends on the active template alone.
ConsoleProperty<std::string, &PlayerControlObjectTemplate::getCrossHairIcon, &PlayerControlObjectTemplate::setCrossHairIcon, activePco> cmdPco_crossHairIcon{
    objTemplQZList(), Dynamic, "crossHairIcon"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getShowVehicleHealth, &PlayerControlObjectTemplate::setShowVehicleHealth, activePco> cmdPco_showVehicleHealth{
    objTemplQZList(), Dynamic, "showVehicleHealth"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getVehicleSpawnRadius, &PlayerControlObjectTemplate::setVehicleSpawnRadius, activePco> cmdPco_vehicleSpawnRadius{
    objTemplQZList(), Dynamic, "vehicleSpawnRadius"};
// A value of the AmmoBar type. The fire arms' ammoBar command is a text, so the two cannot take
// the same argument despite their names.
ConsoleMethod<void(AmmoBar), &PlayerControlObjectTemplate::setPrimaryAmmoBar, activePco> cmdPco_primaryAmmoBar{
    objTemplQZList(), Dynamic, "primaryAmmoBar"};
ConsoleMethod<void(AmmoBar), &PlayerControlObjectTemplate::setSecondaryAmmoBar, activePco> cmdPco_secondaryAmmoBar{
    objTemplQZList(), Dynamic, "secondaryAmmoBar"};
// Here the template's method takes the type itself, so no lambda is needed, unlike the fire arms'
// command of this name.
ConsoleMethod<void(CrossHairType), &PlayerControlObjectTemplate::setCrossHairType, activePco> cmdPco_crossHairType{
    objTemplQZList(), Dynamic, "crossHairType"};
ConsoleMethod<void(VehicleCategory), &PlayerControlObjectTemplate::setVehicleCategory, activePco> cmdPco_vehicleCategory{
    objTemplQZList(), Dynamic, "vehicleCategory"};
// The template keeps these two as plain numbers.
ConsoleMethod<void(VehicleType), [](PlayerControlObjectTemplate& t, VehicleType v) { t.setVehicleType(v); }, activePco> cmdPco_vehicleType{
    objTemplQZList(), Dynamic, "vehicleType"};
// The lambda takes the typed value and lets it convert to the number the setter expects; passing
// the setter directly would not fit the command's argument type.
ConsoleMethod<void(ToolTipType), [](PlayerControlObjectTemplate& t, ToolTipType v) { t.setToolTipType(v); }, activePco> cmdPco_toolTipType{
    objTemplQZList(), Dynamic, "toolTipType"};
ConsoleMethod<void(std::string), &PlayerControlObjectTemplate::setMinimapIcon, activePco> cmdPco_minimapIcon{
    objTemplQZList(), Dynamic, "minimapIcon"};
// Name and size of the icon are two commands; a new icon keeps the size given earlier.
ConsoleMethod<void(int), &PlayerControlObjectTemplate::setMinimapIconSize, activePco> cmdPco_minimapIconSize{
    objTemplQZList(), Dynamic, "minimapIconSize"};
ConsoleMethod<void(bool), &PlayerControlObjectTemplate::setIsMobileSpawn, activePco> cmdPco_isMobileSpawn{
    objTemplQZList(), Dynamic, "isMobileSpawn"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getArtPos, &PlayerControlObjectTemplate::setArtPos, activePco> cmdPco_artPos{
    objTemplQZList(), Dynamic, "artPos"};
// One horizontal scale, while the vertical one is split into above and below. All are plain floats
// with their own accessors, so none of them follows when another is changed.
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarXScale, &PlayerControlObjectTemplate::setDirBarXScale, activePco> cmdPco_dirBarXScale{
    objTemplQZList(), Dynamic, "dirBarXScale"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleAbove, &PlayerControlObjectTemplate::setDirBarYScaleAbove, activePco> cmdPco_dirBarYScaleAbove{
    objTemplQZList(), Dynamic, "dirBarYScaleAbove"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleBelow, &PlayerControlObjectTemplate::setDirBarYScaleBelow, activePco> cmdPco_dirBarYScaleBelow{
    objTemplQZList(), Dynamic, "dirBarYScaleBelow"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarRotate, &PlayerControlObjectTemplate::setDirBarRotate, activePco> cmdPco_dirBarRotate{
    objTemplQZList(), Dynamic, "dirBarRotate"};
// Lower end of the vertical scale, with dirBarYScaleMax as the upper. The commands do not compare
// the two, so a script has to give them in the right order of size.
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleMin, &PlayerControlObjectTemplate::setDirBarYScaleMin, activePco> cmdPco_dirBarYScaleMin{
    objTemplQZList(), Dynamic, "dirBarYScaleMin"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDirBarYScaleMax, &PlayerControlObjectTemplate::setDirBarYScaleMax, activePco> cmdPco_dirBarYScaleMax{
    objTemplQZList(), Dynamic, "dirBarYScaleMax"};
ConsoleProperty<ConsoleVec3, &PlayerControlObjectTemplate::getNameTagOffset, &PlayerControlObjectTemplate::setNameTagOffset, activePco> cmdPco_nameTagOffset{
    objTemplQZList(), Dynamic, "nameTagOffset"};
// A flag only: the exit places are set by the exit location commands, and it changes none of them.
ConsoleProperty<bool, &PlayerControlObjectTemplate::getHasRestrictedExit, &PlayerControlObjectTemplate::setHasRestrictedExit, activePco> cmdPco_hasRestrictedExit{
    objTemplQZList(), Dynamic, "hasRestrictedExit"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getAllowedToSpawnWhenPlayerClose, &PlayerControlObjectTemplate::setAllowedToSpawnWhenPlayerClose, activePco> cmdPco_allowedToSpawnWhenPlayerClose{
    objTemplQZList(), Dynamic, "allowedToSpawnWhenPlayerClose"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDisableHitIndicators, &PlayerControlObjectTemplate::setDisableHitIndicators, activePco> cmdPco_disableHitIndicators{
    objTemplQZList(), Dynamic, "disableHitIndicators"};
ConsoleProperty<ConsoleVec3, &PlayerControlObjectTemplate::getAltSoldierExitPosition, &PlayerControlObjectTemplate::setAltSoldierExitPosition, activePco> cmdPco_altSoldierExitPosition{
    objTemplQZList(), Dynamic, "altSoldierExitPosition"};
// One id per command. Several ids take several commands, and there is no command here to read or
// remove them.
ConsoleMethod<void(int), &PlayerControlObjectTemplate::addPcoPosId, activePco> cmdPco_addPcoPosId{
    objTemplQZList(), Dynamic, "addPcoPosId"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getSubPos, &PlayerControlObjectTemplate::setSubPos, activePco> cmdPco_subPos{
    objTemplQZList(), Dynamic, "subPos"};
// A flag of its own beside subPos, so a position can have either, both or neither.
ConsoleProperty<bool, &PlayerControlObjectTemplate::getSonarPos, &PlayerControlObjectTemplate::setSonarPos, activePco> cmdPco_sonarPos{
    objTemplQZList(), Dynamic, "sonarPos"};
// Seven floats in one line, told apart by their order alone. They must all be given, and since
// nothing here reads them back, the script is the place to look the values up.
ConsoleMethod<void(float, float, float, float, float, float, float), &PlayerControlObjectTemplate::submarineData, activePco>
    cmdPco_submarineData{objTemplQZList(), Dynamic, "submarineData"};
// The depth and direction modifiers have their own commands and readers and are not part of the
// seven numbers above.
ConsoleProperty<float, &PlayerControlObjectTemplate::getSubmarineHudDepthModifier, &PlayerControlObjectTemplate::setSubmarineHudDepthModifier, activePco> cmdPco_submarineHudDepthModifier{
    objTemplQZList(), Dynamic, "submarineHudDepthModifier"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getSubmarineHudDirModifier, &PlayerControlObjectTemplate::setSubmarineHudDirModifier, activePco> cmdPco_submarineHudDirModifier{
    objTemplQZList(), Dynamic, "submarineHudDirModifier"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getExitSpeedMod, &PlayerControlObjectTemplate::setExitSpeedMod, activePco> cmdPco_exitSpeedMod{
    objTemplQZList(), Dynamic, "exitSpeedMod"};
// disableSpawnPointsOnEnter, dontClearTeamOnExit and destroyOnExit are three independent flags.
// The second is worded as a negation, so true means that the team is kept.
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDisableSpawnPointsOnEnter, &PlayerControlObjectTemplate::setDisableSpawnPointsOnEnter, activePco> cmdPco_disableSpawnPointsOnEnter{
    objTemplQZList(), Dynamic, "disableSpawnPointsOnEnter"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDontClearTeamOnExit, &PlayerControlObjectTemplate::setDontClearTeamOnExit, activePco> cmdPco_dontClearTeamOnExit{
    objTemplQZList(), Dynamic, "dontClearTeamOnExit"};
ConsoleProperty<bool, &PlayerControlObjectTemplate::getDestroyOnExit, &PlayerControlObjectTemplate::setDestroyOnExit, activePco> cmdPco_destroyOnExit{
    objTemplQZList(), Dynamic, "destroyOnExit"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getDamageForBeingOutSideWorld, &PlayerControlObjectTemplate::setDamageForBeingOutSideWorld, activePco> cmdPco_damageForBeingOutSideWorld{
    objTemplQZList(), Dynamic, "damageForBeingOutSideWorld"};
// Time and distance of the camera's delay are two settings; giving one leaves the other as it was.
ConsoleProperty<float, &PlayerControlObjectTemplate::getCameraDelayTime, &PlayerControlObjectTemplate::setCameraDelayTime, activePco> cmdPco_cameraDelayTime{
    objTemplQZList(), Dynamic, "cameraDelayTime"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getCameraDelayDistance, &PlayerControlObjectTemplate::setCameraDelayDistance, activePco> cmdPco_cameraDelayDistance{
    objTemplQZList(), Dynamic, "cameraDelayDistance"};
ConsoleProperty<float, &PlayerControlObjectTemplate::getForwardMod, &PlayerControlObjectTemplate::setForwardMod, activePco> cmdPco_forwardMod{
    objTemplQZList(), Dynamic, "forwardMod"};
// Last of the player control object commands. The seat commands that follow use another class id,
// so a template answers both groups only if it implements both classes.
ConsoleProperty<bool, &PlayerControlObjectTemplate::getUseParentCameraToTrackObject, &PlayerControlObjectTemplate::setUseParentCameraToTrackObject, activePco> cmdPco_useParentCameraToTrackObject{
    objTemplQZList(), Dynamic, "useParentCameraToTrackObject"};
// The seat template. seatFlags only gains bits: 1 then 64 reads 65.
ConsoleProperty<int, &SeatObjectTemplate::getSeatFlags, [](SeatObjectTemplate& t, int bits) { t.setSeatFlags(bits); },
                activeSeat>
    cmdSeatFlags{objTemplQZList(), Dynamic, "seatFlags"};
// Upper and lower body have one animation name each, so a seat can change one half and leave the
// other.
ConsoleProperty<std::string, &SeatObjectTemplate::getSeatAnimationUpperBody, &SeatObjectTemplate::setSeatAnimationUpperBody, activeSeat> cmdSeat_seatAnimationUpperBody{
    objTemplQZList(), Dynamic, "seatAnimationUpperBody"};
ConsoleProperty<std::string, &SeatObjectTemplate::getSeatAnimationLowerBody, &SeatObjectTemplate::setSeatAnimationLowerBody, activeSeat> cmdSeat_seatAnimationLowerBody{
    objTemplQZList(), Dynamic, "seatAnimationLowerBody"};
// Four single limits, in contrast to the soldier template, where one command writes two angles.
// Each can be changed and read alone.
ConsoleProperty<float, &SeatObjectTemplate::getPassengerTurnLeftAngle, &SeatObjectTemplate::setPassengerTurnLeftAngle, activeSeat> cmdSeat_passengerTurnLeftAngle{
    objTemplQZList(), Dynamic, "passengerTurnLeftAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerTurnRightAngle, &SeatObjectTemplate::setPassengerTurnRightAngle, activeSeat> cmdSeat_passengerTurnRightAngle{
    objTemplQZList(), Dynamic, "passengerTurnRightAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerUpAngle, &SeatObjectTemplate::setPassengerUpAngle, activeSeat> cmdSeat_passengerUpAngle{
    objTemplQZList(), Dynamic, "passengerUpAngle"};
ConsoleProperty<float, &SeatObjectTemplate::getPassengerDownAngle, &SeatObjectTemplate::setPassengerDownAngle, activeSeat> cmdSeat_passengerDownAngle{
    objTemplQZList(), Dynamic, "passengerDownAngle"};

// The kit part template. The bone name goes into the program-wide bone
// name registry; a read answers the registry's first spelling.
constexpr auto activeKitPart = consoleActiveTemplate<KitPartTemplate, CID_KitPartTemplate>;
ConsoleProperty<std::string, &KitPartTemplate::getBoneName, &KitPartTemplate::setBoneName, activeKitPart> cmdBoneName{
    objTemplQZList(), Dynamic, "boneName"};
// A count kept on the template; setting it does not copy anything by itself at this point.
ConsoleProperty<int, &KitPartTemplate::getCopyLinksCount, &KitPartTemplate::setCopyLinksCount, activeKitPart>
    cmdCopyLinksCount{objTemplQZList(), Dynamic, "copyLinksCount"};
// The control point template has a setTeamGeometry as well, with the same argument list but
// registered near the end. One command sets one team's geometry, so two teams take two commands.
ConsoleMethod<void(int, std::string), &KitPartTemplate::setTeamGeometry, activeKitPart> cmdKitPartSetTeamGeometry{
    objTemplQZList(), Dynamic, "setTeamGeometry"};

// The kit template; the item commands above act on it too. The three kit
// texts go into tables all kit templates share, the first text per number
// staying.
constexpr auto activeKit = consoleActiveTemplate<KitTemplate, CID_KitTemplate>;
// The name is registered with this spelling, so scripts have to type it exactly so.
ConsoleProperty<float, &KitTemplate::getTimeToLiveAftherDeath, &KitTemplate::setTimeToLiveAftherDeath, activeKit>
    cmdTimeToLiveAftherDeath{objTemplQZList(), Dynamic, "timeToLiveAftherDeath"};
// The fire arms' type comes earlier in the list and takes a plain number. A kit template is no
// fire arms template, so it lands here and its value is read as a ConsoleKitType.
ConsoleProperty<ConsoleKitType, &KitTemplate::getType, &KitTemplate::setType, activeKit> cmdKitType{
    objTemplQZList(), Dynamic, "type"};
ConsoleProperty<std::string, &KitTemplate::getHealthBarIcon, &KitTemplate::setHealthBarIcon, activeKit>
    cmdHealthBarIcon{objTemplQZList(), Dynamic, "healthBarIcon"};
// A second icon name next to healthBarIcon; each has its own accessors and they can be set in any
// order.
ConsoleProperty<std::string, &KitTemplate::getHealthBarFullIcon, &KitTemplate::setHealthBarFullIcon, activeKit>
    cmdHealthBarFullIcon{objTemplQZList(), Dynamic, "healthBarFullIcon"};
// Speed and acceleration have separate factors. Both commands are methods, so the values can be
// given but not asked for.
ConsoleMethod<void(float), &KitTemplate::setKitSpeedFactor, activeKit> cmdSetKitSpeedFactor{
    objTemplQZList(), Dynamic, "setKitSpeedFactor"};
ConsoleMethod<void(float), &KitTemplate::setKitAccelFactor, activeKit> cmdSetKitAccelFactor{
    objTemplQZList(), Dynamic, "setKitAccelFactor"};
// One icon per command, without a number: unlike the three commands below, the script does not say
// which place the icon takes.
ConsoleMethod<void(std::string), &KitTemplate::addWeaponIcon, activeKit> cmdAddWeaponIcon{objTemplQZList(), Dynamic,
                                                                                          "addWeaponIcon"};
ConsoleMethod<void(int, std::string), &KitTemplate::setKitIcon, activeKit> cmdSetKitIcon{objTemplQZList(), Dynamic,
                                                                                         "setKitIcon"};
ConsoleMethod<void(int, std::string), &KitTemplate::setKitName, activeKit> cmdSetKitName{objTemplQZList(), Dynamic,
                                                                                         "setKitName"};
ConsoleMethod<void(int, std::string), &KitTemplate::setKitActiveName, activeKit> cmdSetKitActiveName{
    objTemplQZList(), Dynamic, "setKitActiveName"};

// The supply depot template. Stocks are given as whole numbers and kept
// as floats, -1 meaning unlimited.
constexpr auto activeDepot = consoleActiveTemplate<SupplyDepotTemplate, CID_SupplyDepotTemplate>;
ConsoleProperty<float, &SupplyDepotTemplate::getRadius, &SupplyDepotTemplate::setRadius, activeDepot> cmdDepotRadius{
    objTemplQZList(), Dynamic, "radius"};
// Comes after the team commands of item, spawner and flag base, none of which fits a supply depot
// template.
ConsoleProperty<int, &SupplyDepotTemplate::getTeam, &SupplyDepotTemplate::setTeam, activeDepot> cmdDepotTeam{
    objTemplQZList(), Dynamic, "team"};
ConsoleMethod<void(int, int, float, float),
              [](SupplyDepotTemplate& t, int type, int stock, float rate, float regeneration) {
                  // The stock is the only value converted: typing 3 -1 0.5 0.1 hands on type 3, a
                  // stock of -1.0, rate 0.5 and regeneration 0.1. A fraction cannot be given for
                  // the stock.
                  t.addAmmoType(type, static_cast<float>(stock), rate, regeneration);
              },
              activeDepot>
    cmdAddAmmoType{objTemplQZList(), Dynamic, "addAmmoType"};
ConsoleMethod<void(std::string, int, float, float),
              [](SupplyDepotTemplate& t, const std::string& name, int stock, float rate, float regeneration) {
                  // The vehicle is named by text where ammunition uses a number; stock, rate and
                  // regeneration keep the same order in both commands.
                  t.addVehicleType(name, static_cast<float>(stock), rate, regeneration);
              },
              activeDepot>
    cmdAddVehicleType{objTemplQZList(), Dynamic, "addVehicleType"};
ConsoleMethod<void(int, float, float),
              [](SupplyDepotTemplate& t, int stock, float rate, float regeneration) {
                  // Health has no type or name, as a depot has a single such stock. A second call
                  // gives all three values again.
                  t.setHealth(static_cast<float>(stock), rate, regeneration);
              },
              activeDepot>
    cmdSetHealth{objTemplQZList(), Dynamic, "setHealth"};
// Vehicles and soldiers have a flag each, so a depot can serve one, both or neither.
ConsoleProperty<bool, &SupplyDepotTemplate::getWorkOnVehicles, &SupplyDepotTemplate::setWorkOnVehicles, activeDepot>
    cmdWorkOnVehicles{objTemplQZList(), Dynamic, "workOnVehicles"};
ConsoleProperty<bool, &SupplyDepotTemplate::getWorkOnSoldiers, &SupplyDepotTemplate::setWorkOnSoldiers, activeDepot>
    cmdWorkOnSoldiers{objTemplQZList(), Dynamic, "workOnSoldiers"};
ConsoleProperty<bool, &SupplyDepotTemplate::getShowOn3dMap, &SupplyDepotTemplate::setShowOn3dMap, activeDepot>
    cmdShowOn3dMap{objTemplQZList(), Dynamic, "showOn3dMap"};

// The sonar object and obstacle templates.
constexpr auto activeSonar = consoleActiveTemplate<SonarObjectTemplate, CID_SonarObjectTemplate>;
ConsoleProperty<float, &SonarObjectTemplate::getDetectionRadius, &SonarObjectTemplate::setDetectionRadius, activeSonar>
    cmdDetectionRadius{objTemplQZList(), Dynamic, "detectionRadius"};
// A switch for what is looked for; the range comes from detectionRadius and is not changed by it.
ConsoleProperty<bool, &SonarObjectTemplate::getScanForEnemySonars, &SonarObjectTemplate::setScanForEnemySonars,
                activeSonar>
    cmdScanForEnemySonars{objTemplQZList(), Dynamic, "scanForEnemySonars"};
ConsoleProperty<bool, &SonarObjectTemplate::getScanOnlyBelow, &SonarObjectTemplate::setScanOnlyBelow, activeSonar>
    cmdScanOnlyBelow{objTemplQZList(), Dynamic, "scanOnlyBelow"};
// The finder stands beside its single use. It has to be declared before the command that names it
// as a template argument.
constexpr auto activeObstacle = consoleActiveTemplate<ObstacleTemplate, CID_ObstacleTemplate>;
ConsoleProperty<float, &ObstacleTemplate::getDamage, &ObstacleTemplate::setDamage, activeObstacle> cmdDamage{
    objTemplQZList(), Dynamic, "damage"};

// The area object template: its outline and trigger radius only ever widen
// its bounds.
constexpr auto activeArea = consoleActiveTemplate<AreaObjectTemplate, CID_AreaObjectTemplate>;
// One corner per command as a two-part value, so an outline is built by repeating it in the order
// of its points.
ConsoleMethod<void(ConsoleVec2), &AreaObjectTemplate::addLinePoint, activeArea> cmdAddLinePoint{
    objTemplQZList(), Dynamic, "addLinePoint"};
// Since the bounds never shrink, typing 50 and then 20 reads back 20 while the bounds still hold
// the room made for 50.
ConsoleProperty<float, &AreaObjectTemplate::getTriggerRadius, &AreaObjectTemplate::setTriggerRadius, activeArea>
    cmdTriggerRadius{objTemplQZList(), Dynamic, "triggerRadius"};
// The control point template. Its eleven animated bundle commands repeat
// the animated bundle's, which, registered earlier, answer first.
using CP = ControlPointTemplate;
ConsoleProperty<float, &CP::getRadius, &CP::setRadius, activeControlPoint> cmdCpRadius{objTemplQZList(), Dynamic,
                                                                                       "radius"};
// The last command called team in the list; it is reached because a control point template is none
// of the classes that registered the name before.
ConsoleProperty<int, &CP::getTeam, &CP::setTeam, activeControlPoint> cmdCpTeam{objTemplQZList(), Dynamic, "team"};
// Set appends; get answers the first id, -1 while there is none.
ConsoleProperty<int, &CP::getSpawnGroupId, &CP::setSpawnGroupId, activeControlPoint> cmdCpSpawnGroupId{
    objTemplQZList(), Dynamic, "spawnGroupId"};
// Writing spawnGroupId appends as well. This one is a method without a reading side, so it cannot
// be taken for a way to replace the first id.
ConsoleMethod<void(int), &CP::addSpawnGroupId, activeControlPoint> cmdCpAddSpawnGroupId{objTemplQZList(), Dynamic,
                                                                                       "addSpawnGroupId"};
// Unlike spawnGroupId above, no add command stands beside it; the number goes to a single setter.
ConsoleProperty<int, &CP::getObjectSpawnerId, &CP::setObjectSpawnerId, activeControlPoint> cmdCpObjectSpawnerId{
    objTemplQZList(), Dynamic, "objectSpawnerId"};
// The team numbers and area values are typed unsigned and kept as the
// point's signed members.
ConsoleProperty<U32, [](CP& t) { return static_cast<unsigned int>(t.getAreaValueTeam1()); },
                [](CP& t, unsigned int v) { t.setAreaValueTeam1(static_cast<int>(v)); }, activeControlPoint>
    cmdCpAreaValueTeam1{objTemplQZList(), Dynamic, "areaValueTeam1"};
// The casts keep the bits, so a stored -1 reads as 4294967295, and typing that number stores -1
// again. Values from 0 to 2147483647 look the same on both sides.
ConsoleProperty<U32, [](CP& t) { return static_cast<unsigned int>(t.getAreaValueTeam2()); },
                [](CP& t, unsigned int v) { t.setAreaValueTeam2(static_cast<int>(v)); }, activeControlPoint>
    cmdCpAreaValueTeam2{objTemplQZList(), Dynamic, "areaValueTeam2"};
// Both teams at once.
ConsoleMethod<void(U32), [](CP& t, unsigned int v) { t.setAreaValue(static_cast<int>(v)); }, activeControlPoint>
    cmdCpSetAreaValue{objTemplQZList(), Dynamic, "setAreaValue"};
// Another name for setAreaValue, and also a method: typing areaValue cannot show a value, since
// the two teams may differ. The two commands above read them one by one.
ConsoleMethod<void(U32), [](CP& t, unsigned int v) { t.setAreaValue(static_cast<int>(v)); }, activeControlPoint>
    cmdCpAreaValue{objTemplQZList(), Dynamic, "areaValue"};
ConsoleProperty<U32, [](CP& t) { return static_cast<unsigned int>(t.getOnlyAffectedByTeam()); },
                [](CP& t, unsigned int v) { t.setOnlyAffectedByTeam(static_cast<int>(v)); }, activeControlPoint>
    cmdCpOnlyAffectedByTeam{objTemplQZList(), Dynamic, "onlyAffectedByTeam"};
// Not the same setting as onlyAffectedByTeam above: the two have their own accessors, and a script
// that wants both restrictions gives both.
ConsoleProperty<U32, [](CP& t) { return static_cast<unsigned int>(t.getOnlyTakeableByTeam()); },
                [](CP& t, unsigned int v) { t.setOnlyTakeableByTeam(static_cast<int>(v)); }, activeControlPoint>
    cmdCpOnlyTakeableByTeam{objTemplQZList(), Dynamic, "onlyTakeableByTeam"};
// The name of the point as text, stored on the template and read back through its accessor.
ConsoleProperty<std::string, &CP::getControlPointName, &CP::setControlPointName, activeControlPoint>
    cmdCpControlPointName{objTemplQZList(), Dynamic, "controlPointName"};
// Read by setTeamGeometry when it runs: set it first.
ConsoleProperty<bool, &CP::getUseWallHangingAsCustomCombatFlag, &CP::setUseWallHangingAsCustomCombatFlag,
                activeControlPoint>
    cmdCpUseWallHanging{objTemplQZList(), Dynamic, "useWallHangingAsCustomCombatFlag"};
// Reads the capture meter's limit, one below what was set.
ConsoleProperty<float, [](CP& t) { return t.getConversionTime() - 1.0f; }, &CP::setConversionTime,
                activeControlPoint>
    cmdCpConversionTime{objTemplQZList(), Dynamic, "conversionTime"};
ConsoleProperty<float, &CP::getFlagHeightOn3dMap, &CP::setFlagHeightOn3dMap, activeControlPoint>
    cmdCpFlagHeightOn3dMap{objTemplQZList(), Dynamic, "flagHeightOn3dMap"};
// A lambda with a deduced return type answers by value, so the console gets a copy of the offset
// whatever the getter itself returns.
ConsoleProperty<ConsoleVec3, [](CP& t) { return t.getFreeCamOffset(); }, &CP::setFreeCamOffset, activeControlPoint>
    cmdCpFreeCamOffset{objTemplQZList(), Dynamic, "freeCamOffset"};
// The way this call works depends on useWallHangingAsCustomCombatFlag at that moment; changing the
// flag afterwards needs the geometry commands again.
ConsoleMethod<void(int, std::string), &CP::setTeamGeometry, activeControlPoint> cmdCpSetTeamGeometry{
    objTemplQZList(), Dynamic, "setTeamGeometry"};
// The method belongs to the animated bundle template and is called on a control point template,
// which is built on it. Both entries run the same method, so it makes no difference to a script
// that the earlier one answers.
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::createSkeleton, activeControlPoint> cmdCpCreateSkeleton{
    objTemplQZList(), Dynamic, "createSkeleton"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::bindToSkeletonPart, activeControlPoint>
    cmdCpBindToSkeletonPart{objTemplQZList(), Dynamic, "bindToSkeletonPart"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::useSkeletonPartAsMain, activeControlPoint>
    cmdCpUseSkeletonPartAsMain{objTemplQZList(), Dynamic, "useSkeletonPartAsMain"};
ConsoleMethod<void(std::string, std::string), &AnimatedBundleTemplate::buildSkin, activeControlPoint> cmdCpBuildSkin{
    objTemplQZList(), Dynamic, "buildSkin"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::buildSkeleton, activeControlPoint> cmdCpBuildSkeleton{
    objTemplQZList(), Dynamic, "buildSkeleton"};
ConsoleMethod<void(ConsoleVec3), &AnimatedBundleTemplate::useAsBone, activeControlPoint> cmdCpUseAsBone{
    objTemplQZList(), Dynamic, "useAsBone"};
ConsoleMethod<void(float), &AnimatedBundleTemplate::setCheckBoneDistance, activeControlPoint>
    cmdCpSetCheckBoneDistance{objTemplQZList(), Dynamic, "setCheckBoneDistance"};
ConsoleMethod<void(ConsoleVec3), &AnimatedBundleTemplate::setBoneOriginOffset, activeControlPoint>
    cmdCpSetBoneOriginOffset{objTemplQZList(), Dynamic, "setBoneOriginOffset"};
// Splits the two-part value as the animated bundle's entry does; a change to one of the two
// lambdas has to be made in the other as well to keep them alike.
ConsoleMethod<void(ConsoleVec2),
              [](AnimatedBundleTemplate& t, const Vec2& speed) { t.setAnimatedTextureSpeed(speed.x, speed.y); },
              activeControlPoint>
    cmdCpSetAnimatedTextureSpeed{objTemplQZList(), Dynamic, "setAnimatedTextureSpeed"};
ConsoleMethod<void(std::string, ConsoleVec3, ConsoleVec3), &AnimatedBundleTemplate::addSkeletonIK, activeControlPoint>
    cmdCpAddSkeletonIK{objTemplQZList(), Dynamic, "addSkeletonIK"};
ConsoleMethod<void(std::string), &AnimatedBundleTemplate::setAnimationState, activeControlPoint>
    cmdCpSetAnimationState{objTemplQZList(), Dynamic, "setAnimationState"};

// Ends the "ObjectTemplate" run. What is registered after this line is typed after "Admin", so a
// new template command has to be added above it.
SetConsoleClassDefaults AdminfullAccessSetConsoleClassDefaults("Admin", fullAccess);
// The lag compensation's fixed latency, seconds, for every soldier; stored
// as typed, the soldier bounds it where it uses it.
ConsoleProperty<float, &QZSoldierTemplate::latency> cmdCollisionLatency{objTemplQZList(), Dynamic,
                                                                        "collisionLatency"};

} // namespace

} // namespace vorn::mox2::world
