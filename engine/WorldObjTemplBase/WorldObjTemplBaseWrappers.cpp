#include "engine/WorldObjTemplBase/WorldObjTemplBaseWrappers.h"

#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SpawnPoint.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"

namespace vorn::mox2::world {

namespace {

using Wrappers = WorldObjTemplBaseWrappers;

// Templates are reference counted: one the tree gives up goes through its
// count, not a plain delete.
template <class T>
class TemplateCreator : public ObjectCreatorWrapper<T> {
public:
    explicit TemplateCreator(const char* name) : ObjectCreatorWrapper<T>(name)
    {
        this->m_flags.isObjectCreator = true;
        this->m_flags.saveInTree = true;
        this->m_flags.useDowncastOnReturn = true;
    }

    bool destroy(const WNodePtr& obj) override
    {
        T* p = getNodePtr<T>(obj);
        if (!p)
            return false;
        if (p == this->m_result)
            this->m_result = nullptr;
        p->release();
        return true;
    }
};

template <class T>
void addTemplateCreator(const char* name)
{
    wrapMan->add(new TemplateCreator<T>(name));
}

// Names an item of "objectTemplates" by its template.
struct TemplateItemName {
    std::string operator()(ObjectTemplateManager* manager, ObjectTemplateList& list,
                           const ObjectTemplateList::iterator& it) const
    {
        return Wrappers::getObjectTemplateName(manager, list, it);
    }
};

// A setting of a group: filed under the group's node, run on the template.
template <class Group, class W>
void addToGroup(W* w)
{
    w->setClassType(createType<Group*>());
    wrapMan->add(w);
}

template <class G, class S>
void addPhysics(const char* name, G getter, S setter)
{
    addToGroup<Wrappers::PhysicsGroup>(createMethProp(name, getter, setter));
}

template <class G, class S>
void addArmor(const char* name, G getter, S setter)
{
    addToGroup<Wrappers::ArmorGroup>(createMethProp(name, getter, setter));
}

template <class G, class S>
void addProperty(const char* name, G getter, S setter)
{
    wrapMan->add(createMethProp(name, getter, setter));
}

void setListItemDowncast(ListWrapper* list)
{
    list->listItem()->m_flags.useDowncastOnReturn = true;
}

// "grip" is a whole number in the tree; the template keeps its low byte.
int gripOf(SimpleObjectTemplate* t)
{
    return t->getGrip();
}

void setGripOf(SimpleObjectTemplate* t, int grip)
{
    t->setGrip(static_cast<std::uint8_t>(grip));
}

// The spawn id is an unsigned count in the tree; the template keeps it in a
// signed member of the same width.
unsigned int spawnIdOf(SpawnPointTemplate* t)
{
    return static_cast<unsigned int>(t->getSpawnId());
}

void setSpawnIdOf(SpawnPointTemplate* t, unsigned int id)
{
    t->setSpawnId(static_cast<int>(id));
}

} // namespace

ObjectTemplateList& WorldObjTemplBaseWrappers::getObjectTemplates(ObjectTemplateManager* manager)
{
    // The list is not mutable in the tree: nothing adds or removes through
    // this reference.
    return const_cast<ObjectTemplateList&>(manager->getTemplateList());
}

std::string WorldObjTemplBaseWrappers::getObjectTemplateName(ObjectTemplateManager*, ObjectTemplateList&,
                                                             const ObjectTemplateList::iterator& position)
{
    return (*position)->getName();
}

std::vector<BundleTemplate::TemplateInfo*>& WorldObjTemplBaseWrappers::getChildren(BundleTemplate* t)
{
    return t->children();
}

WorldObjTemplBaseWrappers::PhysicsGroup* WorldObjTemplBaseWrappers::getPhysicsGroup(SimpleObjectTemplate* t)
{
    return t->getHasMobilePhysics() ? reinterpret_cast<PhysicsGroup*>(t) : nullptr;
}

WorldObjTemplBaseWrappers::ArmorGroup* WorldObjTemplBaseWrappers::getArmorGroup(SimpleObjectTemplate* t)
{
    return t->getHasArmor() ? reinterpret_cast<ArmorGroup*>(t) : nullptr;
}

std::vector<SimpleObjectTemplate::ArmorEffect*>& WorldObjTemplBaseWrappers::getArmorEffectVec(
    SimpleObjectTemplate* t)
{
    return t->armorEffects();
}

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
    wrapMan->addInheritance<IObjectTemplateManager, ObjectTemplateManager>();
    wrapMan->add(createVar("objectTemplateManager", &objectTemplateManager)->setUseDowncastOnReturn(true));
    auto* templates = createNamePropList("objectTemplates", &getObjectTemplates, TemplateItemName{});
    setListItemDowncast(templates);
    wrapMan->add(templates);
}

// Every template.
void WorldObjTemplBaseWrappers::addObjectTemplateWrappers()
{
    wrapMan->addInheritance<IObjectTemplate, ObjectTemplate>();
    wrapMan->add(createVarProp("allowPrecache", &ObjectTemplate::allowPrecaching));
    addProperty("networkableInfo", &ObjectTemplate::getNetworkableInfo, &ObjectTemplate::setNetworkableInfo);
    wrapMan->add(createObjVarProp("canConvertToAmmo", &ObjectTemplate::m_canConvertToAmmo));
}

// Simple objects and their groups.
void WorldObjTemplBaseWrappers::addSimpleObjectWrappers()
{
    using S = SimpleObjectTemplate;
    wrapMan->addInheritance<ObjectTemplate, S>();
    wrapMan->addInheritance<SimpleSoundTemplate, S>();
    addTemplateCreator<S>("SimpleObjectTemplate");
    addProperty("hasMobilePhysics", &S::getHasMobilePhysics, &S::setHasMobilePhysics);
    addProperty("hasCollisionPhysics", &S::getHasCollisionPhysics, &S::setHasCollisionPhysics);
    wrapMan->add(createObjFunc("physics", &getPhysicsGroup));
    addPhysics("physicsFrequency", &S::getPhysicsFrequency, &S::setPhysicsFrequency);
    addPhysics("drag", &S::getDrag, &S::setDrag);
    addPhysics("dragOffset", &S::getDragOffset, &S::setDragOffset);
    addPhysics("hasPointPhysics", &S::getHasPointPhysics, &S::setHasPointPhysics);
    addPhysics("mass", &S::getMass, &S::setMass);
    addPhysics("inertiaModifier", &S::getInertiaModifier, &S::setInertiaModifier);
    addToGroup<PhysicsGroup>(createObjFuncProp("grip", &gripOf, &setGripOf));
    addProperty("hasArmor", &S::getHasArmor, &S::setHasArmor);
    wrapMan->add(createObjVarProp("staticOnGround", &S::m_staticOnGround));
    wrapMan->add(createObjFunc("armor", &getArmorGroup));
    addArmor("maxHitPoints", &S::getMaxHitPoints, &S::setMaxHitPoints);
    addArmor("hitPoints", &S::getHitPoints, &S::setHitPoints);
    addArmor("damageMod", &S::getDamageMod, &S::setDamageMod);
    addArmor("damageFromWater", &S::getDamageFromWater, &S::setDamageFromWater);
    addArmor("speedMod", &S::getSpeedMod, &S::setSpeedMod);
    addArmor("criticalDamage", &S::getCriticalDamage, &S::setCriticalDamage);
    addArmor("angleMod", &S::getAngleMod, &S::setAngleMod);
    addArmor("explosionRadius", &S::getExplosionRadius, &S::setExplosionRadius);
    addArmor("explosionMaterial", &S::getExplosionMaterial, &S::setExplosionMaterial);
    addArmor("explosionDamage", &S::getExplosionDamage, &S::setExplosionDamage);
    addArmor("explosionForce", &S::getExplosionForce, &S::setExplosionForce);
    addArmor("explosionForceMod", &S::getExplosionForceMod, &S::setExplosionForceMod);
    addArmor("explosionForceMax", &S::getExplosionForceMax, &S::setExplosionForceMax);
    addArmor("hpLostWhileCriticalDamage", &S::getHpLostWhileCriticalDamage, &S::setHpLostWhileCriticalDamage);
    addArmor("hpLostWhileUpSideDown", &S::getHpLostWhileUpSideDown, &S::setHpLostWhileUpSideDown);
    addArmor("hpLostWhileDamageFromWater", &S::getHpLostWhileDamageFromWater, &S::setHpLostWhileDamageFromWater);
    addArmor("canBeRepairedAndDestroyed", &S::getCanBeRepairedAndDestroyed, &S::setCanBeRepairedAndDestroyed);
    addArmor("hpLostWhileDamageFromDeepWater", &S::getHpLostWhileDamageFromDeepWater,
             &S::setHpLostWhileDamageFromDeepWater);
    addArmor("damageFromDeepWater", &S::getDamageFromDeepWater, &S::setDamageFromDeepWater);
    addArmor("deepWaterLevel", &S::getDeepWaterLevel, &S::setDeepWaterLevel);
    addArmor("deepWaterDamageDelay", &S::getDeepWaterDamageDelay, &S::setDeepWaterDamageDelay);
    addProperty("hasDynamicShadow", &S::getHasDynamicShadow, &S::setHasDynamicShadow);
    addProperty("hasDecalEmitter", &S::getHasDecalEmitter, &S::setHasDecalEmitter);
    addProperty("geometry", &S::getGeometry, &S::setGeometry);
    addProperty("aiTemplate", &S::getAITemplate, &S::setAITemplate);
    addProperty("material", &S::getMaterial, &S::setMaterial);
    addProperty("timeToLiveAfterDeath", &S::getTimeToLiveAfterDeath, &S::setTimeToLiveAfterDeath);
    addProperty("fadeAtTimeToLiveAfterDeath", &S::getFadeAtTimeToLiveAfterDeath, &S::setFadeAtTimeToLiveAfterDeath);
    addProperty("timeToStartFadeAfterDeath", &S::getTimeToStartFadeAfterDeath, &S::setTimeToStartFadeAfterDeath);
    addProperty("resetWhenRemoved", &S::getResetWhenRemoved, &S::setResetWhenRemoved);
    addProperty("waterDamageDelay", &S::getWaterDamageDelay, &S::setWaterDamageDelay);
    addProperty("sinkInToLandAfterDeathSpeed", &S::getSinkInToLandAfterDeathSpeed,
                &S::setSinkInToLandAfterDeathSpeed);
    addProperty("destroyed", &S::getDestroyed, &S::setDestroyed);
    addProperty("noCollisionAsDestroyed", &S::getNoCollisionAsDestroyed, &S::setNoCollisionAsDestroyed);
    addProperty("stayAsDestroyed", &S::getStayAsDestroyed, &S::setStayAsDestroyed);
    addProperty("isPortalPassing", &S::getIsPortalPassing, &S::setIsPortalPassing);
    addProperty("portalPassingPosition", &S::getPortalPassingPosition, &S::setPortalPassingPosition);
    addProperty("collisionGroup", &S::getCollisionGroup, &S::setCollisionGroup);
    wrapMan->add(createEnumPropList("armorEffects", &getArmorEffectVec, "armorEffect"));
}

// Armour effect records.
void WorldObjTemplBaseWrappers::addArmorEffectWrappers()
{
    using S = SimpleObjectTemplate;
    wrapMan->add(createObjCreator<S::ArmorEffect>("ArmorEffect"));
    wrapMan->add(createObjVarProp("name", &S::ArmorEffect::name));
    wrapMan->add(createObjVarProp("position", &S::ArmorEffect::position));
    wrapMan->add(createObjVarProp("hp", &S::ArmorEffect::hp));
}

// Bundles and their child records.
void WorldObjTemplBaseWrappers::addBundleWrappers()
{
    using S = SimpleObjectTemplate;
    using Info = BundleTemplate::TemplateInfo;
    wrapMan->addInheritance<S, BundleTemplate>();
    addTemplateCreator<BundleTemplate>("BundleTemplate");
    auto* children = createEnumPropList("children", &getChildren, "child");
    children->setIsMutable();
    setListItemDowncast(children);
    wrapMan->add(children);
    addProperty("explodePartAtDestroy", &BundleTemplate::getExplodePartAtDestroy,
                &BundleTemplate::setExplodePartAtDestroy);
    wrapMan->add(createObjCreator<Info>("BTTemplateInfo"));
    wrapMan->add(createObjVarProp("name", &Info::m_name));
    addProperty("position", &Info::getPosition, &Info::setPosition);
    addProperty("rotation", &Info::getRotation, &Info::setRotation);
    auto* cached = createMethProp("template", &Info::getCachedObjectTemplate, &Info::setCachedObjectTemplate);
    cached->setUseDowncastOnReturn(true);
    cached->m_flags.saveInTree = false;
    wrapMan->add(cached);
    wrapMan->add(createObjVarProp("randomGeometries", &Info::m_randomGeometries));
}

// Rotational bundles.
void WorldObjTemplBaseWrappers::addRotationalBundleWrappers()
{
    using R = RotationalBundleTemplate;
    wrapMan->addInheritance<BundleTemplate, R>();
    addTemplateCreator<R>("RotationalBundleTemplate");
    addProperty("minRotation", &R::getMinRotation, &R::setMinRotation);
    addProperty("maxRotation", &R::getMaxRotation, &R::setMaxRotation);
    addProperty("pivotPosition", &R::getPivotPosition, &R::setPivotPosition);
    addProperty("maxSpeed", &R::getMaxSpeed, &R::setMaxSpeed);
    addProperty("acceleration", &R::getAcceleration, &R::setAcceleration);
    addProperty("continousRotationSpeed", &R::getContinousRotationSpeed, &R::setContinousRotationSpeed);
    addProperty("inputToYaw", &R::getInputToYaw, &R::setInputToYaw);
    addProperty("inputToPitch", &R::getInputToPitch, &R::setInputToPitch);
    addProperty("inputToRoll", &R::getInputToRoll, &R::setInputToRoll);
    addProperty("automaticReset", &R::getAutomaticReset, &R::setAutomaticReset);
    addProperty("rememberExcessInput", &R::getRememberExcessInput, &R::setRememberExcessInput);
    addProperty("lesserYawAtSpeed", &R::getLesserYawAtSpeed, &R::setLesserYawAtSpeed);
    addProperty("automaticYawStabilization", &R::getAutomaticYawStabilization, &R::setAutomaticYawStabilization);
    addProperty("automaticPitchStabilization", &R::getAutomaticPitchStabilization,
                &R::setAutomaticPitchStabilization);
}

// Cameras.
void WorldObjTemplBaseWrappers::addCameraWrappers()
{
    using R = RotationalBundleTemplate;
    using C = CameraTemplate;
    wrapMan->addInheritance<R, C>();
    addTemplateCreator<C>("CameraTemplate");
    addProperty("hasTarget", &C::getHasTarget, &C::setHasTarget);
    addProperty("pcoId", &C::getPcoId, &C::setPcoId);
    addProperty("cameraId", &C::getCameraId, &C::setCameraId);
    addProperty("CVMInside", &C::getCVMInside, &C::setCVMInside);
    addProperty("CVMChase", &C::getCVMChase, &C::setCVMChase);
    addProperty("CVMFrontChase", &C::getCVMFrontChase, &C::setCVMFrontChase);
    addProperty("CVMFlyBy", &C::getCVMFlyBy, &C::setCVMFlyBy);
    addProperty("CVMTrace", &C::getCVMTrace, &C::setCVMTrace);
    addProperty("CVMExternTrace", &C::getCVMExternTrace, &C::setCVMExternTrace);
    addProperty("CVMTrackObject", &C::getCVMTrackObject, &C::setCVMTrackObject);
    addProperty("forceCVMTrackObjectOnEnter", &C::getForceCVMTrackObjectOnEnter, &C::setForceCVMTrackObjectOnEnter);
    addProperty("toggleMouseLook", &C::getToggleMouseLook, &C::setToggleMouseLook);
    addProperty("outsideHudOffset", &C::getOutsideHudOffset, &C::setOutsideHudOffset);
    addProperty("cameraHeightTolerance", &C::getCameraHeightTolerance, &C::setCameraHeightTolerance);
}

// The free camera shows what its bundle base offers.
void WorldObjTemplBaseWrappers::addFreeCameraWrappers()
{
    wrapMan->addInheritance<BundleTemplate, FreeCameraTemplate>();
    addTemplateCreator<FreeCameraTemplate>("FreeCameraTemplate");
}

// Entry and spawn points.
void WorldObjTemplBaseWrappers::addEntryAndSpawnPointWrappers()
{
    using S = SimpleObjectTemplate;
    wrapMan->addInheritance<S, EntryPointTemplate>();
    addTemplateCreator<EntryPointTemplate>("EntryPointTemplate");
    addProperty("entryRadius", &EntryPointTemplate::getEntryRadius, &EntryPointTemplate::setEntryRadius);
    wrapMan->addInheritance<S, SpawnPointTemplate>();
    addTemplateCreator<SpawnPointTemplate>("SpawnPointTemplate");
    wrapMan->add(createObjVarProp("spawnRotation", &SpawnPointTemplate::m_spawnRotation));
    wrapMan->add(createObjVarProp("spawnPositionOffset", &SpawnPointTemplate::m_spawnPositionOffset));
    wrapMan->add(createObjVarProp("spawnPreventionDelay", &SpawnPointTemplate::m_spawnPreventionDelay));
    wrapMan->add(createObjFuncProp("spawnId", &spawnIdOf, &setSpawnIdOf));
    wrapMan->add(createObjVarProp("allowSpawningBelowGround", &SpawnPointTemplate::m_allowSpawningBelowGround));
}

void addWorldObjTemplBaseWrappers()
{
    WorldObjTemplBaseWrappers::addWrappers();
}

} // namespace vorn::mox2::world
