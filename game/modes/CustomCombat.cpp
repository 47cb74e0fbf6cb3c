/*
 * Answers what the teams of a custom combat may use and what a placed vehicle turns into. Game
 * teams 1 and 2 are indices into m_teams, which the queries by team number resolve through
 * getTeam(). A team's flags can be read and set as bytes, where an element's bit is its place in
 * list order, so reordering a list changes the meaning of a stored byte.
 */
#include "game/modes/CustomCombat.h"

#include <cmath>

#include "core/math/Random.h"

namespace vorn::qz {

namespace {

// position is the caller's running count, carried on so that several lists can share one byte.
// With two kits in the first class, the second class starts at bit 2. Elements from the ninth on
// are counted but leave no bit.
template <class List>
std::uint8_t enabledBits(const List& list, int& position, std::uint8_t bits = 0)
{
    for (const auto& element : list) {
        if (position < 8 && element->getEnabled())
            bits = static_cast<std::uint8_t>(bits | (1u << position));
        ++position;
    }
    return bits;
}

template <class List>
void setBits(List& list, int& position, std::uint8_t bits)
{
    for (const auto& element : list) {
        // The position test comes first, so the shift stays within the eight bits. A byte of 5
        // turns on elements 0 and 2 and turns off the others.
        element->setEnabled(position < 8 && (bits >> position & 1u) != 0);
        ++position;
    }
}

} // namespace

CustomCombat::Class::Class(const Class& other) : GMObject()
{
    m_name = other.m_name;
    // A class owns its kits, so the copy gets new ones, and changing a flag in one class leaves
    // the other alone.
    for (const auto& kit : other.m_kits) {
        auto copy = std::make_unique<Kit>();
        copy->setName(kit->getName());
        copy->setEnabled(kit->getEnabled());
        m_kits.push_back(std::move(copy));
    }
}

void CustomCombat::Class::setEnabled(bool enabled)
{
    for (const auto& kit : m_kits)
        kit->setEnabled(enabled);
}

// A class has no flag of its own: with an empty kit list this is false even after
// setEnabled(true).
bool CustomCombat::Class::getEnabled() const
{
    for (const auto& kit : m_kits) {
        if (kit->getEnabled())
            return true;
    }
    return false;
}

CustomCombat::Team::Team()
{
    // This order decides the kit bits: with two kits per class, Engineer's are bits 6 and 7.
    for (const char* name : {"Scout", "Assault", "Heavy_Assault", "Engineer"})
        m_classes.push_back(std::make_unique<Class>(name));
}

std::uint8_t CustomCombat::Team::getEnabledKits() const
{
    int position = 0;
    std::uint8_t bits = 0;
    for (const auto& oneClass : m_classes)
        bits = enabledBits(oneClass->m_kits, position, bits);
    return bits;
}

void CustomCombat::Team::setEnabledKits(std::uint8_t bits)
{
    int position = 0;
    for (const auto& oneClass : m_classes)
        setBits(oneClass->m_kits, position, bits);
}

std::uint8_t CustomCombat::Team::getEnabledSkins() const
{
    int position = 0;
    return enabledBits(m_skins, position);
}

void CustomCombat::Team::setEnabledSkins(std::uint8_t bits)
{
    int position = 0;
    setBits(m_skins, position, bits);
}

std::uint8_t CustomCombat::Team::getEnabledWeapons() const
{
    int position = 0;
    return enabledBits(m_weapons, position);
}

void CustomCombat::Team::setEnabledWeapons(std::uint8_t bits)
{
    int position = 0;
    setBits(m_weapons, position, bits);
}

bool CustomCombat::VehicleType::getVehicleAlternatives(const std::string& name, std::vector<Vehicle*>& out) const
{
    const Vehicle* found = findObject(name, m_vehicles);
    if (!found)
        return false;
    // Appends to out without clearing it. The named vehicle passes its own test, so success adds
    // at least one entry. With change types 1, 2 and 3, asking for the second vehicle gives the
    // first two.
    for (const auto& vehicle : m_vehicles) {
        if (vehicle->m_changeType <= found->m_changeType)
            out.push_back(vehicle.get());
    }
    return true;
}

CustomCombat::CustomCombat(const std::string& fileName, const std::string& defaultFileName)
    : GameMode(fileName, defaultFileName)
{
}

CustomCombat::Team* CustomCombat::getTeam(int team) const
{
    // The indices come from a settings file.
    if (team != 1 && team != 2)
        return nullptr;
    const int index = m_activeTeams[team - 1];
    if (index < 0 || index >= static_cast<int>(m_teams.size()))
        return nullptr;
    return m_teams[static_cast<size_t>(index)].get();
}

void CustomCombat::setTeam(const std::string& name, int team)
{
    if (team != 1 && team != 2)
        return;
    // An unknown name keeps the previous index.
    for (size_t i = 0; i < m_teams.size(); ++i) {
        if (sameName(m_teams[i]->getName(), name)) {
            m_activeTeams[team - 1] = static_cast<int>(i);
            return;
        }
    }
}

bool CustomCombat::isKitEnabled(const std::string& kitName, int team) const
{
    return hasKit(kitName, getTeam(team));
}

bool CustomCombat::isSkinEnabled(const std::string& skinName, int team) const
{
    const Team* record = getTeam(team);
    return record && isObjectEnabled(skinName, record->m_skins);
}

bool CustomCombat::hasKit(const std::string& kitName, const Team* team)
{
    if (!team)
        return false;
    for (const auto& oneClass : team->m_classes) {
        // The first kit of that name decides, so a disabled one gives false even if a later class
        // has it enabled.
        if (const Kit* kit = findObject(kitName, oneClass->m_kits))
            return kit->getEnabled();
    }
    return false;
}

bool CustomCombat::isWeaponEnabled(const std::string& kitName, int slot, int team) const
{
    // The answered flag tells a real no from a record that cannot judge. For team 0 the second
    // record is asked when the first is missing or does not have the kit enabled; a disabled slot
    // in the first is final.
    const auto ask = [&](const Team* record, bool& answered) {
        answered = false;
        if (!record)
            return false;
        // Compared unsigned: a negative slot is out of range.
        if (static_cast<unsigned>(slot) >= record->m_weapons.size()) {
            // A slot the record does not list is unrestricted, whatever the kit.
            answered = true;
            return true;
        }
        if (hasKit(kitName, record)) {
            answered = true;
            return record->m_weapons[static_cast<size_t>(slot)]->getEnabled();
        }
        return false;
    };
    bool answered = false;
    if (team == 0 || team == 1) {
        const bool result = ask(getTeam(1), answered);
        if (answered || team == 1)
            return result;
    }
    if (team == 0 || team == 2)
        return ask(getTeam(2), answered);
    return false;
}

bool CustomCombat::changeVehicle(std::string& templateName) const
{
    for (const auto& type : m_vehicleTypes) {
        const Vehicle* vehicle = findObject(templateName, type->m_vehicles);
        if (!vehicle)
            continue;
        if (sameName(vehicle->m_alternative, "MENU_RANDOM")) {
            std::vector<Vehicle*> alternatives;
            type->getVehicleAlternatives(templateName, alternatives);
            const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
            const size_t n = alternatives.size();
            // Rounds to the nearest index: with n = 3, u = 0.2 gives floor(0.9) = 0 and u = 0.8
            // gives floor(2.1) = 2. The vehicle is among its own alternatives, so n is at least 1
            // and n - 1 cannot wrap.
            size_t index = static_cast<size_t>(std::floor(static_cast<float>(n - 1) * u + 0.5f));
            if (index >= n)
                index = n - 1;
            templateName = alternatives[index]->getName();
            return true;
        }
        if (sameName(vehicle->m_alternative, "MENU_NONE"))
            return false;
        templateName = vehicle->m_alternative;
        return true;
    }
    // A vehicle found in no type's list stays as it is.
    return true;
}

bool CustomCombat::getVehicleAlternatives(const std::string& name, std::vector<Vehicle*>& out,
                                          GMVehicleType type) const
{
    // The type serves as an index, so the list order must follow the values of GMVehicleType.
    if (type < 0 || type >= static_cast<int>(m_vehicleTypes.size()) || !m_vehicleTypes[static_cast<size_t>(type)])
        return false;
    return m_vehicleTypes[static_cast<size_t>(type)]->getVehicleAlternatives(name, out);
}

} // namespace vorn::qz
