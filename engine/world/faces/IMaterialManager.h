#pragma once
// The material table: per material id its groups and physical values, and
// per (attack group, defence group) pair the damage modifier and the impact
// effects. The physics, the game's damage rules and the projectiles read it
// through the one global `materialManager`; the material system library
// implements it and the driver installs it with setMaterialManager.

#include <cstdint>
#include <map>
#include <string>

#include "core/classes/IBase.h"

namespace vorn::mox2::world {

class IObjectTemplate;

inline constexpr std::uint32_t IID_IMaterialManager = 50350;
inline constexpr std::uint32_t CID_MaterialManager = 50351;
inline constexpr const char* CLASSNAME_MaterialManager = "vorn.mox2.world.MaterialManager";

// -1 read as unsigned: no group, no active selection.
inline constexpr std::uint32_t kNoMaterialGroup = 0xFFFFFFFFu;

struct Material {
    std::int32_t m_defGroup = -1;
    std::int32_t m_attGroup = -1;
    float m_damage = 0.0f;
    float m_friction = 1.0f;
    float m_elasticity = 0.0f;
    float m_resistance = 0.01f;
};

// One (attack group, defence group) pair. The templates belong to the
// template manager; the keys are upper bounds of the impact factor.
struct MMCell {
    float m_damageMod = 1.0f;
    std::map<float, const IObjectTemplate*> m_effectTemplates;

    // The first template set for a key stays; an unknown name changes nothing.
    void setEffectTemplate(const std::string& name, float key);
    const IObjectTemplate* getEffectTemplate(float key) const;
};

class IMaterialManager : public IBase {
public:
    virtual void setMaterial(std::uint32_t id) = 0;
    virtual std::uint32_t getMaterial() = 0;
    virtual Material* getMaterialPtr(std::uint32_t id) = 0;
    virtual Material* getMaterialPtr() = 0;
    virtual void setSpeedDamageMod(float mod) = 0;
    virtual float getSpeedDamageMod() = 0;
    virtual void setDefaultDamageMod(float mod) = 0;
    virtual float getDefaultDamageMod() = 0;
    virtual void setAttGroup(std::uint32_t group) = 0;
    virtual std::uint32_t getAttGroup() = 0;
    virtual void setDefGroup(std::uint32_t group) = 0;
    virtual std::uint32_t getDefGroup() = 0;
    virtual MMCell* getCreateCell(std::uint32_t att, std::uint32_t def) = 0;
    virtual MMCell* getCreateCell() = 0;
    virtual MMCell* getCell(std::uint32_t att, std::uint32_t def) = 0;
    virtual MMCell* getCell() = 0;
    virtual float getDamageMod(std::uint32_t attackerMaterial, std::uint32_t targetMaterial) = 0;
    virtual const IObjectTemplate* getEffectTemplate(std::uint32_t attackerMaterial, std::uint32_t targetMaterial,
                                                     float key) = 0;
    virtual float getDamageForMaterial(std::uint32_t id) = 0;
    virtual float getFrictionForMaterial(std::uint32_t id) = 0;
    virtual float getElasticityForMaterial(std::uint32_t id) = 0;
    virtual float getResistanceForMaterial(std::uint32_t id) = 0;
    virtual void setCell(std::uint32_t def, float mod) = 0;
    virtual void setCell(std::uint32_t def, float mod, const std::string& templateName) = 0;
    virtual void removeAll() = 0;
    virtual void dumpMaterialList() = 0;
};

// The one table; null until the driver installs it.
extern IMaterialManager* materialManager;

// Releases the current table (and empties the physics' material slot), then
// creates classId through the class manager and installs it there and in
// the physics' slot. Answers the new table, or null when none was made.
IMaterialManager* setMaterialManager(std::uint32_t classId);
// Releases the table at engine close and empties both slots.
void releaseMaterialManager();

} // namespace vorn::mox2::world
