/*
 * Forwards a vehicle's map questions to its local map and keeps one cost per level; without a
 * local map, lookups give null, the parameters are zero and the maximum level equals the minimum.
 */
#include "game/ai/AIPathFinding/Vehicle.h"

#include "game/ai/AIPathFinding/LocalMap.h"

namespace vorn::qz::ai {

Vehicle::Vehicle(LocalMap* localMap, int id, int minLevel)
    : mLocalMap(localMap), mId(id), mMinLevel(minLevel),
      mMaxLevel(localMap ? static_cast<int>(localMap->getMaxLevel()) : minLevel)
{
    // With maximum level 2 the costs are 2, 1, 0; levels below the minimum get entries too, so the
    // index is the level.
    for (int k = 0; k <= mMaxLevel; ++k)
        mLevelCosts.push_back(static_cast<unsigned>(mMaxLevel - k));
}

CellMap* Vehicle::getMinLevelMap() const { return getLevelMap(mMinLevel); }

CellMap* Vehicle::getLevelMap(int level) const { return mLocalMap ? mLocalMap->getLevelMap(level) : nullptr; }

void Vehicle::setLocalLevelCost(const std::vector<unsigned>& costs)
{
    for (std::size_t i = 0; i < costs.size() && i < mLevelCosts.size(); ++i)
        mLevelCosts[i] = costs[i];
}

void Vehicle::getParameters(float& maxSlope, float& waterDepth, float& pixelSize) const
{
    maxSlope = mLocalMap ? mLocalMap->getMaxSlope() : 0.0f;
    waterDepth = mLocalMap ? mLocalMap->getWaterDepth() : 0.0f;
    pixelSize = mLocalMap ? static_cast<float>(1 << mMinLevel) : 0.0f;
}

} // namespace vorn::qz::ai
