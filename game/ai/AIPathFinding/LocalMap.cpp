#include "game/ai/AIPathFinding/LocalMap.h"

#include <string>

namespace vorn::qz::ai {

void LocalMap::MapBuffer::set(int x, int z, bool value)
{
    const unsigned bit = static_cast<unsigned>(x + z * width);
    if (value)
        bits.setBit(bit);
    else
        bits.unSetBit(bit);
}

void LocalMap::MapBuffer::paintBrush(int x, int z, const Brush& brush, bool value)
{
    const int left = x - static_cast<int>(brush.width) / 2;
    const int top = z - static_cast<int>(brush.height) / 2;
    for (unsigned j = 0; j < brush.height; ++j) {
        const int bz = top + static_cast<int>(j);
        if (bz < 0 || bz >= height)
            continue;
        for (unsigned i = 0; i < brush.width; ++i) {
            const int bx = left + static_cast<int>(i);
            if (bx < 0 || bx >= width || !brush.isSet(i, j))
                continue;
            set(bx, bz, value);
        }
    }
}

bool LocalMap::MapRenderer::plot(int x, int z)
{
    if (brush)
        buffer->paintBrush(x, z, *brush, set);
    else if (x >= 0 && z >= 0 && x < buffer->width && z < buffer->height)
        buffer->set(x, z, set);
    return true;
}

LocalMap::LocalMap(const std::string& name, mox2::geom::ITerrain* terrain, bool waterMap, float waterDepth,
                   float maxSlopeDegrees, unsigned minLevel, unsigned maxLevel, int sizeXBits, int sizeZBits)
    : mName(name), mGridBitsX(static_cast<std::uint32_t>(sizeXBits)),
      mGridBitsZ(static_cast<std::uint32_t>(sizeZBits)), mWaterMap(waterMap), mWaterDepth(waterDepth),
      mMaxSlope(maxSlopeDegrees * 0.017453292f), mMinLevel(minLevel), mMaxLevel(maxLevel), mTerrain(terrain),
      mLevels(maxLevel + 1)
{
    for (unsigned i = minLevel; i <= maxLevel; ++i) {
        const int level = static_cast<int>(i);
        mLevels[i] = std::make_unique<CellMap>(name + "Level" + std::to_string(i) + "Map", level, 0, level + 6,
                                               sizeXBits, sizeZBits);
    }
}

LocalMap::~LocalMap()
{
    delete mObjectBuffer;
    delete mConvexBuffer;
    delete mSamplingBuffer;
}

CellMap* LocalMap::getLevelMap(int level) const
{
    if (level < 0 || static_cast<unsigned>(level) > mMaxLevel)
        return nullptr;
    return mLevels[static_cast<std::size_t>(level)].get();
}

namespace {

template <typename Op>
bool eachLevel(const std::vector<std::unique_ptr<CellMap>>& levels, unsigned minLevel, unsigned maxLevel, Op&& op)
{
    for (unsigned i = minLevel; i <= maxLevel; ++i)
        if (!levels[i] || !op(*levels[i]))
            return false;
    return true;
}

} // namespace

bool LocalMap::loadRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.loadRawFile(dir); });
}

bool LocalMap::saveRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.saveRawFile(dir); });
}

bool LocalMap::save8BitRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.save8BitRawFile(dir); });
}

bool LocalMap::load8BitRawFile(const std::string& dir)
{
    return eachLevel(mLevels, mMinLevel, mMaxLevel, [&](CellMap& map) { return map.load8BitRawFile(dir); });
}

bool LocalMap::loadEdited8BitRawFiles(const std::string& dir)
{
    CellMap* levelZero = getLevelMap(0);
    if (!levelZero || !levelZero->load8BitRawFile(dir))
        return false;
    for (unsigned k = 1; k <= mMaxLevel; ++k)
        if (!createLODAIMap(static_cast<int>(k)))
            return false;
    return true;
}

bool LocalMap::createLODAIMap(int level)
{
    CellMap* map = getLevelMap(level);
    if (!map || !getLevelMap(level - 1))
        return false;
    map->unPack(MapPos{}, MapPos{});
    buildLevelFromBelow(level);
    return true;
}

void LocalMap::buildLevelFromBelow(int level)
{
    CellMap& map = *mLevels[static_cast<std::size_t>(level)];
    const CellMap& below = *mLevels[static_cast<std::size_t>(level - 1)];
    const int step = 1 << level;
    const int half = step >> 1;
    const int sizeX = 1 << mGridBitsX;
    const int sizeZ = 1 << mGridBitsZ;
    for (int z = 0; z < sizeZ; z += step)
        for (int x = 0; x < sizeX; x += step) {
            const bool blocked = below.getPixel(MapPos{x, 0, z}) || below.getPixel(MapPos{x + half, 0, z}) ||
                                 below.getPixel(MapPos{x, 0, z + half}) ||
                                 below.getPixel(MapPos{x + half, 0, z + half});
            map.setPixel(MapPos{x, 0, z}, blocked ? 1u : 0u);
        }
}

} // namespace vorn::qz::ai
