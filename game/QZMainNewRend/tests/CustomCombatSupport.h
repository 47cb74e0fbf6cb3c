#pragma once
// A game-mode manager whose custom combat names two team records: team 1
// with skins SkinA and SkinB and kits Scout, ScoutAlt (class 0) and Assault,
// AssaultAlt (class 1, the second off); team 2 with skin SkinC and no kits.
// It is the program's manager while it lives.

#include <memory>
#include <string>

#include "game/modes/GameModeManager.h"

namespace drivertest {

class CustomCombatModes {
public:
    CustomCombatModes() : m_manager("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia")
    {
        using vorn::qz::CustomCombat;
        CustomCombat& mode = *m_manager.getCustomCombat();
        auto one = std::make_unique<CustomCombat::Team>();
        one->setName("Red");
        addSkin(*one, "SkinA");
        addSkin(*one, "SkinB");
        addKit(*one, 0, "Scout", true);
        addKit(*one, 0, "ScoutAlt", true);
        addKit(*one, 1, "Assault", true);
        addKit(*one, 1, "AssaultAlt", false);
        auto two = std::make_unique<CustomCombat::Team>();
        two->setName("Blue");
        addSkin(*two, "SkinC");
        mode.m_teams.push_back(std::move(one));
        mode.m_teams.push_back(std::move(two));
        m_previous = vorn::qz::gameModeManager;
        vorn::qz::gameModeManager = &m_manager;
    }
    ~CustomCombatModes() { vorn::qz::gameModeManager = m_previous; }
    CustomCombatModes(const CustomCombatModes&) = delete;
    CustomCombatModes& operator=(const CustomCombatModes&) = delete;

    vorn::qz::GameModeManager& manager() { return m_manager; }

private:
    static void addSkin(vorn::qz::CustomCombat::Team& team, const std::string& name)
    {
        team.m_skins.push_back(std::make_unique<vorn::qz::GMEnableObject2>());
        team.m_skins.back()->setName(name);
    }
    static void addKit(vorn::qz::CustomCombat::Team& team, int oneClass, const std::string& name, bool on)
    {
        auto kit = std::make_unique<vorn::qz::CustomCombat::Kit>();
        kit->setName(name);
        kit->setEnabled(on);
        team.m_classes[static_cast<size_t>(oneClass)]->m_kits.push_back(std::move(kit));
    }

    vorn::qz::GameModeManager m_manager;
    vorn::qz::GameModeManager* m_previous = nullptr;
};

} // namespace drivertest
