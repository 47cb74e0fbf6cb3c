/*
 * Collects the settings of cluster projectiles as plain values with getters and setters, most of
 * them generated by one macro. Scale effects take two steps: addScaleEffectTemplate stores names
 * and numbers in parallel lists, then initScaleEffects turns them into the resolved list that
 * getScaleEffects returns. Setters store what they are given without checking ranges, so code that
 * reads a value has to cope with zero or negative numbers.
 */
#pragma once
// The template of cluster projectiles and flames: when they split, their
// effect trail and the fires they start.

#include <string>
#include <vector>

#include "engine/world/physics/ResponsePhysics.h"
#include "game/objects/weapons/ProjectileTemplate.h"

namespace vorn::mox2::world {

// A plain field with its getter and setter under the property's name.
#define PROJECTILE_TEMPLATE_FIELD(Type, Name, field, initial)                                                      \
public:                                                                                                            \
    Type get##Name() const { return field; }                                                                       \
    void set##Name(Type value) { field = value; }                                                                  \
                                                                                                                   \
private:                                                                                                           \
    Type field = initial;

// One template serves many projectiles, and createObject hands each of them a pointer to it, so it
// has to outlive them. Changing a setting also affects projectiles that already exist when they
// next read it.
class ClusterProjectileTemplate : public ProjectileTemplate {
public:
    // Reflection name of the off-limits distance.
    static constexpr const char* kDistanceLimitName = "9DistanceLimit";

    ClusterProjectileTemplate() = default;
    ~ClusterProjectileTemplate() override = default;

    std::uint32_t getClassID() const override { return CID_ClusterProjectileTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;
    // Lets code that holds only the base type recognise this class. It is independent of the
    // Iscluster setting, which is an ordinary stored flag.
    bool isClusterTemplate() const override { return true; }

    // The object template named by StickyFlameTemplate, or null.
    IObjectTemplate* getStickyFlameTempl() const;
    // Resolves the scale effect names once; names that name no template are
    // left out together with their distance, radius and spacing.
    void initScaleEffects() const;

    void addScaleEffectTemplate(const std::string& name, float distance, float radius, float spacing);
    // Duplicates are stored as they come; isInColMatList only asks whether a material is present,
    // so they cost search time and change no answer.
    void addToColMatList(int material) { m_colMatList.push_back(material); }
    const std::vector<int>& getColMatList() const { return m_colMatList; }
    bool isInColMatList(int material) const;

    // The resolved scale effects: templates with their distance thresholds,
    // radii and damage spacings, index for index.
    struct ScaleEffect {
        // Not owned, and never null in the resolved list, because initScaleEffects adds an entry
        // only after its lookup succeeded. Entries are filled by position, so swapping two of the
        // float members would still compile and silently mix up their values.
        const IObjectTemplate* effect = nullptr;
        float distance = 0.0f;
        float radius = 0.0f;
        float spacing = 0.0f;
    };
    // Empty until initScaleEffects has run with a template manager present.
    const std::vector<ScaleEffect>& getScaleEffects() const { return m_scaleEffects; }
    // The name, distance, radius and spacing lists match each other by index, but not the resolved
    // list once a name was dropped. With three names and the middle one unknown, resolved entry 1
    // holds the values stored at index 2 here.
    const std::vector<std::string>& getScaleEffectNames() const { return m_scaleEffectNames; }
    const std::vector<float>& getScaleEffectDistances() const { return m_scaleEffectDistances; }
    const std::vector<float>& getScaleEffectRadii() const { return m_scaleEffectRadii; }
    const std::vector<float>& getScaleEffectSpacings() const { return m_scaleEffectSpacings; }

    const std::string& getStickyFlameTemplate() const { return m_StickyFlameTemplate; }
    // Only stores the name. The lookup happens in each getStickyFlameTempl call, which does not
    // consult the StickyFlame flag; a caller that cares has to test it as well.
    void setStickyFlameTemplate(const std::string& name) { m_StickyFlameTemplate = name; }
    const std::string& getFirstCollisionEffect() const { return m_FirstCollisionEffect; }
    void setFirstCollisionEffect(const std::string& name) { m_FirstCollisionEffect = name; }
    const RandomDistribution& getClusterRecDepth() const { return m_ClusterRecDepth; }
    void setClusterRecDepth(const RandomDistribution& d) { m_ClusterRecDepth = d; }
    const RandomDistribution& getClusterChildNum() const { return m_ClusterChildNum; }
    void setClusterChildNum(const RandomDistribution& d) { m_ClusterChildNum = d; }
    const RandomDistribution& getYOffset() const { return m_YOffset; }
    void setYOffset(const RandomDistribution& d) { m_YOffset = d; }
    const RandomDistribution& getZOffset() const { return m_ZOffset; }
    void setZOffset(const RandomDistribution& d) { m_ZOffset = d; }

    // The macro opens a public section for the accessors and closes with a private one for the
    // field, so whatever follows a use is private until the next label. It also supplies its own
    // semicolons, which is why the uses have none. The last argument is the value a template keeps
    // when the setting is never assigned, for example 100 for DistanceLimit9 and 14 for
    // MaxClusterNum.
    PROJECTILE_TEMPLATE_FIELD(bool, FlameGround, m_flameGround, true)
    PROJECTILE_TEMPLATE_FIELD(float, StartDamageAfter, m_StartDamageAfter, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, CEDamage, m_CEDamage, false)
    PROJECTILE_TEMPLATE_FIELD(bool, StickyFlame, m_stickyFlame, false)
    PROJECTILE_TEMPLATE_FIELD(bool, PassThrough, m_passThrough, false)
    PROJECTILE_TEMPLATE_FIELD(bool, RandYOff, m_randYOff, false)
    PROJECTILE_TEMPLATE_FIELD(bool, RandZOff, m_randZOff, false)
    PROJECTILE_TEMPLATE_FIELD(float, FireFrameDamage, m_fireFrameDamage, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, FireRadius, m_fireRadius, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, FireDuration, m_fireDuration, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, FireDurationAlt, m_fireDurationAlt, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, FireStarter, m_fireStarter, false)
    PROJECTILE_TEMPLATE_FIELD(bool, ClusterAfterFirstCol, m_ClusterAfterFirstCol, false)
    PROJECTILE_TEMPLATE_FIELD(bool, DistanceClustering, m_DistanceClustering, false)
    PROJECTILE_TEMPLATE_FIELD(bool, CEOnCollission, m_CEOnCollission, false)
    PROJECTILE_TEMPLATE_FIELD(bool, IsSymmetrical, m_isSymmetrical, false)
    PROJECTILE_TEMPLATE_FIELD(float, SpawnDistance, m_SpawnDistance, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, XZAccelerationFactor, m_XZAccelerationFactor, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, StickModifier, m_StickModifier, 1.0f)
    PROJECTILE_TEMPLATE_FIELD(float, MaxTimeToEffect, m_MaxTimeToEffect, 10.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, DrawClusterDebugSpheres, m_DrawClusterDebugSpheres, false)
    PROJECTILE_TEMPLATE_FIELD(float, DistanceLimit9, m_9DistanceLimit, 100.0f)
    PROJECTILE_TEMPLATE_FIELD(float, DegenerationFactor, m_DegenerationFactor, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, EffectDissipationTime, m_EffectDissipationTime, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, EffectSeperation, m_EffectSeperation, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, HardColDotLimit, m_HardColDotLimit, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, HardColSpeedMinMagnitude, m_HardColSpeedMinMagnitude, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, TimeToSpawn, m_TimeToSpawn, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, SpreadAngle, m_SpreadAngle, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, Speedmodifier, m_speedmodifier, 1.0f)
    PROJECTILE_TEMPLATE_FIELD(float, CEeffectRadius, m_CEeffectRadius, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, CEframedamage, m_CEframedamage, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(int, MaxClusterNum, m_MaxClusterNum, 14)
    PROJECTILE_TEMPLATE_FIELD(bool, Iscluster, m_iscluster, false)
    PROJECTILE_TEMPLATE_FIELD(bool, Isce, m_isce, false)
    PROJECTILE_TEMPLATE_FIELD(int, CEBufferSize, m_CEBufferSize, 10)

private:
    // The name fields may be empty, which the lookups treat as no template at all.
    std::string m_StickyFlameTemplate;
    std::string m_FirstCollisionEffect;
    // All four distributions start from the same initialiser, so the Y and Z offsets begin with
    // the same parameters as the depth and child count.
    RandomDistribution m_ClusterRecDepth{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_ClusterChildNum{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_YOffset{CRDNone, 1.0f, 0.0f, false};
    RandomDistribution m_ZOffset{CRDNone, 1.0f, 0.0f, false};
    std::vector<std::string> m_scaleEffectNames;
    std::vector<float> m_scaleEffectDistances;
    std::vector<float> m_scaleEffectRadii;
    std::vector<float> m_scaleEffectSpacings;
    // Mutable because it is a cache that the const initScaleEffects fills on templates handed out
    // as const. Filling it is not synchronised, so the first call must not run on two threads at
    // once.
    mutable std::vector<ScaleEffect> m_scaleEffects;
    std::vector<int> m_colMatList;
};

} // namespace vorn::mox2::world

#undef PROJECTILE_TEMPLATE_FIELD
