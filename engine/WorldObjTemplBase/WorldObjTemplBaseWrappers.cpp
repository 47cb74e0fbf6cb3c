#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"

#include <cstddef>

#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SpawnPoint.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::world {

namespace {

using Wrappers = WorldObjTemplBaseWrappers;

// Templates are reference counted: one the tree gives up goes through its
// count, not a plain delete.
template <class T>
class TemplateCreator : public ObjectCreatorWrapper<T> {
public:
    // The name is what the tree knows the creator by. The flags are reached through this-> because
    // the base class depends on T, and the compiler does not search such a base for a bare name.
    explicit TemplateCreator(const char* name) : ObjectCreatorWrapper<T>(name)
    {
        this->m_flags.isObjectCreator = true;
        this->m_flags.saveInTree = true;
        this->m_flags.useDowncastOnReturn = true;
    }

    // Returns false, with nothing released, when the node holds no T. True means that one
    // reference was given up; the template lives on while others hold it.
    bool destroy(const WNodePtr& obj) override
    {
        T* p = getNodePtr<T>(obj);
        if (!p)
            return false;
        // The creator remembers the object it made last. That pointer has to be cleared when the
        // same object is given up, as the release below may destroy it.
        if (p == this->m_result)
            this->m_result = nullptr;
        // Comes last, because p may not be used once its reference is gone.
        p->release();
        return true;
    }
};

// The creator is allocated here and handed to wrapMan; no pointer to it is kept in this file.
template <class T>
void addTemplateCreator(const char* name)
{
    wrapMan->add(new TemplateCreator<T>(name));
}

// Names an item of "objectTemplates" by its template.
struct TemplateItemName {
    // A function object, so the list wrapper can take the naming rule as a type of its own. It
    // only forwards to the wrapper class's function, where the rule is kept.
    std::string operator()(ObjectTemplateManager* manager, ObjectTemplateList& list,
                           const ObjectTemplateList::iterator& it) const
    {
        return Wrappers::getObjectTemplateName(manager, list, it);
    }
};

// Where a binding is filed: under its own class, or under one of the
// template's settings groups (its node, run on the template).
enum class Filed { Own, Physics, Armor };

// One binding of a table: its name in the tree, how its wrapper is made and
// where it is filed.
struct Binding {
    // The name as users of the tree see it. It need not match the C++ member: "allowPrecache" is
    // bound to allowPrecaching.
    const char* name;
    // A plain function pointer. The functions below take the members they bind as template
    // arguments, so each instance has this one signature and rows for quite different types fit in
    // one constant table.
    WrapperBase* (*make)(const char* name);
    // The default lets a row leave this out, so only the physics and armour rows name a group.
    Filed filed = Filed::Own;
};

// For a getter and setter that are members of the bound class. methodProperty<&S::getMass,
// &S::setMass>, for example, is a function that takes just the name "mass" and returns the
// finished wrapper.
template <auto Get, auto Set>
WrapperBase* methodProperty(const char* name)
{
    return createMethProp(name, Get, Set);
}

// For a getter and setter that are free functions with the object as first argument, used where
// the value has to change type on its way in or out.
template <auto Get, auto Set>
WrapperBase* functionProperty(const char* name)
{
    return createObjFuncProp(name, Get, Set);
}

// Binds a data member directly: a write from the tree stores the value and runs no setter.
template <auto Field>
WrapperBase* fieldProperty(const char* name)
{
    return createObjVarProp(name, Field);
}

// Takes the address of a static variable, so the value is shared and does not belong to one
// template.
template <auto Variable>
WrapperBase* variableProperty(const char* name)
{
    return createVarProp(name, Variable);
}

// Binds a function's result with no way to write it. The group nodes "physics" and "armor" are
// made this way.
template <auto Function>
WrapperBase* objectFunction(const char* name)
{
    return createObjFunc(name, Function);
}

// Registers the rows in their order.
template <std::size_t N>
void addBindings(const Binding (&rows)[N])
{
    // The table's size is taken from the array itself, so a row can be added without keeping a
    // count.
    for (const Binding& row : rows) {
        // The wrapper starts out filed under the class its members belong to, and a row marked Own
        // leaves it there. Any change of class has to be made before the wrapper is handed to
        // wrapMan.
        WrapperBase* w = row.make(row.name);
        if (row.filed == Filed::Physics)
            w->setClassType(createType<Wrappers::PhysicsGroup*>());
        else if (row.filed == Filed::Armor)
            w->setClassType(createType<Wrappers::ArmorGroup*>());
        wrapMan->add(w);
    }
}

// The flag goes on the wrapper for the list's items, not on the list, since the items are what may
// be of a derived class.
void setListItemDowncast(ListWrapper* list)
{
    list->listItem()->m_flags.useDowncastOnReturn = true;
}

// "grip" is a whole number in the tree; the template keeps its low byte.
int gripOf(SimpleObjectTemplate* t)
{
    // Widened from the stored byte, so a grip reads as a number from 0 to 255.
    return t->getGrip();
}

// Repeats the narrowing of the "grip" console command, so 300 is stored as 44 from either side.
void setGripOf(SimpleObjectTemplate* t, int grip)
{
    t->setGrip(static_cast<std::uint8_t>(grip));
}

// The spawn id is an unsigned count in the tree; the template keeps it in a
// signed member of the same width.
unsigned int spawnIdOf(SpawnPointTemplate* t)
{
    // A stored -1 reads as 4294967295 in the tree.
    return static_cast<unsigned int>(t->getSpawnId());
}

void setSpawnIdOf(SpawnPointTemplate* t, unsigned int id)
{
    // Keeps the bits, so an id read through spawnIdOf and written back here is unchanged.
    t->setSpawnId(static_cast<int>(id));
}

} // namespace

// Hands out the manager's own list and not a copy, so templates added later show up without a new
// binding. The manager must not be null.
ObjectTemplateList& WorldObjTemplBaseWrappers::getObjectTemplates(ObjectTemplateManager* manager)
{
    // The list is not mutable in the tree: nothing adds or removes through
    // this reference.
    return const_cast<ObjectTemplateList&>(manager->getTemplateList());
}

// The position must point at an entry and not at the end of the list. The manager and the list go
// unused, but belong to the signature the list wrapper calls.
std::string WorldObjTemplBaseWrappers::getObjectTemplateName(ObjectTemplateManager*, ObjectTemplateList&,
                                                             const ObjectTemplateList::iterator& position)
{
    return (*position)->getName();
}

// A reference to the bundle's own vector. The tree's "children" list is mutable, so its changes
// are made in the bundle itself.
std::vector<BundleTemplate::TemplateInfo*>& WorldObjTemplBaseWrappers::getChildren(BundleTemplate* t)
{
    return t->children();
}

// The result is the template's own address under another type, which lets the tree show a separate
// node without a separate object. Nothing may read it as a PhysicsGroup: the rows filed there call
// SimpleObjectTemplate members on that address. For that reason only settings of
// SimpleObjectTemplate itself belong in the group. With mobile physics off the result is null and
// the node is empty, even if collision physics is on.
WorldObjTemplBaseWrappers::PhysicsGroup* WorldObjTemplBaseWrappers::getPhysicsGroup(SimpleObjectTemplate* t)
{
    return t->getHasMobilePhysics() ? reinterpret_cast<PhysicsGroup*>(t) : nullptr;
}

// Works as the physics group does, with hasArmor as the switch. Values set earlier stay in the
// template while the node is empty; only the way to them is closed.
WorldObjTemplBaseWrappers::ArmorGroup* WorldObjTemplBaseWrappers::getArmorGroup(SimpleObjectTemplate* t)
{
    return t->getHasArmor() ? reinterpret_cast<ArmorGroup*>(t) : nullptr;
}

// The vector holds pointers to records, and the tree binds the members of those records
// separately, in addArmorEffectWrappers.
std::vector<SimpleObjectTemplate::ArmorEffect*>& WorldObjTemplBaseWrappers::getArmorEffectVec(
    SimpleObjectTemplate* t)
{
    return t->armorEffects();
}

// The order follows the class tree: a template class of this file is introduced before those
// derived from it, from ObjectTemplate through simple objects and bundles to cameras. Put a new
// class after its base.
void WorldObjTemplBaseWrappers::addWrappers()
{
    addRegistryWrappers();
    addObjectTemplateWrappers();
    addSimpleObjectWrappers();
    addArmorEffectWrappers();
    addBundleWrappers();
    addRotationalBundleWrappers();
    addCameraWrappers();
    addFreeCameraWrappers();
    addEntryAndSpawnPointWrappers();
}

// The registry and its templates.
void WorldObjTemplBaseWrappers::addRegistryWrappers()
{
    // The base is the first argument and the derived class the second, here and in the calls
    // below. Swapping them would turn the relation round.
    wrapMan->addInheritance<IObjectTemplateManager, ObjectTemplateManager>();
    // Binds the address of the global pointer, so the tree follows the variable if a manager is
    // set or replaced later.
    wrapMan->add(createVar("objectTemplateManager", &objectTemplateManager)->setUseDowncastOnReturn(true));
    // Items are found by template name, not by number as in the lists made with
    // createEnumPropList.
    auto* templates = createNamePropList("objectTemplates", &getObjectTemplates, TemplateItemName{});
    setListItemDowncast(templates);
    wrapMan->add(templates);
}

// Every template.
void WorldObjTemplBaseWrappers::addObjectTemplateWrappers()
{
    using O = ObjectTemplate;
    // The table only has to last through the call below, but its names are string literals and so
    // remain valid for the life of the program.
    static constexpr Binding bindings[] = {
        {"allowPrecache", variableProperty<&O::allowPrecaching>},
        {"networkableInfo", methodProperty<&O::getNetworkableInfo, &O::setNetworkableInfo>},
        {"canConvertToAmmo", fieldProperty<&O::m_canConvertToAmmo>},
    };
    wrapMan->addInheritance<IObjectTemplate, O>();
    addBindings(bindings);
}

// Simple objects and their groups.
void WorldObjTemplBaseWrappers::addSimpleObjectWrappers()
{
    using S = SimpleObjectTemplate;
    using enum Filed;
    // The switches "hasMobilePhysics" and "hasArmor" are not filed in the groups they control.
    // Inside, they would vanish when turned off and could not be turned on again from the tree.
    // "collisionGroup" replaces the whole mask, so bits can be cleared here, which the console
    // command cannot do.
    static constexpr Binding bindings[] = {
        {"hasMobilePhysics", methodProperty<&S::getHasMobilePhysics, &S::setHasMobilePhysics>},
        {"hasCollisionPhysics", methodProperty<&S::getHasCollisionPhysics, &S::setHasCollisionPhysics>},
        {"physics", objectFunction<&getPhysicsGroup>},
        {"physicsFrequency", methodProperty<&S::getPhysicsFrequency, &S::setPhysicsFrequency>, Physics},
        {"drag", methodProperty<&S::getDrag, &S::setDrag>, Physics},
        {"dragOffset", methodProperty<&S::getDragOffset, &S::setDragOffset>, Physics},
        {"hasPointPhysics", methodProperty<&S::getHasPointPhysics, &S::setHasPointPhysics>, Physics},
        {"mass", methodProperty<&S::getMass, &S::setMass>, Physics},
        {"inertiaModifier", methodProperty<&S::getInertiaModifier, &S::setInertiaModifier>, Physics},
        {"grip", functionProperty<&gripOf, &setGripOf>, Physics},
        {"hasArmor", methodProperty<&S::getHasArmor, &S::setHasArmor>},
        {"staticOnGround", fieldProperty<&S::m_staticOnGround>},
        {"armor", objectFunction<&getArmorGroup>},
        {"maxHitPoints", methodProperty<&S::getMaxHitPoints, &S::setMaxHitPoints>, Armor},
        {"hitPoints", methodProperty<&S::getHitPoints, &S::setHitPoints>, Armor},
        {"damageMod", methodProperty<&S::getDamageMod, &S::setDamageMod>, Armor},
        {"damageFromWater", methodProperty<&S::getDamageFromWater, &S::setDamageFromWater>, Armor},
        {"speedMod", methodProperty<&S::getSpeedMod, &S::setSpeedMod>, Armor},
        {"criticalDamage", methodProperty<&S::getCriticalDamage, &S::setCriticalDamage>, Armor},
        {"angleMod", methodProperty<&S::getAngleMod, &S::setAngleMod>, Armor},
        {"explosionRadius", methodProperty<&S::getExplosionRadius, &S::setExplosionRadius>, Armor},
        {"explosionMaterial", methodProperty<&S::getExplosionMaterial, &S::setExplosionMaterial>, Armor},
        {"explosionDamage", methodProperty<&S::getExplosionDamage, &S::setExplosionDamage>, Armor},
        {"explosionForce", methodProperty<&S::getExplosionForce, &S::setExplosionForce>, Armor},
        {"explosionForceMod", methodProperty<&S::getExplosionForceMod, &S::setExplosionForceMod>, Armor},
        {"explosionForceMax", methodProperty<&S::getExplosionForceMax, &S::setExplosionForceMax>, Armor},
        {"hpLostWhileCriticalDamage",
         methodProperty<&S::getHpLostWhileCriticalDamage, &S::setHpLostWhileCriticalDamage>, Armor},
        {"hpLostWhileUpSideDown", methodProperty<&S::getHpLostWhileUpSideDown, &S::setHpLostWhileUpSideDown>, Armor},
        {"hpLostWhileDamageFromWater",
         methodProperty<&S::getHpLostWhileDamageFromWater, &S::setHpLostWhileDamageFromWater>, Armor},
        {"canBeRepairedAndDestroyed",
         methodProperty<&S::getCanBeRepairedAndDestroyed, &S::setCanBeRepairedAndDestroyed>, Armor},
        {"hpLostWhileDamageFromDeepWater",
         methodProperty<&S::getHpLostWhileDamageFromDeepWater, &S::setHpLostWhileDamageFromDeepWater>, Armor},
        {"damageFromDeepWater", methodProperty<&S::getDamageFromDeepWater, &S::setDamageFromDeepWater>, Armor},
        {"deepWaterLevel", methodProperty<&S::getDeepWaterLevel, &S::setDeepWaterLevel>, Armor},
        {"deepWaterDamageDelay", methodProperty<&S::getDeepWaterDamageDelay, &S::setDeepWaterDamageDelay>, Armor},
        {"hasDynamicShadow", methodProperty<&S::getHasDynamicShadow, &S::setHasDynamicShadow>},
        {"hasDecalEmitter", methodProperty<&S::getHasDecalEmitter, &S::setHasDecalEmitter>},
        {"geometry", methodProperty<&S::getGeometry, &S::setGeometry>},
        {"aiTemplate", methodProperty<&S::getAITemplate, &S::setAITemplate>},
        {"material", methodProperty<&S::getMaterial, &S::setMaterial>},
        {"timeToLiveAfterDeath", methodProperty<&S::getTimeToLiveAfterDeath, &S::setTimeToLiveAfterDeath>},
        {"fadeAtTimeToLiveAfterDeath",
         methodProperty<&S::getFadeAtTimeToLiveAfterDeath, &S::setFadeAtTimeToLiveAfterDeath>},
        {"timeToStartFadeAfterDeath",
         methodProperty<&S::getTimeToStartFadeAfterDeath, &S::setTimeToStartFadeAfterDeath>},
        {"resetWhenRemoved", methodProperty<&S::getResetWhenRemoved, &S::setResetWhenRemoved>},
        {"waterDamageDelay", methodProperty<&S::getWaterDamageDelay, &S::setWaterDamageDelay>},
        {"sinkInToLandAfterDeathSpeed",
         methodProperty<&S::getSinkInToLandAfterDeathSpeed, &S::setSinkInToLandAfterDeathSpeed>},
        {"destroyed", methodProperty<&S::getDestroyed, &S::setDestroyed>},
        {"noCollisionAsDestroyed", methodProperty<&S::getNoCollisionAsDestroyed, &S::setNoCollisionAsDestroyed>},
        {"stayAsDestroyed", methodProperty<&S::getStayAsDestroyed, &S::setStayAsDestroyed>},
        {"isPortalPassing", methodProperty<&S::getIsPortalPassing, &S::setIsPortalPassing>},
        {"portalPassingPosition", methodProperty<&S::getPortalPassingPosition, &S::setPortalPassingPosition>},
        {"collisionGroup", methodProperty<&S::getCollisionGroup, &S::setCollisionGroup>},
    };
    // A simple object has two bound bases, so two relations are declared. Leaving one out would
    // hide that base's settings from simple objects and from every class built on them.
    wrapMan->addInheritance<ObjectTemplate, S>();
    wrapMan->addInheritance<SimpleSoundTemplate, S>();
    addTemplateCreator<S>("SimpleObjectTemplate");
    addBindings(bindings);
    // Not marked mutable, unlike the bundle's children: the tree shows the effects, and their
    // members can be edited one by one.
    wrapMan->add(createEnumPropList("armorEffects", &getArmorEffectVec, "armorEffect"));
}

// Armour effect records.
void WorldObjTemplBaseWrappers::addArmorEffectWrappers()
{
    using E = SimpleObjectTemplate::ArmorEffect;
    // These are bound as bare members, so an edit from the tree changes the record at once and the
    // template is not told.
    static constexpr Binding bindings[] = {
        {"name", fieldProperty<&E::name>},
        {"position", fieldProperty<&E::position>},
        {"hp", fieldProperty<&E::hp>},
    };
    // The plain creator is used because an effect is a simple record and not a reference counted
    // template.
    wrapMan->add(createObjCreator<E>("ArmorEffect"));
    addBindings(bindings);
}

// Bundles and their child records.
void WorldObjTemplBaseWrappers::addBundleWrappers()
{
    using S = SimpleObjectTemplate;
    using Info = BundleTemplate::TemplateInfo;
    // Through this relation a bundle also shows the simple object settings, including the physics
    // and armour nodes.
    wrapMan->addInheritance<S, BundleTemplate>();
    addTemplateCreator<BundleTemplate>("BundleTemplate");
    auto* children = createEnumPropList("children", &getChildren, "child");
    // Lets the tree add and remove children. Like the downcast flag below it, this is set before
    // the list is handed to wrapMan.
    children->setIsMutable();
    setListItemDowncast(children);
    wrapMan->add(children);
    wrapMan->add(createMethProp("explodePartAtDestroy", &BundleTemplate::getExplodePartAtDestroy,
                                &BundleTemplate::setExplodePartAtDestroy));
    // A mutable list needs a way to make new entries, and this creator supplies the child records.
    wrapMan->add(createObjCreator<Info>("BTTemplateInfo"));
    // The name is written straight into the record, while position and rotation pass through its
    // methods.
    static constexpr Binding infoBindings[] = {
        {"name", fieldProperty<&Info::m_name>},
        {"position", methodProperty<&Info::getPosition, &Info::setPosition>},
        {"rotation", methodProperty<&Info::getRotation, &Info::setRotation>},
    };
    addBindings(infoBindings);
    // Kept out of the table because two flags have to be changed between making the wrapper and
    // adding it, and a row has no place for them.
    auto* cached = createMethProp("template", &Info::getCachedObjectTemplate, &Info::setCachedObjectTemplate);
    cached->setUseDowncastOnReturn(true);
    // The pointer is a cached lookup, so it is left out of what the tree saves; the record's
    // "name" is saved and says which template is meant.
    cached->m_flags.saveInTree = false;
    wrapMan->add(cached);
    wrapMan->add(createObjVarProp("randomGeometries", &Info::m_randomGeometries));
}

// Rotational bundles.
void WorldObjTemplBaseWrappers::addRotationalBundleWrappers()
{
    using R = RotationalBundleTemplate;
    // No row names a group, so all of these are filed under the rotational bundle itself. The
    // strings are what tree users depend on: a C++ member can be renamed freely, its string
    // cannot.
    static constexpr Binding bindings[] = {
        {"minRotation", methodProperty<&R::getMinRotation, &R::setMinRotation>},
        {"maxRotation", methodProperty<&R::getMaxRotation, &R::setMaxRotation>},
        {"pivotPosition", methodProperty<&R::getPivotPosition, &R::setPivotPosition>},
        {"maxSpeed", methodProperty<&R::getMaxSpeed, &R::setMaxSpeed>},
        {"acceleration", methodProperty<&R::getAcceleration, &R::setAcceleration>},
        {"continousRotationSpeed", methodProperty<&R::getContinousRotationSpeed, &R::setContinousRotationSpeed>},
        {"inputToYaw", methodProperty<&R::getInputToYaw, &R::setInputToYaw>},
        {"inputToPitch", methodProperty<&R::getInputToPitch, &R::setInputToPitch>},
        {"inputToRoll", methodProperty<&R::getInputToRoll, &R::setInputToRoll>},
        {"automaticReset", methodProperty<&R::getAutomaticReset, &R::setAutomaticReset>},
        {"rememberExcessInput", methodProperty<&R::getRememberExcessInput, &R::setRememberExcessInput>},
        {"lesserYawAtSpeed", methodProperty<&R::getLesserYawAtSpeed, &R::setLesserYawAtSpeed>},
        {"automaticYawStabilization",
         methodProperty<&R::getAutomaticYawStabilization, &R::setAutomaticYawStabilization>},
        {"automaticPitchStabilization",
         methodProperty<&R::getAutomaticPitchStabilization, &R::setAutomaticPitchStabilization>},
    };
    // Derives from the bundle and not directly from the simple object, so children and simple
    // settings both carry over.
    wrapMan->addInheritance<BundleTemplate, R>();
    addTemplateCreator<R>("RotationalBundleTemplate");
    addBindings(bindings);
}

// Cameras.
void WorldObjTemplBaseWrappers::addCameraWrappers()
{
    using C = CameraTemplate;
    static constexpr Binding bindings[] = {
        {"hasTarget", methodProperty<&C::getHasTarget, &C::setHasTarget>},
        {"pcoId", methodProperty<&C::getPcoId, &C::setPcoId>},
        {"cameraId", methodProperty<&C::getCameraId, &C::setCameraId>},
        {"CVMInside", methodProperty<&C::getCVMInside, &C::setCVMInside>},
        {"CVMChase", methodProperty<&C::getCVMChase, &C::setCVMChase>},
        {"CVMFrontChase", methodProperty<&C::getCVMFrontChase, &C::setCVMFrontChase>},
        {"CVMFlyBy", methodProperty<&C::getCVMFlyBy, &C::setCVMFlyBy>},
        {"CVMTrace", methodProperty<&C::getCVMTrace, &C::setCVMTrace>},
        {"CVMExternTrace", methodProperty<&C::getCVMExternTrace, &C::setCVMExternTrace>},
        {"CVMTrackObject", methodProperty<&C::getCVMTrackObject, &C::setCVMTrackObject>},
        {"forceCVMTrackObjectOnEnter",
         methodProperty<&C::getForceCVMTrackObjectOnEnter, &C::setForceCVMTrackObjectOnEnter>},
        {"toggleMouseLook", methodProperty<&C::getToggleMouseLook, &C::setToggleMouseLook>},
        {"outsideHudOffset", methodProperty<&C::getOutsideHudOffset, &C::setOutsideHudOffset>},
        {"cameraHeightTolerance", methodProperty<&C::getCameraHeightTolerance, &C::setCameraHeightTolerance>},
    };
    // Cameras sit at the end of the longest chain here: camera, rotational bundle, bundle, simple
    // object, object template. A camera therefore shows the rotation limits and children as well
    // as its own rows.
    wrapMan->addInheritance<RotationalBundleTemplate, C>();
    addTemplateCreator<C>("CameraTemplate");
    addBindings(bindings);
}

// The free camera shows what its bundle base offers.
void WorldObjTemplBaseWrappers::addFreeCameraWrappers()
{
    // A free camera is a bundle but neither a rotational bundle nor a CameraTemplate, so none of
    // the camera rows above apply to it.
    wrapMan->addInheritance<BundleTemplate, FreeCameraTemplate>();
    addTemplateCreator<FreeCameraTemplate>("FreeCameraTemplate");
}

// Entry and spawn points.
void WorldObjTemplBaseWrappers::addEntryAndSpawnPointWrappers()
{
    using S = SimpleObjectTemplate;
    using E = EntryPointTemplate;
    using P = SpawnPointTemplate;
    // All but the id are bound as members, so the tree skips the setters that the console commands
    // call. The id goes through two functions, since the tree's unsigned type differs from the
    // member's.
    static constexpr Binding spawnBindings[] = {
        {"spawnRotation", fieldProperty<&P::m_spawnRotation>},
        {"spawnPositionOffset", fieldProperty<&P::m_spawnPositionOffset>},
        {"spawnPreventionDelay", fieldProperty<&P::m_spawnPreventionDelay>},
        {"spawnId", functionProperty<&spawnIdOf, &setSpawnIdOf>},
        {"allowSpawningBelowGround", fieldProperty<&P::m_allowSpawningBelowGround>},
    };
    wrapMan->addInheritance<S, E>();
    addTemplateCreator<E>("EntryPointTemplate");
    // A single setting, so it is added directly without a table.
    wrapMan->add(createMethProp("entryRadius", &E::getEntryRadius, &E::setEntryRadius));
    // Spawn points derive from the simple object and not from the entry point, so "entryRadius"
    // does not appear on them.
    wrapMan->addInheritance<S, P>();
    addTemplateCreator<P>("SpawnPointTemplate");
    addBindings(spawnBindings);
}

// Called by the module's init, and meant to run once: each call makes a new set of wrappers and
// adds them all. wrapMan has to exist before it.
void addWorldObjTemplBaseWrappers()
{
    WorldObjTemplBaseWrappers::addWrappers();
}

} // namespace vorn::mox2::world
