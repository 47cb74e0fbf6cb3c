#pragma once
// The material table behind IMaterialManager: one record per material id
// and one cell per (attack group, defence group) pair, created on first use
// and kept while the table lives. Scripts fill it through the
// "MaterialManager" commands; afterwards it is only read.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IMaterialManager.h"

namespace vorn::mox2::world {

class MaterialManager final : public RefCounted<IMaterialManager> {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    void setMaterial(std::uint32_t id) override;
    std::uint32_t getMaterial() override { return m_material; }
    Material* getMaterialPtr(std::uint32_t id) override;
    Material* getMaterialPtr() override { return getMaterialPtr(m_material); }
    void setSpeedDamageMod(float mod) override { m_speedDamageMod = mod; }
    float getSpeedDamageMod() override { return m_speedDamageMod; }
    void setDefaultDamageMod(float mod) override { m_defaultDamageMod = mod; }
    float getDefaultDamageMod() override { return m_defaultDamageMod; }
    void setAttGroup(std::uint32_t group) override { m_attGroup = group; }
    std::uint32_t getAttGroup() override { return m_attGroup; }
    void setDefGroup(std::uint32_t group) override { m_defGroup = group; }
    std::uint32_t getDefGroup() override { return m_defGroup; }
    MMCell* getCreateCell(std::uint32_t att, std::uint32_t def) override;
    MMCell* getCreateCell() override { return getCreateCell(m_attGroup, m_defGroup); }
    MMCell* getCell(std::uint32_t att, std::uint32_t def) override;
    MMCell* getCell() override { return getCell(m_attGroup, m_defGroup); }
    float getDamageMod(std::uint32_t attackerMaterial, std::uint32_t targetMaterial) override;
    const IObjectTemplate* getEffectTemplate(std::uint32_t attackerMaterial, std::uint32_t targetMaterial,
                                             float key) override;
    float getDamageForMaterial(std::uint32_t id) override;
    float getFrictionForMaterial(std::uint32_t id) override;
    float getElasticityForMaterial(std::uint32_t id) override;
    float getResistanceForMaterial(std::uint32_t id) override;
    void setCell(std::uint32_t def, float mod) override;
    void setCell(std::uint32_t def, float mod, const std::string& templateName) override;
    void removeAll() override {}
    void dumpMaterialList() override;

    // The dump's text, as dumpMaterialList writes it.
    std::string materialListText() const;

private:
    // The record of id, else of material 0, else null.
    const Material* recordOrDefault(std::uint32_t id) const
    {
        const Material* record = id < m_byId.size() ? m_byId[id] : farRecord(id);
        if (record)
            return record;
        return m_byId.empty() ? nullptr : m_byId[0];
    }
    // The record of an id beyond the index, else null.
    const Material* farRecord(std::uint32_t id) const;

    // Ids below this are found by index: every contact asks for several.
    static constexpr std::uint32_t kIndexedIds = 1024;

    std::map<std::uint32_t, std::unique_ptr<Material>> m_materials;
    // The records of ids below kIndexedIds by id (null: no record), as far
    // as the highest such id made; records are never removed.
    std::vector<const Material*> m_byId;
    std::uint32_t m_material = kNoMaterialGroup;
    std::uint32_t m_defGroup = kNoMaterialGroup;
    std::uint32_t m_attGroup = kNoMaterialGroup;
    float m_speedDamageMod = 0.1f;
    float m_defaultDamageMod = 0.0f;
    std::map<std::uint32_t, std::map<std::uint32_t, std::unique_ptr<MMCell>>> m_cells;
};

} // namespace vorn::mox2::world
