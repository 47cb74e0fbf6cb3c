/*
 * Stores material records and damage cells and answers contact questions from them. Setup works
 * through a cursor: setMaterial selects or makes a record, and the current attack group decides
 * which row setCell writes. Value lookups go from two material ids to the attacker's attack group
 * and the target's defence group, then to the cell for that pair. They create nothing, and an
 * unknown material falls back to material 0 before a default is used. Records and cells sit behind
 * unique_ptr, so pointers to them survive growth of the containers.
 */
#include "game/QZMaterialSystem/MaterialManager.h"

#include <algorithm>
#include <cstdio>

#include "core/classes/ClassFactory.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "io/files/File.h"

namespace vorn::mox2::world {

namespace {

constexpr const char* kMaterialListPath = "Logs/materialList.con";

// snprintf returns the length the whole text would need, not what it stored, so the append is
// capped at 511 characters: a 600-character result adds 511 and then the line break. A negative
// result, an encoding error, adds the line break alone.
void appendLine(std::string& text, const char* format, auto... values)
{
    char line[512];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0)
        text.append(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
    text += '\n';
}

} // namespace

IBase* MaterialManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<MaterialManager>::create(iid, outer);
}

IBase* MaterialManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IMaterialManager)
        return const_cast<MaterialManager*>(this);
    return nullptr;
}

void MaterialManager::setMaterial(std::uint32_t id)
{
    // operator[] inserts an empty entry for a new id, so the record must be filled in at once;
    // materialListText dereferences every one.
    auto& record = m_materials[id];
    if (!record) {
        record = std::make_unique<Material>();
        if (id < kIndexedIds) {
            // With an empty index, id 40 grows it to 41 slots, of which 0 to 39 are null. An index
            // that already reaches the id is not resized.
            if (id >= m_byId.size())
                m_byId.resize(id + 1, nullptr);
            m_byId[id] = record.get();
        }
    }
    m_material = id;
}

Material* MaterialManager::getMaterialPtr(std::uint32_t id)
{
    // Uses find because operator[] would leave an empty entry behind.
    const auto found = m_materials.find(id);
    return found == m_materials.end() ? nullptr : found->second.get();
}

const Material* MaterialManager::farRecord(std::uint32_t id) const
{
    if (id < kIndexedIds)
        return nullptr; // not made: the index reaches every made id below the bound
    const auto found = m_materials.find(id);
    return found == m_materials.end() ? nullptr : found->second.get();
}

MMCell* MaterialManager::getCreateCell(std::uint32_t att, std::uint32_t def)
{
    if (att == kNoMaterialGroup || def == kNoMaterialGroup)
        return nullptr;
    auto& cell = m_cells[att][def];
    if (!cell)
        cell = std::make_unique<MMCell>();
    return cell.get();
}

MMCell* MaterialManager::getCell(std::uint32_t att, std::uint32_t def)
{
    if (att == kNoMaterialGroup || def == kNoMaterialGroup)
        return nullptr;
    // Both steps use find, so asking about a pair with no cell leaves the matrix, and the dump, as
    // they were.
    const auto row = m_cells.find(att);
    if (row == m_cells.end())
        return nullptr;
    const auto cell = row->second.find(def);
    return cell == row->second.end() ? nullptr : cell->second.get();
}

// An attacker in attack group 3 and a target in defence group 7 read cell [3][7]; swapping the
// arguments reads the other group of each material and is a different question. The default serves
// both when neither the material nor material 0 exists and when the pair has no cell.
float MaterialManager::getDamageMod(std::uint32_t attackerMaterial, std::uint32_t targetMaterial)
{
    const Material* attacker = recordOrDefault(attackerMaterial);
    const Material* target = recordOrDefault(targetMaterial);
    if (!attacker || !target)
        return m_defaultDamageMod;
    const MMCell* cell =
        getCell(static_cast<std::uint32_t>(attacker->m_attGroup), static_cast<std::uint32_t>(target->m_defGroup));
    return cell ? cell->m_damageMod : m_defaultDamageMod;
}

const IObjectTemplate* MaterialManager::getEffectTemplate(std::uint32_t attackerMaterial,
                                                          std::uint32_t targetMaterial, float key)
{
    const Material* attacker = recordOrDefault(attackerMaterial);
    const Material* target = recordOrDefault(targetMaterial);
    if (!attacker || !target)
        return nullptr;
    const MMCell* cell =
        getCell(static_cast<std::uint32_t>(attacker->m_attGroup), static_cast<std::uint32_t>(target->m_defGroup));
    return cell ? cell->getEffectTemplate(key) : nullptr;
}

// An unknown material with no material 0 to stand in gives 0 here, but 1 in the three lookups
// below.
float MaterialManager::getDamageForMaterial(std::uint32_t id)
{
    const Material* record = recordOrDefault(id);
    return record ? record->m_damage : 0.0f;
}

float MaterialManager::getFrictionForMaterial(std::uint32_t id)
{
    const Material* record = recordOrDefault(id);
    return record ? record->m_friction : 1.0f;
}

float MaterialManager::getElasticityForMaterial(std::uint32_t id)
{
    const Material* record = recordOrDefault(id);
    return record ? record->m_elasticity : 1.0f;
}

float MaterialManager::getResistanceForMaterial(std::uint32_t id)
{
    const Material* record = recordOrDefault(id);
    return record ? record->m_resistance : 1.0f;
}

// Writes into the row of the current attack group, so that group has to be set first; without one
// the call has no effect.
void MaterialManager::setCell(std::uint32_t def, float mod)
{
    if (MMCell* cell = getCreateCell(m_attGroup, def))
        cell->m_damageMod = mod;
}

void MaterialManager::setCell(std::uint32_t def, float mod, const std::string& templateName)
{
    if (MMCell* cell = getCreateCell(m_attGroup, def)) {
        cell->m_damageMod = mod;
        cell->setEffectTemplate(templateName, 1.0f);
    }
}

std::string MaterialManager::materialListText() const
{
    std::string text;
    // std::map walks ids in ascending order, so equal tables give equal text. The material line
    // comes first because the commands after it act on the active material.
    for (const auto& [id, record] : m_materials) {
        appendLine(text, "MaterialManager.material %d", static_cast<int>(id));
        appendLine(text, "MaterialManager.materialDefGroup %d", static_cast<int>(record->m_defGroup));
        appendLine(text, "MaterialManager.materialAttGroup %d", static_cast<int>(record->m_attGroup));
        appendLine(text, "MaterialManager.materialDamage %f", static_cast<double>(record->m_damage));
        appendLine(text, "MaterialManager.materialFriction %f", static_cast<double>(record->m_friction));
        appendLine(text, "MaterialManager.materialElasticity %f", static_cast<double>(record->m_elasticity));
        appendLine(text, "MaterialManager.materialResistance %f", static_cast<double>(record->m_resistance));
    }
    for (const auto& [att, row] : m_cells) {
        appendLine(text, "MaterialManager.attGroup %d", static_cast<int>(att));
        for (const auto& [def, cell] : row) {
            appendLine(text, "MaterialManager.setCell %d %f", static_cast<int>(def),
                       static_cast<double>(cell->m_damageMod));
            for (const auto& [key, effect] : cell->m_effectTemplates) {
                if (!effect)
                    continue;
                // The name goes in whole, whatever its length.
                text += "MaterialManager.setEffectTemplate " + effect->getName() + " ";
                appendLine(text, "%f", static_cast<double>(key));
            }
        }
    }
    return text;
}

void MaterialManager::dumpMaterialList()
{
    io::File file;
    // A failed open ends the dump quietly, before any text is built.
    if (!file.open(kMaterialListPath, io::FMCreate, io::FAWrite, 0))
        return;
    file.write(materialListText());
    file.close();
}

} // namespace vorn::mox2::world
