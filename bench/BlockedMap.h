#pragma once
// PathSearchBench's 1024 x 1024 world for bots (levels 0 to 2, about 15 %
// blocked by rectangles from a fixed seed, its strategic map built), with
// free cells and goals picked from a fixed seed.

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "game/ai/AIBot/tests/PathWorld.h"

namespace benchmap {

namespace mox2 = vorn::mox2;

constexpr int kBits = 10;
constexpr int kSide = 1 << kBits;

// The rectangles of the search benchmark's world, drawn the same way.
inline std::vector<bool> blockedCells()
{
    std::vector<bool> blocked(static_cast<std::size_t>(kSide) * kSide, false);
    std::mt19937 rng(20251219);
    long long count = 0;
    while (count < static_cast<long long>(kSide) * kSide * 15 / 100) {
        const int w = 4 + static_cast<int>(rng() % 37), h = 4 + static_cast<int>(rng() % 37);
        const int x0 = static_cast<int>(rng() % (kSide - w)), z0 = static_cast<int>(rng() % (kSide - h));
        for (int z = z0; z < z0 + h; ++z)
            for (int x = x0; x < x0 + w; ++x)
                if (!blocked[static_cast<std::size_t>(z) * kSide + x]) {
                    blocked[static_cast<std::size_t>(z) * kSide + x] = true;
                    ++count;
                }
    }
    return blocked;
}

// Walks a bot up to the given steps along its path, each position handed
// to moveTo: true when the path is over, reachedEnd telling whether at its
// goal.
template <class MoveTo>
bool walkPath(vorn::qz::ai::BotMain& bot, int steps, bool& reachedEnd, MoveTo moveTo)
{
    reachedEnd = false;
    bool moving = true;
    for (int step = 0; step < steps && moving && !reachedEnd; ++step) {
        bot.updatePath();
        vorn::qz::ai::MapPos pos;
        moving = bot.getNewIntermediatePathPos(reachedEnd, pos);
        if (moving)
            moveTo(mox2::Vec3(static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.z)));
    }
    return reachedEnd || bot.getActivePath()->m_state == vorn::qz::ai::BotMain::Path::None;
}

struct BlockedMap {
    explicit BlockedMap(unsigned engines)
        : cells(blockedCells()),
          map([this](int x, int z) { return cells[static_cast<std::size_t>(z) * kSide + x]; }, engines, kBits)
    {
    }
    bool isFree(int x, int z) const { return !cells[static_cast<std::size_t>(z) * kSide + x]; }
    // A free cell centre at 100 to 300 units from the point, strictly
    // inside (low, high) on both axes.
    mox2::Vec3 goalNear(const mox2::Vec3& from, int low = 8, int high = kSide - 8)
    {
        for (;;) {
            const float angle = static_cast<float>(rng() % 6283) * 1e-3f;
            const float distance = 100.0f + static_cast<float>(rng() % 200);
            const int x = static_cast<int>(from.x + distance * std::cos(angle));
            const int z = static_cast<int>(from.z + distance * std::sin(angle));
            if (x > low && z > low && x < high && z < high && isFree(x, z))
                return mox2::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
        }
    }
    // A free cell in [low, high) on both axes.
    mox2::Vec3 freeCell(int low = 16, int high = kSide - 16)
    {
        for (;;) {
            const int x = low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
            const int z = low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
            if (isFree(x, z))
                return mox2::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
        }
    }

    std::vector<bool> cells;
    bottest::MapWorld map;
    std::mt19937 rng{4242};
};

} // namespace benchmap
