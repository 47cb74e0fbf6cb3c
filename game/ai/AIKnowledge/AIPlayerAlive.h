#pragma once
// Whether the game's player behind an AI player is alive, inline for the
// callers that ask at every plan statement (the just-spawned test) or every
// frame; AIPlayer::getIsAlive answers the same.

#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz::ai {

inline bool playerIsAlive(const AIPlayer& player)
{
    const QZPlayer* game = player.getQZPlayer();
    return game && game->isAlive();
}

} // namespace vorn::qz::ai
