#pragma once
// Small types every AI library shares: radio message kinds, a bot's level of
// detail, combat strength types, path-finding map positions and the 32-bit
// handles of the AI's knowledge records.

#include <cstdint>

namespace vorn::qz::menu {

// The kind of a radio message, 0 to 94; every per-kind table has
// RMNumberOfRadioMessages entries.
enum RadioMessage : int {
    RMRoger = 1,
    RMNegative = 2,
    RMPickup = 8,
    RMReinforcement = 9,
    RMSupportAirstrike = 15,
    RMSupportRiver = 16,
    RMFighterSpotted = 22,
    RMTroopsSpotted = 23,
    RMSniperSpotted = 24,
    RMArmorSpotted = 25,
    RMArtillerySpotted = 26,
    RMShipSpotted = 27,
    RMControlPoint1 = 36,
    RMControlPoint2 = 37,
    RMControlPoint3 = 38,
    RMControlPoint4 = 39,
    RMControlPoint5 = 40,
    RMControlPoint6 = 41,
    RMControlPoint7 = 42,
    RMLocalRoger = 71,
    RMLocalNegative = 72,
    RMIAttack = 73,
    RMIDefend = 74,
    RMLocalWait = 82,
    RMLocalFire = 83,
    RMLocalCeaseFire = 84,
    RMLocalTakeCover = 85,
    RMLocalBailOut = 86,
    RMLocalCoverMe = 87,
    RMLocalHoldPosition = 88,
    RMLocalFallBack = 90,
    RMLocalStickTogether = 91,
    RMLocalFollowMe = 92,
    RMLocalGo = 93,
    RMNumberOfRadioMessages = 95,
};

} // namespace vorn::qz::menu

namespace vorn::qz::ai {

enum BotLodLevel : int {
    BLLFull = 0,
    BLLMedium = 1,
    BLLLight = 2,
    BLLNone = 3,
};

// Index of every strength table; CSTNumberOfTypes also stands for "All".
enum CombatStrengthType : int {
    CSTInfantry = 0,
    CSTLightArmour = 1,
    CSTHeavyArmour = 2,
    CSTNavalArmour = 3,
    CSTAir = 4,
    CSTStructure = 5,
    CSTNumberOfTypes = 6,
};

// A cell of a path-finding map: x, the map level y, and z. The statics are
// the one grid every path-finding map shares, set by the AI main object from
// the world size; y is never bounded.
struct MapPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    static std::int32_t mSizeXInBits, mSizeYInBits, mSizeZInBits;
    static std::int32_t mSizeX, mSizeZ, mMaskX, mMaskZ;
    static float mScaleX, mScaleY, mScaleZ;
    static float mInvScaleX, mInvScaleY, mInvScaleZ;

    static void setSizeInBits(int xBits, int yBits, int zBits);
    static void setScale(float sx, float sy, float sz);
    // An empty range (low == high) bounds nothing.
    bool isInside(int value, int low, int high) const { return low == high || (low <= value && value < high); }
    // Inside the grid: 0 <= x < mSizeX and 0 <= z < mSizeZ (an unset grid
    // holds nothing).
    bool isInsideGrid() const
    {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(mSizeX) &&
               static_cast<std::uint32_t>(z) < static_cast<std::uint32_t>(mSizeZ);
    }
    // A world position in map units, each component truncated toward zero.
    static MapPos fromWorld(float wx, float wy, float wz)
    {
        return {static_cast<std::int32_t>(wx * mInvScaleX), static_cast<std::int32_t>(wy * mInvScaleY),
                static_cast<std::int32_t>(wz * mInvScaleZ)};
    }
};

// A knowledge record is reached only through a handle of its pool: the low
// 16 bits are the slot (0: none), the high 16 bits its generation.
using AIHandle = std::uint32_t;
inline constexpr AIHandle kNoHandle = 0xFFFFFFFFu;

} // namespace vorn::qz::ai
