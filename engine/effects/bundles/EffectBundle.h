#pragma once
// Effect bundles: bundles whose members are effects (emitters, nested
// bundles). A bundle lives for a drawn time, passes start and stop messages
// to its members by per-member effect bits (player inputs 8 to 10 and
// template messages 2 to 5), and, when its template names a depth band
// under the water surface, plays its members only within that band.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/effects/bundles/EffectObject.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/physics/PhysicsPool.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

// Effect bits of a member: inputs pressed, then template messages 2 to 5.
enum EffectBits : std::uint32_t {
    EB_FIRE = 0x1,
    EB_ACTION = 0x2,
    EB_USE = 0x4,
    EB_MESSAGE2 = 0x8,
    EB_MESSAGE3 = 0x10,
    EB_MESSAGE4 = 0x20,
    EB_MESSAGE5 = 0x40,
};

class EffectBundleTemplate : public BundleTemplate, public IEffectMaterials {
public:
    // One member: the bundle entry and the bits that start and stop it.
    class EffectInfo : public BundleTemplate::TemplateInfo {
    public:
        using TemplateInfo::TemplateInfo;
        std::uint32_t startOnEffects = 0;
        std::uint32_t stopOnEffects = 0;
    };

    EffectBundleTemplate() = default;

    std::uint32_t getClassID() const override { return CID_EffectBundleTemplate; }
    // Also answers IID_IEffectMaterials for the springs.
    void* queryImplementation(unsigned int classId) override;
    // A new bundle from the "EffectBundle" pool, its members built.
    IObject* createObject() const override;
    bool preCache() const override;
    // A new member of the name, made the active member.
    void addTemplate(const std::string& name) override;

    // Indexes outside the member list are ignored, and read as 0.
    void setStartOnEffects(std::uint32_t bits, int index);
    void setStopOnEffects(std::uint32_t bits, int index);
    std::uint32_t getStartOnEffects(int index) const;
    std::uint32_t getStopOnEffects(int index) const;
    // The member's record, null outside the list.
    EffectInfo* getEffectInfo(int index) const;

    void setTimeToLive(const RandomDistribution& d) { m_timeToLive = d; }
    const RandomDistribution& getTimeToLive() const { return m_timeToLive; }
    void setMinDistanceUnderWaterSurface(float v) { m_minDistanceUnderWaterSurface = v; }
    float getMinDistanceUnderWaterSurface() const { return m_minDistanceUnderWaterSurface; }
    void setMaxDistanceUnderWaterSurface(float v) { m_maxDistanceUnderWaterSurface = v; }
    float getMaxDistanceUnderWaterSurface() const { return m_maxDistanceUnderWaterSurface; }
    // A bundle with a band plays by depth alone and ignores messages.
    bool isWaterControlled() const { return m_minDistanceUnderWaterSurface >= 0.0f; }

    // The view distance of the template's bundles; the first bundle's init
    // sets it to the farthest of its emitters' distances.
    void setLodDistance(float d) { m_lodDistance = d; }
    float getLodDistance() const { return m_lodDistance; }

    void addWorkOnMaterial(std::int32_t material) { m_workOnMaterials.push_back(material); }
    const std::vector<std::int32_t>& getWorkOnMaterials() const { return m_workOnMaterials; }
    bool worksOnMaterial(int material) const override;

private:
    float m_minDistanceUnderWaterSurface = -1.0f;
    float m_maxDistanceUnderWaterSurface = -1.0f;
    RandomDistribution m_timeToLive{CRDNone, 1.0f, 0.0f, false};
    float m_lodDistance = 500.0f;
    std::vector<std::int32_t> m_workOnMaterials;
};

class EffectBundle : public Bundle, public EffectObject {
public:
    explicit EffectBundle(const EffectBundleTemplate* t);
    ~EffectBundle() override = default;

    PHYSICS_POOLED_CLASS(mMemoryPool)

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;

    // A member emitter started: this bundle and the effect bundles above it
    // count it (water-controlled ones do not). The count never falls.
    void addNumEmittersPlaying();
    void decNumEmittersPlaying() {}
    const std::vector<std::int32_t>& getWorkOnMaterials() const { return effectTemplate().getWorkOnMaterials(); }

    bool mInWaterBand = false;
    std::int32_t mNumEmittersPlaying = 0;
    float mTimeToLive = 0.0f;

    // The pool "EffectBundle", 256 blocks to a chunk; initMemory creates it.
    static PhysicsPool mMemoryPool;

private:
    const EffectBundleTemplate& effectTemplate() const { return *static_cast<const EffectBundleTemplate*>(m_template); }
    // The member record of a direct child, null for a child id outside the list.
    const EffectBundleTemplate::EffectInfo* memberOf(const IObject* child) const;
    void sendToChildren(TemplateMessage message, IPlayer* player);
};

// The effect bundle an object is a member of, or null.
EffectBundle* parentEffectBundle(const IObject* object);

} // namespace vorn::mox2::world
