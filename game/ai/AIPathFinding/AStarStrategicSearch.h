#pragma once
// The long-range search: its nodes are the kept areas of the strategic
// map's blocks, each at its representative point with the area number in
// the y slot; its edges are the blocks' north and east links, read from
// the neighbour's record for the moves south and west. Costs are in cells.
// mStart and mGoal hold a box (minimum, maximum); an axis whose two ends
// are equal is not limited.

#include "game/ai/AIPathFinding/AStar.h"

namespace vorn::qz::ai {

class AStarStrategicSearch : public AStarType {
public:
    // start.y and goal.y hold their area numbers (0..3).
    void init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float tolerance, const MapPos& boxMin,
              const MapPos& boxMax);

    AStarType* clone() override { return new AStarStrategicSearch(*this); }
    int distanceEstimateToGoal(const MapPos& pos) override;
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override;
    // Move = direction (z + 64, x + 64, z - 64, x - 64) * 4 + target area;
    // the step cost, or mNoPassageCost when not linked or outside the box.
    int newPositionAndCost(const MapPos& from, int move, MapPos& to, int& estimate);
    bool isGoal(SearchNode& node) override;
    int getType() override { return 2; }
    void getStartNode(SearchNode& node) override { node.mPos = mStartPoint; }
    void getGoalNode(SearchNode& node) override { node.mPos = mGoalPoint; }

    MapPos mStartPoint;
    MapPos mGoalPoint;
};

} // namespace vorn::qz::ai
