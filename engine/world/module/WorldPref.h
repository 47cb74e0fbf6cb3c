#pragma once
// The world's process-wide values: the round clock the server game advances
// each simulated tick, and the map size the level's world-size setting gives.

#include <cstdint>

namespace vorn::mox2 {

struct WorldPref {
    // Ticks simulated in the running round; travels in every ghost section.
    static inline std::uint32_t mTickCount = 0;
    // Seconds of the running round: the tick count over the simulation rate.
    static inline double mWorldTime = 0.0;
    static inline float mWorldMapSizeX = 4096.0f;
    static inline float mWorldMapSizeZ = 4096.0f;
    static inline std::int32_t mWorldMapIntSizeX = 4096;
    static inline std::int32_t mWorldMapIntSizeZ = 4096;
};

} // namespace vorn::mox2
