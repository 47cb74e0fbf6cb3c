/*
 * Keeps three program-wide pointers, to the game, the driver services and the game mode rules,
 * each null until set; the setters replace a pointer without deleting the old object.
 */
#include "game/objects/IGame.h"
#include "game/objects/DriverServices.h"
#include "game/objects/GameModeRules.h"

namespace vorn::qz {

IGame* game = nullptr;

namespace {
IDriverServices* g_driverServices = nullptr;
IGameModeRules* g_gameModeRules = nullptr;
} // namespace

void setDriverServices(IDriverServices* services)
{
    g_driverServices = services;
}

IDriverServices* getDriverServices()
{
    return g_driverServices;
}

void setGameModeRules(IGameModeRules* rules)
{
    g_gameModeRules = rules;
}

IGameModeRules* getGameModeRules()
{
    return g_gameModeRules;
}

} // namespace vorn::qz
