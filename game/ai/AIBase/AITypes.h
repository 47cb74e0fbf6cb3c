#pragma once
// Small types every AI library shares: radio message kinds, a bot's level of
// detail, combat strength types, path-finding map positions and the 32-bit
// handles of the AI's knowledge records. Each enumeration comes from a list
// of its names with their numbers, which the console's text forms read too.

#include <cstdint>

#include "core/math/FloatToInt.h"

namespace vorn::qz::menu {

// The kind of a radio message, 0 to 94; every per-kind table has
// RMNumberOfRadioMessages entries.
#define AI_RADIO_MESSAGES(X)                                                                                  \
    X(RMRoger, 1) X(RMNegative, 2) X(RMPickup, 8) X(RMReinforcement, 9) X(RMSupportAirstrike, 15)             \
    X(RMSupportRiver, 16) X(RMFighterSpotted, 22) X(RMTroopsSpotted, 23) X(RMSniperSpotted, 24)               \
    X(RMArmorSpotted, 25) X(RMArtillerySpotted, 26) X(RMShipSpotted, 27) X(RMControlPoint1, 36)               \
    X(RMControlPoint2, 37) X(RMControlPoint3, 38) X(RMControlPoint4, 39) X(RMControlPoint5, 40)               \
    X(RMControlPoint6, 41) X(RMControlPoint7, 42) X(RMLocalRoger, 71) X(RMLocalNegative, 72) X(RMIAttack, 73) \
    X(RMIDefend, 74) X(RMLocalWait, 82) X(RMLocalFire, 83) X(RMLocalCeaseFire, 84) X(RMLocalTakeCover, 85)    \
    X(RMLocalBailOut, 86) X(RMLocalCoverMe, 87) X(RMLocalHoldPosition, 88) X(RMLocalFallBack, 90)             \
    X(RMLocalStickTogether, 91) X(RMLocalFollowMe, 92) X(RMLocalGo, 93) X(RMNumberOfRadioMessages, 95)

enum RadioMessage : int {
#define AI_RADIO_MESSAGE(name, number) name = number,
    AI_RADIO_MESSAGES(AI_RADIO_MESSAGE)
#undef AI_RADIO_MESSAGE
};

} // namespace vorn::qz::menu

namespace vorn::qz::ai {

#define AI_BOT_LOD_LEVELS(X) X(BLLFull, 0) X(BLLMedium, 1) X(BLLLight, 2) X(BLLNone, 3)

enum BotLodLevel : int {
#define AI_BOT_LOD_LEVEL(name, number) name = number,
    AI_BOT_LOD_LEVELS(AI_BOT_LOD_LEVEL)
#undef AI_BOT_LOD_LEVEL
};

// Index of every strength table; CSTNumberOfTypes also stands for "All".
#define AI_COMBAT_STRENGTH_TYPES(X)                                                               \
    X(CSTInfantry, 0) X(CSTLightArmour, 1) X(CSTHeavyArmour, 2) X(CSTNavalArmour, 3) X(CSTAir, 4) \
    X(CSTStructure, 5) X(CSTNumberOfTypes, 6)

enum CombatStrengthType : int {
#define AI_COMBAT_STRENGTH_TYPE(name, number) name = number,
    AI_COMBAT_STRENGTH_TYPES(AI_COMBAT_STRENGTH_TYPE)
#undef AI_COMBAT_STRENGTH_TYPE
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
        return {mox2::clampedInt<std::int32_t>(wx * mInvScaleX), mox2::clampedInt<std::int32_t>(wy * mInvScaleY),
                mox2::clampedInt<std::int32_t>(wz * mInvScaleZ)};
    }
};

// A knowledge record is reached only through a handle of its pool: the low
// 16 bits are the slot (0: none), the high 16 bits its generation.
using AIHandle = std::uint32_t;
inline constexpr AIHandle kNoHandle = 0xFFFFFFFFu;

} // namespace vorn::qz::ai
