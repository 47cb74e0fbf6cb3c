#include "game/ai/AIPathFinding/SecondLayerMap.h"

#include "game/ai/AIPathFinding/Bresenham.h"

namespace vorn::qz::ai {

SecondLayerMap::SecondLayerMap(const std::string& name, mox2::geom::ITerrain* terrain, float level1, float level2,
                               float level3, int sizeXBits, int sizeZBits)
    : mLevel1(level1), mLevel2(level2), mLevel3(level3), mName(name + "SecondLevel"), mSizeXBits(sizeXBits),
      mSizeZBits(sizeZBits), mTerrain(terrain),
      mMap(std::make_unique<CellMap>(mName, 0, 2, 6, sizeXBits, sizeZBits))
{
}

int SecondLayerMap::level(float heightAboveGround, bool clear) const
{
    if (clear)
        return 0;
    if (heightAboveGround < mLevel1)
        return 50;
    if (heightAboveGround < mLevel2)
        return 100;
    if (heightAboveGround < mLevel3)
        return 150;
    return 200;
}

void SecondLayerMap::renderLine(int x0, int z0, int x1, int z1, MapBuffer* buffer)
{
    Bresenham<MapBuffer>(buffer).originalLine(x0, z0, x1, z1);
}

} // namespace vorn::qz::ai
