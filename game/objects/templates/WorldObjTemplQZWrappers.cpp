/*
 * Describes game template settings to the reflection system so that they can be reached by name.
 * One long function goes class by class: it first declares a class's base to the global wrapMan
 * and then adds a wrapper for each property, built either from a data member pointer or from a
 * getter and setter pair. The small add helper is the route by which the property wrappers reach
 * the manager. wrapMan is used without a test, so it has to be set before the entry point at the
 * end is called.
 */
#include "game/objects/templates/WorldObjTemplQZWrappers.h"

#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

namespace vorn::mox2::world {

namespace {

// Attaches the help text before the hand-over, so the wrapper is complete when the manager first
// sees it. With no text given, setHelp is not called at all.
void add(WrapperBase* w, const char* help = nullptr)
{
    if (help)
        w->setHelp(help);
    wrapMan->add(w);
}

// Shared by the four regulator properties for yaw, pitch, roll and vertical position; their Input
// counterparts carry no help text. With c1 = 2, c2 = 0.5, v = 3 and a = 4 the formula gives 2 * (3
// + 0.5 * 4) = 10.
constexpr const char* kRegulatorHelp = "c1/c2 in equation: c1(v + c2a)";

} // namespace

namespace WorldObjTemplQZWrappers {

// Each class hangs straight under the base the settings see it by, and no
// property has a range: a set stores what it is given.
void addWrappers()
{
    using S = QZSoldierTemplate;
    // The template arguments are base first, derived second; the projectile pair further down
    // follows the same order with R before C.
    wrapMan->addInheritance<IObjectTemplate, S>();
    // These six are bound by data member pointer. No setter is named, so the template gets no call
    // when a setting changes; a value whose change must trigger work needs a method pair instead,
    // as the kit has below.
    add(createObjVarProp("baseAccel", &S::baseAccel));
    add(createObjVarProp("hitParalyzeTime", &S::hitParalyzeTime));
    add(createObjVarProp("zoomedSpeedFactor", &S::zoomedSpeedFactor));
    add(createObjVarProp("zoomedAccelFactor", &S::zoomedAccelFactor));
    add(createObjVarProp("freeFireYawHackFactor", &S::freeFireYawHackFactor));
    add(createObjVarProp("freeFirePitchHackFactor", &S::freeFirePitchHackFactor));

    using K = KitTemplate;
    wrapMan->addInheritance<IObjectTemplate, K>();
    // The console's setKitSpeedFactor and setKitAccelFactor write the same values.
    add(createMethProp("speedFactor", &K::getKitSpeedFactor, &K::setKitSpeedFactor));
    add(createMethProp("accelFactor", &K::getKitAccelFactor, &K::setKitAccelFactor));

    using P = PlayerControlObjectTemplate;
    // The interface gets its own link to IBase before the template is hung under it. P is the one
    // class here declared with two bases.
    wrapMan->addInheritance<IBase, IPlayerControlObjectTemplate>();
    wrapMan->addInheritance<SimpleObjectTemplate, P>();
    wrapMan->addInheritance<IPlayerControlObjectTemplate, P>();
    add(createMethProp("regulateYawInput", &P::getRegulateYawInput, &P::setRegulateYawInput));
    add(createMethProp("regulatePitchInput", &P::getRegulatePitchInput, &P::setRegulatePitchInput));
    add(createMethProp("regulateRollInput", &P::getRegulateRollInput, &P::setRegulateRollInput));
    add(createMethProp("regulateVerticalPosInput", &P::getRegulateVerticalPosInput, &P::setRegulateVerticalPosInput));
    add(createMethProp("regulateYaw", &P::getRegulateYaw, &P::setRegulateYaw), kRegulatorHelp);
    add(createMethProp("regulatePitch", &P::getRegulatePitch, &P::setRegulatePitch), kRegulatorHelp);
    add(createMethProp("regulateRoll", &P::getRegulateRoll, &P::setRegulateRoll), kRegulatorHelp);
    add(createMethProp("regulateVerticalPos", &P::getRegulateVerticalPos, &P::setRegulateVerticalPos),
        kRegulatorHelp);
    add(createMethProp("maxVertRegAngle", &P::getMaxVertRegAngle, &P::setMaxVertRegAngle),
        "degrees, at this vertical angle still max regulator input");
    add(createMethProp("noVertRegAngle", &P::getNoVertRegAngle, &P::setNoVertRegAngle),
        "degrees, at this vertical angle no regulator input");
    // Both pairs are virtual: a derived template's override is the one called.
    add(createMethProp("HasGyroscope", &P::getHasGyroScope, &P::setHasGyroScope),
        "makes the gyroscope appear for the vehicle");
    // The quoted string is the property's key and does not depend on the method names:
    // "HasGyroscope" above is served by getHasGyroScope. A method can be renamed without touching
    // the settings, but a changed string no longer matches settings that use the old one.
    add(createMethProp("ShowPCOCockpit", &P::getShowPCOCockpit, &P::setShowPCOCockpit),
        "if true, shows cockpit LOD geometry when seated and firstperson");

    using F = FireArmsTemplate;
    wrapMan->addInheritance<IObjectTemplate, F>();
    add(createMethProp("soundOverlapTime", &F::getSoundOverlapTime, &F::setSoundOverlapTime));
    // Two of F's properties go through accessors; the seven that follow are plain members.
    add(createMethProp("spawnOverGroundOnly", &F::getSpawnOverGroundOnly, &F::setSpawnOverGroundOnly));
    add(createObjVarProp("noFireCloseToVehicle", &F::noFireCloseToVehicle));
    // The aim limits are the console's leftAngle ... lieDownAngle.
    add(createObjVarProp("LeftAngle", &F::leftAngle));
    // The key starts with a capital although the member does not, so both spellings have to be
    // kept as they are.
    add(createObjVarProp("RightAngle", &F::rightAngle));
    add(createObjVarProp("UpAngle", &F::upAngle));
    add(createObjVarProp("DownAngle", &F::downAngle));
    add(createObjVarProp("LieUpAngle", &F::lieUpAngle));
    add(createObjVarProp("LieDownAngle", &F::lieDownAngle));

    // The projectile's values are also every cluster projectile's.
    using R = ProjectileTemplate;
    wrapMan->addInheritance<IObjectTemplate, R>();
    add(createMethProp("radius", &R::getRadius, &R::setRadius));
    add(createMethProp("damageType", &R::getDamageType, &R::setDamageType));
    add(createMethProp("minDamage", &R::getMinDamage, &R::setMinDamage));

    using C = ClusterProjectileTemplate;
    // This link is what lets radius, damageType and minDamage be found on a cluster projectile:
    // they are not added again for C. C reaches IObjectTemplate through R and gets no direct link
    // to it.
    wrapMan->addInheritance<R, C>();
    add(createMethProp("StickModifier", &C::getStickModifier, &C::setStickModifier));
    add(createMethProp("CEeffectRadius", &C::getCEeffectRadius, &C::setCEeffectRadius));
    add(createMethProp("CEframedamage", &C::getCEframedamage, &C::setCEframedamage));
    add(createMethProp("CEBufferSize", &C::getCEBufferSize, &C::setCEBufferSize));
    add(createMethProp("MaxClusterNum", &C::getMaxClusterNum, &C::setMaxClusterNum));
    add(createMethProp("speedmodifier", &C::getSpeedmodifier, &C::setSpeedmodifier));
    add(createMethProp("TimeToSpawn", &C::getTimeToSpawn, &C::setTimeToSpawn));
    add(createMethProp("HardColDotLimit", &C::getHardColDotLimit, &C::setHardColDotLimit));
    add(createMethProp("HardColSpeedMinMagnitude", &C::getHardColSpeedMinMagnitude, &C::setHardColSpeedMinMagnitude));
    add(createMethProp("EffectSeperation", &C::getEffectSeperation, &C::setEffectSeperation));
    add(createMethProp("EffectDissipationTime", &C::getEffectDissipationTime, &C::setEffectDissipationTime));
    add(createMethProp("DegenerationFactor", &C::getDegenerationFactor, &C::setDegenerationFactor));
    // The one property here whose key comes from a constant and not from a literal, so its name
    // changes with C::kDistanceLimitName.
    add(createMethProp(C::kDistanceLimitName, &C::getDistanceLimit9, &C::setDistanceLimit9));
    // These three are also the console's properties of the same names.
    add(createMethProp("DrawClusterDebugSpheres", &C::getDrawClusterDebugSpheres, &C::setDrawClusterDebugSpheres));
    add(createMethProp("MaxTimeToEffect", &C::getMaxTimeToEffect, &C::setMaxTimeToEffect));
    add(createMethProp("FirstCollisionEffect", &C::getFirstCollisionEffect, &C::setFirstCollisionEffect));
    add(createMethProp("XZAccelerationFactor", &C::getXZAccelerationFactor, &C::setXZAccelerationFactor));
    add(createMethProp("SpawnDistance", &C::getSpawnDistance, &C::setSpawnDistance));
    add(createMethProp("SpreadAngle", &C::getSpreadAngle, &C::setSpreadAngle));
}

} // namespace WorldObjTemplQZWrappers

// Has no guard against repetition: a second call would create and add a second full set of
// wrappers, so the caller must keep it to one.
void addWorldObjTemplQZWrappers()
{
    WorldObjTemplQZWrappers::addWrappers();
}

} // namespace vorn::mox2::world
