#pragma once
// The one path-finding manager of the AI. For the level being played it owns
// the search maps (a local map with its levels and maybe a second layer),
// the search types (one search map seen from one minimum level, with its
// vehicle view and strategic map) and the named vehicles that use them; it
// builds, saves, loads and checks their files under the level's
// "Pathfinding/" folder, leases the A* engines of long searches and answers
// the bots' map queries. Main thread only.

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/LocalMap.h"
#include "game/ai/AIPathFinding/SecondLayerMap.h"
#include "game/ai/AIPathFinding/StrategicMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace vorn::qz::ai {

class AIPathfinding : public IAIPathfinding, public IAIPathfindingSetup {
public:
    // The generation flags' default: every step but the object-local one.
    static constexpr unsigned kDefaultGenerationFlags = 15;
    // The engine keeps 256 successor buffers: 4 * 2^(last - first) must fit.
    static constexpr unsigned kMaxLevelRange = 6;
    // Each A* engine holds its own node tables; a count above this (a
    // negative console number arrives as over four thousand million) is
    // refused rather than allocated.
    static constexpr unsigned kMaxAStarResources = 1024;
    // The widest brush a search map is generated with: a radius of this many
    // cells (a stamp of 511 x 511); a wider or no radius stamps one cell.
    static constexpr int kMaxBrushRadius = 255;

    struct LocalMapInfo {
        LocalMapInfo(const std::string& name, bool mapSwitch, float waterDepth, float maxSlopeDegrees, float brush,
                     float generation1, float generation2, bool generationSwitch, unsigned firstLevel,
                     unsigned lastLevel);
        float mBrush;
        bool mGenerationSwitch;
        AStarLocalSearch mLocalSearch;
        AStarStrategicSearch mStrategicSearch;
        float mGeneration[2];
        std::vector<mox2::Vec2> mSpawnPoints;
        LocalMap mLocalMap;
        // Generated (or edited) here: the strategic build reads it from
        // memory, since the level's files are read from its archive and the
        // new files are not in there yet.
        bool mGenerated = false;
    };

    struct SecondLayerMapInfo {
        SecondLayerMapInfo(const std::string& name, float brush, float level1, float level2, float level3);
        float mBrush;
        AStarLocalSearch mLocalSearch;
        AStarStrategicSearch mStrategicSearch;
        SecondLayerMap mMap;
    };

    struct VehicleMapInfo {
        VehicleMapInfo(const std::string& name, unsigned searchMap, LocalMapInfo* map, int id, int minLevel);
        unsigned mSearchMap;
        Vehicle mVehicle;
        StrategicMap mStrategicMap;
        LocalMapInfo* mLocalMapInfo;
    };

    struct VehicleInfo {
        std::string mName;
        unsigned mSmoothing = 5;
        unsigned mSmoothingLevel = 0;
        VehicleMapInfo* mSearchType = nullptr;
    };

    AIPathfinding();
    ~AIPathfinding() override;

    // Shared by both faces.
    int getNVehicles() override { return static_cast<int>(mVehicles.size()); }
    bool isVehicleUsed(unsigned vehicle) override { return used(static_cast<int>(vehicle)); }
    unsigned getSmoothing(unsigned vehicle) override { return mVehicles[vehicle]->mSmoothing; }
    unsigned getSmoothingLevel(unsigned vehicle) override { return mVehicles[vehicle]->mSmoothingLevel; }
    bool reset() override;
    unsigned getDebugLevel() override { return mDebugLevel; }

    // Queries and searches.
    int getNSearchMaps() override { return static_cast<int>(mSearchMaps.size()); }
    int getNSearchTypes() override { return static_cast<int>(mSearchTypes.size()); }
    unsigned getNAStarResources() override { return mNAStarResources; }
    const std::string& getVehicleName(int vehicle) override { return mVehicles[index(vehicle)]->mName; }
    int getVehicleIndex(const std::string& name) override;
    const std::string& getVehicleLocalMapName(int vehicle) override;
    const std::string& getVehicleStrategicMapName(int vehicle) override;
    bool areInSameBox(int vehicle, const mox2::Vec3& a, const mox2::Vec3& b) override;
    bool areInSameBox(int vehicle, const MapPos& a, const MapPos& b) override;
    bool getBox(int vehicle, const mox2::Pos2& p, mox2::Pos2& min, mox2::Pos2& max, mox2::Pos2& centre) override;
    bool getBox(int vehicle, const mox2::Pos2& a, const mox2::Pos2& b, mox2::Pos2& min, mox2::Pos2& max,
                mox2::Pos2& centre) override;
    int getVehicleMinLevel(int vehicle) override;
    int getVehicleMaxLevel(int vehicle) override;
    bool trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, mox2::Pos2* reached) override;
    bool trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, unsigned level,
               mox2::Pos2* reached) override;
    bool traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out) override;
    bool traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out,
                         unsigned level) override;
    bool requireAStar(int& id) override;
    void releaseAStar(int& id) override;
    bool localSearch(int id, int vehicle, MapPos& from, const MapPos& to, float goalRadius, const double& budget,
                     IPathBuffer& path, bool& paused, bool resume,
                     std::vector<std::pair<mox2::Pos2, float>>* circles) override;
    bool strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius,
                         const double& budget, IPathBuffer& path, bool& paused, bool resume) override;
    bool isInSameStrategicArea(int vehicle, const MapPos& a, const MapPos& b) override;
    bool isValidPosition(int vehicle, const MapPos& p) override;
    bool isValidPosition(int vehicle, const MapPos& p, unsigned level) override;
    bool isValidPosition(int vehicle, const mox2::Vec2& point) override;
    bool isValidPosition(int vehicle, const mox2::Vec2& point, unsigned level) override;
    int areaInStrategicRegionCount(unsigned vehicle, const MapPos& p, bool* many) override;
    int getAreaId(unsigned vehicle, unsigned k, const MapPos& p) override;
    MapPos getStrategicPosition(unsigned vehicle, const MapPos& p, unsigned k) override;
    bool getStrategicPosition(int vehicle, const MapPos& p, MapPos& out) override;
    bool getEncodedMapPos(int vehicle, const MapPos& p, MapPos& out) override;
    bool checkStrategicPositionForAll(const MapPos& p) override;
    void getStrategicPositionFromEncMapPos(int vehicle, const MapPos& encoded, MapPos& out) override;
    bool getNearStrategicPosition(int vehicle, const MapPos& p, MapPos& out) override;
    bool getStrategicPositionsWithInRadius(int vehicle, const MapPos& p, float radius,
                                           std::vector<MapPos>& out) override;
    unsigned localFillSearch(int id, int max, MapPos* out, unsigned& count) override;
    void getSearchBox(int vehicle, const MapPos& p, MapPos& max, MapPos& min) override;
    Vehicle* getVehicle(int vehicle) override { return &type(vehicle).mVehicle; }
    int getLevel(int vehicle, const mox2::Vec3& v) override;
    int getLevel(int vehicle, MapPos& p) override;
    bool localSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, float goalRadius, int max,
                     MapPos* out, unsigned short& count) override;
    bool localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                     MapPos* out, unsigned short& count) override;
    bool localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                     mox2::WrappedArray<MapPos>& ring, unsigned short& count, bool& done) override;
    bool strategicSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, int max, MapPos* out,
                         unsigned short& count, float goalRadius) override;
    bool strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, int max, MapPos* out,
                         unsigned short& count, float goalRadius) override;

    // Set-up.
    bool setNAStarResources(unsigned count) override;
    bool setNSearchMaps(unsigned) override { return true; }
    bool setNSearchTypes(unsigned) override { return true; }
    bool addSearchType(const std::string& name, unsigned searchMap, unsigned level) override;
    bool addSearchMap(const std::string& name, bool mapSwitch, float waterDepth, float maxSlopeDegrees, float brush,
                      float generation1, float generation2, bool generationSwitch, bool secondLayer, float second1,
                      float second2, float second3, unsigned firstLevel, unsigned lastLevel) override;
    void clearMaps() override;
    void setSmoothing(unsigned vehicle, unsigned smoothing) override { mVehicles[vehicle]->mSmoothing = smoothing; }
    void setSmoothingLevel(unsigned vehicle, unsigned level) override;
    void setLocalLevelCost(unsigned vehicle, const std::vector<unsigned>& costs) override;
    void setMapSpawnPoints(unsigned searchMap, const std::vector<mox2::Vec2>& points) override;
    bool loadMaps() override;
    bool load8BitMaps() override;
    bool loadSearchMaps() override;
    bool loadEdited8BitMaps() override;
    bool loadSearchTypes() override;
    std::string createMaps(unsigned vehicle) override;
    std::string createSearchMaps(unsigned vehicle) override;
    std::string createSearchTypes(unsigned vehicle) override;
    std::string createAllMaps() override;
    std::string createAllSearchMaps() override;
    std::string saveAllSearchMaps() override;
    std::string createAllSearchTypes() override;
    std::string validateMaps() const override;
    void setPotentialObstacleMaxSpeed(float speed) override { mPotentialObstacleMaxSpeed = speed; }
    float getPotentialObstacleMaxSpeed() override { return mPotentialObstacleMaxSpeed; }
    void setPotentialObstacleMaxAge(float age) override { mPotentialObstacleMaxAge = age; }
    float getPotentialObstacleMaxAge() override { return mPotentialObstacleMaxAge; }
    void setSearchMapMaxSlope(unsigned searchMap, float slope) override;
    float getSearchMapMaxSlope(unsigned searchMap) override;
    void setWaterDepth(unsigned searchMap, float depth) override;
    float getWaterDepth(unsigned searchMap) override;
    void setBrush(unsigned searchMap, float radius) override;
    float getBrush(unsigned searchMap) override;
    void setLandscapeRendering(bool on) override { setFlag(LocalMap::FlagLandscape, on); }
    bool getLandscapeRendering() override { return (mGenerationFlags & LocalMap::FlagLandscape) != 0; }
    void setFloodingRendering(bool on) override { setFlag(LocalMap::FlagFlooding, on); }
    bool getFloodingRendering() override { return (mGenerationFlags & LocalMap::FlagFlooding) != 0; }
    void setObjectsRendering(bool on) override { setFlag(LocalMap::FlagObjects, on); }
    bool getObjectsRendering() override { return (mGenerationFlags & LocalMap::FlagObjects) != 0; }
    void setTriRemovalRendering(bool on) override { setFlag(LocalMap::FlagTriangleRemoval, on); }
    bool getTriRemovalRendering() override { return (mGenerationFlags & LocalMap::FlagTriangleRemoval) != 0; }
    void setObjectLocalRendering(bool on) override { setFlag(LocalMap::FlagObjectLocal, on); }
    bool getObjectLocalRendering() override { return (mGenerationFlags & LocalMap::FlagObjectLocal) != 0; }
    void setDebugLevel(unsigned level) override { mDebugLevel = level; }
    void setAIMeshRendering(bool on) override { mAIMeshRendering = on; }
    bool getAIMeshRendering() override { return mAIMeshRendering; }
    void draw(mox2::rend::IRenderView*) override {}
    void compileAIMeshes() override {}
    bool drawAIPathFindingMap(int, int) override { return true; }

    // The folder of the level's map files: the level path + "Pathfinding/".
    static std::string mapDirectory();
    unsigned getGenerationFlags() const { return mGenerationFlags; }
    // The brush disc of a radius (its absolute value).
    static Brush makeBrush(float radius);

private:
    static std::size_t index(int i) { return static_cast<std::size_t>(static_cast<unsigned>(i)); }
    bool used(int vehicle) const
    {
        return index(vehicle) < mVehicles.size() && mVehicles[index(vehicle)]->mSearchType != nullptr;
    }
    VehicleMapInfo& type(int vehicle) const { return *mVehicles[index(vehicle)]->mSearchType; }
    LocalMapInfo* searchMap(unsigned searchMap) const
    {
        return searchMap < mSearchMaps.size() ? mSearchMaps[searchMap].get() : nullptr;
    }
    // Whether the level has a level map for the vehicle (min to max).
    bool levelInRange(int vehicle, unsigned level) const;
    bool isFreeAt(int vehicle, const MapPos& p, unsigned level) const;
    // The level map a trace reads, the one isFreeAt reads for each cell;
    // null when the level is out of the vehicle's range.
    const CellMap* traceMap(int vehicle, unsigned level) const;
    void setFlag(unsigned bit, bool on) { mGenerationFlags = on ? mGenerationFlags | bit : mGenerationFlags & ~bit; }
    // The engine of a handed-out id, null for any other.
    AStar* engine(int id) const;
    // The common step of createSearchMaps and createAllSearchMaps; failed
    // writes are added to report.
    void generateSearchMap(LocalMapInfo& map, const std::string& dir, int tag, std::string& report);
    // Every level file and image of the map; failed writes added to report.
    static void saveLocalMap(LocalMap& map, const std::string& dir, std::string& report);
    // Loads, rebuilds and saves the strategic map of a search type.
    static void rebuildStrategicMap(VehicleMapInfo& type, const std::string& dir, std::string& report);
    // The search map's local map loaded from dir; the first file that fails
    // is named in failed.
    static bool loadLocalMap(LocalMap& map, const std::string& dir, std::string* failed);
    // The local map a strategic build reads: the generated one as it is,
    // any other loaded from dir.
    static bool localMapForStrategicBuild(LocalMapInfo& map, const std::string& dir);
    // The nearest of the block's areas to q by |dx| + |dz|.
    MapPos nearestArea(const StrategicMap& map, const MapPos& block, const MapPos& q) const;
    // The cell walk of a trace from cell (sx, sz) to (ex, ez) on a level
    // map: whether the walk ended on a free cell, and the last free cell.
    bool walkTrace(const CellMap* map, bool lookForValid, int sx, int sz, int ex, int ez, MapPos& last);

    // The last cell walks of the traces, by map and cells. A walking bot
    // traces from the cell it stands in to the same path point for several
    // ticks; the walk reads nothing else than the map's blocked bits and the
    // grid, so its answer holds while no cell map changed and the grid is
    // the same.
    struct TraceCache {
        struct Key {
            std::uint64_t edits = ~0ull;
            std::int32_t sizeX = 0, sizeZ = 0;
            float invScaleX = 0.0f, invScaleZ = 0.0f;
            bool operator==(const Key&) const = default;
        };
        struct Entry {
            const CellMap* map = nullptr;
            int sx = 0, sz = 0, ex = 0, ez = 0;
            bool lookForValid = false;
            bool result = false;
            MapPos last;
        };
        // Direct-mapped: with 256 entries the walks of 64 bots pushed each
        // other out before their bots left the cell.
        static constexpr std::size_t kEntries = 4096;
        Key key;
        Entry entries[kEntries];
    };
    TraceCache mTraceCache;

    std::vector<std::unique_ptr<SecondLayerMapInfo>> mSecondLayers;
    std::vector<std::unique_ptr<LocalMapInfo>> mSearchMaps;
    std::vector<std::unique_ptr<VehicleMapInfo>> mSearchTypes;
    std::vector<std::unique_ptr<VehicleInfo>> mVehicles;
    float mPotentialObstacleMaxSpeed = 1.0f;
    float mPotentialObstacleMaxAge = 10.0f;
    unsigned mNAStarResources = 0;
    std::list<unsigned> mFreeAStarIds;
    std::vector<std::pair<std::unique_ptr<AStar>, bool>> mAStarPool;
    bool mAIMeshRendering = false;
    unsigned mGenerationFlags = kDefaultGenerationFlags;
    unsigned mDebugLevel = 0;
    // The first file the last failed load could not read, for its warning.
    std::string mFailedFile;
};

} // namespace vorn::qz::ai
