#pragma once
// The statistics kit as the recorder uses it: a game that keeps buckets,
// its teams and its players, all in memory. It opens no connection and
// sends nothing; the recorder's bucket operations go to its own log.
// NewGame makes the new game the current one; the player calls name a game
// or, with null, the current one.

#include <map>
#include <string>

struct statsgame_s {
    bool buckets = false;
    std::map<int, std::string> teams;
    std::map<int, std::string> players;
};
using statsgame_t = statsgame_s*;

// The current game, or null.
extern statsgame_t g_statsgame;

statsgame_t NewGame(int usebuckets);
void NewTeam(statsgame_t game, int index, const char* name);
void NewPlayer(statsgame_t game, int pnum, const char* name);
void RemovePlayer(statsgame_t game, int pnum);
// Frees the game; null frees nothing. The current game, freed, is none.
void FreeGame(statsgame_t game);
