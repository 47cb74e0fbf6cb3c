#pragma once
// Particles: short-lived world objects that an emitter makes from a particle
// template. Each draws its lifetime, size, gravity and drag from the
// template's distributions, reads the template's curves at its normalised
// age every update (gravity and drag of its physics node, scale and opacity
// of its geometry) and destroys itself once its age reaches its lifetime.

#include <string>

#include "core/math/Vec.h"
#include "engine/effects/bundles/ClipParams.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/PhysicsPool.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::geom {
class IGeometryTemplate;
class IScaleable;
} // namespace vorn::mox2::geom

namespace vorn::mox2::world {

class ParticleTemplate : public ObjectTemplate {
public:
    ParticleTemplate();

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_ParticleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    // A new particle from the "Particle" pool; the caller places and
    // initialises it.
    IObject* createObject() const override;
    bool preCache() const override;

    // Distributions and curves are copied whole.
    void setGeometry(const std::string& name);
    const std::string& getGeometry() const { return m_geometry; }
    void setTimeToLive(const RandomDistribution& d) { m_timeToLive = d; }
    const RandomDistribution& getTimeToLive() const { return m_timeToLive; }
    void setSize(const RandomDistribution& d) { m_size = d; }
    const RandomDistribution& getSize() const { return m_size; }
    void setGravityModifier(const RandomDistribution& d) { m_gravityModifier = d; }
    const RandomDistribution& getGravityModifier() const { return m_gravityModifier; }
    void setDrag(const RandomDistribution& d) { m_drag = d; }
    const RandomDistribution& getDrag() const { return m_drag; }
    void setSizeModifier(const Vec3& v) { m_sizeModifier = v; }
    const Vec3& getSizeModifier() const { return m_sizeModifier; }
    void setSizeModifierX(float v) { m_sizeModifier.x = v; }
    float getSizeModifierX() const { return m_sizeModifier.x; }
    void setSizeModifierY(float v) { m_sizeModifier.y = v; }
    float getSizeModifierY() const { return m_sizeModifier.y; }
    void setSizeModifierZ(float v) { m_sizeModifier.z = v; }
    float getSizeModifierZ() const { return m_sizeModifier.z; }
    void setSizeOverTime(const OverTimeDistribution& c) { m_sizeOverTime = c; }
    const OverTimeDistribution& getSizeOverTime() const { return m_sizeOverTime; }
    void setGravityModifierOverTime(const OverTimeDistribution& c) { m_gravityModifierOverTime = c; }
    const OverTimeDistribution& getGravityModifierOverTime() const { return m_gravityModifierOverTime; }
    void setDragOverTime(const OverTimeDistribution& c) { m_dragOverTime = c; }
    const OverTimeDistribution& getDragOverTime() const { return m_dragOverTime; }
    void setAlphaOverTime(const OverTimeDistribution& c) { m_alphaOverTime = c; }
    const OverTimeDistribution& getAlphaOverTime() const { return m_alphaOverTime; }
    void setForceEmission(bool on) { m_forceEmission = on; }
    bool getForceEmission() const { return m_forceEmission; }

    // Parameter setters of the class interface: lifetime and size clip their
    // parameters (a >= 0, b = |b|, then a <= b) and clear the random sign;
    // gravity and drag store what they are given. The bool is not used.
    void setTimeToLive(ContRandDist kind, float a, float b, bool);
    void setSize(ContRandDist kind, float a, float b, bool);
    void setGravityModifier(ContRandDist kind, float a, float b, bool sign);
    void setDrag(ContRandDist kind, float a, float b, bool sign);
    // One key of a curve (the size curve stores the absolute value); an
    // index outside 0..100 is ignored.
    void setSizeOverTime(int index, float value) { m_sizeOverTime.setKeyValue(index, value, true); }
    void setGravityModifierOverTime(int index, float value) { m_gravityModifierOverTime.setKeyValue(index, value); }
    void setDragOverTime(int index, float value) { m_dragOverTime.setKeyValue(index, value); }
    void clearSizeOverTime(int from, int to) { m_sizeOverTime.clearKeys(from, to); }
    void clearGravityModifierOverTime(int from, int to) { m_gravityModifierOverTime.clearKeys(from, to); }
    void clearDragOverTime(int from, int to) { m_dragOverTime.clearKeys(from, to); }

    // The console command reads and writes it directly: true gives each
    // particle a point physics node that the physics node manager moves,
    // false an immovable one.
    bool hasMobilePhysics = false;

private:
    friend class Particle;
    // The geometry template of m_geometry, looked up by the first particle,
    // once whether found or not (not counted).
    geom::IGeometryTemplate* cachedGeometryTemplate() const;

    std::string m_geometry;
    mutable geom::IGeometryTemplate* m_cachedGeometry = nullptr;
    mutable bool m_geometryLookedUp = false;
    Vec3 m_sizeModifier{0.0f, 0.0f, 0.0f};
    RandomDistribution m_timeToLive{CRDNone, 10.0f, 0.0f, false};
    RandomDistribution m_size{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_gravityModifier{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_drag{CRDNone, 0.0f, 0.0f, false};
    OverTimeDistribution m_alphaOverTime{1.0f};
    OverTimeDistribution m_sizeOverTime{1.0f};
    OverTimeDistribution m_gravityModifierOverTime{1.0f};
    OverTimeDistribution m_dragOverTime{1.0f};
    bool m_forceEmission = false;
};

class Particle : public Object, public EffectObject {
public:
    explicit Particle(const ParticleTemplate* from);
    ~Particle() override;

    PHYSICS_POOLED_CLASS(mMemoryPool)

    void handleUpdate(float dt, unsigned int frame) override;

    float getAge() const { return m_age; }
    float getTimeToLive() const { return m_timeToLive; }
    float getSize() const { return m_size; }
    float getGravityModifier() const { return m_gravityModifier; }
    float getDrag() const { return m_drag; }

    // The pool "Particle", 256 blocks to a chunk; initMemory creates it.
    static PhysicsPool mMemoryPool;
    // Particles alive.
    static int mNoParticlesDebug;

private:
    const ParticleTemplate& particleTemplate() const { return *static_cast<const ParticleTemplate*>(m_template); }

    geom::IScaleable* m_scaleable = nullptr; // of the geometry, not counted
    float m_age = 0.0f;
    float m_timeToLive = 0.0f;
    float m_size = 0.0f;
    float m_gravityModifier = 0.0f;
    float m_drag = 0.0f;
};

} // namespace vorn::mox2::world
