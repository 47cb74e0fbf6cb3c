#pragma once
// Path finding as the rest of the AI asks it: straight traces over a
// vehicle's map and valid positions, and the set-up the AI main object does.

#include "core/math/Vec.h"
#include "game/ai/AIBase/Pos2.h"

namespace vorn::qz::ai {

class IAIPathfinding {
public:
    IAIPathfinding() { instance = this; }
    virtual ~IAIPathfinding() { instance = nullptr; }
    IAIPathfinding(const IAIPathfinding&) = delete;
    IAIPathfinding& operator=(const IAIPathfinding&) = delete;

    // Walks from start to end over the vehicle's map; reached gets the last
    // valid position (the start when that is not valid). True when the walk
    // reached the end over valid cells only.
    virtual bool trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, mox2::Pos2* reached) = 0;
    // Inside the map and free on the vehicle's finest level.
    virtual bool isValidPosition(int vehicle, const mox2::Vec2& point) = 0;
    // A valid point on the way from from towards to, in out; false for none.
    virtual bool traceValidPoint(int vehicle, const mox2::Vec2& from, const mox2::Vec2& to, mox2::Vec2& out) = 0;
    // Drops the loaded maps and searches.
    virtual bool reset() = 0;

    static inline IAIPathfinding* instance = nullptr;
};

class IAIPathfindingSetup {
public:
    IAIPathfindingSetup() { instance = this; }
    virtual ~IAIPathfindingSetup() { instance = nullptr; }
    IAIPathfindingSetup(const IAIPathfindingSetup&) = delete;
    IAIPathfindingSetup& operator=(const IAIPathfindingSetup&) = delete;

    // How many A* searches may run.
    virtual void setNAStarResources(unsigned count) = 0;

    static inline IAIPathfindingSetup* instance = nullptr;
};

} // namespace vorn::qz::ai
