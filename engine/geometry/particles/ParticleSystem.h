#pragma once
// Sprite particle systems. The template stores the look and motion
// parameters that the effect templates write and read; an instance is the
// geometry an effect object owns. The server neither adds nor simulates
// particles, so every system stays empty.

#include <list>
#include <string>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/particles/BlendMode.h"
#include "engine/geometry/faces/IGeometry.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::geom {

class ParticleSystem;

// One particle as addParticle describes it; the pool's block size.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float first = 0.0f;
    float second = 0.0f;
};

class ParticleSystemTemplate : public RefCounted<IGeometryTemplate> {
public:
    ParticleSystemTemplate();
    ~ParticleSystemTemplate() override;

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_ParticleSystemTemplate; }
    void setName(const std::string& name) override { rename(name); }
    const std::string& getName() const override { return m_name; }
    IGeometry* createGeometry() override;
    bool preCache() override { return build(); }

    // Moves the template's registry entry to the new name; false (and no
    // change) when the name is the current one.
    bool rename(const std::string& name);
    // First build: the time to live becomes the constant of its first value.
    bool build();
    void unbuild() { m_built = false; }
    bool isBuilt() const { return m_built; }
    void removeInstance(ParticleSystem* system);
    // removeInstance, and unbuild once no instance is left.
    void remove(ParticleSystem* system);
    const std::vector<ParticleSystem*>& instances() const { return m_instances; }

    void setTexture(const std::string& name) { texture = name; }
    const std::string& getTexture() const { return texture; }
    void loadTexture() {}
    // A non-zero count turns animation on; 0 leaves the flags as they are.
    void setNumAnimationFrames(int n)
    {
        numAnimationFrames = n;
        if (n != 0) {
            isAnimated = true;
            animateFrames = true;
        }
    }
    int getNumAnimationFrames() const { return numAnimationFrames; }
    void setSrcBlendMode(rend::BlendMode mode) { srcBlendMode = mode; }
    void setDestBlendMode(rend::BlendMode mode) { destBlendMode = mode; }
    void setUseUVRotation(bool on)
    {
        useUVRotation = on;
        uvCount = on ? 4 : 1;
    }
    bool getUseUVRotation() const { return useUVRotation; }
    void setUsePointSprites(bool on) { usePointSprites = on; }
    bool getUsePointSprites() const { return usePointSprites; }
    // Lists or unlists every instance among the projected-lightmap systems.
    void setUseProjectedLightmaps(bool on);
    bool getUseProjectedLightmaps() const { return useProjectedLightmaps; }

    // Read and written directly by the sprite particle templates.
    bool hasCollisionPhysics = false;
    RandomDistribution timeToLive;
    RandomDistribution size;
    RandomDistribution gravityModifier;
    RandomDistribution drag;
    OverTimeDistribution sizeOverTime{1.0f};
    OverTimeDistribution gravityModifierOverTime{1.0f};
    OverTimeDistribution dragOverTime{1.0f};
    std::string texture;
    int numAnimationFrames = 0;
    rend::BlendMode srcBlendMode = rend::BMSourceAlpha;
    rend::BlendMode destBlendMode = rend::BMInvSourceAlpha;
    bool turnsInMovingDirection = false;
    bool useUVRotation = false;
    bool useProjectedLightmaps = false;
    bool usePointSprites = false;
    RandomDistribution initRotation;
    RandomDistribution initAnimationFrame;
    RandomDistribution animationSpeed;
    RandomDistribution xySizeRatio;
    RandomDistribution rotationSpeed;
    OverTimeDistribution xySizeRatioOverTime{1.0f};
    OverTimeDistribution rotationSpeedOverTime{1.0f};
    OverTimeDistribution animationSpeedOverTime{1.0f};
    OverTimeVec4Distribution colorRGBAOverTime;
    RandomDistribution alphaTestRef;
    OverTimeDistribution alphaTestRefOverTime{1.0f};
    bool hasStaticColor = false;
    bool isLooping = false;
    // Set by setNumAnimationFrames and setUseUVRotation.
    bool isAnimated = false;
    bool animateFrames = false;
    int uvCount = 1;

private:
    std::vector<ParticleSystem*> m_instances; // not counted
    std::string m_name;
    bool m_built = false;
};

class ParticleSystem : public IGeometry {
public:
    // Only through the template's createGeometry; counts the template.
    explicit ParticleSystem(ParticleSystemTemplate* from);
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A new system in a block of the "ParticleSystem" pool (the heap while
    // no pool exists).
    static ParticleSystem* create(ParticleSystemTemplate* from);

    int addRef() override { return ++m_refCount; }
    // At 0 the system destroys itself and returns its block.
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void draw(rend::IRenderView*, IRenderContext*) override {}
    int getSortMode() override { return 3; }
    bool isSupported(IRenderContext*) override { return false; }
    IGeometryTemplate* getTemplate() override { return m_template; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return m_radius; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    const Mat4& getAbsoluteTransformation() const { return m_absoluteTransformation; }
    int getNumParticlesInParticleSystem() const { return static_cast<int>(m_particles.size()); }
    void addParticle(const Vec3&, const Vec3&, float, float) {}
    void update(float) {}
    // Returns every particle to the "ParticleSystemParticle" pool.
    void clear();

    static void initMemory();
    static void closeMemory();
    static void initParticleSystemMemory();
    static void closeParticleSystemMemory();
    static int getNumParticles() { return mNumParticles; }
    static int getNumRenderedParticles() { return m_numRenderedParticles; }

    static std::list<ParticleSystem*> m_particleSystems;
    static std::list<ParticleSystem*> m_projectedLightmapParticleSystems;
    static float m_cullFactorScale;
    static int mNumParticles;
    static int m_numRenderedParticles;
    static IMemoryPool* mMemoryPool;
    static IMemoryPool* m_particleSystemMemoryPool;

private:
    int m_refCount = 1;
    ParticleSystemTemplate* m_template; // counted
    IMemoryPool* m_blockPool = nullptr; // counted; the pool the block came from
    LocalBoundingBox m_box;
    float m_radius = 0.0f;
    Mat4 m_absoluteTransformation;
    std::list<Particle*> m_particles;
};

} // namespace vorn::mox2::geom
