#pragma once
// Path finding as the rest of the AI sees it: the queries and searches
// (IAIPathfinding) and the level's set-up of vehicles and maps
// (IAIPathfindingSetup). The one manager implements both; each face's
// instance points at it while it lives. A vehicle argument is a vehicle
// index, an id one handed out by requireAStar.

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/interfaces/IPathBuffer.h"
#include "game/ai/AIBase/geometry/Pos2.h"

#include <string>
#include <utility>
#include <vector>

namespace vorn::mox2 {
template <typename T>
class WrappedArray;
}

namespace vorn::mox2::rend {
class IRenderView;
}

namespace vorn::qz::ai {

class Vehicle;

class IAIPathfinding {
public:
    IAIPathfinding() { instance = this; }
    virtual ~IAIPathfinding() { instance = nullptr; }
    IAIPathfinding(const IAIPathfinding&) = delete;
    IAIPathfinding& operator=(const IAIPathfinding&) = delete;

    virtual int getNSearchMaps() = 0;
    virtual int getNSearchTypes() = 0;
    virtual int getNVehicles() = 0;
    // Whether the vehicle has a search type.
    virtual bool isVehicleUsed(unsigned vehicle) = 0;
    virtual unsigned getNAStarResources() = 0;
    virtual const std::string& getVehicleName(int vehicle) = 0;
    // The first vehicle of exactly that name, or -1.
    virtual int getVehicleIndex(const std::string& name) = 0;
    virtual const std::string& getVehicleLocalMapName(int vehicle) = 0;
    virtual const std::string& getVehicleStrategicMapName(int vehicle) = 0;
    virtual unsigned getSmoothing(unsigned vehicle) = 0;
    virtual unsigned getSmoothingLevel(unsigned vehicle) = 0;
    // Whether b lies in the free box around a.
    virtual bool areInSameBox(int vehicle, const mox2::Vec3& a, const mox2::Vec3& b) = 0;
    virtual bool areInSameBox(int vehicle, const MapPos& a, const MapPos& b) = 0;
    // The free box around a point; false (all three the point) for none.
    virtual bool getBox(int vehicle, const mox2::Pos2& p, mox2::Pos2& min, mox2::Pos2& max, mox2::Pos2& centre) = 0;
    virtual bool getBox(int vehicle, const mox2::Pos2& a, const mox2::Pos2& b, mox2::Pos2& min, mox2::Pos2& max,
                        mox2::Pos2& centre) = 0;
    virtual int getVehicleMinLevel(int vehicle) = 0;
    virtual int getVehicleMaxLevel(int vehicle) = 0;
    // Walks from start to end over the vehicle's map; reached gets the last
    // valid cell (the start when that is not valid). True when the walk
    // reached the end over valid cells only.
    virtual bool trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, mox2::Pos2* reached) = 0;
    virtual bool trace(int vehicle, const mox2::Pos2& start, const mox2::Pos2& end, unsigned level,
                       mox2::Pos2* reached) = 0;
    // A valid point on the way from from towards to, in out; false for none.
    virtual bool traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out) = 0;
    virtual bool traceValidPoint(int vehicle, const mox2::Pos2& from, const mox2::Pos2& to, mox2::Pos2& out,
                                 unsigned level) = 0;
    // A free engine id, first listed first out; false when none is free.
    virtual bool requireAStar(int& id) = 0;
    // Gives the engine back; id becomes -1.
    virtual void releaseAStar(int& id) = 0;
    // A search within budget seconds that may pause and resume on a later
    // call; a finished path goes into path.
    virtual bool localSearch(int id, int vehicle, MapPos& from, const MapPos& to, float goalRadius,
                             const double& budget, IPathBuffer& path, bool& paused, bool resume,
                             std::vector<std::pair<mox2::Pos2, float>>* circles) = 0;
    virtual bool strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius,
                                 const double& budget, IPathBuffer& path, bool& paused, bool resume) = 0;
    virtual bool isInSameStrategicArea(int vehicle, const MapPos& a, const MapPos& b) = 0;
    // On the map and free at the vehicle's minimum level, or at level.
    virtual bool isValidPosition(int vehicle, const MapPos& p) = 0;
    virtual bool isValidPosition(int vehicle, const MapPos& p, unsigned level) = 0;
    virtual bool isValidPosition(int vehicle, const mox2::Vec2& point) = 0;
    virtual bool isValidPosition(int vehicle, const mox2::Vec2& point, unsigned level) = 0;
    virtual int areaInStrategicRegionCount(unsigned vehicle, const MapPos& p, bool* many) = 0;
    virtual int getAreaId(unsigned vehicle, unsigned k, const MapPos& p) = 0;
    virtual MapPos getStrategicPosition(unsigned vehicle, const MapPos& p, unsigned k) = 0;
    virtual bool getStrategicPosition(int vehicle, const MapPos& p, MapPos& out) = 0;
    virtual bool getEncodedMapPos(int vehicle, const MapPos& p, MapPos& out) = 0;
    virtual bool checkStrategicPositionForAll(const MapPos& p) = 0;
    virtual void getStrategicPositionFromEncMapPos(int vehicle, const MapPos& encoded, MapPos& out) = 0;
    virtual bool getNearStrategicPosition(int vehicle, const MapPos& p, MapPos& out) = 0;
    virtual bool getStrategicPositionsWithInRadius(int vehicle, const MapPos& p, float radius,
                                                   std::vector<MapPos>& out) = 0;
    // What the engine's last search closed, most recent first.
    virtual unsigned localFillSearch(int id, int max, MapPos* out, unsigned& count) = 0;
    virtual void getSearchBox(int vehicle, const MapPos& p, MapPos& max, MapPos& min) = 0;
    virtual Vehicle* getVehicle(int vehicle) = 0;
    virtual int getLevel(int vehicle, const mox2::Vec3& v) = 0;
    virtual int getLevel(int vehicle, MapPos& p) = 0;
    // Searches without a time limit.
    virtual bool localSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, float goalRadius,
                             int max, MapPos* out, unsigned short& count) = 0;
    virtual bool localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                             MapPos* out, unsigned short& count) = 0;
    virtual bool localSearch(int id, int vehicle, const MapPos& from, const MapPos& to, float goalRadius, int max,
                             mox2::WrappedArray<MapPos>& ring, unsigned short& count, bool& done) = 0;
    virtual bool strategicSearch(int id, int vehicle, const mox2::Vec3& from, const mox2::Vec3& to, int max,
                                 MapPos* out, unsigned short& count, float goalRadius) = 0;
    virtual bool strategicSearch(int id, int vehicle, const MapPos& from, const MapPos& to, int max, MapPos* out,
                                 unsigned short& count, float goalRadius) = 0;
    // Drops the loaded maps and searches.
    virtual bool reset() = 0;
    virtual unsigned getDebugLevel() = 0;

    static inline IAIPathfinding* instance = nullptr;
};

class IAIPathfindingSetup {
public:
    IAIPathfindingSetup() { instance = this; }
    virtual ~IAIPathfindingSetup() { instance = nullptr; }
    IAIPathfindingSetup(const IAIPathfindingSetup&) = delete;
    IAIPathfindingSetup& operator=(const IAIPathfindingSetup&) = delete;

    virtual int getNVehicles() = 0;
    virtual bool setNSearchMaps(unsigned count) = 0;
    virtual bool setNSearchTypes(unsigned count) = 0;
    // How many A* searches may run.
    virtual bool setNAStarResources(unsigned count) = 0;
    // name, local map switch, water depth, maximum slope (degrees), brush
    // radius, the two generation numbers, the generation switch, second
    // layer, its three numbers, first and last level.
    virtual bool addSearchMap(const std::string& name, bool mapSwitch, float waterDepth, float maxSlopeDegrees,
                              float brush, float generation1, float generation2, bool generationSwitch,
                              bool secondLayer, float second1, float second2, float second3, unsigned firstLevel,
                              unsigned lastLevel) = 0;
    virtual bool addSearchType(const std::string& name, unsigned searchMap, unsigned level) = 0;
    virtual bool isVehicleUsed(unsigned vehicle) = 0;
    virtual void clearMaps() = 0;
    // Radians.
    virtual void setSearchMapMaxSlope(unsigned searchMap, float slope) = 0;
    virtual float getSearchMapMaxSlope(unsigned searchMap) = 0;
    virtual void setWaterDepth(unsigned searchMap, float depth) = 0;
    virtual float getWaterDepth(unsigned searchMap) = 0;
    virtual void setBrush(unsigned searchMap, float radius) = 0;
    virtual float getBrush(unsigned searchMap) = 0;
    virtual void setSmoothing(unsigned vehicle, unsigned smoothing) = 0;
    virtual unsigned getSmoothing(unsigned vehicle) = 0;
    virtual void setSmoothingLevel(unsigned vehicle, unsigned level) = 0;
    virtual unsigned getSmoothingLevel(unsigned vehicle) = 0;
    virtual void setLocalLevelCost(unsigned vehicle, const std::vector<unsigned>& costs) = 0;
    virtual void setMapSpawnPoints(unsigned searchMap, const std::vector<mox2::Vec2>& points) = 0;
    virtual bool loadMaps() = 0;
    virtual bool load8BitMaps() = 0;
    virtual bool loadSearchMaps() = 0;
    virtual bool loadEdited8BitMaps() = 0;
    virtual bool loadSearchTypes() = 0;
    // The create, save and validate operations answer report texts.
    virtual std::string createMaps(unsigned vehicle) = 0;
    virtual std::string createSearchMaps(unsigned vehicle) = 0;
    virtual std::string createSearchTypes(unsigned vehicle) = 0;
    virtual std::string createAllMaps() = 0;
    virtual std::string createAllSearchMaps() = 0;
    virtual std::string saveAllSearchMaps() = 0;
    virtual std::string createAllSearchTypes() = 0;
    virtual std::string validateMaps() const = 0;
    virtual void setPotentialObstacleMaxSpeed(float speed) = 0;
    virtual float getPotentialObstacleMaxSpeed() = 0;
    virtual void setPotentialObstacleMaxAge(float age) = 0;
    virtual float getPotentialObstacleMaxAge() = 0;
    virtual bool reset() = 0;
    virtual void setAIMeshRendering(bool on) = 0;
    virtual bool getAIMeshRendering() = 0;
    virtual void draw(mox2::rend::IRenderView* view) = 0;
    virtual void setLandscapeRendering(bool on) = 0;
    virtual bool getLandscapeRendering() = 0;
    virtual void setFloodingRendering(bool on) = 0;
    virtual bool getFloodingRendering() = 0;
    virtual void setObjectsRendering(bool on) = 0;
    virtual bool getObjectsRendering() = 0;
    virtual void setTriRemovalRendering(bool on) = 0;
    virtual bool getTriRemovalRendering() = 0;
    virtual void setObjectLocalRendering(bool on) = 0;
    virtual bool getObjectLocalRendering() = 0;
    virtual void compileAIMeshes() = 0;
    virtual void setDebugLevel(unsigned level) = 0;
    virtual unsigned getDebugLevel() = 0;
    virtual bool drawAIPathFindingMap(int x, int z) = 0;

    static inline IAIPathfindingSetup* instance = nullptr;
};

} // namespace vorn::qz::ai
