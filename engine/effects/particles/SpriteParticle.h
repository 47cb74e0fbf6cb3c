#pragma once
// Sprite particles: one world object that stands for a whole particle
// system. Its template wraps a particle-system geometry template of its own
// that carries almost every setting; the object hands the particles an
// emitter gives it to its particle system. On this server the system never
// holds a particle, so each update takes the object out of the frame update,
// and it destroys itself in the first update after its removal was asked.

#include <string>

#include "core/math/Vec.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/geometry/particles/BlendMode.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/PhysicsPool.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

class Emitter;

class SpriteParticleNewTemplate : public ObjectTemplate {
public:
    SpriteParticleNewTemplate();
    ~SpriteParticleNewTemplate() override;

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_SpriteParticleNewTemplate; }
    void* queryImplementation(unsigned int classId) override;
    // A new sprite particle from the "SpriteParticle" pool.
    IObject* createObject() const override;
    // Names an unnamed particle-system template after this template, then
    // prepares it.
    bool preCache() const override;

    geom::ParticleSystemTemplate* getParticleSystemTemplate() const { return m_particleSystem; }

    // The properties live in the particle-system template; values are
    // copied whole and getters answer references into it.
#define SPRITE_PARTICLE_FIELD(Name, Type, field)                                                                       \
    void set##Name(const Type& v) { m_particleSystem->field = v; }                                                    \
    const Type& get##Name() const { return m_particleSystem->field; }
    SPRITE_PARTICLE_FIELD(HasCollisionPhysics, bool, hasCollisionPhysics)
    SPRITE_PARTICLE_FIELD(TimeToLive, RandomDistribution, timeToLive)
    SPRITE_PARTICLE_FIELD(Size, RandomDistribution, size)
    SPRITE_PARTICLE_FIELD(GravityModifier, RandomDistribution, gravityModifier)
    SPRITE_PARTICLE_FIELD(Drag, RandomDistribution, drag)
    SPRITE_PARTICLE_FIELD(SizeOverTime, OverTimeDistribution, sizeOverTime)
    SPRITE_PARTICLE_FIELD(GravityModifierOverTime, OverTimeDistribution, gravityModifierOverTime)
    SPRITE_PARTICLE_FIELD(DragOverTime, OverTimeDistribution, dragOverTime)
    SPRITE_PARTICLE_FIELD(TurnsInMovingDirection, bool, turnsInMovingDirection)
    SPRITE_PARTICLE_FIELD(InitRotation, RandomDistribution, initRotation)
    SPRITE_PARTICLE_FIELD(InitAnimationFrame, RandomDistribution, initAnimationFrame)
    SPRITE_PARTICLE_FIELD(AnimationSpeed, RandomDistribution, animationSpeed)
    SPRITE_PARTICLE_FIELD(AnimationSpeedOverTime, OverTimeDistribution, animationSpeedOverTime)
    SPRITE_PARTICLE_FIELD(XYSizeRatio, RandomDistribution, xySizeRatio)
    SPRITE_PARTICLE_FIELD(XYSizeRatioOverTime, OverTimeDistribution, xySizeRatioOverTime)
    SPRITE_PARTICLE_FIELD(RotationSpeed, RandomDistribution, rotationSpeed)
    SPRITE_PARTICLE_FIELD(RotationSpeedOverTime, OverTimeDistribution, rotationSpeedOverTime)
    SPRITE_PARTICLE_FIELD(ColorRGBAOverTime, OverTimeVec4Distribution, colorRGBAOverTime)
    SPRITE_PARTICLE_FIELD(AlphaTestRef, RandomDistribution, alphaTestRef)
    SPRITE_PARTICLE_FIELD(AlphaTestRefOverTime, OverTimeDistribution, alphaTestRefOverTime)
    SPRITE_PARTICLE_FIELD(HasStaticColor, bool, hasStaticColor)
    SPRITE_PARTICLE_FIELD(IsLooping, bool, isLooping)
#undef SPRITE_PARTICLE_FIELD

    // The server loads no textures: the setter stores nothing.
    void setTexture(const std::string&) {}
    const std::string& getTexture() const { return m_particleSystem->getTexture(); }
    void setUseMipMaps(bool on) { m_useMipMaps = on; }
    bool getUseMipMaps() const { return m_useMipMaps; }
    void setUseUVRotation(bool on) { m_particleSystem->setUseUVRotation(on); }
    bool getUseUVRotation() const { return m_particleSystem->getUseUVRotation(); }
    void setSrcBlendMode(rend::BlendMode mode) { m_particleSystem->setSrcBlendMode(mode); }
    rend::BlendMode getSrcBlendMode() const { return m_particleSystem->srcBlendMode; }
    void setDestBlendMode(rend::BlendMode mode) { m_particleSystem->setDestBlendMode(mode); }
    rend::BlendMode getDestBlendMode() const { return m_particleSystem->destBlendMode; }
    void setNumAnimationFrames(unsigned int n) { m_particleSystem->setNumAnimationFrames(static_cast<int>(n)); }
    unsigned int getNumAnimationFrames() const
    {
        return static_cast<unsigned int>(m_particleSystem->getNumAnimationFrames());
    }

private:
    geom::ParticleSystemTemplate* m_particleSystem; // owned
    bool m_useMipMaps = true;
};

class SpriteParticleNew : public Object, public EffectObject {
public:
    explicit SpriteParticleNew(const SpriteParticleNewTemplate* from);
    ~SpriteParticleNew() override;

    PHYSICS_POOLED_CLASS(mMemoryPool)

    float getBoundingRadius() const override { return m_boundingRadius; }
    void handleUpdate(float dt, unsigned int frame) override;

    // Hands one particle to the particle system, when there is one.
    void addParticle(const Vec3& position, const Vec3& speed, float a, float b);
    // The emitter is done with the object: it goes once its system is empty.
    void removeParticleSystem() { m_removalRequested = true; }
    // The emitter that feeds the object, told when the object goes.
    void setFeeder(Emitter* emitter) { m_feeder = emitter; }

    geom::ParticleSystem* getParticleSystem() const { return m_particleSystem; }

    // The pool "SpriteParticle", 256 blocks to a chunk; initMemory creates it.
    static PhysicsPool mMemoryPool;

private:
    geom::ParticleSystem* m_particleSystem = nullptr; // held by the geometry slot
    float m_boundingRadius = 1.0f;
    bool m_removalRequested = false;
    Emitter* m_feeder = nullptr;
};

} // namespace vorn::mox2::world
