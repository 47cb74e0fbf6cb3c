#pragma once
// A path finder for tests: it accepts the points its predicate accepts and
// records which vehicle asked about which point.

#include <functional>
#include <utility>
#include <vector>

#include "PathfindingStub.h"

namespace vorn::qz::ai::test {

class PredicatePaths : public PathfindingStub {
public:
    using PathfindingStub::isValidPosition;

    explicit PredicatePaths(std::function<bool(const Vec2&)> accept) : m_accept(std::move(accept)) {}
    bool isValidPosition(int vehicle, const Vec2& p) override
    {
        vehicles.push_back(vehicle);
        asked.push_back(p);
        return m_accept(p);
    }

    std::vector<int> vehicles;
    std::vector<Vec2> asked;

private:
    std::function<bool(const Vec2&)> m_accept;
};

} // namespace vorn::qz::ai::test
