/*
 * Holds one set of values for a whole kind of projectile, which its projectiles read through a
 * const pointer. Setters store what they are given without checks. Effect names and the material
 * number stay as text and number until the fill methods resolve them into cached members; those
 * results are kept, so settings have to be in place before the first fill. Five settings are also
 * reachable through IProjectileTemplateRules, and the macro below generates most of the others.
 */
#pragma once
// The template of bullets, shells, rockets, grenades, mines, flames and
// scout cameras: what level scripts set, and the lookups the first
// projectile fills.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "game/objects/weapons/ProjectileFaces.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

// A plain field with its getter and setter under the property's name.
#define PROJECTILE_TEMPLATE_FIELD(Type, Name, field, initial)                                                      \
public:                                                                                                            \
    Type get##Name() const { return field; }                                                                       \
    void set##Name(Type value) { field = value; }                                                                  \
                                                                                                                   \
private:                                                                                                           \
    Type field = initial;

// The second base gives hit code a narrow view of the template, reached by a cast from
// IObjectTemplate, so that code needs no knowledge of this class.
class ProjectileTemplate : public BundleTemplate, public qz::IProjectileTemplateRules {
public:
    ProjectileTemplate();
    ~ProjectileTemplate() override;

    std::uint32_t getClassID() const override { return CID_ProjectileTemplate; }
    // Hands back a ProjectileTemplate pointer as void*, so the caller must cast it to exactly that
    // type; with two polymorphic bases, a cast straight to the second one would give a wrong
    // address. Other ids go on to BundleTemplate.
    void* queryImplementation(unsigned int classId) override;
    // The new projectile reads its settings from this template for as long as it lives, so the
    // template must outlive it.
    IObject* createObject() const override;
    bool preCache() const override;
    // Besides passing the name to the base, this loads the geometry the first time its template is
    // found; later calls only pass the name on.
    void setGeometry(const std::string& name) override;

    // IProjectileTemplateRules
    int getDamageType() const override { return m_damageType; }
    // These five getters are written by hand because they override the interface; the macro's
    // getters carry no override.
    float getRadius() const override { return m_radius; }
    bool getHasCollisionEffect() const override { return m_hasCollisionEffect; }
    int getMaterial2() const override { return m_material2; }
    float getYModOnExplosion() const override { return m_YModOnExplosion; }
    void setDamageType(int v) { m_damageType = v; }
    void setRadius(float v) { m_radius = v; }
    void setHasCollisionEffect(bool v) { m_hasCollisionEffect = v; }
    void setMaterial2(int v) { m_material2 = v; }
    void setYModOnExplosion(float v) { m_YModOnExplosion = v; }

    const RandomDistribution& getTimeToLive() const { return m_timeToLive; }
    void setTimeToLive(const RandomDistribution& d) { m_timeToLive = d; }
    const std::string& getEndEffectTemplate() const { return m_endEffectTemplate; }
    // Stores the name only. Once fillEffectLookups has run, a new name changes what preCache
    // visits but not the pointer getEndEffect returns.
    void setEndEffectTemplate(const std::string& name) { m_endEffectTemplate = name; }
    const std::string& getStartEffectTemplate() const { return m_startEffectTemplate; }
    void setStartEffectTemplate(const std::string& name) { m_startEffectTemplate = name; }

    // Filled by the first projectile made from the template, never refreshed.
    void fillMaterialLookup() const;
    // Const, though it writes the cache, because projectiles hold their template as const. It does
    // not test the done flag itself: callers ask hasEffectLookups first to avoid a second search.
    void fillEffectLookups() const;
    bool hasMaterialLookup() const { return m_materialLookupDone; }
    bool hasEffectLookups() const { return m_effectLookupsDone; }
    // Points into the template's own copy of the record, so it stays valid while the template
    // lives and the lookup is not run again. Null means either that no lookup has run or that it
    // found nothing; hasMaterialLookup tells the two apart.
    const Material* getMaterialRecord() const { return m_materialRecord ? &*m_materialRecord : nullptr; }
    // Null before the lookup, for an empty name and for a name the manager does not know, so users
    // must check it even after hasEffectLookups is true.
    const IObjectTemplate* getStartEffect() const { return m_startEffect; }
    const IObjectTemplate* getEndEffect() const { return m_endEffect; }

    // Arguments are the type, the property name, the member and its default. The first line, for
    // example, yields getLargePool, setLargePool and a private m_largePool that starts false. Each
    // expansion ends in a private section, so whatever follows the list must state its own access.
    // Members are initialised in the order of these lines, ahead of the ones declared further
    // down.
    PROJECTILE_TEMPLATE_FIELD(bool, LargePool, m_largePool, false)
    PROJECTILE_TEMPLATE_FIELD(bool, FadeOnDist, m_fadeOnDist, false)
    PROJECTILE_TEMPLATE_FIELD(bool, UseMMOnEndEffect, m_useMMOnEndEffect, false)
    PROJECTILE_TEMPLATE_FIELD(bool, NoFFSound, m_noFFSound, false)
    PROJECTILE_TEMPLATE_FIELD(float, MinDist, m_minDist, 2.0f)
    PROJECTILE_TEMPLATE_FIELD(float, MaxDist, m_maxDist, 10.0f)
    PROJECTILE_TEMPLATE_FIELD(float, MinDistAlpha, m_minDistAlpha, 1.0f)
    PROJECTILE_TEMPLATE_FIELD(float, MaxDistAlpha, m_maxDistAlpha, 0.2f)
    PROJECTILE_TEMPLATE_FIELD(float, GravityModifier, m_gravityModifier, 1.0f)
    PROJECTILE_TEMPLATE_FIELD(float, ExplodeNearEnemyDistance, m_explodeNearEnemyDistance, -1.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, ExplodeNearSoldiers, m_explodeNearSoldiers, false)
    PROJECTILE_TEMPLATE_FIELD(float, TimeUntilExplodeActive, m_timeUntilExplodeActive, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, MinDamage, m_minDamage, 1.0f)
    PROJECTILE_TEMPLATE_FIELD(float, DistToStartLoseDamage, m_distToStartLoseDamage, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, DistToMinDamage, m_distToMinDamage, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, HasOnTimeEffect, m_hasOnTimeEffect, false)
    PROJECTILE_TEMPLATE_FIELD(bool, InvisibleAtEndEffect, m_invisibleAtEndEffect, false)
    PROJECTILE_TEMPLATE_FIELD(bool, DieAfterColl, m_dieAfterColl, true)
    PROJECTILE_TEMPLATE_FIELD(bool, DieAtObjectHit, m_dieAtObjectHit, false)
    PROJECTILE_TEMPLATE_FIELD(bool, StopAtEndEffect, m_stopAtEndEffect, false)
    PROJECTILE_TEMPLATE_FIELD(bool, Invisible, m_invisible, false)
    PROJECTILE_TEMPLATE_FIELD(bool, IsSticky, m_isSticky, false)
    PROJECTILE_TEMPLATE_FIELD(bool, IsVehicleTrap, m_isVehicleTrap, false)
    PROJECTILE_TEMPLATE_FIELD(bool, DetonateOnWaterCollision, m_detonateOnWaterCollision, true)
    PROJECTILE_TEMPLATE_FIELD(float, ForceOnExplosion, m_forceOnExplosion, 150.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, DamageOwner, m_damageOwner, false)
    PROJECTILE_TEMPLATE_FIELD(float, TracerLength, m_tracerLength, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(float, TimeToRemoveTK, m_timeToRemoveTK, -1.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, IsHeatSeeking, m_isHeatSeeking, false)
    PROJECTILE_TEMPLATE_FIELD(float, HeatMaxTurnForce, m_heatMaxTurnForce, 20.0f)
    PROJECTILE_TEMPLATE_FIELD(float, HeatMaxTurnForceVsAir, m_heatMaxTurnForceVsAir, 50.0f)
    PROJECTILE_TEMPLATE_FIELD(float, DamageDelayTime, m_damageDelayTime, 0.0f)
    PROJECTILE_TEMPLATE_FIELD(bool, AddToProjectileList, m_addToProjectileList, false)
    PROJECTILE_TEMPLATE_FIELD(ProjectileType, ProjectileType, m_projectileType, PTInvalid)
    PROJECTILE_TEMPLATE_FIELD(float, ProximityFusePrimer, m_proximityFusePrimer, -1.0f)

public:
    // Whether this template makes cluster projectiles.
    virtual bool isClusterTemplate() const { return false; }

private:
    // Members with a handwritten accessor, because they override the interface or are passed by
    // const reference instead of by value as the macro does.
    int m_damageType = 0;
    std::string m_endEffectTemplate;
    std::string m_startEffectTemplate;
    RandomDistribution m_timeToLive{CRDUniform, 3.0f, 0.0f, false};
    float m_radius = 10.0f;
    bool m_hasCollisionEffect = false;
    float m_YModOnExplosion = 1.0f;
    int m_material2 = -1;

    // The flags record that a lookup ran, not that it succeeded. Without them, a template with no
    // material or effect could not be told from one that was never looked up.
    mutable bool m_materialLookupDone = false;
    mutable bool m_effectLookupsDone = false;
    // A copy of the manager's record, so later changes to the manager's own entry do not show
    // here.
    mutable std::optional<Material> m_materialRecord;
    // Plain pointers: nothing here takes or releases a reference, so the effect templates must
    // stay alive while projectiles use them.
    mutable const IObjectTemplate* m_startEffect = nullptr;
    mutable const IObjectTemplate* m_endEffect = nullptr;
    // Not mutable like the others, since only the non-const setGeometry writes it.
    bool m_geometryLoaded = false;
};

} // namespace vorn::mox2::world

#undef PROJECTILE_TEMPLATE_FIELD
