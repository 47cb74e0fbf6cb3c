#include "game/ai/AIPathFinding/AStarLocalSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>

#include "core/math/FloatToInt.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/SearchClones.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace vorn::qz::ai {

namespace {

constexpr float kSqrt2 = 1.41421f;
constexpr int kResolveRings = 100;
constexpr int kBoxAttempts = 32;

float terrainHeight(int x, int z)
{
    const mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    return terrain ? terrain->getHeight(static_cast<float>(x) * MapPos::mScaleX, static_cast<float>(z) * MapPos::mScaleZ)
                   : 0.0f;
}

bool onMap(int x, int z) { return (x & ~MapPos::mMaskX) == 0 && (z & ~MapPos::mMaskZ) == 0; }

// At level 0 the cell itself; without a branch, as the walk goes up and
// down the levels.
int centreOf(int corner, int level) { return corner + ((1 << level) >> 1); }

bool freeAt(const Vehicle* vehicle, int level, int x, int z)
{
    if (!onMap(x, z))
        return false;
    const CellMap* map = vehicle->getLevelMap(level);
    return map && map->pixel(x, z) == 0;
}

// The vehicle's kept blocked bits while they are those of its maps as they
// are now; null when they are not.
Vehicle::MapsKey mapsKeyOf(const Vehicle* vehicle)
{
    return {CellMap::edits(), vehicle->getLocalMap(), vehicle->getMinLevel(), vehicle->getMaxLevel(),
            MapPos::mMaskX, MapPos::mMaskZ};
}

const Vehicle::LevelCache* keptLevels(const Vehicle* vehicle)
{
    const Vehicle::LevelCache& c = vehicle->mLevelCache;
    return c.key == mapsKeyOf(vehicle) ? &c : nullptr;
}

// Once for every change of the maps: apart from the callers' own code.
[[gnu::noinline]] void takeLevels(const Vehicle* vehicle)
{
    Vehicle::LevelCache& cache = vehicle->mLevelCache;
    const int minLevel = vehicle->getMinLevel();
    const int maxLevel = vehicle->getMaxLevel();
    const int low = std::max(minLevel, 0);
    const int high = std::min(maxLevel, static_cast<int>(std::size(cache.blocked)) - 1);
    const int maskX = MapPos::mMaskX, maskZ = MapPos::mMaskZ;
    const LocalMap* local = vehicle->getLocalMap();
    bool covered = low == minLevel && high == maxLevel;
    for (int l = low; l <= high; ++l) {
        const CellMap* map = local ? local->getLevelMap(l) : nullptr; // Vehicle::getLevelMap
        CellMap::Blocked& b = cache.blocked[l];
        b = map ? map->blocked() : CellMap::Blocked::everywhere();
        covered &= (b.extentX > maskX) & (b.extentZ > maskZ);
    }
    cache.covered = covered;
    cache.key = mapsKeyOf(vehicle);
}

// The largest free rectangle around pos at the coarsest level free there,
// grown by one square (AStarLocalSearch::getSearchBox). min and max are
// written only when some level is free at pos.
struct FoundBox {
    bool written = false;
    bool found = false;
    MapPos min, max;
};

FoundBox searchBoxAt(Vehicle* vehicle, const MapPos& pos)
{
    FoundBox out;
    MapPos centre = pos;
    const int level = AStarLocalSearch::getLevel(vehicle, centre);
    if (level < 0)
        return out;
    const int s = 1 << level;
    // The kept bits answer as freeAt does, one load a square.
    const bool kept = level < static_cast<int>(std::size(vehicle->mLevelCache.blocked));
    if (kept && !keptLevels(vehicle))
        takeLevels(vehicle);
    const CellMap::Blocked* bits = kept ? &vehicle->mLevelCache.blocked[level] : nullptr;
    auto free = [&](int x, int z) { return bits ? onMap(x, z) && !bits->at(x, z) : freeAt(vehicle, level, x, z); };
    auto stripFree = [&](int x0, int z0, int x1, int z1) {
        for (int z = z0; z < z1; z += s)
            for (int x = x0; x < x1; x += s)
                if (!free(x, z))
                    return false;
        return true;
    };
    MapPos bestMin, bestMax;
    long long bestArea = -1;
    for (int trial = 0; trial < 4; ++trial) {
        MapPos lo{pos.x & -s, 0, pos.z & -s};
        MapPos hi{lo.x + s, 0, lo.z + s};
        bool blocked[4] = {false, false, false, false};
        int dir = trial;
        for (int attempt = 0; attempt < kBoxAttempts; ++attempt) {
            if (blocked[0] && blocked[1] && blocked[2] && blocked[3])
                break;
            while (blocked[dir])
                dir = (dir + 1) & 3;
            bool grown = false;
            switch (dir) {
            case 0:
                if ((grown = stripFree(lo.x, hi.z, hi.x, hi.z + s)))
                    hi.z += s;
                break;
            case 1:
                if ((grown = stripFree(hi.x, lo.z, hi.x + s, hi.z)))
                    hi.x += s;
                break;
            case 2:
                if ((grown = stripFree(lo.x, lo.z - s, hi.x, lo.z)))
                    lo.z -= s;
                break;
            default:
                if ((grown = stripFree(lo.x - s, lo.z, lo.x, hi.z)))
                    lo.x -= s;
                break;
            }
            blocked[dir] = !grown;
            dir = (dir + 1) & 3;
        }
        const long long area = static_cast<long long>(hi.x - lo.x) * (hi.z - lo.z);
        if (area > bestArea) {
            bestArea = area;
            bestMin = lo;
            bestMax = hi;
        }
    }
    out.written = true;
    out.min = MapPos{bestMin.x - s, 0, bestMin.z - s};
    out.max = MapPos{bestMax.x + s, 0, bestMax.z + s};
    out.found = out.max.x > out.min.x && out.max.z > out.min.z;
    return out;
}

// std::lround without the library call: the truncation and the fraction
// left over are exact below 2^23 (the same as std::lround for every float
// there, checked for all of them).
long roundHalfAway(float v)
{
    if (!(std::fabs(v) < 8388608.0f))
        return std::lround(v);
    const int t = static_cast<int>(v);
    const float fraction = v - static_cast<float>(t);
    return static_cast<long>(t) + (fraction >= 0.5f ? 1 : fraction <= -0.5f ? -1 : 0);
}

// The near and far parameters of the line a + t d through a circle of
// radius r around the origin; false when it misses or lies behind.
bool raySphereIntersection(float ax, float az, float dx, float dz, float r, float& t1, float& t2)
{
    const float b = 2.0f * (ax * dx + az * dz);
    const float disc = b * b - 4.0f * (ax * ax + az * az - r * r);
    if (!(disc > 0.0f))
        return false;
    const float root = std::sqrt(disc);
    t2 = (root - b) / 2.0f;
    if (!(t2 > 0.0f))
        return false;
    t1 = (-b - root) / 2.0f;
    return true;
}

} // namespace

bool AStarLocalSearch::Restriction::contains(int x, int z) const
{
    const int dx = std::abs(x - mX);
    const int dz = std::abs(z - mZ);
    return dx < mRadius && dz < mRadius && dx + dz < mDiagonal;
}

AStarLocalSearch::AStarLocalSearch() = default;

float AStarLocalSearch::heightOf(const MapPos& pos)
{
    float h;
    std::memcpy(&h, &pos.y, sizeof h);
    return h;
}

MapPos AStarLocalSearch::withHeight(MapPos pos, float height)
{
    std::memcpy(&pos.y, &height, sizeof height);
    return pos;
}

void AStarLocalSearch::initCommon(Vehicle* vehicle, const MapPos& start, const MapPos& goal, int kind)
{
    mVehicle = vehicle;
    mKind = kind;
    mMaxExpansions = 16382;
    mMaxSuccessors = 4 << (vehicle->getMaxLevel() - vehicle->getMinLevel());
    mStart = start;
    mGoal = goal;
    mExactGoal = goal;
    mStartLevel = mGoalLevel = -1;
    mBoxActive = false;
}

void AStarLocalSearch::initNormal(Vehicle* vehicle, const MapPos& start, const MapPos& goal, float goalRadius, float)
{
    initCommon(vehicle, start, goal, 0);
    mTolerance = mox2::clampedInt<int>(std::floor(goalRadius));
    mDiagonalRadius = mox2::clampedInt<int>(std::floor(goalRadius * kSqrt2));
}

bool AStarLocalSearch::initRestrictedNormal(Vehicle* vehicle, MapPos& start, const MapPos& goal,
                                            const Circles& circles, float goalRadius, float unused)
{
    initNormal(vehicle, start, goal, goalRadius, unused);
    mKind = 1;
    mRestrictions.clear();
    bool startInside = false;
    for (const auto& [centre, radius] : circles) {
        Restriction r;
        r.mX = mox2::clampedInt<int>(centre.x + 0.5f);
        r.mZ = mox2::clampedInt<int>(centre.y + 0.5f);
        const float shrunk = radius - goalRadius;
        if (std::floor(shrunk) > 0.0f) {
            const Restriction goalTest{r.mX, r.mZ, mox2::clampedInt<int>(shrunk),
                                       mox2::clampedInt<int>(std::floor(shrunk * kSqrt2))};
            if (goalTest.contains(goal.x, goal.z))
                return false;
        }
        r.mRadius = mox2::clampedInt<int>(std::floor(radius));
        r.mDiagonal = mox2::clampedInt<int>(std::floor(kSqrt2 * radius));
        mRestrictions.push_back(r);
        startInside = startInside || r.contains(start.x, start.z);
    }
    if (startInside && resolveStartPositionAgainstConstraints(circles))
        start = mStart;
    return true;
}

void AStarLocalSearch::initStrategic(Vehicle* vehicle, const MapPos& start, const MapPos& goal, const MapPos& boxMin,
                                     const MapPos& boxMax)
{
    initCommon(vehicle, start, goal, 2);
    mTolerance = 2;
    mDiagonalRadius = 2;
    mBox[0] = boxMin;
    mBox[1] = boxMax;
    mBoxActive = true;
    StrategicMap* strategic = vehicle->getStrategicMap();
    mGoalCellNo = strategic ? strategic->getStrategicCellInfoNo(goal) : -1;
}

void AStarLocalSearch::initSearchBox(Vehicle* vehicle, const MapPos& start, const MapPos& around)
{
    initCommon(vehicle, start, around, 3);
    mTolerance = 0;
    mDiagonalRadius = 0;
    mMaxSuccessors = 8;
    mMaxExpansions = 8192;
    mBoxCenter = around;
    MapPos min, max;
    if (getSearchBox(vehicle, around, min, max)) {
        mSearchBox[0] = min;
        mSearchBox[1] = max;
    }
    mBox[0] = mSearchBox[0];
    mBox[1] = mSearchBox[1];
    mBoxActive = true;
}

void AStarLocalSearch::initSearchBox(Vehicle* vehicle, const MapPos& pos)
{
    if (pos.x == mBoxCenter.x && pos.y == mBoxCenter.y && pos.z == mBoxCenter.z)
        return;
    initSearchBox(vehicle, pos, pos);
}

int AStarLocalSearch::getLandLevel(Vehicle* vehicle, MapPos& pos)
{
    // The kept bits say what the pixels say, and a search reads them next.
    const Vehicle::LevelCache* kept = keptLevels(vehicle);
    for (int level = vehicle->getMaxLevel(); level >= vehicle->getMinLevel(); --level) {
        const int mask = -(1 << level);
        const bool free = kept && level >= 0 && level < static_cast<int>(std::size(kept->blocked))
                              ? onMap(pos.x, pos.z) && !kept->blocked[level].at(pos.x, pos.z)
                              : freeAt(vehicle, level, pos.x, pos.z);
        if (free) {
            pos = MapPos{centreOf(pos.x & mask, level), 0, centreOf(pos.z & mask, level)};
            return level;
        }
    }
    return -1;
}

void AStarLocalSearch::setHeightOfExtPos(Vehicle*, MapPos& pos, bool)
{
    pos.y = static_cast<int>(terrainHeight(pos.x, pos.z) * MapPos::mInvScaleY);
}

bool AStarLocalSearch::getSearchBox(Vehicle* vehicle, const MapPos& pos, MapPos& min, MapPos& max)
{
    // A box depends on the position's cell and the maps alone.
    Vehicle::BoxCache& memo = vehicle->mBoxCache;
    const Vehicle::MapsKey key = mapsKeyOf(vehicle);
    if (!(memo.key == key)) {
        memo.key = key;
        memo.used = memo.next = 0;
    }
    const Vehicle::BoxCache::Entry* hit = nullptr;
    for (unsigned i = 0; i < memo.used && !hit; ++i)
        if (memo.entries[i].x == pos.x && memo.entries[i].z == pos.z)
            hit = &memo.entries[i];
    if (!hit) {
        const FoundBox box = searchBoxAt(vehicle, pos);
        Vehicle::BoxCache::Entry& e = memo.entries[memo.next];
        memo.next = (memo.next + 1) % std::size(memo.entries);
        if (memo.used < std::size(memo.entries))
            ++memo.used;
        e = {pos.x, pos.z, box.written, box.found, box.min, box.max};
        hit = &e;
    }
    if (hit->written) {
        min = hit->min;
        max = hit->max;
    }
    return hit->found;
}

bool AStarLocalSearch::resolveStartPositionAgainstConstraints(const Circles& circles)
{
    const int s = 1 << mVehicle->getMinLevel();
    int lo[2] = {mStart.x & -s, mStart.z & -s};
    int hi[2] = {lo[0], lo[1]};
    const int size[2] = {MapPos::mSizeX, MapPos::mSizeZ};
    bool blocked[4] = {false, false, false, false}; // low x, high x, low z, high z
    auto outside = [&](int x, int z) {
        for (const Restriction& r : mRestrictions)
            if (r.contains(x, z))
                return false;
        return true;
    };
    std::list<MapPos> candidates;
    auto collect = [&](int x, int z) {
        if (freeAt(mVehicle, mVehicle->getMinLevel(), x, z) && outside(x, z))
            candidates.push_front(MapPos{x, 0, z});
    };
    for (int round = 0; round < kResolveRings && candidates.empty(); ++round) {
        if (blocked[0] && blocked[1] && blocked[2] && blocked[3])
            break;
        for (int axis = 0; axis < 2; ++axis) {
            if (!blocked[2 * axis]) {
                if (lo[axis] - s < 0)
                    blocked[2 * axis] = true;
                else
                    lo[axis] -= s;
            }
            if (!blocked[2 * axis + 1]) {
                if (hi[axis] + s >= size[axis])
                    blocked[2 * axis + 1] = true;
                else
                    hi[axis] += s;
            }
        }
        if (!blocked[0])
            for (int z = lo[1]; z <= hi[1]; z += s)
                collect(lo[0], z);
        if (!blocked[1])
            for (int z = lo[1]; z <= hi[1]; z += s)
                collect(hi[0], z);
        if (!blocked[2])
            for (int x = lo[0]; x <= hi[0]; x += s)
                collect(x, lo[1]);
        if (!blocked[3])
            for (int x = lo[0]; x <= hi[0]; x += s)
                collect(x, hi[1]);
    }
    // A candidate is dropped when the line to it enters a circle or leaves
    // the circle around the start through its far side.
    const float sx = static_cast<float>(mStart.x), sz = static_cast<float>(mStart.z);
    candidates.remove_if([&](const MapPos& c) {
        float dx = static_cast<float>(c.x) - sx, dz = static_cast<float>(c.z) - sz;
        const float q = std::sqrt(dx * dx + dz * dz);
        if (q > 0.0f) {
            dx /= q;
            dz /= q;
        }
        for (const auto& [centre, radius] : circles) {
            float t1, t2;
            if (!raySphereIntersection(sx - centre.x, sz - centre.y, dx, dz, radius, t1, t2))
                continue;
            if (((0.0f <= t1 && t1 <= q) || (0.0f <= t2 && t2 <= q)) && (t1 >= 0.0f || t2 > -t1))
                return true;
        }
        return false;
    });
    if (candidates.empty())
        return false;
    const MapPos* best = nullptr;
    int bestDistance = 0;
    for (const MapPos& c : candidates) {
        const int d = std::abs(c.x - mStart.x) + std::abs(c.z - mStart.z);
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    mStart = MapPos{best->x, 0, best->z};
    return true;
}

void AStarLocalSearch::getStartNode(SearchNode& node)
{
    if (mStartLevel == -1)
        mStartLevel = getLevel(mVehicle, mStart);
    node.mLevel = mStartLevel;
    mStart = withHeight(mStart, terrainHeight(mStart.x, mStart.z));
    node.mPos = mStart;
}

void AStarLocalSearch::getGoalNode(SearchNode& node)
{
    if (mGoalLevel == -1) {
        mGoalLevel = getLevel(mVehicle, mGoal);
        if (mGoalLevel == -1)
            mGoalLevel = mVehicle->getMinLevel();
    }
    const int mask = -(1 << mGoalLevel);
    mGoalCorner = MapPos{mGoal.x & mask, 0, mGoal.z & mask};
    node.mLevel = mGoalLevel;
    mGoal = withHeight(mGoal, terrainHeight(mGoal.x, mGoal.z));
    node.mPos = mGoal;
}

int AStarLocalSearch::distanceEstimateToGoal(const MapPos& pos)
{
    return std::abs(pos.x - mGoal.x) + std::abs(pos.z - mGoal.z) +
           3 * static_cast<int>(roundHalfAway(std::fabs(heightOf(mGoal) - heightOf(pos))));
}

bool AStarLocalSearch::isGoal(SearchNode& node)
{
    if (mKind == 3)
        return node.mPos.isInside(node.mPos.x, mBox[0].x, mBox[1].x) &&
               node.mPos.isInside(node.mPos.z, mBox[0].z, mBox[1].z);
    if (mKind > 3)
        return true;
    // A start in no free square has level -1 and no square to match.
    if (node.mLevel > 0) {
        const int mask = -(1 << node.mLevel);
        if ((node.mPos.x & mask) == mGoalCorner.x && (node.mPos.z & mask) == mGoalCorner.z) {
            node.mPos = mExactGoal;
            return true;
        }
    }
    const int dx = std::abs(node.mPos.x - mExactGoal.x);
    const int dz = std::abs(node.mPos.z - mExactGoal.z);
    return dx <= mTolerance && dz <= mTolerance && dx + dz <= mDiagonalRadius;
}

namespace {

// One expansion's walk over the neighbour squares. What it reads is copied
// here out of the search and the vehicle, so that its writes into the
// successor buffers leave all of it in registers.
struct Walk {
    const AStarLocalSearch& search;
    const Vehicle* vehicle;
    // The cached levels, from low to high (the other entries are not set):
    // their blocked bits and step costs before slope and height.
    int low, high;
    const CellMap::Blocked* blocked;
    int stepBase[16];
    std::uint32_t offMapX, offMapZ;
    int minLevel, maxLevel;
    // Every level the walk can reach is cached and its bits cover the whole
    // grid: a square on the grid needs no more checks.
    bool fast;
    bool box, circles;
    const mox2::geom::ITerrain* terrain;
    float currentHeight, goalHeight;
    int goalX, goalZ;
    // Without terrain every successor's height is 0: the height term of its
    // estimate and its cost beyond the step, the same for all of them.
    int goalHeightTerm = 0, flatRoughCost = 0;
    SearchNode** out;
    float* costs;
    int count = 0;
    int limit;

    Walk(AStarLocalSearch& s, const SearchNode& node, SearchNode** buffers, float* stepCosts)
        : search(s), vehicle(s.mVehicle), out(buffers), costs(stepCosts), limit(s.mMaxSuccessors)
    {
        minLevel = vehicle->getMinLevel();
        maxLevel = vehicle->getMaxLevel();
        low = std::max(minLevel, 0);
        high = std::min(maxLevel, static_cast<int>(std::size(vehicle->mLevelCache.blocked)) - 1);
        const int maskX = MapPos::mMaskX, maskZ = MapPos::mMaskZ;
        offMapX = ~static_cast<std::uint32_t>(maskX);
        offMapZ = ~static_cast<std::uint32_t>(maskZ);
        Vehicle::LevelCache& cache = vehicle->mLevelCache;
        if (__builtin_expect(!keptLevels(vehicle), 0))
            takeLevels(vehicle);
        blocked = cache.blocked;
        fast = cache.covered;
        for (int l = low; l <= high; ++l)
            stepBase[l] = (static_cast<int>((1u << l) + vehicle->getLevelCost(l))) * 16;
        box = s.mBoxActive;
        circles = s.mKind == 1;
        terrain = mox2::geom::terrainBase;
        currentHeight = AStarLocalSearch::heightOf(node.mPos);
        goalHeight = AStarLocalSearch::heightOf(s.mGoal);
        goalX = s.mGoal.x;
        goalZ = s.mGoal.z;
        // At height 0 (all nodes but the start on flat ground) both terms
        // are 0.
        if (!terrain && goalHeight != 0.0f)
            goalHeightTerm = 3 * static_cast<int>(roundHalfAway(std::fabs(goalHeight - 0.0f)));
        if (!terrain && currentHeight != 0.0f) {
            const float rough = 7.0f * 0.0f * 0.0f + 3.0f * std::fabs(currentHeight - 0.0f);
            flatRoughCost = static_cast<int>(roundHalfAway(16.0f * rough));
        }
    }

    template <bool kFast>
    bool isFree(int level, int x, int z) const
    {
        if (!kFast && (level < low || level > high))
            return freeAt(vehicle, level, x, z);
        if (((static_cast<std::uint32_t>(x) & offMapX) | (static_cast<std::uint32_t>(z) & offMapZ)) != 0)
            return false;
        if (!kFast)
            return !blocked[level].at(x, z);
        const CellMap::Blocked& b = blocked[level];
        const unsigned px = static_cast<unsigned>(x) >> b.shift;
        const unsigned pz = static_cast<unsigned>(z) >> b.shift;
        return !((b.bits[pz * static_cast<unsigned>(b.rowWords) + (px >> 6)] >> (px & 63u)) & 1u);
    }

    template <bool kFast>
    bool accepts(int level, int x, int z) const
    {
        if (!isFree<kFast>(level, x, z))
            return false;
        return __builtin_expect(!(box | circles), 1) || withinLimits(x, z);
    }

    // The box and the circles, apart from the walk's own code, which stays
    // small without them (it comes from memory when the search runs among
    // other work).
    [[gnu::noinline]] bool withinLimits(int x, int z) const
    {
        const MapPos* b = search.mBox;
        if (box && !(b[0].isInside(x, b[0].x, b[1].x) && b[0].isInside(z, b[0].z, b[1].z)))
            return false;
        if (circles)
            for (const AStarLocalSearch::Restriction& r : search.mRestrictions)
                if (r.contains(x, z))
                    return false;
        return true;
    }

    template <bool kFast>
    void addSuccessor(int level, int x, int z)
    {
        if (count >= limit)
            return;
        SearchNode* node = out[count];
        const int base = kFast || (level >= low && level <= high)
                             ? stepBase[level]
                             : (static_cast<int>((1u << level) + vehicle->getLevelCost(level))) * 16;
        if (__builtin_expect(!terrain, 1)) {
            // Flat and at height 0: no slope, and the height terms are those
            // of the goal's and the node's heights alone.
            node->mPos = MapPos{x, 0, z};
            node->mLevel = level;
            node->mEstimate = 16 * (std::abs(x - goalX) + std::abs(z - goalZ) + goalHeightTerm);
            costs[count++] = static_cast<float>(base + flatRoughCost);
            return;
        }
        addOnTerrain(node, level, x, z, base);
    }

    // Apart for the same reason as withinLimits.
    [[gnu::noinline]] void addOnTerrain(SearchNode* node, int level, int x, int z, int base)
    {
        mox2::Vec3 normal(0.0f, 1.0f, 0.0f);
        const float h = terrain->getHeightAndNormal(static_cast<float>(x) * MapPos::mScaleX,
                                                    static_cast<float>(z) * MapPos::mScaleZ, normal);
        // distanceEstimateToGoal of the new position, whose height is h.
        const int estimate =
            std::abs(x - goalX) + std::abs(z - goalZ) + 3 * static_cast<int>(roundHalfAway(std::fabs(goalHeight - h)));
        const float flat = 1.0f - std::fabs(normal.y);
        const float rough = 7.0f * flat * flat + 3.0f * std::fabs(currentHeight - h);
        const int cost = base + static_cast<int>(roundHalfAway(16.0f * rough));
        node->mPos = AStarLocalSearch::withHeight(MapPos{x, 0, z}, h);
        node->mLevel = level;
        node->mEstimate = 16 * estimate;
        costs[count++] = static_cast<float>(cost);
    }

    // The node's square lies on the facing edge of each coarser square up
    // to the lowest set bit of its corner along the direction (of the corner
    // past it, facing up); of those the coarsest whose neighbour square is
    // free.
    template <bool kFast, int dx, int dz>
    bool higherLevel(int level, int cornerX, int cornerZ)
    {
        const int along = dx != 0 ? cornerX : cornerZ;
        const unsigned facing = static_cast<unsigned>(dx + dz > 0 ? along + (1 << level) : along);
        const int top = std::min(maxLevel, facing ? __builtin_ctz(facing) : 31);
        for (int e = top; e > level; --e) {
            const int side = 1 << e;
            const int x = centreOf((cornerX & -side) + dx * side, e);
            const int z = centreOf((cornerZ & -side) + dz * side, e);
            if (accepts<kFast>(e, x, z)) {
                addSuccessor<kFast>(e, x, z);
                return true;
            }
        }
        return false;
    }

    // The squares along the node's facing edge in their order there, each
    // whole when its neighbour square is free and otherwise split in two
    // halves down to the minimum level: the walk goes on at the next offset
    // along the edge with the level of that offset's lowest set bit.
    template <bool kFast, int dx, int dz>
    void lowerLevel(int level, int cornerX, int cornerZ)
    {
        const int size = 1 << level;
        int offset = 0;
        int k = level;
        for (;;) {
            const int side = 1 << k;
            int x, z;
            if (dx != 0) {
                x = centreOf((dx > 0 ? cornerX + size - side : cornerX) + dx * side, k);
                z = centreOf(cornerZ + offset, k);
            } else {
                x = centreOf(cornerX + offset, k);
                z = centreOf((dz > 0 ? cornerZ + size - side : cornerZ) + dz * side, k);
            }
            if (accepts<kFast>(k, x, z)) {
                addSuccessor<kFast>(k, x, z);
            } else if (k > minLevel) {
                --k;
                continue;
            }
            offset += side;
            if (offset >= size)
                return;
            k = __builtin_ctz(static_cast<unsigned>(offset));
        }
    }

    template <bool kFast, int dx, int dz>
    void direction(int level, int cornerX, int cornerZ)
    {
        if (!higherLevel<kFast, dx, dz>(level, cornerX, cornerZ))
            lowerLevel<kFast, dx, dz>(level, cornerX, cornerZ);
    }

    // The directions (0, 1), (1, 0), (0, -1), (-1, 0) in turn.
    template <bool kFast>
    [[gnu::always_inline]] void run(int level, int cornerX, int cornerZ)
    {
        direction<kFast, 0, 1>(level, cornerX, cornerZ);
        direction<kFast, 1, 0>(level, cornerX, cornerZ);
        direction<kFast, 0, -1>(level, cornerX, cornerZ);
        direction<kFast, -1, 0>(level, cornerX, cornerZ);
    }
};

} // namespace

namespace {

// The walk with its range checks, apart from the usual one so that the
// code a search reads stays small (it comes from memory when the search
// runs among other work).
[[gnu::noinline]] VORN_SEARCH_CLONES int walkSuccessorsChecked(AStarLocalSearch& search, const SearchNode& node,
                                                               SearchNode** out, float* costs)
{
    const int level = node.mLevel;
    Walk walk(search, node, out, costs);
    walk.run<false>(level, node.mPos.x & -(1 << level), node.mPos.z & -(1 << level));
    return walk.count;
}

VORN_SEARCH_CLONES int walkSuccessors(AStarLocalSearch& search, const SearchNode& node, SearchNode** out, float* costs)
{
    const int level = node.mLevel;
    const int cornerX = node.mPos.x & -(1 << level);
    const int cornerZ = node.mPos.z & -(1 << level);
    Walk walk(search, node, out, costs);
    if (__builtin_expect(!walk.fast, 0))
        return walkSuccessorsChecked(search, node, out, costs);
    walk.run<true>(level, cornerX, cornerZ);
    return walk.count;
}

} // namespace

int AStarLocalSearch::newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs)
{
    mOutNodes = out;
    mOutCosts = costs;
    mCurrent = &node;
    mOutCount = 0;
    if (mStartLevel < 0 || (mGoalLevel < 0 && mKind != 2) || mKind == 3 || node.mLevel < 0)
        return 0;
    mOutCount = walkSuccessors(*this, node, out, costs);
    return mOutCount;
}

} // namespace vorn::qz::ai
