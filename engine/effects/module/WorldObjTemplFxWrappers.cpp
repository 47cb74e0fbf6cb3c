/*
 * Registers the emitter, particle, sprite particle and effect bundle templates with the reflection
 * managers, so that objects can be made by class name and their properties reached by text name.
 * For each class, addClass records its base and its creator, and prop then pairs a getter with a
 * setter for every property. The blend mode value type goes in between, ahead of the sprite
 * properties that use it. All of it lands in the shared wrapMan and typeNavMan, which must exist
 * before addWorldObjTemplFxWrappers is called, as they are used without a null check.
 */
#include "engine/effects/module/WorldObjTemplFxWrappers.h"

#include <sstream>

#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/particles/Particle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "reflection/navigation/Navigation.h"
#include "reflection/navigation/TypeNavMan.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/Templates.h"

namespace vorn::mox2::world {

std::string WTypeBlendMode::string() const
{
    std::ostringstream os;
    rend::typeToStream(os, m_value);
    return os.str();
}

void WTypeBlendMode::set(const std::string& text)
{
    // The parser gets m_value itself as its target, and the stream state is not looked at
    // afterwards. A caller therefore cannot tell from this call whether the text named a mode;
    // comparing string() before and after shows it.
    std::istringstream is(text);
    rend::streamToType(is, m_value);
}

namespace {

// Registers T under the text name given in creator, with Base as its parent class. The name is
// free of the C++ name: SpriteParticleNewTemplate is registered as "SpriteParticleTemplate", so
// renaming the C++ class leaves existing settings text valid, while changing the string does not.
template <class Base, class T>
void addClass(const char* creator)
{
    wrapMan->addInheritance<Base, T>();
    wrapMan->add(createObjCreator<T>(creator));
}

// Binds one property to a getter and setter pair. G and S are deduced from the member pointers, so
// an overloaded setter has to be cast to one signature by the caller; a bare name would leave S
// undeducible.
template <class G, class S>
void prop(const char* name, G getter, S setter)
{
    wrapMan->add(createMethProp(name, getter, setter));
}

} // namespace

namespace WorldObjTemplFxWrappers {

void addWrappers()
{
    using E = EmitterTemplate;
    addClass<SimpleObjectTemplate, E>("EmitterTemplate");
    // Only the child's name is stored. An emitter looks it up when it first starts, so the named
    // template may be created after this one.
    prop("template", &E::getTemplate, &E::setTemplate);
    prop("useCameraOrientation", &E::getUseCameraOrientation, &E::setUseCameraOrientation);
    prop("looping", &E::getLooping, &E::setLooping);
    prop("startAtCreation", &E::getStartAtCreation, &E::setStartAtCreation);
    prop("intensityAtSpeed", &E::getIntensityAtSpeed, &E::setIntensityAtSpeed);
    prop("addEmitterSpeed", &E::getAddEmitterSpeed, &E::setAddEmitterSpeed);
    prop("emitterSpeedScale", &E::getEmitterSpeedScale, &E::setEmitterSpeedScale);
    // The setter drops values outside 0 to 1: writing 1.5 to a new template leaves its default of
    // 1.0, with no error from the setter.
    prop("startProbability", &E::getStartProbability, &E::setStartProbability);
    // Writes are dropped while forceHostPlay is on, because that mode fixes the distance itself.
    // Settings that need their own distance must be applied with the mode off.
    prop("lodDistance", &E::getLodDistance, &E::setLodDistance);
    // Whole values are copied as they stand: no clipping, no regeneration.
    using RD = void (E::*)(const RandomDistribution&);
    // The setter also has a form that takes a key index and a value, so the cast picks the one
    // that takes a whole curve. The distributions below need the RD cast for the same reason:
    // their other form takes a kind, two numbers and a sign flag.
    prop("intensityOverTime", &E::getIntensityOverTime,
         static_cast<void (E::*)(const OverTimeDistribution&)>(&E::setIntensityOverTime));
    prop("delay", &E::getDelay, static_cast<RD>(&E::setDelay));
    prop("timeToLive", &E::getTimeToLive, static_cast<RD>(&E::setTimeToLive));
    prop("intensity", &E::getIntensity, static_cast<RD>(&E::setIntensity));
    prop("relativePositionInDof", &E::getRelativePositionInDof, static_cast<RD>(&E::setRelativePositionInDof));
    prop("relativePositionInUp", &E::getRelativePositionInUp, static_cast<RD>(&E::setRelativePositionInUp));
    prop("relativePositionInRight", &E::getRelativePositionInRight, static_cast<RD>(&E::setRelativePositionInRight));
    prop("positionalSpeedInDof", &E::getPositionalSpeedInDof, static_cast<RD>(&E::setPositionalSpeedInDof));
    prop("positionalSpeedInUp", &E::getPositionalSpeedInUp, static_cast<RD>(&E::setPositionalSpeedInUp));
    prop("positionalSpeedInRight", &E::getPositionalSpeedInRight, static_cast<RD>(&E::setPositionalSpeedInRight));
    prop("rotationalSpeedInDof", &E::getRotationalSpeedInDof, static_cast<RD>(&E::setRotationalSpeedInDof));
    prop("rotationalSpeedInUp", &E::getRotationalSpeedInUp, static_cast<RD>(&E::setRotationalSpeedInUp));
    prop("rotationalSpeedInRight", &E::getRotationalSpeedInRight, static_cast<RD>(&E::setRotationalSpeedInRight));
    prop("startRotation", &E::getStartRotation, static_cast<RD>(&E::setStartRotation));
    // This has an effect only when the child is a sprite particle template whose own
    // hasStaticColor is on; Emitter::emit tests both before it works out the damage.
    prop("hasOverDamage", &E::getHasOverDamage, &E::setHasOverDamage);
    prop("noPhysics", &E::getNoPhysics, &E::setNoPhysics);
    prop("showInFirstPerson", &E::getShowInFirstPerson, &E::setShowInFirstPerson);
    prop("showInThirdPerson", &E::getShowInThirdPerson, &E::setShowInThirdPerson);
    prop("addChild", &E::getAddChild, &E::setAddChild);
    prop("moveToWaterSurface", &E::getMoveToWaterSurface, &E::setMoveToWaterSurface);
    prop("forceEmission", &E::getForceEmission, &E::setForceEmission);

    using P = ParticleTemplate;
    using PRD = void (P::*)(const RandomDistribution&);
    using POT = void (P::*)(const OverTimeDistribution&);
    addClass<ObjectTemplate, P>("ParticleTemplate");
    prop("geometry", &P::getGeometry, &P::setGeometry);
    prop("timeToLive", &P::getTimeToLive, static_cast<PRD>(&P::setTimeToLive));
    prop("size", &P::getSize, static_cast<PRD>(&P::setSize));
    prop("gravityModifier", &P::getGravityModifier, static_cast<PRD>(&P::setGravityModifier));
    prop("drag", &P::getDrag, static_cast<PRD>(&P::setDrag));
    // The four size modifiers have a single setter each, so they need no cast, unlike the
    // distributions and curves around them.
    prop("sizeModifierX", &P::getSizeModifierX, &P::setSizeModifierX);
    prop("sizeModifierY", &P::getSizeModifierY, &P::setSizeModifierY);
    prop("sizeModifierZ", &P::getSizeModifierZ, &P::setSizeModifierZ);
    prop("sizeModifier", &P::getSizeModifier, &P::setSizeModifier);
    prop("sizeOverTime", &P::getSizeOverTime, static_cast<POT>(&P::setSizeOverTime));
    prop("gravityModifierOverTime", &P::getGravityModifierOverTime, static_cast<POT>(&P::setGravityModifierOverTime));
    prop("dragOverTime", &P::getDragOverTime, static_cast<POT>(&P::setDragOverTime));
    prop("alphaOverTime", &P::getAlphaOverTime, static_cast<POT>(&P::setAlphaOverTime));
    prop("forceEmission", &P::getForceEmission, &P::setForceEmission);

    // Before the sprite properties, which take copies of this prototype.
    wrapMan->addType(new WTypeBlendMode);
    // Values of this type are navigated as plain strings, matching the text form that
    // WTypeBlendMode reads and writes.
    typeNavMan->add(new StringNavigation<rend::BlendMode>);

    using S = SpriteParticleNewTemplate;
    addClass<ObjectTemplate, S>("SpriteParticleTemplate");
    prop("hasCollisionPhysics", &S::getHasCollisionPhysics, &S::setHasCollisionPhysics);
    // None of the sprite setters is overloaded, which is why they are all passed bare. Adding a
    // second form to one of them stops its line from compiling until a cast names the wanted
    // signature.
    prop("timeToLive", &S::getTimeToLive, &S::setTimeToLive);
    prop("size", &S::getSize, &S::setSize);
    prop("gravityModifier", &S::getGravityModifier, &S::setGravityModifier);
    prop("drag", &S::getDrag, &S::setDrag);
    prop("sizeOverTime", &S::getSizeOverTime, &S::setSizeOverTime);
    prop("gravityModifierOverTime", &S::getGravityModifierOverTime, &S::setGravityModifierOverTime);
    prop("dragOverTime", &S::getDragOverTime, &S::setDragOverTime);
    prop("texture", &S::getTexture, &S::setTexture);
    prop("useMipMaps", &S::getUseMipMaps, &S::setUseMipMaps);
    prop("turnsInMovingDirection", &S::getTurnsInMovingDirection, &S::setTurnsInMovingDirection);
    prop("useUVRotation", &S::getUseUVRotation, &S::setUseUVRotation);
    prop("initRotation", &S::getInitRotation, &S::setInitRotation);
    prop("srcBlendMode", &S::getSrcBlendMode, &S::setSrcBlendMode);
    prop("destBlendMode", &S::getDestBlendMode, &S::setDestBlendMode);
    prop("initAnimationFrame", &S::getInitAnimationFrame, &S::setInitAnimationFrame);
    prop("numAnimationFrames", &S::getNumAnimationFrames, &S::setNumAnimationFrames);
    prop("animationSpeed", &S::getAnimationSpeed, &S::setAnimationSpeed);
    prop("animationSpeedOverTime", &S::getAnimationSpeedOverTime, &S::setAnimationSpeedOverTime);
    prop("XYSizeRatioOverTime", &S::getXYSizeRatioOverTime, &S::setXYSizeRatioOverTime);
    prop("rotationSpeedOverTime", &S::getRotationSpeedOverTime, &S::setRotationSpeedOverTime);
    prop("XYSizeRatio", &S::getXYSizeRatio, &S::setXYSizeRatio);
    prop("rotationSpeed", &S::getRotationSpeed, &S::setRotationSpeed);
    prop("colorRGBAOverTime", &S::getColorRGBAOverTime, &S::setColorRGBAOverTime);
    prop("alphaTestRef", &S::getAlphaTestRef, &S::setAlphaTestRef);
    prop("alphaTestRefOverTime", &S::getAlphaTestRefOverTime, &S::setAlphaTestRefOverTime);
    prop("hasStaticColor", &S::getHasStaticColor, &S::setHasStaticColor);

    using B = EffectBundleTemplate;
    addClass<BundleTemplate, B>("EffectBundleTemplate");
    prop("timeToLive", &B::getTimeToLive, &B::setTimeToLive);
    prop("minDistanceUnderWaterSurface", &B::getMinDistanceUnderWaterSurface, &B::setMinDistanceUnderWaterSurface);
    prop("maxDistanceUnderWaterSurface", &B::getMaxDistanceUnderWaterSurface, &B::setMaxDistanceUnderWaterSurface);

    using I = EffectBundleTemplate::EffectInfo;
    addClass<BundleTemplate::TemplateInfo, I>("EBTEffectInfo");
    // These two are bound to the data members themselves, not to methods, so a write through
    // reflection runs no check or side effect in EffectInfo.
    wrapMan->add(createObjVarProp("startOnEffects", &I::startOnEffects));
    wrapMan->add(createObjVarProp("stopOnEffects", &I::stopOnEffects));
}

} // namespace WorldObjTemplFxWrappers

void addWorldObjTemplFxWrappers()
{
    // There is no guard against repetition: each call runs the whole registration again and
    // allocates a new blend mode prototype.
    WorldObjTemplFxWrappers::addWrappers();
}

} // namespace vorn::mox2::world
