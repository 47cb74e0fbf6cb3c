#pragma once
// Stand-ins for the game above the score library: a player record with a
// team and its counters, and a game status source registered for a scope.

#include "game/QZScoreSystem/IScoreManager.h"

namespace scoretest {

using namespace vorn::mox2::world;

struct FakePlayer final : IScorePlayer {
    int team = 1;
    ScoreCounters round;
    ScoreCounters total;

    explicit FakePlayer(int t = 1) : team(t) {}
    int getTeam() const override { return team; }
    ScoreCounters& getRoundScores() override { return round; }
    ScoreCounters& getTotalScores() override { return total; }
};

// Registered while it lives; the previous source comes back after.
struct ScopedStatus final : IGameStatusSource {
    int status;
    IGameStatusSource* previous;

    explicit ScopedStatus(int s) : status(s), previous(getGameStatusSource()) { setGameStatusSource(this); }
    ~ScopedStatus() { setGameStatusSource(previous); }
    ScopedStatus(const ScopedStatus&) = delete;
    ScopedStatus& operator=(const ScopedStatus&) = delete;
    int getGameStatus() const override { return status; }
};

} // namespace scoretest
