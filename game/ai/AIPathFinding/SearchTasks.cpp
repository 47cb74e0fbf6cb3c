/*
 * Runs path searches as scheduled tasks: init only stores the request, while execute sets up a
 * search type, binds it to the output buffer and count, and schedules the inner search. The area
 * lookup and the whole strategic search take several rounds: they schedule an inner task and then
 * themselves, and read on the next round what the inner task wrote into one of their own members.
 * A task must therefore outlive the inner tasks it schedules. A negative count or area means
 * failure.
 */
#include "game/ai/AIPathFinding/SearchTasks.h"

#include <algorithm>
#include <cstdlib>

#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace vorn::qz::ai {

void SearchRequest::setRequest(Vehicle* vehicle, const MapPos& start, const MapPos& goal, MapPos* output,
                               int maximum, int* countOut)
{
    mVehicle = vehicle;
    mStart = start;
    mGoal = goal;
    mOutput = output;
    mMaximum = maximum;
    mCountOut = countOut;
}

void TaskPlayerMapSearch::init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius,
                               MapPos* output, int maximum, int* countOut, int* levels)
{
    mName = "TaskPlayerMapSearch";
    setRequest(vehicle, start, goal, output, maximum, countOut);
    mGoalRadius = goalRadius;
    mLevels = levels;
}

void TaskPlayerMapSearch::execute()
{
    mType.initNormal(mVehicle, mStart, mGoal, mGoalRadius, -1.0f);
    mType.initSearchBox(mVehicle, mStart, mGoal);
    // The search runs after this method has returned, so the type it is given is a member and not
    // a local.
    mSearch.init(&mType, mOutput, mMaximum, mCountOut, nullptr);
    scheduleTask(&mSearch, 0.0, false);
}

void TaskStrategicPlayerMapSearch::init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, MapPos* output,
                                        int maximum, int* countOut, const MapPos& boxMin, const MapPos& boxMax, float)
{
    mName = "TaskStrategicPlayerMapSearch";
    setRequest(vehicle, start, goal, output, maximum, countOut);
    mBoxMin = boxMin;
    mBoxMax = boxMax;
}

void TaskStrategicPlayerMapSearch::execute()
{
    mType.initStrategic(mVehicle, mStart, mGoal, mBoxMin, mBoxMax);
    mSearch.init(&mType, mOutput, mMaximum, mCountOut, nullptr);
    scheduleTask(&mSearch, 0.0, false);
}

void TaskGetStrategicCellInfoNo::init(Vehicle* vehicle, const MapPos& position, float goalRadius, int* resultOut)
{
    mName = "TaskGetStrategicCellInfoNo";
    mVehicle = vehicle;
    mPosition = position;
    mGoalRadius = goalRadius;
    mResultOut = resultOut;
    if (mResultOut)
        *mResultOut = -1;
    mChosen = -1;
    mTried = 0;
    mInnerResult = -1;
}

void TaskGetStrategicCellInfoNo::execute()
{
    // Entered on the first round, when nothing is chosen, and again after a failed inner search. A
    // count of zero or more leaves mChosen as the answer. mInnerResult is thus still negative
    // whenever a new search is scheduled.
    if (mChosen == -1 || mInnerResult < 0) {
        StrategicMap* map = mVehicle->getStrategicMap();
        const StrategicMap::StrategicCell& record = map->cell(mPosition);
        mChosen = -1;
        int best = 0x100000;
        for (int k = 0; k < 4; ++k) {
            // mTried has one bit per area, so a failed area is not picked again and the rounds end
            // after four searches at most.
            if (!record.isUsed(k) || (mTried & (1u << k)))
                continue;
            MapPos point = map->getPosition(mPosition, k);
            AStarLocalSearch::setHeightOfExtPos(mVehicle, point, false);
            const int dx = std::abs(mPosition.x - point.x), dz = std::abs(mPosition.z - point.z);
            // Offsets of 10 and 3 give (10 - 3) + 23 * 3 = 76; equal estimates keep the lower area
            // number.
            const int estimate = (std::max(dx, dz) - std::min(dx, dz)) + 23 * std::min(dx, dz);
            if (estimate < best) {
                best = estimate;
                mChosen = k;
            }
        }
        if (mChosen != -1) {
            mTried |= 1u << mChosen;
            MapPos point = map->getPosition(mPosition, mChosen);
            AStarLocalSearch::setHeightOfExtPos(mVehicle, point, false);
            // Clearing the low six bits gives the block's corner: x = 200 becomes 192, and the box
            // runs from 192 to 256.
            const MapPos corner{mPosition.x & ~63, 0, mPosition.z & ~63};
            // No path is wanted, only whether one exists, so the output is null and the count goes
            // to mInnerResult.
            mSearch.init(mVehicle, mPosition, point, nullptr, 0, &mInnerResult, corner,
                         MapPos{corner.x + 64, 0, corner.z + 64}, 0.0f);
            scheduleTask(&mSearch, 0.0, false);
            rescheduleThisTask(0.0);
            return;
        }
    }
    // With no area left to try, mChosen is -1 here and that is the result.
    if (mResultOut)
        *mResultOut = mChosen;
}

void TaskStrategicSearch::init(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius,
                               MapPos* output, int maximum, int* countOut, int startArea, int goalArea)
{
    mName = "TaskStrategicSearch";
    setRequest(vehicle, start, goal, output, maximum, countOut);
    mGoalRadius = goalRadius;
    mStartArea = startArea;
    mGoalArea = goalArea;
    mStage = 0;
}

void TaskStrategicSearch::execute()
{
    auto fail = [this] {
        if (mCountOut)
            *mCountOut = -1;
    };
    switch (mStage) {
    case 0:
        if (mStartArea == -1) {
            mLookup.init(mVehicle, mStart, 0.0f, &mStartArea);
            scheduleTask(&mLookup, 0.0, false);
        }
        // The stage moves on before the reschedule, also when the area was given and no lookup
        // ran.
        mStage = 1;
        rescheduleThisTask(0.0);
        return;
    case 1:
        if (mStartArea == -1)
            return fail();
        if (mGoalArea == -1 && mGoalRadius > 64.0f)
            mGoalArea = 0;
        if (mGoalArea == -1) {
            // The lookup task is used a second time; by now the start's area has been read, so
            // init may reset it.
            mLookup.init(mVehicle, mGoal, mGoalRadius, &mGoalArea);
            scheduleTask(&mLookup, 0.0, false);
        }
        mStage = 2;
        rescheduleThisTask(0.0);
        return;
    default: {
        if (mGoalArea == -1)
            return fail();
        MapPos start = mStart, goal = mGoal;
        // From here y carries the area number instead of a height, as in
        // StrategicMap::getPosition.
        start.y = mStartArea;
        goal.y = mGoalArea;
        mType.init(mVehicle, start, goal, mGoalRadius, MapPos{}, MapPos{});
        mSearch.init(&mType, mOutput, mMaximum, mCountOut, nullptr);
        scheduleTask(&mSearch, 0.0, false);
        return;
    }
    }
}

} // namespace vorn::qz::ai
