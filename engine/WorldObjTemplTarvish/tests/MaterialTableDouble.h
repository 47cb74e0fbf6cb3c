/*
 * Stands in for the material manager in tests that only care which effect template is chosen. A
 * test fills the effects map, hands the table to the code under test, then reads back the recorded
 * pairs and key. The rest of the interface does nothing or returns null or zero.
 */
#pragma once
// A material table that answers effect templates from a map of (attacker
// material, target material) pairs and records what was asked.

#include <map>
#include <utility>
#include <vector>

#include "core/RefCounted.h"
#include "engine/world/IMaterialManager.h"

namespace tarvishtest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Setters discard their argument, so a getter still answers 0 after a set; code that depends on
// stored materials, groups or damage factors cannot be tested with this table.
class EffectTable : public RefCounted<IMaterialManager> {
public:
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void setMaterial(std::uint32_t) override {}
    std::uint32_t getMaterial() override { return 0; }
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
    MMCell* getCreateCell(std::uint32_t, std::uint32_t) override { return nullptr; }
    MMCell* getCreateCell() override { return nullptr; }
    MMCell* getCell(std::uint32_t, std::uint32_t) override { return nullptr; }
    MMCell* getCell() override { return nullptr; }
    float getDamageMod(std::uint32_t, std::uint32_t) override { return 0; }
    // The pair is ordered: an entry for (3, 7) does not answer a query for (7, 3). The key is
    // recorded but has no influence on the result.
    const IObjectTemplate* getEffectTemplate(std::uint32_t attacker, std::uint32_t target, float key) override
    {
        // Recorded before the lookup, so queries that find nothing show up too.
        asked.push_back({attacker, target});
        lastKey = key;
        // Uses find and not operator[], which would insert a null entry for each unknown pair and
        // change the map the test set up.
        auto it = effects.find({attacker, target});
        return it == effects.end() ? nullptr : it->second;
    }
    float getDamageForMaterial(std::uint32_t) override { return 0; }
    float getFrictionForMaterial(std::uint32_t) override { return 0; }
    float getElasticityForMaterial(std::uint32_t) override { return 0; }
    float getResistanceForMaterial(std::uint32_t) override { return 0; }
    void setCell(std::uint32_t, float) override {}
    void setCell(std::uint32_t, float, const std::string&) override {}
    void removeAll() override {}
    void dumpMaterialList() override {}

    // Holds plain pointers and owns nothing, so the templates must outlive their use through the
    // table.
    std::map<std::pair<std::uint32_t, std::uint32_t>, const IObjectTemplate*> effects;
    // Keeps call order and repeats, so a test can check how often and in what sequence pairs were
    // queried.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
    // Holds the key of the latest query only; 0 can also mean that none was made, which an empty
    // asked list tells apart.
    float lastKey = 0.0f;
};

} // namespace tarvishtest
