/*
 * Holds a level's path-finding maps and answers from them which cells are free, how far a straight
 * walk gets, which strategic area a place belongs to and which path joins two places. Search maps
 * own the cell maps of their levels; a search type joins one of them at a lowest level to a
 * strategic map, and vehicles refer to a search type by index. Maps are declared first, then
 * loaded or generated, then queried. Searches run on engines leased by id from a pool, while their
 * set-up lives in the search map and is shared by its vehicles.
 */
#include "game/ai/AIPathFinding/AIPathfinding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/diagnostics/Debug.h"
#include "core/math/Random.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIBase/AIMeshLoader.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIPathFinding/Bresenham.h"
#include "game/objects/services/IGame.h"
#include "io/files/PathCheck.h"

namespace vorn::qz::ai {

namespace {

// A strategic block is 64 cells wide and deep. Shifting a coordinate by 6 gives its block, masking
// the low 6 bits its corner: cell 130 lies in block 2, whose corner is 128.
constexpr int kBlockBits = 6;
constexpr int kBlock = 1 << kBlockBits;

bool onMap(const MapPos& p) { return p.isInsideGrid(); }

// The y of a flat position is the world's z; the height is not needed to find a cell.
MapPos toMap(const mox2::Pos2& p) { return MapPos::fromWorld(p.x, 0.0f, p.y); }

MapPos toMap(const mox2::Vec3& v) { return MapPos::fromWorld(v.x, v.y, v.z); }

mox2::Pos2 toPos2(const MapPos& p)
{
    mox2::Pos2 out;
    mapPosToPos2XZ(p, out);
    return out;
}

// Names become file names under the level's folder.
bool acceptableMapName(const std::string& name)
{
    // The test for an empty name has to come first, since front() needs at least one character.
    return !name.empty() && mox2::io::isValidPathName(name) && name.front() != '.';
}

std::string levelFileName(const LocalMap& map, int level)
{
    // Level 2 of a map called "Tank" gives "TankLevel2Map"; callers add the directory and the
    // extension.
    return map.getName() + "Level" + std::to_string(level) + "Map";
}

// Holds a mesh loader for the map generation when the AI has none.
class TemporaryMeshLoader {
public:
    TemporaryMeshLoader()
    {
        // A loader that is already installed is used and left alone; one made here ends with the
        // scope.
        if (!IAIMeshLoader::instance)
            mLoader = std::make_unique<AIMeshLoader>();
    }

private:
    std::unique_ptr<AIMeshLoader> mLoader;
};

// Whether point (x, z) is free, as isValidPosition answers for it; blocked
// holds the level's map (null when the vehicle has no map at that level:
// nothing is free). The map's blocked bits answer as its pixels do, with one
// load a cell.
bool freeAtPoint(const CellMap::Blocked* blocked, float x, float z)
{
    // This is 2^30, which an int still holds, so the conversions below are defined for whatever
    // passes. The comparison is written negated so that NaN, for which it is false, is refused
    // too.
    constexpr float kFarBeyond = 1073741824.0f;
    if (!blocked || !(std::fabs(x) < kFarBeyond && std::fabs(z) < kFarBeyond))
        return false;
    // A point has to pass twice: first its truncated coordinates must lie on the grid as they are,
    // then the cell they scale to.
    if (!MapPos{static_cast<int>(x), 0, static_cast<int>(z)}.isInsideGrid())
        return false;
    const MapPos p = MapPos::fromWorld(x, 0.0f, z);
    return p.isInsideGrid() && !blocked->at(p.x, p.z);
}

// Whether cell (x, z) of a trace is free.
bool freeTraceCell(const CellMap::Blocked* blocked, int x, int z)
{
    // The cell numbers go in as world coordinates, so on a scaled grid they are scaled like any
    // other point.
    return freeAtPoint(blocked, static_cast<float>(x), static_cast<float>(z));
}

// The Bresenham target of the traces: goes on while each cell's validity
// differs from what the trace looks for, remembering the last valid cell.
struct MapTracing {
    MapTracing(const CellMap* cells, bool lookForValid)
        : blocked(cells ? &cells->blocked() : nullptr), lookForValid(lookForValid),
          // On a grid of unit cells no wider than floats count exactly, a
          // cell is its own map position: freeTraceCell's conversions give
          // the cell back.
          direct(MapPos::mInvScaleX == 1.0f && MapPos::mInvScaleZ == 1.0f && MapPos::mSizeX <= (1 << 24) &&
                 MapPos::mSizeZ <= (1 << 24))
    {
    }

    const CellMap::Blocked* blocked;
    // False walks on over free cells and stops at the first blocked one; true walks on over
    // blocked cells and stops at the first free one.
    bool lookForValid;
    bool direct;
    // Both ends of the walk inside the grid and the bits' extent: so is
    // every cell it visits (all lie in the ends' box), and a cell's answer
    // is its bit alone.
    bool boxed = false;
    // Stays false if the walk visits no cell, which reads as blocked.
    bool lastResult = false;
    MapPos last;

    void boxEnds(int sx, int sz, int ex, int ez)
    {
        boxed = direct && blocked && MapPos{sx, 0, sz}.isInsideGrid() && MapPos{ex, 0, ez}.isInsideGrid() &&
                blocked->inside(sx, sz) && blocked->inside(ex, ez);
    }

    bool plot(int x, int z)
    {
        // The three branches give the same answer at rising cost: the bit alone, the bit with
        // bounds tests, and the full conversion of a point.
        if (boxed)
            lastResult = !blocked->atInside(x, z);
        else if (direct)
            lastResult = blocked && MapPos{x, 0, z}.isInsideGrid() && !blocked->at(x, z);
        else
            lastResult = freeTraceCell(blocked, x, z);
        // Blocked cells do not move last, so a walk stopped by an obstacle still knows the free
        // cell before it.
        if (lastResult)
            last = MapPos{x, 0, z};
        // True means go on. Looking for an obstacle, a free cell gives true != false and the walk
        // continues; a blocked one gives false != false and it ends.
        return lastResult != lookForValid;
    }
};

// The cells of a trace's ends, each coordinate truncated toward zero as the
// walk takes them. An end farther off the grid than its longer side (a
// template's range of 1e30 puts one there) is first moved back along the
// segment onto that border, in doubles: the cells then fit an int, the
// line's doubled steps and error term stay far inside one, and the walk
// crosses a few grids at most. The cells near the grid are those of the
// whole segment within one cell, since the moved end lies on it; cells that
// far off are never free, so a walk that leaves the grid still ends
// blocked beyond its edge. An infinite coordinate counts as one far beyond
// any grid. False when an end has no number or the segment passes nowhere
// near the grid.
struct TraceEnds {
    int sx = 0, sz = 0, ex = 0, ez = 0;
};

bool traceEnds(const mox2::Pos2& from, const mox2::Pos2& to, TraceEnds& out)
{
    // Both ends within reach, as nearly every trace: their cells as they are.
    const float near = static_cast<float>(std::max(MapPos::mSizeX, MapPos::mSizeZ));
    // On a grid of 1024 by 512 cells near is 1024, so x may run from just above -1025 to just
    // below 2048 and z to just below 1536. NaN fails these comparisons and falls through to the
    // slow path, which reports it.
    const float nearX = static_cast<float>(MapPos::mSizeX) + near;
    const float nearZ = static_cast<float>(MapPos::mSizeZ) + near;
    if (from.x > -near - 1.0f && from.x < nearX && to.x > -near - 1.0f && to.x < nearX && from.y > -near - 1.0f &&
        from.y < nearZ && to.y > -near - 1.0f && to.y < nearZ) {
        out = {static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y)};
        return true;
    }
    // The same reach as closed bounds in whole cells: for 1024 by 512 cells, x from -1024 to 2047
    // and z from -1024 to 1535.
    const double reach = std::max(MapPos::mSizeX, MapPos::mSizeZ);
    const double lowX = -reach, lowZ = -reach;
    const double highX = MapPos::mSizeX - 1.0 + reach, highZ = MapPos::mSizeZ - 1.0 + reach;
    // Truncates as a cast to int would, but in doubles, where 1e30 is still a number. Infinity
    // becomes a huge finite value, because infinity minus infinity below would give NaN.
    const auto cell = [](float v) {
        return std::isinf(v) ? std::copysign(1e300, static_cast<double>(v)) : std::trunc(static_cast<double>(v));
    };
    double a[2] = {cell(from.x), cell(from.y)};
    double b[2] = {cell(to.x), cell(to.y)};
    if (std::isnan(a[0]) || std::isnan(a[1]) || std::isnan(b[0]) || std::isnan(b[1]))
        return false;
    const auto inside = [&](const double* p) {
        return lowX <= p[0] && p[0] <= highX && lowZ <= p[1] && p[1] <= highZ;
    };
    if (!inside(a) || !inside(b)) {
        // From the end of smaller coordinates, so that the moved ends do
        // not lose their cells to the far end's magnitude.
        const bool fromNear = std::max(std::fabs(a[0]), std::fabs(a[1])) <=
                              std::max(std::fabs(b[0]), std::fabs(b[1]));
        // Both point into a and b, so moving the ends through them keeps the direction of the walk
        // whichever of the two is nearer.
        double* n = fromNear ? a : b;
        double* f = fromNear ? b : a;
        const double d[2] = {f[0] - n[0], f[1] - n[1]};
        // Liang-Barsky: the part t0..t1 of n + t d inside the bounds.
        double t0 = 0.0, t1 = 1.0;
        // Keeps the part of the line where t * p <= q. A p of 0 means the line runs parallel to
        // this border and is inside it or not for good. A negative p enters and raises t0, a
        // positive one leaves and lowers t1; once t0 passes t1 nothing is left.
        const auto edge = [&](double p, double q) {
            if (p == 0.0)
                return q >= 0.0;
            const double r = q / p;
            if (p < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            return t0 <= t1;
        };
        // A walk from (0, 0) to (1e30, 0) on a grid of 1024 by 1024 cells meets the high x border
        // of 2047 at t1 = 2047 / 1e30, so its far end becomes x = 2047.
        if (!(edge(-d[0], n[0] - lowX) && edge(d[0], highX - n[0]) && edge(-d[1], n[1] - lowZ) &&
              edge(d[1], highZ - n[1])))
            return false;
        const double lows[2] = {lowX, lowZ}, highs[2] = {highX, highZ};
        for (int k = 0; k < 2; ++k) {
            // Both new values are worked out before either is stored, since f1 still starts from
            // the old n[k]. An end that was not cut keeps its exact cell instead of going through
            // the product.
            const double n1 = t0 > 0.0 ? n[k] + t0 * d[k] : n[k];
            const double f1 = t1 < 1.0 ? n[k] + t1 * d[k] : f[k];
            // Rounding may put a moved end a hair outside the border; the clamp makes sure the
            // casts below stay in range.
            n[k] = std::clamp(n1, lows[k], highs[k]);
            f[k] = std::clamp(f1, lows[k], highs[k]);
        }
    }
    out = {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(b[0]), static_cast<int>(b[1])};
    return true;
}

// Callers use the result as the end of a loop over areas 0 to n - 1, which relies on a cell
// filling its four slots from the front without gaps.
int areaCount(const StrategicMap::StrategicCell& cell)
{
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (cell.isUsed(k))
            ++n;
    return n;
}

} // namespace

// The map is sized from the MapPos grid as it stands at this moment, so the grid has to be set up
// before maps are declared.
AIPathfinding::LocalMapInfo::LocalMapInfo(const std::string& name, bool mapSwitch, float waterDepth,
                                          float maxSlopeDegrees, float brush, float generation1, float generation2,
                                          bool generationSwitch, unsigned firstLevel, unsigned lastLevel)
    : mBrush(brush), mGenerationSwitch(generationSwitch), mGeneration{generation1, generation2},
      mLocalMap(name, mox2::geom::terrainBase, mapSwitch, waterDepth, maxSlopeDegrees, firstLevel, lastLevel,
                MapPos::mSizeXInBits, MapPos::mSizeZInBits)
{
}

AIPathfinding::SecondLayerMapInfo::SecondLayerMapInfo(const std::string& name, float brush, float level1,
                                                      float level2, float level3)
    : mBrush(brush),
      mMap(name, mox2::geom::terrainBase, level1, level2, level3, MapPos::mSizeXInBits, MapPos::mSizeZInBits)
{
}

AIPathfinding::VehicleMapInfo::VehicleMapInfo(const std::string& name, unsigned searchMap, LocalMapInfo* map, int id,
                                              int minLevel)
    : mSearchMap(searchMap), mVehicle(&map->mLocalMap, id, minLevel),
      mStrategicMap(name, &mVehicle, MapPos::mSizeXInBits, MapPos::mSizeZInBits), mLocalMapInfo(map)
{
    // Closes a ring: the vehicle view points at the strategic map, which was given the view's
    // address, and the view points into the search map. None of them may move, hence the
    // unique_ptr around each info in the lists.
    mVehicle.setStrategicMap(&mStrategicMap);
}

AIPathfinding::AIPathfinding() = default;

AIPathfinding::~AIPathfinding()
{
    clearMaps();
    mAStarPool.clear();
}

std::string AIPathfinding::mapDirectory()
{
    // Without a game the directory is relative, "Pathfinding/" under the working directory.
    return (game ? game->getGameLevelPath() : std::string()) + "Pathfinding/";
}

// ---------------------------------------------------------------- declaring

bool AIPathfinding::addSearchMap(const std::string& name, bool mapSwitch, float waterDepth, float maxSlopeDegrees,
                                 float brush, float generation1, float generation2, bool generationSwitch,
                                 bool secondLayer, float second1, float second2, float second3, unsigned firstLevel,
                                 unsigned lastLevel)
{
    if (!acceptableMapName(name)) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "AI") << "A search map needs a file name of its own.";
        return false;
    }
    // The order of the two tests matters: the difference is unsigned and would wrap to a huge
    // number if the first level were above the last.
    if (firstLevel > lastLevel || lastLevel - firstLevel > kMaxLevelRange)
        return false;
    // The position in this list is the index by which search types and the setters name the map.
    mSearchMaps.push_back(std::make_unique<LocalMapInfo>(name, mapSwitch, waterDepth, maxSlopeDegrees, brush,
                                                         generation1, generation2, generationSwitch, firstLevel,
                                                         lastLevel));
    // The second layer goes by the same name as its search map. Its list grows only for maps that
    // ask for one, so its positions do not match those of the search maps.
    if (secondLayer)
        mSecondLayers.push_back(std::make_unique<SecondLayerMapInfo>(name, brush, second1, second2, second3));
    return true;
}

// The result says whether a new search type was made, not whether the vehicle was accepted: false
// also comes back for a vehicle that joins an existing type.
bool AIPathfinding::addSearchType(const std::string& name, unsigned searchMap, unsigned level)
{
    if (!acceptableMapName(name)) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "AI") << "A search type needs a file name of its own.";
        return false;
    }
    // The largest unsigned value stands for no search map. Such a vehicle is still listed, so it
    // has an index and a name, but no search type.
    if (searchMap == 0xFFFFFFFFu) {
        mVehicles.push_back(std::make_unique<VehicleInfo>(VehicleInfo{name}));
        return false;
    }
    LocalMapInfo* map = this->searchMap(searchMap);
    // Unlike the case above, nothing is added here, so the next vehicle declared gets the index
    // this one would have had.
    if (!map || level < map->mLocalMap.getMinLevel() || level > map->mLocalMap.getMaxLevel())
        return false;
    // Vehicles with the same search map and lowest level share one type. The type keeps the name
    // of the vehicle that created it, and its strategic map and file go by that name.
    auto found = std::find_if(mSearchTypes.begin(), mSearchTypes.end(), [&](const auto& t) {
        return t->mSearchMap == searchMap && t->mVehicle.getMinLevel() == static_cast<int>(level);
    });
    const bool created = found == mSearchTypes.end();
    if (created) {
        // The number of vehicles so far is the index this vehicle gets when it is pushed below, so
        // the id of a type is the index of its first vehicle.
        mSearchTypes.push_back(std::make_unique<VehicleMapInfo>(name, searchMap, map,
                                                                static_cast<int>(mVehicles.size()),
                                                                static_cast<int>(level)));
        found = mSearchTypes.end() - 1;
    }
    auto vehicle = std::make_unique<VehicleInfo>(VehicleInfo{name});
    // A plain pointer is enough: the list may grow and move its unique_ptrs, but the type itself
    // stays where it is.
    vehicle->mSearchType = found->get();
    vehicle->mSmoothingLevel = level;
    mVehicles.push_back(std::move(vehicle));
    return created;
}

void AIPathfinding::clearMaps()
{
    // From the users to the used: vehicles point at search types, and those point into search
    // maps.
    mSecondLayers.clear();
    mVehicles.clear();
    mSearchTypes.clear();
    mSearchMaps.clear();
}

bool AIPathfinding::reset()
{
    clearMaps();
    mNAStarResources = 0;
    mPotentialObstacleMaxSpeed = 1.0f;
    mPotentialObstacleMaxAge = 10.0f;
    // Ids and engines go together, leased ones included; an id still held by a caller finds no
    // engine afterwards. The pool stays empty until setNAStarResources() is called again.
    mFreeAStarIds.clear();
    mAStarPool.clear();
    return true;
}

int AIPathfinding::getVehicleIndex(const std::string& name)
{
    // The first vehicle of that name wins when several share it; -1 means there is none.
    for (std::size_t i = 0; i < mVehicles.size(); ++i)
        if (mVehicles[i]->mName == name)
            return static_cast<int>(i);
    return -1;
}

// The vehicle has to be one with a search type, since the name is reached through it.
const std::string& AIPathfinding::getVehicleLocalMapName(int vehicle)
{
    return type(vehicle).mLocalMapInfo->mLocalMap.getName();
}

const std::string& AIPathfinding::getVehicleStrategicMapName(int vehicle) { return type(vehicle).mStrategicMap.getName(); }

int AIPathfinding::getVehicleMinLevel(int vehicle) { return type(vehicle).mVehicle.getMinLevel(); }

int AIPathfinding::getVehicleMaxLevel(int vehicle) { return type(vehicle).mVehicle.getMaxLevel(); }

void AIPathfinding::setSmoothingLevel(unsigned vehicle, unsigned level)
{
    VehicleInfo& info = *mVehicles[vehicle];
    // A vehicle without a search type has no levels to clamp to and is left as it is.
    if (!info.mSearchType)
        return;
    const Vehicle& view = info.mSearchType->mVehicle;
    // A level outside the type's range is moved to its nearer end: 7 for a range of 2 to 5 is
    // stored as 5.
    info.mSmoothingLevel = std::clamp(level, static_cast<unsigned>(view.getMinLevel()),
                                      static_cast<unsigned>(view.getMaxLevel()));
}

void AIPathfinding::setLocalLevelCost(unsigned vehicle, const std::vector<unsigned>& costs)
{
    // The costs belong to the search type, so they change for all vehicles that share it.
    if (VehicleMapInfo* type = mVehicles[vehicle]->mSearchType)
        type->mVehicle.setLocalLevelCost(costs);
}

void AIPathfinding::setMapSpawnPoints(unsigned map, const std::vector<mox2::Vec2>& points)
{
    // Kept for the next generation of the map, which hands them to its update; the cells already
    // there do not change.
    if (LocalMapInfo* info = searchMap(map))
        info->mSpawnPoints = points;
}

void AIPathfinding::setSearchMapMaxSlope(unsigned map, float slope)
{
    if (LocalMapInfo* info = searchMap(map))
        info->mLocalMap.setMaxSlope(slope);
}

float AIPathfinding::getSearchMapMaxSlope(unsigned map)
{
    const LocalMapInfo* info = searchMap(map);
    // 0 is the answer for an unknown map as well, so it does not prove that the map exists.
    return info ? info->mLocalMap.getMaxSlope() : 0.0f;
}

void AIPathfinding::setWaterDepth(unsigned map, float depth)
{
    if (LocalMapInfo* info = searchMap(map))
        info->mLocalMap.setWaterDepth(depth);
}

float AIPathfinding::getWaterDepth(unsigned map)
{
    const LocalMapInfo* info = searchMap(map);
    return info ? info->mLocalMap.getWaterDepth() : 0.0f;
}

void AIPathfinding::setBrush(unsigned map, float radius)
{
    // Just stored: the stamp is cut from the radius when the map is next generated.
    if (LocalMapInfo* info = searchMap(map))
        info->mBrush = radius;
}

float AIPathfinding::getBrush(unsigned map)
{
    const LocalMapInfo* info = searchMap(map);
    return info ? info->mBrush : 0.0f;
}

// ---------------------------------------------------------------- map files

Brush AIPathfinding::makeBrush(float radius)
{
    // A radius beyond the widest brush (or NaN) sizes no stamp of its own.
    const float r = std::fabs(radius);
    // The comparison is false for NaN, which then ends as 0 like a radius that is too wide, and
    // the cast is reached only by values an int can hold.
    const int e = r <= static_cast<float>(kMaxBrushRadius) ? static_cast<int>(r) : 0;
    const unsigned side = static_cast<unsigned>(2 * e + 1);
    Brush brush(side, side);
    // A radius below 1 gives a stamp of the single cell itself.
    if (e <= 0 || side == 1) {
        brush.set(0, 0);
        return brush;
    }
    // The middle of the centre cell, so that the distances below run from cell middle to cell
    // middle. For a radius of 2.5 the side is 5 and the offsets are -2 to 2.
    const float c = static_cast<float>(e) + 0.5f;
    for (unsigned i = 0; i < side; ++i)
        for (unsigned j = 0; j < side; ++j) {
            const float di = static_cast<float>(i) + 0.5f - c;
            const float dj = static_cast<float>(j) + 0.5f - c;
            // For a radius of 2.5 the limit is 6.25: offset (2, 1) gives 5 and is set, the corner
            // (2, 2) gives 8 and is not, leaving 21 of the 25 cells.
            if (di * di + dj * dj <= r * r)
                brush.bits.setBit(i * side + j);
        }
    return brush;
}

bool AIPathfinding::loadLocalMap(LocalMap& map, const std::string& dir, std::string* failed)
{
    // Stops at the first level that cannot be read. The levels below it have been replaced by
    // then, so after a failure the map may be partly new.
    for (unsigned level = map.getMinLevel(); level <= map.getMaxLevel(); ++level) {
        CellMap* cells = map.getLevelMap(static_cast<int>(level));
        if (!cells || !cells->loadRawFile(dir)) {
            if (failed)
                *failed = dir + levelFileName(map, static_cast<int>(level)) + ".raw";
            return false;
        }
    }
    return true;
}

void AIPathfinding::saveLocalMap(LocalMap& map, const std::string& dir, std::string& report)
{
    // A level that cannot be written adds a line to the report and the others are still tried. All
    // raw files are written before the first 8-bit one.
    for (unsigned level = map.getMinLevel(); level <= map.getMaxLevel(); ++level)
        if (CellMap* cells = map.getLevelMap(static_cast<int>(level)); cells && !cells->saveRawFile(dir))
            report += "Unable to save " + dir + cells->getName() + ".raw\n";
    for (unsigned level = map.getMinLevel(); level <= map.getMaxLevel(); ++level)
        if (CellMap* cells = map.getLevelMap(static_cast<int>(level)); cells && !cells->save8BitRawFile(dir))
            report += "Unable to save " + dir + cells->getName() + "8Bit.raw\n";
}

void AIPathfinding::generateSearchMap(LocalMapInfo& map, const std::string& dir, int tag, std::string& report)
{
    const Brush brush = makeBrush(map.mBrush);
    // Reads whatever an earlier run left behind. Failure is ignored on purpose of order: a map
    // generated for the first time has no files yet, and update() follows either way.
    loadLocalMap(map.mLocalMap, dir, nullptr);
    const std::list<mox2::Vec2> spawnPoints(map.mSpawnPoints.begin(), map.mSpawnPoints.end());
    // A copy, so the declared heights stay as they are whatever update() does with the array.
    float heights[2] = {map.mGeneration[0], map.mGeneration[1]};
    map.mLocalMap.update(MapPos{}, MapPos{}, brush, spawnPoints, heights, 2, tag, mGenerationFlags,
                         map.mGenerationSwitch);
    // Set before saving: the cells in memory are good for the strategic maps even when the files
    // could not be written.
    map.mGenerated = true;
    saveLocalMap(map.mLocalMap, dir, report);
}

bool AIPathfinding::localMapForStrategicBuild(LocalMapInfo& map, const std::string& dir)
{
    // Cells generated or edited in this session are used as they are; reading the files over them
    // could bring back an older state. Otherwise the files are read now.
    return map.mGenerated || loadLocalMap(map.mLocalMap, dir, nullptr);
}

void AIPathfinding::rebuildStrategicMap(VehicleMapInfo& type, const std::string& dir, std::string& report)
{
    StrategicMap& map = type.mStrategicMap;
    // As with the search maps, a missing file does not matter here, because update() comes next.
    map.load(dir);
    map.update(MapPos{}, MapPos{});
    if (!map.save(dir))
        report += "Unable to save " + dir + map.getName() + ".raw\n";
}

std::string AIPathfinding::createSearchMaps(unsigned vehicle)
{
    TemporaryMeshLoader loader;
    const VehicleInfo& info = *mVehicles[vehicle];
    // The vehicle must have a search type; there is no answer here for one without.
    VehicleMapInfo& type = *info.mSearchType;
    std::string report;
    // The tag given is the id of the search type, while createAllSearchMaps() gives the index of
    // the search map.
    generateSearchMap(*type.mLocalMapInfo, mapDirectory(), type.mVehicle.getId(), report);
    return report + "Local search map for " + info.mName + ":" + type.mLocalMapInfo->mLocalMap.getName() +
           " created";
}

std::string AIPathfinding::createAllSearchMaps()
{
    TemporaryMeshLoader loader;
    const std::string dir = mapDirectory();
    std::string report;
    for (std::size_t i = 0; i < mSearchMaps.size(); ++i) {
        generateSearchMap(*mSearchMaps[i], dir, static_cast<int>(i), report);
        report += "Local search map " + mSearchMaps[i]->mLocalMap.getName() + " created \n";
    }
    return report;
}

std::string AIPathfinding::saveAllSearchMaps()
{
    const std::string dir = mapDirectory();
    std::string report;
    for (const auto& map : mSearchMaps) {
        saveLocalMap(map->mLocalMap, dir, report);
        report += "Local search map " + map->mLocalMap.getName() + " saved \n";
    }
    // Saving also rebuilds the strategic maps, from the cells in memory or from the files just
    // written. The text that call returns is dropped, so its failures do not show in this report.
    createAllSearchTypes();
    return report;
}

std::string AIPathfinding::createSearchTypes(unsigned vehicle)
{
    const VehicleInfo& info = *mVehicles[vehicle];
    VehicleMapInfo& type = *info.mSearchType;
    const std::string dir = mapDirectory();
    const std::string& localName = type.mLocalMapInfo->mLocalMap.getName();
    // Leaves before the strategic map is touched, so the old one stays in place when its local map
    // is missing.
    if (!localMapForStrategicBuild(*type.mLocalMapInfo, dir))
        return "Unable to load local map " + info.mName + ":" + localName;
    std::string report;
    rebuildStrategicMap(type, dir, report);
    return report + "Strategic search map created for " + info.mName + ":" + type.mStrategicMap.getName() + "\n";
}

std::string AIPathfinding::createAllSearchTypes()
{
    const std::string dir = mapDirectory();
    // A round of its own, before anything is rebuilt: if one local map cannot be read, no
    // strategic map has been changed.
    for (const auto& type : mSearchTypes)
        if (!localMapForStrategicBuild(*type->mLocalMapInfo, dir))
            return "Unable to load local map " + type->mLocalMapInfo->mLocalMap.getName() +
                   " that is necessary for the generation of the strategic map.";
    std::string report;
    for (const auto& type : mSearchTypes) {
        rebuildStrategicMap(*type, dir, report);
        report += "Strategic search map created for " + type->mStrategicMap.getName() + ".\n";
    }
    return report;
}

std::string AIPathfinding::createMaps(unsigned vehicle)
{
    // One step after the other: the strategic maps read the new local map.
    std::string report = "Loading maps for " + mVehicles[vehicle]->mName + "\n";
    // The order of these two calls is what the strategic map depends on, so they must not be
    // folded into one expression.
    report += createSearchMaps(vehicle);
    report += "\n";
    return report + createSearchTypes(vehicle);
}

std::string AIPathfinding::createAllMaps()
{
    std::string report = createAllSearchMaps();
    report += "\n";
    return report + createAllSearchTypes();
}

bool AIPathfinding::loadSearchMaps()
{
    std::string failed;
    const std::string dir = mapDirectory();
    bool ok = true;
    // Once one map fails the rest are skipped, so failed keeps the name of the first file that
    // could not be read.
    for (const auto& map : mSearchMaps)
        if (ok)
            ok = loadLocalMap(map->mLocalMap, dir, &failed);
    // The assignment sits inside the test so that ok turns false at the first failure and the
    // remaining layers are passed over.
    for (const auto& layer : mSecondLayers)
        if (ok && !(ok = layer->mMap.loadRawFile(dir)))
            failed = dir + layer->mMap.getName() + ".raw";
    if (!ok)
        mFailedFile = failed;
    return ok;
}

bool AIPathfinding::loadSearchTypes()
{
    const std::string dir = mapDirectory();
    bool ok = true;
    for (const auto& type : mSearchTypes)
        if (ok && !(ok = type->mStrategicMap.load(dir)))
            mFailedFile = dir + type->mStrategicMap.getName() + ".raw";
    return ok;
}

bool AIPathfinding::loadMaps()
{
    // The strategic maps are not tried when a search map failed; mFailedFile then still names the
    // search map's file in the warning below.
    const bool ok = loadSearchMaps() && loadSearchTypes();
    if (!ok)
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "AI")
            << "No path-finding maps for the level " << (game ? game->getGameLevelPath() : std::string())
            << ": unable to load " << mFailedFile;
    return ok;
}

bool AIPathfinding::load8BitMaps()
{
    const std::string dir = mapDirectory();
    bool ok = true;
    for (const auto& map : mSearchMaps)
        if (ok)
            ok = map->mLocalMap.load8BitRawFile(dir);
    return ok;
}

bool AIPathfinding::loadEdited8BitMaps()
{
    const std::string dir = mapDirectory();
    bool ok = true;
    // The mark set here makes a later strategic build use the edited cells in memory instead of
    // reading the raw files over them.
    for (const auto& map : mSearchMaps)
        if (ok) {
            ok = map->mLocalMap.loadEdited8BitRawFiles(dir);
            // The edited levels are newer than the level's files.
            map->mGenerated = map->mGenerated || ok;
        }
    return ok;
}

// Compares each strategic map with the lowest-level cell map under it and names the pairs that
// disagree; an empty report means no disagreement was found. The cells of a type are no longer
// looked at after its first mismatch.
std::string AIPathfinding::validateMaps() const
{
    std::string report;
    for (const auto& type : mSearchTypes) {
        const CellMap* cells = type->mVehicle.getMinLevelMap();
        StrategicMap& strategic = type->mStrategicMap;
        // Without a cell map nothing is free, so any area at all then counts as a mismatch.
        auto free = [&](const MapPos& p) { return cells && cells->getPixel(p) == 0; };
        bool compatible = true;
        // First test: in each block, the position that stands for an area must be a free cell.
        for (int z = 0; compatible && z < MapPos::mSizeZ; z += kBlock)
            for (int x = 0; compatible && x < MapPos::mSizeX; x += kBlock) {
                const MapPos corner{x, 0, z};
                const int n = areaCount(strategic.cell(corner));
                for (int k = 0; compatible && k < n; ++k)
                    compatible = free(strategic.getPosition(corner, k));
            }
        // Second test: a cell that belongs to an area must be free. The step is one cell of the
        // lowest level, 4 for level 2. The reverse is not tested, so a free cell without an area
        // passes.
        const int step = 1 << type->mVehicle.getMinLevel();
        for (int z = 0; compatible && z < MapPos::mSizeZ; z += step)
            for (int x = 0; compatible && x < MapPos::mSizeX; x += step) {
                const MapPos p{x, 0, z};
                if (strategic.getStrategicCellInfoNo(p) != -1)
                    compatible = free(p);
            }
        if (!compatible)
            report += type->mLocalMapInfo->mLocalMap.getName() + ":" + strategic.getName() + " is incompatible\n";
    }
    return report;
}

// ---------------------------------------------------------------- A* pool

bool AIPathfinding::setNAStarResources(unsigned count)
{
    if (count > kMaxAStarResources) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "AI")
            << "Refused " << count << " A* resources: at most " << kMaxAStarResources;
        return false;
    }
    const unsigned n = mNAStarResources;
    // Shrinking: idle engines beyond the new count go at once and their ids leave the free list. A
    // leased engine stays usable and is destroyed when it is released.
    for (unsigned i = count; i < n; ++i) {
        if (i < mAStarPool.size() && !mAStarPool[i].second)
            mAStarPool[i].first.reset();
        if (auto it = std::find(mFreeAStarIds.begin(), mFreeAStarIds.end(), i); it != mFreeAStarIds.end())
            mFreeAStarIds.erase(it);
    }
    // Growing refills the gaps. After 8 became 4 with id 6 on lease, going back to 8 makes new
    // engines for 4, 5 and 7; id 6 joins the free list again when its holder releases it.
    for (unsigned i = n; i < count; ++i) {
        if (i < mAStarPool.size()) {
            if (mAStarPool[i].first)
                continue; // still leased from before the pool shrank
            mAStarPool[i].first = std::make_unique<AStar>();
        } else {
            mAStarPool.emplace_back(std::make_unique<AStar>(), false);
        }
        mFreeAStarIds.push_back(i);
    }
    mNAStarResources = count;
    return true;
}

bool AIPathfinding::requireAStar(int& id)
{
    // Ids at or beyond the present count are thrown away here and not handed out.
    while (!mFreeAStarIds.empty() && mFreeAStarIds.front() >= mNAStarResources)
        mFreeAStarIds.pop_front();
    if (mFreeAStarIds.empty())
        return false;
    // Taken from the front while releases go to the back, so the engine that has rested longest is
    // used next.
    id = static_cast<int>(mFreeAStarIds.front());
    mFreeAStarIds.pop_front();
    // This flag is what engine() goes by; without it the id just given out would find no engine.
    mAStarPool[index(id)].second = true;
    return true;
}

void AIPathfinding::releaseAStar(int& id)
{
    // An id that is not leased is only cleared, so it is never listed twice.
    if (engine(id)) {
        auto& slot = mAStarPool[index(id)];
        // An engine still within the count is restored before its id is listed, so the next holder
        // does not meet the last search. One beyond a count lowered in the meantime is destroyed.
        if (static_cast<unsigned>(id) < mNAStarResources) {
            slot.first->restore();
            mFreeAStarIds.push_back(static_cast<unsigned>(id));
        } else {
            slot.first.reset();
        }
        slot.second = false;
    }
    // The caller's variable is cleared in all cases, which makes a second release with it
    // harmless.
    id = -1;
}

// Null for an id that is negative, too large or not on lease. The searches get their engine here
// and report failure on null, so a stale id does not reach into the pool.
AStar* AIPathfinding::engine(int id) const
{
    if (id < 0 || index(id) >= mAStarPool.size() || !mAStarPool[index(id)].second)
        return nullptr;
    return mAStarPool[index(id)].first.get();
}

// ---------------------------------------------------------------- positions

bool AIPathfinding::levelInRange(int vehicle, unsigned level) const
{
    if (!used(vehicle))
        return false;
    const Vehicle& view = type(vehicle).mVehicle;
    return static_cast<int>(level) >= view.getMinLevel() && static_cast<int>(level) <= view.getMaxLevel();
}

bool AIPathfinding::isFreeAt(int vehicle, const MapPos& p, unsigned level) const
{
    // On the map and within the vehicle's levels first, since the lookup below is made for valid
    // cells and levels.
    if (!onMap(p) || !levelInRange(vehicle, level))
        return false;
    const CellMap* cells = type(vehicle).mVehicle.getLevelMap(static_cast<int>(level));
    // The map's blocked bits, one load, rather than the tiled pixel.
    return cells && !cells->blocked().at(p.x, p.z);
}

const CellMap* AIPathfinding::traceMap(int vehicle, unsigned level) const
{
    // A null map needs no special care from the callers: freeAtPoint and MapTracing treat it as
    // blocked everywhere.
    return levelInRange(vehicle, level) ? type(vehicle).mVehicle.getLevelMap(static_cast<int>(level)) : nullptr;
}

bool AIPathfinding::isValidPosition(int vehicle, const MapPos& p)
{
    // Without a level the vehicle's lowest one is asked, the finest its type uses.
    return used(vehicle) &&
           isFreeAt(vehicle, p, static_cast<unsigned>(type(vehicle).mVehicle.getMinLevel()));
}

bool AIPathfinding::isValidPosition(int vehicle, const MapPos& p, unsigned level)
{
    return isFreeAt(vehicle, p, level);
}

bool AIPathfinding::isValidPosition(int vehicle, const mox2::Vec2& point)
{
    if (!used(vehicle))
        return false;
    return isValidPosition(vehicle, point, static_cast<unsigned>(type(vehicle).mVehicle.getMinLevel()));
}

bool AIPathfinding::isValidPosition(int vehicle, const mox2::Vec2& point, unsigned level)
{
    // Far beyond any map (or no number): no cell to convert to.
    constexpr float kFarBeyond = 1073741824.0f;
    if (!(std::fabs(point.x) < kFarBeyond && std::fabs(point.y) < kFarBeyond))
        return false;
    // The same tests as in freeAtPoint, which the traces use. The two have to change together, or
    // a trace could start from a point this method calls blocked.
    const MapPos cell{static_cast<int>(point.x), 0, static_cast<int>(point.y)};
    if (!onMap(cell))
        return false;
    return isFreeAt(vehicle, MapPos::fromWorld(point.x, 0.0f, point.y), level);
}

bool AIPathfinding::trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, mox2::Pos2* reached)
{
    if (!used(vehicle)) {
        // When the start itself does not count, the trace reaches no farther than the start, given
        // back as it came and not rounded to a cell.
        if (reached)
            *reached = start;
        return false;
    }
    return trace(vehicle, start, end, static_cast<unsigned>(type(vehicle).mVehicle.getMinLevel()), reached);
}

bool AIPathfinding::trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, unsigned level,
                          mox2::Pos2* reached)
{
    // The start's test and the walk on one lookup of the map.
    const CellMap* map = traceMap(vehicle, level);
    if (!freeAtPoint(map ? &map->blocked() : nullptr, start.x, start.y)) {
        if (reached)
            *reached = start;
        return false;
    }
    TraceEnds ends;
    if (!traceEnds(start, end, ends)) {
        // An end with no number: the start's cell is all the trace reaches.
        if (reached)
            *reached = mox2::Pos2(std::trunc(start.x), std::trunc(start.y));
        return false;
    }
    MapPos last;
    // True when the line is free up to its last cell. With a wall at x = 5, a walk along z = 0
    // from x = 2 to 9 returns false and reaches (4, 0).
    const bool result = walkTrace(map, false, ends.sx, ends.sz, ends.ex, ends.ez, last);
    if (reached)
        *reached = mox2::Pos2(static_cast<float>(last.x), static_cast<float>(last.z));
    return result;
}

// Walks a line over a map's cells, or takes the result from a small cache of earlier walks. Both
// outcomes give the same answer; the cache just saves visiting the cells when a line is asked
// again.
bool AIPathfinding::walkTrace(const CellMap* map, bool lookForValid, int sx, int sz, int ex, int ez, MapPos& last)
{
    // Whatever could change a walk's result without showing in the entry itself: edits to cell
    // maps and the size and scale of the grid. When one differs, all entries are dropped.
    const TraceCache::Key key{CellMap::edits(), MapPos::mSizeX, MapPos::mSizeZ, MapPos::mInvScaleX,
                              MapPos::mInvScaleZ};
    if (!(mTraceCache.key == key)) {
        for (TraceCache::Entry& e : mTraceCache.entries)
            e.map = nullptr;
        mTraceCache.key = key;
    }
    // Through unsigned first, so that a negative cell spreads its 32 bits and not a long run of
    // sign bits.
    const auto u = [](int v) { return static_cast<std::size_t>(static_cast<unsigned>(v)); };
    // The low bits of an address say little because of alignment and are shifted out. The hash
    // just picks a slot, so a poor mix costs repeated walks but no wrong answers.
    const std::size_t hash = (reinterpret_cast<std::uintptr_t>(map) >> 4) * 0x9E3779B1u ^ u(sx) * 0x85EBCA77u ^
                             u(sz) * 0xC2B2AE3Du ^ u(ex) * 0x27D4EB2Fu ^ u(ez) * 0x165667B1u ^
                             static_cast<std::size_t>(lookForValid);
    // One entry a slot: a new line that lands on it replaces the old one. Folding the high bits
    // down lets them take part in the choice of slot.
    TraceCache::Entry& e = mTraceCache.entries[(hash ^ hash >> 15) % TraceCache::kEntries];
    // All fields are compared, because different lines may share a slot. lookForValid belongs to
    // them, as the same line stops at other cells when it looks for the opposite.
    if (map && e.map == map && e.sx == sx && e.sz == sz && e.ex == ex && e.ez == ez &&
        e.lookForValid == lookForValid) {
        last = e.last;
        return e.result;
    }
    MapTracing tracing(map, lookForValid);
    // Has to come before the walk, which picks its cheapest test by it.
    tracing.boxEnds(sx, sz, ex, ez);
    Bresenham<MapTracing>(&tracing).modifiedLine(sx, sz, ex, ez);
    // Without a map nothing is stored, since a null map marks an empty entry.
    if (map)
        e = {map, sx, sz, ex, ez, lookForValid, tracing.lastResult, tracing.last};
    last = tracing.last;
    return tracing.lastResult;
}

bool AIPathfinding::traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out)
{
    if (!used(vehicle))
        return false;
    return traceValidPoint(vehicle, from, to, out, static_cast<unsigned>(type(vehicle).mVehicle.getMinLevel()));
}

bool AIPathfinding::traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out,
                                    unsigned level)
{
    // A start that is free already is given back unchanged, with its fractions; a point found by
    // the walk has whole cell coordinates.
    if (isValidPosition(vehicle, mox2::Vec2(from.x, from.y), level)) {
        out = from;
        return true;
    }
    if (!levelInRange(vehicle, level))
        return false;
    TraceEnds ends;
    MapPos last;
    // Here the walk looks for a free cell, so it crosses blocked ones until the first that is
    // free. If it gets to the end without one the answer is false and out keeps its old value.
    if (!traceEnds(from, to, ends) ||
        !walkTrace(traceMap(vehicle, level), true, ends.sx, ends.sz, ends.ex, ends.ez, last))
        return false;
    out = mox2::Pos2(static_cast<float>(last.x), static_cast<float>(last.z));
    return true;
}

// ---------------------------------------------------------------- boxes

bool AIPathfinding::areInSameBox(int vehicle, const mox2::Vec3& a, const mox2::Vec3& b)
{
    return areInSameBox(vehicle, toMap(a), toMap(b));
}

bool AIPathfinding::areInSameBox(int vehicle, const MapPos& a, const MapPos& b)
{
    if (!isValidPosition(vehicle, a) || !isValidPosition(vehicle, b))
        return false;
    VehicleMapInfo& t = type(vehicle);
    // The search object belongs to the search map and holds the box of its latest set-up, so the
    // box has to be read before another query on the same map replaces it.
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    search.initSearchBox(&t.mVehicle, a);
    MapPos min, max;
    search.getSearchBox(min, max);
    // The box includes its borders, so a cell on an edge counts as inside.
    return min.x <= b.x && b.x <= max.x && min.z <= b.z && b.z <= max.z;
}

bool AIPathfinding::getBox(int vehicle, const mox2::Pos2& p, mox2::Pos2& min, mox2::Pos2& max, mox2::Pos2& centre)
{
    return getBox(vehicle, p, p, min, max, centre);
}

bool AIPathfinding::getBox(int vehicle, const mox2::Pos2& a, const mox2::Pos2& b, mox2::Pos2& min, mox2::Pos2& max,
                           mox2::Pos2& centre)
{
    const MapPos ma = toMap(a);
    const MapPos mb = toMap(b);
    if (!isValidPosition(vehicle, ma) || !isValidPosition(vehicle, mb)) {
        // If either point is blocked, all three results collapse to the first point, so the caller
        // still gets defined values along with the false.
        min = max = centre = a;
        return false;
    }
    VehicleMapInfo& t = type(vehicle);
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    search.initSearchBox(&t.mVehicle, ma, mb);
    MapPos boxMin, boxMax;
    search.getSearchBox(boxMin, boxMax);
    min = toPos2(boxMin);
    max = toPos2(boxMax);
    // Halfway between the corners: 64 and 127 give 95.5, so the centre need not be the position of
    // a cell.
    centre = min + (max - min) * 0.5f;
    return true;
}

void AIPathfinding::getSearchBox(int vehicle, const MapPos& p, MapPos& max, MapPos& min)
{
    // Off the map neither result is written; a caller that needs to notice has to set them
    // beforehand. A blocked cell on the map comes back as a box of itself alone.
    if (!onMap(p))
        return;
    if (!isValidPosition(vehicle, p)) {
        max = min = p;
        return;
    }
    VehicleMapInfo& t = type(vehicle);
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    search.initSearchBox(&t.mVehicle, p, p);
    // The order differs from this method's own parameters, which take max before min.
    search.getSearchBox(min, max);
}

int AIPathfinding::getLevel(int vehicle, const mox2::Vec3& v)
{
    // The other form takes its position by reference and may change it, so it is given a named
    // copy.
    MapPos p = toMap(v);
    return getLevel(vehicle, p);
}

int AIPathfinding::getLevel(int vehicle, MapPos& p) { return AStarLocalSearch::getLevel(&type(vehicle).mVehicle, p); }

// ---------------------------------------------------------------- strategic

int AIPathfinding::areaInStrategicRegionCount(unsigned vehicle, const MapPos& p, bool* many)
{
    const StrategicMap::StrategicCell& cell = type(static_cast<int>(vehicle)).mStrategicMap.cell(p);
    // The count itself ends at four, so this flag is the one sign that a region has more areas
    // than it can list.
    if (many)
        *many = cell.hasMoreThanFourAreas();
    return areaCount(cell);
}

int AIPathfinding::getAreaId(unsigned vehicle, unsigned k, const MapPos& p)
{
    return type(static_cast<int>(vehicle)).mStrategicMap.cell(p).getStrategicCellInfoId(k);
}

MapPos AIPathfinding::getStrategicPosition(unsigned vehicle, const MapPos& p, unsigned k)
{
    return type(static_cast<int>(vehicle)).mStrategicMap.getPosition(p, static_cast<int>(k));
}

bool AIPathfinding::getStrategicPosition(int vehicle, const MapPos& p, MapPos& out)
{
    if (!onMap(p))
        return false;
    StrategicMap& map = type(vehicle).mStrategicMap;
    // -1 means the cell belongs to no area of its block; out is then left alone.
    const int area = map.getStrategicCellInfoNo(p);
    if (area == -1)
        return false;
    out = map.getPosition(p, area);
    return true;
}

bool AIPathfinding::getEncodedMapPos(int vehicle, const MapPos& p, MapPos& out)
{
    const int area = type(vehicle).mStrategicMap.getStrategicCellInfoNo(p);
    if (area == -1)
        return false;
    // An encoded position keeps the cell's x and z and carries the number of its area, 0 to 3, in
    // y in place of a height. isInSameStrategicArea() and getStrategicPositionFromEncMapPos() read
    // it from there.
    out = MapPos{p.x, area, p.z};
    return true;
}

bool AIPathfinding::checkStrategicPositionForAll(const MapPos& p)
{
    // Vehicles without a search type have no say, so with none of the others the answer is true.
    for (const auto& vehicle : mVehicles)
        if (vehicle->mSearchType && vehicle->mSearchType->mStrategicMap.getStrategicCellInfoNo(p) == -1)
            return false;
    return true;
}

void AIPathfinding::getStrategicPositionFromEncMapPos(int vehicle, const MapPos& encoded, MapPos& out)
{
    out = type(vehicle).mStrategicMap.getPosition(encoded, encoded.y);
}

bool AIPathfinding::isInSameStrategicArea(int vehicle, const MapPos& a, const MapPos& b)
{
    // Area numbers have a meaning within one block only, so the blocks must agree first: x = 63
    // and x = 64 are neighbours but lie in blocks 0 and 1.
    if ((a.x >> kBlockBits) != (b.x >> kBlockBits) || (a.z >> kBlockBits) != (b.z >> kBlockBits))
        return false;
    // Testing a alone is enough, since b can pass the last line only with the same number.
    if (a.y < 0 || a.y > 3 || !type(vehicle).mStrategicMap.cell(a).isUsed(a.y))
        return false;
    return a.y == b.y;
}

// Picks the area of a block whose position is nearest to q, measured as steps along x plus steps
// along z. On a tie the lower area number stays. A block without areas would give a default
// position, so callers pass blocks that have some.
MapPos AIPathfinding::nearestArea(const StrategicMap& map, const MapPos& block, const MapPos& q) const
{
    const StrategicMap::StrategicCell& cell = map.cell(block);
    const int n = areaCount(cell);
    MapPos best;
    int bestDistance = -1;
    for (int k = 0; k < n; ++k) {
        const MapPos point = map.getPosition(block, k);
        const int distance = std::abs(point.x - q.x) + std::abs(point.z - q.z);
        if (bestDistance < 0 || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

bool AIPathfinding::getNearStrategicPosition(int vehicle, const MapPos& p, MapPos& out)
{
    // The answers go from near to far: the cell itself if it is free, then an area of its own
    // block, then one of a block in the first ring that has any.
    if (isValidPosition(vehicle, p)) {
        out = p;
        return true;
    }
    MapPos q = p;
    if (!onMap(q)) {
        // A position off the map is pulled to the nearest border cell, and the search goes on from
        // there.
        q.x = std::clamp(q.x, 0, MapPos::mSizeX - 1);
        q.z = std::clamp(q.z, 0, MapPos::mSizeZ - 1);
    }
    StrategicMap& map = type(vehicle).mStrategicMap;
    if (areaCount(map.cell(q)) > 0) {
        const int area = map.getStrategicCellInfoNo(q);
        // The cell's own area comes first; a cell that belongs to none takes the nearest area in
        // the block.
        out = area != -1 ? map.getPosition(q, area) : nearestArea(map, q, q);
        return true;
    }
    // Rings of blocks around q's block until one has an area.
    std::vector<MapPos> candidates;
    // The corners of the rectangle of blocks looked at so far, starting as the one block of q:
    // cell 130 begins at 128.
    int x0 = q.x & ~(kBlock - 1), x1 = x0;
    int z0 = q.z & ~(kBlock - 1), z1 = z0;
    // One bit for each side that has met the border of the grid: 1 for low x, 2 for low z, 4 for
    // high x, 8 for high z.
    unsigned stopped = 0;
    auto consider = [&](int x, int z) {
        const MapPos block{x, 0, z};
        if (areaCount(map.cell(block)) > 0)
            candidates.push_back(block);
    };
    while (candidates.empty()) {
        if (x0 - kBlock < 0)
            stopped |= 1;
        else
            x0 -= kBlock;
        if (z0 - kBlock < 0)
            stopped |= 2;
        else
            z0 -= kBlock;
        if (x1 + kBlock >= MapPos::mSizeX)
            stopped |= 4;
        else
            x1 += kBlock;
        if (z1 + kBlock >= MapPos::mSizeZ)
            stopped |= 8;
        else
            z1 += kBlock;
        // With all four bits set no side moved in this pass, so the whole grid has been looked at.
        // Without this exit a map with no areas would loop forever.
        if (stopped == 15)
            break;
        // The two columns take the corners with them, so the rows after them leave out both ends.
        // Where a side has stopped, its blocks are looked at again; that adds nothing, as they had
        // no area before.
        for (int z = z0; z <= z1; z += kBlock) {
            consider(x0, z);
            consider(x1, z);
        }
        for (int x = x0 + kBlock; x <= x1 - kBlock; x += kBlock) {
            consider(x, z0);
            consider(x, z1);
        }
    }
    if (candidates.empty())
        return false;
    const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
    // With 3 candidates a draw of 0.9 gives 2.7, rounded to 3, which is one past the end and is
    // held at 2. The block is picked by chance, so two calls with the same position may give
    // different answers.
    std::size_t i = static_cast<std::size_t>(std::lround(u * static_cast<float>(candidates.size())));
    if (i >= candidates.size())
        i = candidates.size() - 1;
    out = nearestArea(map, candidates[i], q);
    return true;
}

bool AIPathfinding::getStrategicPositionsWithInRadius(int vehicle, const MapPos& p, float radius,
                                                      std::vector<MapPos>& out)
{
    if (!onMap(p))
        return false;
    // A radius of 0 or less finds nothing but is no error; false is kept for a centre off the map.
    if (radius > 0.0f)
        type(vehicle).mStrategicMap.getStrategicPositionWithInRadius(p, out, radius);
    return true;
}

// ---------------------------------------------------------------- searches

unsigned AIPathfinding::localFillSearch(int id, int max, MapPos* out, unsigned& count)
{
    AStar* astar = engine(id);
    // An id without a lease gives a count of 0 and leaves out untouched.
    count = astar ? static_cast<unsigned>(astar->makeFillPath(out, max, nullptr)) : 0u;
    return count;
}

bool AIPathfinding::localSearch(int id, int vehicle, MapPos& from, const MapPos& to, float goalRadius,
                                const double& budget, IPathBuffer& path, bool& paused, bool resume,
                                std::vector<std::pair<mox2::Pos2, float>>* circles)
{
    AStar* astar = engine(id);
    // Checked on resumed calls too, so a search ends with false when its engine was released or
    // one of its ends has become blocked since.
    if (!astar || !isValidPosition(vehicle, from) || !isValidPosition(vehicle, to))
        return false;
    VehicleMapInfo& t = type(vehicle);
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    // A resumed search goes on with the set-up from its first call; doing it again would discard
    // the progress kept there.
    if (!resume) {
        if (circles && !circles->empty()) {
            // Given circles, the search is restricted by them, and setting it up can already fail.
            if (!search.initRestrictedNormal(&t.mVehicle, from, to, *circles, goalRadius, 1.0f))
                return false;
        } else {
            search.initNormal(&t.mVehicle, from, to, goalRadius, -1.0f);
        }
    }
    if (!astar->performSearch(&search, resume, paused, budget))
        return false;
    // A pause also returns true, with no path written yet. The caller has to look at paused first
    // and call again with resume set until it is false.
    if (!paused)
        astar->makePath(path);
    return true;
}

bool AIPathfinding::strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius,
                                    const double& budget, IPathBuffer& path, bool& paused, bool resume)
{
    AStar* astar = engine(id);
    if (!astar || !isValidPosition(vehicle, from) || !isValidPosition(vehicle, to))
        return false;
    VehicleMapInfo& t = type(vehicle);
    AStarStrategicSearch& search = t.mLocalMapInfo->mStrategicSearch;
    // Done on resumed calls as well, unlike in localSearch, so the caller has to pass the same
    // ends and radius each time.
    search.init(&t.mVehicle, from, to, goalRadius, MapPos{}, MapPos{});
    if (!astar->performSearch(&search, resume, paused, budget))
        return false;
    if (!paused)
        astar->makePath(path);
    return true;
}

bool AIPathfinding::localSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, float goalRadius,
                                int max, MapPos* out, unsigned short& count)
{
    return localSearch(id, vehicle, toMap(from), toMap(to), goalRadius, max, out, count);
}

// Runs to its end in one call, without a budget or a pause. Whether the two ends are free is not
// tested here, unlike in the form with a budget.
bool AIPathfinding::localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                                MapPos* out, unsigned short& count)
{
    count = 0;
    AStar* astar = engine(id);
    if (!astar)
        return false;
    VehicleMapInfo& t = type(vehicle);
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    search.initNormal(&t.mVehicle, from, to, goalRadius, -1.0f);
    if (!astar->search(&search))
        return false;
    // Written at most max positions long; on the failures above count keeps the 0 set at the
    // start, so out need not be read then.
    count = static_cast<unsigned short>(astar->makePath(out, max, nullptr));
    return true;
}

bool AIPathfinding::localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                                mox2::WrappedArray<MapPos>& ring, unsigned short& count, bool& done)
{
    count = 0;
    // This form has no unfinished state, so done is true on all returns, failures included.
    done = true;
    AStar* astar = engine(id);
    if (!astar)
        return false;
    VehicleMapInfo& t = type(vehicle);
    AStarLocalSearch& search = t.mLocalMapInfo->mLocalSearch;
    search.initNormal(&t.mVehicle, from, to, goalRadius, -1.0f);
    if (!astar->search(&search))
        return false;
    count = static_cast<unsigned short>(astar->makePath(ring, max, nullptr));
    return true;
}

bool AIPathfinding::strategicSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, int max,
                                    MapPos* out, unsigned short& count, float goalRadius)
{
    MapPos a = toMap(from);
    MapPos b = toMap(to);
    StrategicMap& map = type(vehicle).mStrategicMap;
    // The strategic search tells areas of one block apart by the number in y, so both ends get
    // theirs here; -1 goes along for a cell in no area.
    a.y = map.getStrategicCellInfoNo(a);
    b.y = map.getStrategicCellInfoNo(b);
    return strategicSearch(id, vehicle, a, b, max, out, count, goalRadius);
}

// Expects the area numbers in y already, as the form above puts them there; a height left in y
// would be taken for an area.
bool AIPathfinding::strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, int max, MapPos* out,
                                    unsigned short& count, float goalRadius)
{
    count = 0;
    AStar* astar = engine(id);
    if (!astar)
        return false;
    VehicleMapInfo& t = type(vehicle);
    AStarStrategicSearch& search = t.mLocalMapInfo->mStrategicSearch;
    search.init(&t.mVehicle, from, to, goalRadius, MapPos{}, MapPos{});
    if (!astar->search(&search))
        return false;
    count = static_cast<unsigned short>(astar->makePath(out, max, nullptr));
    return true;
}

} // namespace vorn::qz::ai
