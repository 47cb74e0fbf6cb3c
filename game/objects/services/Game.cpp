/*
 * Keeps the one current game and the registered driver services and game-mode rules as plain
 * pointers, null until set.
 */
#include "game/objects/services/IGame.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/GameModeRules.h"

namespace vorn::qz {

// Assigning this plain pointer neither takes nor releases a reference.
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
