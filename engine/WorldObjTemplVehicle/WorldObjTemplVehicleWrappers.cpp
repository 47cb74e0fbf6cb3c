/*
 * Registers the script properties of five vehicle part templates with the global wrapMan, which
 * must exist before the call. For each class, addClass first links the type to its base and
 * registers a creator under a name, then add passes on one wrapper per setting. Some wrappers go
 * through a getter and setter, so a script write meets the setter's limits and side effects;
 * others reach the data member directly and store what the script gives.
 * addWorldObjTemplVehicleWrappers only forwards to addWrappers, and no state is kept here.
 */
#include "engine/WorldObjTemplVehicle/WorldObjTemplVehicleWrappers.h"

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

namespace vorn::mox2::world {

namespace {

// The engine type reads as a script integer.
int engineTypeOf(EngineTemplate* t)
{
    // The getter returns an unsigned code while setEngineType takes an int; the cast gives both
    // ends of the property the same type.
    return static_cast<int>(t->getEngineType());
}

// Base has to be the direct parent whose settings T should share: it is Bundle for springs and
// RotationalBundle for the other four. The creator string is the name by which wrapMan's
// objectCreator finds T.
template <class Base, class T>
void addClass(const char* creator)
{
    wrapMan->addInheritance<Base, T>();
    wrapMan->add(createObjCreator<T>(creator));
}

// Passes the raw wrapper pointer to wrapMan and does not free it. The help texts given below are
// string literals, so they live as long as the program.
void add(WrapperBase* w, const char* help = nullptr)
{
    if (help)
        w->setHelp(help);
    wrapMan->add(w);
}

} // namespace

namespace WorldObjTemplVehicleWrappers {

void addWrappers()
{
    using E = EngineTemplate;
    addClass<RotationalBundleTemplate, E>("EngineTemplate");
    // A free function serves as getter and a member as setter. The setter ignores codes outside
    // its range: writing 40 to an engine of type 6 leaves 6.
    add(createObjFuncProp("engineType", &engineTypeOf, &E::setEngineType));
    add(createMethProp("torque", &E::getTorque, &E::setTorque));
    add(createMethProp("differential", &E::getDifferential, &E::setDifferential));
    // The value read back can differ from the one written, because the setter limits it to 1 to 5:
    // 9 becomes 5 and 0 becomes 1.
    add(createMethProp("numberOfGears", &E::getNumberOfGears, &E::setNumberOfGears));
    add(createMethProp("gearUp", &E::getGearUp, &E::setGearUp));
    add(createMethProp("gearDown", &E::getGearDown, &E::setGearDown));
    add(createMethProp("gearChangeTime", &E::getGearChangeTime, &E::setGearChangeTime));
    add(createMethProp("noPropellerEffectAtSpeed", &E::getNoPropellerEffectAtSpeed,
                       &E::setNoPropellerEffectAtSpeed));
    add(createMethProp("propRotAxis", &E::getPropRotAxis, &E::setPropRotAxis),
        "0-2, default: 2(roll), rotate axis for attached lod objects");
    add(createMethProp("accumulate", &E::getAccumulate, &E::setAccumulate));
    add(createMethProp("pureRotational", &E::getPureRotational, &E::setPureRotational),
        "This engine does not affect position, only rotation");
    add(createMethProp("maxAngleOfAttack", &E::getMaxAngleOfAttack, &E::setMaxAngleOfAttack), "default: 20, degrees");
    add(createMethProp("horizontalSpeedMagnifier", &E::getHorizontalSpeedMagnifier,
                       &E::setHorizontalSpeedMagnifier),
        "example: 1.1 gives an extra 10 percent horizontal speed");
    add(createMethProp("defaultAngleOfAttack", &E::getDefaultAngleOfAttack, &E::setDefaultAngleOfAttack),
        "default: 0, degrees");
    add(createMethProp("attackSpeed", &E::getAttackSpeed, &E::setAttackSpeed),
        "default: instant angle change, degrees/s");
    add(createMethProp("remoteEngineInput", &E::getRemoteEngineInput, &E::setRemoteEngineInput),
        "input that will affect throttle");
    add(createMethProp("checkEngineWaterCutoff", &E::getCheckEngineWaterCutoff, &E::setCheckEngineWaterCutoff),
        "toggle checking if engine cut-off below water (or above water, with ship engines)");
    // The engine properties from here on bind the members themselves, so no setter runs. A limit
    // added to one of them later needs a switch to createMethProp to take effect for scripts.
    add(createObjVarProp("decreaseAngleToZero", &E::m_decreaseAngleToZero),
        "bool, if set angle will slowly go down to zero when no input");
    add(createObjVarProp("spinWhenNoEngineInAir", &E::m_spinWhenNoEngineInAir), "");
    // With the default of 2000 a rotor has full thrust up to 1900, half at 1950 and none at 2000.
    add(createObjVarProp("flightCeiling", &E::m_flightCeiling),
        "at this height no air density, a 100 m:s down start to drop towards 0");
    add(createObjVarProp("constantRpm", &E::m_constantRpm), "temporary");
    add(createObjVarProp("horizontalDampAngle", &E::m_horizontalDampAngle),
        "degrees, try this to dampen horizontal force at low speed and root object rotated less than this angle");
    add(createObjVarProp("dampHorizontalVelFactor", &E::m_dampHorizontalVelFactor), "temporary");
    add(createObjVarProp("dampHorizontalVel", &E::m_dampHorizontalVel), "temporary");
    add(createObjVarProp("decreaseAngleToZeroVerticalVel", &E::m_decreaseAngleToZeroVerticalVel), "temporary");
    add(createObjVarProp("decreaseAngleToZeroSpeed", &E::m_decreaseAngleToZeroSpeed), "temporary");
    add(createObjVarProp("airFlowAffect", &E::m_airFlowAffect));

    using S = SpringTemplate;
    addClass<BundleTemplate, S>("SpringTemplate");
    add(createMethProp("positionalFixation", &S::getPositionalFixation, &S::setPositionalFixation));
    add(createMethProp("axisFixation", &S::getAxisFixation, &S::setAxisFixation));
    add(createMethProp("strength", &S::getStrength, &S::setStrength));
    add(createMethProp("damping", &S::getDamping, &S::setDamping));

    using F = FloatingBundleTemplate;
    addClass<RotationalBundleTemplate, F>("FloatingBundleTemplate");
    add(createObjVarProp("waterHeight", &F::m_waterHeight));
    add(createObjVarProp("hullHeight", &F::m_hullHeight));
    add(createObjVarProp("floatMaxLift", &F::m_floatMaxLift));
    add(createObjVarProp("floatMinLift", &F::m_floatMinLift));
    add(createObjVarProp("dragModifier", &F::m_dragModifier));

    using L = LandingGearTemplate;
    addClass<RotationalBundleTemplate, L>("LandingGearTemplate");
    add(createMethProp("gearDownHeight", &L::getGearDownHeight, &L::setGearDownHeight));
    add(createMethProp("gearUpHeight", &L::getGearUpHeight, &L::setGearUpHeight));
    add(createMethProp("gearDownEngineInput", &L::getGearDownEngineInput, &L::setGearDownEngineInput));
    add(createMethProp("gearUpEngineInput", &L::getGearUpEngineInput, &L::setGearUpEngineInput));

    using W = WingTemplate;
    addClass<RotationalBundleTemplate, W>("WingTemplate");
    add(createObjVarProp("pitchOffset", &W::m_pitchOffset));
    add(createObjVarProp("positionOffset", &W::m_positionOffset));
    add(createObjVarProp("wingLift", &W::m_wingLift));
    add(createObjVarProp("flapLift", &W::m_flapLift));
    add(createObjVarProp("liftRegulated", &W::m_liftRegulated));
    // This setter also turns liftRegulated on, so the order of script lines matters: to end with
    // regulation off, liftRegulated must be written after regulateToLift.
    add(createMethProp("regulateToLift", &W::getRegulateToLift, &W::setRegulateToLift));
    add(createObjVarProp("wingToRegulatorRatio", &W::m_wingToRegulatorRatio));
}

} // namespace WorldObjTemplVehicleWrappers

void addWorldObjTemplVehicleWrappers()
{
    WorldObjTemplVehicleWrappers::addWrappers();
}

} // namespace vorn::mox2::world
