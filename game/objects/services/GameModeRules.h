#pragma once
// What the game objects ask of the game modes above them: the custom-combat
// answers for a kit's weapon slots and for a vehicle a spawner places. The
// game-mode manager registers itself while it lives; while none is
// registered, every weapon is enabled and every vehicle stays as it is.

#include <string>

namespace vorn::qz {

class IGameModeRules {
public:
    // Team 0 means either team.
    virtual bool isWeaponEnabled(const std::string& kitName, int slot, int team) = 0;
    // False when the vehicle is to be removed; otherwise the name may change.
    virtual bool changeVehicle(std::string& templateName) = 0;

protected:
    ~IGameModeRules() = default;
};

void setGameModeRules(IGameModeRules* rules);
IGameModeRules* getGameModeRules();

} // namespace vorn::qz
