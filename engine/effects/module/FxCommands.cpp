// The effect template commands, in registration order. Every template row
// is served only while the active object template is of its class, so the
// names shared by several classes ("timeToLive", "size", ...) reach the
// active template's own row. The sprite particle rows act on the template's
// own particle system, all but "useMipMaps". The groups after the template
// rows reach program-wide settings (the lens flare and skid-mark databases,
// the particle debug switch) and the active object's lens flare geometry.

#include <cstdint>
#include <string>

#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/scene/LensFlare.h"
#include "engine/effects/scene/Light.h"
#include "engine/effects/module/ObjTemplFxModule.h"
#include "engine/effects/particles/Particle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/effects/scene/WheelTrack.h"
#include "engine/geometry/particles/BlendMode.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IObjectManager.h"
#include "io/commands/IoConsoleValues.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

namespace {

using enum vorn::mox2::ConsoleName;

using E = EmitterTemplate;
using P = ParticleTemplate;
using S = SpriteParticleNewTemplate;
using G = geom::ParticleSystemTemplate;
using B = EffectBundleTemplate;
using L = LensFlareTemplate;
using W = WheelTrackDB;
using Uint = ConsoleAs<unsigned int, "uint">;
using Vec2Arg = ConsoleAs<Vec2, "Vec2">;
using Vec4Arg = ConsoleAs<Vec4, "Vec4">;

// Finds the database for the lensFlare row at each call. The rows are built during static
// initialisation, when the database may not exist yet, so they hold this function instead of a
// pointer.
LensFlareDB* lensFlareDB()
{
    // The pointer is borrowed: gLensFlareDB keeps ownership, and while it is empty the result is
    // null.
    return gLensFlareDB.get();
}

// Serves the skidMark rows that work through an instance. As the lookup is repeated on each call,
// a database put into gWheelTrackDB later is picked up without touching the rows.
WheelTrackDB* wheelTrackDB()
{
    return gWheelTrackDB.get();
}

// Stands in as the setter of the skidMark "enable" row. A free function can take a setter's place
// when its first parameter is the object that the row's lookup function returns.
void setSkidMarksEnabled(W& db, bool on)
{
    // Narrows the switch to two values: true arrives at setEnable as 1 and false as 0.
    db.setEnable(on ? 1 : 0);
}

// Read and written as the negation of the emitters' switch, which the driver
// sets when it starts the hosted game.
bool particlesEnabled()
{
    // With mDebugNoParticles false this returns true, so a console reading of 1 means that the
    // emitters' debug switch is off.
    return !Emitter::mDebugNoParticles;
}

// Negates on the way in just as particlesEnabled does on the way out; dropping one negation alone
// would make a written value read back inverted. For example, enableParticles(false) stores true,
// and particlesEnabled() then returns false. The switch is static, so no active object is needed.
void enableParticles(bool on)
{
    Emitter::mDebugNoParticles = !on;
}

// The lens flare geometry of the console's active object. The flare's own
// geometry slot is empty on this server, so the occlusion rows never run.
LensFlareGeom* getLensFlareObject()
{
    // A null manager counts as no active object, so the lookup also works while no object manager
    // is set.
    IObject* active = objectManager ? objectManager->getActiveObject() : nullptr;
    // The order matters: the object and its template are tested for null before the class id is
    // read through them.
    if (!active || !active->m_template || active->m_template->getClassID() != CID_LensFlareTemplate)
        return nullptr;
    // The id belongs to the template and says nothing certain about the object's own type, so the
    // object is checked too. A mismatch gives null here, not a wrongly typed pointer.
    auto* flare = dynamic_cast<LensFlare*>(active);
    // A dynamic_cast of a null pointer gives null, so an empty geometry slot and a geometry of
    // another type end in the same result as no flare at all.
    return flare ? dynamic_cast<LensFlareGeom*>(flare->getGeometry()) : nullptr;
}

// The sprite template keeps its texture from its particle system: a set is
// accepted and changes nothing.
void keepTexture(G&, const std::string&) {}

// Supplies the console class and access for the rows below, which give only their own names.
// Objects in one source file are initialised from top to bottom, so this must stay above the first
// row, and it holds until the next object of its kind, the lensFlare one. A row moved across such
// a line changes its console class.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);

// The template arguments are the value type, the getter, the setter and the function that finds
// the target when the command runs. Passing objTempFxList() ties the row to the list that
// ObjTemplFxModule::init registers, so the row has to be constructed before init runs.
ConsoleProperty<std::string, &E::getTemplate, &E::setTemplate, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterTemplate{objTempFxList(), Dynamic, "template"};
// The class and the id in the lookup go together and must name the same class, because the getter
// and setter are members of that class. Copying a row to another group means changing both.
ConsoleProperty<bool, &E::getUseCameraOrientation, &E::setUseCameraOrientation, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterUseCameraOrientation{objTempFxList(), Dynamic, "useCameraOrientation"};
ConsoleProperty<bool, &E::getLooping, &E::setLooping, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterLooping{objTempFxList(), Dynamic, "looping"};
ConsoleProperty<bool, &E::getStartAtCreation, &E::setStartAtCreation, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterStartAtCreation{objTempFxList(), Dynamic, "startAtCreation"};
ConsoleProperty<float, &E::getIntensityAtSpeed, &E::setIntensityAtSpeed, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterIntensityAtSpeed{objTempFxList(), Dynamic, "intensityAtSpeed"};
ConsoleProperty<bool, &E::getAddEmitterSpeed, &E::setAddEmitterSpeed, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterAddEmitterSpeed{objTempFxList(), Dynamic, "addEmitterSpeed"};
ConsoleProperty<float, &E::getEmitterSpeedScale, &E::setEmitterSpeedScale, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterEmitterSpeedScale{objTempFxList(), Dynamic, "emitterSpeedScale"};
ConsoleProperty<float, &E::getStartProbability, &E::setStartProbability, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterStartProbability{objTempFxList(), Dynamic, "startProbability"};
ConsoleProperty<float, &E::getLodDistance, &E::setLodDistance, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterLodDistance{objTempFxList(), Dynamic, "lodDistance"};
// The cast selects by exact signature the setter that takes a whole distribution by const
// reference. Where a setter name is overloaded, the bare name would not say which function is
// meant.
ConsoleProperty<OverTimeDistribution, &E::getIntensityOverTime, static_cast<void (E::*)(const OverTimeDistribution&)>(&E::setIntensityOverTime), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterIntensityOverTime{objTempFxList(), Dynamic, "intensityOverTime"};
// The value type, the getter's result and the parameter type in the cast have to agree; switching
// a row to another distribution kind means changing the first argument and the cast together.
ConsoleProperty<RandomDistribution, &E::getDelay, static_cast<void (E::*)(const RandomDistribution&)>(&E::setDelay), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterDelay{objTempFxList(), Dynamic, "delay"};
// This name is registered again for particles, sprite particles and bundles. Of the four rows only
// the sprite one has no setter.
ConsoleProperty<RandomDistribution, &E::getTimeToLive, static_cast<void (E::*)(const RandomDistribution&)>(&E::setTimeToLive), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterTimeToLive{objTempFxList(), Dynamic, "timeToLive"};
ConsoleProperty<RandomDistribution, &E::getIntensity, static_cast<void (E::*)(const RandomDistribution&)>(&E::setIntensity), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterIntensity{objTempFxList(), Dynamic, "intensity"};
// The position is split over three rows, with the endings Dof, Up and Right. The positional and
// rotational speeds below use the same split, so a script sets each axis with its own command.
ConsoleProperty<RandomDistribution, &E::getRelativePositionInDof, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRelativePositionInDof), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRelativePositionInDof{objTempFxList(), Dynamic, "relativePositionInDof"};
ConsoleProperty<RandomDistribution, &E::getRelativePositionInUp, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRelativePositionInUp), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRelativePositionInUp{objTempFxList(), Dynamic, "relativePositionInUp"};
ConsoleProperty<RandomDistribution, &E::getRelativePositionInRight, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRelativePositionInRight), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRelativePositionInRight{objTempFxList(), Dynamic, "relativePositionInRight"};
ConsoleProperty<RandomDistribution, &E::getPositionalSpeedInDof, static_cast<void (E::*)(const RandomDistribution&)>(&E::setPositionalSpeedInDof), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterPositionalSpeedInDof{objTempFxList(), Dynamic, "positionalSpeedInDof"};
ConsoleProperty<RandomDistribution, &E::getPositionalSpeedInUp, static_cast<void (E::*)(const RandomDistribution&)>(&E::setPositionalSpeedInUp), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterPositionalSpeedInUp{objTempFxList(), Dynamic, "positionalSpeedInUp"};
ConsoleProperty<RandomDistribution, &E::getPositionalSpeedInRight, static_cast<void (E::*)(const RandomDistribution&)>(&E::setPositionalSpeedInRight), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterPositionalSpeedInRight{objTempFxList(), Dynamic, "positionalSpeedInRight"};
ConsoleProperty<RandomDistribution, &E::getRotationalSpeedInDof, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRotationalSpeedInDof), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRotationalSpeedInDof{objTempFxList(), Dynamic, "rotationalSpeedInDof"};
ConsoleProperty<RandomDistribution, &E::getRotationalSpeedInUp, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRotationalSpeedInUp), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRotationalSpeedInUp{objTempFxList(), Dynamic, "rotationalSpeedInUp"};
ConsoleProperty<RandomDistribution, &E::getRotationalSpeedInRight, static_cast<void (E::*)(const RandomDistribution&)>(&E::setRotationalSpeedInRight), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterRotationalSpeedInRight{objTempFxList(), Dynamic, "rotationalSpeedInRight"};
// Unlike the position and speed rows, the start rotation is a single distribution without a split
// by axis.
ConsoleProperty<RandomDistribution, &E::getStartRotation, static_cast<void (E::*)(const RandomDistribution&)>(&E::setStartRotation), consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterStartRotation{objTempFxList(), Dynamic, "startRotation"};
ConsoleProperty<bool, &E::getHasOverDamage, &E::setHasOverDamage, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterHasOverDamage{objTempFxList(), Dynamic, "hasOverDamage"};
ConsoleProperty<bool, &E::getNoPhysics, &E::setNoPhysics, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterNoPhysics{objTempFxList(), Dynamic, "noPhysics"};
ConsoleProperty<bool, &E::getShowInFirstPerson, &E::setShowInFirstPerson, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterShowInFirstPerson{objTempFxList(), Dynamic, "showInFirstPerson"};
ConsoleProperty<bool, &E::getShowInThirdPerson, &E::setShowInThirdPerson, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterShowInThirdPerson{objTempFxList(), Dynamic, "showInThirdPerson"};
ConsoleProperty<bool, &E::getAddChild, &E::setAddChild, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterAddChild{objTempFxList(), Dynamic, "addChild"};
ConsoleProperty<bool, &E::getMoveToWaterSurface, &E::setMoveToWaterSurface, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterMoveToWaterSurface{objTempFxList(), Dynamic, "moveToWaterSurface"};
// A nullptr in the setter's place makes this a row for reading only: the value can be queried, but
// the row has nothing to write it with.
ConsoleProperty<bool, &E::isSpawnEffect, nullptr, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterIsSpawnEffect{objTempFxList(), Dynamic, "isSpawnEffect"};
// Particle templates have a row of the same name with their own getter and setter, so setting it
// on an emitter does not set it on the particle template.
ConsoleProperty<bool, &E::getForceEmission, &E::setForceEmission, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterForceEmission{objTempFxList(), Dynamic, "forceEmission"};
ConsoleProperty<bool, &E::allowRestart, nullptr, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterAllowRestart{objTempFxList(), Dynamic, "allowRestart"};
// This row also has no setter, so a script can read the number but not change it here.
ConsoleProperty<int, &E::minGeneratedParticles, nullptr, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterMinGeneratedParticles{objTempFxList(), Dynamic, "minGeneratedParticles"};
// A getter without the "get" prefix does not mark a row as read-only: this one and forceHostPlay
// below both have setters, while isSpawnEffect and allowRestart above have none.
ConsoleProperty<bool, &E::dontCullWithViewFrustum, &E::setDontCullWithViewFrustum, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterDontCullWithViewFrustum{objTempFxList(), Dynamic, "dontCullWithViewFrustum"};
ConsoleProperty<bool, &E::forceHostPlay, &E::setForceHostPlay, consoleActiveTemplate<E, CID_EmitterTemplate>>
    cmdEmitterForceHostPlay{objTempFxList(), Dynamic, "forceHostPlay"};

// The target changes to the particle template, but the console class is still ObjectTemplate, as
// no new defaults come between. The geometry travels as a string, not as a pointer.
ConsoleProperty<std::string, &P::getGeometry, &P::setGeometry, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleGeometry{objTempFxList(), Dynamic, "geometry"};
// Has no setter, so a script can ask for this but not switch it.
ConsoleProperty<bool, &P::hasMobilePhysics, nullptr, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleHasMobilePhysics{objTempFxList(), Dynamic, "hasMobilePhysics"};
ConsoleProperty<RandomDistribution, &P::getTimeToLive, static_cast<void (P::*)(const RandomDistribution&)>(&P::setTimeToLive), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleTimeToLive{objTempFxList(), Dynamic, "timeToLive"};
// Size, gravity modifier and drag each have two rows: a RandomDistribution under the plain name
// and an OverTimeDistribution under the name ending in OverTime. Writing one calls a different
// setter from writing the other.
ConsoleProperty<RandomDistribution, &P::getSize, static_cast<void (P::*)(const RandomDistribution&)>(&P::setSize), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSize{objTempFxList(), Dynamic, "size"};
ConsoleProperty<RandomDistribution, &P::getGravityModifier, static_cast<void (P::*)(const RandomDistribution&)>(&P::setGravityModifier), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleGravityModifier{objTempFxList(), Dynamic, "gravityModifier"};
ConsoleProperty<RandomDistribution, &P::getDrag, static_cast<void (P::*)(const RandomDistribution&)>(&P::setDrag), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleDrag{objTempFxList(), Dynamic, "drag"};
ConsoleProperty<float, &P::getSizeModifierX, &P::setSizeModifierX, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSizeModifierX{objTempFxList(), Dynamic, "sizeModifierX"};
ConsoleProperty<float, &P::getSizeModifierY, &P::setSizeModifierY, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSizeModifierY{objTempFxList(), Dynamic, "sizeModifierY"};
ConsoleProperty<float, &P::getSizeModifierZ, &P::setSizeModifierZ, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSizeModifierZ{objTempFxList(), Dynamic, "sizeModifierZ"};
// Takes one Vec3 where the three rows above take a float each. ConsoleAs pairs the value type with
// the type name "Vec3".
ConsoleProperty<ConsoleAs<Vec3, "Vec3">, &P::getSizeModifier, &P::setSizeModifier, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSizeModifier{objTempFxList(), Dynamic, "sizeModifier"};
ConsoleProperty<OverTimeDistribution, &P::getSizeOverTime, static_cast<void (P::*)(const OverTimeDistribution&)>(&P::setSizeOverTime), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleSizeOverTime{objTempFxList(), Dynamic, "sizeOverTime"};
ConsoleProperty<OverTimeDistribution, &P::getGravityModifierOverTime, static_cast<void (P::*)(const OverTimeDistribution&)>(&P::setGravityModifierOverTime), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleGravityModifierOverTime{objTempFxList(), Dynamic, "gravityModifierOverTime"};
ConsoleProperty<OverTimeDistribution, &P::getDragOverTime, static_cast<void (P::*)(const OverTimeDistribution&)>(&P::setDragOverTime), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleDragOverTime{objTempFxList(), Dynamic, "dragOverTime"};
// Alpha has only the over-time form in this group; there is no plain "alpha" row beside it.
ConsoleProperty<OverTimeDistribution, &P::getAlphaOverTime, static_cast<void (P::*)(const OverTimeDistribution&)>(&P::setAlphaOverTime), consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleAlphaOverTime{objTempFxList(), Dynamic, "alphaOverTime"};
ConsoleProperty<bool, &P::getForceEmission, &P::setForceEmission, consoleActiveTemplate<P, CID_ParticleTemplate>>
    cmdParticleForceEmission{objTempFxList(), Dynamic, "forceEmission"};

// From here the getters are members of the particle system, so the lookup must return that system
// and not the sprite template that holds it. When the active template is not a sprite particle,
// activeSpriteParticleSystem returns null.
ConsoleProperty<bool, &G::hasCollisionPhysics, nullptr, activeSpriteParticleSystem>
    cmdSpriteHasCollisionPhysics{objTempFxList(), Dynamic, "hasCollisionPhysics"};
// The distributions in this group have no setters. A script can inspect them on a sprite particle,
// while the particle template's rows of the same names can also write them.
ConsoleProperty<RandomDistribution, &G::timeToLive, nullptr, activeSpriteParticleSystem>
    cmdSpriteTimeToLive{objTempFxList(), Dynamic, "timeToLive"};
ConsoleProperty<RandomDistribution, &G::size, nullptr, activeSpriteParticleSystem>
    cmdSpriteSize{objTempFxList(), Dynamic, "size"};
ConsoleProperty<RandomDistribution, &G::gravityModifier, nullptr, activeSpriteParticleSystem>
    cmdSpriteGravityModifier{objTempFxList(), Dynamic, "gravityModifier"};
ConsoleProperty<RandomDistribution, &G::drag, nullptr, activeSpriteParticleSystem>
    cmdSpriteDrag{objTempFxList(), Dynamic, "drag"};
ConsoleProperty<OverTimeDistribution, &G::sizeOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteSizeOverTime{objTempFxList(), Dynamic, "sizeOverTime"};
ConsoleProperty<OverTimeDistribution, &G::gravityModifierOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteGravityModifierOverTime{objTempFxList(), Dynamic, "gravityModifierOverTime"};
ConsoleProperty<OverTimeDistribution, &G::dragOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteDragOverTime{objTempFxList(), Dynamic, "dragOverTime"};
// The do-nothing setter gives the row a write side that nullptr would not. Writing a new name and
// then reading the row still returns what getTexture gave before the write.
ConsoleProperty<std::string, &G::getTexture, keepTexture, activeSpriteParticleSystem>
    cmdSpriteTexture{objTempFxList(), Dynamic, "texture"};
// The getter and setter belong to the sprite template itself, so this row uses the ordinary
// template lookup; activeSpriteParticleSystem returns a different type, which would not fit them.
ConsoleProperty<bool, &S::getUseMipMaps, &S::setUseMipMaps, consoleActiveTemplate<S, CID_SpriteParticleNewTemplate>>
    cmdSpriteUseMipMaps{objTempFxList(), Dynamic, "useMipMaps"};
ConsoleProperty<bool, &G::turnsInMovingDirection, nullptr, activeSpriteParticleSystem>
    cmdSpriteTurnsInMovingDirection{objTempFxList(), Dynamic, "turnsInMovingDirection"};
// This flag, the two blend modes and the number of animation frames are the particle system values
// that have member setters in this group.
ConsoleProperty<bool, &G::getUseUVRotation, &G::setUseUVRotation, activeSpriteParticleSystem>
    cmdSpriteUseUVRotation{objTempFxList(), Dynamic, "useUVRotation"};
ConsoleProperty<RandomDistribution, &G::initRotation, nullptr, activeSpriteParticleSystem>
    cmdSpriteInitRotation{objTempFxList(), Dynamic, "initRotation"};
// The source and destination modes are written by separate commands, so a script that changes both
// passes through a state where only the first is new.
ConsoleProperty<rend::BlendMode, &G::srcBlendMode, &G::setSrcBlendMode, activeSpriteParticleSystem>
    cmdSpriteSrcBlendMode{objTempFxList(), Dynamic, "srcBlendMode"};
ConsoleProperty<rend::BlendMode, &G::destBlendMode, &G::setDestBlendMode, activeSpriteParticleSystem>
    cmdSpriteDestBlendMode{objTempFxList(), Dynamic, "destBlendMode"};
ConsoleProperty<RandomDistribution, &G::initAnimationFrame, nullptr, activeSpriteParticleSystem>
    cmdSpriteInitAnimationFrame{objTempFxList(), Dynamic, "initAnimationFrame"};
// A plain int, unlike the first frame and the animation speed around it, which are distributions.
// It is also the one of them that a script can write.
ConsoleProperty<int, &G::getNumAnimationFrames, &G::setNumAnimationFrames, activeSpriteParticleSystem>
    cmdSpriteNumAnimationFrames{objTempFxList(), Dynamic, "numAnimationFrames"};
ConsoleProperty<RandomDistribution, &G::animationSpeed, nullptr, activeSpriteParticleSystem>
    cmdSpriteAnimationSpeed{objTempFxList(), Dynamic, "animationSpeed"};
ConsoleProperty<OverTimeDistribution, &G::animationSpeedOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteAnimationSpeedOverTime{objTempFxList(), Dynamic, "animationSpeedOverTime"};
// The string is the name the console gets, with a capital XY; the C++ member begins with a
// lower-case xy. Changing the member's spelling leaves the command alone, but changing the string
// renames the command.
ConsoleProperty<OverTimeDistribution, &G::xySizeRatioOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteXYSizeRatioOverTime{objTempFxList(), Dynamic, "XYSizeRatioOverTime"};
ConsoleProperty<OverTimeDistribution, &G::rotationSpeedOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteRotationSpeedOverTime{objTempFxList(), Dynamic, "rotationSpeedOverTime"};
ConsoleProperty<RandomDistribution, &G::xySizeRatio, nullptr, activeSpriteParticleSystem>
    cmdSpriteXYSizeRatio{objTempFxList(), Dynamic, "XYSizeRatio"};
ConsoleProperty<RandomDistribution, &G::rotationSpeed, nullptr, activeSpriteParticleSystem>
    cmdSpriteRotationSpeed{objTempFxList(), Dynamic, "rotationSpeed"};
// Uses a four-component distribution over time, so the colour and alpha channels are read together
// through one command.
ConsoleProperty<OverTimeVec4Distribution, &G::colorRGBAOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteColorRGBAOverTime{objTempFxList(), Dynamic, "colorRGBAOverTime"};
ConsoleProperty<RandomDistribution, &G::alphaTestRef, nullptr, activeSpriteParticleSystem>
    cmdSpriteAlphaTestRef{objTempFxList(), Dynamic, "alphaTestRef"};
ConsoleProperty<OverTimeDistribution, &G::alphaTestRefOverTime, nullptr, activeSpriteParticleSystem>
    cmdSpriteAlphaTestRefOverTime{objTempFxList(), Dynamic, "alphaTestRefOverTime"};
ConsoleProperty<bool, &G::hasStaticColor, nullptr, activeSpriteParticleSystem>
    cmdSpriteHasStaticColor{objTempFxList(), Dynamic, "hasStaticColor"};
// The emitter's matching command is called "looping" and has a setter; this one has another name
// and can only be read.
ConsoleProperty<bool, &G::isLooping, nullptr, activeSpriteParticleSystem>
    cmdSpriteIsLooping{objTempFxList(), Dynamic, "isLooping"};

// An effect bundle member is addressed by index; without one, by the member
// that the last addTemplate or setActiveTemplate of any bundle left active.
int activeMemberId()
{
    // The index rows below hold this function, not its value, so the fallback is the id that is
    // active when the command runs and not the one present when the row was built.
    return BundleTemplate::mActiveMemberId;
}

// The effect bits travel as the script's signed number, stored as the same
// 32-bit pattern, so -1 reads back as -1.
void setStartOn(B& t, int bits, int index)
{
    // Conversion to unsigned works modulo 2 to the 32nd: 5 stays 5, and -1 becomes 0xFFFFFFFF with
    // all bits set. The index is passed on unchanged.
    t.setStartOnEffects(static_cast<std::uint32_t>(bits), index);
}
// The template comes first and the script's arguments follow in the order of the row's signature,
// bits and then index. Both are ints, so swapping them would still compile and would set the wrong
// member.
void setStopOn(B& t, int bits, int index)
{
    t.setStopOnEffects(static_cast<std::uint32_t>(bits), index);
}
// Returns a signed int so that the value read can be passed straight back to startOnEffects.
int startOn(B& t, int index)
{
    // The cast keeps the bits: 0xFFFFFFFF comes out as -1 and 0x80000000 as -2147483648, so a mask
    // with its top bit set reads as a negative number.
    return static_cast<int>(t.getStartOnEffects(index));
}
// Has to stay the inverse of setStopOn; changing the conversion in one of them alone would break
// the round trip.
int stopOn(B& t, int index)
{
    return static_cast<int>(t.getStopOnEffects(index));
}

// Being constexpr lets the function's address serve as a template argument, and the short name
// keeps the class and its id paired in one place for the bundle rows.
constexpr auto bundleActive = &consoleActiveTemplate<B, CID_EffectBundleTemplate>;
constexpr auto lensFlareActive = &consoleActiveTemplate<L, CID_LensFlareTemplate>;

// The last constructor argument supplies the index when the script leaves it out. With member 2
// active, the bits 5 alone lead to setStartOn(t, 5, 2), while 5 and 0 address member 0 whatever is
// active.
ConsoleMethod<void(int, int), setStartOn, bundleActive>
    cmdBundleStartOnEffects{objTempFxList(), Dynamic, "startOnEffects", activeMemberId};
ConsoleMethod<void(int, int), setStopOn, bundleActive>
    cmdBundleStopOnEffects{objTempFxList(), Dynamic, "stopOnEffects", activeMemberId};
// Reading is a separate method with its own name, because the value depends on an index and a
// property has no place for one. The index falls back in the same way as for the write.
ConsoleMethod<int(int), startOn, bundleActive>
    cmdBundleGetStartOnEffects{objTempFxList(), Dynamic, "getStartOnEffects", activeMemberId};
ConsoleMethod<int(int), stopOn, bundleActive>
    cmdBundleGetStopOnEffects{objTempFxList(), Dynamic, "getStopOnEffects", activeMemberId};
// Takes one number per call and has no fallback. No row in this group reads the materials back.
ConsoleMethod<void(int), &B::addWorkOnMaterial, bundleActive>
    cmdBundleAddWorkOnMaterial{objTempFxList(), Dynamic, "addWorkOnMaterial"};
// One value for the whole bundle, so this can be a property and the active member plays no part.
ConsoleProperty<RandomDistribution, &B::getTimeToLive, &B::setTimeToLive, bundleActive>
    cmdBundleTimeToLive{objTempFxList(), Dynamic, "timeToLive"};
// The minimum and maximum are two independent commands, so one of them can be changed while the
// other keeps its value.
ConsoleProperty<float, &B::getMinDistanceUnderWaterSurface, &B::setMinDistanceUnderWaterSurface, bundleActive>
    cmdBundleMinDistanceUnderWaterSurface{objTempFxList(), Dynamic, "minDistanceUnderWaterSurface"};
ConsoleProperty<float, &B::getMaxDistanceUnderWaterSurface, &B::setMaxDistanceUnderWaterSurface, bundleActive>
    cmdBundleMaxDistanceUnderWaterSurface{objTempFxList(), Dynamic, "maxDistanceUnderWaterSurface"};

// A method and not a property: the ambient value can be set from the console, but this group has
// no command to read it.
ConsoleMethod<void(Vec3), &LightTemplate::setAmbient, consoleActiveTemplate<LightTemplate, CID_LightTemplate>>
    cmdLightSetAmbient{objTempFxList(), Dynamic, "setAmbient"};

// The lens flare setters take the value first and an int after it. Unlike the bundle rows, they
// are given no function that fills in a missing int.
ConsoleMethod<void(std::string, int), &L::setFlareTexture, lensFlareActive>
    cmdLensFlareSetFlareTexture{objTempFxList(), Dynamic, "setFlareTexture"};
// Vec2Arg carries a Vec2 together with the type name "Vec2", so the size is one argument followed
// by the int, not two loose floats.
ConsoleMethod<void(Vec2Arg, int), &L::setFlareSize, lensFlareActive>
    cmdLensFlareSetFlareSize{objTempFxList(), Dynamic, "setFlareSize"};
ConsoleMethod<void(Vec2Arg, int), &L::setFlareSize2, lensFlareActive>
    cmdLensFlareSetFlareSize2{objTempFxList(), Dynamic, "setFlareSize2"};
ConsoleMethod<void(float, int), &L::setFlareRot, lensFlareActive>
    cmdLensFlareSetFlareRot{objTempFxList(), Dynamic, "setFlareRot"};
ConsoleMethod<void(Vec4Arg, int), &L::setFlareColor, lensFlareActive>
    cmdLensFlareSetFlareColor{objTempFxList(), Dynamic, "setFlareColor"};
ConsoleMethod<void(Vec4Arg, int), &L::setFlareColor2, lensFlareActive>
    cmdLensFlareSetFlareColor2{objTempFxList(), Dynamic, "setFlareColor2"};
ConsoleMethod<void(float, int), &L::setFlareFadeAngleFactor, lensFlareActive>
    cmdLensFlareSetFlareFadeAngleFactor{objTempFxList(), Dynamic, "setFlareFadeAngleFactor"};
// The corona commands repeat the flare commands one for one, from texture to fade factor, but call
// their own setters; a change to one set does not reach the other.
ConsoleMethod<void(std::string, int), &L::setCoronaTexture, lensFlareActive>
    cmdLensFlareSetCoronaTexture{objTempFxList(), Dynamic, "setCoronaTexture"};
ConsoleMethod<void(Vec2Arg, int), &L::setCoronaSize, lensFlareActive>
    cmdLensFlareSetCoronaSize{objTempFxList(), Dynamic, "setCoronaSize"};
ConsoleMethod<void(Vec2Arg, int), &L::setCoronaSize2, lensFlareActive>
    cmdLensFlareSetCoronaSize2{objTempFxList(), Dynamic, "setCoronaSize2"};
ConsoleMethod<void(float, int), &L::setCoronaRot, lensFlareActive>
    cmdLensFlareSetCoronaRot{objTempFxList(), Dynamic, "setCoronaRot"};
ConsoleMethod<void(Vec4Arg, int), &L::setCoronaColor, lensFlareActive>
    cmdLensFlareSetCoronaColor{objTempFxList(), Dynamic, "setCoronaColor"};
ConsoleMethod<void(Vec4Arg, int), &L::setCoronaColor2, lensFlareActive>
    cmdLensFlareSetCoronaColor2{objTempFxList(), Dynamic, "setCoronaColor2"};
ConsoleMethod<void(float, int), &L::setCoronaFadeAngleFactor, lensFlareActive>
    cmdLensFlareSetCoronaFadeAngleFactor{objTempFxList(), Dynamic, "setCoronaFadeAngleFactor"};
// Sets a count with a single argument. The numbers are read through getNumFlares and getNumCoronas
// below, whose names do not mirror the setters.
ConsoleMethod<void(int), &L::setLensFlareCount, lensFlareActive>
    cmdLensFlareSetLensFlareCount{objTempFxList(), Dynamic, "setLensFlareCount"};
ConsoleMethod<void(int), &L::setCoronaCount, lensFlareActive>
    cmdLensFlareSetCoronaCount{objTempFxList(), Dynamic, "setCoronaCount"};
ConsoleMethod<void(bool), &L::setIsSun, lensFlareActive>
    cmdLensFlareSetIsSun{objTempFxList(), Dynamic, "setIsSun"};
ConsoleMethod<int(), &L::getNumFlares, lensFlareActive>
    cmdLensFlareGetNumFlares{objTempFxList(), Dynamic, "getNumFlares"};
ConsoleMethod<int(), &L::getNumCoronas, lensFlareActive>
    cmdLensFlareGetNumCoronas{objTempFxList(), Dynamic, "getNumCoronas"};
ConsoleMethod<int(), &L::getTotSprites, lensFlareActive>
    cmdLensFlareGetTotSprites{objTempFxList(), Dynamic, "getTotSprites"};
// Takes no argument and returns nothing: it runs initLensFlares on the active template, and only
// when a script calls it.
ConsoleMethod<void(), &L::initLensFlares, lensFlareActive>
    cmdLensFlareInitLensFlares{objTempFxList(), Dynamic, "initLensFlares"};
ConsoleProperty<float, &L::getFlareScaleDistance, &L::setFlareScaleDistance, lensFlareActive>
    cmdLensFlareFlareScaleDistance{objTempFxList(), Dynamic, "flareScaleDistance"};
// Switches the active template only. The lensFlare class below has an "enable" of its own that
// acts on the database, so the console class decides which one a script reaches.
ConsoleProperty<bool, &L::getEnable, &L::setEnable, lensFlareActive>
    cmdLensFlareEnable{objTempFxList(), Dynamic, "enable"};

// Ends the ObjectTemplate group. The row below therefore belongs to the console class lensFlare
// and does not collide with the template's "enable".
SetConsoleClassDefaults lensFlarefullAccessSetConsoleClassDefaults("lensFlare", fullAccess);
// Works on the program-wide database found by lensFlareDB, so no template or object has to be
// active.
ConsoleProperty<bool, &LensFlareDB::getEnable, &LensFlareDB::setEnable, lensFlareDB>
    cmdLensFlareDBEnable{objTempFxList(), Dynamic, "enable"};

// Begins the skidMark group, which includes a third command called "enable"; the console class
// keeps it apart from the two before it.
SetConsoleClassDefaults skidMarkfullAccessSetConsoleClassDefaults("skidMark", fullAccess);
// The count is shared by every wheel track, not kept per database.
ConsoleProperty<Uint, &WheelTrackDB::mNumSkidMarks>
    cmdSkidMarkNumSkidMarks{objTempFxList(), Dynamic, "numSkidMarks"};
// From here the rows go through the database instance, unlike the static count above, so they
// depend on gWheelTrackDB being filled.
ConsoleProperty<float, &W::getPatchSize, &W::setPatchSize, wheelTrackDB>
    cmdSkidMarkPatchSize{objTempFxList(), Dynamic, "patchSize"};
ConsoleProperty<Uint, &W::getNumPatches, &W::setNumPatches, wheelTrackDB>
    cmdSkidMarkNumPatches{objTempFxList(), Dynamic, "numPatches"};
ConsoleProperty<bool, &W::getShowBump, &W::setShowBump, wheelTrackDB>
    cmdSkidMarkShowBump{objTempFxList(), Dynamic, "showBump"};
// Both texture commands are methods without a matching getter, so a script can set the names but
// not read them back here.
ConsoleMethod<void(std::string), &W::setTexture, wheelTrackDB>
    cmdSkidMarkSetTexture{objTempFxList(), Dynamic, "setTexture"};
ConsoleMethod<void(std::string), &W::setBumpTexture, wheelTrackDB>
    cmdSkidMarkSetBumpTexture{objTempFxList(), Dynamic, "setBumpTexture"};
// The unsigned number comes first and the width after it; the command changes a setting for that
// one material.
ConsoleMethod<void(Uint, float), &W::setMaterialSkidMarkExtraWidth, wheelTrackDB>
    cmdSkidMarkSetMaterialSkidMarkExtraWidth{objTempFxList(), Dynamic, "setMaterialSkidMarkExtraWidth"};
// Four floats follow the unsigned number. They share one type, so the compiler cannot notice if
// two are swapped; their order must match the parameters of setMaterialTrigLevels.
ConsoleMethod<void(Uint, float, float, float, float), &W::setMaterialTrigLevels, wheelTrackDB>
    cmdSkidMarkSetMaterialTrigLevels{objTempFxList(), Dynamic, "setMaterialTrigLevels"};
// Reads through the member getter but writes through the free function, which turns the bool into
// the number that setEnable is given.
ConsoleProperty<bool, &W::getEnable, setSkidMarksEnabled, wheelTrackDB>
    cmdSkidMarkEnable{objTempFxList(), Dynamic, "enable"};

// Gives the one row below the console class Debug.
SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", fullAccess);
// The getter and setter are free functions working on a static switch, so the row needs no
// function to find a target.
ConsoleProperty<bool, particlesEnabled, enableParticles>
    cmdDebugEnableParticles{objTempFxList(), Dynamic, "enableParticles"};

// The last group belongs to the class Object: its rows act on a placed object, while the
// ObjectTemplate rows act on templates.
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
// The members are those of the flare's geometry, so the lookup has to go from the active object
// through its geometry and not stop at the flare.
ConsoleProperty<bool, &LensFlareGeom::getOcclusionQuadVisible, &LensFlareGeom::setOcclusionQuadVisible,
                getLensFlareObject>
    cmdObjectOcclusionQuadVisible{objTempFxList(), Dynamic, "occlusionQuadVisible"};
// Takes width and height in one call, using the same lookup as the row above; there is no command
// here to read them back.
ConsoleMethod<void(float, float), &LensFlareGeom::setOcclusionQuadWidthHeight, getLensFlareObject>
    cmdObjectSetOcclusionQuadWidthHeight{objTempFxList(), Dynamic, "setOcclusionQuadWidthHeight"};


} // namespace

} // namespace vorn::mox2::world
