#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

// Unset grid: no bits, so nothing is inside it until the AI main object sets it.
std::int32_t MapPos::mSizeXInBits = 0;
std::int32_t MapPos::mSizeYInBits = 0;
std::int32_t MapPos::mSizeZInBits = 0;
std::int32_t MapPos::mSizeX = 0;
std::int32_t MapPos::mSizeZ = 0;
std::int32_t MapPos::mMaskX = -1;
std::int32_t MapPos::mMaskZ = -1;
float MapPos::mScaleX = 1.0f;
float MapPos::mScaleY = 1.0f;
float MapPos::mScaleZ = 1.0f;
float MapPos::mInvScaleX = 1.0f;
float MapPos::mInvScaleY = 1.0f;
float MapPos::mInvScaleZ = 1.0f;

namespace {

// 2^bits for the grid's sane range; outside it the axis has no cells.
std::int32_t sizeOf(int bits) { return bits >= 0 && bits <= 30 ? std::int32_t{1} << bits : 0; }

} // namespace

void MapPos::setSizeInBits(int xBits, int yBits, int zBits)
{
    mSizeXInBits = xBits;
    mSizeYInBits = yBits;
    mSizeZInBits = zBits;
    mSizeX = sizeOf(xBits);
    mMaskX = mSizeX - 1;
    mSizeZ = sizeOf(zBits);
    mMaskZ = mSizeZ - 1;
}

void MapPos::setScale(float sx, float sy, float sz)
{
    mScaleX = sx;
    mScaleY = sy;
    mScaleZ = sz;
    mInvScaleX = 1.0f / sx;
    mInvScaleY = 1.0f / sy;
    mInvScaleZ = 1.0f / sz;
}

} // namespace vorn::qz::ai
