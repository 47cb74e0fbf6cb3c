/*
 * Connects the material table and the armour pool to the engine: it offers their classes for
 * creation, exposes the table as console commands and publishes the armour factory. The command
 * objects are static and reach the table through materialManager when used, so they can be built
 * before the table exists. Editing commands work on the active material or the active groups, so a
 * script selects first and sets values afterwards. init and close mirror each other around the
 * pool's lifetime.
 */
#include "game/QZMaterialSystem/QZMaterialSystemModule.h"

#include <cmath>
#include <string>

#include "core/console/ConsoleClass.h"
#include "engine/world/faces/IMaterialManager.h"
#include "game/QZMaterialSystem/Armor.h"
#include "game/QZMaterialSystem/MaterialManager.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& QZMaterialManagerList()
{
    // Built on the first call, so the static command objects that take it in their constructors
    // find it ready whatever the order of initialisation.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

ArmorFactory g_armorFactory;

// The record the material commands edit: the table's active material.
Material* activeMaterial()
{
    // Null without a table, and also until a material has been selected.
    return materialManager ? materialManager->getMaterialPtr() : nullptr;
}

// The cell of the active pair, made on first use; null without both groups.
MMCell* activeCell()
{
    // Getting the cell can add it to the matrix, so a command bound to this accessor may do so
    // too.
    return materialManager ? materialManager->getCreateCell() : nullptr;
}

// Scripts give whole-number base damages.
void setWholeDamage(Material& material, float value)
{
    // floor goes down, not towards zero: 12.9 becomes 12 and -0.5 becomes -1.
    material.m_damage = std::floor(value);
}

void setCellEffectTemplate(MMCell& cell, const std::string& name, float key)
{
    cell.setEffectTemplate(name, key);
}

void setCell(IMaterialManager& table, std::uint32_t defGroup, float mod, const std::string& name)
{
    // An omitted name arrives empty and takes the overload that leaves the cell's effect templates
    // alone.
    if (name.empty())
        table.setCell(defGroup, mod);
    else
        table.setCell(defGroup, mod, name);
}

// The materials' groups and physical values, and the damage matrix of the
// group pairs with its impact effects; the mod's material settings script
// fills it at game load.
SetConsoleClassDefaults MaterialManagerfullAccessSetConsoleClassDefaults("MaterialManager", fullAccess);
ConsoleProperty<unsigned int, &IMaterialManager::getMaterial, &IMaterialManager::setMaterial,
                consolePointee<materialManager>>
    cmdMaterial{QZMaterialManagerList(), Dynamic, "material"};
ConsoleProperty<int, &Material::m_defGroup, nullptr, activeMaterial>
    cmdMaterialDefGroup{QZMaterialManagerList(), Dynamic, "materialDefGroup"};
ConsoleProperty<int, &Material::m_attGroup, nullptr, activeMaterial>
    cmdMaterialAttGroup{QZMaterialManagerList(), Dynamic, "materialAttGroup"};
ConsoleProperty<float, &Material::m_damage, setWholeDamage, activeMaterial>
    cmdMaterialDamage{QZMaterialManagerList(), Dynamic, "materialDamage"};
ConsoleProperty<float, &Material::m_friction, nullptr, activeMaterial>
    cmdMaterialFriction{QZMaterialManagerList(), Dynamic, "materialFriction"};
ConsoleProperty<float, &Material::m_elasticity, nullptr, activeMaterial>
    cmdMaterialElasticity{QZMaterialManagerList(), Dynamic, "materialElasticity"};
ConsoleProperty<float, &Material::m_resistance, nullptr, activeMaterial>
    cmdMaterialResistance{QZMaterialManagerList(), Dynamic, "materialResistance"};
ConsoleProperty<unsigned int, &IMaterialManager::getAttGroup, &IMaterialManager::setAttGroup,
                consolePointee<materialManager>>
    cmdAttGroup{QZMaterialManagerList(), Dynamic, "attGroup"};
ConsoleProperty<unsigned int, &IMaterialManager::getDefGroup, &IMaterialManager::setDefGroup,
                consolePointee<materialManager>>
    cmdDefGroup{QZMaterialManagerList(), Dynamic, "defGroup"};
ConsoleProperty<float, &MMCell::m_damageMod, nullptr, activeCell>
    cmdDamageMod{QZMaterialManagerList(), Dynamic, "damageMod"};
ConsoleMethod<float(unsigned int, unsigned int), &IMaterialManager::getDamageMod, consolePointee<materialManager>>
    cmdGetDamageMod{QZMaterialManagerList(), Dynamic, "getDamageMod"};
ConsoleMethod<void(std::string, float), setCellEffectTemplate, activeCell>
    cmdSetEffectTemplate{QZMaterialManagerList(), Dynamic, "setEffectTemplate", 1.0f};
// The defence group is an argument here, so only attGroup must be set beforehand.
ConsoleMethod<void(unsigned int, float, std::string), setCell, consolePointee<materialManager>>
    cmdSetCell{QZMaterialManagerList(), Dynamic, "setCell", std::string()};
ConsoleMethod<void(), &IMaterialManager::dumpMaterialList, consolePointee<materialManager>>
    cmdDumpMaterialList{QZMaterialManagerList(), Dynamic, "dumpMaterialList"};

} // namespace

void QZMaterialSystemModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_Armor, CLASSNAME_Armor, &Armor::create});
    list.push_back({CID_MaterialManager, CLASSNAME_MaterialManager, &MaterialManager::create});
}

bool QZMaterialSystemModule::init()
{
    mainConsoleObjects().registerConsoleObjects(QZMaterialManagerList());
    // The pool comes before the factory, so nobody can reach createArmor through armorFactory
    // while there is no pool.
    Armor::initMemory();
    armorFactory = &g_armorFactory;
    return true;
}

bool QZMaterialSystemModule::close()
{
    // Withdraws the factory only if it is still this one, so a replacement installed by other code
    // stays in place. This goes before the pool is closed, so that no new armour is requested
    // through it afterwards.
    if (armorFactory == &g_armorFactory)
        armorFactory = nullptr;
    Armor::closeMemory();
    return true;
}

} // namespace vorn::mox2::world
