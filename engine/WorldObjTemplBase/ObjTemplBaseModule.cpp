/*
 * Binds script commands to the settings of the base object templates and brings those templates
 * into the engine. The commands are namespace-scope objects that file themselves in one shared
 * list while the program's statics are constructed; nothing reaches the console until init hands
 * that list over. When a line runs, most commands first fetch the active template as the class
 * they are bound to and then call its getter or setter, while the free-camera ones work on plain
 * static variables. The class list gives the class manager a factory for each class, and init then
 * ties the template classes to their short script names and adds the reflection bindings.
 */
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"

#include <cstdint>
#include <string>

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/SpawnPoint.h"

namespace vorn::mox2::world {

// The list is a local static so that it exists as soon as the first command asks for it, whatever
// order the program's files are initialised in. As it is complete before the first command is, it
// is also destroyed after the commands whose addresses it holds.
std::list<ConsoleObject*>& objTemplBaseList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;
using Vec3Arg = ConsoleAs<Vec3, "Vec3">;
using U32 = ConsoleAs<unsigned int, "U32">;

// Targets: the active template seen as the class a command is bound to.
constexpr auto activeSimple = consoleActiveTemplate<SimpleObjectTemplate, CID_SimpleObjectTemplate>;
// Type and class id go in as a pair and must name the same class: the commands below call members
// of the type on whatever the target yields.
constexpr auto activeBundle = consoleActiveTemplate<BundleTemplate, CID_BundleTemplate>;
// Commands bound here call EntryPointTemplate members, so a plain simple object as the active
// template does not serve them.
constexpr auto activeEntryPoint = consoleActiveTemplate<EntryPointTemplate, CID_EntryPointTemplate>;
// Spawn points have a target of their own: entry points and spawn points both build on the simple
// template, but neither is the other.
constexpr auto activeSpawnPoint = consoleActiveTemplate<SpawnPointTemplate, CID_SpawnPointTemplate>;

// A simple template setting read with no argument, written with one.
template <class A, auto Get, auto Set>
using SimpleProperty = ConsoleProperty<A, Get, Set, activeSimple>;

// The grip is a byte: a script's number keeps its low 8 bits (300 is 44).
int templateGrip(SimpleObjectTemplate& t)
{
    // Widened to int, so that reading and writing the property use the same type.
    return t.getGrip();
}

// The reflection bindings narrow the grip in the same way in setGripOf. Change both together, or a
// script and the tree will store different values for the same number.
void setTemplateGrip(SimpleObjectTemplate& t, int grip)
{
    // No range is checked: 255 is the largest value that survives, 256 is stored as 0 and -1 as
    // 255.
    t.setGrip(static_cast<std::uint8_t>(grip));
}

// There is no command that clears bits: the reflection tree sets the mask.
void addToCollisionGroup(SimpleObjectTemplate& t, unsigned int bits)
{
    // The new bits are joined to those already there: a mask of 1 given 4 becomes 5, and giving 4
    // again leaves it at 5.
    t.setCollisionGroup(t.getCollisionGroup() | bits);
}

// The entry the bundle commands address when a script leaves the position
// out: read when the line runs, since addTemplate and setActiveTemplate move it.
int activeMember()
{
    // The index is a static member, so one value serves all bundle templates. After another bundle
    // becomes active it still holds what was last put there, until a command moves it.
    return BundleTemplate::mActiveMemberId;
}

// Read unsigned ("-1" wraps as a stream reads it); the template keeps the
// same 32 bits in its signed field.
void setSpawnId(SpawnPointTemplate& t, unsigned int id)
{
    // 4294967295 is stored as -1. The conversion keeps the bits, so casting back gives the number
    // the script wrote.
    t.setSpawnId(static_cast<int>(id));
}

// The groups of the module's commands; the commands follow their marker.
SetConsoleClassDefaults GameendUserAccessSetConsoleClassDefaults("Game", endUserAccess);
// These commands name no target, so they work on the static variable itself: they need no active
// template, and there is one value for the whole program.
ConsoleProperty<bool, &FreeCamera::m_enableFreeCamera> cmdEnableFreeCamera{objTemplBaseList(), Dynamic,
                                                                         "EnableFreeCamera"};
// The three speeds belong to the free camera template class as a whole, not to one template, and
// the reflection tree has no bindings for them.
ConsoleProperty<float, &FreeCameraTemplate::m_freeCameraBaseSpeed> cmdFreeCameraBaseSpeed{
    objTemplBaseList(), Dynamic, "freeCameraBaseSpeed"};
ConsoleProperty<float, &FreeCameraTemplate::m_freeCameraSlowSpeed> cmdFreeCameraSlowSpeed{
    objTemplBaseList(), Dynamic, "freeCameraSlowSpeed"};
ConsoleProperty<float, &FreeCameraTemplate::m_freeCameraFastSpeed> cmdFreeCameraFastSpeed{
    objTemplBaseList(), Dynamic, "freeCameraFastSpeed"};

// Statics within one file are constructed in the order they are written, so this marker covers the
// commands below it. A command moved above it would land in "Game" with that group's access
// instead.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
// Physics.
SimpleProperty<bool, &SimpleObjectTemplate::getHasMobilePhysics, &SimpleObjectTemplate::setHasMobilePhysics>
    cmdHasMobilePhysics{objTemplBaseList(), Dynamic, "hasMobilePhysics"};
// The physics commands go straight to the template's setters, whatever hasMobilePhysics holds. In
// the reflection tree most of the same settings are reached through a "physics" node that is empty
// while hasMobilePhysics is off.
SimpleProperty<bool, &SimpleObjectTemplate::getHasCollisionPhysics, &SimpleObjectTemplate::setHasCollisionPhysics>
    cmdHasCollisionPhysics{objTemplBaseList(), Dynamic, "hasCollisionPhysics"};
SimpleProperty<bool, &SimpleObjectTemplate::getHasPointPhysics, &SimpleObjectTemplate::setHasPointPhysics>
    cmdHasPointPhysics{objTemplBaseList(), Dynamic, "hasPointPhysics"};
SimpleProperty<int, &SimpleObjectTemplate::getPhysicsFrequency, &SimpleObjectTemplate::setPhysicsFrequency>
    cmdPhysicsFrequency{objTemplBaseList(), Dynamic, "physicsFrequency"};
// Vec3Arg carries the type name "Vec3" along with the C++ type. The bundle commands further down
// pass a bare Vec3 instead.
SimpleProperty<Vec3Arg, &SimpleObjectTemplate::getDragOffset, &SimpleObjectTemplate::setDragOffset> cmdDragOffset{
    objTemplBaseList(), Dynamic, "dragOffset"};
SimpleProperty<float, &SimpleObjectTemplate::getMass, &SimpleObjectTemplate::setMass> cmdMass{objTemplBaseList(),
                                                                                             Dynamic, "mass"};
SimpleProperty<float, &SimpleObjectTemplate::getDrag, &SimpleObjectTemplate::setDrag> cmdDrag{objTemplBaseList(),
                                                                                             Dynamic, "drag"};
SimpleProperty<Vec3Arg, &SimpleObjectTemplate::getInertiaModifier, &SimpleObjectTemplate::setInertiaModifier>
    cmdInertiaModifier{objTemplBaseList(), Dynamic, "inertiaModifier"};
// Goes through the two free functions above instead of member pointers, since the script's int has
// to be narrowed to a byte on the way in.
SimpleProperty<int, templateGrip, setTemplateGrip> cmdGrip{objTemplBaseList(), Dynamic, "grip"};
// Armour and damage.
SimpleProperty<float, &SimpleObjectTemplate::getMaxHitPoints, &SimpleObjectTemplate::setMaxHitPoints>
    cmdMaxHitPoints{objTemplBaseList(), Dynamic, "maxHitPoints"};
// None of the armour commands looks at the template's hasArmor switch, which has no command in
// this list; the reflection tree offers it and closes its "armor" node while it is off.
SimpleProperty<float, &SimpleObjectTemplate::getHitPoints, &SimpleObjectTemplate::setHitPoints> cmdHitPoints{
    objTemplBaseList(), Dynamic, "hitPoints"};
SimpleProperty<float, &SimpleObjectTemplate::getDamageMod, &SimpleObjectTemplate::setDamageMod> cmdDamageMod{
    objTemplBaseList(), Dynamic, "damageMod"};
SimpleProperty<bool, &SimpleObjectTemplate::getDamageFromWater, &SimpleObjectTemplate::setDamageFromWater>
    cmdDamageFromWater{objTemplBaseList(), Dynamic, "damageFromWater"};
SimpleProperty<float, &SimpleObjectTemplate::getSpeedMod, &SimpleObjectTemplate::setSpeedMod> cmdSpeedMod{
    objTemplBaseList(), Dynamic, "speedMod"};
SimpleProperty<float, &SimpleObjectTemplate::getCriticalDamage, &SimpleObjectTemplate::setCriticalDamage>
    cmdCriticalDamage{objTemplBaseList(), Dynamic, "criticalDamage"};
SimpleProperty<float, &SimpleObjectTemplate::getAngleMod, &SimpleObjectTemplate::setAngleMod> cmdAngleMod{
    objTemplBaseList(), Dynamic, "angleMod"};
SimpleProperty<float, &SimpleObjectTemplate::getExplosionRadius, &SimpleObjectTemplate::setExplosionRadius>
    cmdExplosionRadius{objTemplBaseList(), Dynamic, "explosionRadius"};
// Takes a whole number, unlike the explosion settings around it, which are floats.
SimpleProperty<int, &SimpleObjectTemplate::getExplosionMaterial, &SimpleObjectTemplate::setExplosionMaterial>
    cmdExplosionMaterial{objTemplBaseList(), Dynamic, "explosionMaterial"};
SimpleProperty<float, &SimpleObjectTemplate::getExplosionDamage, &SimpleObjectTemplate::setExplosionDamage>
    cmdExplosionDamage{objTemplBaseList(), Dynamic, "explosionDamage"};
SimpleProperty<float, &SimpleObjectTemplate::getExplosionForce, &SimpleObjectTemplate::setExplosionForce>
    cmdExplosionForce{objTemplBaseList(), Dynamic, "explosionForce"};
SimpleProperty<float, &SimpleObjectTemplate::getExplosionForceMod, &SimpleObjectTemplate::setExplosionForceMod>
    cmdExplosionForceMod{objTemplBaseList(), Dynamic, "explosionForceMod"};
SimpleProperty<float, &SimpleObjectTemplate::getExplosionForceMax, &SimpleObjectTemplate::setExplosionForceMax>
    cmdExplosionForceMax{objTemplBaseList(), Dynamic, "explosionForceMax"};
SimpleProperty<float, &SimpleObjectTemplate::getHpLostWhileCriticalDamage,
               &SimpleObjectTemplate::setHpLostWhileCriticalDamage>
    cmdHpLostWhileCriticalDamage{objTemplBaseList(), Dynamic, "hpLostWhileCriticalDamage"};
SimpleProperty<float, &SimpleObjectTemplate::getHpLostWhileUpSideDown, &SimpleObjectTemplate::setHpLostWhileUpSideDown>
    cmdHpLostWhileUpSideDown{objTemplBaseList(), Dynamic, "hpLostWhileUpSideDown"};
SimpleProperty<float, &SimpleObjectTemplate::getHpLostWhileDamageFromWater,
               &SimpleObjectTemplate::setHpLostWhileDamageFromWater>
    cmdHpLostWhileDamageFromWater{objTemplBaseList(), Dynamic, "hpLostWhileDamageFromWater"};
SimpleProperty<bool, &SimpleObjectTemplate::getCanBeRepairedAndDestroyed,
               &SimpleObjectTemplate::setCanBeRepairedAndDestroyed>
    cmdCanBeRepairedAndDestroyed{objTemplBaseList(), Dynamic, "canBeRepairedAndDestroyed"};
SimpleProperty<float, &SimpleObjectTemplate::getHpLostWhileDamageFromDeepWater,
               &SimpleObjectTemplate::setHpLostWhileDamageFromDeepWater>
    cmdHpLostWhileDamageFromDeepWater{objTemplBaseList(), Dynamic, "hpLostWhileDamageFromDeepWater"};
SimpleProperty<bool, &SimpleObjectTemplate::getDamageFromDeepWater, &SimpleObjectTemplate::setDamageFromDeepWater>
    cmdDamageFromDeepWater{objTemplBaseList(), Dynamic, "damageFromDeepWater"};
SimpleProperty<float, &SimpleObjectTemplate::getDeepWaterLevel, &SimpleObjectTemplate::setDeepWaterLevel>
    cmdDeepWaterLevel{objTemplBaseList(), Dynamic, "deepWaterLevel"};
SimpleProperty<float, &SimpleObjectTemplate::getDeepWaterDamageDelay, &SimpleObjectTemplate::setDeepWaterDamageDelay>
    cmdDeepWaterDamageDelay{objTemplBaseList(), Dynamic, "deepWaterDamageDelay"};
// Look and registry names.
SimpleProperty<bool, &SimpleObjectTemplate::getHasDynamicShadow, &SimpleObjectTemplate::setHasDynamicShadow>
    cmdHasDynamicShadow{objTemplBaseList(), Dynamic, "hasDynamicShadow"};
SimpleProperty<bool, &SimpleObjectTemplate::getHasDecalEmitter, &SimpleObjectTemplate::setHasDecalEmitter>
    cmdHasDecalEmitter{objTemplBaseList(), Dynamic, "hasDecalEmitter"};
// Set through the virtual setter: a template class may do more with the name.
SimpleProperty<std::string, &SimpleObjectTemplate::getGeometry, &SimpleObjectTemplate::setGeometry> cmdGeometry{
    objTemplBaseList(), Dynamic, "geometry"};
// The AI template is given by name, as a string; this command does not look it up.
SimpleProperty<std::string, &SimpleObjectTemplate::getAITemplate, &SimpleObjectTemplate::setAITemplate>
    cmdAiTemplate{objTemplBaseList(), Dynamic, "aiTemplate"};
SimpleProperty<int, &SimpleObjectTemplate::getMaterial, &SimpleObjectTemplate::setMaterial> cmdMaterial{
    objTemplBaseList(), Dynamic, "material"};
// Death, water delay, portals.
SimpleProperty<float, &SimpleObjectTemplate::getTimeToLiveAfterDeath, &SimpleObjectTemplate::setTimeToLiveAfterDeath>
    cmdTimeToLiveAfterDeath{objTemplBaseList(), Dynamic, "timeToLiveAfterDeath"};
SimpleProperty<bool, &SimpleObjectTemplate::getFadeAtTimeToLiveAfterDeath,
               &SimpleObjectTemplate::setFadeAtTimeToLiveAfterDeath>
    cmdFadeAtTimeToLiveAfterDeath{objTemplBaseList(), Dynamic, "fadeAtTimeToLiveAfterDeath"};
SimpleProperty<float, &SimpleObjectTemplate::getTimeToStartFadeAfterDeath,
               &SimpleObjectTemplate::setTimeToStartFadeAfterDeath>
    cmdTimeToStartFadeAfterDeath{objTemplBaseList(), Dynamic, "timeToStartFadeAfterDeath"};
SimpleProperty<bool, &SimpleObjectTemplate::getResetWhenRemoved, &SimpleObjectTemplate::setResetWhenRemoved>
    cmdResetWhenRemoved{objTemplBaseList(), Dynamic, "resetWhenRemoved"};
SimpleProperty<float, &SimpleObjectTemplate::getWaterDamageDelay, &SimpleObjectTemplate::setWaterDamageDelay>
    cmdWaterDamageDelay{objTemplBaseList(), Dynamic, "waterDamageDelay"};
SimpleProperty<float, &SimpleObjectTemplate::getSinkInToLandAfterDeathSpeed,
               &SimpleObjectTemplate::setSinkInToLandAfterDeathSpeed>
    cmdSinkInToLandAfterDeathSpeed{objTemplBaseList(), Dynamic, "sinkInToLandAfterDeathSpeed"};
// This is a setting of the template, not an action: the command writes the active template's value
// and addresses no object in the world.
SimpleProperty<bool, &SimpleObjectTemplate::getDestroyed, &SimpleObjectTemplate::setDestroyed> cmdDestroyed{
    objTemplBaseList(), Dynamic, "destroyed"};
SimpleProperty<bool, &SimpleObjectTemplate::getNoCollisionAsDestroyed, &SimpleObjectTemplate::setNoCollisionAsDestroyed>
    cmdNoCollisionAsDestroyed{objTemplBaseList(), Dynamic, "noCollisionAsDestroyed"};
SimpleProperty<bool, &SimpleObjectTemplate::getStayAsDestroyed, &SimpleObjectTemplate::setStayAsDestroyed>
    cmdStayAsDestroyed{objTemplBaseList(), Dynamic, "stayAsDestroyed"};
SimpleProperty<bool, &SimpleObjectTemplate::getIsPortalPassing, &SimpleObjectTemplate::setIsPortalPassing>
    cmdIsPortalPassing{objTemplBaseList(), Dynamic, "isPortalPassing"};
SimpleProperty<Vec3Arg, &SimpleObjectTemplate::getPortalPassingPosition,
               &SimpleObjectTemplate::setPortalPassingPosition>
    cmdPortalPassingPosition{objTemplBaseList(), Dynamic, "portalPassingPosition"};
// A method and not a property, because writing adds to the mask and does not replace it. It
// returns nothing, so a script cannot read the mask back with it; the tree's "collisionGroup"
// reads and writes it whole.
ConsoleMethod<void(U32), addToCollisionGroup, activeSimple> cmdAddToCollisionGroup{objTemplBaseList(), Dynamic,
                                                                                  "addToCollisionGroup"};
// One line passes a whole armour effect: a number, a name and a position. No part has a fallback.
ConsoleMethod<void(int, std::string, Vec3Arg), &SimpleObjectTemplate::addArmorEffect, activeSimple> cmdAddArmorEffect{
    objTemplBaseList(), Dynamic, "addArmorEffect"};
// Child entries of a bundle; a left-out position is the active member.
ConsoleMethod<std::string(), &BundleTemplate::listTemplates, activeBundle> cmdListTemplates{objTemplBaseList(),
                                                                                          Dynamic, "listTemplates"};
// Acts on the whole list of the active bundle and takes no argument. Any position a script
// remembers from before no longer names the same child.
ConsoleMethod<void(), &BundleTemplate::clearTemplateList, activeBundle> cmdClearTemplateList{
    objTemplBaseList(), Dynamic, "clearTemplateList"};
// The trailing activeMember is a function, not a value: it is called when a script leaves the
// index out. "getTemplate 2" asks for entry 2, a bare "getTemplate" for the active one.
ConsoleMethod<std::string(int), &BundleTemplate::getTemplate, activeBundle> cmdGetTemplate{
    objTemplBaseList(), Dynamic, "getTemplate", activeMember};
// Adding moves the active index, so the usual script adds a child and then writes position and
// rotation lines without an index, which land on that child.
ConsoleMethod<void(std::string), &BundleTemplate::addTemplate, activeBundle> cmdAddTemplate{objTemplBaseList(),
                                                                                          Dynamic, "addTemplate"};
// No fallback is passed here: the index has to be written out, so a bare line does not remove
// whichever child happens to be active.
ConsoleMethod<void(int), &BundleTemplate::removeTemplate, activeBundle> cmdRemoveTemplate{objTemplBaseList(), Dynamic,
                                                                                        "removeTemplate"};
// Needs its index too, as falling back to the active member would only select what is already
// selected.
ConsoleMethod<void(int), &BundleTemplate::setActiveTemplate, activeBundle> cmdSetActiveTemplate{
    objTemplBaseList(), Dynamic, "setActiveTemplate"};
// The active member stands in for the last argument, so a line with one number gives the first
// argument and addresses the active child.
ConsoleMethod<void(int, int), &BundleTemplate::setRandomGeometries, activeBundle> cmdRandomGeometries{
    objTemplBaseList(), Dynamic, "randomGeometries", activeMember};
// The value comes first and the index last, because only a trailing argument can be left out.
ConsoleMethod<void(Vec3, int), &BundleTemplate::setPosition, activeBundle> cmdPosition{
    objTemplBaseList(), Dynamic, "position", activeMember};
ConsoleMethod<void(Vec3, int), &BundleTemplate::setRotation, activeBundle> cmdRotation{
    objTemplBaseList(), Dynamic, "rotation", activeMember};
// Reading has a command name of its own. Under one name, a single argument could mean either the
// index to read or the position to write.
ConsoleMethod<Vec3(int), &BundleTemplate::getPosition, activeBundle> cmdGetPosition{objTemplBaseList(), Dynamic,
                                                                                  "getPosition", activeMember};
ConsoleMethod<Vec3(int), &BundleTemplate::getRotation, activeBundle> cmdGetRotation{objTemplBaseList(), Dynamic,
                                                                                  "getRotation", activeMember};
// Applies to the bundle as a whole, so it has no child index and no fallback.
ConsoleMethod<void(bool), &BundleTemplate::setExplodePartAtDestroy, activeBundle> cmdExplodePartAtDestroy{
    objTemplBaseList(), Dynamic, "explodePartAtDestroy"};
// Entry and spawn points: set only, the reflection tree reads them.
ConsoleMethod<void(float), &EntryPointTemplate::setEntryRadius, activeEntryPoint> cmdSetEntryRadius{
    objTemplBaseList(), Dynamic, "setEntryRadius"};
ConsoleMethod<void(Vec3), &SpawnPointTemplate::setSpawnRotation, activeSpawnPoint> cmdSetSpawnRotation{
    objTemplBaseList(), Dynamic, "setSpawnRotation"};
// Goes through the template's setter, while the tree's "spawnPositionOffset" writes the member
// directly. Work added to the setter would not run for values set from the tree.
ConsoleMethod<void(Vec3), &SpawnPointTemplate::setSpawnPositionOffset, activeSpawnPoint> cmdSetSpawnPositionOffset{
    objTemplBaseList(), Dynamic, "setSpawnPositionOffset"};
ConsoleMethod<void(float), &SpawnPointTemplate::setSpawnPreventionDelay, activeSpawnPoint> cmdSetSpawnPreventionDelay{
    objTemplBaseList(), Dynamic, "setSpawnPreventionDelay"};
// Bound to the free function above, which takes the number unsigned; the template's own setter is
// given an int.
ConsoleMethod<void(unsigned int), setSpawnId, activeSpawnPoint> cmdSetSpawnId{objTemplBaseList(), Dynamic,
                                                                             "setSpawnId"};

// Pairs a template class with the short name scripts use for it. The name is a bare pointer, so
// rows must use string literals or other text that outlives the table.
struct TypeName {
    std::uint32_t classId;
    const char* name;
};

// Each name is the last part of the class's full name in getClassList, as "Bundle" is of
// "vorn.mox2.world.ObjectTemplate.Bundle". A new template class needs a row here and an entry
// there. The template manager has no row, since it is not a template.
constexpr TypeName kTypeNames[] = {
    {CID_BundleTemplate, "Bundle"},
    {CID_CameraTemplate, "Camera"},
    {CID_EntryPointTemplate, "EntryPoint"},
    {CID_RotationalBundleTemplate, "RotationalBundle"},
    {CID_SimpleObjectTemplate, "SimpleObject"},
    {CID_SpawnPointTemplate, "SpawnPoint"},
    {CID_FreeCameraTemplate, "FreeCamera"},
};

} // namespace

// Appends to the caller's list and keeps what is already in it. An entry holds the class id, the
// full name and the factory function; no object is made here.
void ObjTemplBaseModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The manager's name lies outside the "ObjectTemplate" branch that the template classes share.
    list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.Standard",
                    &ClassFactory<ObjectTemplateManager>::create});
    list.push_back({CID_BundleTemplate, "vorn.mox2.world.ObjectTemplate.Bundle",
                    &ClassFactory<BundleTemplate>::create});
    list.push_back({CID_CameraTemplate, "vorn.mox2.world.ObjectTemplate.Camera",
                    &ClassFactory<CameraTemplate>::create});
    list.push_back({CID_EntryPointTemplate, "vorn.mox2.world.ObjectTemplate.EntryPoint",
                    &ClassFactory<EntryPointTemplate>::create});
    list.push_back({CID_RotationalBundleTemplate, "vorn.mox2.world.ObjectTemplate.RotationalBundle",
                    &ClassFactory<RotationalBundleTemplate>::create});
    list.push_back({CID_SimpleObjectTemplate, "vorn.mox2.world.ObjectTemplate.SimpleObject",
                    &ClassFactory<SimpleObjectTemplate>::create});
    list.push_back({CID_SpawnPointTemplate, "vorn.mox2.world.ObjectTemplate.SpawnPoint",
                    &ClassFactory<SpawnPointTemplate>::create});
    // When adding a class, take the id, the last part of the name and the factory's type from the
    // same class: nothing here compares the three.
    list.push_back({CID_FreeCameraTemplate, "vorn.mox2.world.ObjectTemplate.FreeCamera",
                    &ClassFactory<FreeCameraTemplate>::create});
}

// Commands and reflection bindings are added with or without a template manager. The script type
// names need one, so the manager has to exist by now for scripts to create these types by name.
bool ObjTemplBaseModule::init()
{
    mainConsoleObjects().registerConsoleObjects(objTemplBaseList());
    // Without a manager the names are skipped silently and init still reports success. They are
    // not retried later.
    if (objectTemplateManager)
        for (const TypeName& type : kTypeNames)
            objectTemplateManager->registerTemplateClass(type.classId, type.name);
    // Outside the condition above: the tree binds the manager's global variable and not the object
    // in it, so it can be set up while that variable is still null.
    addWorldObjTemplBaseWrappers();
    return true;
}

// Undoes only the console step of init. The type names and the reflection bindings are left in
// place.
bool ObjTemplBaseModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objTemplBaseList());
    return true;
}

} // namespace vorn::mox2::world
