#pragma once
// The search over one vehicle's level pyramid: nodes are free squares of
// any level from the vehicle's minimum to its maximum, so open ground is
// crossed in a few large steps and narrow places in many small ones. Costs
// and estimates are in sixteenths of a cell step. Four kinds:
// 0 normal, 1 restricted (circles forbidden, a start inside one moved out),
// 2 strategic (kept inside a box, tolerance 2), 3 search box (the largest
// free rectangle around a position; succeeds only when the start lies in
// it). A node carries its square's centre and, in the y slot, the terrain
// height there as float bits (heightOf, withHeight).

#include <utility>
#include <vector>

#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/CellMap.h"

namespace vorn::qz::ai {

class LocalMap;

class AStarLocalSearch : public AStarType {
public:
    // An octagon around a cell: |dx| < radius, |dz| < radius and
    // |dx| + |dz| < diagonal.
    struct Restriction {
        int mX = 0, mZ = 0, mRadius = 0, mDiagonal = 0;
        bool contains(int x, int z) const;
    };
    using Circles = std::vector<std::pair<mox2::Pos2, float>>;

    AStarLocalSearch();

    void initNormal(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius, float);
    // False when the goal lies inside a circle shrunk by the goal radius. A
    // start inside a circle moves to a free place outside all of them,
    // written back into start.
    bool initRestrictedNormal(Vehicle* vehicle, MapPos& start, const MapPos& goal, const Circles& circles,
                              float goalRadius, float);
    void initStrategic(Vehicle* vehicle, const MapPos& start, const MapPos& goal, const MapPos& boxMin,
                       const MapPos& boxMax);
    void initSearchBox(Vehicle* vehicle, const MapPos& start, const MapPos& around);
    // No work when pos is the position of the last box.
    void initSearchBox(Vehicle* vehicle, const MapPos& pos);
    void getSearchBox(MapPos& min, MapPos& max) const
    {
        min = mSearchBox[0];
        max = mSearchBox[1];
    }

    // The free rectangle around pos, grown by one square; false when pos is
    // free at no level.
    static bool getSearchBox(Vehicle* vehicle, const MapPos& pos, MapPos& min, MapPos& max);
    // The coarsest level whose square at pos is free (pos moved to its
    // centre, y 0), or -1 with pos unchanged.
    static int getLevel(Vehicle* vehicle, MapPos& pos) { return getLandLevel(vehicle, pos); }
    static int getLandLevel(Vehicle* vehicle, MapPos& pos);
    // pos.y = the terrain height in map units, truncated.
    static void setHeightOfExtPos(Vehicle* vehicle, MapPos& pos, bool);
    static float heightOf(const MapPos& pos);
    static MapPos withHeight(MapPos pos, float height);

    bool resolveStartPositionAgainstConstraints(const Circles& circles);

    AStarType* clone() override { return new AStarLocalSearch(*this); }
    int distanceEstimateToGoal(const MapPos& pos) override;
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override;
    bool isGoal(SearchNode& node) override;
    int getType() override { return 1; }
    void getStartNode(SearchNode& node) override;
    void getGoalNode(SearchNode& node) override;

    MapPos mExactGoal;
    MapPos mGoalCorner;
    int mStartLevel = -1;
    int mGoalLevel = -1;
    int mGoalCellNo = -1;
    int mDiagonalRadius = 0;
    MapPos mBox[2];
    MapPos mSearchBox[2];
    MapPos mBoxCenter{-1, -1, -1};
    int mKind = 0;
    bool mBoxActive = false;
    SearchNode** mOutNodes = nullptr;
    float* mOutCosts = nullptr;
    int mOutCount = 0;
    const SearchNode* mCurrent = nullptr;
    std::vector<Restriction> mRestrictions;

private:
    void initCommon(Vehicle* vehicle, const MapPos& start, const MapPos& goal, int kind);
};

} // namespace vorn::qz::ai
