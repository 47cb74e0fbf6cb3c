/*
 * Holds the current material table and lets the physics read it through an adapter.
 * setMaterialManager drops the old table, creates the new one and only then hooks the adapter into
 * materialPhysics; releaseMaterialManager undoes both. Material cells look up their effect
 * template by a key held to 0 to 1.
 */
#include "core/classes/ClassManager.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

IMaterialManager* materialManager = nullptr;

namespace {

// The physics asks by signed material index; the table by id.
class TablePhysics final : public IMaterialPhysics {
public:
    float getFrictionForMaterial(int material) override
    {
        // No null test here: the adapter is hooked up only once a table exists. An index of -1
        // reaches the table as 4294967295.
        return materialManager->getFrictionForMaterial(static_cast<std::uint32_t>(material));
    }
    float getElasticityForMaterial(int material) override
    {
        return materialManager->getElasticityForMaterial(static_cast<std::uint32_t>(material));
    }
    float getResistanceForMaterial(int material) override
    {
        return materialManager->getResistanceForMaterial(static_cast<std::uint32_t>(material));
    }
};

TablePhysics g_tablePhysics;

} // namespace

void MMCell::setEffectTemplate(const std::string& name, float key)
{
    if (!objectTemplateManager)
        return;
    IObjectTemplate* effect = objectTemplateManager->getTemplate(name);
    if (!effect)
        return;
    effect->preCache();
    // A key already present keeps its first effect.
    m_effectTemplates.try_emplace(key, effect);
}

const IObjectTemplate* MMCell::getEffectTemplate(float key) const
{
    if (m_effectTemplates.empty())
        return nullptr;
    if (m_effectTemplates.size() == 1)
        return m_effectTemplates.begin()->second;
    // NaN reads as 0.
    key = key > 1.0f ? 1.0f : (key >= 0.0f ? key : 0.0f);
    const auto found = m_effectTemplates.lower_bound(key);
    // With keys 0.3 and 0.8, a lookup of 0.5 takes 0.8, the first key not below it; 1.0 lies past
    // both and takes the last one.
    return found == m_effectTemplates.end() ? m_effectTemplates.rbegin()->second : found->second;
}

void releaseMaterialManager()
{
    // Unhooked before the table goes, because the adapter reads materialManager unchecked; another
    // provider in the slot is left alone.
    if (materialPhysics == &g_tablePhysics)
        materialPhysics = nullptr;
    if (materialManager) {
        materialManager->release();
        materialManager = nullptr;
    }
}

IMaterialManager* setMaterialManager(std::uint32_t classId)
{
    releaseMaterialManager();
    materialManager =
        static_cast<IMaterialManager*>(classManager->createInstance(classId, IID_IMaterialManager, nullptr));
    if (materialManager)
        materialPhysics = &g_tablePhysics;
    return materialManager;
}

} // namespace vorn::mox2::world
