#include "engine/GeomPatchTerrain/UnderGrowthManager.h"

#include <cmath>

namespace vorn::mox2::geom {

UnderGrowthManager::UnderGrowthManager()
{
    materialMapFilename = "level/growth/underGrowthMap";
    patchesPerSide = 10;
    UnderGrowthManager::setViewDistance(70.0f);
}

void UnderGrowthManager::setViewDistance(float v)
{
    // The same value again (NaN never is) changes nothing; 0 or less would
    // leave no patch.
    if (v == viewDistance || !(v > 0.0f))
        return;
    GrowthManager::setViewDistance(v);
    patchSize = static_cast<float>(tileSide / std::floor(static_cast<double>(tileSide) / patchSize));
    patchesDirty = true;
}

void UnderGrowthManager::setDensityScale(float v)
{
    if (v == densityScale)
        return;
    GrowthManager::setDensityScale(v);
    patchesDirty = true;
}

} // namespace vorn::mox2::geom
