#pragma once
// A path finder for tests: it accepts the points its predicate accepts and
// records which vehicle asked about which point.

#include <functional>
#include <utility>
#include <vector>

#include "game/ai/AIBase/IAIPathfinding.h"

namespace vorn::qz::ai::test {

class PredicatePaths : public IAIPathfinding {
public:
    using Vec2 = mox2::Vec2;
    using Pos2 = mox2::Pos2;

    explicit PredicatePaths(std::function<bool(const Vec2&)> accept) : m_accept(std::move(accept)) {}
    bool trace(int, const Pos2&, const Pos2&, Pos2*) override { return false; }
    bool isValidPosition(int vehicle, const Vec2& p) override
    {
        vehicles.push_back(vehicle);
        asked.push_back(p);
        return m_accept(p);
    }
    bool traceValidPoint(int, const Vec2&, const Vec2&, Vec2&) override { return false; }
    bool reset() override { return true; }

    std::vector<int> vehicles;
    std::vector<Vec2> asked;

private:
    std::function<bool(const Vec2&)> m_accept;
};

} // namespace vorn::qz::ai::test
