#pragma once
// The task kinds over a vehicle's maps: a box search around a goal, a
// search inside one strategic block, the lookup of a position's strategic
// area by searches, and a whole strategic search whose end areas are looked
// up first. Each schedules its own inner tasks.

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/Scheduler.h"

namespace vorn::qz::ai {

// What a search task is asked: the vehicle, the two ends and where the
// path and its length go.
struct SearchRequest {
    Vehicle* mVehicle = nullptr;
    MapPos mStart, mGoal;
    MapPos* mOutput = nullptr;
    int mMaximum = 0;
    int* mCountOut = nullptr;

    void setRequest(Vehicle* vehicle, const MapPos& start, const MapPos& goal, MapPos* output, int maximum,
                    int* countOut);
};

class TaskPlayerMapSearch : public Task, public SearchRequest {
public:
    // The level array is kept and not used.
    void init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius, MapPos* output,
              int maximum, int* countOut, int* levels);
    void execute() override;
    void done() override {}

    float mGoalRadius = 0.0f;
    int* mLevels = nullptr;
    AStarLocalSearch mType;
    TaskAStarLocalSearch mSearch;
};

class TaskStrategicPlayerMapSearch : public Task, public SearchRequest {
public:
    void init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, MapPos* output, int maximum, int* countOut,
              const MapPos& boxMin, const MapPos& boxMax, float);
    void execute() override;
    void done() override {}

    MapPos mBoxMin, mBoxMax;
    AStarLocalSearch mType;
    TaskAStarStrategicSearch mSearch;
};

// Tries the areas of the position's block nearest first until a search
// inside the block reaches one; the result is that area or -1.
class TaskGetStrategicCellInfoNo : public Task {
public:
    void init(Vehicle* vehicle, const MapPos& position, float goalRadius, int* resultOut);
    void execute() override;

    Vehicle* mVehicle = nullptr;
    MapPos mPosition;
    float mGoalRadius = 0.0f;
    int* mResultOut = nullptr;
    unsigned mTried = 0;
    int mChosen = -1;
    int mInnerResult = -1;
    TaskStrategicPlayerMapSearch mSearch;
};

// Stage 0 looks the start's area up, stage 1 the goal's (area 0 without a
// lookup for a goal radius above 64), stage 2 hands over to the search.
class TaskStrategicSearch : public Task, public SearchRequest {
public:
    // An area of -1 is looked up.
    void init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius, MapPos* output,
              int maximum, int* countOut, int startArea, int goalArea);
    void execute() override;
    void done() override {}

    float mGoalRadius = 0.0f;
    int mStartArea = -1;
    int mGoalArea = -1;
    int mStage = 0;
    AStarStrategicSearch mType;
    TaskAStarStrategicSearch mSearch;
    TaskGetStrategicCellInfoNo mLookup;
};

} // namespace vorn::qz::ai
