/*
 * Keeps a game's team and player names in maps; the team and player calls fall back to the current
 * game when given null. The caller of NewGame() owns the result and frees it with FreeGame().
 */
#include "game/Matchmaking/StatsKit.h"

statsgame_t g_statsgame = nullptr;

namespace {

statsgame_t orCurrent(statsgame_t game)
{
    return game ? game : g_statsgame;
}

} // namespace

statsgame_t NewGame(int usebuckets)
{
    auto* game = new statsgame_s;
    game->buckets = usebuckets != 0;
    g_statsgame = game;
    return game;
}

void NewTeam(statsgame_t game, int index, const char* name)
{
    if ((game = orCurrent(game)))
        game->teams[index] = name ? name : "";
}

void NewPlayer(statsgame_t game, int pnum, const char* name)
{
    if ((game = orCurrent(game)))
        game->players[pnum] = name ? name : "";
}

void RemovePlayer(statsgame_t game, int pnum)
{
    if ((game = orCurrent(game)))
        game->players.erase(pnum);
}

void FreeGame(statsgame_t game)
{
    if (!game)
        return;
    // Cleared so that later calls with a null game do nothing instead of reaching freed memory.
    if (game == g_statsgame)
        g_statsgame = nullptr;
    delete game;
}
