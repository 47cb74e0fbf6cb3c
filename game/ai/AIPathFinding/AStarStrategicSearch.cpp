/*
 * Expands and scores the nodes of a search over the strategic map's 64-cell blocks. init turns
 * both ends into representative points, and from then on a node's y is an area number.
 * newPositionsAndCosts tries the sixteen moves through newPositionAndCost, which checks link and
 * box and fills in the estimate; isGoal accepts a node only in the goal's own block and area.
 */
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"

#include <cstdlib>

#include "core/math/FloatToInt.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace vorn::qz::ai {

void AStarStrategicSearch::init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float tolerance,
                                const MapPos& boxMin, const MapPos& boxMax)
{
    mMaxSuccessors = 32;
    mMaxExpansions = 16892;
    mVehicle = vehicle;
    mStart = boxMin;
    mGoal = boxMax;
    const StrategicMap* map = vehicle->getStrategicMap();
    mStartPoint = map->getPosition(start, start.y);
    mGoalPoint = map->getPosition(goal, goal.y);
    // Scaled by five before it is cut to an int, so a tolerance of 2 allows a distance of 10 in
    // isGoal.
    mTolerance = mox2::clampedInt<int>(tolerance * 5.0f);
}

int AStarStrategicSearch::distanceEstimateToGoal(const MapPos& p)
{
    // The same Manhattan measure as the step cost, so the estimate never exceeds the cost of a
    // remaining route.
    return std::abs(p.x - mGoalPoint.x) + std::abs(p.z - mGoalPoint.z);
}

bool AStarStrategicSearch::isGoal(SearchNode& node)
{
    const MapPos& p = node.mPos;
    if ((p.x >> 6) != (mGoalPoint.x >> 6) || (p.z >> 6) != (mGoalPoint.z >> 6))
        return false;
    const StrategicMap* map = mVehicle->getStrategicMap();
    // The range test comes first because area numbers run only from 0 to 3.
    if (p.y < 0 || p.y > 3 || !map->cell(mGoalPoint).isUsed(p.y) || p.y != mGoalPoint.y)
        return false;
    return std::abs(p.x - mGoalPoint.x) + std::abs(p.z - mGoalPoint.z) <= mTolerance;
}

int AStarStrategicSearch::newPositionAndCost(const MapPos& from, int move, MapPos& to, int& estimate)
{
    const StrategicMap* map = mVehicle->getStrategicMap();
    // Move 9, for example, is direction 2 and target 1: a step to z - 64 into area 1.
    const int direction = move >> 2, target = move & 3, area = from.y;
    static constexpr int kSteps[4][2] = {{0, 64}, {64, 0}, {0, -64}, {-64, 0}};
    const int nx = from.x + kSteps[direction][0], nz = from.z + kSteps[direction][1];
    bool linked = false;
    if (area >= 0 && area < 4 && map->hasCell(nx, nz)) {
        const StrategicMap::StrategicCell& here = map->cell(from);
        const StrategicMap::StrategicCell& there = map->cell(MapPos{nx, 0, nz});
        switch (direction) {
        case 0: linked = here.isNorthLinked(area, target); break;
        case 1: linked = here.isEastLinked(area, target); break;
        // The link is seen from the neighbour's side here, so target and area change places.
        case 2: linked = there.isUsed(target) && there.isNorthLinked(target, area); break;
        default: linked = there.isUsed(target) && there.isEastLinked(target, area); break;
        }
    }
    if (!linked)
        return mNoPassageCost;
    to = map->getPosition(MapPos{nx, 0, nz}, target);
    // The box is half open and tested on the representative point: with x from 0 to 128, a point
    // at 0 passes and one at 128 does not.
    if ((mStart.x != mGoal.x && !(mStart.x <= to.x && to.x < mGoal.x)) ||
        (mStart.z != mGoal.z && !(mStart.z <= to.z && to.z < mGoal.z)))
        return mNoPassageCost;
    estimate = distanceEstimateToGoal(to);
    return std::abs(to.x - from.x) + std::abs(to.z - from.z);
}

int AStarStrategicSearch::newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs)
{
    int n = 0;
    for (int move = 0; move < 16 && n < mMaxSuccessors; ++move) {
        MapPos to;
        int estimate = 0;
        const int cost = newPositionAndCost(node.mPos, move, to, estimate);
        if (cost == mNoPassageCost)
            continue;
        // n moves on only for a passable move, so out and costs stay filled without gaps.
        out[n]->mPos = to;
        out[n]->mLevel = to.y;
        out[n]->mEstimate = estimate;
        costs[n++] = static_cast<float>(cost);
    }
    return n;
}

} // namespace vorn::qz::ai
