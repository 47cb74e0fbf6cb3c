/*
 * Implements the whole material interface with setters that ignore their arguments and getters
 * that return constants, so that a derived double overrides just the calls its test depends on. No
 * state is kept: a value that was set reads back as 0.
 */
#pragma once
// A material table for tests that answers nothing: no materials, no cells,
// no effects and 0 for every value. Doubles derive from it and answer what
// their test reads.

#include <string>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IMaterialManager.h"

namespace worldtest {

// Reference counting comes from the base, so doubles are shared and released like other counted
// components.
class NullMaterialTable : public vorn::mox2::RefCounted<vorn::mox2::world::IMaterialManager> {
public:
    using Material = vorn::mox2::world::Material;
    using MMCell = vorn::mox2::world::MMCell;

    // Null for every id, the base interface's included; a double that must be found through a
    // query has to override this.
    vorn::mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    void setMaterial(std::uint32_t) override {}
    std::uint32_t getMaterial() override { return 0; }
    // Code that follows a material pointer without checking it needs a double that returns a real
    // one.
    Material* getMaterialPtr(std::uint32_t) override { return nullptr; }
    Material* getMaterialPtr() override { return nullptr; }
    void setSpeedDamageMod(float) override {}
    float getSpeedDamageMod() override { return 0; }
    void setDefaultDamageMod(float) override {}
    float getDefaultDamageMod() override { return 0; }
    void setAttGroup(std::uint32_t) override {}
    std::uint32_t getAttGroup() override { return 0; }
    void setDefGroup(std::uint32_t) override {}
    std::uint32_t getDefGroup() override { return 0; }
    // Creates nothing despite its name, so even this call can give null.
    MMCell* getCreateCell(std::uint32_t, std::uint32_t) override { return nullptr; }
    MMCell* getCreateCell() override { return nullptr; }
    MMCell* getCell(std::uint32_t, std::uint32_t) override { return nullptr; }
    MMCell* getCell() override { return nullptr; }
    float getDamageMod(std::uint32_t, std::uint32_t) override { return 0; }
    const vorn::mox2::world::IObjectTemplate* getEffectTemplate(std::uint32_t, std::uint32_t, float) override
    {
        return nullptr;
    }
    float getDamageForMaterial(std::uint32_t) override { return 0; }
    float getFrictionForMaterial(std::uint32_t) override { return 0; }
    float getElasticityForMaterial(std::uint32_t) override { return 0; }
    float getResistanceForMaterial(std::uint32_t) override { return 0; }
    void setCell(std::uint32_t, float) override {}
    void setCell(std::uint32_t, float, const std::string&) override {}
    void removeAll() override {}
    void dumpMaterialList() override {}
};

} // namespace worldtest
